/*
 * Checks CompressorState directly, mostly through CompRig, which feeds a 1 kHz sine in 64-sample
 * blocks with the on/off fade already settled at full. The tests cover the static curve with and
 * without a knee in both gain-smoothing modes, automatic make-up, blend zero, the side-chain
 * low-pass cut-off, saturation, and carrying the gain over when the smoothing mode changes. The
 * last test runs the whole processor to check the published meter readings and the idle state
 * after switching off.
 */
#include <gtest/gtest.h>

#include "ChainTestSupport.h"

namespace
{
constexpr float fs = 48000.0f;

// A compressor reduced to its gain computer: RMS detector, flat emphasis, a
// side chain open from 20 Hz, no saturation, fully wet and fully faded in.
CompressorControls plainControls()
{
    CompressorControls c;
    c.threshold = 0.5f; // -30 dBFS
    c.blend = 1.0f;
    c.sustain = 0.5f;
    // The side-chain low-pass at 20000 Hz is above the 19500 Hz point where it is switched off, so
    // the side chain is only high-passed.
    c.scHighPassHz = 20.0f;
    c.scLowPassHz = 20000.0f;
    c.preDb = 0.0f;
    c.postDb = 0.0f;
    c.kneeDb = 0.0f;
    c.ratio = 4.0f;
    c.crest = 1.0f;
    c.saturation = 0.0f;
    return c;
}

struct CompRig
{
    CompressorState state;
    juce::SmoothedValue<float> onOff;
    double phase = 0.0;

    // A 720-step ramp settled at 1 means the compressor is fully faded in from the first sample.
    CompRig()
    {
        state.prepare();
        onOff.reset (720);
        onOff.setCurrentAndTargetValue (1.0f);
    }

    // Runs a 1 kHz sine whose RMS is `dbOverThreshold` above the threshold for
    // `seconds`; returns the output RMS over the last 100 ms, relative to the input's.
    double run (const CompressorControls& c, float dbOverThreshold, double seconds = 2.0)
    {
        // Maps threshold 0..1 to -55..-5 dB, so 0.5 gives -30. The √2 below turns the RMS target
        // into a sine peak; for 12 dB over, 10^(-18/20) × 1.414 ≈ 0.178.
        const float thresholdDb = c.threshold * 50.0f - 55.0f;
        const double amplitude = std::sqrt (2.0) * std::pow (10.0, (thresholdDb + dbOverThreshold) / 20.0);
        const int n = (int) (seconds * fs), tail = (int) (0.1 * fs);
        double in = 0.0, out = 0.0;
        for (int i = 0; i < n; i += 64)
        {
            float x[64];
            for (float& s : x)
            {
                s = (float) (amplitude * std::sin (phase));
                phase += chaintest::twoPi * 1000.0 / fs;
            }
            float dry[64];
            // Processing happens in place, so the input is copied first to measure the input RMS.
            std::copy (x, x + 64, dry);
            state.process (x, 64, fs, c, onOff);
            // Only the final 100 ms (4800 samples) are measured, after the detector and the gain
            // have settled.
            if (i >= n - tail)
                for (int k = 0; k < 64; ++k)
                {
                    in += (double) dry[k] * dry[k];
                    out += (double) x[k] * x[k];
                }
        }
        return std::sqrt (out / in);
    }
};
} // namespace

TEST (Compressor, SteadyToneSettlesAtTheStaticCurve)
{
    struct Case { float kneeDb, over, gainDb; };
    const Case cases[] = {
        { 0.0f, 12.0f, -9.0f },   // ratio 4: 12 dB over gives 9 dB of reduction
        { 0.0f, -3.0f, 0.0f },    // under the threshold nothing happens
        { 20.0f, 5.0f, -0.75f * 225.0f / 40.0f }, // inside the knee
        { 20.0f, -5.0f, -0.75f * 25.0f / 40.0f },
        { 20.0f, 10.0f, -7.5f },  // where the knee meets the straight line
        { 20.0f, 12.0f, -9.0f },
    };

    for (bool dbSmoothing : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << (dbSmoothing ? "dB" : "linear") << " knee " << c.kneeDb
                                             << " over " << c.over);
            auto controls = plainControls();
            controls.kneeDb = c.kneeDb;
            controls.dbSmoothing = dbSmoothing;
            CompRig rig;
            const double outGain = rig.run (controls, c.over);
            EXPECT_NEAR (rig.state.gainReductionDb(), c.gainDb, 0.2f);

            // Automatic make-up at -30 dB, ratio 4, sustain 0.5: 1.5 + 0.75 * 30 * 0.18 = 5.55 dB.
            EXPECT_NEAR (20.0 * std::log10 (outGain), c.gainDb + 5.55, 0.25);
            // The detector reads the input's RMS level in dB, so it should sit at the threshold
            // plus the offset.
            EXPECT_NEAR (rig.state.detectorDb(), -30.0f + c.over, 0.3f);
        }
}

TEST (Compressor, BlendZeroPassesTheDrySignalWhileTheDetectorMoves)
{
    auto controls = plainControls();
    controls.blend = 0.0f;
    // The pre gain, post gain and saturation are set away from neutral so that the exact match
    // below shows none of them reach the output at blend 0.
    controls.preDb = -6.0f;
    controls.postDb = 6.0f;
    controls.saturation = 1.0f;

    CompRig rig;
    std::vector<float> x (4800);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * (float) std::sin (0.05 * (double) i);
    auto y = x;
    rig.state.process (y.data(), (int) y.size(), fs, controls, rig.onOff);
    EXPECT_EQ (y, x);
    // A reduction beyond 3 dB shows the gain computer kept working even though the output is dry.
    EXPECT_LT (rig.state.gainReductionDb(), -3.0f);
}

