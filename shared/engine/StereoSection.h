#pragma once

#include <array>
#include <cstdint>

// The doubler's short ring of the mono chain signal.
struct DoublerState
{
    std::array<float, 4800> ring {};
    std::int32_t writeIndex = 0;

    void clear() noexcept
    {
        ring.fill (0.0f);
        writeIndex = 0;
    }
};

// The stereo delay's widening: a short ring for the right side and the two
// allpass states.
struct StereoWidenState
{
    std::array<float, 4800> ring {};
    std::int32_t writeIndex = 0;
    float allpassLeft = 0.0f;
    float allpassRight = 0.0f;

    void clear() noexcept
    {
        ring.fill (0.0f);
        writeIndex = 0;
        allpassLeft = allpassRight = 0.0f;
    }
};
