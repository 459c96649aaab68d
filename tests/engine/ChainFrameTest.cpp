/*
 * Checks how VarnuProcessor prepares for a sample rate and handles each audio block: rate caps,
 * ring and ramp lengths, the module fade-in, offline latency, master volume, scope positions,
 * channel layout, mutes, non-finite input, odd block shapes and compressor placement. It also
 * checks the LevelDetector's peak hold and mean-square timing. Most tests build a chaintest::Rig,
 * which prepares the processor and feeds a sine that carries on across blocks. They then read
 * public members and the MeterReadings atomics that processBlock publishes.
 */
#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <limits>

using chaintest::Rig;

namespace
{
// Steps of a linear ramp: the samples a copy of the smoother needs to reach a new target.
int rampLength (juce::SmoothedValue<float> smoother)
{
    // Moving the target to the far end (0 when above 0.5, else 1) gives the copy a full move, so
    // the count equals the ramp length set by reset. For example, it counts 720 for a 15 ms ramp
    // at 48 kHz. The smoother is taken by value, so the caller's fade is not advanced, and the
    // million-step cap stops the loop if it never settles.
    smoother.setTargetValue (smoother.getTargetValue() > 0.5f ? 0.0f : 1.0f);
    int steps = 0;
    while (smoother.isSmoothing() && steps < 1000000)
    {
        smoother.getNextValue();
        ++steps;
    }
    return steps;
}

// Stops at the first NaN or infinity in any channel; a buffer with no channels or no samples
// counts as finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

TEST (ChainPreparation, RateCapsRingsAndRampsFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int cap, delayRing, lookahead, onOffRamp, parMixRamp;
    };
    // The expected values are worked from the rate. The lookahead is 5 ms (48000 × 0.005 = 240;
    // 44100 gives 220.5, truncated to 220), the on/off ramp 15 ms (720) and the parallel-mix ramp
    // 20 ms (960). The delay ring is the power of two just above two seconds (96000 → 131072). The
    // cap steps from 3 to 2 to 1 as the rate doubles.
    const Case cases[] = {
        { 44100.0, 3, 131072, 220, 661, 882 },   { 48000.0, 3, 131072, 240, 720, 960 },
        { 50000.0, 3, 131072, 250, 750, 1000 },  { 88200.0, 2, 262144, 441, 1323, 1764 },
        { 96000.0, 2, 262144, 480, 1440, 1920 }, { 100000.0, 2, 262144, 500, 1500, 2000 },
        { 176400.0, 1, 524288, 882, 2646, 3528 }, { 192000.0, 1, 524288, 960, 2880, 3840 },
        // A rate of 0 or below is taken as 48 kHz everywhere.
        { 0.0, 3, 131072, 240, 720, 960 },       { -44100.0, 3, 131072, 240, 720, 960 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        VarnuProcessor p;
        p.prepareToPlay (c.rate, 512);

        EXPECT_EQ (p.circuitRateCap, c.cap);
        EXPECT_EQ (p.ampRateCap, c.cap);
        // A non-positive rate is stored as 48000, which is why the 0 and negative cases expect the
        // 48 kHz sizes.
        EXPECT_EQ (p.currentSampleRate, c.rate > 0.0 ? c.rate : 48000.0);
        EXPECT_EQ (p.delayUnit.getRingSize(), c.delayRing);
        EXPECT_EQ (p.outputLimiter.lookaheadLength, c.lookahead);
        EXPECT_EQ (p.outputLimiter.ringSize, c.lookahead + 16);
        // Right after preparation no lookahead is active; the offline test below shows it being
        // added to the latency.
        EXPECT_EQ (p.outputLimiter.activeLookahead, 0);
        // The input stage takes the effective rate as a float, so a rate of 0 also gives it 48000.
        EXPECT_EQ (p.inputBoost.getSampleRate(), (float) p.currentSampleRate);
        for (auto* smoother : { &p.driveOnOffSmoother, &p.compOnOffSmoother, &p.ampOnOffSmoother,
                                &p.delayOnOffSmoother, &p.reverbOnOffSmoother, &p.doublerOnOffSmoother })
            EXPECT_EQ (rampLength (*smoother), c.onOffRamp);
        EXPECT_EQ (rampLength (p.parMixSmoother), c.parMixRamp);
        EXPECT_EQ (p.chainBuffer.getNumSamples(), 512);
        EXPECT_EQ (p.eqPreCopy.getNumChannels(), 2);
    }
}

TEST (ChainPreparation, ModulesStartSilentAndFadeInOverTheirFirstRamp)
{
    VarnuProcessor p;
    EXPECT_EQ (p.ampOnOffSmoother.getCurrentValue(), 0.0f);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.ampOnOffSmoother.getCurrentValue(), 0.0f); // preparation keeps the level, sets only the ramp

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // amp_on is on by default: after 512 of 720 samples the fade is part way up.
    EXPECT_NEAR (p.ampOnOffSmoother.getCurrentValue(), 512.0f / 720.0f, 1.0e-4f);
    p.processBlock (buffer, midi);
    // The two blocks total 1024 samples, which is past the 720-sample ramp, so the fade has landed
    // exactly on 1.
    EXPECT_EQ (p.ampOnOffSmoother.getCurrentValue(), 1.0f);
    EXPECT_EQ (p.compOnOffSmoother.getCurrentValue(), 0.0f); // comp_on is off by default
}

