#pragma once

namespace dsp
{
// Multiplies x[0..n-1] by a gain moving linearly from g0 by (g1 - g0) / n per
// sample: sample i gets g0 + i (g1 - g0) / n, so g1 itself starts the next block.
inline void applyGainRamp (float* x, int n, float g0, float g1) noexcept
{
    if (n <= 0)
        return;
    const float step = (g1 - g0) / (float) n;
    for (int i = 0; i < n; ++i)
        x[i] *= g0 + (float) i * step;
}
} // namespace dsp
