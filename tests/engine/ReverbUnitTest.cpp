#include <gtest/gtest.h>

#include "tests/engine/StageTestSupport.h"
#include "shared/engine/ReverbUnit.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using stagetest::impulse;
using stagetest::settledSmoother;

ReverbParams fullWet (int type)
{
    ReverbParams p;
    p.type = type;
    p.mix = 1.0f;
    return p;
}

struct Histories
{
    std::vector<float> tapL, tapR, wetL, wetR;
};

// Runs `input` in blocks and collects the history entries of every block
// right after it, as the stereo section reads them.
std::vector<float> run (ReverbUnit& unit, std::vector<float> input, const ReverbParams& params,
                        juce::SmoothedValue<float>& onOff, bool on, int block, Histories* histories = nullptr)
{
    for (size_t start = 0; start < input.size(); start += (size_t) block)
    {
        const int n = (int) std::min<size_t> ((size_t) block, input.size() - start);
        unit.process (input.data() + start, n, params, onOff, on);
        if (histories != nullptr)
            for (int i = 0; i < n; ++i)
            {
                histories->tapL.push_back (unit.tapHistory.leftAt (n, i));
                histories->tapR.push_back (unit.tapHistory.rightAt (n, i));
                histories->wetL.push_back (unit.wetHistory.leftAt (n, i));
                histories->wetR.push_back (unit.wetHistory.rightAt (n, i));
            }
    }
    return input;
}

size_t firstNonZero (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i]) > 0.0f || std::abs (b[i]) > 0.0f)
            return i;
    return a.size();
}

bool allZero (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return ! (std::abs (x) > 0.0f); });
}
using ReverbUnitAt48k = stagetest::PreparedAt48k<ReverbUnit>;
} // namespace

TEST (ReverbUnit, NearestPrimeSearchesDownwardFirst)
{
    const std::pair<int, int> cases[] = { { -5, 2 }, { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 9, 7 },
                                          { 25, 23 }, { 100, 101 }, { 657, 659 }, { 1000, 997 }, { 2399, 2399 },
                                          { 143999, 143999 } };
    for (const auto& [n, prime] : cases)
        EXPECT_EQ (nearestPrime (n), prime) << n;

    EXPECT_FALSE (isPrime (1));
    EXPECT_TRUE (isPrime (2));
    EXPECT_TRUE (isPrime (3));
    EXPECT_FALSE (isPrime (25));
    EXPECT_FALSE (isPrime (49));
    EXPECT_TRUE (isPrime (2147483647));
}

TEST (ReverbUnit, LineLengthsPerTypeAt48k)
{
    EXPECT_EQ (ReverbUnit::lineLengthsFor (48000.0, 0), (ReverbUnit::LineLengths { 659, 1087, 1777, 2557 }));
    EXPECT_EQ (ReverbUnit::lineLengthsFor (48000.0, 1), (ReverbUnit::LineLengths { 1409, 2099, 3221, 4273 }));
    EXPECT_EQ (ReverbUnit::lineLengthsFor (48000.0, 2), (ReverbUnit::LineLengths { 919, 1493, 2297, 3109 }));
    EXPECT_EQ (ReverbUnit::lineLengthsFor (48000.0, 7), ReverbUnit::lineLengthsFor (48000.0, 2)); // any other type
}

TEST (ReverbUnit, NoiseTableStartsWithItsSeededValues)
{
    ReverbUnit unit;
    unit.prepare (48000.0, 512);
    const auto table = unit.noiseTable();
    const float left[] = { -0.3669312f, 0.782419562f, 0.800450325f, -0.845025778f };
    const float right[] = { -0.551362276f, -0.270732462f, -0.151920259f, 0.506708026f };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ (table[0][k], left[k]) << k;
        EXPECT_FLOAT_EQ (table[1][k], right[k]) << k;
    }
    for (const auto& half : table)
        for (const float v : half)
            ASSERT_TRUE (v >= -1.0f && v <= 1.0f);

    unit.prepare (96000.0, 64);
    EXPECT_EQ (unit.noiseTable(), table);
}