TEST (ChainPreparation, OfflineRenderingAddsTheLimiterLookaheadToTheLatency)
{
    Rig rig;
    rig.prepare (48000.0, 256);
    // Realtime latency, without the limiter lookahead; each check below follows a processed block.
    const int base = rig.p.getLatencySamples();
    EXPECT_GE (base, 0);

    rig.runSine (1, 440.0, 0.1f);
    EXPECT_EQ (rig.p.getLatencySamples(), base);

    rig.p.setNonRealtime (true);
    rig.runSine (1, 440.0, 0.1f);
    // Offline rendering adds the 240-sample lookahead (5 ms at 48 kHz) and removes it again when
    // realtime returns.
    EXPECT_EQ (rig.p.getLatencySamples(), base + 240);

    rig.p.setNonRealtime (false);
    rig.runSine (1, 440.0, 0.1f);
    EXPECT_EQ (rig.p.getLatencySamples(), base);

    // A new preparation reports the latency again without the lookahead.
    rig.p.setNonRealtime (true);
    rig.runSine (1, 440.0, 0.1f);
    rig.p.setNonRealtime (false);
    rig.prepare (48000.0, 256);
    EXPECT_EQ (rig.p.getLatencySamples(), base);
}

TEST (ChainFrame, MasterVolumeAttenuatesButNeverBoosts)
{
    // Each level comes from a fresh rig with every module off. The value returned is the RMS of
    // channel 0 in the 40th block, so start-up fades are over.
    auto levelAt = [] (float masterVol)
    {
        Rig rig;
        chaintest::switchModulesOff (rig.p);
        rig.set (ParamId::master_vol, masterVol);
        rig.prepare();
        return rig.runSine (40, 200.0, 0.05f);
    };

    const float reference = levelAt (1.0f);
    ASSERT_GT (reference, 0.03f);

    struct Case { float masterVol, gain; };
    // The gain is master_vol squared, clamped at unity: 0.5 gives 0.25 and 0.9 gives 0.81, while
    // 1.5 and 2.0 stay at 1.0.
    const Case cases[] = { { 0.5f, 0.25f }, { 0.9f, 0.81f }, { 0.0f, 0.0f }, { 1.5f, 1.0f }, { 2.0f, 1.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (levelAt (c.masterVol) / reference, c.gain, 0.01f) << "master_vol " << c.masterVol;
}

TEST (ChainFrame, ScopesAdvanceByTheBlockLengthModulo512)
{
    Rig rig;
    chaintest::switchModulesOff (rig.p);
    // A 1000-sample block is longer than the 512-sample scope ring, so the write position wraps
    // within one block.
    rig.prepare (48000.0, 1000);

    juce::AudioBuffer<float> buffer (2, 1000);
    rig.run (buffer, 440.0, 0.2f);
    // 1000 mod 512 = 488.
    EXPECT_EQ (rig.p.inputScope.writePos.load(), 488);
    EXPECT_EQ (rig.p.outputScope.writePos.load(), 488);

    rig.run (buffer, 440.0, 0.2f);
    // Two blocks give 2000 samples, and 2000 mod 512 = 464.
    EXPECT_EQ (rig.p.inputScope.writePos.load(), 464);
    EXPECT_EQ (rig.p.outputScope.writePos.load(), 464);

    // The input scope holds the last 512 samples as they left the input stage
    // (neutral here), the newest just before the write position.
    const double w = chaintest::twoPi * 440.0 / 48000.0;
    // The sine starts at phase 0 and advances w per sample, so the newest entry, just before
    // position 464, is sample number 1999.
    const float newest = rig.p.inputScope.samples[463].load();
    EXPECT_NEAR (newest, 0.2f * (float) std::sin (w * 1999.0), 1.0e-3f);
}

TEST (ChainFrame, OutputChannelsFollowTheBufferLayout)
{
    Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.prepare (48000.0, 256);

    juce::AudioBuffer<float> mono (1, 256);
    rig.run (mono, 300.0, 0.3f);
    EXPECT_FALSE (rig.p.stereoOutput.load());
    EXPECT_GT (mono.getRMSLevel (0, 0, 256), 0.1f);

    // Rig::run fills channels 1 to 3 with 0.75, so the equalities below only hold if the processor
    // overwrote them.
    juce::AudioBuffer<float> quad (4, 256);
    rig.run (quad, 300.0, 0.3f);
    EXPECT_TRUE (rig.p.stereoOutput.load());
    // Channels from the third on carry the left as it enters the limiter,
    // which shapes only the first two.
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (quad.getSample (1, i), quad.getSample (0, i));
        ASSERT_EQ (quad.getSample (3, i), quad.getSample (2, i));
        // The limiter reshapes channel 0 a little, so the raw copy on channel 2 is only compared
        // within 0.02.
        ASSERT_NEAR (quad.getSample (2, i), quad.getSample (0, i), 0.02f);
    }
}

TEST (ChainFrame, MutesSilenceTheOutputWhileTheScopeStillSeesIt)
{
    // Tuner mute silences only while the tuner is active; outputMuted silences on its own.
    struct Case { bool tunerActive, tunerMute, outputMuted, silent; };
    const Case cases[] = {
        { true, true, false, true },
        { false, false, true, true },
        { true, false, false, false },
        { false, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.tunerActive << c.tunerMute << c.outputMuted);
        Rig rig;
        chaintest::switchModulesOff (rig.p);
        rig.prepare();
        rig.runSine (10, 300.0, 0.3f);
        // The output meter must show sound before the mute, so that its fall can be measured.
        const float rmsBefore = rig.p.MeterReadings.outputRms.load();
        ASSERT_GT (rmsBefore, 0.05f);

        rig.p.tunerActive = c.tunerActive;
        rig.p.tunerMute = c.tunerMute;
        rig.p.outputMuted = c.outputMuted;
        juce::AudioBuffer<float> buffer (2, 512);
        rig.run (buffer, 300.0, 0.3f);

        // The output scope still shows the signal while muted, so it is fed before the mute is
        // applied.
        std::array<float, ScopeFifo::size> scope {};
        rig.p.outputScope.copyTo (scope);
        const float scopePeak = juce::FloatVectorOperations::findMaximum (scope.data(), 512);
        EXPECT_GT (scopePeak, 0.1f);
        if (c.silent)
        {
            EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
            EXPECT_EQ (buffer.getMagnitude (1, 0, 512), 0.0f);
            EXPECT_LT (rig.p.MeterReadings.outputRms.load(), rmsBefore);
            const float rmsMuted = rig.p.MeterReadings.outputRms.load();
            rig.run (buffer, 300.0, 0.3f);
            EXPECT_LT (rig.p.MeterReadings.outputRms.load(), rmsMuted); // keeps decaying
        }
        else
        {
            EXPECT_GT (buffer.getRMSLevel (0, 0, 512), 0.1f);
        }
    }
}

TEST (ChainFrame, NonFiniteInputBecomesSilenceAndEverythingRecovers)
{
    for (bool everythingOn : { false, true })
    {
        SCOPED_TRACE (everythingOn ? "every module on" : "defaults");
        Rig rig;
        if (everythingOn)
            chaintest::switchEverythingOn (rig.p);
        rig.prepare (48000.0, 256);
        rig.runSine (20, 220.0, 0.3f);

        juce::AudioBuffer<float> buffer (2, 256);
        const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };
        // Every third sample of channel 0 cycles NaN, +inf and -inf, and channel 1 starts with a
        // NaN. The rest of channel 1 keeps whatever the last processed block left in it.
        for (int b = 0; b < 6; ++b)
        {
            for (int i = 0; i < 256; ++i)
                buffer.setSample (0, i, i % 3 == 0 ? bad[(i / 3) % 3] : 0.3f * (float) std::sin (0.03 * i));
            buffer.setSample (1, 0, std::numeric_limits<float>::quiet_NaN());
            juce::MidiBuffer midi;
            rig.p.processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer));
        }

        // A plain sine afterwards: the output, the meters and the gate come back.
        for (int b = 0; b < 60; ++b)
        {
            // Sixty clean blocks (about 0.3 s) give the detectors, fades and gate time to recover.
            rig.run (buffer, 220.0, 0.3f);
            ASSERT_TRUE (allFinite (buffer));
        }
        EXPECT_GT (buffer.getRMSLevel (0, 0, 256), 0.01f);
        const auto& m = rig.p.MeterReadings;
        for (float v : { m.inputRms.load(), m.inputPeak.load(), m.outputRms.load(), m.outputPeak.load() })
        {
            EXPECT_TRUE (std::isfinite (v));
            EXPECT_GT (v, 0.01f);
        }
        // The RMS of a sine of peak 0.3 is 0.3 / √2 ≈ 0.212, so the input meter is tracking the
        // new signal again.
        EXPECT_NEAR (m.inputRms.load(), 0.3f / std::sqrt (2.0f), 0.05f);
        EXPECT_GT (m.gateGain.load(), 0.9f);
        EXPECT_TRUE (std::isfinite (m.compDetectorDb.load()));
    }
}

