/*
 * Checks a MatrixPad control by calling its setters and mouse handlers directly. Each test then
 * inspects the callbacks fired, the repaints counted, the layout geometry and pixels of rendered
 * images. The fixture gives the pad a size of 300 by 300. It records every onDragStart,
 * onXYChange, onZChange and onDragEnd call as a string in one shared log, so a gesture is checked
 * as an ordered event list. RepaintProbe counts repaints since its last take(), and render
 * produces images that are compared pixel by pixel. Tests that switch the global lightTheme on
 * rely on TearDown switching it off again.
 */
#include <gtest/gtest.h>

#include "shared/controls/MatrixPad.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/controls/VarnuLookAndFeel.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/controls/RepaintProbe.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using ControlTest::mouseAt;
using ControlTest::pixelAt;
using ControlTest::render;

namespace
{
    using Log = std::vector<std::string>;

    // Formats a value with four decimal places so that an expected entry and a logged entry built
    // from the same float compare equal as strings.
    std::string entry (const char* what, float v)
    {
        return std::string (what) + "=" + juce::String (v, 4).toStdString();
    }

    // Shared by every pad test; tests that loop over cases clear the log themselves before each
    // case.
    struct PadFixture : public ::testing::Test
    {
        MatrixPad pad;
        Log log;

        void SetUp() override
        {
            // A 300 by 300 pad leaves an inner area of 296 by 296 once the 2 px border on each
            // side is removed, the figure the geometry cases start from.
            pad.setSize (300, 300);
            pad.onDragStart = [this] { log.push_back ("start"); };
            pad.onDragEnd = [this] { log.push_back ("end"); };
            // X and Y arrive together, so each move produces one combined "x=... y=..." entry
            // rather than two.
            pad.onXYChange = [this] (float x, float y) { log.push_back (entry ("x", x) + " " + entry ("y", y)); };
            pad.onZChange = [this] (float z) { log.push_back (entry ("z", z)); };
        }

        // lightTheme is a global, so resetting it here keeps a light-theme test from changing the
        // rendering of later tests.
        void TearDown() override { lightTheme = false; }

        juce::Rectangle<float> square() const { return pad.geometry().square; }
    };

