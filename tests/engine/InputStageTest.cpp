#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <complex>

using chaintest::Rig;

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 512; // the input scope then holds exactly the last block

// Frequencies with a whole number of cycles in one 512-sample block.
constexpr double f187 = 187.5, f375 = 375.0, f750 = 750.0, f1500 = 1500.0, f6000 = 6000.0, f12000 = 12000.0;

using Settings = std::vector<std::pair<ParamId, float>>;

// Gain of the input stage for a steady sine: the RMS of the last block as it
// left the input stage (the input scope) over the RMS of the sine fed in.
double inputStageGain (const Settings& settings, double hz, float amplitude = 0.05f, int blocks = 24)
{
    Rig rig;
    chaintest::switchModulesOff (rig.p);
    for (const auto& [id, value] : settings)
        rig.set (id, value);
    rig.prepare (fs, block);
    rig.runSine (blocks, hz, amplitude);

    double sum = 0.0;
    for (const auto& slot : rig.p.inputScope.samples)
    {
        const double s = slot.load();
        sum += s * s;
    }
    return std::sqrt (sum / block) / (amplitude / std::sqrt (2.0));
}

double toDb (double gain) { return 20.0 * std::log10 (gain); }

// Response of the one-pole forms the stage uses, at frequency f.
std::complex<double> onePoleLowPass (double c, double f)
{
    const auto z1 = std::polar (1.0, -2.0 * dsp::pi * f / fs);
    return c / (1.0 - (1.0 - c) * z1);
}

std::complex<double> onePoleHighPass (double cornerHz, double f)
{
    const double c = 1.0 - std::exp (-2.0 * dsp::pi * cornerHz / fs);
    const auto z1 = std::polar (1.0, -2.0 * dsp::pi * f / fs);
    return (1.0 - z1) / (1.0 - (1.0 - c) * z1);
}

double sech2 (double x) { return 1.0 / (std::cosh (x) * std::cosh (x)); }
} // namespace