TEST (ChainFrame, ZeroLengthOversizedAndOneChannelBlocksAreSafe)
{
    Rig rig;
    chaintest::switchEverythingOn (rig.p);
    rig.prepare (48000.0, 64);
    rig.runSine (5, 220.0, 0.3f);

    // Zero samples: nothing moves, the readings are stored again unchanged.
    const float inputRms = rig.p.MeterReadings.inputRms.load();
    const float outputPeak = rig.p.MeterReadings.outputPeak.load();
    const int scopePos = rig.p.outputScope.writePos.load();
    const float driveFade = rig.p.driveOnOffSmoother.getCurrentValue();
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    rig.p.processBlock (empty, midi);
    EXPECT_EQ (rig.p.MeterReadings.inputRms.load(), inputRms);
    EXPECT_EQ (rig.p.MeterReadings.outputPeak.load(), outputPeak);
    EXPECT_EQ (rig.p.outputScope.writePos.load(), scopePos);
    EXPECT_EQ (rig.p.driveOnOffSmoother.getCurrentValue(), driveFade);

    // Longer than prepared: the work buffers grow and the block is processed whole.
    juce::AudioBuffer<float> large (2, 3000);
    // 3000 samples is far over the 64 prepared, so the work buffers must be resized during
    // processing.
    rig.run (large, 220.0, 0.3f);
    EXPECT_TRUE (allFinite (large));
    // The last 1000 samples still carry sound, so the tail of the block was processed too.
    EXPECT_GT (large.getRMSLevel (0, 2000, 1000), 0.001f);
    EXPECT_GE (rig.p.chainBuffer.getNumSamples(), 3000);

    // One channel: only channel 0 exists and nothing stereo runs.
    juce::AudioBuffer<float> mono (1, 64);
    rig.run (mono, 220.0, 0.3f);
    EXPECT_FALSE (rig.p.stereoOutput.load());
    EXPECT_TRUE (allFinite (mono));

    // No channels at all: nothing to read or write.
    juce::AudioBuffer<float> none (0, 64);
    // There is nothing to check here; the test passes as long as the call returns.
    rig.p.processBlock (none, midi);
}