    // Walks the pixels of a's dimensions only; both images always come from renders of the same
    // pad at the same size.
    bool images_equal (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Pixels of the white info text (all channels high) inside an area.
    int whiteTextPixels (const juce::Image& image, juce::Rectangle<float> area)
    {
        int n = 0;
        // Clips the area to the image bounds so that a box placed beside a puck near an edge never
        // reads outside the image.
        const auto a = area.getSmallestIntegerContainer().getIntersection (image.getBounds());

        for (int y = a.getY(); y < a.getBottom(); ++y)
            for (int x = a.getX(); x < a.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // A pixel counts only if every channel exceeds 180, which excludes the dark panel
                // and coloured pixels such as the accent.
                n += (c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180) ? 1 : 0;
            }

        return n;
    }
}

//==============================================================================
TEST_F (PadFixture, StartsAsTheEditorExpects)
{
    // A separate default-constructed pad, so the size and callbacks set in SetUp play no part in
    // the defaults checked here.
    MatrixPad fresh;
    EXPECT_FLOAT_EQ (fresh.x, 0.5f);
    EXPECT_FLOAT_EQ (fresh.y, 0.5f);
    EXPECT_FLOAT_EQ (fresh.z, 0.5f);
    EXPECT_TRUE (fresh.zEnabled);
    EXPECT_EQ (fresh.accentColour, juce::Colour (0xffe8872a));
    EXPECT_EQ (fresh.axisLabels[0], "Overdrive");
    EXPECT_EQ (fresh.axisLabels[1], "Fuzz");
    EXPECT_EQ (fresh.axisLabels[2], "Soft");
    EXPECT_EQ (fresh.axisLabels[3], "Hard");
    EXPECT_FALSE (fresh.micMode || fresh.phaseIsPulse || fresh.lightThemeCache);
    // The default readout is the label "Vol" followed by z as a whole percentage.
    EXPECT_EQ (fresh.zReadoutText(), "Vol: 50%");
}

TEST_F (PadFixture, SquareFollowsTheLabelsAndNeverShrinksBelowForty)
{
    // The font size is 0.022 times the smaller inner side, kept between 8 and 14. For 900 by 900,
    // 0.022 x 896 is about 19.7, so the cap of 14 applies.
    const struct { int w, h; float fontSize; } cases[] = {
        { 300, 300, 8.0f },     // 0.022 x 296 is below the smallest label size
        { 700, 500, 10.912f },  // 0.022 x 496
        { 900, 900, 14.0f },    // capped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        pad.setSize (c.w, c.h);
        const auto geo = pad.geometry();
        // Inner width and height after the 2 px border on every side.
        const float W = (float) c.w - 4.0f, H = (float) c.h - 4.0f;

        EXPECT_NEAR (geo.labelFontSize, c.fontSize, 1e-3f);
        EXPECT_NEAR (geo.labelInset, 0.6f * c.fontSize, 1e-3f);
        EXPECT_NEAR (geo.labelHeight, 1.7f * c.fontSize, 1e-3f);

        const auto font = VarnuFonts::bold (c.fontSize);
        // Horizontal room reserved on each side: the wider of the first two axis labels plus 1.2
        // font sizes.
        const float margin = 1.2f * c.fontSize + std::max (juce::GlyphArrangement::getStringWidth (font, "Overdrive"),
                                                           juce::GlyphArrangement::getStringWidth (font, "Fuzz"));
        // The side is the smaller of the width less both margins and the height less two label
        // heights (2 x 1.7 font sizes).
        const float S = std::min (W - 2.0f * margin, H - 3.4f * c.fontSize);

        EXPECT_NEAR (geo.square.getWidth(), S, 1e-3f);
        EXPECT_EQ (geo.square.getWidth(), geo.square.getHeight());
        // The square is centred in the inner area and shifted by the 2 px border.
        EXPECT_NEAR (geo.square.getX(), W / 2.0f + 2.0f - S / 2.0f, 1e-3f);
        EXPECT_NEAR (geo.square.getY(), H / 2.0f + 2.0f - S / 2.0f, 1e-3f);
    }

    // Too small for the labels: the square keeps a side of 40 and may overlap them.
    for (const auto size : { juce::Point<int> (30, 30), juce::Point<int> (0, 0), juce::Point<int> (90, 20) })
    {
        pad.setSize (size.x, size.y);
        const auto sq = square();
        EXPECT_FLOAT_EQ (sq.getWidth(), 40.0f);
        EXPECT_FLOAT_EQ (sq.getX(), std::max (0.0f, (float) size.x - 4.0f) / 2.0f + 2.0f - 20.0f);
        EXPECT_FLOAT_EQ (sq.getY(), std::max (0.0f, (float) size.y - 4.0f) / 2.0f + 2.0f - 20.0f);
    }
}

//==============================================================================
// A click at a point given relative to the square (fractions, may lie outside).
struct ClickCase
{
    const char* name;
    float fx, fy;            // position in square widths from its top-left corner
    // Whether the click should fire onXYChange at all.
    bool moves;
    float x, y;              // resulting puck position
};

TEST_F (PadFixture, ClickMapsIntoTheSquareAndAlwaysOpensAndClosesAGesture)
{
    // Y counts upward from the square's bottom edge, so fy 0.25 gives y 0.75. Points outside the
    // square clamp to 0..1 on each axis. The centre case moves the puck by less than 0.001, so no
    // XY change is logged.
    const ClickCase cases[] = {
        { "centre: no move within 0.001", 0.5f, 0.5f, false, 0.5f, 0.5f },
        { "a quarter in, a quarter down", 0.25f, 0.25f, true, 0.25f, 0.75f },
        { "left of the square sets X to 0", -0.3f, 0.5f, true, 0.0f, 0.5f },
        { "below the square sets Y to 0", 0.5f, 1.4f, true, 0.5f, 0.0f },
        { "beyond the top-right corner", 1.5f, -0.5f, true, 1.0f, 1.0f },
        { "bottom-left corner", 0.0f, 1.0f, true, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pad.setXValue (0.5f);
        pad.setYValue (0.5f);
        // Attached anew per case so that take() counts only this click's repaints: one when the
        // puck moves, none when it stays.
        auto& probe = RepaintProbe::attach (pad);
        log.clear();

        const auto sq = square();
        const juce::Point<float> at (sq.getX() + c.fx * sq.getWidth(), sq.getY() + c.fy * sq.getHeight());
        pad.mouseDown (mouseAt (pad, at.x, at.y));
        pad.mouseUp (mouseAt (pad, at.x, at.y));

        // Every click logs a start and an end, even when the puck doesn't move.
        Log expected { "start" };
        if (c.moves)
            expected.push_back (entry ("x", c.x) + " " + entry ("y", c.y));
        expected.push_back ("end");

        EXPECT_EQ (log, expected);
        EXPECT_NEAR (pad.x, c.x, 1e-5f);
        EXPECT_NEAR (pad.y, c.y, 1e-5f);
        EXPECT_EQ (probe.take(), c.moves ? 1 : 0);
    }
}

//==============================================================================
struct ZDragCase
{
    const char* name;
    bool zEnabled;
    float startZ;
    std::vector<int> rowsUp;   // drag positions, pixels above the press
    // The onZChange entries expected during the drag, in order.
    Log zLog;
    float endZ;
};

TEST_F (PadFixture, VerticalDragEditsZOnly)
{
    // Z changes by 1/150 per pixel of upward travel from the press and is clamped to 0..1. From 0,
    // 75 px gives 0.5 and 150 px gives 1.0; at 200 px z stays at 1, so nothing more is logged.
    // From 0.2, -15 px gives 0.1 and -60 px clamps to 0. A drag that leaves z unchanged logs
    // nothing.
    const ZDragCase cases[] = {
        { "150 px up from 0 reaches 1", true, 0.0f, { 75, 150, 200 }, { entry ("z", 0.5f), entry ("z", 1.0f) }, 1.0f },
        { "no dead zone: 1 px moves 1/150", true, 0.5f, { 1 }, { entry ("z", 0.5f + 1.0f / 150.0f) }, 0.5f + 1.0f / 150.0f },
        { "down from 0.2", true, 0.2f, { -15, -60 }, { entry ("z", 0.1f), entry ("z", 0.0f) }, 0.0f },
        { "already at 1", true, 1.0f, { 30 }, {}, 1.0f },
        { "Z disabled: nothing", false, 0.3f, { 50, -50 }, {}, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pad.zEnabled = c.zEnabled;
        pad.setZValue (c.startZ);
        pad.setXValue (0.5f);
        pad.setYValue (0.5f);
        log.clear();

        const auto sq = square();
        // The press row is rounded to a whole pixel, so it can land up to half a pixel off the
        // square's centre.
        const float px = sq.getCentreX(), py = (float) juce::roundToInt (sq.getCentreY());
        pad.mouseDown (mouseAt (pad, px, py));
        for (int up : c.rowsUp)
            pad.mouseDrag (mouseAt (pad, px + 37.0f, py - (float) up));   // sideways too: the puck stays
        pad.mouseUp (mouseAt (pad, px, py));

        Log expected { "start" };
        // If that rounding moves the press more than 0.001 of the side from centre, mouseDown
        // itself moves the puck. Its Y is then 1 minus the fraction down from the top, while X
        // stays 0.5.
        if (std::abs (sq.getCentreY() - py) / sq.getHeight() > 0.001f)
            expected.push_back (entry ("x", 0.5f) + " " + entry ("y", 1.0f - (py - sq.getY()) / sq.getHeight()));
        expected.insert (expected.end(), c.zLog.begin(), c.zLog.end());
        expected.push_back ("end");

        EXPECT_EQ (log, expected);
        EXPECT_NEAR (pad.z, c.endZ, 1e-6f);
        EXPECT_NEAR (pad.x, 0.5f, 1e-6f);
    }
}

TEST_F (PadFixture, SettersClampRepaintAndFireNothing)
{
    auto& probe = RepaintProbe::attach (pad);
    // A NaN input is stored as 0 by every setter.
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const struct { float in, stored; } values[] = { { 1.4f, 1.0f }, { -2.0f, 0.0f }, { 0.3f, 0.3f }, { nan, 0.0f } };

    for (const auto& v : values)
    {
        pad.setXValue (v.in);
        pad.setYValue (v.in);
        pad.setZValue (v.in);
        EXPECT_FLOAT_EQ (pad.x, v.stored);
        EXPECT_FLOAT_EQ (pad.y, v.stored);
        EXPECT_FLOAT_EQ (pad.z, v.stored);
        // Each setter repaints once per call.
        EXPECT_EQ (probe.take(), 3);
    }

    pad.setAxisLabels ("Clean", "Crunch", "Dark", "Bright");
    pad.setInfoLines ("AUTO MIC", "", "LOCKED");
    pad.setZLabel ("Bias");
    pad.setZValueFormatter ([] (float z) { return juce::String (z * 10.0f, 1) + " dB"; });
    pad.setZEnabled (false);
    pad.setAccentColour (juce::Colour (0xff44aa66));
    // Six setters, six repaints, one each.
    EXPECT_EQ (probe.take(), 6);
    EXPECT_EQ (pad.axisLabels[1], "Crunch");
    EXPECT_EQ (pad.infoLines[2], "LOCKED");

    pad.clearInfoLines();
    EXPECT_EQ (probe.take(), 1);
    EXPECT_TRUE (pad.infoLines[0].isEmpty() && pad.infoLines[2].isEmpty());

    // No setter ever fires a callback, so the log stays empty throughout.
    EXPECT_TRUE (log.empty());
}

TEST_F (PadFixture, RefreshThemeRepaintsOnlyOnChange)
{
    auto& probe = RepaintProbe::attach (pad);

    // The global still matches the cached flag, so refreshing doesn't repaint.
    pad.refreshTheme();
    EXPECT_EQ (probe.take(), 0);

    lightTheme = true;
    pad.refreshTheme();
    EXPECT_TRUE (pad.lightThemeCache);
    EXPECT_EQ (probe.take(), 1);

    // A second refresh with an unchanged theme doesn't repaint either.
    pad.refreshTheme();
    EXPECT_EQ (probe.take(), 0);
}

TEST_F (PadFixture, ZReadoutText)
{
    pad.setZValue (0.333f);
    // 0.333 is shown as a whole percentage, rounded to 33.
    EXPECT_EQ (pad.zReadoutText(), "Vol: 33%");

    pad.setZLabel ("Bias");
    // A formatter replaces only the value part; the label and ": " still come first.
    pad.setZValueFormatter ([] (float z) { return juce::String (z * 10.0f, 1) + VarnuFonts::utf8 (" \xc2\xb0"); });
    EXPECT_EQ (pad.zReadoutText(), VarnuFonts::utf8 ("Bias: 3.3 \xc2\xb0"));

    // An empty formatter falls back to the percentage while keeping the custom label.
    pad.setZValueFormatter ({});
    pad.setZValue (1.0f);
    EXPECT_EQ (pad.zReadoutText(), "Bias: 100%");
}

//==============================================================================
TEST_F (PadFixture, WithZDisabledThePuckKeepsTheSizeOfHalfAndNoReadout)
{
    pad.setZEnabled (false);
    pad.setZValue (0.0f);
    const auto low = render (pad);
    pad.setZValue (1.0f);
    const auto high = render (pad);
    // With Z disabled the z value has no effect on the picture.
    EXPECT_TRUE (images_equal (low, high));
    // The radius for a 200 px side is 14, however large z is.
    EXPECT_FLOAT_EQ (pad.puckRadius (200.0f), 200.0f / 200.0f * 14.0f);

    // The same pad with Z on and at 0.5 differs only inside the readout's box,
    // 4 px in from the square's top-right corner.
    pad.setZEnabled (true);
    pad.setZValue (0.5f);
    const auto withReadout = render (pad);
    const auto sq = square();
    // The readout box is 60 by 13, with its right edge 4 px in from the square's right edge and
    // its top 4 px below the square's top.
    const juce::Rectangle<int> box ((int) (sq.getRight() - 4.0f - 60.0f), (int) (sq.getY() + 4.0f), 60, 13);
    int changedInside = 0;

    for (int y = 0; y < pad.getHeight(); ++y)
        for (int x = 0; x < pad.getWidth(); ++x)
            if (low.getPixelAt (x, y) != withReadout.getPixelAt (x, y))
            {
                // The 1 px margin allows for antialiased edges of the text.
                ASSERT_TRUE (box.expanded (1).contains (x, y)) << x << "," << y;
                ++changedInside;
            }

    // Requires a real readout to have been drawn, not just a few stray pixels.
    EXPECT_GT (changedInside, 20);
}

TEST_F (PadFixture, InfoBoxDrawsNonEmptyRowsBesideThePuck)
{
    pad.setSize (400, 400);
    const auto geo = pad.geometry();
    const auto sq = geo.square;
    // The info text size is 0.028 of the 396 px inner side, which is about 11.09, kept within
    // 10..16. Rows are 1.3 sizes high and the box is 7 sizes wide.
    const float size = juce::jlimit (10.0f, 16.0f, 0.028f * 396.0f);
    const float bw = 7.0f * size, lh = 1.3f * size;

    const struct { const char* name; float x, y; bool left, above; } cases[] = {
        { "right of and below a centred puck", 0.5f, 0.5f, false, false },
        { "left of a puck at the right edge", 0.95f, 0.5f, true, false },
        { "above a puck at the bottom", 0.3f, 0.05f, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pad.setXValue (c.x);
        pad.setYValue (c.y);
        pad.clearInfoLines();
        const auto empty = render (pad);
        pad.setInfoLines ("AUTO MIC", "", "LOCKED");
        const auto image = render (pad);

        // The puck centre; y counts up from the square's bottom, and the width serves as the
        // height because the area is square.
        const float px = sq.getX() + sq.getWidth() * c.x, py = sq.getY() + (1.0f - c.y) * sq.getWidth();
        const float r = pad.puckRadius (sq.getWidth());
        // The box sits 6 px right of the puck's edge, or 6 px to its left when the puck is near
        // the square's right edge.
        const float left = c.left ? px - r - bw - 6.0f : px + r + 6.0f;
        // The box sits 4 px below the puck, or, when the puck is near the bottom, its three rows
        // stack above the puck with a 4 px gap.
        const float top = c.above ? py - r - 3.0f * lh - 4.0f : py + r + 4.0f;

        for (int row = 0; row < 3; ++row)
        {
            const juce::Rectangle<float> area (left, top + (float) row * lh, bw, lh);
            // Without info lines, no row holds white text.
            EXPECT_EQ (whiteTextPixels (empty, area), 0) << "row " << row;

            if (row == 1)
                EXPECT_EQ (whiteTextPixels (image, area), 0) << "the empty middle line keeps its row empty";
            else
                EXPECT_GT (whiteTextPixels (image, area), 10) << "row " << row;
        }
    }
}

TEST_F (PadFixture, MicrophoneCirclesStayInsideTheSquare)
{
    const auto sq = square();
    const auto plain = render (pad);
    pad.micMode = true;
    const auto mic = render (pad);

    // The filled circle at the bottom-right corner, and nothing beyond the square.
    const juce::Point<float> inside (sq.getRight() - 6.0f, sq.getBottom() - 6.0f);
    // Mic mode paints the pixel 6 px in from the square's bottom-right corner.
    EXPECT_NE (pixelAt (plain, inside), pixelAt (mic, inside));

    for (int y = 0; y < pad.getHeight(); ++y)
        for (int x = 0; x < pad.getWidth(); ++x)
        {
            // Pixel centres are tested against the square grown by 1 px, allowing for antialiasing
            // at its border.
            if (! sq.expanded (1.0f).contains ((float) x + 0.5f, (float) y + 0.5f))
            {
                ASSERT_EQ (plain.getPixelAt (x, y), mic.getPixelAt (x, y)) << x << "," << y;
            }
        }
}

TEST_F (PadFixture, ThemeAndBreathingChangeThePaintingNotTheState)
{
    const auto dark = render (pad);
    lightTheme = true;
    // Setting the global without refreshTheme changes nothing.
    EXPECT_TRUE (images_equal (dark, render (pad))) << "painting reads the cached flag only";

    pad.refreshTheme();
    const auto light = render (pad);
    const auto sq = square();
    // A point inside the square's panel, 10 % across and 23 % down.
    const juce::Point<float> panel (sq.getX() + 0.1f * sq.getWidth(), sq.getY() + 0.23f * sq.getWidth());
    EXPECT_EQ (pixelAt (dark, panel), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (pixelAt (light, panel), juce::Colour (0xffe6e6e6));

    // The breathing phase changes the glow around the puck.
    pad.animationPhase = 0.25f;
    const auto a = render (pad);
    pad.phaseIsPulse = true;
    const auto b = render (pad);
    EXPECT_FALSE (images_equal (a, b));
}

TEST_F (PadFixture, TinySizesAndOddTextPaintWithoutTrouble)
{
    pad.setAxisLabels (VarnuFonts::utf8 ("Weich \xe2\x80\x94"), VarnuFonts::utf8 ("\xc2\xb0Hart"), "", "Top");
    pad.setInfoLines (VarnuFonts::utf8 ("60\xc2\xb0"), "", "x");
    pad.micMode = true;

    // Includes zero and sides under 40, where the square overhangs the component.
    const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 10, 10 }, { 45, 20 }, { 3, 200 } };

    for (const bool light : { false, true })
        for (const auto size : sizes)
        {
            lightTheme = light;
            pad.refreshTheme();
            pad.setSize (size.x, size.y);
            // Rendering must cope with a NaN animation phase.
            pad.animationPhase = std::numeric_limits<float>::quiet_NaN();
            render (pad);
            pad.animationPhase = 0.7f;
            // Pressing at the top-left corner and dragging above the component exercises the
            // clamping at these sizes.
            pad.mouseDown (mouseAt (pad, 0.0f, 0.0f));
            pad.mouseDrag (mouseAt (pad, 0.0f, -30.0f));
            pad.mouseUp (mouseAt (pad, 0.0f, -30.0f));
            render (pad);
            // Whatever the size, X and Y stay within 0..1.
            EXPECT_TRUE (pad.x >= 0.0f && pad.x <= 1.0f && pad.y >= 0.0f && pad.y <= 1.0f);
        }
}
