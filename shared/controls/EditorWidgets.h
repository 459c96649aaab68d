#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// Small widgets the editor builds from the framework's standard ones. The
// editor holds them under its own names (VarnuEditor::PresetRowButton,
// VarnuEditor::ClickLabel, VarnuEditor::ThinDotSliderLNF,
// VarnuEditor::EventTimedButton).
namespace EditorWidgets
{
    // A preset row: a text button that also reacts to double clicks and lets
    // clicks inside one rectangle through to what lies beneath.
    class PresetRowButton : public juce::TextButton
    {
    public:
        PresetRowButton() = default;
        ~PresetRowButton() override = default;

        void mouseDoubleClick (const juce::MouseEvent&) override;
        bool hitTest (int x, int y) override;

        juce::Rectangle<int> passThroughArea;
        std::function<void()> onDoubleClick;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetRowButton)
    };

    // A text button that tells its callbacks when the mouse press or release
    // they are reacting to happened, by the event's own clock (on X11 the
    // display server's), so that a rule that times a press measures the hand
    // and not how long the events waited before they were handled.
    class EventTimedButton : public juce::TextButton
    {
    public:
        struct HandledEvent
        {
            juce::int64 timeMs = 0;   // the event's time in milliseconds
            bool press = false;       // a press; otherwise a release
        };

        EventTimedButton() = default;
        ~EventTimedButton() override = default;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        // The press or release being handled while the button's state change
        // and click callbacks run; nullopt outside one (a click from the
        // keyboard or from code).
        std::optional<HandledEvent> handledEvent() const { return handling; }

    private:
        std::optional<HandledEvent> handling;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventTimedButton)
    };

    // A label that reports a click released inside it, after the label's
    // own mouse-up handling.
    class ClickLabel : public juce::Label
    {
    public:
        ClickLabel() = default;
        ~ClickLabel() override = default;

        void mouseUp (const juce::MouseEvent&) override;

        std::function<void()> onClick;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickLabel)
    };

    // Draws the input-level slider: a thin track, a dot thumb and the level
    // in decibels below the thumb.
    class ThinDotSliderLNF : public juce::LookAndFeel_V4
    {
    public:
        ThinDotSliderLNF() = default;

        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPos, float minSliderPos, float maxSliderPos,
                               juce::Slider::SliderStyle, juce::Slider&) override;

        // The readout for a slider value 0..1 on the input level's curve:
        // "-inf dB", "0.0 dB", or one decimal with a sign, e.g. "+3.2 dB".
        static juce::String readoutText (double sliderValue);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThinDotSliderLNF)
    };
}
