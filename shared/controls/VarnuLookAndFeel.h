#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// True while the user's theme is "POP" (light); false for "Standard" (dark).
// One flag for the whole process, written and read on the message thread.
// The look-and-feel reads it at paint time; the displays cache it.
extern bool lightTheme;

// The editor's look-and-feel: the framework's widgets restyled dark with one
// accent colour, and every circular icon button and pill switch drawn by the
// component name the editor gives it. The names are a contract with the
// editor: "color", "theme", "preset", "live", "livePreset", "amppill", and for
// buttons without text "varnuOn", "coin", "tuner", "vol", "dbl", "comp",
// "amp", "dly", "rev", "robot", "matrixToggle" (any other name: a gear).
// Text buttons whose name starts with "ab" get a large bold font.
class VarnuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VarnuLookAndFeel();

    // The accent used by every override below; the colour table keeps the
    // construction accent. Nothing is repainted.
    void setAccentColour (int red, int green, int blue);

    // One figure of the doubler icon at (x, y), scale e, size s from the
    // caller, filled in the graphics context's current colour.
    void drawButtonIcon (juce::Graphics& g, float x, float y, float e, float s) const;

    // ScrollBar
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    // Button
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // ComboBox
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Label
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Slider
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // TooltipWindow
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // TabbedButtonBar
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    juce::Colour accent { 0xffe8872a };
    float scale = 1.0f;   // text buttons ("ab"), combo boxes and labels follow it

private:
    void drawIconButton (juce::Graphics&, juce::Button&, float w, float h, float cx, float cy);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnuLookAndFeel)
};

// One note value for the delay's note-division buttons: type 0 quarter,
// 1 dotted eighth, 2 eighth, 3 eighth triplet, 4 sixteenth.
void drawNoteValueIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int type);
