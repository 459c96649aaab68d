#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <complex>

namespace
{
// Drives a gate one sample at a time with the same sine as key and signal (or
// a separate signal), so tests can watch its state between samples.
struct GateRig
{
    NoiseGateState gate;
    float fs = 48000.0f;
    float threshold01 = 0.5f;
    bool driveOff = false;
    double phase = 0.0;

    GateRig() { gate.prepare(); }

    // Feeds n samples of a 1 kHz key of this amplitude; returns the last output.
    float feed (float keyAmplitude, int n, float signalAmplitude = 1.0f)
    {
        float y = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const float key = keyAmplitude * (float) std::sin (phase);
            phase += chaintest::twoPi * 1000.0 / fs;
            y = signalAmplitude * (float) std::sin (phase * 0.37);
            gate.process (&y, &key, 1, fs, threshold01, driveOff);
        }
        return y;
    }

    float threshold() const noexcept { return std::pow (10.0f, (threshold01 * 80.0f - 80.0f) / 20.0f); }
};
} // namespace

TEST (NoiseGate, ThresholdMapsMinus80To0dBFSWithAHalfLevelClose)
{
    struct Case { float thresh01, threshold; };
    const Case cases[] = { { 0.0f, 0.0001f }, { 0.5f, 0.01f }, { 0.75f, 0.1f }, { 1.0f, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.thresh01);
        GateRig below, above;
        below.threshold01 = above.threshold01 = c.thresh01;
        EXPECT_NEAR (below.threshold(), c.threshold, c.threshold * 1.0e-5f);

        // A key whose envelope stays under the threshold never opens the gate;
        // one above opens it.
        below.feed (0.9f * c.threshold, 24000);
        EXPECT_FALSE (below.gate.open);
        above.feed (1.2f * c.threshold, 4800);
        EXPECT_TRUE (above.gate.open);
    }
}

TEST (NoiseGate, HoldsFiftyMillisecondsAfterTheKeyFallsBelowHalfTheThreshold)
{
    GateRig rig;
    rig.feed (0.1f, 4800);
    ASSERT_TRUE (rig.gate.open);

    // Silence on the key: count from the first sample under T/2 to the close.
    const float closeLevel = 0.5f * rig.threshold();
    int belowAt = -1, closedAt = -1;
    for (int i = 0; i < 96000 && closedAt < 0; ++i)
    {
        rig.feed (0.0f, 1);
        if (belowAt < 0 && rig.gate.envelope < closeLevel)
            belowAt = i;
        if (! rig.gate.open)
            closedAt = i;
    }
    ASSERT_GE (belowAt, 0);
    EXPECT_EQ (closedAt - belowAt, 2400); // 0.05 * 48000
}

TEST (NoiseGate, BetweenHalfAndFullThresholdTheGateKeepsItsState)
{
    GateRig closed, open;
    open.feed (0.1f, 4800);
    ASSERT_TRUE (open.gate.open);

    // A key at 0.75 T settles its envelope between T/2 and T.
    closed.feed (0.0075f, 48000);
    open.feed (0.0075f, 48000);
    EXPECT_FALSE (closed.gate.open);
    EXPECT_TRUE (open.gate.open);
    EXPECT_GT (open.gate.envelope, 0.005f);
    EXPECT_LT (open.gate.envelope, 0.01f);
    EXPECT_NEAR (open.gate.gain, 1.0f, 1.0e-4f);
}

