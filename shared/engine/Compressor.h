#pragma once

#include "shared/engine/dsp/Filters.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The compressor's controls as it reads them once per block.
struct CompressorControls
{
    float threshold = 0.5f;     // comp_thresh, 0..1 for -55..-5 dBFS
    float blend = 1.0f;         // comp_blend, wet share
    float sustain = 0.5f;       // comp_sustain
    int type = 0;               // comp_type, rounded: 2 asymmetric saturation
    bool dbSmoothing = false;   // comp_db_smooth
    float scHighPassHz = 100.0f;
    float scLowPassHz = 20000.0f;
    float preFreqHz = 300.0f;
    float preDb = 0.0f;
    float postFreqHz = 3000.0f;
    float postDb = 0.0f;
    float kneeDb = 0.0f;
    float ratio = 4.0f;
    float fastReleaseMs = 50.0f;
    float slowReleaseMs = 500.0f;
    float crest = 0.5f;         // RMS share of the detector
    float saturation = 0.0f;
};

// Single-band per-sample compressor: pre-emphasis, filtered side chain, a
// crest-blended detector with a fast and a slow envelope, a soft knee, gain
// smoothing in dB or linear gain, automatic make-up, saturation that grows
// with the reduction, post-emphasis and a dry/wet blend.
struct CompressorState
{
    dsp::TptSvf scHighpass;
    dsp::TptSvf scLowpass;
    dsp::TptSvf preEmphasis;
    dsp::TptSvf postEmphasis;
    float fastEnvelope = 0.0f;
    float slowEnvelope = 0.0f;
    float gainLinear = 1.0f;
    float meanSquare = 0.0f;
    float lastReduction = 0.0f;
    float gainDb = 0.0f;
    bool dbMode = false;

    // Clears every filter, envelope and gain; the smoothing mode is kept.
    void prepare() noexcept;

    // Compresses x in place; onOff fades the wet path in and out (one value
    // per sample). Returns the threshold in dB.
    float process (float* x, int n, float sampleRate, const CompressorControls& controls,
                   juce::SmoothedValue<float>& onOff) noexcept;

    float gainReductionDb() const noexcept;
    float detectorDb() const noexcept;
};
