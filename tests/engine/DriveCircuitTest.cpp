#include <gtest/gtest.h>

#include "shared/engine/DriveCircuit.h"
#include "shared/processor/VarnuProcessor.h"
#include "DriveTestSupport.h"

#include <cmath>
#include <algorithm>
#include <complex>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The record the processor pushes with its catalogue defaults.
DriveCircuitParams processorDefaults (int rate = 3)
{
    DriveCircuitParams p;
    p.bias = 0.75f;
    p.volume = 0.2f;
    p.vcc = 9.0f;
    p.rCollK = 4.7f;
    p.beta = 701.0f;
    p.cInputNf = 0.2f;
    p.cOutputNf = 470.0f;
    p.cBypassUf = 100.0f;
    p.diodeModel = 1;
    p.asymmetry = 0.5f;
    p.creamy = 0.5f;
    p.preclipLpf = 0.167f;
    p.midGain = 0.0f;
    p.midFreq = 749.0f;
    p.tight = 0.5f;
    p.tightHpFreq = 223.0f;
    p.restoreAmount = 0.5f;
    p.postLowFreq = 150.0f;
    p.softKnee = 0.0f;
    p.parasiticCap = 0.272f;
    p.millerMode = 2;
    p.robot = false;
    p.diodeAdaa = true;
    p.diodeSoftness = 0.3f;
    p.rate = rate;
    p.dcBlock = true;
    p.osFilterType = 1;
    p.sagOn = true;
    p.sagDepth = 0.4f;
    p.sagAttackMs = 4.0f;
    p.sagReleaseMs = 91.0f;
    p.wobbleOn = true;
    p.wobbleDepth = 0.025f;
    p.wobbleRate = 0.13f;
    p.autoMakeup = 0.6f;
    p.hfTame = 0.0f;
    p.idleSquelch = true;
    return p;
}

// A record whose nonlinear and output parts are as transparent as the model
// allows, for looking at timing and at single stages.
DriveCircuitParams plainRecord (int rate)
{
    auto p = processorDefaults (rate);
    p.diodeModel = 9;       // no diodes
    p.parasiticCap = -0.2f; // Miller corner 31.7 kHz: capped off even at 4x 48 kHz
    p.sagOn = false;
    p.wobbleOn = false;
    p.idleSquelch = false;
    p.dcBlock = false;
    p.restoreAmount = 0.0f;
    p.tight = 0.0f;
    return p;
}

double magnitudeDb (const dsp::BiquadCoeffs& c, double f, double fs)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * kPi * f / fs);
    const auto h = ((double) c.b0 + (double) c.b1 * z1 + (double) c.b2 * z1 * z1)
                 / (1.0 + (double) c.a1 * z1 + (double) c.a2 * z1 * z1);
    return 20.0 * std::log10 (std::abs (h));
}

std::vector<float> run (DriveCircuit& c, std::vector<float> x, int block)
{
    for (size_t i = 0; i < x.size(); i += (size_t) block)
        c.process (x.data() + i, (int) std::min ((size_t) block, x.size() - i));
    return x;
}

std::vector<float> sine (double f, double fs, float amplitude, int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * kPi * f * i / fs);
    return x;
}

} // namespace

//==============================================================================
// Every field the processor pushes with its defaults, compared one by one.
TEST (DriveCircuit, TheDefaultsRecordIsWhatTheProcessorPushes)
{
    VarnuProcessor p;
    p.prepareToPlay (48000.0, 256);
    const auto& a = p.mainCircuit.params;
    const auto b = processorDefaults (3);
#define VARNU_SAME(field) EXPECT_NEAR ((double) a.field, (double) b.field, 1.0e-6 * std::max (1.0, std::abs ((double) b.field))) << #field
    VARNU_SAME (bias); VARNU_SAME (volume); VARNU_SAME (vcc); VARNU_SAME (rCollK); VARNU_SAME (beta);
    VARNU_SAME (cInputNf); VARNU_SAME (cOutputNf); VARNU_SAME (cBypassUf); VARNU_SAME (diodeModel);
    VARNU_SAME (asymmetry); VARNU_SAME (creamy); VARNU_SAME (preclipLpf); VARNU_SAME (midGain);
    VARNU_SAME (midFreq); VARNU_SAME (tight); VARNU_SAME (tightHpFreq); VARNU_SAME (restoreAmount);
    VARNU_SAME (postLowFreq); VARNU_SAME (softKnee); VARNU_SAME (parasiticCap); VARNU_SAME (millerMode);
    VARNU_SAME (robot); VARNU_SAME (diodeAdaa); VARNU_SAME (diodeSoftness); VARNU_SAME (rate);
    VARNU_SAME (dcBlock); VARNU_SAME (osFilterType); VARNU_SAME (sagOn); VARNU_SAME (sagDepth);
    VARNU_SAME (sagAttackMs); VARNU_SAME (sagReleaseMs); VARNU_SAME (wobbleOn); VARNU_SAME (wobbleDepth);
    VARNU_SAME (wobbleRate); VARNU_SAME (autoMakeup); VARNU_SAME (hfTame); VARNU_SAME (idleSquelch);
#undef VARNU_SAME
}

