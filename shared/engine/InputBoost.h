#pragma once

#include "shared/engine/dsp/Filters.h"

// The studio boost: two low cuts, two gentle asymmetric saturation stages with
// an optional treble lift between them, and a DC blocker.
class InputBoost
{
public:
    InputBoost() = default;

    // Coefficients for this rate (48000 when the rate given is 0 or below);
    // every state cleared.
    void prepare (double sampleRate) noexcept;

    void process (float* samples, int n, float amount, bool bright, bool fat) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }

private:
    float sampleRate = 44100.0f;
    float lowCutCoeff = 0.0f;
    dsp::OnePoleHighPass lowCut;
    float fatCutCoeff = 0.0f;
    dsp::OnePoleHighPass fatCut;
    float brightCoeff = 0.0f;
    dsp::OnePoleHighPass bright;
    float dcCoeff = 0.0f;
    dsp::OnePoleHighPass dcBlock;
};
