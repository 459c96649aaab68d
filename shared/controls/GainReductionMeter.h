#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The compressor's gain-reduction meter: a bar growing down from the top of
// its track (0 dB) to the bottom (-15 dB), the reduction as text, and a dot
// that lights while the detector is at or above the threshold.
//
// The editor's timer writes the readings directly (gain every tick; detector
// and threshold only when either changed) and repaints. Message thread only
// (paint may run on the render thread under the message lock).
class GainReductionMeter : public juce::Component
{
public:
    static constexpr float fullScaleDb = 15.0f;

    void paint (juce::Graphics& g) override;

    // Takes the process-wide theme flag and repaints only when it changed.
    void refreshTheme();

    // How far down the track a gain of `db` (0 or below) reaches, 0..1.
    static float depthFor (float db);

    // The bar's colour at a depth: amber, then orange, then red.
    static juce::Colour barColourFor (float depth);

    // The readout under the track, e.g. "-3.2dB".
    static juce::String valueText (float db);

    // The dot lights while the detector is within half a decibel of the
    // threshold or above it.
    bool detectorActive() const;

    //==========================================================================
    float gainDb = 0.0f;         // compressor gain, 0 or below
    float detectorDb = -60.0f;   // compressor detector level
    float thresholdDb = 0.0f;    // compressor threshold
    juce::Colour accentColour { 0xffe8872a };
    bool cachedLightTheme = false;
};
