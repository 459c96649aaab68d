/*
 * Checks CabinetSection against PlainCabinet, a step-by-step reference with its own rings and
 * write positions. Further tests cover delay lengths in samples, the arrival of the first early
 * reflection, the compression gain and its floor, the band shape against 1 kHz, and low-pass
 * stability near Nyquist. A final test runs the whole chain through chaintest::Rig. runSine resets
 * the cabinet before each run, so results do not depend on earlier runs.
 */
#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "shared/engine/CabinetSection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Runs a sine of `seconds` through a freshly reset cabinet; returns the
// outputs and, through kOut, the compression gains.
std::vector<float> runSine (CabinetSection& cab, double rate, double hz, float amplitude, double seconds,
                            std::vector<float>* kOut = nullptr)
{
    // Resetting first means every run starts from silent states, which the first-sample gain check
    // relies on.
    cab.reset();
    const int n = (int) (rate * seconds);
    std::vector<float> y ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        float k = 0.0f;
        y[(size_t) i] = cab.process (amplitude * (float) std::sin (kTwoPi * hz * i / rate), k);
        if (kOut != nullptr)
            kOut->push_back (k);
    }
    return y;
}

float peakFrom (const std::vector<float>& x, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

AmpParams cabinetParams (float cabMic, float cabLpfMax)
{
    AmpParams p;
    p.cabMic = cabMic;
    p.cabLpfMax = cabLpfMax;
    return p;
}

// The cabinet written out plainly, one statement per step, with its own rings
// and write positions: the section must produce the same samples.
struct PlainCabinet
{
    // Updates band from this sample's high output, then low from the new band, so each output sees
    // the current sample.
    struct Svf
    {
        float low = 0.0f, band = 0.0f;
        void run (float x, float g, float k)
        {
            const float high = x - low - k * band;
            band += g * high;
            low += g * band;
        }
    };

    // Per block.
    float g1, g2, g3, l1, l2, corner, kc, follow, gRes, gThump, thump, gDisp1, gDisp2;
    int da, db, e[3];
    bool cone;
    float coneC, coneA, d1, d2, p9, mix, gs, cs, ga, ca, attack, release, floor;
    double r;

    // States.
    Svf pk1, pk2, pk3, lp, res, th, disp1, disp2;
    float level = 0, cl = 0, lp9 = 0, s[3] {}, lp6 = 0, lp45 = 0, env = 0;
    float ringA[512] {}, ringB[512] {}, ringM[256] {}, ringE[2048] {};
    int wA = 0, wB = 0, wM = 0, wE = 0;

    // Recomputes every coefficient from the parameters. g is the prewarped tan(pi f / rate) and c
    // is a one-pole coefficient.
    PlainCabinet (const AmpParams& p, double rate) : r (rate)
    {
        const auto g = [rate] (double f) { return (float) std::tan (3.141592653589793 * f / rate); };
        const auto c = [rate] (double f) { return (float) (1.0 - std::exp (-2.0 * 3.141592653589793 * f / rate)); };
        // cabSize and micType outside 1..2 fall back to column 0, while cz clamps instead. With
        // cabSize 7 the filters use size 0 but the cone uses size 2.
        const int sz = p.cabSize == 1 || p.cabSize == 2 ? p.cabSize : 0;
        const int mt = p.micType == 1 || p.micType == 2 ? p.micType : 0;
        const int cz = std::clamp (p.cabSize, 0, 2);
        // The peak filters' frequency scale. For example, cabMic 1 with size 1 and mic 0 gives
        // 1.0, while cabMic 0, size 0 and mic 0 give 0.85 * 0.88 = 0.748.
        const double F = (1.0 - (1.0 - p.cabMic) * 0.15) * std::array<double, 3> { 0.88, 1.0, 1.2 }[(size_t) sz]
                         * std::array<double, 3> { 1.0, 1.18, 0.8 }[(size_t) mt];
        // Capped at 0.49 of the rate so tan stays finite below Nyquist.
        g1 = g (std::min (F * 2500.0, 0.49 * rate));
        g2 = g (std::min (F * 3800.0, 0.49 * rate));
        g3 = g (std::min (F * 5000.0, 0.49 * rate));
        const double firstDb = std::array<double, 3> { 1.5, 0.5, 0.0 }[(size_t) mt];
        // For mic type 0, 10^(1.5/40) is 1.0902, so l1 = 0.0451 + 0.08 = 0.1251. Type 2 gives the
        // bare 0.08.
        l1 = (float) (std::max (0.0, (std::pow (10.0, firstDb / 40.0) - 1.0) * 0.5) + 0.08);
        l2 = (float) (-0.12 * std::array<double, 3> { 1.0, 1.55, 0.45 }[(size_t) mt]);
        // Moves from cabLpfMin to cabLpfMax with cabMic. With 4230 to 11500 Hz and mic 0.5 the
        // corner is 7865 Hz.
        corner = (p.cabLpfMax - p.cabLpfMin) * p.cabMic + p.cabLpfMin;
        // The damping runs from 1/2.3 at mic 0 to 1/1.5 at mic 1, the two values checked against
        // maxStableG below.
        kc = 1.0f / ((1.0f - p.cabMic) * 0.8f + 1.5f);
        follow = c (30.0);
        gRes = g (std::array<double, 3> { 55.0, 100.0, 170.0 }[(size_t) sz]);
        gThump = g (100.0);
        thump = (float) std::array<double, 3> { 1.4, 1.0, 0.45 }[(size_t) sz] * p.thumpMix;
        // Clamped to 1..511 to fit the 512-sample rings. At 96 kHz, 0.39 ms is 37.44, so 37
        // samples.
        da = std::clamp ((int) (0.00039 * rate), 1, 511);
        db = std::clamp ((int) (0.0007 * rate), 1, 511);
        gDisp1 = g (std::min (1200.0, 0.49 * rate));
        gDisp2 = g (std::min (2800.0, 0.49 * rate));
        cone = p.coneBreakup;
        coneC = c (std::array<double, 3> { 120.0, 150.0, 200.0 }[(size_t) cz]);
        coneA = (float) std::array<double, 3> { 0.12, 0.15, 0.2 }[(size_t) cz];
        d1 = (float) (0.00005 * rate);
        // From 0.1 ms at mic 0 to 0.5 ms at mic 1. At 96 kHz with mic 0.5 this gives 28.8 samples.
        d2 = (float) ((p.cabMic * 0.0004 + 0.0001) * rate);
        p9 = (float) std::exp (-2.0 * 3.141592653589793 * 900.0 / rate);
        // The reflection delays of 1, 3 and 5 ms are never shorter than one sample.
        e[0] = std::max (1, (int) (0.001 * rate));
        e[1] = std::max (1, (int) (0.003 * rate));
        e[2] = std::max (1, (int) (0.005 * rate));
        mix = p.earlyRefMix;
        // The shelf gain per mic type in dB. Type 0 gives exactly 1, so process skips that stage.
        gs = (float) std::pow (10.0, std::array<double, 3> { 0.0, 3.5, -5.0 }[(size_t) mt] / 20.0);
        cs = c (6000.0);
        const double a = std::clamp ((double) p.micAngle, 0.0, 1.0);
        // Angle 1 gives -8 dB, about 0.398, and angle 0 gives 1, which skips the stage.
        ga = (float) std::pow (10.0, -8.0 * a * a / 20.0);
        ca = c (4500.0);
        attack = (float) std::exp (-1.0 / (0.005 * rate));
        release = (float) std::exp (-1.0 / (p.cabCompReleaseMs * 0.001 * rate));
        // The lowest compression gain. 3 dB gives 0.708 and 0 dB gives exactly 1.
        floor = (float) std::pow (10.0, -p.cabCompMaxDb / 20.0);
    }

    // Reads d samples behind wM and interpolates linearly toward the next older sample. Capping
    // the integer part at 254 keeps that neighbour inside the 256-sample ring.
    float tap (float d) const
    {
        const int i = std::min ((int) d, 254);
        const int j = (wM - i + 256) % 256;
        return ringM[j] + (ringM[(j + 255) % 256] - ringM[j]) * (d - std::trunc (d));
    }

    // Three peak filters add their band outputs in turn, each feeding the next, before the
    // level-dependent low-pass.
    float process (float q, float& k)
    {
        pk1.run (q, g1, 1.0f / 3.0f);
        q += l1 * pk1.band;
        pk2.run (q, g2, 0.25f);
        q += l2 * pk2.band;
        pk3.run (q, g3, 1.0f / 3.0f);
        q += 0.04f * pk3.band;

        // Follows the signal's square with a 30 Hz one-pole. Its root, capped at 1, lowers the
        // low-pass corner by up to 10%, so m = 1 gives 0.9 * corner.
        level += (q * q - level) * follow;
        const float m = std::min (std::sqrt (level), 1.0f);
        lp.run (q, (float) std::tan ((1.0 - 0.1 * m) * 3.141592653589793 * corner / r), kc);
        const float y = lp.low;

        res.run (y, gRes, 1.41442716f);
        // Subtracting the resonance low-pass removes the deepest lows. The thump band near 100 Hz
        // is then added back, scaled by cabinet size and thumpMix.
        float h = y - res.low;
        th.run (h, gThump, 0.25f);
        h = h + thump * th.band;

        // Two diffusion stages with coefficient 0.3. Each reads its delayed value before writing
        // and advancing its ring.
        const float dA = ringA[(wA - da + 512) % 512];
        const float vA = h + 0.3f * dA;
        ringA[wA] = vA;
        wA = (wA + 1) % 512;
        const float u = dA - 0.3f * vA;
        const float dB = ringB[(wB - db + 512) % 512];
        const float vB = u + 0.3f * dB;
        ringB[wB] = vB;
        wB = (wB + 1) % 512;
        float w = dB - 0.3f * vB;

        // Each dispersion stage subtracts twice its damping (2 * 1.6666 = 3.3333) times its band
        // output.
        disp1.run (w, gDisp1, 1.6666666f);
        w = w - 3.3333333f * disp1.band;
        disp2.run (w, gDisp2, 1.6666666f);
        w = w - 3.3333333f * disp2.band;

        if (cone)
        {
            // Blend b grows with the smoothed level up to half of coneA. Subtracting tanh(0.02)
            // keeps a zero input at zero.
            cl += (w - cl) * coneC;
            const float b = std::min (0.5f * coneA, 2.0f * std::abs (cl));
            w = (std::tanh (1.4f * w + 0.02f) - std::tanh (0.02f)) * b + (1.0f - b) * w;
        }

        // The comb ring stores w minus its 900 Hz one-pole low-pass. Both taps are read before wM
        // advances, so a delay of 0 returns the sample just written.
        lp9 = (1.0f - p9) * w + p9 * lp9;
        ringM[wM] = w - lp9;
        const float t1 = tap (d1), t2 = tap (d2);
        wM = (wM + 1) % 256;
        const float z = w - 0.1f * t1 + 0.15f * t2;

        // Each reflection is read before z is written, so it is exactly e[n] samples old, then
        // smoothed 0.18/0.82.
        for (int n = 0; n < 3; ++n)
            s[n] = 0.18f * ringE[(wE - e[n] + 2048) % 2048] + 0.82f * s[n];
        ringE[wE] = z;
        wE = (wE + 1) % 2048;
        const float er = (0.5f * s[0] + 0.35f * s[1] + 0.25f * s[2]) * mix;
        // The early mix trades direct sound for reflections; a mix of 1 leaves only the
        // reflections.
        float out = er + (1.0f - mix) * z;

        if (std::abs (gs - 1.0f) > 0.001f)
        {
            // Only the part above the 6 kHz one-pole (4.5 kHz for the angle stage) is scaled.
            lp6 += (out - lp6) * cs;
            out = (out - lp6) * gs + lp6;
        }
        if (std::abs (ga - 1.0f) > 0.001f)
        {
            lp45 += (out - lp45) * ca;
            out = (out - lp45) * ga + lp45;
        }

        // Attack applies while the level rises and release while it falls. With env 0.5 and floor
        // 0.708, k = 1 - 0.292 * 0.5 = 0.854.
        const float K = std::abs (out) > env ? attack : release;
        env = (1.0f - K) * std::abs (out) + K * env;
        k = 1.0f - (1.0f - floor) * std::min (env, 1.0f);
        return out;
    }
};
} // namespace

