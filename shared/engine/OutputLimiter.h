#pragma once

#include <cstdint>
#include <vector>

// The always-on output limiter: a soft-knee gain computer keyed from a
// high-passed side chain, a fast and a slow gain blended together, a tanh
// stage under a -0.3 dB ceiling and 5 Hz DC blockers. The lookahead rings are
// always written; they delay the signal only while the host renders offline.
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

    // Limits one block in place. `right` is null for a one-channel block: the
    // side chain then keys from the left twice and only the left is written.
    // `lookahead` (0 or lookaheadLength) delays the signal behind its key.
    void process (float* left, float* right, int numSamples, int lookahead, float sideChainHz,
                  double sampleRate) noexcept;
};
