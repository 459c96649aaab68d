/*
 * Drives CircularComponent directly through its mouse handlers, value setters, setSpectrum and
 * setTunerData, then checks its public fields and the order of its callbacks. The fixture writes
 * every drag start, drag end and per-mode value change into one string log, so a test can compare
 * a whole gesture as a single sequence. The expected numbers pin the behaviour: 180 px of drag
 * spans the 0 to 1 range, and each wheel unit moves the value by 0.02. They also pin the spectrum
 * smoothing, peak decay and flash step per tick, the tuner strobe integration, and the derived
 * accent and level colours.
 */
#include <gtest/gtest.h>

#include "shared/controls/CircularComponent.h"
#include "tests/controls/ControlTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

using ControlTest::mouseAt;
using ControlTest::wheel;

namespace
{
    // A control of editor size whose callbacks write into one log, in order.
    struct CircularFixture : public ::testing::Test
    {
        // The 400 by 400 size set in SetUp is what the hit-test expectations rely on, with the
        // click-through strip starting at y = 360.
        CircularComponent c;
        std::vector<std::string> log;

        void SetUp() override
        {
            c.setSize (400, 400);
            c.onDragStart = [this] { log.push_back ("start"); };
            c.onDragEnd = [this] { log.push_back ("end"); };

            for (int m = 0; m < CircularComponent::numModes; ++m)
                c.onModeValueChange[(size_t) m] = [this, m] (float v)
                {
                    // Values are formatted to four decimals so float results compare as exact
                    // strings, for example 0.6 becomes "0.6000".
                    log.push_back ("mode" + std::to_string (m) + "=" + juce::String (v, 4).toStdString());
                };
        }

        // All three helpers act at x = 200; only the y position decides the value change.
        void press (float y)   { c.mouseDown (mouseAt (c, 200.0f, y)); }
        void dragTo (float y)  { c.mouseDrag (mouseAt (c, 200.0f, y)); }
        void release (float y) { c.mouseUp (mouseAt (c, 200.0f, y)); }
    };

    using Log = std::vector<std::string>;
}

