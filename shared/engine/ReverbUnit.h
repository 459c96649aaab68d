#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// The reverb's parameters for one block, filled from the parameters each block.
struct ReverbParams
{
    float mix = 0.0f;
};

// The spring, hall and plate reverb. Until the reverb model lands it passes the
// chain signal through; its stereo histories stay silent.
class ReverbUnit
{
public:
    ReverbUnit() = default;

    void prepare (double sampleRate);
    void reset();
    void process (float* samples, int count, ReverbParams& params, juce::SmoothedValue<float>& onOff, bool on);

    // The wet pair and the spring's delayed chirp pair of the last samples
    // processed, read by the stereo section after each block.
    struct History
    {
        std::array<float, 4096> left {};
        std::array<float, 4096> right {};
        std::int32_t index = 0;
    };
    History tapHistory;
    History wetHistory;

private:
    double sampleRate = 44100.0;
};
