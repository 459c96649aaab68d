#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// The delay's parameters for one block, filled from the parameters each block.
struct DelayParams
{
    float timeMs = 350.0f;
    float feedback = 0.4f;
    float mix = 0.3f;
    float character = 0.5f;
    float wowDepthMs = 2.45f;
    float wowRateHz = 0.54f;
    float flutterDepthMs = 0.09f;
    float flutterRateHz = 6.8f;
    float saturation = 0.45f;
    float headBumpFreqHz = 100.0f;
    float headBumpDb = 3.0f;
    float hiCutHz = 3721.0f;
    float loCutHz = 127.0f;
    float modDepthMs = 0.05f;
    float modRateHz = 0.81f;
    float noise = 0.0001f;
    std::int32_t interpMode = 1;
    bool duckOn = false;
    float duckThreshold = 0.1f;
    float duckAmount = 0.8f;
    float duckAttackMs = 5.0f;
    float duckReleaseMs = 250.0f;
};

// The tape-style echo. Until the echo model lands it sizes its ring and passes
// the chain signal through.
class DelayUnit
{
public:
    DelayUnit() = default;

    void prepare (double sampleRate, int maxBlockSize);
    void reset();
    void process (float* samples, int numSamples, const DelayParams& params, juce::SmoothedValue<float>& onOff,
                  bool on);

    int getRingSize() const noexcept { return size; }

private:
    double sampleRate = 44100.0;
    std::vector<float> ring;
    std::int32_t size = 0;
    std::int32_t mask = 0;
    std::int32_t writeIndex = 0;
};
