/*
 * Tests for the dsp filter designs, state-variable and one-pole sections, delay rings, allpasses,
 * safe clamps and the gain ramp. Each check compares a measured gain or a traced output with a
 * closed-form value. Filter tests mostly pass measuredGainDb a lambda that captures a filter by
 * reference, so the filter's state carries from one sample to the next. Ring tests push a known
 * sequence and read it back by age. Every test builds its own objects, so no state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include "shared/engine/dsp/DelayRing.h"
#include "shared/engine/dsp/Filters.h"
#include "shared/engine/dsp/GainRamp.h"

#include <cmath>
#include <limits>

namespace
{
// Steady-state gain in dB of a filter step at frequency f, by running a sine.
template <typename Step>
double measuredGainDb (Step&& step, double f, double fs)
{
    double inPeak = 0.0, outPeak = 0.0;
    // Half a second of samples (24000 at 48 kHz); peaks are only collected over the second half,
    // after the start-up transient has died away.
    const int n = (int) (fs * 0.5);
    for (int i = 0; i < n; ++i)
    {
        const double x = std::sin (2.0 * dsp::pi * f * i / fs);
        const double y = step ((float) x);
        if (i > n / 2)
        {
            inPeak = std::max (inPeak, std::abs (x));
            outPeak = std::max (outPeak, std::abs (y));
        }
    }
    // The gain is a ratio of sampled peaks, not of RMS values.
    return 20.0 * std::log10 (outPeak / inPeak);
}
} // namespace

TEST (Filters, DesignedSectionsHaveTheirTextbookGains)
{
    const double fs = 48000.0;
    struct Case { const char* what; dsp::BiquadCoeffs c; double f; double dB; };
    // -3.01 dB is 20 log10 (1/√2), the corner gain of these sections. The shelves are measured far
    // from their corners (20 Hz for a 300 Hz low shelf), where the gain reaches the full boost or
    // cut.
    const Case cases[] = {
        { "peak +12 dB at centre", dsp::design::peaking (1000, fs, 0.707, 12), 1000, 12.0 },
        { "peak far below centre", dsp::design::peaking (1000, fs, 0.707, 12), 30, 0.0 },
        { "first-order low-pass at fc", dsp::design::firstOrderLowPass (1000, fs), 1000, -3.01 },
        { "first-order high-pass at fc", dsp::design::firstOrderHighPass (200, fs), 200, -3.01 },
        { "low-pass Q 0.7071 at fc", dsp::design::lowPass (2000, fs, 0.70710678), 2000, -3.01 },
        { "high-pass Q 0.7071 at fc", dsp::design::highPass (100, fs, 0.70710678), 100, -3.01 },
        { "low shelf +6 dB deep in the shelf", dsp::design::lowShelf (300, fs, 0.7, 6), 20, 6.0 },
        { "high shelf -6 dB deep in the shelf", dsp::design::highShelf (2000, fs, 0.7, -6), 15000, -6.0 },
        { "band-pass peak at centre", dsp::design::bandPass (800, fs, 2.0), 800, 0.0 },
        { "all-pass anywhere", dsp::design::allPass (800, fs, 1.0), 3000, 0.0 },
    };
    for (const auto& c : cases)
    {
        // A fresh Biquad per case, so no state leaks from one case into the next.
        dsp::Biquad b { c.c };
        EXPECT_NEAR (measuredGainDb ([&] (float x) { return b.process (x); }, c.f, fs), c.dB, 0.15) << c.what;
    }
}

TEST (Filters, StateVariableSectionsSplitTheSignal)
{
    const double fs = 48000.0;
    // With this third argument the low output reads -3.01 dB at the corner. The high output, a
    // decade below at 100 Hz, is expected at -40 dB, the second-order slope.
    const auto coeffs = dsp::SvfCoeffs::make (1000.0, fs, 1.4142135);
    // Separate instances, because each process call advances the state; one shared object would
    // mix both measurements into a single state.
    dsp::TptSvf low, high;
    EXPECT_NEAR (measuredGainDb ([&] (float x) { return low.process (x, coeffs).low; }, 1000, fs), -3.01, 0.1);
    EXPECT_NEAR (measuredGainDb ([&] (float x) { return high.process (x, coeffs).high; }, 100, fs), -40.0, 0.6);

    // The explicit section passes DC through its low output.
    dsp::ExplicitSvf svf;
    float y = 0.0f;
    // 20000 steps of constant input with g = 0.05 give the section time to settle at its DC gain
    // of 1.
    for (int i = 0; i < 20000; ++i)
        y = svf.process (1.0f, 0.05f, 1.0f).low;
    EXPECT_NEAR (y, 1.0f, 1.0e-4f);
}

TEST (Filters, OnePoleHighPassTakesTheOutputBeforeTheStateMoves)
{
    dsp::OnePoleHighPass hp;
    // Traced: from s = 0 the first call returns 1 and leaves s = 0.25. The second call returns 1 -
    // 0.25 = 0.75, the input minus the earlier state.
    EXPECT_EQ (hp.process (1.0f, 0.25f), 1.0f); // the first output sees the empty state
    EXPECT_EQ (hp.s, 0.25f);
    EXPECT_EQ (hp.process (1.0f, 0.25f), 0.75f);

    // (1 - z^-1) / (1 - (1 - c) z^-1): no DC, 2 / (2 - c) at Nyquist.
    const double fs = 48000.0;
    const float c = dsp::onePoleCoeff (100.0, fs);
    dsp::OnePoleHighPass dc, top;
    float y = 0.0f;
    // The transfer function has a zero at DC, so a second of constant input decays to nearly
    // nothing.
    for (int i = 0; i < 48000; ++i)
        y = dc.process (1.0f, c);
    EXPECT_NEAR (y, 0.0f, 1.0e-5f);
    // At fs/4, z^-1 = -j. The numerator is then |1 + j| = √2 and the denominator is |1 + (1 - c)
    // j| = hypot (1, 1 - c).
    const double quarter = 20.0 * std::log10 (std::sqrt (2.0) / std::hypot (1.0, 1.0 - c)); // fs / 4
    // 12 kHz has exactly 4 samples per cycle, so the sampled peaks land on the true peaks; this
    // allows the 0.01 dB tolerance.
    EXPECT_NEAR (measuredGainDb ([&] (float x) { return top.process (x, c); }, 12000.0, fs), quarter, 0.01);
    float alternating = 0.0f;
    // Alternating ±1 is the Nyquist frequency, where z^-1 = -1. The gain is then |1 + 1| / |1 + (1
    // - c)| = 2 / (2 - c).
    for (int i = 0; i < 4800; ++i)
        alternating = top.process (i % 2 == 0 ? 1.0f : -1.0f, c);
    // abs ignores which sign the last sample happened to have.
    EXPECT_NEAR (std::abs (alternating), 2.0f / (2.0f - c), 1.0e-4f);
}

TEST (Filters, GuardedBiquadRecoversFromNonFiniteState)
{
    dsp::Biquad b { dsp::design::lowPass (1000, 48000, 0.7) };
    // The state is poisoned with NaN and an infinite input is fed in. The guarded step must still
    // leave both state words finite and give finite output afterwards.
    b.s1 = std::numeric_limits<float>::quiet_NaN();
    b.processGuarded (std::numeric_limits<float>::infinity());
    EXPECT_TRUE (std::isfinite (b.s1) && std::isfinite (b.s2));
    EXPECT_TRUE (std::isfinite (b.processGuarded (0.5f)));
}

TEST (DelayRing, SizesToAPowerOfTwoAndWraps)
{
    dsp::DelayRing ring;
    // Sizes round up to the next power of two: 96256 becomes 2^17 = 131072, and 5 becomes 8.
    ring.setSize (96256);
    EXPECT_EQ (ring.size(), 131072u);

    dsp::DelayRing small;
    small.setSize (5);
    ASSERT_EQ (small.size(), 8u);
    // After pushing 1..20 into 8 slots, read (1) is the newest value (20) and read (8) is the
    // oldest one kept (13). readLinear (1.25) = 20 + 0.25 (19 - 20) = 19.75. at (-1) wraps to slot
    // 7.
    for (int i = 1; i <= 20; ++i)
        small.push ((float) i);
    EXPECT_EQ (small.read (1), 20.0f);
    EXPECT_EQ (small.read (8), 13.0f);
    EXPECT_FLOAT_EQ (small.readLinear (1.25f), 19.75f);
    EXPECT_EQ (small.at (-1), small.at (7));
}

TEST (Filters, DirectFormOneMatchesTheTransposedFormAndKeepsItsHistories)
{
    const auto coeffs = dsp::design::lowPass (700, 48000, 0.7071);
    dsp::Biquad transposed { coeffs };
    dsp::BiquadDf1 direct;
    float last = 0.0f, beforeLast = 0.0f, y = 0.0f, yBefore = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        // An impulse added every 7 samples puts transients into the comparison, not only a steady
        // sine.
        const float x = (float) std::sin (0.05 * i) + ((i % 7) == 0 ? 0.5f : 0.0f);
        yBefore = y;
        y = direct.process (x, coeffs);
        // The two forms round differently in float, hence 1e-5 rather than exact equality.
        EXPECT_NEAR (y, transposed.process (x), 1.0e-5f) << i;
        beforeLast = last;
        last = x;
    }
    EXPECT_EQ (direct.x1, last);
    EXPECT_EQ (direct.x2, beforeLast);
    EXPECT_EQ (direct.y1, y);
    EXPECT_EQ (direct.y2, yBefore);
    // reset clears all four histories, so a zero input must give exactly zero.
    direct.reset();
    EXPECT_EQ (direct.process (0.0f, coeffs), 0.0f);
}

TEST (DelayRing, InterpolatedReadsFollowACubicExactly)
{
    // Third-order Lagrange reproduces any cubic; linear any straight line.
    const auto cubic = [] (double age) { return 0.5 - 0.25 * age + 0.02 * age * age - 0.001 * age * age * age; };
    dsp::DelayRing ring;
    ring.setSize (64);
    dsp::FixedRing<64> fixed;
    // Pushing from age 40 down to age 1 makes the last pushed sample the one at age 1, so read (k)
    // returns cubic (k).
    for (int age = 40; age >= 1; --age)
    {
        ring.push ((float) cubic (age));
        fixed.push ((float) cubic (age));
    }
    // read (k) is the sample pushed k pushes ago, the value at age k.
    for (const double delay : { 2.0, 2.25, 7.5, 13.875, 30.1 })
    {
        // The delay splits into a whole and a fractional part, e.g. 13.875 into 13 and 0.875.
        const auto whole = (std::size_t) delay;
        const auto frac = (float) (delay - (double) whole);
        EXPECT_NEAR (ring.readLagrange (whole, frac), cubic (delay), 2.0e-5) << delay;
        EXPECT_NEAR (fixed.readLagrange (whole, frac), cubic (delay), 2.0e-5) << delay;
    }
    EXPECT_EQ (ring.readLagrange (5, 0.0f), ring.read (5));
    EXPECT_FLOAT_EQ (ring.readLinear ((std::size_t) 3, 0.5f), 0.5f * (ring.read (3) + ring.read (4)));
    EXPECT_FLOAT_EQ (dsp::lagrange3 (1.0f, 2.0f, 3.0f, 4.0f, 0.5f), 2.5f);
}

TEST (DelayRing, FixedRingWrapsAtItsLength)
{
    dsp::FixedRing<8> ring;
    for (int i = 1; i <= 20; ++i)
        ring.push ((float) i);
    EXPECT_EQ (ring.read (1), 20.0f);
    EXPECT_EQ (ring.read (8), 13.0f);
    // After 20 pushes, read (0) and read (8) name the same slot, which holds 13.
    EXPECT_EQ (ring.read (0), 13.0f); // the slot the next push overwrites
    ring.clear();
    EXPECT_EQ (ring.read (3), 0.0f);
}

TEST (DelayRing, AllpassKeepsTheEnergyOfAnImpulse)
{
    // Both sign conventions of the Schroeder section pass all frequencies at
    // unit gain, so an impulse's response carries exactly its energy.
    for (const float g : { 0.5f, -0.6f, 0.95f })
    {
        dsp::FixedRing<64> ring;
        double energy = 0.0;
        for (int n = 0; n < 20000; ++n)
        {
            // The delayed value is always read 37 pushes back. 20000 samples give even g = 0.95
            // time to decay, so the summed energy converges to the impulse's 1.
            const float y = dsp::allpass (ring, ring.read (37), n == 0 ? 1.0f : 0.0f, g);
            energy += (double) y * y;
        }
        EXPECT_NEAR (energy, 1.0, 1.0e-4) << g;
    }

    // Its first outputs: g x at once, then (1 - g^2) x after the delay.
    dsp::FixedRing<8> ring;
    // The ring reads 3 back, so the first call's pushed value returns on the fourth call. The
    // output sequence is g = 0.5, then 0, 0, then 1 - g^2 = 0.75.
    EXPECT_FLOAT_EQ (dsp::allpass (ring, ring.read (3), 1.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ (dsp::allpass (ring, ring.read (3), 0.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (dsp::allpass (ring, ring.read (3), 0.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (dsp::allpass (ring, ring.read (3), 0.0f, 0.5f), 0.75f);
}

TEST (Filters, SafeClampsAndConversions)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN falls to the low bound (2) and +inf clamps to the high bound (9).
    EXPECT_EQ (dsp::clampOrLow (nan, 2.0f, 9.0f), 2.0f);
    EXPECT_EQ (dsp::clampOrLow (inf, 2.0f, 9.0f), 9.0f);
    EXPECT_EQ (dsp::clampOrLow (4.5f, 2.0f, 9.0f), 4.5f);
    // truncClamped truncates and then clamps: 0.5 becomes 0 and then 1, 1e30 clamps to 10, and NaN
    // gives the low bound.
    EXPECT_EQ (dsp::truncClamped (2.9, 1, 10), 2);
    EXPECT_EQ (dsp::truncClamped (0.5, 1, 10), 1);
    EXPECT_EQ (dsp::truncClamped (1.0e30, 1, 10), 10);
    EXPECT_EQ (dsp::truncClamped ((double) nan, 1, 10), 1);
    // roundClamped rounds halves to even (2.5 gives 2, 3.5 gives 4), clamps -7 to 0 and sends NaN
    // to the low bound.
    EXPECT_EQ (dsp::roundClamped (2.5, 0, 4), 2); // halves to even
    EXPECT_EQ (dsp::roundClamped (3.5, 0, 4), 4);
    EXPECT_EQ (dsp::roundClamped (-7.0, 0, 4), 0);
    EXPECT_EQ (dsp::roundClamped ((double) nan, 0, 4), 0);
}

TEST (Filters, FirstOrderAllpassPassesEveryFrequencyAtUnityGain)
{
    // Energy in and out over whole periods, once the start has died away.
    for (float k : { 0.55f, -0.55f, 0.2f })
        for (double f : { 100.0, 1000.0, 12000.0 })
        {
            dsp::FirstOrderAllpass ap;
            double in = 0.0, out = 0.0;
            for (int i = 0; i < 48000; ++i)
            {
                const auto x = (float) std::sin (2.0 * dsp::pi * f * i / 48000.0);
                const float y = ap.process (x, k);
                // The second half, 24000 samples, holds whole periods of 100, 1000 and 12000 Hz,
                // so the energy ratio needs no windowing.
                if (i >= 24000)
                {
                    in += (double) x * x;
                    out += (double) y * y;
                }
            }
            EXPECT_NEAR (out / in, 1.0, 1e-4) << k << ", " << f << " Hz";
        }

    // Impulse response: -k, then (1 - k^2) k^(i-1).
    dsp::FirstOrderAllpass ap;
    const float k = 0.5f;
    // Traced for k = 0.5: the outputs are -k = -0.5, then 1 - k^2 = 0.75, then 0.75 × 0.5 = 0.375.
    EXPECT_FLOAT_EQ (ap.process (1.0f, k), -0.5f);
    EXPECT_FLOAT_EQ (ap.process (0.0f, k), 0.75f);
    EXPECT_FLOAT_EQ (ap.process (0.0f, k), 0.375f);
}

TEST (GainRamp, StartsAtTheFirstGainAndStopsOneStepShortOfTheSecond)
{
    float x[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    // The step is (2 - 1) / 4 = 0.25, giving gains 1, 1.25, 1.5 and 1.75; the end gain itself is
    // never applied. A zero length leaves the buffer untouched.
    dsp::applyGainRamp (x, 4, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ (x[0], 1.0f);
    EXPECT_FLOAT_EQ (x[1], 1.25f);
    EXPECT_FLOAT_EQ (x[3], 1.75f);
    dsp::applyGainRamp (x, 0, 5.0f, 5.0f); // an empty block is left alone
    EXPECT_FLOAT_EQ (x[3], 1.75f);
}

TEST (Filters, ExplicitSectionCeilingKeepsItStableAndALowPass)
{
    // At the ceiling the low output passes the Nyquist frequency at the DC
    // gain (1); past g^2 + 2 g k = 4 the section diverges.
    for (float k : { 0.25f, 1.0f / 3.0f, 1.0f / 2.3f, 1.0f / 1.5f, 1.41442716f })
    {
        // Drives the low output with ±1 at Nyquist for 20000 samples and returns the last
        // magnitude.
        const auto runAlternating = [k] (float g)
        {
            dsp::ExplicitSvf s;
            float last = 0.0f;
            for (int i = 0; i < 20000; ++i)
                last = s.process ((i & 1) != 0 ? 1.0f : -1.0f, g, k).low;
            return std::abs (last);
        };
        // At maxStableG the Nyquist gain equals the DC gain of 1. At 80 % of the ceiling it falls
        // below 1.
        const float ceiling = (float) dsp::ExplicitSvf::maxStableG (k);
        EXPECT_NEAR (runAlternating (ceiling), 1.0f, 1.0e-3f) << k;
        EXPECT_LT (runAlternating (0.8f * ceiling), 1.0f) << k;

        // The positive root of g^2 + 2 g k = 4.
        const float bound = -k + std::sqrt (k * k + 4.0f);
        // The test is written as "not below 1e6" so that a NaN result, which compares false, also
        // counts as diverged.
        EXPECT_FALSE (runAlternating (1.02f * bound) < 1.0e6f) << k; // huge or not finite

        dsp::ExplicitSvf dc;
        float low = 0.0f;
        for (int i = 0; i < 20000; ++i)
            low = dc.process (1.0f, ceiling, k).low;
        EXPECT_NEAR (low, 1.0f, 1.0e-4f) << k;
    }
}