TEST (DriveCircuit, StageNumbersAtTheProcessorDefaults)
{
    VarnuProcessor p;
    p.prepareToPlay (48000.0, 256);
    auto& c = p.mainCircuit;
    c.updateCoefficients();

    // Rb = 550 ohm, Rc = 4.7 k: gain Rc / (Rb + 47), collector at 2.0256 V.
    EXPECT_NEAR (c.stageGain, 7.8726968, 1.0e-5);
    // Miller mode 2 widens the positive and narrows the negative headroom.
    EXPECT_NEAR (c.headroomPos, 1.9539528, 1.0e-5);
    EXPECT_NEAR (c.headroomNeg, 5.9936328, 1.0e-5);
    // -8 m b - 5 m c = -4.0515 dB with m 0.6, b 0.75, c 0.1505.
    EXPECT_NEAR (c.makeupGain, 0.62722412, 1.0e-6);
    EXPECT_NEAR (c.diodeThresholdPos, 0.3f, 1.0e-6);
    EXPECT_NEAR (c.diodeThresholdNeg, 0.3f, 1.0e-6);
    EXPECT_TRUE (c.diodeClipOn);
    EXPECT_EQ (c.clipCurve, DriveCircuit::ClipCurve::arctangent);
    EXPECT_FLOAT_EQ (c.diodeScale, 0.3f);
    EXPECT_FLOAT_EQ (c.kneeFactor, 1.0f);
    EXPECT_EQ (c.millerModeInUse, 2);
    // Four times 48 kHz: Miller corner 10045.9 Hz, tame at 5 kHz.
    EXPECT_NEAR (c.millerCoeff, 0.32875212, 1.0e-6);
    EXPECT_NEAR (c.tameCoeff, 0.16362462, 1.0e-6);
    EXPECT_FLOAT_EQ (c.tameMix, 1.0f);
    EXPECT_NEAR (c.dcPole, 0.9993455, 1.0e-6);
    EXPECT_NEAR (c.idleAttack, std::exp (-1.0 / 48.0), 1.0e-6);
    EXPECT_NEAR (c.idleRelease, std::exp (-1.0 / 7200.0), 1.0e-6);

    // At the native rate the Miller corner lies above the cap: the low-pass is off.
    c.params.rate = 1;
    c.updateCoefficients();
    EXPECT_FLOAT_EQ (c.millerCoeff, 0.99f);
}

