/*
 * Specifies IconFader: its defaults, how a press, drag and release becomes either a click or a
 * drag gesture with value changes, wheel steps, its setters, and the painting of ring, lit face,
 * flash, caption and icon across themes and sizes. FaderFixture routes all four callbacks into one
 * ordered string log, so each case compares the exact event sequence, and RepaintProbe counts
 * repaint requests. The global lightTheme flag is shared state that the painting tests switch;
 * TearDown turns it off so it cannot leak into later tests. Table-driven tests reuse one fixture
 * fader and reset draggable and value before each case.
 */
#include <gtest/gtest.h>

#include "shared/controls/IconFader.h"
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
using ControlTest::wheel;

namespace
{
    using Log = std::vector<std::string>;

    // Four decimals make expected and logged values compare as strings despite float noise; 0.5 +
    // 4/120 logs as "value=0.5333" on both sides.
    std::string valueEntry (float v)
    {
        return "value=" + juce::String (v, 4).toStdString();
    }

    // A 60 px fader whose callbacks write into one log, in order.
    struct FaderFixture : public ::testing::Test
    {
        IconFader f;
        Log log;

        void SetUp() override
        {
            f.setSize (60, 60);
            f.onClick = [this] { log.push_back ("click"); };
            f.onDragStart = [this] { log.push_back ("start"); };
            f.onDragEnd = [this] { log.push_back ("end"); };
            f.onValueChange = [this] (float v) { log.push_back (valueEntry (v)); };
        }

        // lightTheme is global, not per fader, so it must be restored here.
        void TearDown() override { lightTheme = false; }

        // mouseAt gives every event a down position equal to its own position, so any drag
        // distance the fader reports must come from the row it stored at mouseDown.
        void press (int y)   { f.mouseDown (mouseAt (f, 30.0f, (float) y)); }
        void dragTo (int y)  { f.mouseDrag (mouseAt (f, 30.0f, (float) y)); }
        void release (int y) { f.mouseUp (mouseAt (f, 30.0f, (float) y)); }
    };

    // Angles run clockwise from straight up because screen y grows downward: 90 degrees gives (cx
    // + radius, cy).
    juce::Point<float> onRing (float cx, float cy, float radius, float degreesFromUp)
    {
        const float a = degreesFromUp * juce::MathConstants<float>::pi / 180.0f;
        return { cx + radius * std::sin (a), cy - radius * std::cos (a) };
    }

    // The columns that hold any visible pixel, as [first, last].
    juce::Range<int> inkedColumns (const juce::Image& image)
    {
        // Starting at width and -1 leaves an inverted range when nothing is inked, which the
        // ASSERT_GE in the caption test catches.
        int first = image.getWidth(), last = -1;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 40)
                {
                    first = std::min (first, x);
                    last = std::max (last, x);
                }

        return { first, last };
    }
}

TEST_F (FaderFixture, StartsAsTheEditorExpects)
{
    // A fresh fader, because the fixture's one already has SetUp's callbacks bound.
    IconFader fresh;
    EXPECT_FLOAT_EQ (fresh.value, 0.5f);
    EXPECT_FALSE (fresh.lit);
    EXPECT_TRUE (fresh.draggable);
    EXPECT_EQ (fresh.accentColour, juce::Colour (0xffe8872a));
    EXPECT_TRUE (fresh.caption.isEmpty());
    EXPECT_FALSE (fresh.flashOn);
    EXPECT_FALSE (fresh.strobe);
    EXPECT_FALSE (fresh.locked);
    EXPECT_FALSE (fresh.dragged);
    EXPECT_FALSE (fresh.onClick || fresh.onValueChange || fresh.onDragStart || fresh.onDragEnd || fresh.paintIcon);
}

//==============================================================================
// Press at y = 30, drag through the listed rows, release at the last one.
struct GestureCase
{
    const char* name;
    bool draggable;
    float startValue;
    std::vector<int> dragRows;
    Log expected;
    float endValue;
};

