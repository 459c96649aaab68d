/*
 * Checks the processor's stereo output stages (doubler, delay widening and ping-pong, stereo
 * reverb and reverb cross-feed) by calling each stage directly through StereoRig with a hand-built
 * chain signal, then checks which stage a whole block takes, and the doubler fade-out, through
 * chaintest::Rig. Each case builds a fresh processor, sets parameters, and where needed forces
 * smoothers or clears internal rings so that the numbers are predictable. It then compares output
 * samples against values worked out from the mixing formulas. Delay times become sample counts at
 * the test's rate, for example 18 ms at 48 kHz is 864 samples.
 */
#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

using chaintest::Rig;

namespace
{
// Index of the first sample whose magnitude exceeds a threshold, or -1.
int firstAbove (const float* x, int n, float threshold)
{
    // The comparison is strict, so a sample exactly at the threshold does not count; n of zero or
    // less returns -1.
    for (int i = 0; i < n; ++i)
        if (std::abs (x[i]) > threshold)
            return i;
    return -1;
}

// A prepared processor whose stereo paths are driven directly with a chain signal.
struct StereoRig
{
    // The processor under test, prepared at the rig's rate with a maximum block of n samples.
    VarnuProcessor p;
    // The output buffer, with `channels` channels of n samples.
    juce::AudioBuffer<float> out;
    // The mono chain signal fed into the stereo stages, with n samples and zero at first.
    std::vector<float> chain;

    // Preparing with block size n lets a single process call cover the whole chain buffer.
    explicit StereoRig (double rate, int n = 8192, int channels = 2) : out (channels, n), chain ((size_t) n, 0.0f)
    {
        p.prepareToPlay (rate, n);
    }

    void impulse (float height = 0.5f)
    {
        // The whole chain is zeroed first, so content from an earlier fill cannot leak into the
        // impulse response.
        std::fill (chain.begin(), chain.end(), 0.0f);
        chain[0] = height;
    }
};
} // namespace

TEST (StereoSection, DoublerDelaysItsCopyByTheSetTimeAndBlendsBySpreadAndSide)
{
    struct Case
    {
        double rate;
        float delayMs, spread;
        bool sideRight;
        int expectedDelay;
        // Each gain is multiplied by the 0.5 impulse and by 0.7071. For example, spread 0 with
        // side right gives a left output of the plain signal plus 0.3 of the delayed copy.
        float leftDry, leftWet, rightDry, rightWet; // before the 0.7071 scaling
    };
    const Case cases[] = {
        // 18 ms at 48 kHz is 864 samples. Spread 0: sides 0.5 v + s and 0.3 v + s.
        { 48000.0, 18.0f, 0.0f, true, 864, 1.0f, 0.3f, 1.0f, 0.5f },
        { 48000.0, 18.0f, 0.0f, false, 864, 1.0f, 0.5f, 1.0f, 0.3f },
        // Spread 1: the sides are the plain signal and its delayed copy.
        { 48000.0, 18.0f, 1.0f, true, 864, 1.0f, 0.0f, 0.0f, 1.0f },
        { 44100.0, 5.0f, 1.0f, false, 220, 0.0f, 1.0f, 1.0f, 0.0f },
        // Longer than the ring allows: held at 4799 samples.
        { 96000.0, 50.0f, 1.0f, true, 4799, 1.0f, 0.0f, 0.0f, 1.0f },
        { 48000.0, 100.0f, 1.0f, true, 4799, 1.0f, 0.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.delayMs << " ms, spread " << c.spread);
        StereoRig rig (c.rate);
        rig.p.setParameterValue (ParamId::dbl_delay, c.delayMs);
        rig.p.setParameterValue (ParamId::dbl_spread, c.spread);
        rig.p.setParameterValue (ParamId::dbl_side, c.sideRight ? 1.0f : 0.0f);
        // Forces the doubler fully on, so no fade scales the gains below.
        rig.p.doublerOnOffSmoother.setCurrentAndTargetValue (1.0f);
        rig.impulse (0.5f);
        rig.p.processDoubler (rig.out, rig.chain.data(), 8192);

        const float* l = rig.out.getReadPointer (0);
        const float* r = rig.out.getReadPointer (1);
        const int d = c.expectedDelay;
        EXPECT_NEAR (l[0], 0.5f * 0.7071f * c.leftDry, 1e-6f);
        EXPECT_NEAR (r[0], 0.5f * 0.7071f * c.rightDry, 1e-6f);
        EXPECT_NEAR (l[d], 0.5f * 0.7071f * c.leftWet, 1e-6f);
        EXPECT_NEAR (r[d], 0.5f * 0.7071f * c.rightWet, 1e-6f);
        // Every other sample must be exactly zero, which shows a single delayed copy with no
        // feedback or smearing.
        for (int i = 1; i < 8192; ++i)
        {
            if (i == d)
                continue;
            ASSERT_EQ (l[i], 0.0f) << "sample " << i;
            ASSERT_EQ (r[i], 0.0f) << "sample " << i;
        }
    }
}