TEST (InputStage, TrimAndLevelCurve)
{
    struct Case { ParamId id; float value; double gain; };
    const Case cases[] = {
        { ParamId::io_input_level, 0.0f, 0.0 },      { ParamId::io_input_level, 0.25f, 0.1767767 },
        { ParamId::io_input_level, 0.5f, 1.0 },      { ParamId::io_input_level, 0.75f, 1.9952623 },
        { ParamId::io_input_level, 1.0f, 3.9810717 }, { ParamId::io_input_gain, 6.0f, 1.9952623 },
        { ParamId::io_input_gain, -24.0f, 0.0630957 },
        // The trim is used within its own range only.
        { ParamId::io_input_gain, 60.0f, 15.848932 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (inputStageGain ({ { c.id, c.value } }, f750, 0.01f), c.gain, c.gain * 1.0e-3 + 1.0e-6)
            << ParameterCatalogue::spec (c.id).id << " = " << c.value;
}

TEST (InputStage, UnitySettingsPassTheSignalBitForBit)
{
    const Settings cases[] = {
        {},
        { { ParamId::io_input_level, 0.499f } },
        { { ParamId::io_input_gain, 0.04f } },
        { { ParamId::io_vgv_amount, 0.998f } },
        { { ParamId::io_hp_freq, 21.0f }, { ParamId::io_hp_shoulder, 8.0f } },
        { { ParamId::io_hp_freq, 400.0f }, { ParamId::io_eq_bypass, 1.0f } },
    };
    for (size_t k = 0; k < std::size (cases); ++k)
    {
        Rig rig;
        chaintest::switchModulesOff (rig.p);
        for (const auto& [id, value] : cases[k])
            rig.set (id, value);
        rig.prepare (fs, block);
        juce::AudioBuffer<float> buffer (2, block);
        rig.run (buffer, 440.0, 0.3f);

        const double w = chaintest::twoPi * 440.0 / fs;
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (rig.p.inputScope.samples[(size_t) i].load(), 0.3f * (float) std::sin (w * i)) << "case " << k;
    }
}

TEST (InputStage, VirtualGuitarVolumeDarkensAsItCloses)
{
    EXPECT_NEAR (inputStageGain ({ { ParamId::io_vgv_amount, 0.0f } }, f750), 0.0, 1.0e-9);

    // Half open: gain 0.5^2.5 and a one-pole low-pass at 1200 + 18800 * 0.5^1.5 Hz.
    const double gain = std::pow (0.5, 2.5);
    const double fc = 1200.0 + 18800.0 * std::pow (0.5, 1.5);
    EXPECT_NEAR (fc, 7846.8, 0.1);
    const double c = 1.0 - std::exp (-2.0 * dsp::pi * fc / fs);
    for (double hz : { f187, f6000, f12000 })
        EXPECT_NEAR (inputStageGain ({ { ParamId::io_vgv_amount, 0.5f } }, hz),
                     gain * std::abs (onePoleLowPass (c, hz)), 2.0e-3)
            << hz << " Hz";
}

TEST (InputStage, StudioBoostGainLowCutsAndTreble)
{
    // Small signals see the boost gain, the unity slope of both saturators at
    // their offsets, the low cuts and the DC blocker.
    auto expected = [] (double hz, double boost, bool fat, bool bright)
    {
        auto h = boost * sech2 (0.1) * sech2 (0.05) * onePoleHighPass (100.0, hz) * onePoleHighPass (3.0, hz);
        if (! fat)
            h *= onePoleHighPass (340.0, hz);
        if (bright)
            h *= 1.0 + 0.778 * onePoleHighPass (5000.0, hz);
        return std::abs (h);
    };

    struct Case { float amount; bool fat, bright; double hz; };
    const Case cases[] = {
        { 0.0f, true, false, f1500 },  { 1.0f, true, false, f1500 }, { 0.5f, true, false, f750 },
        { 0.0f, false, false, f187 },  { 0.0f, true, true, f12000 },  { 0.0f, true, true, f187 },
    };
    for (const auto& c : cases)
    {
        const Settings settings { { ParamId::io_input_studio_boost, 1.0f },
                                  { ParamId::io_boost_amount, c.amount },
                                  { ParamId::io_input_boost_fat, c.fat ? 1.0f : 0.0f },
                                  { ParamId::io_input_boost_bright, c.bright ? 1.0f : 0.0f } };
        const double boost = std::pow (10.0, c.amount * 12.0 / 20.0);
        EXPECT_NEAR (inputStageGain (settings, c.hz, 0.001f, 60), expected (c.hz, boost, c.fat, c.bright),
                     expected (c.hz, boost, c.fat, c.bright) * 0.01)
            << "amount " << c.amount << " fat " << c.fat << " bright " << c.bright << " at " << c.hz;
    }

    // Bright lifts the top by about 5 dB.
    const double lift = toDb (expected (f12000, 1.0, true, true) / expected (f12000, 1.0, true, false));
    EXPECT_GT (lift, 4.0);
    EXPECT_LT (lift, 7.0);
}

TEST (InputStage, StudioBoostSaturatesLoudSignalsAsymmetrically)
{
    InputBoost boost;
    boost.prepare (fs);
    std::vector<float> x (4800);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.9f * (float) std::sin (chaintest::twoPi * f1500 * (double) i / fs);
    boost.process (x.data(), (int) x.size(), 1.0f, false, true);

    float lo = 0.0f, hi = 0.0f;
    for (size_t i = 2400; i < x.size(); ++i)
    {
        lo = std::min (lo, x[i]);
        hi = std::max (hi, x[i]);
    }
    EXPECT_LT (hi, 0.7f); // tanh keeps the level well under the input's 0.9
    EXPECT_GT (std::abs (hi + lo), 0.01f); // the offsets make the two half-waves differ
}

TEST (InputStage, HighPassSlopesFollowTheButterworthOrders)
{
    // Bilinear Butterworth magnitude with the corner at 750 Hz.
    auto butterworth = [] (int order, double hz)
    {
        const double ratio = std::tan (dsp::pi * 750.0 / fs) / std::tan (dsp::pi * hz / fs);
        return 1.0 / std::sqrt (1.0 + std::pow (ratio, 2.0 * order));
    };

    const int orders[] = { 2, 4, 8, 12, 16 };
    for (int slope = 0; slope <= 4; ++slope)
        for (double hz : { f375, f750, f1500 })
        {
            const double measured =
                toDb (inputStageGain ({ { ParamId::io_hp_freq, 750.0f }, { ParamId::io_hp_slope, (float) slope } }, hz,
                                      0.5f, 40));
            EXPECT_NEAR (measured, toDb (butterworth (orders[slope], hz)), 0.3) << "slope " << slope << " at " << hz;
        }
}

TEST (InputStage, ShoulderAddsABellAtOneAndAHalfTimesTheCorner)
{
    // Corner 500 Hz, slope 4, shoulder 8: +4 dB with Q 6 at 750 Hz.
    const Settings shoulder { { ParamId::io_hp_freq, 500.0f }, { ParamId::io_hp_slope, 4.0f },
                              { ParamId::io_hp_shoulder, 8.0f } };
    EXPECT_NEAR (toDb (inputStageGain (shoulder, f750, 0.05f, 40)), 4.0, 0.1);
    // Narrow: an octave above the bell is nearly flat again.
    EXPECT_NEAR (toDb (inputStageGain (shoulder, f1500, 0.05f, 40)), 0.0, 0.6);

    // Switching the high-pass off clears the shoulder's state, not the high-pass's.
    Rig rig;
    chaintest::switchModulesOff (rig.p);
    for (const auto& [id, value] : shoulder)
        rig.set (id, value);
    rig.prepare (fs, block);
    rig.runSine (4, 600.0, 0.3f);
    const float kept = rig.p.hpSections[0].ic1;
    ASSERT_NE (kept, 0.0f);
    ASSERT_NE (rig.p.hpShoulderState.ic1, 0.0f);
    rig.set (ParamId::io_hp_freq, 21.0f);
    rig.runSine (1, 600.0, 0.3f);
    EXPECT_EQ (rig.p.hpSections[0].ic1, kept);
    EXPECT_EQ (rig.p.hpShoulderState.ic1, 0.0f);
    EXPECT_EQ (rig.p.hpShoulderState.ic2, 0.0f);
}
