#pragma once

// Helpers for tests that drive a stage class directly.

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace stagetest
{
// An on/off ramp of the processor's 15 ms length, at rest on `value`.
inline juce::SmoothedValue<float> settledSmoother (double fs, float value)
{
    juce::SmoothedValue<float> s;
    s.reset (fs, 0.015);
    s.setCurrentAndTargetValue (value);
    return s;
}

inline std::vector<float> impulse (size_t length)
{
    std::vector<float> x (length, 0.0f);
    x[0] = 1.0f;
    return x;
}

// A stage prepared at 48 kHz for 512-sample blocks, its on/off ramp at rest on "on".
template <typename Stage>
class PreparedAt48k : public ::testing::Test
{
protected:
    void SetUp() override { unit.prepare (48000.0, 512); }

    Stage unit;
    juce::SmoothedValue<float> onOff = settledSmoother (48000.0, 1.0f);
};
} // namespace stagetest
