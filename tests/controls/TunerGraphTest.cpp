/*
 * Exercises TunerGraph by writing its state directly or through pushReading, then inspecting
 * pixels rendered at 400x200. The fixture holds the layout the assertions rely on: trace width,
 * panel centre and the cents-to-row mapping. show() marks a reading valid without touching history
 * or range. The tests cover the empty state, how each update fills the 256-slot history ring and
 * eases the range, grid and band drawing, the panel's arrow-or-OK choice, edge clamping, gaps,
 * theme caching and degenerate values. RepaintProbe counts the repaints a call requests.
 */
#include <gtest/gtest.h>

#include "shared/controls/TunerGraph.h"
#include "shared/controls/VarnuLookAndFeel.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/controls/RepaintProbe.h"

#include <cmath>
#include <limits>

using ControlTest::pixelAt;
using ControlTest::render;

namespace
{
    // 400 x 200: trace width Wt = 328, panel P = 72 (centre x 364), y0 = 100.
    struct GraphFixture : public ::testing::Test
    {
        TunerGraph graph;
        // Wt + P = 400, and the panel centre is cx = 328 + 72 / 2 = 364. y0 is the row for 0
        // cents, halfway down the 200-pixel height.
        const float Wt = 328.0f, P = 72.0f, cx = 364.0f, y0 = 100.0f;
        const juce::Colour accent { 0xffe8872a }, green { 0xff40ff40 };
        const juce::Colour background { 0xff0a0a0a }, lineColour { 0xff1a1a1a };

        void SetUp() override { graph.setSize (400, 200); }
        // lightTheme is process-wide, so a test that sets it must not leave the light theme on for
        // the next test.
        void TearDown() override { lightTheme = false; }

        // Plus or minus range cents spans 100 rows either side of y0; at range 50, 25 cents lands
        // on row 100 - 50 = 50.
        float yOf (float c) const { return y0 - 100.0f * c / graph.range; }

        // Only valid, note and cents change, so history, writeIndex and range stay as they were.
        void show (float cents, int note = 69)
        {
            graph.valid = true;
            graph.note = note;
            graph.cents = cents;
        }
    };

    // The area is clipped to the image first, so a rectangle reaching past it counts only the
    // pixels inside.
    int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;
        return n;
    }
}

TEST_F (GraphFixture, StartsEmptyWithDashesInThePanel)
{
    // The value -999 marks an empty slot, which the trace treats as a gap.
    for (float v : graph.history)
        ASSERT_EQ (v, -999.0f);
    EXPECT_EQ (graph.writeIndex, 0);
    EXPECT_FALSE (graph.valid);
    EXPECT_FLOAT_EQ (graph.range, 50.0f);
    EXPECT_EQ (graph.accentColour, accent);

    const auto image = render (graph);
    // The panel region starts one column right of the trace, so the trace's last column is not
    // counted.
    const juce::Rectangle<int> panel ((int) Wt + 1, 0, 400 - (int) Wt - 1, 200);
    EXPECT_EQ (countColour (image, panel, green), 0);
    EXPECT_EQ (countColour (image, panel, accent), 0);
    // "--" in grey: thin strokes, so look for anything off the background.
    const juce::Rectangle<int> dashes ((int) Wt, 80, 72, 20);
    // At least one pixel in rows 80..99 must differ from the background; an exact colour match
    // would miss the thin antialiased dash strokes.
    EXPECT_LT (countColour (image, dashes, background), dashes.getWidth() * dashes.getHeight());
    // Rows 0..78 of the panel are blank, so no note name or arrow appears before a reading
    // arrives.
    EXPECT_EQ (countColour (image, { (int) Wt + 1, 0, 71, 79 }, background), 71 * 79) << "nothing else in the panel";
}

//==============================================================================
struct ReadingCase
{
    const char* name;
    bool readingValid;
    int note;
    float cents;
    // The steps show that a usable reading needs readingValid, a finite value and a size under 80
    // cents: -79.9 passes and 80 fails.
    bool usable;
    float target;   // where the range heads
};

