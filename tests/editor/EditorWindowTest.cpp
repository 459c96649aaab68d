// The editor window: its size rules, construction and teardown, the gesture
// protocol and its binders, and the settings panel's frame and accent presets.

#include "tests/editor/EditorTestSupport.h"

#include "shared/settings/AccentPresets.h"

namespace
{
    struct SizeCase
    {
        std::optional<juce::Rectangle<int>> userArea;
        int storedSize;
        int expectedMaximum;
        int expectedSide;
    };
}

// Each maximum in the table sits 40 px below its area's height (1040 → 1000, 728 → 688), except
// the tiny area, which stays at the 400 floor; with no display it is 1400. The opening side is the
// stored side clamped into [400, maximum], with 0 or a negative side meaning 1000. For example,
// laptop with 300 opens at 400, small with 0 opens at 688, and no display with 99999 opens at
// 1400.
TEST (EditorWindowSize, FollowsTheDisplayAndTheStoredSize)
{
    const juce::Rectangle<int> laptop (0, 0, 1920, 1040), small (0, 0, 1366, 728), tiny (0, 0, 800, 430);

    // The rows cover a side below the floor, above the maximum, zero and negative, on each area
    // and with no display.
    const SizeCase cases[] = {
        { laptop, 1200, 1000, 1000 }, { laptop, 300, 1000, 400 }, { laptop, 0, 1000, 1000 },
        { small, 0, 688, 688 },       { small, 1000, 688, 688 },  { small, 500, 688, 500 },
        { tiny, 0, 400, 400 },        { tiny, 900, 400, 400 },    { std::nullopt, 0, 1400, 1000 },
        { std::nullopt, 1300, 1400, 1300 }, { std::nullopt, -5, 1400, 1000 }, { std::nullopt, 99999, 1400, 1400 },
    };

    for (const auto& c : cases)
    {
        // The trace names the area and the stored side, so a failing row can be told apart inside
        // the loop.
        SCOPED_TRACE (juce::String (c.userArea ? c.userArea->toString() : "no display") + ", stored "
                      + juce::String (c.storedSize));

        // The pure sizing function is checked first; the real editor built from the same inputs
        // must agree with it.
        const auto sides = VarnuEditor::windowSidesFor (c.userArea, c.storedSize);
        EXPECT_EQ (sides.maximum, c.expectedMaximum);
        EXPECT_EQ (sides.initial, c.expectedSide);

        // The real window opens at that side, square, and cannot grow past the maximum.
        VarnuProcessor processor;
        // The stored side is set before the editor is built, because the editor reads it while it
        // is constructed.
        processor.editorSize = c.storedSize;
        // The display override is declared before the editor, so it is destroyed after it; the
        // editor sees this area for its whole life, and the saved function is restored only once
        // the editor is gone.
        ScopedDisplayArea display (c.userArea);
        VarnuEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), c.expectedSide);
        EXPECT_EQ (editor.getHeight(), c.expectedSide);
        // The first layout writes the side back to the processor, so an out-of-range stored value
        // such as -5 or 99999 is replaced by the side actually opened.
        EXPECT_EQ (processor.editorSize, c.expectedSide) << "the first layout stores the opened size";

        auto* constrainer = editor.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMaximumWidth(), c.expectedMaximum);
        // The minimum is 400 whatever the display, so on the tiny area the maximum and the minimum
        // are both 400.
        EXPECT_EQ (constrainer->getMinimumWidth(), 400);
        // An aspect ratio of 1.0 is what keeps every host or corner resize square.
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.0);
    }
}

