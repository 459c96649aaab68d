#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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

    // The gain's limits, +-12 dB.
    static constexpr float minGain = 0.2511886f;
    static constexpr float maxGain = 3.9810717f;

    // Coefficients for this rate; levels cleared, gain at unity.
    void prepare (float sampleRate) noexcept;

    // Follows the level of the signal leaving the input stage.
    void measureInput (const float* x, int numSamples) noexcept;

    // Measures the block's mono sum, moves the gain and ramps every channel
    // by it. `outputGainDb` is the output gain the equaliser applied.
    void process (juce::AudioBuffer<float>& buffer, float outputGainDb, bool on) noexcept;
};