TEST_F (GraphFixture, EachUpdateWritesOneSlotAndEasesTheRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // A usable reading under 10 cents in size (2 and -9.9, but not 10) heads the range for 15.
    // Anything else, unusable readings included, heads it for 50.
    const ReadingCase steps[] = {
        { "in tune closes in", true, 69, 2.0f, true, 15.0f },
        { "just inside 10 cents", true, 69, -9.9f, true, 15.0f },
        { "10 cents opens out", true, 70, 10.0f, true, 50.0f },
        { "80 cents is unusable", true, 71, 80.0f, false, 50.0f },
        { "no reading", false, 72, 1.0f, false, 50.0f },
        { "a NaN reading", true, 73, nan, false, 50.0f },
        { "-79.9 is usable", true, 40, -79.9f, true, 50.0f },
        { "in tune again", true, 45, 0.0f, true, 15.0f },
    };

    // The test keeps its own model of the graph: the range moves 8 % toward the target per update,
    // and note and cents hold the last usable reading. The first step gives 50 + (15 - 50) x 0.08
    // = 47.2.
    float range = 50.0f;
    int lastNote = 0;
    float lastCents = 0.0f;
    auto& probe = RepaintProbe::attach (graph);

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& s = steps[i];
        SCOPED_TRACE (s.name);

        graph.pushReading (s.readingValid, s.note, s.cents);

        if (s.usable)
        {
            lastNote = s.note;
            lastCents = s.cents;
        }

        range += (s.target - range) * 0.08f;

        EXPECT_EQ (graph.valid, s.usable);
        // Every update writes slot i, storing -999 when unusable, so the ring advances one slot
        // per call.
        EXPECT_EQ (graph.history[i], s.usable ? s.cents : -999.0f);
        EXPECT_EQ (graph.writeIndex, (int) i + 1);
        EXPECT_EQ (graph.note, lastNote) << "an unusable update keeps the last note";
        EXPECT_EQ (graph.cents, lastCents);
        EXPECT_NEAR (graph.range, range, 1e-4f);
        // Each pushReading requests exactly one repaint, usable or not.
        EXPECT_EQ (probe.take(), 1);
    }
}

TEST_F (GraphFixture, RangeSettlesAndTheIndexWraps)
{
    for (int i = 0; i < 300; ++i)
        graph.pushReading (true, 64, 1.0f);

    // After 300 steps at 8 %, the remaining gap is 35 x 0.92^300, far below 0.01.
    EXPECT_NEAR (graph.range, 15.0f, 0.01f);
    // 300 writes into the 256-slot ring leave the index at 44; after 600 writes it is 600 - 2 x
    // 256 = 88.
    EXPECT_EQ (graph.writeIndex, 300 - 256);

    for (int i = 0; i < 300; ++i)
        graph.pushReading (false, 0, 0.0f);

    EXPECT_NEAR (graph.range, 50.0f, 0.01f);
    EXPECT_EQ (graph.writeIndex, (600 - 512));
}

//==============================================================================
struct GridCase
{
    float range;
    float cents;
    bool drawn;
};

TEST_F (GraphFixture, CentsLinesSwitchToTheFineSetBelowThirty)
{
    // Above 30 the coarse set draws 25 and -10 but not 5. At 30 and below, the fine set draws 5,
    // 10, -5 and -15 but not 25. The cases 15/25 and 15/50 map to rows -66 and -233 and are
    // skipped.
    const GridCase cases[] = {
        { 50.0f, 25.0f, true }, { 50.0f, -10.0f, true }, { 50.0f, 5.0f, false },
        { 31.0f, 25.0f, true }, { 31.0f, 5.0f, false }, { 31.0f, -10.0f, true },
        { 30.0f, 5.0f, true }, { 30.0f, 25.0f, false }, { 30.0f, -15.0f, true },
        { 15.0f, 10.0f, true }, { 15.0f, -5.0f, true }, { 15.0f, 25.0f, false }, { 15.0f, 50.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("range ") + juce::String (c.range) + " cents " + juce::String (c.cents));
        graph.range = c.range;
        const auto image = render (graph);
        const int row = (int) yOf (c.cents);

        if (row < 1 || row > 198)
            continue;   // off the graph: nothing to see either way

        // Column 200 lies inside the trace area, clear of the panel.
        EXPECT_EQ (image.getPixelAt (200, row) == lineColour, c.drawn);
    }
}