TEST (Cabinet, DelaysInSamplesOfTheProcessingRate)
{
    struct Case
    {
        double rate;
        float mic;
        CabinetSection::Delays expected;
    };
    // At 1536 kHz the diffusion delays clamp to 511 and the 3072- and 5120-sample reflections to
    // 2048. The comb taps keep 76.8 and 768.
    const Case cases[] = {
        // 96 kHz: 0.39 and 0.7 ms diffusion, 0.05 ms and 0.3 ms comb taps, 1, 3, 5 ms reflections.
        { 96000.0, 0.5f, { 37, 67, 4.8f, 28.8f, { 96, 288, 480 } } },
        { 44100.0, 0.0f, { 17, 30, 2.205f, 4.41f, { 44, 132, 220 } } },
        // 8x of 48 kHz: the longest reflection and comb tap.
        { 384000.0, 1.0f, { 149, 268, 19.2f, 192.0f, { 384, 1152, 1920 } } },
        // Far above: the diffusion delays and reflections stop at their rings.
        { 1536000.0, 1.0f, { 511, 511, 76.8f, 768.0f, { 1536, 2048, 2048 } } },
    };
    for (const auto& c : cases)
    {
        CabinetSection cab;
        cab.setCoefficients (cabinetParams (c.mic, 11500.0f), c.rate);
        const auto d = cab.delays();
        EXPECT_EQ (d.diffusionA, c.expected.diffusionA) << c.rate;
        EXPECT_EQ (d.diffusionB, c.expected.diffusionB) << c.rate;
        EXPECT_NEAR (d.combTap1, c.expected.combTap1, 1.0e-3f) << c.rate;
        EXPECT_NEAR (d.combTap2, c.expected.combTap2, 1.0e-3f) << c.rate;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (d.reflections[i], c.expected.reflections[i]) << c.rate << " reflection " << i;
    }
}