TEST (DriveCircuit, FilterSectionsAndCornersAtTheProcessorDefaults)
{
    const double fs = 48000.0;
    VarnuProcessor p;
    p.prepareToPlay (fs, 256);
    auto& c = p.mainCircuit;
    c.updateCoefficients();

    // Input coupling 795.8 Hz, bypass shelf +3.822 dB at 4.82 Hz, pre-clip 4118 Hz,
    // tight 66.8 Hz, output coupling at its 0.5 Hz floor, creamy 4 kHz; no mid peak.
    ASSERT_EQ (c.numPreFilters, 6);
    const auto& f = c.preFilters;
    EXPECT_NEAR (magnitudeDb (f[0].c, 795.77472, fs), -3.0103, 0.002);
    EXPECT_NEAR (magnitudeDb (f[0].c, 20000.0, fs), 0.0, 0.01);

    EXPECT_NEAR (magnitudeDb (f[1].c, 20000.0, fs), 3.8221081, 0.002);
    // (single-precision coefficients this close to DC are good to about 0.1 dB)
    EXPECT_NEAR (magnitudeDb (f[1].c, 4.8228771, fs), 3.8221081 / 2.0, 0.1);
    EXPECT_NEAR (magnitudeDb (f[1].c, 0.05, fs), 0.0, 0.01);

    EXPECT_NEAR (magnitudeDb (f[2].c, 4118.2624, fs), -3.0103, 0.002);
    EXPECT_NEAR (magnitudeDb (f[3].c, 66.783231, fs), -3.0103, 0.002);
    EXPECT_NEAR (magnitudeDb (f[4].c, 0.5, fs), -3.0103, 0.002);
    // Second order with alpha = sin(w) / 1.414: -3.01 dB at the corner, 12 dB/octave beyond.
    EXPECT_NEAR (magnitudeDb (f[5].c, 4000.0, fs), -3.0124, 0.002);
    EXPECT_LT (magnitudeDb (f[5].c, 16000.0, fs), -22.0);

    // Bass restore follows tight: +6 dB at 150 Hz.
    EXPECT_TRUE (c.restoreOn);
    EXPECT_NEAR (magnitudeDb (c.restoreShelf.c, 1.0, fs), 6.0, 0.01);
    EXPECT_NEAR (magnitudeDb (c.restoreShelf.c, 150.0, fs), 3.0, 0.01);

    // A mid peak joins after the pre-clip low-pass: +12 dB at 749 Hz with alpha = sin(w) / 1.7.
    c.params.midGain = 1.0f;
    c.updateCoefficients();
    ASSERT_EQ (c.numPreFilters, 7);
    EXPECT_NEAR (magnitudeDb (c.preFilters[3].c, 749.0, fs), 12.0, 0.002);
    EXPECT_NEAR (magnitudeDb (c.preFilters[3].c, 30.0, fs), 0.0, 0.05);
}

TEST (DriveCircuit, OptionalSectionsAppearOnlyPastTheirThresholds)
{
    struct Case { const char* what; double fs; float midGain, tight, restore, preclip; int sections; bool restoreOn; };
    const Case cases[] = {
        { "defaults less restore", 48000, 0.0f, 0.5f, 0.0f, 0.167f, 6, false },
        { "mid within +-0.025, tight 0", 48000, 0.025f, 0.0f, 0.0f, 0.167f, 5, false },
        { "mid -0.025", 48000, -0.025f, 0.0f, 0.0f, 0.167f, 5, false },
        { "mid 0.026 joins", 48000, 0.026f, 0.0f, 0.0f, 0.167f, 6, false },
        { "restore 0.025 is 0.3 dB, still off", 48000, 0.0f, 0.0f, 0.025f, 0.167f, 5, false },
        { "restore 0.026 on", 48000, 0.0f, 0.0f, 0.026f, 0.167f, 5, true },
        { "pre-clip at 20 kHz stays at 44.1 kHz", 44100, 0.0f, 0.0f, 0.0f, 1.0f, 5, false },
        { "pre-clip at 15.3 kHz stays at 32 kHz", 32000, 0.0f, 0.0f, 0.0f, 0.86f, 5, false },
        { "pre-clip at 15.36 kHz leaves at 32 kHz", 32000, 0.0f, 0.0f, 0.0f, 0.867f, 4, false },
    };
    for (const auto& k : cases)
    {
        DriveCircuit c;
        c.params = processorDefaults();
        c.params.midGain = k.midGain;
        c.params.tight = k.tight;
        c.params.restoreAmount = k.restore;
        c.params.preclipLpf = k.preclip;
        c.prepare (k.fs, 64);
        c.updateCoefficients();
        EXPECT_EQ (c.numPreFilters, k.sections) << k.what;
        EXPECT_EQ (c.restoreOn, k.restoreOn) << k.what;
    }
}

TEST (DriveCircuit, ValuesWithoutEffectLeaveTheOutputBitIdentical)
{
    const auto input = sine (220.0, 48000.0, 0.3f, 4096);
    const auto render = [&] (auto&& change)
    {
        DriveCircuit c;
        c.params = processorDefaults();
        change (c.params);
        c.prepare (48000.0, 512);
        return run (c, input, 512);
    };
    const auto reference = render ([] (DriveCircuitParams&) {});

    EXPECT_EQ (render ([] (DriveCircuitParams& p) { p.beta = 100.0f; }), reference) << "beta";
    EXPECT_EQ (render ([] (DriveCircuitParams& p) { p.midGain = 0.025f; }), reference) << "mid peak below 0.3 dB";
    EXPECT_EQ (render ([] (DriveCircuitParams& p) { p.midGain = -0.02f; }), reference) << "mid cut below 0.3 dB";
    EXPECT_NE (render ([] (DriveCircuitParams& p) { p.midGain = 0.05f; }), reference) << "mid peak above 0.3 dB";
}

