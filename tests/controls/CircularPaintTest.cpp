#include <gtest/gtest.h>

#include "shared/controls/CircularComponent.h"
#include "tests/controls/ControlTestSupport.h"

#include <cmath>

using ControlTest::isBlack;
using ControlTest::pixelAt;
using ControlTest::render;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // A 400 px face: m = 400, R = 74, rArc = 90, rIn = 100, rOut = 192, C = 92.
    struct CircularPaint : public ::testing::Test
    {
        CircularComponent c;
        const float m = 400.0f, cx = 200.0f, cy = 200.0f;
        const float R = 0.185f * m, rArc = 0.225f * m, rIn = 0.25f * m, rOut = 0.48f * m, C = rOut - rIn;

        void SetUp() override { c.setSize (400, 400); }

        juce::Point<float> at (float radius, float theta) const
        {
            return { cx + radius * std::cos (theta), cy + radius * std::sin (theta) };
        }

        float barAngle (int i) const { return (float) i * 2.0f * pi / 32.0f; }

        // A lit face with every bar at full length and no levels.
        void allBarsByFlash()
        {
            c.active = true;
            c.flash = 1.0f;
        }
    };
}

TEST_F (CircularPaint, InactiveFaceIsBlackOutsideTheKnob)
{
    std::array<float, 512> loud {};
    loud.fill (0.8f);
    for (int i = 0; i < 4; ++i)
        c.setSpectrum (loud.data(), true);
    c.setActive (false);
    c.flash = 1.0f;

    const auto image = render (c);
    int nonBlack = 0;

    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (std::hypot ((float) x + 0.5f - cx, (float) y + 0.5f - cy) > 0.22f * m)
                nonBlack += isBlack (image.getPixelAt (x, y)) ? 0 : 1;

    EXPECT_EQ (nonBlack, 0);

    // The knob's pointer still shows the value: drive 0.5 points straight up.
    EXPECT_EQ (pixelAt (image, { cx, cy - 0.7f * R }).getARGB(), 0xffe8e0c8u);
}

TEST_F (CircularPaint, FlashDrawsEveryBarAtFullLength)
{
    c.active = true;
    c.flash = 0.0f;
    const auto quiet = render (c);

    allBarsByFlash();
    const auto flashing = render (c);

    for (int i : { 0, 5, 8, 16, 24, 31 })
    {
        SCOPED_TRACE (i);
        // All levels zero and no flash: no bar at all.
        EXPECT_TRUE (isBlack (pixelAt (quiet, at (rIn + 0.5f * C, barAngle (i)))));
        // Full flash: lit along the bar, near its tip too; dark between bars.
        EXPECT_FALSE (isBlack (pixelAt (flashing, at (rIn + 0.5f * C, barAngle (i)))));
        EXPECT_FALSE (isBlack (pixelAt (flashing, at (rIn + 0.9f * C, barAngle (i)))));
        EXPECT_TRUE (isBlack (pixelAt (flashing, at (rIn + 0.5f * C, barAngle (i) + pi / 32.0f))));
    }
}

TEST_F (CircularPaint, BarLengthsFollowTheLevelsAndTheTailHoldsPeaks)
{
    c.active = true;
    c.smoothedLevels[0] = 0.8f;     // the loudest bar sets the scale
    c.smoothedLevels[8] = 0.2f;     // a quarter of it
    auto image = render (c);

    EXPECT_FALSE (isBlack (pixelAt (image, at (rIn + 0.9f * C, barAngle (0)))));
    EXPECT_FALSE (isBlack (pixelAt (image, at (rIn + 0.15f * C, barAngle (8)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.6f * C, barAngle (8)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (16)))));

    // A held peak above the bar draws the reverb tail out to it.
    c.peakLevels[8] = 0.8f;
    EXPECT_TRUE (isBlack (pixelAt (render (c), at (rIn + 0.6f * C, barAngle (8)))));
    c.reverbTailOn = true;
    c.setReverbValue (1.0f);
    EXPECT_FALSE (isBlack (pixelAt (render (c), at (rIn + 0.6f * C, barAngle (8)))));
}

TEST_F (CircularPaint, InwardBarsStartAtTheOuterEdge)
{
    allBarsByFlash();
    c.barsOutward = false;
    c.flash = 0.5f;   // L = 0.5: from rIn + 0.95 C inward by 0.4 C
    const auto image = render (c);

    EXPECT_FALSE (isBlack (pixelAt (image, at (rIn + 0.8f * C, barAngle (4)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.2f * C, barAngle (4)))));
}

TEST_F (CircularPaint, DoublingMasksBarsOutsideTheFan)
{
    allBarsByFlash();
    c.setMode (3);

    // Spread 0: only the bar pointing straight up remains.
    c.setDoublingSpread (0.0f);
    auto image = render (c);
    EXPECT_FALSE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (24)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (23)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (8)))));

    // Spread 1 (1.57 rad): the upper half, bars 17 to 31.
    c.setDoublingSpread (1.0f);
    image = render (c);
    EXPECT_FALSE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (17)))));
    EXPECT_FALSE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (31)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (15)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (8)))));
    EXPECT_TRUE (isBlack (pixelAt (image, at (rIn + 0.5f * C, barAngle (1)))));
}