// Differences must stay under 2e-4 of the reference's peak for the output and under 1e-5 for the
// gain.
TEST (Cabinet, FollowsItsStepsSampleBySample)
{
    // A loud, changing input (a sine gliding into a burst of noise) through
    // every column of the size and microphone tables, cone breakup on and off,
    // shelf and angle on and off, the early mix at its ends, and rates from
    // 44.1 kHz to 8x of 48 kHz.
    struct Case
    {
        double rate;
        int cabSize, micType;
        float mic, angle, earlyMix, compDb;
        bool cone;
    };
    // The case with size 7 and mic -3 exercises the fallback to column 0 and the clamp of the
    // cone's size.
    const Case cases[] = {
        { 44100.0, 0, 0, 0.0f, 0.0f, 0.0f, 0.8f, false },   { 48000.0, 1, 1, 1.0f, 0.333f, 0.12f, 3.0f, true },
        { 96000.0, 2, 2, 0.5f, 1.0f, 1.0f, 0.0f, true },    { 384000.0, 2, 0, 0.75f, 0.667f, 0.3f, 1.5f, false },
        { 88200.0, 7, -3, 0.25f, 0.1f, 0.5f, 6.0f, true },  { 192000.0, 0, 1, 0.4f, 0.0f, 0.24f, 0.8f, true },
    };
    for (const auto& c : cases)
    {
        AmpParams p;
        p.cabSize = c.cabSize;
        p.micType = c.micType;
        p.cabMic = c.mic;
        p.micAngle = c.angle;
        p.earlyRefMix = c.earlyMix;
        p.cabCompMaxDb = c.compDb;
        p.cabCompReleaseMs = 300.0f;
        p.coneBreakup = c.cone;
        p.thumpMix = 0.4f;
        p.cabLpfMin = 4230.0f;
        p.cabLpfMax = 11500.0f;

        CabinetSection cab;
        cab.setCoefficients (p, c.rate);
        cab.reset();
        PlainCabinet plain (p, c.rate);

        // The fixed seed 7 makes the noise half repeatable.
        juce::Random noise (7);
        double phase = 0.0, worst = 0.0, worstK = 0.0, peak = 0.0;
        // 60 ms in total. The first half is a 1.5 amplitude sine gliding up from 80 Hz by up to 4
        // kHz, the second half uniform noise in -1..1.
        const int n = (int) (0.06 * c.rate);
        for (int i = 0; i < n; ++i)
        {
            phase += kTwoPi * (80.0 + 4000.0 * i / n) / c.rate;
            const float x = i < n / 2 ? 1.5f * (float) std::sin (phase) : 2.0f * noise.nextFloat() - 1.0f;
            float k = 0.0f, kPlain = 0.0f;
            const float y = cab.process (x, k);
            const float yPlain = plain.process (x, kPlain);
            worst = std::max (worst, (double) std::abs (y - yPlain));
            worstK = std::max (worstK, (double) std::abs (k - kPlain));
            peak = std::max (peak, (double) std::abs (yPlain));
        }
        // A real output level keeps the relative bound from passing vacuously.
        EXPECT_GT (peak, 0.1) << c.rate;
        EXPECT_LT (worst, 2.0e-4 * peak) << c.rate << " size " << c.cabSize << " mic " << c.micType;
        EXPECT_LT (worstK, 1.0e-5) << c.rate;
    }
}

