#pragma once

#include "shared/engine/dsp/Filters.h"

#include <array>

// One band of the output equaliser as read once per block.
struct OutputEqBand
{
    float gainDb = 0.0f;
    float freqHz = 1000.0f;
    float q = 1.0f;
    bool dynamic = false;
    float baseline = 0.0f;
    float shoulderLeft = 0.0f;
    float shoulderRight = 0.0f;
};

// The equaliser's controls for one block (bands Low, Low-Mid, High-Mid, High).
struct OutputEqSettings
{
    std::array<OutputEqBand, 4> bands {};
    float lowPassHz = 20000.0f;
    float lowPassSlope = 0.0f;
    float lowPassShoulder = 0.0f;
    float outputGainDb = 0.0f;

    bool bellsOn() const noexcept;
    bool lowPassOn() const noexcept { return lowPassHz < 19900.0f; }
    bool gainOn() const noexcept;
    // Whether the filters and the output gain would change the signal at all.
    bool changesSignal() const noexcept { return bellsOn() || lowPassOn() || gainOn(); }
};

// Filter states of the output equaliser: slot 0 for channel 0, slot 1 for
// channel 1. Further channels are not filtered; they receive channel 0.
struct OutputEqState
{
    std::array<std::array<dsp::TptSvf, 8>, 2> lowPassState {};
    std::array<std::array<dsp::TptSvf, 4>, 2> bellState {};
    std::array<std::array<std::array<dsp::TptSvf, 2>, 4>, 2> shoulderState {};
    std::array<dsp::TptSvf, 2> lowPassShoulderState {};
    std::array<dsp::TptSvf, 4> detectorState {};
    std::array<float, 4> detectorEnvelope {};
    float programMeanSquare = 0.0f;
    std::array<float, 4> dynAmount {};

    void reset() noexcept { *this = OutputEqState(); }

    // Dynamic detection, then bells, shoulders, low-pass, low-pass shoulder and
    // output gain on `left` and, when not null, `right`. Returns the four
    // amounts to publish for the dynamic bands.
    std::array<float, 4> process (float* left, float* right, int numSamples, const OutputEqSettings& settings,
                                  double sampleRate) noexcept;

private:
    // The gains the bells apply this block: a dynamic band's gain follows how
    // far its region stands out from the programme.
    std::array<float, 4> detect (const float* left, const float* right, int numSamples,
                                 const OutputEqSettings& settings, double sampleRate) noexcept;
    void recoverFromNonFiniteState() noexcept;
};
