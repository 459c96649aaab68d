#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Small widgets the editor builds from the framework's standard ones. The
// editor holds them under its own names (VarnuEditor::PresetRowButton,
// VarnuEditor::ClickLabel, VarnuEditor::ThinDotSliderLNF).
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