TEST (StereoSection, DoublerClampsBeforeScalingAndFadesAgainstThePlainSignal)
{
    // Four output channels, to check that channels beyond the pair copy channel 0.
    StereoRig rig (48000.0, 2048, 4);
    rig.p.setParameterValue (ParamId::dbl_spread, 0.0f);
    rig.p.doublerOnOffSmoother.setCurrentAndTargetValue (1.0f);
    std::fill (rig.chain.begin(), rig.chain.end(), 0.9f);
    rig.p.processDoubler (rig.out, rig.chain.data(), 2048);
    // 0.9 + 0.5 * 0.9 is clamped to 1 before the 0.7071 scaling.
    EXPECT_FLOAT_EQ (rig.out.getSample (0, 2000), 0.7071f);
    EXPECT_FLOAT_EQ (rig.out.getSample (1, 2000), 0.7071f);
    // Extra channels mirror the left output sample for sample.
    for (int ch = 2; ch < 4; ++ch)
        EXPECT_EQ (rig.out.getSample (ch, 100), rig.out.getSample (0, 100));

    // Half way through the fade the doubled part is half there.
    rig.p.doublerOnOffSmoother.setCurrentAndTargetValue (0.0f);
    // Starting at 0 with a target of 1, the fade ramps linearly over 720 samples (15 ms).
    rig.p.doublerOnOffSmoother.setTargetValue (1.0f); // 720 samples at 48 kHz
    // Clears the delay state, so the constant 0.9 from the first pass cannot appear in the delayed
    // copy.
    rig.p.doublerState.clear();
    std::fill (rig.chain.begin(), rig.chain.end(), 0.0f);
    rig.chain[0] = 0.4f;
    rig.p.setParameterValue (ParamId::dbl_spread, 1.0f);
    rig.p.setParameterValue (ParamId::dbl_delay, 7.5f); // 360 samples
    rig.p.processDoubler (rig.out, rig.chain.data(), 2048);
    // At sample 360 the smoother has taken 361 steps of 1/720, so g is about 0.5014. The expected
    // value is 0.7071 × 0.5014 × 0.4, about 0.1418.
    const float g = 361.0f / 720.0f;
    EXPECT_NEAR (rig.out.getSample (1, 360), 0.7071f * g * 0.4f, 1e-5f);
}

