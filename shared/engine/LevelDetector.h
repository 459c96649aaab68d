#pragma once

#include <cstdint>

// The meters' level detector: a mean square with a 300 ms time constant and a
// peak that is held for 1.5 s and then released over 2 s.
struct LevelDetector
{
    float meanSquare = 0.0f;
    float peak = 0.0f;
    std::int32_t holdCounter = 0;

    void clear() noexcept
    {
        meanSquare = peak = 0.0f;
        holdCounter = 0;
    }

    void process (const float* x, int n, float msCoeff, float releaseCoeff, std::int32_t holdSamples) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const float s = x[i];
            meanSquare += (s * s - meanSquare) * msCoeff;
            const float a = s < 0.0f ? -s : s;
            if (a > peak)
            {
                peak = a;
                holdCounter = holdSamples;
            }
            else if (holdCounter > 0)
            {
                holdCounter -= 1;
            }
            else
            {
                peak += (a - peak) * releaseCoeff;
            }
        }
    }
};