TEST (ChainFrame, CompressorPositionFollowsChainCompFirst)
{
    // With the drive on and the gate threshold at full scale the gate shuts the
    // chain: a compressor after it hears nothing, one before it hears the note.
    auto detectorDb = [] (bool compFirst)
    {
        Rig rig;
        chaintest::switchModulesOff (rig.p);
        rig.set (ParamId::bypass, 0.0f);
        // A gate threshold of 1 is full scale, so a 0.05 sine never opens the gate.
        rig.set (ParamId::gate_thresh, 1.0f);
        rig.set (ParamId::comp_on, 1.0f);
        rig.set (ParamId::chain_comp_first, compFirst ? 1.0f : 0.0f);
        rig.set (ParamId::comp_magic_slow_rel, 100.0f); // forget the first, ungated samples soon
        rig.prepare();
        rig.runSine (100, 440.0, 0.05f);
        // The gate must really be shut for the position comparison to mean anything.
        EXPECT_LT (rig.p.MeterReadings.gateGain.load(), 0.01f);
        return rig.p.MeterReadings.compDetectorDb.load();
    };

    // Placed first, the compressor hears the sine: a peak of 0.05 is about -29 dB RMS, above -40.
    // Placed after the shut gate, it falls below -70.
    EXPECT_GT (detectorDb (true), -40.0f);
    EXPECT_LT (detectorDb (false), -70.0f);
}

