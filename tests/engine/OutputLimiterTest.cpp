#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
const float kCeiling = std::pow (10.0f, -0.015f);

std::vector<float> sine (int n, double hz, float amplitude, int start = 0)
{
    std::vector<float> x ((size_t) n, 0.0f);
    for (int i = start; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (chaintest::twoPi * hz * (i - start) / kRate);
    return x;
}

float peak (const std::vector<float>& x, int from, int to)
{
    float p = 0.0f;
    for (int i = from; i < to; ++i)
        p = std::max (p, std::abs (x[(size_t) i]));
    return p;
}

// Runs a stereo pair through a freshly prepared limiter in blocks of 512.
void limit (std::vector<float>& l, std::vector<float>& r, int lookahead = 0, float sideChainHz = 60.0f)
{
    OutputLimiter limiter;
    limiter.prepare (kRate);
    const int n = (int) l.size();
    for (int start = 0; start < n; start += 512)
        limiter.process (l.data() + start, r.data() + start, std::min (512, n - start), lookahead, sideChainHz, kRate);
}
} // namespace

TEST (OutputLimiter, HoldsAFullScaleSineUnderTheCeiling)
{
    for (float amplitude : { 1.0f, 2.0f, 4.0f })
    {
        SCOPED_TRACE (amplitude);
        auto l = sine (48000, 1000.0, amplitude);
        auto r = l;
        limit (l, r);
        // After the first attack the output stays below -0.3 dB.
        EXPECT_LT (peak (l, 4800, 48000), kCeiling);
        EXPECT_LT (peak (r, 4800, 48000), kCeiling);
        EXPECT_GT (peak (l, 4800, 48000), 0.7f);
    }
}

TEST (OutputLimiter, QuietSignalsPassThroughTheGentleTanhStage)
{
    auto l = sine (48000, 440.0, 0.2f);
    auto r = sine (48000, 440.0, -0.2f);
    const auto inL = l, inR = r;
    limit (l, r);
    // Below the knee the gain stays at 1: c tanh(x / c + 0.005), its offset
    // taken out by the DC blocker (which also turns the phase a little at 440 Hz).
    auto shaped = [] (float x) { return kCeiling * (std::tanh (x / kCeiling + 0.005f) - std::tanh (0.005f)); };
    for (size_t i = 24000; i < 48000; ++i)
    {
        ASSERT_NEAR (l[i], shaped (inL[i]), 4e-3f) << i;
        ASSERT_NEAR (r[i], shaped (inR[i]), 4e-3f) << i;
    }
}

TEST (OutputLimiter, LookaheadDelaysTheSignalBehindItsKey)
{
    // An impulse leaves 240 samples (5 ms at 48 kHz) later with the lookahead,
    // at once without it.
    for (int lookahead : { 0, 240 })
    {
        SCOPED_TRACE (lookahead);
        std::vector<float> l (2048, 0.0f), r (2048, 0.0f);
        l[100] = r[100] = 0.5f;
        limit (l, r, lookahead);
        int at = 0;
        for (int i = 0; i < 2048; ++i)
            if (std::abs (l[(size_t) i]) > std::abs (l[(size_t) at]))
                at = i;
        EXPECT_EQ (at, 100 + lookahead);
    }

    // A loud burst after silence: with the lookahead the gain is already down
    // when the burst's first peak leaves.
    auto firstPeak = [] (int lookahead)
    {
        auto l = sine (8192, 1000.0, 2.0f, 4000);
        auto r = l;
        limit (l, r, lookahead);
        return peak (l, 4000 + lookahead, 4000 + lookahead + 48);
    };
    EXPECT_LT (firstPeak (240), firstPeak (0) - 0.05f);
}

TEST (OutputLimiter, SideChainCornerIsHeldBetween20And500Hz)
{
    auto run = [] (float hz)
    {
        auto l = sine (9600, 80.0, 1.5f);
        auto r = sine (9600, 50.0, 1.2f);
        limit (l, r, 0, hz);
        return l;
    };
    EXPECT_EQ (run (5.0f), run (20.0f));
    EXPECT_EQ (run (std::nanf ("")), run (20.0f));
    EXPECT_EQ (run (2000.0f), run (500.0f));
    EXPECT_NE (run (60.0f), run (500.0f));
}

TEST (OutputLimiter, AOneChannelBlockIsKeyedAndWrittenFromTheLeftAlone)
{
    OutputLimiter mono, stereo;
    mono.prepare (kRate);
    stereo.prepare (kRate);
    auto l = sine (4096, 300.0, 1.5f);
    auto copy = l, copyRight = l;
    mono.process (l.data(), nullptr, 4096, 0, 60.0f, kRate);
    stereo.process (copy.data(), copyRight.data(), 4096, 0, 60.0f, kRate);
    EXPECT_EQ (l, copy);
}

TEST (OutputLimiter, RecoversWhenANonFiniteSampleReachesIt)
{
    OutputLimiter limiter;
    limiter.prepare (kRate);
    auto l = sine (512, 300.0, 0.5f);
    auto r = l;
    l[10] = std::numeric_limits<float>::quiet_NaN();
    limiter.process (l.data(), r.data(), 512, 0, 60.0f, kRate);
    auto l2 = sine (512, 300.0, 0.5f);
    auto r2 = l2;
    limiter.process (l2.data(), r2.data(), 512, 0, 60.0f, kRate);
    for (float x : l2)
        ASSERT_TRUE (std::isfinite (x));
    EXPECT_GT (peak (l2, 0, 512), 0.4f);
}