// A verdict comes after about 3000 ms of ticks while attached and showing without a frame. In the
// blocked case, the first 8 ms tick plus the 100 ms credited for the single 5000 ms gap leave
// about 2.9 s of 8 ms ticks, so the verdict falls near 5008 + 2900. In the hidden case, 2000 ms
// count, the hidden 5000 ms do not, and the first tick back adds nothing, so 1000 ms more follow
// from 7008.
TEST (OpenGLStartWatch, GivesUpAfterThreeSecondsOfTicksWithoutAFrame)
{
    using Verdict = OpenGLStartWatch::Verdict;

    // Stretches of ticks: how long, the tick interval, and what each tick sees.
    struct Stretch
    {
        double ms, tickMs;
        // Each tick of a stretch reports the same pair of flags to the watch.
        bool attachedAndShowing, framePainted;
    };
    struct Case
    {
        const char* what;
        std::vector<Stretch> stretches;
        Verdict verdict;
        // This is compared within 8 ms, one tick, so rounding to the tick grid does not matter.
        double decidedAtMs;   // when the verdict came (-1: still waiting)
    };
    const Case cases[] = {
        { "attached and never painted", { { 10'000.0, 8.0, true, false } }, Verdict::failed, 3000.0 },
        { "a frame after one second", { { 1000.0, 8.0, true, false }, { 10'000.0, 8.0, true, true } },
          Verdict::running, 1000.0 },
        { "never attached", { { 10'000.0, 8.0, false, false } }, Verdict::waiting, -1.0 },
        { "a blocked message thread counts 100 ms per gap",
          { { 8.0, 8.0, true, false }, { 5000.0, 5000.0, true, false }, { 10'000.0, 8.0, true, false } },
          Verdict::failed, 5008.0 + 2900.0 },
        { "time while hidden does not count",
          { { 2000.0, 8.0, true, false }, { 5000.0, 8.0, false, false }, { 10'000.0, 8.0, true, false } },
          Verdict::failed, 7000.0 + 8.0 + 1000.0 },
        { "a failure is final", { { 4000.0, 8.0, true, false }, { 1000.0, 8.0, true, true } }, Verdict::failed, 3000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OpenGLStartWatch watch;
        // `now` is where the current stretch starts; `decidedAt` keeps -1 until the first verdict
        // that is not waiting.
        double now = 0.0, decidedAt = -1.0;
        // A first update at time zero, with no frame, seeds the watch with the first stretch's
        // attached state before any tick is counted.
        watch.update (c.stretches.front().attachedAndShowing, false, now);

        for (const auto& stretch : c.stretches)
        {
            // The ticks fall at tickMs, 2·tickMs and so on up to the stretch's length. The small
            // epsilon keeps the last tick when the repeated float additions land just above it. A
            // stretch whose tick equals its length, such as the 5000 ms gap, yields exactly one
            // tick.
            for (double t = stretch.tickMs; t <= stretch.ms + 1e-9; t += stretch.tickMs)
            {
                const auto verdict = watch.update (stretch.attachedAndShowing, stretch.framePainted, now + t);
                // Only the first decision is recorded; later ticks show whether the verdict stays,
                // as in "a failure is final", where a frame at 4 s leaves it failed.
                if (verdict != Verdict::waiting && decidedAt < 0.0)
                    decidedAt = now + t;
            }
            now += stretch.ms;
        }

        EXPECT_EQ (watch.current(), c.verdict);
        EXPECT_NEAR (decidedAt, c.decidedAtMs, 8.0);
    }
}

TEST_F (EditorTest, ResizingKeepsTheWindowSquareAndRemembersTheSide)
{
    auto& e = open (1000);
    ASSERT_TRUE (e.isResizable());

    // A host or the corner asks for a rectangle: the constrainer squares it.
    auto bounds = juce::Rectangle<int> (0, 0, 700, 520);
    // The four flags say the bottom and right edges are being dragged, as with the corner; the
    // constrainer must return a square from a 700 by 520 request.
    e.getConstrainer()->checkBounds (bounds, e.getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true),
                                     false, false, true, true);
    EXPECT_EQ (bounds.getWidth(), bounds.getHeight());

    e.setSize (640, 640);
    // A resize is remembered in the processor, so the next editor opens at 640.
    EXPECT_EQ (processor->editorSize, 640);
}

TEST_F (EditorTest, OpensOnPageZeroWithTheKnobOnBiasOrOnTheDoubler)
{
    auto& e = open();
    EXPECT_EQ (e.lowerPage, 0);
    // Target 0 is the default knob assignment; the reopened editor below shows target 3 once the
    // doubler is on in one-knob mode.
    EXPECT_EQ (e.knobTarget(), 0);
    EXPECT_FALSE (e.liveMode);
    EXPECT_FALSE (e.presetOverlayOpen);
    EXPECT_FALSE (e.settingsOpen);
    EXPECT_FALSE (e.tunerMode);
    EXPECT_TRUE (e.matrixView);
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_EQ (e.getTimerInterval(), 8);
    EXPECT_TRUE (e.logoImage.isValid());
    EXPECT_EQ (e.logoImage.getWidth(), 512);
    EXPECT_TRUE (e.logoImage.hasAlphaChannel());

    // The editor is destroyed before the state changes, because the knob target and the view are
    // chosen when an editor is built.
    editor.reset();
    // The doubler is switched on through the host path, so the new editor sees it as a stored
    // parameter.
    setReal ("dbl_on", 1.0f);
    processor->oneKnobMode = true;
    auto& reopened = open();
    EXPECT_EQ (reopened.knobTarget(), 3);
    // One-knob mode also opens the plain view instead of the matrix.
    EXPECT_FALSE (reopened.matrixView);
}

TEST_F (EditorTest, EveryControlIsADirectChildAndThePanelIsHiddenWithoutASize)
{
    auto& e = open();
    for (auto* c : std::initializer_list<juce::Component*> { &e.mainKnob, &e.driveIcon, &e.pad, &e.outputEq,
                                                             &e.hostLabel, &e.noteDivIcons[4], &e.settingsPanel,
                                                             &e.renameEditor, &e.inputLevelSlider })
        EXPECT_EQ (c->getParentComponent(), &e);

    // The settings panel starts hidden with empty bounds, and it is only laid out once it is
    // opened.
    EXPECT_FALSE (e.settingsPanel.isVisible());
    EXPECT_TRUE (e.settingsPanel.getBounds().isEmpty());
    EXPECT_EQ (e.settingsPanel.tabs.getNumTabs(), 7);
    EXPECT_EQ (e.settingsPanel.tabs.getTabNames()[5], "I/O");
    EXPECT_EQ (e.settingsPanel.tabs.getCurrentTabIndex(), 0);
}

TEST_F (EditorTest, LayoutSetsTheLookAndFeelScaleForTheWholeEditor)
{
    auto& e = open (1000);
    // At a side of 1000 the scale is 2.5, and at 400 it is 1.0, so the scale is the side divided
    // by 400; u(22) is 22 × 2.5 = 55.
    EXPECT_FLOAT_EQ (e.editorLookAndFeel.scale, 2.5f);
    EXPECT_FLOAT_EQ (e.settingsPanel.scale, 2.5f);
    EXPECT_EQ (e.u (22), 55);

    e.setSize (400, 400);
    EXPECT_FLOAT_EQ (e.editorLookAndFeel.scale, 1.0f);
    EXPECT_EQ (e.u (22), 22);
}

TEST (EditorLifetime, TwentyOpenAndCloseCyclesOnOneProcessor)
{
    VarnuProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    ScopedDisplayArea display (juce::Rectangle<int> (0, 0, 1920, 1040));

    // The sizes run from 400 to 970 in steps of 30. Each editor is destroyed at the end of its
    // iteration, before the next one is built on the same processor.
    for (int i = 0; i < 20; ++i)
    {
        auto editor = std::make_unique<VarnuEditor> (processor);
        // Resizing, one timer tick and a full paint put each editor through layout, publishing and
        // drawing before it is torn down.
        editor->setSize (400 + 30 * i, 400 + 30 * i);
        editor->timerCallback();
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }

    // Resources are released only after every editor is gone.
    processor.releaseResources();
    SUCCEED();
}

//==============================================================================
TEST_F (EditorTest, AWheelStepOnABoundKnobIsOneCompleteGesture)
{
    auto& e = open();
    // The icon needs a size so that the wheel event lands at a real centre.
    e.creamyIcon.setBounds (0, 0, 60, 60);
    const float before = normalised ("circuit_creamy");

    wheel (e.creamyIcon, 1.0f);

    // A single wheel step must begin, write once and end, with no other parameter touched.
    EXPECT_EQ (recorder->pattern ("circuit_creamy"), "bve");
    EXPECT_EQ (recorder->touchedIds().size(), 1u);
    // One wheel step of +1 raises the normalised value by 0.03, capped at 1.
    EXPECT_NEAR (normalised ("circuit_creamy"), juce::jmin (1.0f, before + 0.03f), 1e-3f);
    // The engine's raw atomic must match the converted normalised value straight after the write,
    // without a timer tick.
    EXPECT_NEAR (raw ("circuit_creamy"), processor->apvts.getParameter ("circuit_creamy")->convertFrom0to1 (
                                             normalised ("circuit_creamy")), 1e-4f)
        << "the engine's view follows the write";
}

TEST_F (EditorTest, BoundKnobDragsBracketTheirWritesAndClicksWriteNothing)
{
    auto& e = open();
    e.preVolIcon.setBounds (0, 0, 60, 60);

    // A press and release on the same spot writes nothing and opens no gesture.
    click (e.preVolIcon);
    EXPECT_TRUE (recorder->events.empty());

    // Less than 4 px of movement is still a click.
    e.preVolIcon.mouseDown (ControlTest::mouseAt (e.preVolIcon, 30.0f, 30.0f));
    // The release is 3 px above the press (30 to 27), under the 4 px that make a drag.
    e.preVolIcon.mouseUp (ControlTest::mouseEvent (e.preVolIcon, { 30.0f, 27.0f }, { 30.0f, 30.0f }, true));
    EXPECT_TRUE (recorder->events.empty());

    // A 40 px upward drag must give exactly one begin, then one or more values, then one end.
    drag (e.preVolIcon, -40.0f);
    const auto pattern = recorder->pattern ("amp_preamp_vol");
    ASSERT_GE (pattern.size(), 3u);
    EXPECT_EQ (pattern.front(), 'b');
    EXPECT_EQ (pattern.back(), 'e');
    EXPECT_EQ (std::count (pattern.begin(), pattern.end(), 'b'), 1);
    // The icon stays lit after a real drag, but not after the clicks above.
    EXPECT_TRUE (e.preVolIcon.lit);
}

TEST_F (EditorTest, TwoToggleClicksAreTwoGesturesAndReturnToTheStart)
{
    auto& e = open();
    const bool startLit = e.boostBrightIcon.lit;
    const float start = normalised ("io_input_boost_bright");

    click (e.boostBrightIcon);
    EXPECT_EQ (e.boostBrightIcon.lit, ! startLit);
    EXPECT_NE (normalised ("io_input_boost_bright"), start);
    click (e.boostBrightIcon);

    // Each toggle click is its own complete gesture, "bve", so two clicks give "bvebve".
    EXPECT_EQ (recorder->pattern ("io_input_boost_bright"), "bvebve");
    EXPECT_EQ (e.boostBrightIcon.lit, startLit);
    // Two flips return the toggle to exactly its starting normalised value.
    EXPECT_EQ (normalised ("io_input_boost_bright"), start);
}

TEST_F (EditorTest, GesturesLookUpByIdAndIgnoreHiddenOrUnknownParameters)
{
    auto& e = open();

    // Real units snap to the parameter's steps before they are normalised.
    e.oneShotRealUnits ("master_vol", 0.2469f);
    // Real units snap to the parameter's step before normalising; for example, 0.2469 lands on
    // 0.247.
    EXPECT_NEAR (raw ("master_vol"), 0.247f, 1e-6f);
    EXPECT_EQ (recorder->pattern ("master_vol"), "bve");

    recorder->clear();
    const float ampMix = raw ("amp_mix");
    // Hidden and unknown IDs must produce no host events and no write, whether called as a
    // one-shot or as a begin or end alone.
    e.oneShotNormalised ("amp_mix", 0.1f);          // hidden: not in the tree
    e.oneShotNormalised ("no_such_parameter", 0.3f);
    e.beginGesture ("amp_mix");
    e.endGesture ("no_such_parameter");
    EXPECT_TRUE (recorder->events.empty());
    EXPECT_EQ (raw ("amp_mix"), ampMix);
    // An unknown ID reads as 0; a hidden one has no normalised value at all.
    EXPECT_EQ (e.rawValue ("no_such_parameter"), 0.0f);
    EXPECT_FALSE (e.normalisedValue ("amp_mix").has_value());
}

TEST_F (EditorTest, ToggleLabelsShrinkOnlyWhenTooWide)
{
    open();
    // The lambda measures the horizontal span of every pixel with any alpha. The image reaches 4
    // px past the area, so ink drawn just outside it would still be counted.
    auto widthOfText = [] (const juce::String& label, juce::Rectangle<float> area)
    {
        juce::Image image (juce::Image::ARGB, (int) area.getRight() + 4, (int) area.getBottom() + 4, true);
        juce::Graphics g (image);
        VarnuEditor::boundTogglePaintIcon (g, area, juce::Colours::white, label);
        int left = image.getWidth(), right = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                }
        return right - left + 1;
    };

    const juce::Rectangle<float> area (2.0f, 2.0f, 40.0f, 40.0f);
    // 85 % of the 40 px area is 34 px; the bound of 36 leaves room for anti-aliased edges.
    EXPECT_LE (widthOfText ("BRIGHT", area), 36) << "a wide label fits 85 % of the area";
    EXPECT_LT (widthOfText ("FAT", area), 30);
}

//==============================================================================
TEST_F (EditorTest, AccentPresetsChangeTheAccentEverywhereOrNothingAtAll)
{
    auto& panel = open().settingsPanel;
    int notified = 0;
    // Counting the callbacks shows that only accepted presets notify.
    panel.onAccentChange = [&] { ++notified; };

    // levelColor is set first so the test can see that an accepted preset clears it.
    processor->levelColor = true;
    panel.setAccentPreset (2);
    // Preset 2 is 68, 153, 255; the look-and-feel accent 0xff4499ff holds the same three bytes
    // with full alpha.
    EXPECT_EQ (processor->accentR, 68);
    EXPECT_EQ (processor->accentG, 153);
    EXPECT_EQ (processor->accentB, 255);
    EXPECT_FALSE (processor->levelColor);
    EXPECT_EQ (panel.lookAndFeel.accent.getARGB(), 0xff4499ffu);
    EXPECT_EQ (notified, 1);

    // Index 8 is one past the last preset (index 7 exists below), so 8, -1 and 1000 must leave the
    // accent, levelColor and the count untouched.
    for (int rejected : { 8, -1, 1000 })
    {
        processor->levelColor = true;
        panel.setAccentPreset (rejected);
        EXPECT_EQ (processor->accentR, 68);
        EXPECT_TRUE (processor->levelColor);
        EXPECT_EQ (notified, 1);
    }

    panel.setAccentPreset (0);
    // Preset 0 is 232, 135, 42, matching 0xffe8872a.
    EXPECT_EQ (processor->accentR, 232);
    EXPECT_EQ (processor->accentG, 135);
    EXPECT_EQ (processor->accentB, 42);
    EXPECT_EQ (panel.lookAndFeel.accent.getARGB(), 0xffe8872au);
    EXPECT_EQ (notified, 2);

    for (size_t i = 0; i < accentPresets.size(); ++i)
        EXPECT_EQ (accentPresets[i].colour().getAlpha(), 255);
    EXPECT_EQ (accentPresets[7].colour().getARGB(), 0xffe83a3au);
}

TEST_F (EditorTest, SettingsPanelFrameNeverGoesNegative)
{
    auto& panel = open().settingsPanel;
    // The sizes include zero and sizes smaller than the frame, where a naive inset would turn
    // negative.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (5, 3), juce::Point<int> (8, 8), juce::Point<int> (600, 500) })
    {
        panel.setSize (size.x, size.y);
        EXPECT_GE (panel.tabs.getWidth(), 0);
        EXPECT_GE (panel.tabs.getHeight(), 0);
        // The tabs are 8 px narrower than the panel, floored at 0; for example, a 5 px panel gives
        // 0.
        EXPECT_EQ (panel.tabs.getWidth(), juce::jmax (0, size.x - 8));

        // An image needs at least one pixel each way, so the paint still runs for a zero-sized
        // panel.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, size.x), juce::jmax (1, size.y), true);
        juce::Graphics g (image);
        panel.paint (g);
    }
}