TEST_F (GraphFixture, InTuneBandSpansFourCentsEachSide)
{
    graph.range = 20.0f;   // band from y(+4) = 80 to y(-4) = 120
    const auto image = render (graph);
    const juce::Colour band (0xff2c6a2c);

    // Rows 81 and 118 sit just inside the 80..120 band, and rows 78 and 121 just outside it, so
    // both band edges are pinned to within a pixel or two.
    EXPECT_EQ (image.getPixelAt (200, 81), band);
    EXPECT_EQ (image.getPixelAt (200, 118), band);
    EXPECT_EQ (image.getPixelAt (200, 78), background);
    EXPECT_EQ (image.getPixelAt (200, 121), background);
}

//==============================================================================
struct PanelCase
{
    float cents;
    enum Shows { sharpArrow, flatArrow, ok } shows;
};

TEST_F (GraphFixture, ArrowAtFourCentsOrMoreOkBelow)
{
    const PanelCase cases[] = {
        { 4.0f, PanelCase::sharpArrow }, { 25.0f, PanelCase::sharpArrow },
        { -4.0f, PanelCase::flatArrow }, { -60.0f, PanelCase::flatArrow },
        { 3.9f, PanelCase::ok }, { -3.9f, PanelCase::ok }, { 0.0f, PanelCase::ok },
    };

    // G = 0.3 x 72 = 21.6, so the arrows are sampled 10.8 rows from y0: the sharp arrow below
    // centre, the flat one above.
    const float G = 0.3f * P;
    const juce::Colour sharp (0xffff6644), flat (0xff4488ff);
    // F = max(22, 28.8) = 28.8, so the OK box is int(40.32) = 40 rows high, starts at y = 100 - 20
    // = 80 and spans the full panel width.
    const float F = std::max (22.0f, 0.4f * P);
    const juce::Rectangle<int> okBox ((int) Wt, (int) (y0 - (float) (int) (1.4f * F) / 2.0f), (int) P, (int) (1.4f * F));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cents);
        show (c.cents);
        const auto image = render (graph);

        EXPECT_EQ (pixelAt (image, { cx, y0 + 0.5f * G }) == sharp, c.shows == PanelCase::sharpArrow);
        EXPECT_EQ (pixelAt (image, { cx, y0 - 0.5f * G }) == flat, c.shows == PanelCase::flatArrow);
        // More than 20 green pixels in the box count as the OK text being drawn.
        EXPECT_EQ (countColour (image, okBox, green) > 20, c.shows == PanelCase::ok);

        // The dot at the trace's end takes the same colour rule.
        const float dotY = juce::jlimit (3.0f, 197.0f, yOf (c.cents));
        EXPECT_EQ (pixelAt (image, { Wt - 4.0f, dotY }), c.shows == PanelCase::ok ? green : accent);
    }

    // Invalid: no dot, no note, no arrow; the stored cents stay.
    graph.valid = false;
    const auto image = render (graph);
    EXPECT_EQ (countColour (image, { (int) Wt + 1, 0, 71, 200 }, green), 0);
    EXPECT_EQ (countColour (image, { (int) Wt + 1, 0, 71, 200 }, sharp) + countColour (image, { (int) Wt + 1, 0, 71, 200 }, flat), 0);
    // The last case showed 0 cents, and clearing valid leaves that value in place.
    EXPECT_FLOAT_EQ (graph.cents, 0.0f);
}