TEST_F (CircularPaint, VolumeDialLightsTicksUpToTheValue)
{
    c.active = true;
    c.setMode (1);
    const float tickMiddle = rOut - 0.13f * C;
    auto tickAt = [&] (int i) { return at (tickMiddle, (135.0f + 2.7f * (float) i) * pi / 180.0f); };

    c.setVolumeValue (0.0f);
    auto image = render (c);
    EXPECT_GT (pixelAt (image, tickAt (0)).getRed(), 200);      // lit: bright accent
    EXPECT_LT (pixelAt (image, tickAt (10)).getRed(), 80);      // unlit: dim accent
    EXPECT_LT (pixelAt (image, tickAt (50)).getRed(), 80);

    c.setVolumeValue (0.5f);
    image = render (c);
    EXPECT_GT (pixelAt (image, tickAt (10)).getRed(), 200);
    EXPECT_GT (pixelAt (image, tickAt (50)).getRed(), 200);
    EXPECT_LT (pixelAt (image, tickAt (60)).getRed(), 80);
}

TEST_F (CircularPaint, ValueArcFollowsTheValue)
{
    c.active = true;
    const auto top = at (rArc, -pi / 2.0f);

    // Value 0: only the dim track at the top; the end dot sits at 135 degrees.
    c.setDriveValue (0.0f);
    auto image = render (c);
    EXPECT_LT (pixelAt (image, top).getRed(), 100);
    EXPECT_GT (pixelAt (image, at (rArc, 0.75f * pi)).getRed(), 200);

    // Value 1: the full 270-degree arc, bright at the top.
    c.setDriveValue (1.0f);
    image = render (c);
    EXPECT_GT (pixelAt (image, top).getRed(), 200);

    // The bottom quarter stays open.
    EXPECT_TRUE (isBlack (pixelAt (image, at (rArc, pi / 2.0f))));
}

TEST_F (CircularPaint, CompHighlightTurnsTheModeGreen)
{
    c.active = true;
    c.setMode (4);
    c.setCompValue (1.0f);

    auto greenish = [] (juce::Colour p) { return p.getGreen() > p.getRed() + 60; };
    const auto top = at (rArc, -pi / 2.0f);

    c.setCompHighlight (true);
    EXPECT_TRUE (greenish (pixelAt (render (c), top)));

    c.setCompHighlight (false);
    EXPECT_FALSE (greenish (pixelAt (render (c), top)));
}

TEST_F (CircularPaint, KnobPointerFollowsTheModeValue)
{
    // 270 degrees of sweep from the lower left; Doubling shows the fan's half width.
    struct Case { int mode; float value; float theta; };
    const Case cases[] = {
        { 0, 0.0f, 0.75f * pi },
        { 0, 1.0f, 0.25f * pi },
        { 1, 0.5f, 1.5f * pi },
        { 3, 1.0f, 1.42f + 0.15f - pi / 2.0f },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.mode);
        CircularComponent fresh;
        fresh.setSize (400, 400);
        fresh.setMode (k.mode);
        fresh.setDriveValue (k.value);
        fresh.setVolumeValue (k.value);
        fresh.setDoublingSpread (k.value);
        EXPECT_EQ (pixelAt (render (fresh), at (0.7f * R, k.theta)).getARGB(), 0xffe8e0c8u);
    }
}

TEST_F (CircularPaint, TunerFaceGreysOutFarFromPitch)
{
    c.setTunerMode (true);
    const float mid = rIn + 0.48f * C, gap = 0.03f * C;
    const auto outerHead = at ((mid + gap + rOut) / 2.0f, 0.15f);

    // 60 cents off: the rings are grey (90, 90, 90) scaled by their alpha.
    c.displayCents = 60.0f;
    auto p = pixelAt (render (c), outerHead);
    EXPECT_GT (p.getRed(), 20);
    EXPECT_EQ (p.getRed(), p.getGreen());
    EXPECT_EQ (p.getGreen(), p.getBlue());

    // At pitch the rings take the accent.
    c.displayCents = 0.0f;
    p = pixelAt (render (c), outerHead);
    EXPECT_GT (p.getRed(), p.getBlue() + 40);

    // The in-tune glow rings sit just outside the outer ring.
    const auto glow = at (rOut + 0.008f * m, 2.0f);
    EXPECT_TRUE (isBlack (pixelAt (render (c), glow)));
    c.inTune = true;
    EXPECT_FALSE (isBlack (pixelAt (render (c), glow)));
}

TEST_F (CircularPaint, SmallFaceKeepsMinimumStrokes)
{
    // At 120 px the value arc's stroke unit stays 2 px and still shows.
    c.setSize (120, 120);
    c.active = true;
    c.setDriveValue (1.0f);
    const auto image = render (c);
    EXPECT_GT (image.getPixelAt (60, (int) (60.0f - 0.225f * 120.0f)).getRed(), 150);
}
