#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

// A processor whose output equaliser is driven directly, block by block.
struct EqRig
{
    VarnuProcessor p;
    int block;

    explicit EqRig (int blockSize = 480) : block (blockSize) { p.prepareToPlay (kRate, blockSize); }

    // Straight into the cell, so values between the controls' steps can be set.
    void set (ParamId id, float v) { p.cell (id).store (v); }

    // Runs a sine of frequency f through the equaliser for 0.5 s and returns
    // the gain in dB of channel `channel` over the last 0.1 s.
    double gainDb (double f, int channels = 2, int channel = 0, float amplitude = 0.05f)
    {
        juce::AudioBuffer<float> buffer (channels, block);
        const int blocks = (int) (0.5 * kRate) / block;
        const int measured = (int) (0.1 * kRate) / block;
        double in = 0.0, out = 0.0;
        long t = 0;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < block; ++i, ++t)
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, amplitude * (float) std::sin (chaintest::twoPi * f * (double) t / kRate));
            if (b >= blocks - measured)
                for (int i = 0; i < block; ++i)
                    in += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
            p.processOutputEqualiser (buffer);
            if (b >= blocks - measured)
                for (int i = 0; i < block; ++i)
                    out += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
        }
        return 10.0 * std::log10 (out / in);
    }
};
} // namespace

TEST (OutputEqualiser, ABellHasItsGainAtItsCentreAndLittleFarAway)
{
    struct Case
    {
        ParamId gain, freq;
        float freqHz, db;
    };
    const Case cases[] = {
        { ParamId::io_eq_himid, ParamId::io_eq_himid_freq, 1000.0f, 12.0f },
        { ParamId::io_eq_mid, ParamId::io_eq_mid_freq, 1000.0f, -12.0f },
        { ParamId::io_eq_low, ParamId::io_eq_low_freq, 100.0f, 6.0f },
        { ParamId::io_eq_high, ParamId::io_eq_high_freq, 8000.0f, 9.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.freqHz << " Hz, " << c.db << " dB");
        EqRig rig;
        rig.set (c.gain, c.db);
        rig.set (c.freq, c.freqHz);
        EXPECT_NEAR (rig.gainDb (c.freqHz), c.db, 0.05);
        EXPECT_NEAR (rig.gainDb (c.freqHz * 8.0 > 20000.0 ? c.freqHz / 8.0 : c.freqHz * 8.0), 0.0, 0.6);
    }
}

TEST (OutputEqualiser, LowPassSlopeFollowsTheButterworthOrder)
{
    // A Butterworth low-pass of order N designed through the bilinear transform:
    // |H|^2 = 1 / (1 + (tan(pi f / fs) / tan(pi fc / fs))^2N). One octave above
    // the 2 kHz corner that is about 6N dB down; one octave below nearly flat.
    const int orders[] = { 2, 4, 8, 12, 16 };
    auto butterworthDb = [] (double f, int order)
    {
        const double ratio = std::tan (dsp::pi * f / kRate) / std::tan (dsp::pi * 2000.0 / kRate);
        return -10.0 * std::log10 (1.0 + std::pow (ratio, 2.0 * order));
    };
    for (int slope = 0; slope < 5; ++slope)
    {
        SCOPED_TRACE (slope);
        EqRig rig;
        rig.set (ParamId::io_lp_freq, 2000.0f);
        rig.set (ParamId::io_lp_slope, (float) slope);
        EXPECT_NEAR (rig.gainDb (4000.0, 2, 0, 0.5f), butterworthDb (4000.0, orders[slope]), 0.1);
        EXPECT_NEAR (rig.gainDb (1000.0), butterworthDb (1000.0, orders[slope]), 0.02);
        EXPECT_NEAR (rig.gainDb (2000.0), -3.01, 0.02);
    }

    // A slope beyond the range (from untrusted state) is held at the steepest.
    EqRig steep, beyond;
    steep.set (ParamId::io_lp_freq, 2000.0f);
    steep.set (ParamId::io_lp_slope, 4.0f);
    beyond.set (ParamId::io_lp_freq, 2000.0f);
    beyond.p.cell (ParamId::io_lp_slope).store (9.0f);
    EXPECT_EQ (steep.gainDb (3000.0), beyond.gainDb (3000.0));

    // At 19900 Hz and above the low-pass is off.
    EqRig off;
    off.set (ParamId::io_lp_freq, 19900.0f);
    off.set (ParamId::io_lp_slope, 4.0f);
    EXPECT_EQ (off.gainDb (15000.0), 0.0);
}

