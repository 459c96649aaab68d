/*
 * Checks GainReductionMeter and LevelMeter in three ways. Static mapping functions turn decibels
 * into a depth or fraction, pick a bar colour and format the readout. Setters are checked for
 * their repaint counts, and rendered images for sampled pixels. Pixel coordinates follow from
 * layouts worked out in comments: a 40 by 150 reduction meter whose track is (6, 16, 28, 118), and
 * a 20 by 200 level meter. The fixture switches the global lightTheme off after each test, because
 * several tests switch it on.
 */
#include <gtest/gtest.h>

#include "shared/controls/GainReductionMeter.h"
#include "shared/controls/LevelMeter.h"
#include "shared/controls/VarnuLookAndFeel.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/controls/RepaintProbe.h"

#include <cmath>
#include <limits>

using ControlTest::render;

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    const juce::Colour accent (0xffe8872a);
    const juce::Colour darkBackground (0xff0a0a0a);
    const juce::Colour track (0xff2a2a2a);
    // The bar colours are slightly translucent, so the pixels they render are these colours laid
    // over the track.
    const juce::Colour amber (0xf2ffd054), orange (0xf2ff8a3c), red (0xf2ff5050);

    // Channels within a small tolerance: blends are rounded by the renderer.
    bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        // Every channel, alpha included, must lie within the tolerance.
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    struct MeterFixture : public ::testing::Test
    {
        void TearDown() override { lightTheme = false; }
    };
}

//==============================================================================
// 40 x 150 meter: W = 36, H = 146, track (6, 16, 28, 118).
struct ReductionCase
{
    float gainDb;
    // The bar's length as a fraction of the track's height.
    float depth;
    bool bar;
    juce::Colour colour;
};

TEST_F (MeterFixture, ReductionDepthAndColourBands)
{
    // Depth is the reduction below 0 dB divided by 15, clamped to 0..1: -3 dB gives 0.2, -9 dB
    // gives 0.6 and -11.25 dB gives 0.75. Depths below 0.4 are amber, 0.4 and 0.6 are orange, and
    // 0.75 and beyond are red. A NaN gain gives depth 0.
    const ReductionCase cases[] = {
        { 0.0f, 0.0f, false, amber },
        { 3.0f, 0.0f, false, amber },     // a gain above 0 dB draws nothing
        { -3.0f, 0.2f, true, amber },     // a fifth of the track
        { -5.99f, 0.3993f, true, amber },
        { -6.0f, 0.4f, true, orange },
        { -9.0f, 0.6f, true, orange },
        { -11.25f, 0.75f, true, red },
        { -15.0f, 1.0f, true, red },
        { -40.0f, 1.0f, true, red },      // clamps at the track's end
        { notANumber, 0.0f, false, amber },
    };

    GainReductionMeter m;
    m.setSize (40, 150);
    // The track height of the 40 by 150 layout.
    const float Ht = 118.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gainDb);
        const float d = GainReductionMeter::depthFor (c.gainDb);
        EXPECT_NEAR (d, c.depth, 1e-4f);
        EXPECT_EQ (GainReductionMeter::barColourFor (d), c.colour);

        m.gainDb = c.gainDb;
        const auto image = render (m);
        // The bar's length in pixels; -3 dB gives 0.2 x 118 = 23.6.
        const float L = d * Ht;

        if (c.bar)
        {
            // Samples halfway down the bar in column 12, inside the track; the bar grows down from
            // the track's top.
            EXPECT_TRUE (near (image.getPixelAt (12, (int) (16.0f + L / 2.0f)), track.overlaidWith (c.colour)));
            // Checking 2 px beyond the bar's end only makes sense while that point still lies
            // within the track.
            if (L < Ht - 4.0f)
            {
                EXPECT_EQ (image.getPixelAt (12, (int) (16.0f + L) + 2), track) << "the bar stops at its depth";
            }
        }
        else
        {
            EXPECT_EQ (image.getPixelAt (12, 20), track);
            EXPECT_EQ (image.getPixelAt (12, 70), track);
        }
    }
}

