#include <gtest/gtest.h>

#include "shared/engine/ValveTables.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

TEST (ValveCurves, TriodeCurvesPassThroughTheirReferencePoints)
{
    struct Case { const char* what; float (*curve) (float); float x; float expected; float tolerance; };
    const Case cases[] = {
        { "biased stage at -1", triodeStageBiased, -1.0f, -0.545f, 0.002f },
        { "biased stage at 0", triodeStageBiased, 0.0f, 0.0f, 1.0e-6f },
        { "biased stage at +1", triodeStageBiased, 1.0f, 1.043f, 0.002f },
        { "pair at +1", triodePairCurve, 1.0f, 1.384f, 0.002f },
        { "pair at 0", triodePairCurve, 0.0f, 0.0f, 0.0f },
        { "stage at 0", triodeStageCurve, 0.0f, 0.0022f, 0.0002f },
        { "stage at +1", triodeStageCurve, 1.0f, 1.029f, 0.002f },
        { "mu60 at 0", triodeCurveMu60, 0.0f, 0.82f, 0.01f },
        { "mu44 at 0", triodeCurveMu44, 0.0f, 1.44f, 0.01f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.curve (c.x), c.expected, c.tolerance) << c.what;

    // The pair is odd; far below cut-off a stage's current is exactly zero.
    for (float x : { 0.1f, 0.5f, 1.3f, 2.9f })
        EXPECT_EQ (triodePairCurve (-x), -triodePairCurve (x)) << x;
    EXPECT_EQ (triodeCurrent (-1000.0f), 0.0f);
    EXPECT_GT (triodeCurrent (100.0f), 0.0f); // softplus's linear branch
}

TEST (ValveCurves, PentodePairsAreOddAndGrowWithScreenVoltage)
{
    struct Case { int curve; float volts; float expected; };
    const Case cases[] = {
        { 1, 250.0f, 1.00f }, { 2, 250.0f, 1.02f }, { 3, 250.0f, 1.09f }, { 4, 250.0f, 0.66f },
        { 1, 230.0f, 0.89f }, { 1, 300.0f, 1.28f }, { 1, 350.0f, 1.57f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (pentodePairCurve (c.curve, 1.0f, c.volts), c.expected, 0.006f)
            << "curve " << c.curve << " at " << c.volts << " V";

    for (int curve = 1; curve <= 4; ++curve)
        for (float volts : { 200.0f, 230.0f, 300.0f, 350.0f })
        {
            EXPECT_EQ (pentodePairCurve (curve, 0.0f, volts), 0.0f);
            for (float x : { 0.01f, 0.3f, 1.0f, 2.5f, 40.0f })
                EXPECT_EQ (pentodePairCurve (curve, -x, volts), -pentodePairCurve (curve, x, volts));
        }

    // Any number outside 1..4 is curve 4.
    EXPECT_EQ (pentodePairCurve (0, 0.7f, 250.0f), pentodePairCurve (4, 0.7f, 250.0f));
    EXPECT_EQ (pentodePairCurve (9, 0.7f, 250.0f), pentodePairCurve (4, 0.7f, 250.0f));
}

TEST (TubeTable, HoldsTheAntiderivativeAndExtendsItLinearly)
{
    const auto& t = staticTubeTable (TriodeTable::stage);
    EXPECT_EQ (t[0], 0.0);
    EXPECT_EQ (t[4096], (double) triodeStageCurve (-3.0f));
    EXPECT_EQ (t[4097], (double) triodeStageCurve (3.0f));

    EXPECT_EQ (tubeTableAntiderivative (t, -3.0), t[0]);
    EXPECT_EQ (tubeTableAntiderivative (t, 3.0), t[4095]);
    EXPECT_DOUBLE_EQ (tubeTableAntiderivative (t, -4.5), -1.5 * t[4096]);
    EXPECT_DOUBLE_EQ (tubeTableAntiderivative (t, 5.0), t[4095] + 2.0 * t[4097]);

    // The table integrates the curve: compare one interval with Simpson's rule.
    double simpson = 0.0;
    const int steps = 2000;
    const double lo = -1.0, hi = 1.5, h = (hi - lo) / steps;
    for (int i = 0; i <= steps; ++i)
    {
        const double w = (i == 0 || i == steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        simpson += w * triodeStageCurve ((float) (lo + i * h));
    }
    simpson *= h / 3.0;
    EXPECT_NEAR (tubeTableAntiderivative (t, hi) - tubeTableAntiderivative (t, lo), simpson, 1.0e-4);

    // Built the same way every time.
    const auto rebuilt = buildTubeTable (triodeStageCurve);
    EXPECT_EQ (rebuilt, t);
}

TEST (TubeTable, NonFiniteAndEdgeInputsStayInsideTheTable)
{
    const auto& t = staticTubeTable (TriodeTable::pair);
    const double atZero = tubeTableAntiderivative (t, 0.0);
    EXPECT_EQ (tubeTableAntiderivative (t, std::numeric_limits<double>::quiet_NaN()), atZero);
    EXPECT_EQ (tubeTableAntiderivative (t, std::numeric_limits<double>::infinity()), atZero);
    EXPECT_EQ (tubeTableAntiderivative (t, -std::numeric_limits<double>::infinity()), atZero);

    // Just below +3 the index product rounds to the last point: it must read
    // the last entry, not the slope stored after it.
    const double below = std::nextafter (3.0, 0.0);
    EXPECT_NEAR (tubeTableAntiderivative (t, below), t[4095], 1.0e-9);
    const double above = std::nextafter (-3.0, 0.0);
    EXPECT_NEAR (tubeTableAntiderivative (t, above), t[0], 1.0e-9);
}

TEST (Adaa, SmallStepsUseTheMidpointAndLargeStepsTheDifferenceQuotient)
{
    const auto& t = staticTubeTable (TriodeTable::stage);

    struct Case { float x1, x; };
    const Case midpointCases[] = {
        { 0.4f, 0.4f },        // equal inputs
        { 0.4f, 0.4009f },     // closer than 0.001
        { -0.004f, 0.0045f },  // both within 0.005 of zero
    };
    for (const auto& c : midpointCases)
    {
        float x1 = c.x1;
        const float y = adaaEvaluate (triodeStageCurve, t, c.x, x1);
        EXPECT_EQ (y, triodeStageCurve ((float) (((double) c.x + (double) c.x1) * 0.5))) << c.x1 << " -> " << c.x;
        EXPECT_EQ (x1, c.x);
    }

    // A large step gives the curve's mean over the interval.
    float x1 = -0.5f;
    const float y = adaaEvaluate (triodeStageCurve, t, 0.5f, x1);
    const double mean = (tubeTableAntiderivative (t, 0.5) - tubeTableAntiderivative (t, -0.5)) / 1.0;
    EXPECT_FLOAT_EQ (y, (float) mean);
    EXPECT_EQ (x1, 0.5f);

    // A slowly moving input follows the direct curve.
    float memory = -1.0f;
    for (int i = 0; i <= 200; ++i)
    {
        const float x = -1.0f + 0.01f * (float) i;
        const float out = adaaEvaluate (triodeStageCurve, t, x, memory);
        EXPECT_NEAR (out, triodeStageCurve (x - 0.005f), 2.0e-3f) << x;
    }

    // The power-curve step falls back to the power formula at its voltage.
    const auto& power = staticTubeTable (TriodeTable::stage); // any table: the midpoint path ignores it
    float p1 = 0.3f;
    EXPECT_EQ (adaaPowerCurve (3, 275.0f, power, 0.3f, p1), pentodePairCurve (3, 0.3f, 275.0f));
}

TEST (PowerTableCache, BuildsEachKeyOnceAndPublishesItToTheLookup)
{
    PowerTableCache cache;
    EXPECT_EQ (cache.size(), 0);
    EXPECT_EQ (cache.find (2, 300), nullptr);

    const TubeTable& a = cache.get (2, 300);
    const TubeTable& b = cache.get (2, 300);
    EXPECT_EQ (&a, &b);
    EXPECT_EQ (cache.size(), 1);
    EXPECT_EQ (cache.find (2, 300), &a);

    const TubeTable& c = cache.get (2, 301);
    EXPECT_NE (&c, &a);
    EXPECT_EQ (cache.size(), 2);
    EXPECT_EQ (cache.find (2, 301), &c);
    EXPECT_EQ (cache.find (3, 300), nullptr);

    // The table is the power curve's antiderivative at that voltage.
    EXPECT_EQ (a, buildTubeTable ([] (float x) { return pentodePairCurve (2, x, 300.0f); }));

    // Another curve number builds curve 4 under its own key; the lookup,
    // which only serves curves 1..4, does not see it.
    const TubeTable& odd = cache.get (7, 250);
    EXPECT_EQ (odd, cache.get (4, 250));
    EXPECT_NE (&odd, &cache.get (4, 250));
    EXPECT_EQ (cache.find (7, 250), nullptr);
    EXPECT_EQ (cache.find (2, -1), nullptr);
    EXPECT_EQ (cache.find (2, 1000), nullptr);
}

TEST (PowerTableCache, LookupVoltsRoundsAndRejectsWhatHasNoSlot)
{
    struct Case { float vsg; int volts; };
    const Case cases[] = {
        { 230.0f, 230 }, { 349.6f, 350 }, { 349.4f, 349 }, { 350.0f, 350 }, { 0.2f, 0 }, { 998.9f, 999 },
        { 999.5f, -1 }, { -3.0f, -1 }, { 1.0e9f, -1 },
        { std::numeric_limits<float>::quiet_NaN(), -1 }, { std::numeric_limits<float>::infinity(), -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PowerTableCache::lookupVolts (c.vsg), c.volts) << c.vsg;
}

TEST (PowerTableCache, LookupsRunWhileAnotherThreadBuilds)
{
    PowerTableCache cache;
    std::atomic<bool> done { false };
    std::thread builder ([&]
    {
        for (int volts = 200; volts < 216; ++volts)
            cache.get (1 + volts % 4, volts);
        done = true;
    });

    // The lookup never blocks; whatever it sees is a complete table.
    int seen = 0;
    while (! done.load())
        for (int volts = 200; volts < 216; ++volts)
            if (const auto* t = cache.find (1 + volts % 4, volts))
            {
                EXPECT_EQ ((*t)[0], 0.0);
                ++seen;
            }
    builder.join();

    for (int volts = 200; volts < 216; ++volts)
        EXPECT_NE (cache.find (1 + volts % 4, volts), nullptr);
    EXPECT_EQ (cache.size(), 16);
    (void) seen;
}

TEST (ValveCurves, CurvesAtSeveralPointsGiveTheSingleCurvesBits)
{
    // Points across cut-off, the exp-log middle, softplus's linear branch and
    // a non-finite input, one and two at a time.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float points[] = { -60.0f, -2.5f, -0.7f, 0.0f, 0.013f, 0.9f, 2.9f, 60.0f, nan };
    const auto same = [] (float a, float b)
    {
        std::uint32_t ba, bb;
        std::memcpy (&ba, &a, sizeof ba);
        std::memcpy (&bb, &b, sizeof bb);
        return ba == bb;
    };
    for (float first : points)
        for (float second : points)
        {
            const float x[2] = { first, second };
            float pair[2], one[1];
            triodePairCurves (x, 2, pair);
            triodePairCurves (x, 1, one);
            EXPECT_TRUE (same (pair[0], triodePairCurve (first))) << first;
            EXPECT_TRUE (same (pair[1], triodePairCurve (second))) << second;
            EXPECT_TRUE (same (one[0], triodePairCurve (first))) << first;
            for (int curve : { 1, 2, 3, 4, 7 })
            {
                pentodePairCurves (curve, x, 2, 350.0f, pair);
                EXPECT_TRUE (same (pair[0], pentodePairCurve (curve, first, 350.0f))) << curve << " " << first;
                EXPECT_TRUE (same (pair[1], pentodePairCurve (curve, second, 350.0f))) << curve << " " << second;
            }
        }
}

TEST (Adaa, SeveralInputsMatchOneAtATimeWithTheirOwnMemories)
{
    // Each input takes its own path (midpoint or difference quotient) and
    // leaves its own memory, as one step of adaaEvaluate would.
    const auto& t = staticTubeTable (TriodeTable::pair);
    struct Case { float x1[2], x[2]; };
    const Case cases[] = {
        { { 0.4f, 0.4f }, { 0.4009f, 0.4005f } }, // both midpoints
        { { -0.5f, 0.4f }, { 0.5f, 0.4f } },      // quotient, midpoint
        { { 0.3f, -1.0f }, { 0.3002f, 2.0f } },   // midpoint, quotient
        { { -2.0f, 1.0f }, { 2.5f, -4.0f } },     // both quotients, one past the table
    };
    for (const auto& c : cases)
    {
        float memories[2] = { c.x1[0], c.x1[1] }, out[2];
        adaaEvaluatePoints (triodePairCurves, t, c.x, memories, 2, out);
        for (int j = 0; j < 2; ++j)
        {
            float memory = c.x1[j];
            EXPECT_EQ (out[j], adaaEvaluate (triodePairCurve, t, c.x[j], memory)) << c.x1[j] << " -> " << c.x[j];
            EXPECT_EQ (memories[j], memory);
        }
    }
}

TEST (Adaa, ARunOfInputsMatchesOneStepAtATime)
{
    // Small and large steps, a held input, inputs past the table and a
    // non-finite one, over more than one of the run's internal chunks.
    std::vector<float> x;
    for (int i = 0; i < 150; ++i)
        x.push_back (i % 7 == 0 ? 0.25f : 2.8f * std::sin (0.05f * (float) i) + (i % 3 == 0 ? 0.0004f : 0.0f));
    x[40] = x[41] = x[42] = -0.3f;
    x[90] = 4.5f;
    x[91] = std::numeric_limits<float>::quiet_NaN();
    const auto& t = staticTubeTable (TriodeTable::stage);
    for (int len : { 1, 31, 64, 150 })
    {
        float runMemory = 0.1f, stepMemory = 0.1f;
        std::vector<float> out ((size_t) len);
        adaaStretch (triodeStageCurve, t, x.data(), len, runMemory, out.data());
        for (int i = 0; i < len; ++i)
        {
            const float expected = adaaEvaluate (triodeStageCurve, t, x[(size_t) i], stepMemory);
            EXPECT_EQ (std::memcmp (&out[(size_t) i], &expected, sizeof (float)), 0) << len << " " << i;
        }
        EXPECT_EQ (std::memcmp (&runMemory, &stepMemory, sizeof (float)), 0) << len;
    }
}