TEST (OutputEqualiser, OutputGainScalesExactlyAndNeutralSettingsLeaveTheSignalUntouched)
{
    for (float db : { 6.0f, -24.0f, 0.1f })
    {
        EqRig rig;
        rig.set (ParamId::io_output_gain, db);
        EXPECT_NEAR (rig.gainDb (300.0), db, 1e-4);
    }

    // Within 0.05 dB of neutral nothing runs: bit-identical output, meters untouched.
    EqRig neutral;
    neutral.set (ParamId::io_output_gain, 0.05f);
    neutral.set (ParamId::io_eq_mid, 0.0f);
    neutral.p.MeterReadings.dynEqAmount[2].store (0.25f);
    EXPECT_EQ (neutral.gainDb (300.0), 0.0);
    EXPECT_EQ (neutral.p.MeterReadings.dynEqAmount[2].load(), 0.25f);
}

TEST (OutputEqualiser, ShouldersCutAtTheEdgesOfABoost)
{
    // 12 dB with shoulders at 8: each shoulder is -8/16 * 12 = -6 dB at the
    // band edge, f / 2^(BW/2) with BW = 2 asinh(1 / (2 Q)) / ln 2 octaves.
    const double q = 1.4, f = 1500.0;
    const double bw = 2.0 * std::asinh (1.0 / (2.0 * q)) / std::log (2.0);
    const double leftEdge = f / std::pow (2.0, bw / 2.0);

    auto edgeGain = [&] (float shoulder)
    {
        EqRig rig;
        rig.set (ParamId::io_eq_himid, 12.0f);
        rig.set (ParamId::io_eq_himid_freq, (float) f);
        rig.set (ParamId::io_eq_himid_q, (float) q);
        rig.set (ParamId::io_eq_himid_shoulder_l, shoulder);
        return rig.gainDb (leftEdge);
    };
    EXPECT_NEAR (edgeGain (8.0f) - edgeGain (0.0f), -6.0, 0.5);
    // Under 0.05 a shoulder does nothing.
    EXPECT_EQ (edgeGain (0.04f), edgeGain (0.0f));
}