TEST (ChainFrame, LevelDetectorHoldsItsPeakThenReleases)
{
    const float fs = 48000.0f;
    // These are one-pole coefficients for a 300 ms mean-square time constant and a 2 s release.
    // The hold is 1.5 s, which is 72000 samples.
    const float msCoeff = 1.0f - std::exp (-1.0f / (0.3f * fs));
    const float releaseCoeff = 1.0f - std::exp (-1.0f / (2.0f * fs));
    const auto hold = (std::int32_t) (1.5f * fs);

    LevelDetector meter;
    const float one = 1.0f;
    // A single full-scale sample sets the peak and loads the hold counter.
    meter.process (&one, 1, msCoeff, releaseCoeff, hold);
    EXPECT_EQ (meter.peak, 1.0f);
    EXPECT_EQ (meter.holdCounter, hold);

    std::vector<float> silence ((size_t) hold, 0.0f);
    // 72000 silent samples use up the hold exactly, and the peak is not yet released.
    meter.process (silence.data(), hold, msCoeff, releaseCoeff, hold);
    EXPECT_EQ (meter.peak, 1.0f); // held for 1.5 s
    // 96000 is more than the hold, so 72000 more samples (1.5 s) of release run, giving exp(-0.75)
    // ≈ 0.47.
    meter.process (silence.data(), 96000 > hold ? hold : 96000, msCoeff, releaseCoeff, hold);
    EXPECT_NEAR (meter.peak, std::exp (-1.5f / 2.0f), 0.01f); // then a 2 s release

    // The mean square of a steady level settles with a 300 ms time constant.
    LevelDetector steady;
    // 14400 samples is 300 ms, one time constant, so the mean square of 0.5² = 0.25 reaches 0.25 ×
    // (1 − e⁻¹) ≈ 0.158.
    std::vector<float> half (14400, 0.5f);
    steady.process (half.data(), (int) half.size(), msCoeff, releaseCoeff, hold);
    EXPECT_NEAR (steady.meanSquare, 0.25f * (1.0f - std::exp (-1.0f)), 1.0e-3f);
}