//==============================================================================
namespace
{
// Auto gain driven with a steady input level and an output block of fixed level.
struct AutoGainRig
{
    AutoGainState state;
    juce::AudioBuffer<float> buffer { 2, 480 };

    AutoGainRig() { state.prepare ((float) kRate); }

    // Seconds of blocks whose output holds `outLevel` on both channels.
    void run (double seconds, float inputMeanSquare, float outLevel, bool on, float outputGainDb = 0.0f)
    {
        const int blocks = (int) (seconds * kRate / 480.0);
        for (int b = 0; b < blocks; ++b)
        {
            state.inputMeanSquare = inputMeanSquare;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), outLevel, 480);
            state.process (buffer, outputGainDb, on);
        }
    }
};
} // namespace

TEST (AutoGain, SteersTowardsTheInputLevelWithinTwelveDecibels)
{
    struct Case
    {
        float inputMs, outLevel, outputGainDb, expected;
    };
    const Case cases[] = {
        { 0.01f, 0.1f, 0.0f, 1.0f },          // levels already match
        { 0.01f, 0.05f, 0.0f, 2.0f },         // output 6 dB low
        { 0.04f, 0.1f, -6.0f, 1.0f },         // the output gain is part of the target
        { 0.25f, 0.01f, 0.0f, 3.9810717f },   // +34 dB asked: held at +12
        { 1e-6f, 0.5f, 0.0f, 0.2511886f },    // -54 dB asked: held at -12
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.inputMs << " / " << c.outLevel);
        AutoGainRig rig;
        rig.run (60.0, c.inputMs, c.outLevel, true, c.outputGainDb);
        // The 8 s glide in single precision settles within a few per cent of its target.
        EXPECT_NEAR (rig.state.gain, c.expected, c.expected * 0.05f);
        EXPECT_LE (rig.state.gain, AutoGainState::maxGain);
        EXPECT_GE (rig.state.gain, AutoGainState::minGain);
    }
}

TEST (AutoGain, GlidesBackToUnityWhenOffOrInSilence)
{
    // Off: back to 1 with the 8 s time constant, not at once.
    AutoGainRig off;
    off.state.gain = 2.0f;
    off.run (8.0, 0.01f, 0.1f, false);
    EXPECT_NEAR (off.state.gain, 1.0f + std::exp (-1.0f), 0.01f);

    // Input silent for more than 100 ms: back to 1 with the 5 s time constant.
    AutoGainRig silent;
    silent.state.gain = 3.0f;
    silent.run (0.1, 0.0f, 0.1f, true);
    EXPECT_EQ (silent.state.silenceCount, 4800);
    const float held = silent.state.gain;
    EXPECT_GT (held, 2.9f); // until then it was still tracking, at the 8 s speed
    silent.run (5.0, 0.0f, 0.1f, true);
    EXPECT_NEAR (silent.state.gain, 1.0f + (held - 1.0f) * std::exp (-1.0f), 0.005f);
    EXPECT_EQ (silent.state.silenceCount, 8 * 4800); // the count stops at eight holds

    // The input returns: the count restarts and tracking resumes.
    silent.run (0.01, 0.01f, 0.1f, true);
    EXPECT_EQ (silent.state.silenceCount, 0);
}

TEST (AutoGain, RampsEveryChannelButSkipsAClearedBuffer)
{
    AutoGainState state;
    state.prepare ((float) kRate);
    state.gain = 2.0f;
    juce::AudioBuffer<float> buffer (4, 480);
    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 480);
    state.process (buffer, 0.0f, false);
    const float g1 = state.gain;
    for (int ch = 0; ch < 4; ++ch)
    {
        EXPECT_EQ (buffer.getSample (ch, 0), 0.5f);
        EXPECT_NEAR (buffer.getSample (ch, 479), 0.25f * (2.0f + 479.0f * (g1 - 2.0f) / 480.0f), 1e-6f);
    }

    juce::AudioBuffer<float> cleared (2, 480);
    cleared.clear();
    state.process (cleared, 0.0f, false);
    EXPECT_TRUE (cleared.hasBeenCleared());
}

TEST (AutoGain, InTheChainTheOutputFollowsTheInputLevel)
{
    // With the amplifier's gain in the way the output is far from the input
    // level; auto gain brings it back towards it.
    auto outputLevel = [] (bool autoGain)
    {
        chaintest::Rig rig;
        chaintest::switchModulesOff (rig.p);
        rig.set (ParamId::master_vol, 0.5f); // -12 dB after the input stage
        rig.set (ParamId::auto_gain_on, autoGain ? 1.0f : 0.0f);
        rig.prepare (48000.0, 480);
        return rig.runSine (4000, 220.0, 0.1f); // 40 s
    };
    const float without = outputLevel (false);
    const float with = outputLevel (true);
    EXPECT_NEAR (with / without, 3.9810717f, 0.2f);
}
