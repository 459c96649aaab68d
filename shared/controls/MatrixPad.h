#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The editor's XY pad: a square field with a grid and four axis labels in
// which a glowing puck marks two values (x across, y up). A click moves the
// puck; a vertical drag edits a third value z, shown as a readout in the
// corner and as the puck's size. An info box beside the puck shows up to
// three short lines, and microphone circles can be drawn from one corner.
//
// The pad is passive: the editor decides what the axes mean, binds the
// callbacks and animates the puck by writing its phase. Message thread only
// (paint may run on the render thread under the message lock).
class MatrixPad : public juce::Component
{
public:
    static constexpr float pixelsForFullZ = 150.0f;
    // Moves of this size or less fire nothing.
    static constexpr float changeThreshold = 0.001f;
    static constexpr float minimumSide = 40.0f;

    MatrixPad();
    ~MatrixPad() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Each stores its argument and repaints; the value setters limit to 0..1
    // and fire nothing.
    void setXValue (float v);
    void setYValue (float v);
    void setZValue (float v);
    void setAccentColour (juce::Colour newAccent);
    void setAxisLabels (const juce::String& xLow, const juce::String& xHigh,
                        const juce::String& yLow, const juce::String& yHigh);
    void setZEnabled (bool shouldBeEnabled);
    void setInfoLines (const juce::String& line0, const juce::String& line1, const juce::String& line2);
    void clearInfoLines();
    void setZLabel (const juce::String& label);
    void setZValueFormatter (std::function<juce::String (float)> formatter);

    // Takes the process-wide theme flag and repaints only when it changed.
    void refreshTheme();

    // Where the pad lies in the component, shared by painting and clicks.
    struct Geometry
    {
        float W, H;            // inner size
        float labelFontSize;   // f
        float labelInset;      // p
        float labelHeight;     // lh
        juce::Rectangle<float> square;
    };

    Geometry geometry() const;
    juce::Font labelFont() const;

    // The puck's radius before breathing, for a pad square of side S.
    float puckRadius (float S) const;

    // The Z readout as drawn: caption + ": " + value.
    juce::String zReadoutText() const;

    //==========================================================================
    std::function<void (float, float)> onXYChange;
    std::function<void (float)> onZChange;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    float x = 0.5f;
    float y = 0.5f;   // 1 at the top
    float z = 0.5f;
    bool zEnabled = true;
    juce::Colour accentColour { 0xffe8872a };
    std::array<juce::String, 4> axisLabels { "Overdrive", "Fuzz", "Soft", "Hard" };   // x low, x high, y low, y high
    std::array<juce::String, 3> infoLines;
    juce::String zLabel;
    std::function<juce::String (float)> zValueFormatter;
    float animationPhase = 0.0f;   // 0..1, the puck's breathing
    bool phaseIsPulse = false;     // breathe with one cosine of the phase
    bool lightThemeCache = false;
    bool micMode = false;          // microphone circles from the bottom-right corner
    int dragStartY = 0;
    float dragStartZ = 0.5f;

private:
    void paintMicrophone (juce::Graphics& g, juce::Rectangle<float> sq, bool light) const;
    void paintGrid (juce::Graphics& g, juce::Rectangle<float> sq, bool light) const;
    void paintLabels (juce::Graphics& g, const Geometry& geo, bool light) const;
    void paintPuck (juce::Graphics& g, juce::Rectangle<float> sq) const;
    void paintZReadout (juce::Graphics& g, const Geometry& geo) const;
    void paintInfoBox (juce::Graphics& g, const Geometry& geo) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixPad)
};