TEST_F (GraphFixture, ReadingsBeyondTheRangeRunAlongTheEdges)
{
    // At range 15, 60 cents maps to row 100 - 400 = -300, far above the graph, so the trace must
    // be clamped to the edge rather than dropped.
    graph.range = 15.0f;
    graph.history.fill (60.0f);
    auto image = render (graph);

    // The trace holds to row 1; the strong end of its gradient is near the right.
    const auto edge = image.getPixelAt (320, 1);
    EXPECT_NE (edge, background);
    EXPECT_GT (edge.getRed(), edge.getBlue());
    // Row 6 is background, so the clamped trace stays within the top few rows.
    EXPECT_EQ (image.getPixelAt (320, 6), background);

    graph.history.fill (-60.0f);
    image = render (graph);
    // At -60 the trace runs along row 198 with strong red, while row 193 stays empty.
    EXPECT_GT (image.getPixelAt (320, 198).getRed(), 0x80);
    EXPECT_EQ (image.getPixelAt (320, 193), background);

    // The dot is held 3 px inside.
    show (60.0f);
    image = render (graph);
    // At range 15, 60 cents would put the dot at row -300; it is held at row 3, in the accent
    // because 60 is past the in-tune limit.
    EXPECT_EQ (pixelAt (image, { Wt - 4.0f, 3.0f }), accent);
}

TEST_F (GraphFixture, GapsBreakTheTrace)
{
    graph.range = 50.0f;
    // At range 50, 30 cents is row 100 - 60 = 40.
    const int row = (int) yOf (30.0f);

    // Every other slot a gap: no two neighbours, so nothing to stroke.
    for (size_t i = 0; i < graph.history.size(); ++i)
        graph.history[i] = (i % 2 == 0) ? 30.0f : -999.0f;

    // x = 160 is mid-trace, where any stroked segment would show.
    EXPECT_EQ (render (graph).getPixelAt (160, row), background);

    // Pairs of readings do make segments.
    for (size_t i = 0; i < graph.history.size(); ++i)
        graph.history[i] = (i % 4 < 2) ? 30.0f : -999.0f;

    // Slots 0-1, 4-5 and so on hold readings, so each pair joins into a short segment, and several
    // must light row 40 over these 70 columns.
    int lit = 0;
    const auto image = render (graph);
    for (int x = 250; x < 320; ++x)
        lit += image.getPixelAt (x, row) != background ? 1 : 0;
    EXPECT_GT (lit, 10);
}

TEST_F (GraphFixture, ThemeIsCachedAndRefreshedOnChangeOnly)
{
    auto& probe = RepaintProbe::attach (graph);
    // Changing the accent stores it but requests no repaint.
    graph.setAccentColour (juce::Colour (0xff3366ff));
    EXPECT_EQ (graph.accentColour, juce::Colour (0xff3366ff));
    EXPECT_EQ (probe.take(), 0);

    // With the theme flag unchanged, refreshTheme requests nothing.
    graph.refreshTheme();
    EXPECT_EQ (probe.take(), 0);

    lightTheme = true;
    EXPECT_EQ (render (graph).getPixelAt (200, 30), background) << "painting reads the cached flag";
    // Only now does the changed flag reach the cache; this costs one repaint, after which the
    // light background shows.
    graph.refreshTheme();
    EXPECT_EQ (probe.take(), 1);
    EXPECT_EQ (render (graph).getPixelAt (200, 30), juce::Colour (0xffe6e6e6));
}

TEST_F (GraphFixture, TinySizesAndOddValuesPaintWithoutTrouble)
{
    // Slot values sweep -85..84 cents, and slots 7 and 8 hold NaN and infinity. Together with
    // zero, negative and NaN ranges and out-of-range notes, paint meets non-finite and degenerate
    // values in every input it reads.
    for (size_t i = 0; i < graph.history.size(); ++i)
        graph.history[i] = (float) ((int) i % 170 - 85);
    graph.history[7] = std::numeric_limits<float>::quiet_NaN();
    graph.history[8] = std::numeric_limits<float>::infinity();

    const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 3, 3 }, { 10, 2 }, { 2, 50 }, { 400, 200 } };

    for (const float range : { 50.0f, 15.0f, 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() })
        for (const auto size : sizes)
        {
            graph.setSize (size.x, size.y);
            graph.range = range;
            show (-3.0f, -5);
            render (graph);
            show (std::numeric_limits<float>::quiet_NaN(), 1000);
            render (graph);
        }

    // The test passes as long as no render call crashes or trips an assertion.
    SUCCEED();
}