TEST_F (FaderFixture, ClickVersusDragThresholds)
{
    // Distances count from the press at y = 30, with 120 px for the full range and a dead zone of
    // 3 px. Rows 24, 18 and 12 are 6, 12 and 18 px up, giving 0.55, 0.6 and 0.65. Going back to
    // row 28, 2 px from the press, mid-drag changes nothing. From 0, row -90 is 120 px up and
    // reaches 1; row -130 clamps to 1 as well, so no entry follows. A drag that cannot move the
    // value still logs start and end.
    const std::vector<GestureCase> cases = {
        { "no movement is a click", true, 0.5f, {}, { "click" }, 0.5f },
        { "3 px up stays a click", true, 0.5f, { 27 }, { "click" }, 0.5f },
        { "3 px down stays a click", true, 0.5f, { 33 }, { "click" }, 0.5f },
        { "4 px up is a drag of 4/120", true, 0.5f, { 26 }, { "start", valueEntry (0.5f + 4.0f / 120.0f), "end" }, 0.5f + 4.0f / 120.0f },
        { "4 px down is a drag of -4/120", true, 0.5f, { 34 }, { "start", valueEntry (0.5f - 4.0f / 120.0f), "end" }, 0.5f - 4.0f / 120.0f },
        { "start fires once per drag", true, 0.5f, { 24, 18, 12 },
          { "start", valueEntry (0.55f), valueEntry (0.6f), valueEntry (0.65f), "end" }, 0.65f },
        { "back inside the dead zone changes nothing", true, 0.5f, { 18, 28 }, { "start", valueEntry (0.6f), "end" }, 0.6f },
        { "120 px up from 0 reaches 1, beyond fires nothing", true, 0.0f, { -90, -130 }, { "start", valueEntry (1.0f), "end" }, 1.0f },
        { "a drag at the limit ends without a value", true, 1.0f, { 10 }, { "start", "end" }, 1.0f },
        { "not draggable: drags ignored, release clicks", false, 0.5f, { 0, -40 }, { "click" }, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log.clear();
        f.setDraggable (c.draggable);
        f.setValue (c.startValue);

        press (30);
        for (int row : c.dragRows)
            dragTo (row);
        // Releasing on the last dragged row adds no movement of its own.
        release (c.dragRows.empty() ? 30 : c.dragRows.back());

        EXPECT_EQ (log, c.expected);
        EXPECT_NEAR (f.value, c.endValue, 1e-6f);
        // The dragged flag must be cleared after every release, click or drag.
        EXPECT_FALSE (f.dragged);
    }
}

TEST_F (FaderFixture, DragRepaintsOnlyWhenTheValueMoves)
{
    auto& probe = RepaintProbe::attach (f);
    press (30);
    // 2 px lies inside the dead zone, so no value change and no repaint.
    dragTo (28);
    EXPECT_EQ (probe.take(), 0);
    // 10 px up moves the value and asks for exactly one repaint.
    dragTo (20);
    EXPECT_EQ (probe.take(), 1);
    // A release with no further movement repaints nothing.
    release (20);
    EXPECT_EQ (probe.take(), 0);
}

//==============================================================================
struct WheelCase
{
    const char* name;
    bool draggable;
    float startValue;
    float deltaY;
    Log expected;
    float endValue;
};

TEST_F (FaderFixture, WheelStepIsOneWholeGestureInOrder)
{
    // One wheel unit moves the value by 0.03, so this notch moves it by 0.03 times 50/256, about
    // 0.0059.
    const float x11Notch = 50.0f / 256.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Each wheel step that moves the value is a whole start, value, end gesture. A delta of 0.03
    // would move by 0.0009 and fires nothing; 0.99 plus 0.03 clamps to 1; a fader already at a
    // limit, one that is not draggable, or a NaN delta fires nothing and must not repaint.
    const std::vector<WheelCase> cases = {
        { "one unit up", true, 0.5f, 1.0f, { "start", valueEntry (0.53f), "end" }, 0.53f },
        { "an X11 notch down", true, 0.5f, -x11Notch, { "start", valueEntry (0.5f - 0.03f * x11Notch), "end" }, 0.5f - 0.03f * x11Notch },
        { "clamped at the top", true, 0.99f, 1.0f, { "start", valueEntry (1.0f), "end" }, 1.0f },
        { "a move of 0.0009 fires nothing", true, 0.5f, 0.03f, {}, 0.5f },
        { "already at 1", true, 1.0f, 1.0f, {}, 1.0f },
        { "already at 0", true, 0.0f, -1.0f, {}, 0.0f },
        { "not draggable", false, 0.5f, 1.0f, {}, 0.5f },
        { "a NaN delta", true, 0.5f, nan, {}, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.setDraggable (c.draggable);
        f.setValue (c.startValue);
        // Attaching after setValue keeps that setter's own repaint out of the count.
        auto& probe = RepaintProbe::attach (f);
        log.clear();

        f.mouseWheelMove (mouseAt (f, 30.0f, 30.0f), wheel (c.deltaY));

        EXPECT_EQ (log, c.expected);
        EXPECT_NEAR (f.value, c.endValue, 1e-6f);
        EXPECT_EQ (probe.take(), c.expected.empty() ? 0 : 1);
    }
}

//==============================================================================
TEST_F (FaderFixture, SettersClampStoreRepaintAndFireNothing)
{
    auto& probe = RepaintProbe::attach (f);

    // Values clamp to 0 to 1, and NaN is stored as 0.
    const struct { float in, stored; } values[] = {
        { 1.7f, 1.0f }, { -0.3f, 0.0f }, { 0.25f, 0.25f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& v : values)
    {
        f.setValue (v.in);
        EXPECT_FLOAT_EQ (f.value, v.stored);
        EXPECT_EQ (probe.take(), 1);
    }

    f.setLit (true);
    EXPECT_TRUE (f.lit);
    EXPECT_EQ (probe.take(), 1);

    f.setDraggable (false);
    EXPECT_FALSE (f.draggable);
    EXPECT_EQ (probe.take(), 1);

    f.setAccentColour (juce::Colour (0xff3080ff));
    EXPECT_EQ (f.accentColour, juce::Colour (0xff3080ff));
    EXPECT_EQ (probe.take(), 1);

    // Hint text is stored without a repaint.
    f.setHintText ("Drag to set the depth");
    EXPECT_EQ (f.hintText, "Drag to set the depth");
    EXPECT_EQ (probe.take(), 0);

    f.flashOn = true;
    f.flashLevel = 0.7f;
    // clearFlash resets both flash fields and repaints once.
    f.clearFlash();
    EXPECT_FALSE (f.flashOn);
    EXPECT_FLOAT_EQ (f.flashLevel, 0.0f);
    EXPECT_EQ (probe.take(), 1);

    // None of the setters may fire a callback.
    EXPECT_TRUE (log.empty());
}

TEST_F (FaderFixture, SetNameStoresTheCaptionAndKeepsTheComponentName)
{
    // The qualified call sets the component name directly, because the fader's own setName stores
    // the caption instead, as checked below.
    f.Component::setName ("compFirst icon");
    const auto caption = VarnuFonts::utf8 ("Pre\xc2\xb7" "Dly");   // "Pre·Dly"
    f.setName (caption);

    EXPECT_EQ (f.caption, caption);
    // The middle dot counts as one character, not as its two UTF-8 bytes.
    EXPECT_EQ (f.caption.length(), 7);
    EXPECT_EQ (f.getName(), "compFirst icon");
}

//==============================================================================
struct PainterCase
{
    bool lit, light;
    juce::uint32 colour;
};

TEST_F (FaderFixture, IconPainterGetsTheBoxColourAndLitFlag)
{
    f.setSize (100, 80);   // r = 36, box side 43.2 centred on (50, 40)

    // The icon colour depends on both the lit flag and the theme, one fixed colour per
    // combination.
    const PainterCase cases[] = {
        { false, false, 0xff555555 },
        { false, true, 0xff999999 },
        { true, false, 0xff000000 },
        { true, true, 0xff404040 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("lit ") + (c.lit ? "1" : "0") + " light " + (c.light ? "1" : "0"));
        lightTheme = c.light;
        f.setLit (c.lit);

        int calls = 0;
        juce::Rectangle<float> box;
        juce::Colour colour;
        // Starting opposite to the expected flag makes the check fail if the painter never writes
        // it.
        bool litFlag = ! c.lit;

        f.paintIcon = [&] (juce::Graphics&, juce::Rectangle<float> b, juce::Colour col, bool isLit)
        {
            ++calls;
            box = b;
            colour = col;
            litFlag = isLit;
        };

        // The image is discarded; only the arguments the painter receives matter.
        render (f);

        EXPECT_EQ (calls, 1);
        EXPECT_EQ (colour, juce::Colour (c.colour));
        EXPECT_EQ (litFlag, c.lit);
        EXPECT_NEAR (box.getWidth(), 43.2f, 1e-4f);
        EXPECT_NEAR (box.getHeight(), 43.2f, 1e-4f);
        EXPECT_NEAR (box.getCentreX(), 50.0f, 1e-4f);
        EXPECT_NEAR (box.getCentreY(), 40.0f, 1e-4f);
        // The painter must get exactly the rectangle that iconBox reports.
        EXPECT_EQ (box, f.iconBox());
    }
}

//==============================================================================
// 100 px fader: r = 45, ring radius 46, stroke 6.75, centre (50, 50).
struct RingCase
{
    const char* name;
    bool draggable, strobe, locked;
    float value, phase;
    float probeDegrees;
    enum Expect { transparent, track, accent, accentBright, notTrack } expect;
};

TEST_F (FaderFixture, RingByState)
{
    f.setSize (100, 100);
    const juce::Colour accent (0xffe8872a), track (0xff222222);

    // Values 0.5 and 1 put the dot at 0 and +135 degrees, so the ring sweeps 270 degrees, from
    // -135 to +135. A strobing fader shows a ring even when not draggable.
    const RingCase cases[] = {
        { "value 0.5 puts the dot straight up", true, false, false, 0.5f, 0.0f, 0.0f, RingCase::accent },
        { "value 1 puts the dot at +135", true, false, false, 1.0f, 0.0f, 135.0f, RingCase::accent },
        { "value 0 leaves the top on the track", true, false, false, 0.0f, 0.0f, 0.0f, RingCase::track },
        { "not draggable shows no ring", false, false, false, 0.5f, 0.0f, 0.0f, RingCase::transparent },
        { "locked strobe glows all round", false, true, true, 0.5f, 0.0f, 0.0f, RingCase::accentBright },
        { "strobe phase 0 leaves the top dark", false, true, false, 0.5f, 0.0f, 0.0f, RingCase::track },
        { "strobe phase 0.5 puts a segment on top", false, true, false, 0.5f, 0.5f, 0.0f, RingCase::notTrack },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.setDraggable (c.draggable);
        f.setValue (c.value);
        f.strobe = c.strobe;
        f.locked = c.locked;
        f.strobePhase = c.phase;

        // Radius 46 probes the middle of the ring stroke.
        const auto px = pixelAt (render (f), onRing (50.0f, 50.0f, 46.0f, c.probeDegrees));

        switch (c.expect)
        {
            case RingCase::transparent:  EXPECT_EQ (px.getAlpha(), 0); break;
            case RingCase::track:        EXPECT_EQ (px, track); break;
            case RingCase::accent:       EXPECT_EQ (px, accent); break;
            case RingCase::accentBright: EXPECT_EQ (px, accent.brighter (0.4f)); break;
            case RingCase::notTrack:     EXPECT_NE (px, track); EXPECT_GT (px.getRed(), px.getBlue()); break;
        }
    }
}

TEST_F (FaderFixture, LitFaceAndFlashColours)
{
    f.setSize (100, 100);
    f.setDraggable (false);
    const juce::Colour accent (0xffe8872a);
    const juce::Point<float> centre (50.0f, 50.0f);

    // Unlit and without icon or caption: the face stays empty.
    EXPECT_EQ (pixelAt (render (f), centre).getAlpha(), 0);

    // Standard theme: a glowing, glossy disc in the accent's hue.
    f.setLit (true);
    // For this orange accent a glow in its hue keeps red above green above blue.
    const auto glow = pixelAt (render (f), centre);
    EXPECT_GT (glow.getAlpha(), 0xc0);
    EXPECT_GT (glow.getRed(), glow.getGreen());
    EXPECT_GT (glow.getGreen(), glow.getBlue());

    // Light theme: one flat fill, paler than the accent.
    lightTheme = true;
    // The light-theme fill the test expects: the base colour at 65 % saturation, brightened by
    // 0.1.
    const auto flat = [&] (juce::Colour base) { return base.withMultipliedSaturation (0.65f).brighter (0.1f); };
    EXPECT_EQ (pixelAt (render (f), centre), flat (accent));

    // A flash at full level lifts the colour toward white; at level 0 it
    // darkens to 45 % brightness.
    f.flashOn = true;
    f.flashLevel = 1.0f;
    EXPECT_EQ (pixelAt (render (f), centre), flat (accent.withMultipliedBrightness (1.0f).interpolatedWith (juce::Colours::white, 0.35f)));

    f.flashLevel = 0.0f;
    EXPECT_EQ (pixelAt (render (f), centre), flat (accent.withMultipliedBrightness (0.45f)));

    // Clearing the flash brings back the plain flat accent.
    f.clearFlash();
    EXPECT_EQ (pixelAt (render (f), centre), flat (accent));
}

TEST_F (FaderFixture, CaptionFitsOrIsSqueezedNeverCut)
{
    f.setSize (100, 100);   // box 54 px wide, room 51.3 px
    f.setDraggable (false);
    const auto box = f.iconBox();
    // Recomputes the caption font the fader is expected to use: 0.34 of r = 45 gives 15.3, with 7
    // as the floor.
    const auto font = VarnuFonts::bold (std::max (7.0f, 0.34f * 45.0f));

    const struct { const char* utf8; bool squeezed; } cases[] = {
        { "Hall", false },
        { "Pr\xc3\xa9", false },                  // "Pré"
        { "Compressor Release Time", true },
        { "\xc2\xb0\xc2\xb0 Shimmer \xe2\x80\x94 long", true },   // "°° Shimmer — long"
    };

    for (const auto& c : cases)
    {
        const auto caption = VarnuFonts::utf8 (c.utf8);
        SCOPED_TRACE (caption.toStdString());
        f.setName (caption);

        const float natural = juce::GlyphArrangement::getStringWidth (font, caption);
        // A caption is squeezed exactly when its natural width exceeds 0.95 of the box width.
        EXPECT_EQ (natural > 0.95f * box.getWidth(), c.squeezed);

        const auto ink = inkedColumns (render (f));
        // Stops this case if the render inked nothing, since the width below would then be
        // meaningless.
        ASSERT_GE (ink.getEnd(), ink.getStart());
        const float inkWidth = (float) (ink.getEnd() - ink.getStart() + 1);

        if (c.squeezed)
        {
            EXPECT_GE ((float) ink.getStart(), box.getX() - 1.0f);
            EXPECT_LE ((float) ink.getEnd(), box.getRight() + 1.0f);
            // Squeezed text must stay inside the box give or take a pixel and still fill at least
            // 0.85 of the room, so it is scaled rather than cut.
            EXPECT_GT (inkWidth, 0.85f * 0.95f * box.getWidth());   // squeezed, not cut short
        }
        else
        {
            // Unsqueezed text keeps its natural width, within 4 px.
            EXPECT_NEAR (inkWidth, natural, 4.0f);   // side bearings aside
        }
    }
}

TEST_F (FaderFixture, TinySizesPaintWithoutTrouble)
{
    f.setName ("Spring");
    // Includes an empty size and sizes with mismatched sides.
    const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 7 }, { 5, 5 }, { 12, 4 } };

    for (const bool light : { false, true })
        for (const auto size : sizes)
            for (int state = 0; state < 5; ++state)
            {
                lightTheme = light;
                f.setSize (size.x, size.y);
                f.setLit (state % 2 == 0);
                f.strobe = state >= 2;
                f.locked = state == 4;
                f.flashOn = state == 1;
                f.flashLevel = 0.5f;
                render (f);
                // Each state renders once with the painter left from the previous iteration and
                // once with the new one, so the ellipse painter meets more than one state.
                f.paintIcon = state == 3 ? [] (juce::Graphics& g, juce::Rectangle<float> b, juce::Colour c, bool)
                                           { g.setColour (c); g.fillEllipse (b); }
                                         : std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool)>();
                render (f);
            }

    // The test passes as long as none of the renders crashes or asserts.
    SUCCEED();
}
