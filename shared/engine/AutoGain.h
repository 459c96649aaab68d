#pragma once

#include <cstdint>

// Auto gain: steers the output level towards the level that left the input
// stage, and back to unity in silence.
struct AutoGainState
{
    float inputMeanSquare = 0.0f;
    float outputMeanSquare = 0.0f;
    float gain = 1.0f;
    std::int32_t silenceCount = 0;
    float meanSquareCoeff = 0.0f;
    float trackCoeff = 0.0f;
    float returnCoeff = 0.0f;
    std::int32_t silenceHold = 0;

    // Coefficients for this rate; levels cleared, gain at unity.
    void prepare (float sampleRate) noexcept;
};
