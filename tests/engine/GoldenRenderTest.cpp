/*
 * Checks that the stored golden file holds the renderer's cases in order, that the
 * projection-based difference measure reads added noise at the right level, and that every case's
 * fresh render stays below -100 dB of its stored summary. Cases and summaries are each read once
 * from VARNU_GOLDEN_FILE into function-local statics. The parameterised suite gets one instance
 * per index of golden::cases(), named by caseName.
 */
#include <gtest/gtest.h>

#include "tests/support/GoldenRender.h"

#include <random>

namespace
{
const std::vector<golden::Case>& referenceCases()
{
    // Read once per process. On a failed read the case list is emptied, so the size checks report
    // the file as missing rather than working on partial data.
    static const auto loaded = []
    {
        std::pair<std::vector<golden::Case>, std::vector<golden::Summary>> r;
        if (! golden::read (VARNU_GOLDEN_FILE, r.first, r.second))
            r.first.clear();
        return r;
    }();
    return loaded.first;
}

const golden::Summary& referenceSummary (size_t index)
{
    // A separate read of the same file keeps only the summaries; at (index) throws if the index is
    // out of range.
    static const auto summaries = []
    {
        std::vector<golden::Case> cs;
        std::vector<golden::Summary> s;
        golden::read (VARNU_GOLDEN_FILE, cs, s);
        return s;
    }();
    return summaries.at (index);
}

class GoldenRender : public testing::TestWithParam<size_t>
{
};
} // namespace

// The file holds every case the renderer knows, in its order.
TEST (GoldenRenderFile, HoldsEveryCase)
{
    const auto expected = golden::cases();
    const auto& stored = referenceCases();
    ASSERT_EQ (stored.size(), expected.size()) << "missing or unreadable " << VARNU_GOLDEN_FILE;
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ (golden::caseName (stored[i]), golden::caseName (expected[i]));
}

// The projections estimate a difference's energy: noise added at -95 dB and at
// -105 dB relative to a signal reads within 2 dB of that.
TEST (GoldenRenderFile, ProjectionsMeasureADifferencesEnergy)
{
    // Fixed seed, so the noise and therefore the measured difference are reproducible.
    std::mt19937 rng (3);
    std::normal_distribution<float> gauss;
    for (double db : { -95.0, -105.0 })
    {
        golden::Projector a (1), b (1), a2 (2), b2 (2);
        // Amplitude factor for db, e.g. -95 dB gives about 1.78e-5.
        const float scale = (float) std::pow (10.0, db / 20.0);
        for (int i = 0; i < 100000; ++i)
        {
            const float x = 0.3f * std::sin (0.01f * (float) i) + 0.05f * gauss (rng);
            const float y = (float) std::sin (0.0037 * i) * 0.2f;
            a.add (x);
            b.add (x + scale * 0.3f * gauss (rng));
            a2.add (y);
            b2.add (y + scale * 0.2f * gauss (rng));
        }
        const golden::Summary reference { { a.finish(), a2.finish() } };
        const golden::Summary other { { b.finish(), b2.finish() } };
        // Signal energy per channel: 0.3^2/2 + 0.05^2 and 0.2^2/2; noise: (0.3 s)^2 and (0.2 s)^2.
        const double expected = 10.0
                              * std::log10 ((0.09 + 0.04) * scale * scale
                                            / (0.3 * 0.3 / 2 + 0.05 * 0.05 + 0.2 * 0.2 / 2));
        EXPECT_NEAR (golden::differenceDb (reference, other), expected, 2.0) << db;
    }
}

// Every case renders within -100 dB of its reference.
TEST_P (GoldenRender, MatchesTheReferenceRender)
{
    const size_t index = GetParam();
    const auto& stored = referenceCases();
    ASSERT_LT (index, stored.size()) << "missing or unreadable " << VARNU_GOLDEN_FILE;
    // Renders the stored case afresh and compares its projections with the stored summary of the
    // same index.
    const auto summary = golden::render (stored[index]);
    const double db = golden::differenceDb (referenceSummary (index), summary);
    RecordProperty ("difference_db", std::to_string (db));
    // Below -300 dB the projections are reported as identical rather than printing a huge negative
    // number.
    if (db < -300.0)
        std::printf ("%s: same projections as the reference\n", golden::caseName (stored[index]).c_str());
    else
        std::printf ("%s: difference %.1f dB\n", golden::caseName (stored[index]).c_str(), db);
    EXPECT_LT (db, -100.0) << golden::caseName (stored[index]);
}

// One test instance per index from 0 up to the renderer's case count, each named by its case.
INSTANTIATE_TEST_SUITE_P (Chain, GoldenRender, testing::Range<size_t> (0, golden::cases().size()),
                          [] (const testing::TestParamInfo<size_t>& param)
                          { return golden::caseName (golden::cases()[param.param]); });
