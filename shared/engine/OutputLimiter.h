#pragma once

#include <cstdint>
#include <vector>

// The output limiter's gains, side-chain and DC-blocker states and its
// lookahead rings (used only while the host renders offline).
struct OutputLimiter
{
    float fastGain = 1.0f;
    float slowGain = 1.0f;
    float sideChainLowLeft = 0.0f, sideChainLowRight = 0.0f;
    float dcInLeft = 0.0f, dcOutLeft = 0.0f, dcInRight = 0.0f, dcOutRight = 0.0f;
    std::vector<float> delayLeft, delayRight;
    std::int32_t writeIndex = 0;
    std::int32_t ringSize = 0;
    std::int32_t lookaheadLength = 0;
    std::int32_t activeLookahead = 0;

    // Sizes the lookahead rings for 5 ms at this rate and clears every state.
    void prepare (double sampleRate);

    // Gains back to unity and DC blockers cleared.
    void resetGains() noexcept;
};