TEST_F (MeterFixture, ReductionReadoutAndDetectorDot)
{
    EXPECT_EQ (GainReductionMeter::valueText (0.0f), "0.0dB");
    // One decimal place followed by "dB" with no space.
    EXPECT_EQ (GainReductionMeter::valueText (-3.24f), "-3.2dB");
    EXPECT_EQ (GainReductionMeter::valueText (-15.0f), "-15.0dB");

    GainReductionMeter m;
    m.setSize (40, 150);   // dot in (30, 15, 6, 6)

    // The dot lights when the detector is no more than 0.5 dB below the threshold: -20.5 against
    // -20 lights it, -20.51 doesn't. A NaN detector never lights it.
    const struct { float detector, threshold; bool active; } cases[] = {
        { -60.0f, 0.0f, false },      // idle compressor
        { -20.5f, -20.0f, true },     // exactly half a decibel below lights it
        { -20.51f, -20.0f, false },
        { -10.0f, -20.0f, true },
        { notANumber, -20.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.detector);
        m.detectorDb = c.detector;
        m.thresholdDb = c.threshold;
        EXPECT_EQ (m.detectorActive(), c.active);
        // Samples the middle of the 6 by 6 dot.
        EXPECT_EQ (render (m).getPixelAt (33, 18), c.active ? accent : juce::Colour (0xff333333));
    }

    // The ticks sit on the right 35 % of the track, every 3 dB.
    m.gainDb = 0.0f;
    const auto image = render (m);
    // The 6 dB tick lies at depth 0.4, which puts it at row 16 + 47.2 = 63.
    const int sixDbRow = (int) (16.0f + 118.0f * 0.4f);
    // Column 30 lies in the right 35 % of the track, which starts near column 24.2.
    EXPECT_EQ (image.getPixelAt (30, sixDbRow), juce::Colour (0xff444444));
    // Column 12, on the left of the track, shows no tick.
    EXPECT_EQ (image.getPixelAt (12, sixDbRow), track);
}

TEST_F (MeterFixture, ReductionThemeRefresh)
{
    GainReductionMeter m;
    m.setSize (40, 150);
    auto& probe = RepaintProbe::attach (m);

    m.refreshTheme();
    EXPECT_EQ (probe.take(), 0);
    // Dark background at the corner while the theme is unchanged.
    EXPECT_EQ (render (m).getPixelAt (1, 1), darkBackground);

    lightTheme = true;
    m.refreshTheme();
    EXPECT_TRUE (m.cachedLightTheme);
    EXPECT_EQ (probe.take(), 1);
    EXPECT_EQ (render (m).getPixelAt (1, 1), juce::Colour (0xfff2f2f2));
    // The track colour doesn't depend on the theme.
    EXPECT_EQ (render (m).getPixelAt (12, 40), track) << "the track is dark in both themes";
}

//==============================================================================
struct LevelCase
{
    float linear;
    float db;
    float fraction;
};

TEST_F (MeterFixture, LevelToFraction)
{
    // The fraction maps -60..0 dB linearly onto 0..1, so -20 dB gives 40 / 60 = 2/3. Linear levels
    // that are zero, negative, tiny or NaN floor at -60 dB, and levels above 0 dB clamp the
    // fraction to 1.
    const LevelCase cases[] = {
        { 1.0f, 0.0f, 1.0f },
        { 0.1f, -20.0f, 2.0f / 3.0f },
        { 0.5f, -6.0206f, 0.89966f },
        { 0.001f, -60.0f, 0.0f },
        { 1.0e-5f, -60.0f, 0.0f },    // limited below at -60
        { 0.0f, -60.0f, 0.0f },
        { -0.5f, -60.0f, 0.0f },
        { 2.0f, 6.0206f, 1.0f },
        { notANumber, -60.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.linear);
        EXPECT_NEAR (LevelMeter::levelDb (c.linear), c.db, 1e-3f);
        EXPECT_NEAR (LevelMeter::fractionFor (LevelMeter::levelDb (c.linear)), c.fraction, 1e-4f);
    }

    // Infinite levels also clamp, to 1 and 0.
    EXPECT_EQ (LevelMeter::fractionFor (infinity), 1.0f);
    EXPECT_EQ (LevelMeter::fractionFor (-infinity), 0.0f);
}

TEST_F (MeterFixture, LevelSettersRepaintOnlyOnChange)
{
    LevelMeter m;
    m.setSize (20, 200);
    auto& probe = RepaintProbe::attach (m);

    // Each step lists the repaints expected from that setLevels call; unchanged values don't
    // repaint.
    const struct { float rms, peak; int repaints; } steps[] = {
        { 0.0f, 0.0f, 0 },    // the stored values
        { 0.1f, 0.2f, 1 },
        { 0.1f, 0.2f, 0 },
        { 0.1f, 0.3f, 1 },
        { notANumber, 0.3f, 1 },
        { notANumber, 0.3f, 1 },     // a NaN never equals what is stored
        { 0.1f, 0.3f, 1 },
    };

    for (const auto& s : steps)
    {
        m.setLevels (s.rms, s.peak);
        EXPECT_EQ (probe.take(), s.repaints) << s.rms << " " << s.peak;
    }

    // 0 and 0 are the band's stored values, so setting them doesn't repaint.
    m.setTargetBand (0.0f, 0.0f);
    EXPECT_EQ (probe.take(), 0);
    m.setTargetBand (-18.0f, -10.0f);
    EXPECT_EQ (probe.take(), 1);
    m.setTargetBand (-18.0f, -10.0f);
    EXPECT_EQ (probe.take(), 0);

    // The meter's accent already equals this colour, so no repaint.
    m.setAccentColour (accent);
    EXPECT_EQ (probe.take(), 0);
    m.setAccentColour (juce::Colour (0xff30a0ff));
    EXPECT_EQ (probe.take(), 1);
    EXPECT_EQ (m.accentColour, juce::Colour (0xff30a0ff));

    m.refreshTheme();
    EXPECT_EQ (probe.take(), 0);
    lightTheme = true;
    m.refreshTheme();
    EXPECT_EQ (probe.take(), 1);
}

