#include "shared/engine/InputBoost.h"

#include <cmath>

void InputBoost::prepare (double rate) noexcept
{
    sampleRate = rate > 0.0 ? (float) rate : 48000.0f;
    // 2 pi f for 100, 340, 5000 and 3 Hz, as single-precision constants.
    lowCutCoeff = 1.0f - std::exp (-628.31854f / sampleRate);
    fatCutCoeff = 1.0f - std::exp (-2136.283f / sampleRate);
    brightCoeff = 1.0f - std::exp (-31415.928f / sampleRate);
    dcCoeff = 1.0f - std::exp (-18.849556f / sampleRate);
    lowCut.reset();
    fatCut.reset();
    bright.reset();
    dcBlock.reset();
}

void InputBoost::process (float* x, int n, float amount, bool brightOn, bool fat) noexcept
{
    const float d = 1.0f + amount;
    const float k = 1.0f + 0.8f * amount;
    const float t1 = std::tanh (0.1f);
    const float t2 = std::tanh (0.05f);

    for (int i = 0; i < n; ++i)
    {
        float h = lowCut.process (x[i], lowCutCoeff);
        if (! fat)
            h = fatCut.process (h, fatCutCoeff);

        // Asymmetric saturation: the offset is removed again so that 0 stays 0,
        // and dividing by the drive keeps small signals at unity gain.
        float y = (std::tanh (d * h + 0.1f) - t1) / d;

        if (brightOn)
            y += 0.778f * bright.process (y, brightCoeff);

        const float z = (std::tanh (k * y + 0.05f) - t2) / k;
        x[i] = dcBlock.process (z, dcCoeff);
    }
}
