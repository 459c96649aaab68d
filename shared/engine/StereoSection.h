#pragma once

#include "shared/engine/dsp/Filters.h"

#include <array>
#include <cstdint>

// The doubler's short ring of the mono chain signal.
struct DoublerState
{
    static constexpr std::int32_t size = 4800;
    std::array<float, size> ring {};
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
    static constexpr std::int32_t size = 4800;
    std::array<float, size> ring {};
    std::int32_t writeIndex = 0;
    dsp::FirstOrderAllpass allpassLeft;
    dsp::FirstOrderAllpass allpassRight;

    void clear() noexcept
    {
        ring.fill (0.0f);
        writeIndex = 0;
        allpassLeft.reset();
        allpassRight.reset();
    }
};