TEST (ReverbUnit, FirstWetSampleAfterAnImpulse)
{
    // Predelay 0 is raised to one sample. Early reflections start 7 ms (336
    // samples) later; the spring's chirp taps after its chirp predelay; the
    // lines after their shortest length.
    struct Case { const char* what; double fs; int type; float predelay, er, chirp, hallDepth, chirpDelayMs; size_t first; };
    const Case cases[] = {
        { "hall, early reflections", 48000.0, 1, 0.0f, 1.0f, 1.0f, 0.3f, 3.0f, 1 + 336 },
        { "hall, lines only", 48000.0, 1, 0.0f, 0.0f, 1.0f, 0.0f, 3.0f, 1 + 1409 },
        { "hall, 200 ms predelay at 96 kHz limited to 9599", 96000.0, 1, 200.0f, 0.0f, 1.0f, 0.0f, 3.0f, 9599 + 2819 },
        { "spring, chirp taps", 48000.0, 0, 0.0f, 1.0f, 1.0f, 0.3f, 3.0f, 1 + 144 },
        { "spring, chirp taps without their delay", 48000.0, 0, 0.0f, 1.0f, 1.0f, 0.3f, 0.0f, 1 },
        { "spring, chirp delay limited to 511", 48000.0, 0, 0.0f, 0.0f, 1.0f, 0.3f, 20.0f, 1 + 511 },
        { "spring, lines only", 48000.0, 0, 0.0f, 0.0f, 0.0f, 0.3f, 3.0f, 1 + 659 },
        { "plate, lines only", 48000.0, 2, 0.0f, 0.0f, 1.0f, 0.3f, 3.0f, 1 + 919 },
    };
    for (const auto& c : cases)
    {
        ReverbUnit unit;
        unit.prepare (c.fs, 512);
        auto onOff = settledSmoother (c.fs, 1.0f);
        auto params = fullWet (c.type);
        params.predelayMs = c.predelay;
        params.erGain = c.er;
        params.chirpLevel = c.chirp;
        params.hallLfoDepthMs = c.hallDepth;
        params.chirpPredelayMs = c.chirpDelayMs;

        Histories h;
        run (unit, impulse (c.first + 600), params, onOff, true, 512, &h);
        EXPECT_EQ (firstNonZero (h.wetL, h.wetR), c.first) << c.what;
        if (c.type != 0)
        {
            EXPECT_TRUE (allZero (h.tapL) && allZero (h.tapR)) << c.what;
        }
    }
}

TEST (ReverbUnit, HistoriesHoldBlocksLongerThan4096)
{
    // One long block must leave in the histories exactly what short blocks
    // leave block by block; also for a block longer than the prepared size.
    for (const int prepared : { 16384, 512 })
    {
        std::vector<float> x (12000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i % 3000 == 0) ? 0.8f : 0.1f * std::sin (0.05f * (float) i);

        ReverbUnit shortBlocks, longBlock;
        shortBlocks.prepare (48000.0, prepared);
        longBlock.prepare (48000.0, prepared);
        auto onOffA = settledSmoother (48000.0, 1.0f);
        auto onOffB = settledSmoother (48000.0, 1.0f);
        auto params = fullWet (0);
        params.mix = 0.5f;

        Histories a, b;
        const auto ya = run (shortBlocks, x, params, onOffA, true, 256, &a);
        const auto yb = run (longBlock, x, params, onOffB, true, (int) x.size(), &b);
        EXPECT_EQ (ya, yb) << prepared;
        EXPECT_EQ (a.tapL, b.tapL) << prepared;
        EXPECT_EQ (a.tapR, b.tapR) << prepared;
        EXPECT_EQ (a.wetL, b.wetL) << prepared;
        EXPECT_EQ (a.wetR, b.wetR) << prepared;
        EXPECT_FALSE (allZero (b.tapL));
        EXPECT_GE (longBlock.wetHistory.capacity(), x.size());
    }
}

TEST (ReverbUnit, BlockLengthNeverChangesTheOutput)
{
    // The unit reads its lines a stretch ahead of their writes; one sample per
    // block leaves no room for that, so any difference from it means a read
    // reached a sample its own stretch wrote. Deep modulation at a low rate
    // shortens the stretches, down to one sample for the spring here.
    struct Case
    {
        int type;
        double fs;
        float shimmer, hallDepthMs, springModMs;
    };
    for (const Case c : { Case { 0, 48000.0, 0.0f, 0.3f, 0.2f }, Case { 1, 48000.0, 0.0f, 1.0f, 0.0f },
                          Case { 2, 44100.0, 0.0f, 0.3f, 0.0f }, Case { 1, 96000.0, 0.6f, 0.8f, 0.0f },
                          Case { 0, 8000.0, 0.3f, 0.3f, 20.0f }, Case { 1, 8000.0, 0.0f, 1.0f, 0.0f } })
    {
        std::vector<float> x (9000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i % 2500 == 0) ? 0.8f : 0.2f * std::sin (0.031f * (float) i);

        auto params = fullWet (c.type);
        params.mix = 0.6f;
        params.decay = 3.0f;
        params.shimmer = c.shimmer;
        params.hallLfoDepthMs = c.hallDepthMs;
        params.springFdnModMs = c.springModMs;

        std::vector<float> y[2];
        Histories h[2];
        for (const int block : { 1, 512 })
        {
            const size_t slot = block == 1 ? 0 : 1;
            ReverbUnit unit;
            unit.prepare (c.fs, 512);
            auto onOff = settledSmoother (c.fs, 1.0f);
            y[slot] = run (unit, x, params, onOff, true, block, &h[slot]);
        }
        EXPECT_EQ (y[0], y[1]) << c.type << " at " << c.fs;
        EXPECT_EQ (h[0].wetL, h[1].wetL) << c.type << " at " << c.fs;
        EXPECT_EQ (h[0].wetR, h[1].wetR) << c.type << " at " << c.fs;
        EXPECT_EQ (h[0].tapL, h[1].tapL) << c.type << " at " << c.fs;
        EXPECT_FALSE (allZero (h[1].wetL));
    }
}