TEST (StereoSection, WideningDelaysTheRightWetByTwelveMillisecondsTimesTheWidth)
{
    struct Case
    {
        double rate;
        float width;
        int offset;
    };
    // r0 = round(0.012 fs), r = r0 * width with halves away from zero.
    const Case cases[] = { { 48000.0, 1.0f, 576 }, { 48000.0, 0.5f, 288 }, { 44100.0, 1.0f, 529 },
                           { 44100.0, 0.5f, 265 }, { 96000.0, 1.0f, 1152 }, { 48000.0, 0.25f, 144 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, width " << c.width);
        StereoRig rig (c.rate, 4096);
        rig.p.setParameterValue (ParamId::dly_stereo, c.width);
        rig.p.setParameterValue (ParamId::dly_mix, 1.0f);
        // Clears the dry copy, so with a mix of 1 the output holds only the allpass responses.
        rig.p.delayDryCopy.clear();
        rig.impulse (0.5f);
        rig.p.processStereoDelay (rig.out, rig.chain.data(), 4096, false, 350.0f);

        // The allpass coefficient grows with width. For width 0.5, k = 0.275, so l[0] should be
        // -0.1375.
        const float k = 0.55f * c.width;
        const float* l = rig.out.getReadPointer (0);
        const float* r = rig.out.getReadPointer (1);
        // Left: the allpass with coefficient k answers -k at once.
        EXPECT_NEAR (l[0], -k * 0.5f, 1e-6f);
        // Right: nothing until the offset, then +k from the opposite allpass.
        EXPECT_EQ (firstAbove (r, 4096, 1e-9f), c.offset);
        EXPECT_NEAR (r[c.offset], k * 0.5f, 1e-6f);
    }
}

TEST (StereoSection, StereoDelayMixesTheDryCopyAgainstItsWetSides)
{
    StereoRig rig (48000.0, 4800);
    rig.p.setParameterValue (ParamId::dly_mix, 0.25f);
    // Only channel 0 of the dry copy is filled. With a mix of 0.25 its share is 0.4 × 0.75 = 0.3.
    float* dry = rig.p.delayDryCopy.getWritePointer (0);
    std::fill (dry, dry + 4800, 0.4f);
    std::fill (rig.chain.begin(), rig.chain.end(), 0.0f);

    // Ping-pong: with silence on the wet side only the dry part remains.
    rig.p.processStereoDelay (rig.out, rig.chain.data(), 4800, true, 100.0f);
    EXPECT_FLOAT_EQ (rig.out.getSample (0, 10), 0.3f);
    EXPECT_FLOAT_EQ (rig.out.getSample (1, 10), 0.3f);
    // 100 ms echoes at 48 kHz: a half turn per 4800 samples.
    EXPECT_NEAR (rig.p.pingPongPhase, 0.5, 1e-9);

    // The wet side starts on the right (phase 0) and is on the left half a turn later.
    rig.p.pingPongPhase = 0.0;
    // Wet input 0.8 with the dry copy zeroed: the wet side should read 0.8 × 0.25 = 0.2.
    std::fill (rig.chain.begin(), rig.chain.end(), 0.8f);
    std::fill (dry, dry + 4800, 0.0f);
    rig.p.processStereoDelay (rig.out, rig.chain.data(), 4800, true, 100.0f);
    EXPECT_NEAR (rig.out.getSample (0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR (rig.out.getSample (1, 0), 0.2f, 1e-6f);
    // By sample 4799 the phase is just short of half a turn, so the wet part has moved to the
    // left. The looser tolerance covers the remaining sliver.
    EXPECT_NEAR (rig.out.getSample (0, 4799), 0.2f, 1e-5f);
    EXPECT_NEAR (rig.out.getSample (1, 4799), 0.0f, 1e-5f);
}

TEST (StereoSection, StereoReverbAndCrossFeedReadTheLastEntriesOfTheReverbHistories)
{
    // Histories hold older entries (which must never show) followed by the
    // block's own n entries; blocks past the 4096 minimum wrap the rings.
    const auto wetLeft = [] (int i) { return 0.001f * (float) (i % 700) - 0.3f; };
    const auto wetRight = [] (int i) { return 0.25f - 0.0007f * (float) (i % 900); };
    const auto tapLeft = [] (int i) { return 0.5f * std::sin (0.01f * (float) i); };
    const auto tapRight = [] (int i) { return 0.4f * std::cos (0.013f * (float) i); };

    // The block sizes cover a single sample, a block under the 4096 minimum, one exactly at it,
    // and two past it that wrap the rings.
    for (const int n : { 1, 300, 4096, 5000, 8192 })
    {
        SCOPED_TRACE (testing::Message() << "block of " << n);
        // A third output channel, to check that it copies channel 0.
        StereoRig rig (48000.0, 8192, 3);
        const float w = 0.6f, m = 0.75f;
        rig.p.setParameterValue (ParamId::rev_stereo, w);
        rig.p.setParameterValue (ParamId::rev_mix, m);
        auto& wet = rig.p.reverbUnit.wetHistory;
        auto& taps = rig.p.reverbUnit.tapHistory;
        for (int i = 0; i < 3000; ++i) // older entries
        {
            wet.write (9.0f, -9.0f);
            taps.write (9.0f, -9.0f);
        }
        for (int i = 0; i < n; ++i)
        {
            wet.write (wetLeft (i), wetRight (i));
            taps.write (tapLeft (i), tapRight (i));
        }
        // Resizes the dry copy to n samples, because the stage reads one dry sample per output
        // sample.
        rig.p.reverbDryCopy.setSize (1, n, false, false, true);
        float* dry = rig.p.reverbDryCopy.getWritePointer (0);
        for (int i = 0; i < n; ++i)
            dry[i] = 0.2f * std::sin (0.003f * (float) i);

        juce::AudioBuffer<float> out (3, n);
        rig.p.processStereoReverb (out, rig.chain.data(), n);
        for (int i = 0; i < n; ++i)
        {
            const float a = wetLeft (i), b = wetRight (i), mid = (a + b) / 2.0f;
            // The width acts on the side signal around the mid. At i = 0: a = -0.3, b = 0.25, mid
            // = -0.025, so left = (-0.275 × 0.6 - 0.025) × 0.75 = -0.1425, with dry[0] = 0.
            ASSERT_NEAR (out.getSample (0, i), ((a - mid) * w + mid) * m + dry[i] * (1.0f - m), 1e-6f) << i;
            ASSERT_NEAR (out.getSample (1, i), ((b - mid) * w + mid) * m + dry[i] * (1.0f - m), 1e-6f) << i;
            ASSERT_EQ (out.getSample (2, i), out.getSample (0, i)) << i;
        }

        // Keeps the reverb output, so the cross-feed can be checked as a pure addition on top of
        // it.
        juce::AudioBuffer<float> before (out);
        rig.p.applyReverbCrossFeed (out, n);
        for (int i = 0; i < n; ++i)
        {
            const float a = tapLeft (i), b = tapRight (i);
            // Cross-feed adds 0.2 × (tapLeft - tapRight) to the left and the negative of that to
            // the right. At i = 0 the left changes by 0.2 × (0 - 0.4) = -0.08.
            ASSERT_NEAR (out.getSample (0, i), before.getSample (0, i) + 0.2f * (a - b), 1e-6f) << i;
            ASSERT_NEAR (out.getSample (1, i), before.getSample (1, i) + 0.2f * (b - a), 1e-6f) << i;
        }
    }

    // Both steps clamp what they write to -1..1.
    StereoRig rig (48000.0, 16);
    rig.p.setParameterValue (ParamId::rev_stereo, 1.0f);
    rig.p.setParameterValue (ParamId::rev_mix, 1.0f);
    for (int i = 0; i < 16; ++i)
    {
        // With width and mix at 1, the wet left value of 1.5 must clamp to 1, while -0.9 passes
        // unchanged.
        rig.p.reverbUnit.wetHistory.write (1.5f, -0.9f);
        rig.p.reverbUnit.tapHistory.write (1.0f, -1.0f);
    }
    rig.p.reverbDryCopy.setSize (1, 16, false, false, true);
    rig.p.reverbDryCopy.clear();
    juce::AudioBuffer<float> out (2, 16);
    rig.p.processStereoReverb (out, rig.chain.data(), 16);
    EXPECT_EQ (out.getSample (0, 5), 1.0f);
    EXPECT_FLOAT_EQ (out.getSample (1, 5), -0.9f);
    // Left becomes 1 + 0.2 × 2 = 1.4, which clamps to 1. Right becomes -0.9 - 0.4 = -1.3, which
    // clamps to -1.
    rig.p.applyReverbCrossFeed (out, 16);
    EXPECT_EQ (out.getSample (0, 5), 1.0f);
    EXPECT_EQ (out.getSample (1, 5), -1.0f);
}

TEST (StereoSection, CrossFeedOfZeroTapsOnlyClamps)
{
    // Taps of zero (either sign) add nothing: the output is the input held to
    // -1..1, exactly as the full sums give it. A NaN tap is not zero.
    const float input[] = { 0.3f, -0.0f, 1.7f, -2.5f, 1.0e-30f, -0.999f };
    for (const float tap : { 0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        StereoRig rig (48000.0, 6);
        auto& taps = rig.p.reverbUnit.tapHistory;
        // A fresh tap history counts as silent.
        EXPECT_TRUE (taps.isSilent());
        for (int i = 0; i < 6; ++i)
            taps.write (tap, -0.0f);
        // Zeros of either sign leave the history silent; NaN taps do not.
        EXPECT_EQ (taps.isSilent(), ! std::isnan (tap));

        juce::AudioBuffer<float> out (2, 6);
        for (int i = 0; i < 6; ++i)
        {
            out.setSample (0, i, input[i]);
            out.setSample (1, i, -input[i]);
        }
        rig.p.applyReverbCrossFeed (out, 6);
        for (int i = 0; i < 6; ++i)
        {
            if (std::isnan (tap))
            {
                EXPECT_TRUE (std::isnan (out.getSample (0, i))) << i;
                continue;
            }
            // Adding 0.0f reproduces the full sum's arithmetic, so exact equality holds, including
            // for -0.0 and 1e-30.
            EXPECT_EQ (out.getSample (0, i), std::clamp (input[i] + 0.0f, -1.0f, 1.0f)) << i;
            EXPECT_EQ (out.getSample (1, i), std::clamp (-input[i] + 0.0f, -1.0f, 1.0f)) << i;
        }
    }
}

// Which output path a block takes, seen from the state each path moves.
TEST (StereoSection, TheDoublerOutranksTheStereoDelayWhichOutranksTheStereoReverb)
{
    struct Case
    {
        const char* name;
        bool doubler, delayOn;
        float delayStereo;
        bool pingPong, reverbOn;
        float reverbStereo;
        int channels;
        // One path per case, identified by which piece of state moved after running.
        enum Path { doublerPath, widening, pingPongPath, reverbOrPlain } path;
    };
    const Case cases[] = {
        { "everything", true, true, 0.5f, false, true, 0.5f, 2, Case::doublerPath },
        { "delay and reverb", false, true, 0.5f, false, true, 0.5f, 2, Case::widening },
        { "ping-pong", false, true, 0.5f, true, true, 0.5f, 2, Case::pingPongPath },
        { "delay width at the threshold", false, true, 0.001f, false, true, 0.0f, 2, Case::reverbOrPlain },
        { "stereo width with the delay off", false, false, 0.5f, false, false, 0.0f, 2, Case::reverbOrPlain },
        { "mono output", true, true, 0.5f, true, true, 0.5f, 1, Case::reverbOrPlain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        // Switching every module off first means only the parameters set below decide the path.
        chaintest::switchModulesOff (rig.p);
        rig.set (ParamId::dbl_on, c.doubler ? 1.0f : 0.0f);
        rig.set (ParamId::dly_on, c.delayOn ? 1.0f : 0.0f);
        rig.set (ParamId::dly_stereo, c.delayStereo);
        rig.set (ParamId::dly_pingpong, c.pingPong ? 1.0f : 0.0f);
        rig.set (ParamId::rev_on, c.reverbOn ? 1.0f : 0.0f);
        rig.set (ParamId::rev_stereo, c.reverbStereo);
        rig.prepare (48000.0, 256);
        rig.runSine (3, 220.0, 0.2f, c.channels);

        // A path that did not run leaves its state at its starting value. Only the chosen path's
        // write index or phase may differ from zero.
        EXPECT_EQ (rig.p.doublerState.writeIndex != 0, c.path == Case::doublerPath);
        EXPECT_EQ (rig.p.stereoWidenState.writeIndex != 0, c.path == Case::widening);
        EXPECT_EQ (! juce::exactlyEqual (rig.p.pingPongPhase, 0.0), c.path == Case::pingPongPath);
        // The stereo flag follows only the channel count, whichever path ran.
        EXPECT_EQ (rig.p.stereoOutput.load(), c.channels >= 2);
    }
}

TEST (StereoSection, SwitchingTheDoublerOffBlendsBackOverFifteenMilliseconds)
{
    Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.set (ParamId::dbl_on, 1.0f);
    rig.prepare (48000.0, 240);
    rig.runSine (10, 220.0, 0.2f);
    // The doubler's write position after ten blocks, used as the baseline for counting the samples
    // it still processes.
    const int before = rig.p.doublerState.writeIndex;

    // 720 samples of fade are three blocks of 240, during which the doubler still runs.
    rig.set (ParamId::dbl_on, 0.0f);
    rig.runSine (3, 220.0, 0.2f);
    // The fade covers exactly 720 samples in three blocks of 240, during which the index moves on
    // by 720 within its 4800-sample ring.
    EXPECT_EQ (rig.p.doublerState.writeIndex, (before + 720) % 4800);
    rig.runSine (2, 220.0, 0.2f);
    // Once the fade is complete the doubler is skipped, so its index stays where it was.
    EXPECT_EQ (rig.p.doublerState.writeIndex, (before + 720) % 4800);
}

TEST (StereoSection, PolarityInvertsThePlainPathButNotTheStereoReverb)
{
    // Output correlation between a processor with the polarity switch on and one with it off.
    auto correlation = [] (float revStereo)
    {
        Rig on, off;
        for (auto* rig : { &on, &off })
        {
            chaintest::switchModulesOff (rig->p);
            rig->set (ParamId::rev_on, 1.0f);
            rig->set (ParamId::rev_stereo, revStereo);
            rig->set (ParamId::rev_mix, 0.3f);
            rig->prepare (48000.0, 512);
        }
        // Only the off rig sets the polarity parameter explicitly; the other rig keeps whatever
        // the Rig setup leaves.
        off.set (ParamId::phase_inv, 0.0f);
        juce::AudioBuffer<float> a (2, 512), b (2, 512);
        double sum = 0.0, na = 0.0, nb = 0.0;
        for (int block = 0; block < 20; ++block)
        {
            on.run (a, 220.0, 0.2f);
            off.run (b, 220.0, 0.2f);
            for (int i = 0; i < 512; ++i)
            {
                sum += a.getSample (0, i) * b.getSample (0, i);
                na += a.getSample (0, i) * a.getSample (0, i);
                nb += b.getSample (0, i) * b.getSample (0, i);
            }
        }
        // This is the normalized correlation of the left channels over 20 blocks: -1 means
        // inverted copies and +1 means identical ones.
        return sum / std::sqrt (na * nb);
    };

    EXPECT_LT (correlation (0.0f), -0.99);   // plain copies: inverted
    // With the stereo reverb path taken, the polarity switch leaves the output essentially
    // unchanged.
    EXPECT_GT (correlation (0.5f), 0.9999);  // stereo reverb: polarity ignored
}