TEST (Compressor, SideChainLowPassIsOffFrom19500Hz)
{
    for (float lowPassHz : { 19500.0f, 20000.0f, 5000.0f })
    {
        auto controls = plainControls();
        controls.scLowPassHz = lowPassHz;
        CompRig rig;
        rig.run (controls, 0.0f, 0.05);
        // The test treats a non-zero ic1 in scLowpass as the sign that the low-pass ran, and
        // expects that only below 19500 Hz.
        EXPECT_EQ (std::abs (rig.state.scLowpass.ic1) > 0.0f, lowPassHz < 19500.0f) << lowPassHz;
    }
}

TEST (Compressor, SaturationDriveGrowsWithTheReduction)
{
    // With 12 dB over the threshold the reduction is past 0.5, so the drive
    // into tanh is 1 + 3 * sat: a louder output is squashed harder.
    auto peakOut = [] (float saturation, int type)
    {
        auto controls = plainControls();
        controls.saturation = saturation;
        controls.type = type;
        CompRig rig;
        // Half a second at 12 dB over settles the reduction before the 10 ms probe below is
        // processed.
        rig.run (controls, 12.0f, 0.5);
        std::vector<float> x (480);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.4f * (float) std::sin (chaintest::twoPi * 1000.0 * (double) i / fs);
        rig.state.process (x.data(), (int) x.size(), fs, controls, rig.onOff);
        float lo = 0.0f, hi = 0.0f;
        for (float s : x)
        {
            lo = std::min (lo, s);
            hi = std::max (hi, s);
        }
        return std::make_pair (hi, lo);
    };
    const auto clean = peakOut (0.0f, 0);
    const auto symmetric = peakOut (1.0f, 0);
    const auto asymmetric = peakOut (1.0f, 2);
    EXPECT_LT (symmetric.first, clean.first);
    EXPECT_NEAR (symmetric.first, -symmetric.second, 0.01f);
    // Type 0 keeps the positive and negative peaks equal; type 2 makes them differ by more than
    // 0.005.
    EXPECT_GT (std::abs (asymmetric.first + asymmetric.second), 0.005f);
}

TEST (Compressor, EnteringDbSmoothingCarriesTheLinearGainOver)
{
    CompRig rig;
    rig.state.gainLinear = 0.5f;
    auto controls = plainControls();
    controls.dbSmoothing = true;
    // An empty block with a null pointer is enough to apply the mode change.
    rig.state.process (nullptr, 0, fs, controls, rig.onOff);
    EXPECT_TRUE (rig.state.dbMode);
    // 20 × log10(0.5) ≈ -6.0206 dB, so the dB gain starts where the linear gain was.
    EXPECT_NEAR (rig.state.gainDb, -6.0206f, 1.0e-3f);

    // Leaving it continues from the current linear gain.
    controls.dbSmoothing = false;
    rig.state.process (nullptr, 0, fs, controls, rig.onOff);
    EXPECT_FALSE (rig.state.dbMode);
    EXPECT_EQ (rig.state.gainLinear, 0.5f);
}

TEST (Compressor, ChainPublishesReadingsAndIdlesWhenFadedOut)
{
    chaintest::Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.prepare();
    // With the compressor never switched on, the readings sit at their resting values: 0 dB gain,
    // a -60 dB detector and a 0 dB threshold.
    rig.runSine (2, 1000.0, 0.3f);
    const auto& m = rig.p.MeterReadings;
    EXPECT_EQ (m.compGainDb.load(), 0.0f);
    EXPECT_EQ (m.compDetectorDb.load(), -60.0f);
    EXPECT_EQ (m.compThresholdDb.load(), 0.0f); // never active yet

    struct Case { float thresh01, thresholdDb; };
    // Threshold 0, 1 and 0.5 map to -55, -5 and -30 dB through threshold × 50 − 55.
    for (const auto& c : { Case { 0.0f, -55.0f }, Case { 1.0f, -5.0f }, Case { 0.5f, -30.0f } })
    {
        rig.set (ParamId::comp_thresh, c.thresh01);
        rig.set (ParamId::comp_on, 1.0f);
        rig.runSine (40, 1000.0, 0.3f);
        EXPECT_FLOAT_EQ (m.compThresholdDb.load(), c.thresholdDb);
    }
    EXPECT_LT (m.compGainDb.load(), -1.0f);
    EXPECT_GT (m.compDetectorDb.load(), -20.0f);

    // Off: a 15 ms crossfade back to dry, then idle with its state frozen.
    rig.set (ParamId::comp_on, 0.0f);
    // One 512-sample block is still inside the 720-sample crossfade; the second block passes its
    // end.
    rig.runSine (1, 1000.0, 0.3f);
    EXPECT_TRUE (rig.p.compOnOffSmoother.isSmoothing());
    EXPECT_LT (m.compGainDb.load(), -1.0f);
    rig.runSine (1, 1000.0, 0.3f);
    EXPECT_FALSE (rig.p.compOnOffSmoother.isSmoothing());
    // Once faded out, the state is no longer updated, so the slow envelope stays exactly as it
    // was.
    const float frozen = rig.p.compressorState.slowEnvelope;
    rig.runSine (3, 1000.0, 0.3f);
    EXPECT_EQ (rig.p.compressorState.slowEnvelope, frozen);
    EXPECT_EQ (m.compGainDb.load(), 0.0f);
    EXPECT_EQ (m.compDetectorDb.load(), -60.0f);
    EXPECT_FLOAT_EQ (m.compThresholdDb.load(), -30.0f); // the last active value stays
}