TEST_F (ReverbUnitAt48k, IdleBlocksPassTheInputAndSilenceTheHistories)
{
    auto params = fullWet (0);
    params.mix = 0.5f;
    run (unit, impulse (2048), params, onOff, true, 512);

    // Mix at or below 0.001 with the unit on: untouched, tails cut at once,
    // and the stereo section finds silence, not the last processed block.
    std::vector<float> x (512, 0.2f);
    params.mix = 0.001f;
    Histories h;
    EXPECT_EQ (run (unit, x, params, onOff, true, 512, &h), x);
    EXPECT_TRUE (unit.isActive());
    EXPECT_TRUE (allZero (h.tapL) && allZero (h.tapR) && allZero (h.wetL) && allZero (h.wetR));

}

TEST_F (ReverbUnitAt48k, SwitchingOffFadesTheTailThenResets)
{
    auto params = fullWet (1);
    params.mix = 0.5f;
    run (unit, impulse (4096), params, onOff, true, 512);

    // Off: the frame turns the ramp's target to 0; the tail fades over 720
    // samples and from then on the input passes through.
    onOff.setTargetValue (0.0f);
    const auto fading = run (unit, std::vector<float> (1024, 0.0f), params, onOff, false, 1024);
    EXPECT_NE (fading[10], 0.0f);
    for (size_t i = 720; i < fading.size(); ++i)
        ASSERT_EQ (fading[i], 0.0f) << i;

    std::vector<float> x (512, 0.3f);
    Histories h;
    EXPECT_EQ (run (unit, x, params, onOff, false, 512, &h), x);
    EXPECT_FALSE (unit.isActive());
    EXPECT_TRUE (allZero (h.wetL) && allZero (h.wetR));

    // On again: the old tail is gone.
    onOff.setTargetValue (1.0f);
    EXPECT_TRUE (allZero (run (unit, std::vector<float> (4096, 0.0f), params, onOff, true, 512)));
}

TEST (ReverbUnit, EveryTypeStaysFiniteAndBounded)
{
    // Long decay, shimmer and a boing-triggering click on each type, with a NaN
    // in the input: the output stays finite once the NaN has passed.
    for (const int type : { 0, 1, 2 })
    {
        ReverbUnit unit;
        unit.prepare (44100.0, 256);
        auto onOff = settledSmoother (44100.0, 1.0f);
        auto params = fullWet (type);
        params.mix = 0.7f;
        params.decay = 10.0f;
        params.shimmer = 0.8f;
        params.springFdnModMs = 0.5f;
        params.dispStages = 128;
        params.chirpLpfPoles = 2;
        params.boingDepthMs = 3.0f;

        std::vector<float> x (44100, 0.0f);
        x[0] = 1.0f;
        x[100] = std::numeric_limits<float>::quiet_NaN();
        for (size_t i = 20000; i < 21000; ++i)
            x[i] = 0.5f * std::sin (0.07f * (float) i);
        const auto y = run (unit, x, params, onOff, true, 256);
        for (size_t i = 101; i < y.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (y[i])) << type << " at " << i;
            ASSERT_LT (std::abs (y[i]), 20.0f) << type << " at " << i;
        }
    }
}

namespace
{
// Power of x[from..to) at `hz` under a Hann window (Goertzel).
double powerAt (const std::vector<float>& x, size_t from, size_t to, double hz, double fs)
{
    const double w = 2.0 * dsp::pi * hz / fs, coeff = 2.0 * std::cos (w);
    const auto n = (double) (to - from);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * dsp::pi * (double) (i - from) / n);
        const double s0 = (double) x[i] * hann + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}
} // namespace

TEST (ReverbUnit, ShimmerAddsTheOctaveAboveToTheTail)
{
    // A short 440 Hz tone into the hall; in the tail the shimmer's pitch
    // shifter must have put energy an octave up (880 Hz), not down (220 Hz),
    // and without shimmer there is next to none there.
    const double fs = 48000.0;
    std::vector<float> x (96000, 0.0f);
    for (size_t i = 0; i < 9600; ++i)
        x[i] = 0.05f * std::sin ((float) (2.0 * dsp::pi * 440.0 * (double) i / fs));

    std::array<double, 2> up {}, down {}, tone {}; // [0] without shimmer, [1] with
    for (const int on : { 0, 1 })
    {
        ReverbUnit unit;
        unit.prepare (fs, 512);
        auto onOff = settledSmoother (fs, 1.0f);
        auto params = fullWet (1);
        params.decay = 4.0f;
        params.shimmer = on == 1 ? 1.0f : 0.0f;
        const auto y = run (unit, x, params, onOff, true, 512);
        up[(size_t) on] = powerAt (y, 24000, 72000, 880.0, fs);
        down[(size_t) on] = powerAt (y, 24000, 72000, 220.0, fs);
        tone[(size_t) on] = powerAt (y, 24000, 72000, 440.0, fs);
    }
    // (Measured: about 15 times the octave energy without shimmer and 200
    // times the energy an octave down.)
    EXPECT_GT (up[1], 5.0 * up[0]);
    EXPECT_GT (up[1], 20.0 * down[1]);
    EXPECT_GT (tone[1], 0.0);
}
