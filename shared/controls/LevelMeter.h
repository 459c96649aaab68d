#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small vertical level meter over -60..0 dB: an RMS bar, a held-peak line
// (red from 0.999 up) and an optional target band. The editor uses one for
// the input (with the band -18..-10 dB) and one for the output (no band) and
// feeds both from the published readings on every tick. Message thread only
// (paint may run on the render thread under the message lock).
class LevelMeter : public juce::Component
{
public:
    static constexpr float floorDb = -60.0f;

    void paint (juce::Graphics& g) override;

    // Each stores and repaints only when something changed (a NaN always
    // counts as changed).
    void setLevels (float newRms, float newPeak);
    void setAccentColour (juce::Colour newAccent);
    void setTargetBand (float lowDb, float highDb);

    // Takes the process-wide theme flag and repaints only when it changed.
    void refreshTheme();

    // A linear level in dB, limited below at -60 (and -60 for 0 or less).
    static float levelDb (float linear);

    // Where a level in dB sits on the meter, 0 (-60 dB) .. 1 (0 dB).
    static float fractionFor (float db);

    //==========================================================================
    float rms = 0.0f;    // linear
    float peak = 0.0f;   // linear, held
    float targetLowDb = 0.0f, targetHighDb = 0.0f;   // drawn only when low < high
    juce::Colour accentColour { 0xffe8872a };
    bool cachedLightTheme = false;
};