// 20 x 200 meter: W = 18, H = 198; a level l dB lies at y = 199 - 198 (l + 60) / 60.
TEST_F (MeterFixture, LevelBarPeakLineAndBand)
{
    LevelMeter m;
    m.setSize (20, 200);
    // The RMS bar is drawn in the accent, slightly brightened and about half transparent.
    const auto bar = accent.brighter (0.1f).withAlpha (0.48f);

    // RMS 0.1 (-20 dB): the bar's top at 199 - 132 = 67.
    m.setLevels (0.1f, 0.0f);
    auto image = render (m);
    // Rows 120 and 69 lie inside the bar, which starts at 67; row 64 lies above it.
    EXPECT_TRUE (near (image.getPixelAt (10, 120), darkBackground.overlaidWith (bar)));
    EXPECT_TRUE (near (image.getPixelAt (10, 69), darkBackground.overlaidWith (bar)));
    EXPECT_EQ (image.getPixelAt (10, 64), darkBackground);

    // Peaks: 0.5 in the brightened accent at 198 - 0.8997 x 198 = 19.9; 0.999 and up in red.
    const struct { float peak; int row; juce::Colour colour; } peaks[] = {
        { 0.5f, 20, accent.brighter (0.45f) },
        { 0.998f, 2, accent.brighter (0.45f) },
        { 0.999f, 2, juce::Colour (0xffff3030) },
        { 1.5f, 2, juce::Colour (0xffff3030) },    // held one pixel inside the top
    };

    for (const auto& p : peaks)
    {
        SCOPED_TRACE (p.peak);
        m.setLevels (0.0f, p.peak);
        // Column 10 lies mid-meter, away from the border.
        EXPECT_EQ (render (m).getPixelAt (10, p.row), p.colour);
    }

    // No peak line at or below 1e-4.
    m.setLevels (0.0f, 1.0e-4f);
    image = render (m);
    // Rows 2 to 197 lie inside the border.
    for (int y = 2; y < 198; ++y)
        ASSERT_EQ (image.getPixelAt (10, y), darkBackground) << y;

    // The input meter's band -18..-10 dB: rows 34..60; the output meter has none.
    m.setLevels (0.0f, 0.0f);
    m.setTargetBand (-18.0f, -10.0f);
    image = render (m);
    // Row 45 lies inside the band and shows its fill. Row 34, the -10 dB edge at 199 - 198 x 50 /
    // 60 = 34, adds a stronger edge line. The -18 dB edge is at 199 - 198 x 42 / 60, about 60.4.
    EXPECT_TRUE (near (image.getPixelAt (10, 45), darkBackground.overlaidWith (accent.withAlpha (0.13f))));
    EXPECT_TRUE (near (image.getPixelAt (10, 34), darkBackground.overlaidWith (accent.withAlpha (0.13f))
                                                                 .overlaidWith (accent.withAlpha (0.34f))));
    EXPECT_EQ (image.getPixelAt (10, 30), darkBackground);

    // A fresh meter has no band, no level and no peak, so its interior is bare background.
    LevelMeter output;
    output.setSize (20, 200);
    image = render (output);
    for (int y = 2; y < 198; ++y)
        ASSERT_EQ (image.getPixelAt (10, y), darkBackground) << y;
}

TEST_F (MeterFixture, NaNAndTinySizesPaintWithoutTrouble)
{
    const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 3, 3 }, { 8, 30 }, { 40, 10 }, { 40, 150 } };
    // Includes NaN, both infinities and a negative linear level.
    const float odd[] = { notANumber, infinity, -infinity, 0.0f, -7.0f };

    for (const bool light : { false, true })
        for (const auto size : sizes)
            for (const float v : odd)
            {
                lightTheme = light;

                // A fresh meter per combination, so no odd value carries over. refreshTheme picks
                // up the global just set.
                GainReductionMeter gr;
                gr.refreshTheme();
                gr.setSize (size.x, size.y);
                gr.gainDb = v;
                gr.detectorDb = v;
                gr.thresholdDb = v;
                render (gr);

                LevelMeter level;
                level.refreshTheme();
                level.setSize (size.x, size.y);
                level.setLevels (v, v);
                // Odd values are tried at each end of the band.
                level.setTargetBand (v, -10.0f);
                render (level);
                level.setTargetBand (-60.0f, v);
                render (level);
            }

    // A NaN level draws neither bar nor peak line.
    LevelMeter m;
    m.setSize (20, 200);
    m.setLevels (notANumber, notANumber);
    const auto image = render (m);
    for (int y = 2; y < 198; ++y)
        ASSERT_EQ (image.getPixelAt (10, y), darkBackground) << y;
}
