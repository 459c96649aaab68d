#pragma once

#include <array>

// Filter states of the output equaliser. Slot 0 serves channel 0, slot 1
// channel 1 and every further channel.
struct OutputEqState
{
    using Pair = std::array<float, 2>;

    std::array<std::array<Pair, 8>, 2> lowPassState {};
    std::array<std::array<Pair, 4>, 2> bellState {};
    std::array<std::array<std::array<Pair, 2>, 4>, 2> shoulderState {};
    std::array<Pair, 2> lowPassShoulderState {};
    std::array<Pair, 4> detectorState {};
    std::array<float, 4> detectorEnvelope {};
    float programMeanSquare = 0.0f;
    std::array<float, 4> dynAmount {};

    void reset() noexcept { *this = OutputEqState(); }
};