TEST (Cabinet, EarlyReflectionsAloneStaySilentUntilTheFirstOneArrives)
{
    // With the early mix at 1 only the reflections reach the output: an
    // impulse appears exactly at the first reflection's delay (1 ms).
    for (double rate : { 96000.0, 44100.0 })
    {
        auto p = cabinetParams (0.5f, 11500.0f);
        p.earlyRefMix = 1.0f;
        CabinetSection cab;
        cab.setCoefficients (p, rate);
        cab.reset();
        int first = -1;
        for (int i = 0; i < 4000 && first < 0; ++i)
        {
            float k;
            if (std::abs (cab.process (i == 0 ? 1.0f : 0.0f, k)) > 0.0f)
                first = i;
        }
        // The first nonzero sample must land on reflection 0: 96 samples at 96 kHz, 44 at 44.1
        // kHz.
        EXPECT_EQ (first, cab.delays().reflections[0]) << rate;
    }
}

TEST (Cabinet, CompressionGainFollowsTheLevelDownToItsFloor)
{
    CabinetSection cab;
    auto p = cabinetParams (0.5f, 11500.0f);

    // 0 dB of compression: the gain is exactly 1 whatever the level.
    p.cabCompMaxDb = 0.0f;
    cab.setCoefficients (p, 48000.0);
    std::vector<float> k;
    runSine (cab, 48000.0, 200.0, 2.0f, 0.5, &k);
    // With a floor of exactly 1 the gain formula yields 1 at any envelope.
    EXPECT_EQ (*std::min_element (k.begin(), k.end()), 1.0f);
    EXPECT_EQ (*std::max_element (k.begin(), k.end()), 1.0f);

    // 3 dB: starts at 1 and settles at 10^(-3/20) under a loud sustained signal.
    p.cabCompMaxDb = 3.0f;
    cab.setCoefficients (p, 48000.0);
    k.clear();
    runSine (cab, 48000.0, 200.0, 4.0f, 1.0, &k);
    const float floor = std::pow (10.0f, -3.0f / 20.0f);
    // The sine starts at sin(0) = 0, so the envelope is still 0 and the first gain is exactly 1.
    EXPECT_EQ (k.front(), 1.0f);
    // One second at amplitude 4 drives the envelope to its cap of 1, so the gain settles at
    // 10^(-3/20), about 0.708.
    EXPECT_NEAR (k.back(), floor, 1.0e-4f);
    EXPECT_GE (*std::min_element (k.begin(), k.end()), floor - 1.0e-6f);
}