TEST (OutputEqualiser, ADynamicBandAppliesItsGainOnlyWhileItsRegionStandsOut)
{
    // Returns the gain in dB at the High-Mid band's 1500 Hz and its published amount.
    auto run = [] (float lowAmp, float bandAmp, float& amount)
    {
        EqRig rig;
        rig.set (ParamId::io_eq_himid, 12.0f);
        rig.set (ParamId::io_eq_himid_freq, 1500.0f);
        rig.set (ParamId::io_eq_himid_dynamic, 1.0f);
        rig.set (ParamId::io_eq_himid_dyn_baseline, 0.0f);
        juce::AudioBuffer<float> buffer (2, 480);
        double in = 0.0, out = 0.0;
        long t = 0;
        for (int b = 0; b < 100; ++b)
        {
            for (int i = 0; i < 480; ++i, ++t)
            {
                const double x = (double) t / kRate;
                const float s = lowAmp * (float) std::sin (chaintest::twoPi * 100.0 * x)
                                + bandAmp * (float) std::sin (chaintest::twoPi * 1500.0 * x);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            rig.p.processOutputEqualiser (buffer);
            if (b >= 80)
            {
                // The band's share of the output, by correlation with the 1500 Hz tone.
                double re = 0.0, im = 0.0;
                for (int i = 0; i < 480; ++i)
                {
                    const double x = (double) (t - 480 + i) / kRate;
                    re += buffer.getSample (0, i) * std::sin (chaintest::twoPi * 1500.0 * x);
                    im += buffer.getSample (0, i) * std::cos (chaintest::twoPi * 1500.0 * x);
                }
                out += re * re + im * im;
                in += std::pow (bandAmp * 240.0, 2.0);
            }
        }
        amount = rig.p.MeterReadings.dynEqAmount[2].load();
        return 10.0 * std::log10 (out / in);
    };

    // A steady programme whose band region stays under the broadband level: no gain.
    float amount = -1.0f;
    EXPECT_NEAR (run (0.5f, 0.02f, amount), 0.0, 0.2);
    EXPECT_LT (amount, 0.01f);

    // The band's region alone stands out against the programme: the band wakes.
    EXPECT_GT (run (0.0f, 0.1f, amount), 2.0);
    EXPECT_GT (amount, 0.2f);
}

TEST (OutputEqualiser, BypassCrossfadesOverThirtyMillisecondsAndTheMakeUpGainReturnsToUnity)
{
    // Settles a +12 dB bell with a make-up gain, switches the bypass on and
    // returns the last of 4000 one-sample blocks that still differs from its input.
    auto lastChangedAfterBypass = [] (float makeUpDb)
    {
        EqRig rig (1);
        rig.set (ParamId::io_eq_himid, 12.0f);
        rig.set (ParamId::io_eq_auto_gain, makeUpDb);
        rig.gainDb (1000.0, 2, 0, 0.05f);

        rig.set (ParamId::io_eq_bypass, 1.0f);
        juce::AudioBuffer<float> buffer (2, 1);
        int lastChanged = -1;
        for (int i = 0; i < 4000; ++i)
        {
            const float x = 0.05f * (float) std::sin (chaintest::twoPi * 1000.0 * i / kRate);
            buffer.setSample (0, 0, x);
            buffer.setSample (1, 0, x);
            rig.p.processOutputEqualiser (buffer);
            if (! juce::exactlyEqual (buffer.getSample (0, 0), x))
                lastChanged = i;
        }
        EXPECT_FALSE (rig.p.eqBypassSmoother.isSmoothing());
        EXPECT_EQ (rig.p.eqAutoGainSmoother.getCurrentValue(), 1.0f);
        return lastChanged;
    };

    // The crossfade alone ends after 1440 samples (30 ms at 48 kHz); a make-up
    // gain returns to unity over 2400 (50 ms).
    EXPECT_EQ (lastChangedAfterBypass (0.0f), 1439);
    EXPECT_EQ (lastChangedAfterBypass (-6.0f), 2399);
}

TEST (OutputEqualiser, DifferenceModeIsSilentWhenNothingChangesAndCarriesTheChangeOtherwise)
{
    EqRig neutral;
    neutral.set (ParamId::io_eq_diff, 1.0f);
    juce::AudioBuffer<float> buffer (2, 480);
    for (int b = 0; b < 10; ++b)
    {
        for (int i = 0; i < 480; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (0.05 * (b * 480 + i)));
        neutral.p.processOutputEqualiser (buffer);
        EXPECT_EQ (buffer.getMagnitude (0, 480), 0.0f);
    }

    // With a cut of 12 dB at the tone the difference is 1 - 10^(-12/20) of it.
    EqRig cut;
    cut.set (ParamId::io_eq_diff, 1.0f);
    cut.set (ParamId::io_eq_himid, -12.0f);
    cut.set (ParamId::io_eq_himid_freq, 1000.0f);
    EXPECT_NEAR (cut.gainDb (1000.0), 20.0 * std::log10 (1.0 - std::pow (10.0, -0.6)), 0.05);
}

TEST (OutputEqualiser, ChannelsBeyondTheSecondCarryTheProcessedLeftAndLeaveTheRightAlone)
{
    // The same stereo programme on a two-channel and a four-channel buffer:
    // channels 0 and 1 must match exactly, 2 and 3 must equal the processed 0.
    EqRig two, four;
    for (auto* rig : { &two, &four })
    {
        rig->set (ParamId::io_eq_mid, 9.0f);
        rig->set (ParamId::io_eq_mid_dynamic, 1.0f);
        rig->set (ParamId::io_lp_freq, 5000.0f);
        rig->set (ParamId::io_eq_high_shoulder_r, 3.0f);
        rig->set (ParamId::io_eq_high, -4.0f);
    }
    juce::AudioBuffer<float> a (2, 480), b (4, 480);
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 480; ++i)
        {
            const double t = (block * 480 + i) / kRate;
            const float l = 0.3f * (float) std::sin (chaintest::twoPi * 400.0 * t);
            const float r = 0.2f * (float) std::sin (chaintest::twoPi * 3100.0 * t);
            a.setSample (0, i, l);
            a.setSample (1, i, r);
            b.setSample (0, i, l);
            b.setSample (1, i, r);
            b.setSample (2, i, 0.9f);
            b.setSample (3, i, -r);
        }
        two.p.processOutputEqualiser (a);
        four.p.processOutputEqualiser (b);
        for (int i = 0; i < 480; ++i)
        {
            ASSERT_EQ (b.getSample (0, i), a.getSample (0, i));
            ASSERT_EQ (b.getSample (1, i), a.getSample (1, i));
            ASSERT_EQ (b.getSample (2, i), a.getSample (0, i));
            ASSERT_EQ (b.getSample (3, i), a.getSample (0, i));
        }
    }
}

TEST (OutputEqualiser, AMonoBlockUsesTheLeftAloneAndStaysFiniteAtLowRates)
{
    EqRig mono;
    mono.set (ParamId::io_eq_mid, 6.0f);
    mono.set (ParamId::io_eq_mid_freq, 500.0f);
    EXPECT_NEAR (mono.gainDb (500.0, 1), 6.0, 0.05);
    for (const auto& s : mono.p.outputEqState.bellState[1])
    {
        EXPECT_EQ (s.ic1, 0.0f);
        EXPECT_EQ (s.ic2, 0.0f);
    }

    // At 16 kHz the High band's 18 kHz setting lies above Nyquist: the section
    // is held below it and stays stable.
    VarnuProcessor p;
    p.prepareToPlay (16000.0, 256);
    p.setParameterValue (ParamId::io_eq_high, 12.0f);
    p.setParameterValue (ParamId::io_eq_high_freq, 18000.0f);
    p.setParameterValue (ParamId::io_lp_freq, 12000.0f);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int b = 0; b < 100; ++b)
    {
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, 0.3f * (float) std::sin (0.7 * (b * 256 + i)));
        buffer.copyFrom (1, 0, buffer, 0, 0, 256);
        p.processOutputEqualiser (buffer);
    }
    EXPECT_LT (buffer.getMagnitude (0, 256), 5.0f);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 255)));
}