TEST (DriveCircuit, HalfRateHoldsEachComputedSample)
{
    DriveCircuit c;
    c.params = plainRecord (0);
    c.params.volume = 1.0f;
    c.params.autoMakeup = 0.0f;
    c.prepare (48000.0, 256);

    auto input = sine (440.0, 48000.0, 0.2f, 1024);
    input[0] = 0.2f;
    auto y = run (c, input, 100);
    EXPECT_NE (y[0], 0.0f) << "the first sample after a reset is computed";
    for (size_t i = 0; i + 1 < y.size(); i += 2)
        ASSERT_EQ (y[i], y[i + 1]) << i;
    EXPECT_NE (y[2], y[1]);

    // Half rate runs the nonlinear stage at half the coefficient rate.
    c.updateCoefficients();
    EXPECT_NEAR (c.sagAttack, 1.0 - std::exp (-1.0 / (0.004 * 24000.0)), 1.0e-6);
}

TEST (DriveCircuit, RobotFoldsNegativeHalfWavesAndIgnoresSignOnlyOnTinySteps)
{
    DriveCircuit c;
    c.params = plainRecord (1);
    c.params.robot = true;
    c.params.diodeAdaa = false;
    c.prepare (48000.0, 256);
    c.updateCoefficients();
    EXPECT_FALSE (c.diodeClipOn);
    EXPECT_FLOAT_EQ (c.robotGain, 4.0f) << "no diodes: robot gain 4";

    // A slow sine straight into the nonlinear stage: both half-waves come out positive.
    int negatives = 0;
    float lowest = 0.0f;
    for (int i = 1; i < 480; ++i)
    {
        const float y = c.processSample ((float) std::sin (2.0 * kPi * 100.0 * i / 48000.0) * 0.05f);
        negatives += y < 0.0f ? 1 : 0;
        lowest = std::min (lowest, y);
    }
    EXPECT_EQ (negatives, 0) << "lowest " << lowest;

    // Repeating the same negative input takes the fallback, which keeps the sign.
    EXPECT_GT (c.processSample (-0.05f), 0.0f);
    EXPECT_LT (c.processSample (-0.05f), 0.0f);

    // Big swings fall to zero: the antiderivative is flat ten knees out.
    c.processSample (-500.0f);
    EXPECT_EQ (c.processSample (-600.0f), 0.0f);
    c.processSample (500.0f);
    EXPECT_EQ (c.processSample (600.0f), 0.0f);
}

TEST (DriveCircuit, AntialiasedDiodeCurvesFollowTheirClipCurve)
{
    // On a slow ramp the antiderivative difference equals the curve it integrates.
    struct Case { int model; const char* curve; };
    for (const auto k : { Case { 0, "tanh" }, Case { 1, "arctangent" }, Case { 2, "tanh (LED)" }, Case { 3, "algebraic" } })
    {
        DriveCircuit c;
        c.params = plainRecord (1);
        c.params.diodeModel = k.model;
        c.params.diodeSoftness = 0.7f;
        c.prepare (48000.0, 64);
        c.updateCoefficients();
        ASSERT_TRUE (c.diodeClipOn);

        const float p = c.diodeScale, r = p * c.diodeThresholdPos;
        const auto curve = [&] (float v) -> double
        {
            if (k.model == 1)
                return (2.0 * r / kPi) * std::atan ((kPi / 2.0 / r) * v);
            if (k.model == 3)
                return v / std::sqrt (1.0 + (v / r) * (v / r));
            return r * std::tanh (v / r);
        };

        c.diodePrevInput = -3.0f;
        double worst = 0.0;
        for (int i = 1; i <= 600; ++i)
        {
            const float prev = -3.0f + 0.01f * (float) (i - 1), v = -3.0f + 0.01f * (float) i;
            c.diodeAdaaOn = true;
            const double got = c.diodeClipper (v) * p;
            worst = std::max (worst, std::abs (got - curve (0.5f * (prev + v))));
        }
        EXPECT_LT (worst, 2.0e-3) << k.curve;
    }
}