TEST (Cabinet, ShapesTheBandLikeASpeakerCabinet)
{
    // Relative to 1 kHz: the cabinet low-pass removes the top, the speaker's
    // resonance the deepest lows, and a bigger cabinet reaches lower.
    const double rate = 96000.0;
    // Measures the steady-state peak over the second half of one second, in dB against the 0.05
    // input. With mic 1 the corner is cabLpfMax, 8000 Hz.
    const auto levelDb = [rate] (int cabSize, double hz)
    {
        auto p = cabinetParams (1.0f, 8000.0f);
        p.cabSize = cabSize;
        p.micType = 0;
        CabinetSection cab;
        cab.setCoefficients (p, rate);
        const auto y = runSine (cab, rate, hz, 0.05f, 1.0);
        return 20.0 * std::log10 (peakFrom (y, y.size() / 2) / 0.05);
    };
    const double ref = levelDb (1, 1000.0);
    EXPECT_NEAR (ref, 0.0, 3.0);
    EXPECT_LT (levelDb (1, 20000.0) - ref, -20.0);
    EXPECT_LT (levelDb (1, 10.0) - ref, -6.0);
    // In the reference, size 0 puts the resonance at 55 Hz and size 2 at 170 Hz, so size 0 passes
    // more at 20 Hz.
    EXPECT_GT (levelDb (0, 20.0) - levelDb (2, 20.0), 6.0); // "4x12" against "1x12"
}