TEST (NoiseGate, GainOpensInAMillisecondAndFallsToTheDriveDependentFloor)
{
    for (bool driveOff : { false, true })
    {
        SCOPED_TRACE (driveOff ? "drive off" : "drive on");
        GateRig rig;
        rig.driveOff = driveOff;
        rig.feed (0.0f, 96000); // settle the soft share
        EXPECT_NEAR (rig.gate.softMix, driveOff ? 1.0f : 0.0f, 1.0e-3f);
        const float closedGain = rig.gate.gain;
        if (driveOff)
            EXPECT_NEAR (closedGain, 0.17782794f, 1.0e-4f); // -15 dB
        else
            EXPECT_LT (closedGain, 1.0e-6f);

        // Opening: the gain rises with a 1 ms time constant once the gate opens.
        int openedAt = -1;
        for (int i = 0; i < 4800 && openedAt < 0; ++i)
        {
            rig.feed (0.1f, 1);
            if (rig.gate.open)
                openedAt = i;
        }
        ASSERT_GE (openedAt, 0);
        rig.feed (0.1f, 240); // 5 ms
        EXPECT_GT (rig.gate.gain, 0.99f);

        // Closing: the gain never dips under the floor.
        rig.feed (0.0f, 192000);
        EXPECT_FALSE (rig.gate.open);
        EXPECT_NEAR (rig.gate.gain, closedGain, 1.0e-4f);
    }
}

TEST (NoiseGate, SoftModeLowPassesWhileClosedAndCrossesOverInAbout150ms)
{
    // At 192 kHz the closing low-pass is far from its 0.99 cap.
    GateRig rig;
    rig.fs = 192000.0f;
    rig.driveOff = true;
    rig.feed (0.0f, 28800); // 150 ms
    EXPECT_NEAR (rig.gate.softMix, 1.0f - std::exp (-1.0f), 0.01f);
    rig.feed (0.0f, 384000);

    // Closed and soft: dipped by 15 dB and low-passed at 6000 + 12000 * gain Hz.
    auto level = [&] (double hz)
    {
        NoiseGateState g = rig.gate;
        std::vector<float> x (19200), key (19200, 0.0f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) std::sin (chaintest::twoPi * hz * (double) i / rig.fs);
        g.process (x.data(), key.data(), (int) x.size(), rig.fs, rig.threshold01, true);
        float peak = 0.0f;
        for (size_t i = 9600; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak;
    };
    auto lowPass = [&] (double hz)
    {
        const double c = std::min (0.99, chaintest::twoPi * (rig.gate.gain * 12000.0 + 6000.0) / rig.fs);
        const auto z1 = std::polar (1.0, -chaintest::twoPi * hz / rig.fs);
        return std::abs (c / (1.0 - (1.0 - c) * z1));
    };
    EXPECT_NEAR (level (500.0), 0.1778f * lowPass (500.0), 0.003f);
    EXPECT_NEAR (level (15000.0), 0.1778f * lowPass (15000.0), 0.003f);
    EXPECT_LT (lowPass (15000.0), 0.6);
}

TEST (NoiseGate, ChainPublishesTheGainAndKeysFromTheInputStage)
{
    // The key is the input-stage signal: a quiet note keeps the gate shut even
    // when the chain after the drive is loud.
    chaintest::Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.set (ParamId::gate_thresh, 0.75f); // -20 dBFS
    rig.prepare();
    rig.runSine (20, 440.0, 0.5f);
    EXPECT_NEAR (rig.p.MeterReadings.gateGain.load(), 1.0f, 1.0e-4f);
    EXPECT_EQ (rig.p.MeterReadings.gateGain.load(), rig.p.noiseGateState.gain);

    rig.runSine (200, 440.0, 0.001f);
    EXPECT_FALSE (rig.p.noiseGateState.open);
    EXPECT_NEAR (rig.p.MeterReadings.gateGain.load(), 0.178f, 0.01f); // drive off: soft floor
}

TEST (NoiseGate, PreparationStartsFromAClearGateEvenAfterANonFiniteKey)
{
    GateRig rig;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float x = 0.0f;
    rig.gate.process (&x, &nan, 1, rig.fs, 0.5f, false);
    ASSERT_FALSE (std::isfinite (rig.gate.keyLowpass));

    rig.gate.prepare();
    EXPECT_EQ (rig.gate.keyLowpass, 0.0f);
    EXPECT_EQ (rig.gate.gain, 1.0f);
    EXPECT_FALSE (rig.gate.open);
    rig.feed (0.1f, 4800);
    EXPECT_TRUE (rig.gate.open);
}
