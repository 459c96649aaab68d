#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "shared/controls/AccentColourSettings.h"

// The circular main control that fills the editor window: a radial level
// display around a metal knob with a value arc (the visual face), or two
// strobe rings around the knob with the note name (the tuner face).
// It edits one of eight values, chosen by its mode: 0 drive, 1 "VOL",
// 2 "GATE", 3 "Doubling", 4 "COMP", 5 "AMP", 6 "DELAY", 7 "Reverb".
//
// The control is passive: the editor calls its setters, writes its display
// members directly on every timer tick and binds its callbacks; the control
// never touches the processor. Everything runs on the message thread (paint
// may run on the render thread under the message-manager lock).
class CircularComponent : public juce::Component
{
public:
    static constexpr int numModes = 8;
    static constexpr int numBars = 32;
    static constexpr int numScopeSamples = 512;

    CircularComponent();
    ~CircularComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void setDriveValue (float v);
    void setActive (bool isActive);
    void setColours (const AccentColourSettings& newColours);
    void setVolumeValue (float v);
    void setGateValue (float v);
    void setDoublingSpread (float v);
    void setCompValue (float v);
    void setCompHighlight (bool shouldHighlight);
    void setAmpValue (float v);
    void setDelayValue (float v);
    void setReverbValue (float v);
    void setDelayText (const juce::String& text);
    void setMode (int newMode);
    void setTunerMode (bool showTuner);
    void setTunerData (const juce::String& note, float newDisplayCents, float newRawCents, bool isInTune);
    void setSpectrum (const float* samples, bool ringLit);
    // One visualiser step without the repaint; true when anything it draws
    // changed, so an idle knob need not be repainted.
    bool updateSpectrum (const float* samples, bool ringLit);
    void setDoublingOn (bool isOn);

    float currentModeValue() const;

    // Colours derived from the accent, each with an alpha clamped to 0..255.
    juce::Colour accent (int alpha) const;
    juce::Colour brightAccent (int alpha) const;
    juce::Colour dimAccent (int alpha) const;

    // The green-yellow-red level ramp for a position x (clamped to 0..1).
    static juce::Colour levelRampColour (float x, int alpha);
    static juce::Colour brightLevelColour (float x, int alpha);
    static juce::Colour dimLevelColour (float x, int alpha);

    //==========================================================================
    // Callbacks (an empty one is skipped).
    std::array<std::function<void (float)>, numModes> onModeValueChange;
    std::function<void()> onToggle;   // bound by the editor; no gesture here fires it
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    // State. The editor writes several of these directly every tick and then
    // repaints; it keeps the mode values within 0..1 and the mode within 0..7.
    float driveValue = 0.5f;
    bool active = false;
    bool lastActive = false;
    bool barsOutward = true;
    AccentColourSettings colours;
    int32_t mode = 0;
    float volumeValue = 0.7f;
    float gateValue = 0.0f;
    float spreadValue = 0.5f;
    float compValue = 0.5f;
    bool compHighlight = false;
    float ampValue = 0.0f;
    float delayValue = 0.175f;
    float reverbValue = 0.0f;
    bool reverbTailOn = false;
    float reverbDecay = 1.5f;
    bool robot = false;
    juce::String delayText;
    float flash = 0.0f;
    std::array<float, numBars> levels {};
    std::array<float, numBars> smoothedLevels {};
    std::array<float, numBars> peakLevels {};
    std::array<float, numBars> cosTable {};
    std::array<float, numBars> sinTable {};
    int32_t dragStartY = 0;
    float dragStartValue = 0.5f;
    bool dragging = false;
    bool dragChanged = false;
    bool tunerFace = false;
    juce::String noteName { "--" };
    float displayCents = 0.0f;
    float rawCents = 0.0f;
    bool inTune = false;
    float strobeAngleInner = 0.0f;
    float strobeAngleOuter = 0.0f;
    float strobeSpeedInner = 0.0f;
    float strobeSpeedOuter = 0.0f;
    double lastTunerTimeMs = 0.0;

    // Written by the editor every tick; the face does not draw them.
    bool doublingOn = false;
    float gateGain = 0.0f;

private:
    // Sizes derived from the current bounds at every paint.
    struct Geometry
    {
        float w, h, cx, cy, m, R, rArc, rIn, rOut, C, T, K;
    };

    enum class ArcVariant { plain, dim, bright };

    Geometry geometry() const;
    float* currentModeValuePointer();
    void storeCurrentModeValue (float v);
    void fireModeValueChange (float v);

    void strokeArc (juce::Graphics& g, const Geometry& geo, float radius, float startDeg, float sweepDeg,
                    float thickness, juce::Colour colour) const;
    static void addDottedSegment (juce::Path& path, juce::Point<float> p0, juce::Point<float> p1, float t);
    static void drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                              juce::Colour first, float d1, juce::Colour second, float d2, juce::Colour final);

    void drawTunerFace (juce::Graphics& g, const Geometry& geo) const;
    void drawStrobeRing (juce::Graphics& g, const Geometry& geo, float angle, float inner, float outer,
                         int red, int green, int blue, int alpha) const;
    void drawKnob (juce::Graphics& g, const Geometry& geo) const;
    void drawCaption (juce::Graphics& g, const Geometry& geo) const;
    void drawVisualiser (juce::Graphics& g, const Geometry& geo) const;
    void drawLevelBars (juce::Graphics& g, const Geometry& geo, const std::array<float, numBars>& source,
                        const std::array<bool, numBars>& masked, float maxLevel) const;
    void drawReverbTail (juce::Graphics& g, const Geometry& geo, const std::array<float, numBars>& source,
                         const std::array<bool, numBars>& masked, float maxLevel) const;
    void drawVolumeDial (juce::Graphics& g, const Geometry& geo) const;
    void drawThresholdRing (juce::Graphics& g, const Geometry& geo) const;
    void drawDoublingFan (juce::Graphics& g, const Geometry& geo) const;
    void strokeFanGroup (juce::Graphics& g, const juce::Path& group, int a, float th) const;
    void drawValueArc (juce::Graphics& g, const Geometry& geo) const;
    void drawEndDot (juce::Graphics& g, const Geometry& geo, juce::Point<float> e) const;
    juce::Colour arcColour (ArcVariant variant, int alpha) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircularComponent)
};