TEST (Cabinet, TheLowPassStaysStableAtEveryCornerAndRate)
{
    // Corners near or past the Nyquist frequency of the processing rate, a
    // loud input and rates far below the usual ones: always a bounded output.
    struct Case { double rate; float mic, corner; };
    // Every corner is 16000 Hz, above Nyquist at 22.05 and 8 kHz.
    const Case cases[] = {
        { 48000.0, 1.0f, 16000.0f }, { 44100.0, 1.0f, 16000.0f }, { 44100.0, 0.0f, 16000.0f },
        { 22050.0, 1.0f, 16000.0f }, { 8000.0, 0.5f, 16000.0f },  { 48000.0, 0.7f, 16000.0f },
    };
    for (const auto& c : cases)
    {
        CabinetSection cab;
        cab.setCoefficients (cabinetParams (c.mic, c.corner), c.rate);
        for (float amplitude : { 0.1f, 3.0f })
        {
            const auto y = runSine (cab, c.rate, 440.0, amplitude, 0.5);
            EXPECT_TRUE (allFinite (y)) << c.rate << " " << c.mic;
            // The whole output must stay under 20x the input, and the second half above 10% so the
            // signal is not silenced.
            EXPECT_LT (peakFrom (y, 0), 20.0f * amplitude) << c.rate << " " << c.mic;
            EXPECT_GT (peakFrom (y, y.size() / 2), 0.1f * amplitude) << c.rate << " " << c.mic;
            EXPECT_TRUE (cab.statesAreFinite());
        }
    }

    // Every voicing's corner (at most 11500 Hz) keeps its unlimited response
    // even at 44.1 kHz without oversampling, whatever the microphone position.
    for (double k : { 1.0 / 2.3, 1.0 / 1.5 })
        EXPECT_GT (std::atan (dsp::ExplicitSvf::maxStableG (k)), dsp::pi * 11500.0 / 44100.0) << k;
}

// Each call builds a fresh rig with oversampling and auto mic off, sets the microphone and corner,
// prepares at 48 kHz with 512-sample blocks and returns the level from runSine.
TEST (Cabinet, AHighCornerWithoutOversamplingKeepsTheAmpSounding)
{
    // amp_cab_hi at its top with the microphone placed by hand and no
    // oversampling at 48 kHz: the amp keeps sounding, about as loud as with
    // voicing 0's corner.
    const auto rmsWith = [] (float cabHi, float mic)
    {
        chaintest::Rig rig;
        rig.set (ParamId::amp_oversample, 0.0f);
        rig.set (ParamId::amp_auto_mic, 0.0f);
        rig.set (ParamId::amp_cab_mic, mic);
        rig.set (ParamId::amp_cab_hi, cabHi);
        rig.prepare (48000.0, 512);
        return rig.runSine (100, 330.0, 0.3f);
    };
    for (float mic : { 1.0f, 0.5f })
    {
        // 11500 Hz is row 0's amp_cab_hi. The 16000 Hz result must stay finite and within a factor
        // of 2 of it either way.
        const float reference = rmsWith (11500.0f, mic);
        const float high = rmsWith (16000.0f, mic);
        ASSERT_GT (reference, 0.01f);
        EXPECT_TRUE (std::isfinite (high)) << mic;
        EXPECT_GT (high, 0.5f * reference) << mic;
        EXPECT_LT (high, 2.0f * reference) << mic;
    }
}