TEST_F (CircularFixture, ConstructorDefaultsAndBarDirections)
{
    EXPECT_FLOAT_EQ (c.driveValue, 0.5f);
    EXPECT_FLOAT_EQ (c.volumeValue, 0.7f);
    EXPECT_FLOAT_EQ (c.delayValue, 0.175f);
    EXPECT_FLOAT_EQ (c.spreadValue, 0.5f);
    EXPECT_FLOAT_EQ (c.reverbDecay, 1.5f);
    EXPECT_TRUE (c.barsOutward);
    EXPECT_FALSE (c.active);
    EXPECT_EQ (c.noteName, "--");
    EXPECT_EQ (c.colours.red, 232);
    EXPECT_EQ (c.colours.green, 135);
    EXPECT_EQ (c.colours.blue, 42);
    EXPECT_FALSE (c.colours.levelColours);
    // An up-down resize cursor matches the vertical drag used to edit values.
    EXPECT_EQ (c.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // Entry 0 points right and entry 8 points down (screen y grows downward).
    EXPECT_NEAR (c.cosTable[0], 1.0f, 1e-6f);
    EXPECT_NEAR (c.sinTable[0], 0.0f, 1e-6f);
    EXPECT_NEAR (c.cosTable[8], 0.0f, 1e-6f);
    EXPECT_NEAR (c.sinTable[8], 1.0f, 1e-6f);
    // Entry 24 points up, so each quarter turn spans 8 table entries.
    EXPECT_NEAR (c.cosTable[24], 0.0f, 1e-6f);
    EXPECT_NEAR (c.sinTable[24], -1.0f, 1e-6f);
}

TEST_F (CircularFixture, DragStartsGestureOnlyAtFirstRealChange)
{
    // Pressing fires nothing; the gesture's start is delayed until the value first changes.
    press (200.0f);
    dragTo (200.0f);   // no movement: nothing at all
    EXPECT_TRUE (log.empty());

    dragTo (182.0f);   // 18 px up = +0.1
    dragTo (164.0f);
    // Drive is mode 0 by default. Each 18 px of drag is 0.1, so 0.5 becomes 0.6 and then 0.7, with
    // one start before the first change.
    EXPECT_EQ (log, (Log { "start", "mode0=0.6000", "mode0=0.7000" }));
    EXPECT_NEAR (c.driveValue, 0.7f, 1e-6f);
    EXPECT_TRUE (c.dragChanged);

    release (164.0f);
    EXPECT_EQ (log.back(), "end");
    // Release fires end and clears both dragging and dragChanged.
    EXPECT_FALSE (c.dragging);
    EXPECT_FALSE (c.dragChanged);

    // A drag after release, without a new press, is ignored.
    log.clear();
    dragTo (100.0f);
    EXPECT_TRUE (log.empty());
}

TEST_F (CircularFixture, DragThatNeverChangesFiresNothing)
{
    // From 1.0 an upward drag only clamps, so the value never changes. Neither start nor end
    // fires, since end only follows a start.
    c.setDriveValue (1.0f);
    press (200.0f);
    dragTo (150.0f);   // would exceed 1.0: clamped, no change
    dragTo (10.0f);
    release (10.0f);
    EXPECT_TRUE (log.empty());
    EXPECT_FLOAT_EQ (c.driveValue, 1.0f);
}

TEST_F (CircularFixture, DragOf180PixelsCoversTheRangeAndStopsAtTheEnd)
{
    c.setMode (7);
    c.setReverbValue (0.0f);
    // Going from 300 to 120 is 180 px upward, a full range starting from 0.0.
    press (300.0f);
    dragTo (120.0f);
    EXPECT_FLOAT_EQ (c.reverbValue, 1.0f);
    EXPECT_EQ (log, (Log { "start", "mode7=1.0000" }));

    dragTo (50.0f);    // further up: still 1.0, nothing more
    EXPECT_EQ (log.size(), 2u);

    // The value follows the distance from the press point, not an accumulated clamped value. The
    // 50 px of overshoot does not have to be undone: at 210, 90 px above the press, the value is
    // 0.5.
    dragTo (210.0f);   // back down 90 px from the start point's +180
    EXPECT_NEAR (c.reverbValue, 0.5f, 1e-6f);
    release (210.0f);
    EXPECT_EQ (log, (Log { "start", "mode7=1.0000", "mode7=0.5000", "end" }));
}

TEST_F (CircularFixture, EveryWheelEventIsOneWholeGesture)
{
    c.setMode (1);
    c.setVolumeValue (0.5f);

    // Mode 1 edits volume, and a wheel delta of 1.0 adds 0.02, taking 0.5 to 0.52.
    c.mouseWheelMove (mouseAt (c, 200.0f, 200.0f), wheel (1.0f));
    EXPECT_EQ (log, (Log { "start", "mode1=0.5200", "end" }));
    EXPECT_NEAR (c.volumeValue, 0.52f, 1e-6f);

    // X11 notches are 50/256.
    log.clear();
    c.mouseWheelMove (mouseAt (c, 200.0f, 200.0f), wheel (-50.0f / 256.0f));
    // A fractional delta scales the step linearly.
    EXPECT_NEAR (c.volumeValue, 0.52f - 0.02f * 50.0f / 256.0f, 1e-6f);
    EXPECT_EQ (log.size(), 3u);

    // At the end of the range the gesture still opens and closes.
    c.setVolumeValue (1.0f);
    log.clear();
    c.mouseWheelMove (mouseAt (c, 200.0f, 200.0f), wheel (1.0f));
    // Unlike a drag, a wheel event opens and closes a gesture even when the value cannot move.
    EXPECT_EQ (log, (Log { "start", "end" }));

    c.setVolumeValue (0.01f);
    log.clear();
    c.mouseWheelMove (mouseAt (c, 200.0f, 200.0f), wheel (-3.0f));
    // A delta of -3 would reach -0.05; the value clamps to 0 and that change is still reported.
    EXPECT_EQ (log, (Log { "start", "mode1=0.0000", "end" }));
    EXPECT_FLOAT_EQ (c.volumeValue, 0.0f);
}

TEST_F (CircularFixture, EachModeEditsItsOwnValueAndCallback)
{
    // Member pointers in mode order, so members[m] is the field that mode m edits.
    float CircularComponent::* const members[] = {
        &CircularComponent::driveValue, &CircularComponent::volumeValue, &CircularComponent::gateValue,
        &CircularComponent::spreadValue, &CircularComponent::compValue, &CircularComponent::ampValue,
        &CircularComponent::delayValue, &CircularComponent::reverbValue
    };

    for (int m = 0; m < CircularComponent::numModes; ++m)
    {
        SCOPED_TRACE (m);
        CircularComponent fresh;
        fresh.setSize (400, 400);
        int fired = -1;
        for (int k = 0; k < CircularComponent::numModes; ++k)
            fresh.onModeValueChange[(size_t) k] = [&fired, k] (float) { fired = k; };

        fresh.setMode (m);
        // Writing the field directly, bypassing the setter, shows that currentModeValue reads that
        // mode's field.
        fresh.*members[m] = 0.3f;
        EXPECT_FLOAT_EQ (fresh.currentModeValue(), 0.3f);

        fresh.mouseDown (mouseAt (fresh, 10.0f, 200.0f));
        // 36 px up from 0.3 gives 0.5, even with the press near the left edge at x = 10.
        fresh.mouseDrag (mouseAt (fresh, 10.0f, 164.0f));
        EXPECT_EQ (fired, m);
        EXPECT_NEAR (fresh.*members[m], 0.5f, 1e-6f);

        for (int other = 0; other < CircularComponent::numModes; ++other)
        {
            if (other != m)
            {
                // Comparing with a default-constructed component confirms that no other field
                // moved.
                EXPECT_FLOAT_EQ (fresh.*members[other], CircularComponent().*members[other]);
            }
        }
    }
}

TEST_F (CircularFixture, ModeOutsideTheRangeEditsDriveWithoutCallback)
{
    c.setMode (9);
    // With mode 9 the wheel edits drive: a delta of 5 is 5 x 0.02 = 0.1, taking 0.5 to 0.6. No
    // value callback fires, but start and end still do.
    c.mouseWheelMove (mouseAt (c, 200.0f, 200.0f), wheel (5.0f));
    EXPECT_NEAR (c.driveValue, 0.6f, 1e-6f);
    EXPECT_EQ (log, (Log { "start", "end" }));
}

TEST_F (CircularFixture, UnboundCallbacksAreSkipped)
{
    CircularComponent bare;
    bare.setSize (400, 400);
    bare.mouseDown (mouseAt (bare, 200.0f, 200.0f));
    // The 100 px drag from 0.5 clamps drive at 1.0, and the wheel at -1 then leaves 0.98, with no
    // callbacks bound to call.
    bare.mouseDrag (mouseAt (bare, 200.0f, 100.0f));
    bare.mouseUp (mouseAt (bare, 200.0f, 100.0f));
    bare.mouseWheelMove (mouseAt (bare, 200.0f, 200.0f), wheel (-1.0f));
    EXPECT_NEAR (bare.driveValue, 1.0f - 0.02f, 1e-6f);
}

TEST_F (CircularFixture, BottomStripLetsClicksThrough)
{
    for (int x : { 0, 200, 399 })
    {
        EXPECT_TRUE (c.hitTest (x, 0));
        EXPECT_TRUE (c.hitTest (x, 359));
        // Rows from y = 360 down, the bottom 40 px, are outside the hit area.
        EXPECT_FALSE (c.hitTest (x, 360));
        EXPECT_FALSE (c.hitTest (x, 399));
    }

    // Through the framework's own search: the strip belongs to what lies beneath.
    juce::Component beneath;
    beneath.setSize (400, 400);
    beneath.setVisible (true);
    beneath.addAndMakeVisible (c);
    // getComponentAt consults hitTest, so a point in the strip resolves to the parent.
    EXPECT_EQ (beneath.getComponentAt (200, 300), &c);
    EXPECT_EQ (beneath.getComponentAt (200, 380), &beneath);
}

TEST_F (CircularFixture, ValueSettersClamp)
{
    using Setter = void (CircularComponent::*) (float);
    const std::pair<Setter, float CircularComponent::*> setters[] = {
        { &CircularComponent::setDriveValue, &CircularComponent::driveValue },
        { &CircularComponent::setVolumeValue, &CircularComponent::volumeValue },
        { &CircularComponent::setGateValue, &CircularComponent::gateValue },
        { &CircularComponent::setDoublingSpread, &CircularComponent::spreadValue },
        { &CircularComponent::setCompValue, &CircularComponent::compValue },
        { &CircularComponent::setAmpValue, &CircularComponent::ampValue },
        { &CircularComponent::setDelayValue, &CircularComponent::delayValue },
        { &CircularComponent::setReverbValue, &CircularComponent::reverbValue },
    };

    // Each setter clamps to [0, 1] and stores in-range values exactly.
    for (const auto& [setter, member] : setters)
    {
        (c.*setter) (-0.5f);
        EXPECT_EQ (c.*member, 0.0f);
        (c.*setter) (1.5f);
        EXPECT_EQ (c.*member, 1.0f);
        (c.*setter) (0.25f);
        EXPECT_EQ (c.*member, 0.25f);
    }

    // setMode stores its value unclamped, and none of these setters writes to the log.
    c.setMode (11);   // not clamped
    EXPECT_EQ (c.mode, 11);
    c.setDelayText ("1/8");
    EXPECT_EQ (c.delayText, "1/8");
    EXPECT_TRUE (log.empty());
}

//==============================================================================
TEST_F (CircularFixture, SpectrumPicksEvenlySpacedSampleMagnitudes)
{
    std::array<float, 512> samples {};
    for (size_t j = 0; j < samples.size(); ++j)
        samples[j] = (j % 2 == 0 ? 1.0f : -1.0f) * (float) j / 1000.0f;

    c.setSpectrum (samples.data(), true);

    // Entry i reads sample int(i / 32 * 511 + 0.5).
    const std::pair<int, int> picks[] = { { 0, 0 }, { 1, 16 }, { 2, 32 }, { 3, 48 }, { 16, 256 }, { 31, 495 } };

    // For example, entry 31 reads 31 / 32 x 511 + 0.5 = 495.5, which truncates to 495.
    for (const auto& [i, j] : picks)
    {
        EXPECT_FLOAT_EQ (c.levels[(size_t) i], (float) j / 1000.0f) << "entry " << i;
        // After one tick from zero the smoothed level is 0.45 of the new level.
        EXPECT_FLOAT_EQ (c.smoothedLevels[(size_t) i], 0.45f * (float) j / 1000.0f);
    }
}

TEST_F (CircularFixture, SpectrumSmoothsAndHoldsPeaks)
{
    std::array<float, 512> ones {};
    ones.fill (-1.0f);
    std::array<float, 512> silence {};

    c.setSpectrum (ones.data(), true);
    c.setSpectrum (ones.data(), true);
    // Smoothing keeps 0.55 of the old value and adds 0.45 of the new one: 0.45 after the first
    // tick, then 0.55 x 0.45 + 0.45 = 0.6975.
    EXPECT_NEAR (c.smoothedLevels[5], 0.55f * 0.45f + 0.45f, 1e-6f);

    // Tail off: the peaks fall to 0.7 of their value each tick.
    c.peakLevels.fill (1.0f);
    c.setSpectrum (silence.data(), true);
    EXPECT_NEAR (c.peakLevels[3], 0.7f, 1e-6f);

    // Tail on with mix x decay below 0.3: the factor is exp(-1/3.6).
    c.reverbTailOn = true;
    // Mix 0.1 times the default decay of 1.5 is 0.15, below 0.3.
    c.setReverbValue (0.1f);
    c.peakLevels.fill (1.0f);
    c.setSpectrum (silence.data(), true);
    EXPECT_NEAR (c.peakLevels[3], std::exp (-1.0f / 3.6f), 1e-6f);
    EXPECT_NEAR (c.peakLevels[3], 0.758f, 1e-3f);

    // A longer tail: mix 0.5 x decay 4 s.
    c.setReverbValue (0.5f);
    c.reverbDecay = 4.0f;
    c.peakLevels.fill (1.0f);
    c.setSpectrum (silence.data(), true);
    // Both expected factors equal exp(-1 / (12 t)), where t is mix x decay floored at 0.3: 12 x
    // 0.3 = 3.6 and 12 x 2 = 24.
    EXPECT_NEAR (c.peakLevels[3], std::exp (-1.0f / 24.0f), 1e-6f);

    // A new level above the decayed peak replaces it.
    c.setSpectrum (ones.data(), true);
    EXPECT_FLOAT_EQ (c.peakLevels[3], 1.0f);

    // A mix of 0.01 or less counts as tail off.
    c.setReverbValue (0.01f);
    c.setSpectrum (silence.data(), true);
    // With the tail treated as off, the peak falls by the plain 0.7 factor.
    EXPECT_NEAR (c.peakLevels[3], 0.7f, 1e-6f);
}

TEST_F (CircularFixture, FlashRestartsOnlyOnOffToOnEdge)
{
    std::array<float, 512> silence {};

    // The first lit tick restarts the flash at 1 and steps it down by 0.083 in the same tick.
    c.setSpectrum (silence.data(), true);
    EXPECT_TRUE (c.active);
    EXPECT_TRUE (c.lastActive);
    EXPECT_NEAR (c.flash, 1.0f - 0.083f, 1e-6f);

    c.setSpectrum (silence.data(), true);
    EXPECT_NEAR (c.flash, 1.0f - 2.0f * 0.083f, 1e-6f);

    c.setSpectrum (silence.data(), false);
    EXPECT_FALSE (c.active);
    // An unlit tick still decays the flash.
    EXPECT_NEAR (c.flash, 1.0f - 3.0f * 0.083f, 1e-5f);

    // setActive alone neither restarts the flash nor touches lastActive ...
    c.setActive (true);
    EXPECT_NEAR (c.flash, 1.0f - 3.0f * 0.083f, 1e-5f);
    EXPECT_FALSE (c.lastActive);

    // ... but the next lit tick after an unlit one does.
    c.setSpectrum (silence.data(), true);
    EXPECT_NEAR (c.flash, 1.0f - 0.083f, 1e-6f);

    for (int i = 0; i < 20; ++i)
        c.setSpectrum (silence.data(), true);
    // After 20 more ticks, 0.917 - 20 x 0.083 is below zero, and the flash is clamped to exactly
    // 0.
    EXPECT_EQ (c.flash, 0.0f);
}

TEST_F (CircularFixture, SpectrumIgnoresMissingBlockAndBadSamples)
{
    c.levels.fill (0.5f);
    // A null block leaves every field as it was, including active.
    c.setSpectrum (nullptr, true);
    EXPECT_EQ (c.levels[0], 0.5f);
    EXPECT_FALSE (c.active);

    std::array<float, 512> bad {};
    bad.fill (std::numeric_limits<float>::quiet_NaN());
    c.setSpectrum (bad.data(), true);
    // NaN samples are read as a level of 0, and the smoothed level stays finite.
    EXPECT_EQ (c.levels[7], 0.0f);
    EXPECT_TRUE (std::isfinite (c.smoothedLevels[7]));
}

//==============================================================================
TEST_F (CircularFixture, TunerStrobeIntegratesWithFrameTime)
{
    // First call: no previous time, one frame of 1/30 s.
    c.setTunerData ("A", 50.0f, 50.0f, false);
    EXPECT_EQ (c.noteName, "A");
    // With k = 1 the speeds move 1 - 0.65 = 0.35 of the way to the inner target of 0.6, and 1 -
    // 0.5 of the way to the outer target of 3.0. The angles advance by the same amounts.
    EXPECT_NEAR (c.strobeSpeedInner, 0.35f * 0.6f, 1e-6f);
    EXPECT_NEAR (c.strobeAngleInner, 0.35f * 0.6f, 1e-6f);
    EXPECT_NEAR (c.strobeSpeedOuter, 0.5f * 3.0f, 1e-6f);
    EXPECT_NEAR (c.strobeAngleOuter, 0.5f * 3.0f, 1e-6f);
    EXPECT_GT (c.lastTunerTimeMs, 0.0);

    // A measured gap of about 40 ms integrates with the real dt.
    auto expectStep = [this] (double previousMs, float expectedK)
    {
        const float speedInner = c.strobeSpeedInner, angleInner = c.strobeAngleInner;
        const float speedOuter = c.strobeSpeedOuter, angleOuter = c.strobeAngleOuter;
        c.lastTunerTimeMs = previousMs;
        c.setTunerData ("A", -50.0f, -50.0f, false);

        float k = expectedK;
        if (k < 0.0f)
        {
            const double elapsed = c.lastTunerTimeMs - previousMs;
            // k counts frames of 1/30 s, so a 40 ms gap gives k = 1.2.
            k = elapsed > 0.5 && elapsed < 200.0 ? (float) (30.0 * elapsed / 1000.0) : 1.0f;
        }

        // The speed approaches its -50 cent target by 1 - pow(base, k), so steps of different
        // lengths compose. The angle then advances by the new speed times k.
        const float inner = speedInner + (1.0f - std::pow (0.65f, k)) * (-0.6f - speedInner);
        const float outer = speedOuter + (1.0f - std::pow (0.5f, k)) * (-3.0f - speedOuter);
        EXPECT_NEAR (c.strobeSpeedInner, inner, 1e-5f);
        EXPECT_NEAR (c.strobeAngleInner, angleInner + inner * k, 1e-5f);
        EXPECT_NEAR (c.strobeSpeedOuter, outer, 1e-5f);
        EXPECT_NEAR (c.strobeAngleOuter, angleOuter + outer * k, 1e-5f);
    };

    const double now = juce::Time::getMillisecondCounterHiRes();
    expectStep (now - 40.0, -1.0f);           // measured
    expectStep (now - 100000.0, 1.0f);        // a pause of 200 ms or more: one frame
    // A previous time in the future makes the elapsed time negative, which falls back to k = 1.
    expectStep (now + 100000.0, 1.0f);        // no time passed (or the clock stepped back): one frame
    EXPECT_LT (c.strobeSpeedOuter, 0.0f);     // flat strings turn the rings the other way
}

TEST_F (CircularFixture, TunerStrobeStopsInsideTheDeadBands)
{
    const std::tuple<float, bool, bool> cases[] = {
        // raw cents, inner ring moves, outer ring moves
        { 0.04f, false, true },
        { 0.01f, false, false },
        { 0.06f, true, true },
        { -0.03f, false, true },
    };

    for (const auto& [cents, innerMoves, outerMoves] : cases)
    {
        SCOPED_TRACE (cents);
        CircularComponent fresh;
        fresh.setTunerData ("E", cents, cents, false);
        EXPECT_EQ (std::abs (fresh.strobeSpeedInner) > 0.0f, innerMoves);
        EXPECT_EQ (std::abs (fresh.strobeSpeedOuter) > 0.0f, outerMoves);
    }
}

//==============================================================================
TEST (CircularColours, DefaultAccentDerivedColours)
{
    CircularComponent c;
    // The default colour channels 232, 135 and 42 are 0xe8, 0x87 and 0x2a.
    EXPECT_EQ (c.accent (255).getARGB(), 0xffe8872au);
    EXPECT_EQ (c.accent (0x40).getARGB(), 0x40e8872au);
    EXPECT_EQ (c.brightAccent (255).getARGB(), 0xffffe85du);   // 232*1.5+55, 135*1.5+30, 42*1.5+30
    // The dim colour takes a third of each channel, truncated, and the alpha 70 is 0x46.
    EXPECT_EQ (c.dimAccent (70).getARGB(), 0x464d2d0eu);       // 77, 45, 14
    // Alpha is clamped to the range 0 to 255.
    EXPECT_EQ (c.accent (300).getAlpha(), 255);
    EXPECT_EQ (c.accent (-4).getAlpha(), 0);

    c.setColours ({ 10, 200, 255, false });
    // The bright colour clamps each channel at 255, with red becoming 10 x 1.5 + 55 = 70.
    EXPECT_EQ (c.brightAccent (255).getARGB(), 0xff46ffffu);   // 70, min(255, 330), min(255, 412)
}

TEST (CircularColours, LevelRampRunsGreenYellowRed)
{
    struct Case { float x; juce::uint32 ramp, bright, dim; };
    // Inputs outside [0, 1] clamp to the ends: -1 matches 0 and 2 matches 1.
    const Case cases[] = {
        { 0.0f,  0xff22cc44, 0xff61ff7d, 0xff0b4416 },
        { 0.25f, 0xff88cc33, 0xfff0ff65, 0xff2d4411 },
        { 0.5f,  0xffeecc22, 0xffffff4d, 0xff4f440b },
        { 1.0f,  0xffff1e0a, 0xffff482c, 0xff550a03 },
        { -1.0f, 0xff22cc44, 0xff61ff7d, 0xff0b4416 },
        { 2.0f,  0xffff1e0a, 0xffff482c, 0xff550a03 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.x);
        EXPECT_EQ (CircularComponent::levelRampColour (k.x, 255).getARGB(), k.ramp);
        EXPECT_EQ (CircularComponent::brightLevelColour (k.x, 255).getARGB(), k.bright);
        EXPECT_EQ (CircularComponent::dimLevelColour (k.x, 255).getARGB(), k.dim);
    }
}