TEST (DriveCircuit, StretchesGiveTheSamplesOfTheSampleBySampleStep)
{
    // processSamples against processSample on a twin circuit, for every diode
    // model with and without the antiderivative form and with the robot: a
    // loud sweep, a held level (steps too small for the antiderivative
    // difference) and a jump, over lengths that cut the stretches unevenly.
    struct Case { int model; bool adaa, robot; };
    for (const auto k : { Case { 0, true, false }, Case { 1, true, false }, Case { 3, true, false },
                          Case { 4, true, false }, Case { 1, false, false }, Case { 0, false, false },
                          Case { 1, true, true } })
    {
        DriveCircuit stretched, single;
        for (auto* c : { &stretched, &single })
        {
            c->params = processorDefaults (1);
            c->params.diodeModel = k.model;
            c->params.diodeAdaa = k.adaa;
            c->params.robot = k.robot;
            c->prepare (48000.0, 512);
            c->updateCoefficients();
        }

        std::vector<float> x (700);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = i < 300 ? 0.4f * (float) std::sin (0.002 * (double) (i * i)) : (i < 450 ? 0.05f : -0.3f);
        std::vector<float> expected (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            expected[i] = single.processSample (x[i]);

        auto got = x;
        for (size_t start = 0, length = 1; start < got.size(); start += length, length = length * 3 % 97 + 1)
            stretched.processSamples (got.data() + start, (int) std::min (length, got.size() - start));
        EXPECT_EQ (got, expected) << "model " << k.model << (k.adaa ? " adaa" : "") << (k.robot ? " robot" : "");
    }
}

TEST (DriveCircuit, OversampledOutputArrivesAtTheReportedLatency)
{
    // A low-level burst through a near-linear record: the oversampled circuit
    // must match the native one delayed by exactly what it reports.
    std::vector<float> burst (2048, 0.0f);
    for (int i = 0; i < 960; ++i)
        burst[(size_t) i + 100] = 0.01f * (float) (std::sin (2.0 * kPi * 300.0 * i / 48000.0) * (0.5 - 0.5 * std::cos (2.0 * kPi * i / 960.0)));

    const auto render = [&] (int rate, int filterType, int* latency)
    {
        DriveCircuit c;
        c.params = plainRecord (rate);
        c.params.osFilterType = filterType;
        c.prepare (48000.0, 256);
        *latency = c.getLatencySamples();
        return run (c, burst, 256);
    };
    int none = -1;
    const auto native = render (1, 1, &none);
    EXPECT_EQ (none, 0);

    struct Case { int rate, filterType, latency; };
    for (const auto k : { Case { 2, 0, 49 }, Case { 3, 0, 60 }, Case { 2, 1, 3 }, Case { 3, 1, 4 } })
    {
        int reported = -1;
        const auto y = render (k.rate, k.filterType, &reported);
        EXPECT_EQ (reported, k.latency) << "rate " << k.rate << " filter " << k.filterType;
        // 4x FIR delays by 59.5 samples, which the report rounds to the even 60.
        EXPECT_NEAR (drivetest::bestAlignment (native, y, 80), reported, 0.51) << "rate " << k.rate << " filter " << k.filterType;
    }
}

TEST (DriveCircuit, RateAndFilterChangesSwitchOversamplersAndLongBlocksRunNatively)
{
    DriveCircuit c;
    c.params = processorDefaults (3);
    EXPECT_EQ (c.getLatencySamples(), 0) << "before preparation every rate runs natively";
    std::vector<float> x = sine (200.0, 48000.0, 0.3f, 512);
    c.process (x.data(), 512);
    for (float v : x)
        ASSERT_TRUE (std::isfinite (v));

    c.prepare (48000.0, 128);
    EXPECT_EQ (c.getLatencySamples(), 4);
    EXPECT_EQ (c.getMaxLatencySamples(), 60);

    // The record's filter type counts from the block it is written in.
    c.params.osFilterType = 0;
    c.dirty = true;
    EXPECT_EQ (c.getLatencySamples(), 60);
    x = sine (200.0, 48000.0, 0.3f, 128);
    c.process (x.data(), 128);
    EXPECT_EQ (c.selected4x, c.fir4x.get());
    EXPECT_EQ (c.selected2x, c.fir2x.get());
    c.params.rate = 2;
    EXPECT_EQ (c.getLatencySamples(), 49);
    c.params.rate = 0;
    EXPECT_EQ (c.getLatencySamples(), 0);

    // A block longer than prepared falls back to the native rate.
    c.params.rate = 3;
    c.dirty = true;
    x = sine (200.0, 48000.0, 0.3f, 1000);
    c.process (x.data(), 1000);
    float peak = 0.0f;
    for (float v : x)
    {
        ASSERT_TRUE (std::isfinite (v));
        peak = std::max (peak, std::abs (v));
    }
    EXPECT_GT (peak, 0.01f);
}
