// The main knob and main row behaviours, and the 120 Hz refresh timer driven
// with an injected clock.

#include "tests/editor/EditorTestSupport.h"
#include "tests/controls/RepaintProbe.h"

#include <cmath>

namespace
{
    // Writes a tuner reading straight into the processor's fields, without the tuner thread.
    // displayCents is zeroed when the magnitude is under 1 cent, while rawCents keeps the exact
    // value: 0.5 gives display 0 and raw 0.5.
    void publishReading (VarnuProcessor& p, bool valid, int note = 69, float cents = 0.0f)
    {
        p.tunerReading.valid = valid;
        p.tunerReading.noteNumber = note;
        p.tunerReading.displayCents = std::abs (cents) < 1.0f ? 0.0f : cents;
        p.tunerReading.rawCents = cents;
    }

    // Feeds `blocks` blocks of 256 samples through processBlock. Only channel 0 carries the sine
    // and any other channel stays silent. The frequency is in Hz at a fixed 48 kHz, so 220 Hz
    // repeats about every 218 samples.
    void runBlocks (VarnuProcessor& p, int channels, int blocks, float amplitude, int frequency = 220)
    {
        juce::AudioBuffer<float> buffer (channels, 256);
        juce::MidiBuffer midi;
        // Static, so the sine's phase carries on across calls and across tests in the same process
        // instead of restarting at zero.
        static int sample = 0;
        for (int b = 0; b < blocks; ++b)
        {
            // Clearing zeroes every channel before channel 0 is refilled, so the extra channels of
            // a stereo buffer stay silent.
            buffer.clear();
            for (int i = 0; i < 256; ++i, ++sample)
                buffer.setSample (0, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency
                                                                     * sample / 48000.0));
            p.processBlock (buffer, midi);
        }
    }
}

//==============================================================================
TEST_F (EditorTest, MainKnobWritesItsTargetInsideOneGesture)
{
    // open() returns the editor under test. Recorder events start from its creation.
    auto& e = open();
    e.setKnobTarget (1);
    // The drag start opens the gesture, so the value write below lands between begin and end,
    // giving "bve".
    e.mainKnobOnDragStart();
    e.mainKnob.onModeValueChange[1] (0.6f);
    e.mainKnobOnDragEnd();
    // In raw units, normalised 0.6 on master_vol reads as 1.2.
    EXPECT_NEAR (raw ("master_vol"), 1.2f, 1e-6f);
    EXPECT_NEAR (normalised ("master_vol"), 0.6f, 1e-6f);
    EXPECT_EQ (recorder->pattern ("master_vol"), "bve");

    // A change outside a drag still writes the parameter. 0.12345 lands at 0.247 rather than
    // 0.2469, so the raw value ends up on a 0.001 grid.
    e.mainKnob.onModeValueChange[1] (0.12345f);
    EXPECT_NEAR (raw ("master_vol"), 0.247f, 1e-6f);

    // A wheel step on the compressor target: begin, one write, end.
    recorder->clear();
    e.setKnobTarget (4);
    wheel (e.mainKnob, 1.0f);
    EXPECT_EQ (recorder->pattern ("comp_thresh"), "bve");
    // A single touched id shows that the wheel step on target 4 writes comp_thresh and nothing
    // else.
    EXPECT_EQ (recorder->touchedIds().size(), 1u);

    // The amp's mix is internal: the knob sets it directly, hosts see nothing.
    recorder->clear();
    e.setKnobTarget (5);
    e.mainKnobOnDragStart();
    e.mainKnob.onModeValueChange[5] (0.25f);
    e.mainKnobOnDragEnd();
    EXPECT_FLOAT_EQ (raw ("amp_mix"), 0.25f);
    // An empty event list means the amp_mix write reached the parameter without any begin, value
    // or end seen by the recorder.
    EXPECT_TRUE (recorder->events.empty());
}

TEST_F (EditorTest, SectionClicksOpenTheirPageOrSwitchTheirSection)
{
    // Set before open, so the editor starts with the compressor off and its icon unlit.
    setReal ("comp_on", 0.0f);
    auto& e = open();
    ASSERT_EQ (e.lowerPage, 0);

    // From page 0 with the compressor off: page 1, target 4, switched on.
    click (e.compIcon);
    EXPECT_EQ (e.lowerPage, 1);
    EXPECT_EQ (e.knobTarget(), 4);
    EXPECT_EQ (raw ("comp_on"), 1.0f);
    EXPECT_EQ (recorder->pattern ("comp_on"), "bve");

    // On its own page the click switches it off, then on again.
    click (e.compIcon);
    EXPECT_EQ (raw ("comp_on"), 0.0f);
    EXPECT_FALSE (e.compIcon.lit);
    click (e.compIcon);
    EXPECT_EQ (raw ("comp_on"), 1.0f);
    // The pattern accumulates over the three clicks since the last clear: each click is one
    // complete gesture.
    EXPECT_EQ (recorder->pattern ("comp_on"), "bvebvebve");

    // Opening a section that is on only switches the page.
    setReal ("dly_on", 1.0f);
    // One tick lets the editor take in dly_on, which was changed behind its back, before the delay
    // icon is clicked.
    e.timerCallback();
    recorder->clear();
    click (e.delayIcon);
    EXPECT_EQ (e.lowerPage, 4);
    EXPECT_EQ (e.knobTarget(), 6);
    // No events: clicking a section that is already on only changes the page and the knob target.
    EXPECT_TRUE (recorder->events.empty());

    // DRIVE from another page opens page 0 and leaves drive_on alone.
    const float driveOn = raw ("drive_on");
    click (e.driveIcon);
    EXPECT_EQ (e.lowerPage, 0);
    EXPECT_EQ (e.knobTarget(), 0);
    EXPECT_EQ (raw ("drive_on"), driveOn);
    // The drive icon clicked from another page neither writes nor opens a gesture on drive_on.
    EXPECT_TRUE (recorder->of ("drive_on").empty());

    // On page 0 it switches the drive (and the processor keeps bypass its inverse).
    click (e.driveIcon);
    EXPECT_NE (raw ("drive_on"), driveOn);
    // bypass now equals the old drive_on, which is the inverse of the new one when drive_on flips
    // between 0 and 1.
    EXPECT_EQ (raw ("bypass"), driveOn);
    // The main knob's lit state follows drive_on after the switch.
    EXPECT_EQ (e.mainKnob.active, raw ("drive_on") > 0.5f);
}

TEST_F (EditorTest, DriveClickInKnobViewTogglesOrLeavesTheTuner)
{
    // Set before open, so the editor starts in knob view rather than matrix view.
    processor->oneKnobMode = true;
    auto& e = open();
    ASSERT_FALSE (e.matrixView);
    const float driveOn = raw ("drive_on");

    click (e.driveIcon);
    EXPECT_NE (raw ("drive_on"), driveOn) << "target 0 in knob view: the drive is shown";

    // Enters tuner mode, so the next drive click is checked for leaving the tuner instead of
    // toggling the drive.
    e.toggleTuner();
    ASSERT_TRUE (e.tunerMode);
    const float now = raw ("drive_on");
    click (e.driveIcon);
    EXPECT_FALSE (e.tunerMode);
    EXPECT_TRUE (e.tunerIcon.lit);
    EXPECT_EQ (raw ("drive_on"), now) << "leaving the tuner opens the drive instead of switching it";
    EXPECT_EQ (e.lowerPage, 0);
}

TEST_F (EditorTest, LiveModeClicksSwitchSectionsAndCycleTheVoicing)
{
    auto& e = open();
    // liveMode is set after construction, so rebuildPage is needed to lay the page out again for
    // it.
    e.liveMode = true;
    e.rebuildPage();
    const float ampOn = raw ("amp_on");

    // Four amp clicks walk the voicing through 1, 2, 3 and back to 0, assuming it starts at 0,
    // without touching amp_on.
    for (int expected : { 1, 2, 3, 0 })
    {
        click (e.ampIcon);
        EXPECT_EQ (juce::roundToInt (raw ("amp_voicing")), expected);
    }
    EXPECT_EQ (raw ("amp_on"), ampOn);
    EXPECT_TRUE (recorder->of ("amp_on").empty());
    EXPECT_EQ (e.lowerPage, 0);

    const float reverbOn = raw ("rev_on");
    click (e.reverbIcon);
    EXPECT_NE (raw ("rev_on"), reverbOn);
    EXPECT_EQ (e.lowerPage, 0) << "live mode never switches the page";

    // OUT mutes the output in live mode (it is hidden there, the click still works).
    e.outIconOnClick();
    EXPECT_TRUE (processor->outputMuted.load());
    EXPECT_FALSE (e.outIcon.lit);
}

TEST_F (EditorTest, OutOpensTheOutputPageThenMutes)
{
    auto& e = open();
    // The first OUT click only opens page 5 with target 1. Muting starts from the second click.
    click (e.outIcon);
    EXPECT_EQ (e.lowerPage, 5);
    EXPECT_EQ (e.knobTarget(), 1);
    EXPECT_FALSE (processor->outputMuted.load());
    EXPECT_TRUE (e.outputEq.isVisible());

    click (e.outIcon);
    EXPECT_TRUE (processor->outputMuted.load());
    // The icon's lit state is the inverse of outputMuted after each toggle.
    EXPECT_FALSE (e.outIcon.lit);
    click (e.outIcon);
    EXPECT_FALSE (processor->outputMuted.load());
    EXPECT_TRUE (e.outIcon.lit);
}

TEST_F (EditorTest, ChainSwapReordersTheRow)
{
    // The position of each icon is read after layout, so the swap can be checked by exchanged X
    // coordinates.
    auto& e = open (400);
    const int driveX = e.driveIcon.getX(), compX = e.compIcon.getX();

    click (e.chainSwapIcon);
    EXPECT_EQ (raw ("chain_comp_first"), 1.0f);
    EXPECT_EQ (recorder->pattern ("chain_comp_first"), "bve");
    // The swap icon carries a "compFirst" component property that mirrors chain_comp_first.
    EXPECT_TRUE ((bool) e.chainSwapIcon.getProperties()["compFirst"]);
    EXPECT_EQ (e.compIcon.getX(), driveX);
    EXPECT_EQ (e.driveIcon.getX(), compX);

    click (e.chainSwapIcon);
    EXPECT_EQ (raw ("chain_comp_first"), 0.0f);
    EXPECT_EQ (e.driveIcon.getX(), driveX);
}

TEST_F (EditorTest, IconFacesReadTheInputModeAndKeepTheirSmallestSizes)
{
    auto& e = open();
    // Paints into a 40 x 40 ARGB image cleared to transparent and counts the pixels whose alpha is
    // above zero. Any count above zero means the face drew something.
    auto paintInto = [] (std::function<void (juce::Graphics&)> paint)
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        paint (g);
        int opaque = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                opaque += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return opaque;
    };

    // Tiny areas still draw, with no negative sizes.
    const juce::Rectangle<float> tiny (2.0f, 2.0f, 5.0f, 5.0f);
    EXPECT_GT (paintInto ([&] (auto& g) { e.tunerIconPaintIcon (g, tiny, juce::Colours::white, true); }), 0);
    EXPECT_GT (paintInto ([&] (auto& g) { e.chainSwapIconPaintIcon (g, tiny, juce::Colours::white, true); }), 0);
    EXPECT_GT (paintInto ([&] (auto& g) { e.inputIconPaintIcon (g, tiny, juce::Colours::white, true); }), 0);
    EXPECT_GT (paintInto ([&] (auto& g) { e.ampIconPaintIcon (g, tiny, juce::Colours::white, true); }), 0);

    // In Virtual mode the IN face says "Boost" only above the pivot by more than 0.001.
    EXPECT_EQ (e.getInputIconColour().getARGB(), e.accentColour().getARGB());
    processor->setParameterValue (ParamId::io_input_mode, 1.0f);
    processor->setParameterValue (ParamId::io_input_pivot, 0.5f);
    // 0.502 is 0.002 above the pivot of 0.5, so it is more than 0.001 over and the face switches
    // to the boost colour.
    setReal ("io_input_level", 0.502f);
    EXPECT_EQ (e.getInputIconColour().getARGB(), 0xffe04a3cu);

    // Exactly pivot + 0.001 is still blue.
    setReal ("io_input_level", 0.7f);
    // The level is read back rather than taken as 0.7f, so the search below works against the
    // value the parameter actually holds.
    const float level = raw ("io_input_level");
    // Steps pivot one float at a time, first up until pivot + 0.001f reaches level, then down
    // until it no longer exceeds it. The result is a pivot whose float sum equals level exactly,
    // as the ASSERT checks.
    float pivot = level - 0.001f;
    while (pivot + 0.001f < level)
        pivot = std::nextafter (pivot, 1.0f);
    while (pivot + 0.001f > level)
        pivot = std::nextafter (pivot, 0.0f);
    ASSERT_EQ (pivot + 0.001f, level);
    processor->setParameterValue (ParamId::io_input_pivot, pivot);
    EXPECT_EQ (e.getInputIconColour().getARGB(), 0xff3a9ec0u);
    // One float step lower makes level exceed pivot + 0.001, which flips the face to the boost
    // colour.
    processor->setParameterValue (ParamId::io_input_pivot, std::nextafter (pivot, 0.0f));
    EXPECT_EQ (e.getInputIconColour().getARGB(), 0xffe04a3cu);
}

//==============================================================================
TEST_F (EditorTest, DelayCaptionAndInfoLines)
{
    auto& e = open();
    setReal ("dly_time", 350.5f);
    e.timerCallback();
    // 350.5 ms rounds to 351 ms, and 60000 / 350.5 = 171.18 rounds to 171 BPM.
    EXPECT_EQ (e.mainKnob.delayText, "171 BPM  |  351 ms");
    EXPECT_EQ (VarnuEditor::delayCaptionText (120.0f, 500.0f), "120 BPM  |  500 ms");

    // Synced, the caption shows the typed tempo.
    setReal ("dly_sync", 1.0f);
    setReal ("dly_bpm", 96.0f);
    // When synced, the engine's published time is 350.5 ms, yet the caption starts with the typed
    // 96 BPM, so it is not derived from that time.
    processor->MeterReadings.delayTimeMs = 350.5f;
    e.timerCallback();
    EXPECT_TRUE (e.mainKnob.delayText.startsWith ("96 BPM"));

    // The delay page's decay line.
    setReal ("dly_sync", 0.0f);
    setReal ("dly_time", 500.0f);
    // Page 4 is the delay page, and rebuildPage is needed for the pad to show its info lines.
    e.lowerPage = 4;
    e.rebuildPage();
    struct Case { float feedback; juce::String third; };
    // Below 10 s one decimal, from 10 s up the default number format; no line
    // without feedback.
    for (const auto& c : { Case { 0.5f, "Decay 5.0s" }, Case { 0.0f, "" }, Case { 0.95f, "Decay 67.3358s" } })
    {
        setReal ("dly_feedback", c.feedback);
        e.timerCallback();
        // For 500 ms the first two lines stay fixed at 120 BPM and 500 ms. Only the decay line
        // depends on the feedback.
        EXPECT_EQ (e.pad.infoLines[0], "120 BPM");
        EXPECT_EQ (e.pad.infoLines[1], "500 ms");
        EXPECT_EQ (e.pad.infoLines[2], c.third) << c.feedback;
    }
}

TEST_F (EditorTest, RingFlashWhenTheDriveComesBack)
{
    auto& e = open();
    e.setKnobTarget (6);
    setReal ("drive_on", 0.0f);
    e.timerCallback();
    // With target 6, the knob darkens when drive_on is 0. The later tick with target 2 shows that
    // only some targets do this.
    EXPECT_FALSE (e.mainKnob.active) << "the delay target darkens with the drive off";

    e.setKnobTarget (2);
    e.timerCallback();
    EXPECT_TRUE (e.mainKnob.active) << "other targets stay lit";
    e.setKnobTarget (6);
    // Returning to target 6 while the drive is still off gives the later drive-on tick a dark
    // state to come back from.
    e.timerCallback();

    setReal ("drive_on", 1.0f);
    e.timerCallback();
    // The tick that sees the drive return starts the flash at 1 and takes one 0.083 step at once.
    EXPECT_NEAR (e.mainKnob.flash, 1.0f - 0.083f, 1e-6f);
    // Counting that tick as 1, the flash falls by 0.083 a tick: 12 ticks leave 0.004, and the 13th
    // brings it to 0. The 100 limit only stops an endless loop.
    int ticks = 1;
    while (e.mainKnob.flash > 0.0f && ticks < 100)
    {
        e.timerCallback();
        ++ticks;
    }
    EXPECT_EQ (ticks, 13);
}

TEST_F (EditorTest, PageFollowsTheKnobTargetInMatrixView)
{
    auto& e = open();
    // The first tick records the current target, so the later setKnobTarget calls are seen as
    // changes.
    e.timerCallback();

    e.setKnobTarget (6);
    e.timerCallback();
    EXPECT_EQ (e.lowerPage, 4);

    // A page changed by a click stays while the target does not change.
    e.lowerPage = 3;
    e.rebuildPage();
    e.timerCallback();
    EXPECT_EQ (e.lowerPage, 3);

    e.setKnobTarget (3);
    e.timerCallback();
    // Target 3 is a change of target that still leaves page 3 in place.
    EXPECT_EQ (e.lowerPage, 3) << "the doubler target keeps the page";

    e.setKnobTarget (1);
    e.timerCallback();
    EXPECT_EQ (e.lowerPage, 5);

    // In tuner mode the page stays at 6 even though target 7 is set.
    e.toggleTuner();
    e.setKnobTarget (7);
    e.timerCallback();
    EXPECT_EQ (e.lowerPage, 6) << "the tuner holds its page";
}

TEST_F (EditorTest, TunerReadoutLocksAfter250MsAndHolds600Ms)
{
    auto& e = open();

    publishReading (*processor, true, 69, 1.0f);
    e.timerCallback();
    // Note 69 displays as "A", and the first tick has not held the reading long enough to lock.
    EXPECT_EQ (e.tunerNoteText, "A");
    EXPECT_FALSE (e.tunerIcon.locked);

    // The injected clock moves in milliseconds. 240 ms is not enough and 260 ms is, so the lock
    // time lies between the two.
    clocks.advance (240.0);
    e.timerCallback();
    EXPECT_FALSE (e.tunerIcon.locked);
    clocks.advance (20.0);
    e.timerCallback();
    EXPECT_TRUE (e.tunerIcon.locked);

    // Two cents or more break the lock at once.
    publishReading (*processor, true, 69, 2.5f);
    e.timerCallback();
    EXPECT_FALSE (e.tunerIcon.locked);

    // Without a reading the note stays for 600 ms, then "--".
    publishReading (*processor, true, 64, 0.5f);
    e.timerCallback();
    publishReading (*processor, false);
    // At 590 ms without a valid reading the E is still held. At 610 ms it clears to "--" and the
    // lock drops with it.
    clocks.advance (590.0);
    e.timerCallback();
    EXPECT_EQ (e.tunerNoteText, "E");
    clocks.advance (20.0);
    e.timerCallback();
    EXPECT_EQ (e.tunerNoteText, "--");
    EXPECT_FALSE (e.tunerIcon.locked);

    // Sweetened tuning moves B up by 2 cents: 1.5 reads as -0.5.
    setReal ("tuner_sweet", 1.0f);
    // This is the first toggle in this test, so it enters tuner mode, where the main knob shows
    // the note and cents.
    e.toggleTuner();
    publishReading (*processor, true, 71, 1.5f);
    e.timerCallback();
    EXPECT_EQ (e.mainKnob.noteName, "B");
    // Note 71 is B. Its reading is taken 2 cents higher, so 1.5 raw cents becomes 1.5 - 2 = -0.5.
    EXPECT_FLOAT_EQ (e.mainKnob.rawCents, -0.5f);
}

TEST_F (EditorTest, AutoMicPadShowsTheTableAndLocks)
{
    auto& e = open();
    // Page 2 is set by hand and rebuilt, so the pad shows the amp's placement.
    e.lowerPage = 2;
    e.rebuildPage();

    setReal ("amp_auto_mic", 1.0f);
    setReal ("amp_voicing", 2.0f);
    setReal ("drive_on", 1.0f);
    e.timerCallback();
    // With auto mic on, voicing 2 and the drive on, the pad shows x 0.4, y 0.2 and z 0.667 from
    // the display's table.
    EXPECT_FLOAT_EQ (e.pad.x, 0.4f);
    EXPECT_FLOAT_EQ (e.pad.y, 0.2f);
    EXPECT_FLOAT_EQ (e.pad.z, 0.667f);
    EXPECT_EQ (e.pad.infoLines[0], "AUTO MIC");
    EXPECT_EQ (e.pad.infoLines[1], "");

    // A touch of the pad writes nothing and shows LOCKED for 60 ticks.
    recorder->clear();
    // Pad callbacks under auto mic change no parameter. They only start the LOCKED line.
    e.pad.onXYChange (0.1f, 0.9f);
    e.pad.onZChange (0.3f);
    EXPECT_TRUE (recorder->events.empty());
    // LOCKED holds for exactly 60 ticks, and the 61st tick clears it.
    for (int i = 0; i < 60; ++i)
    {
        e.timerCallback();
        ASSERT_EQ (e.pad.infoLines[1], "LOCKED") << i;
    }
    e.timerCallback();
    EXPECT_EQ (e.pad.infoLines[1], "");

    // Drive off, voicing 0: the display's own table (0.72, not the engine's 0.8).
    setReal ("drive_on", 0.0f);
    setReal ("amp_voicing", 0.0f);
    e.timerCallback();
    EXPECT_FLOAT_EQ (e.pad.y, 0.72f);

    // Manual placement: the pad shows the parameters and the lines clear.
    setReal ("amp_auto_mic", 0.0f);
    e.timerCallback();
    // In manual mode the pad's x is the normalised amp_cab_mic, and the AUTO MIC line is empty.
    EXPECT_FLOAT_EQ (e.pad.x, normalised ("amp_cab_mic"));
    EXPECT_EQ (e.pad.infoLines[0], "");
}

TEST_F (EditorTest, SyncedDelayTimeFollowsTheEngineOnceItRunsAndInMatrixViewOnly)
{
    // Set before open, so the editor starts with synced delay at 100 BPM, note division 0 and a
    // stored time of 800 ms.
    setReal ("dly_time", 800.0f);
    setReal ("dly_bpm", 100.0f);
    setReal ("dly_note_div", 0.0f);
    setReal ("dly_sync", 1.0f);
    auto& e = open();

    // Until a block has run, the published time is the start-up value: the
    // host must not be told it, with or without a preparation.
    e.timerCallback();
    processor->prepareToPlay (48000.0, 256);
    e.timerCallback();
    EXPECT_FLOAT_EQ (raw ("dly_time"), 800.0f);
    // An empty pattern shows that neither tick wrote dly_time, so the stored 800 ms stays.
    EXPECT_EQ (recorder->pattern ("dly_time"), "");

    runBlocks (*processor, 2, 1, 0.0f);
    const float engine = processor->MeterReadings.delayTimeMs.load();
    // 60000 / 100 BPM gives 600 ms, and the engine publishes it after one silent stereo block.
    ASSERT_NEAR (engine, 600.0f, 0.05f) << "a quarter at 100 BPM";
    e.timerCallback();
    EXPECT_NEAR (raw ("dly_time"), engine, 0.05f);
    // The timer writes the value alone, as "v", with no begin and end around it.
    EXPECT_EQ (recorder->pattern ("dly_time"), "v") << "no gesture of its own";

    // A new preparation waits for its first block again.
    processor->prepareToPlay (48000.0, 256);
    setReal ("dly_time", 800.0f);
    recorder->clear();
    e.timerCallback();
    EXPECT_EQ (recorder->pattern ("dly_time"), "");

    runBlocks (*processor, 2, 1, 0.0f);
    // A block has run, but in knob view the timer leaves dly_time at 800.
    e.matrixView = false;
    e.rebuildPage();
    e.timerCallback();
    EXPECT_FLOAT_EQ (raw ("dly_time"), 800.0f) << "knob view leaves it alone";
    processor->releaseResources();
}

TEST_F (EditorTest, DelayIconBlinksWithTheDelayTime)
{
    auto& e = open();
    setReal ("dly_on", 1.0f);
    setReal ("dly_time", 500.0f);

    struct Case { double now; float level; };
    // With a 500 ms delay, the level is 1 at 1000 ms and still 1 at 1055 ms. It is 0.6 at 1085 ms
    // and 0.2 at 1200 ms.
    for (const auto& c : { Case { 1000.0, 1.0f }, Case { 1055.0, 1.0f }, Case { 1085.0, 0.6f }, Case { 1200.0, 0.2f } })
    {
        // hiResMs is set to an absolute time instead of advanced, so each case sits at a known
        // point of the blink.
        clocks.hiResMs = c.now;
        e.timerCallback();
        EXPECT_TRUE (e.delayIcon.flashOn);
        EXPECT_NEAR (e.delayIcon.flashLevel, c.level, 1e-4f) << c.now;
    }

    setReal ("dly_time", 20.0f);
    setReal ("dly_on", 0.0f);
    e.timerCallback();
    // With the delay off, the flash is off and its level is zeroed, whatever the delay time.
    EXPECT_FALSE (e.delayIcon.flashOn);
    EXPECT_EQ (e.delayIcon.flashLevel, 0.0f);
}

TEST_F (EditorTest, SavedDoublerSurvivesAnEditorOpenedBeforeAudio)
{
    setReal ("dbl_on", 1.0f);
    auto& e = open();
    // Ten ticks before any audio leave the saved dbl_on at 1, while the doubler button is
    // disabled.
    for (int i = 0; i < 10; ++i)
        e.timerCallback();
    EXPECT_EQ (raw ("dbl_on"), 1.0f);
    EXPECT_FALSE (e.doublerButton.isEnabled());

    // A mono output, once the processor has run: cleared within two ticks.
    processor->prepareToPlay (48000.0, 256);
    e.timerCallback();
    EXPECT_EQ (raw ("dbl_on"), 1.0f) << "prepared but no block yet";
    // One mono block lets the processor report a single output channel, and two ticks later dbl_on
    // is 0.
    runBlocks (*processor, 1, 1, 0.0f);
    e.timerCallback();
    e.timerCallback();
    EXPECT_EQ (raw ("dbl_on"), 0.0f);
    EXPECT_FALSE (e.doublerButton.getToggleState());

    // A stereo output keeps it.
    setReal ("dbl_on", 1.0f);
    // A stereo block with dbl_on set back to 1 keeps it and enables the button again.
    runBlocks (*processor, 2, 1, 0.0f);
    e.timerCallback();
    e.timerCallback();
    EXPECT_EQ (raw ("dbl_on"), 1.0f);
    EXPECT_TRUE (e.doublerButton.isEnabled());
    processor->releaseResources();
}

TEST_F (EditorTest, TheTimerWritesOnlyItsThreeDerivedParameters)
{
    // Prepared before open, so every tick in the loop below sees a running processor.
    processor->prepareToPlay (48000.0, 256);
    auto& e = open();
    setReal ("dly_sync", 1.0f);
    setReal ("dbl_on", 1.0f);
    e.outputEq.autoGain = true;
    setReal ("io_eq_high", 6.0f);
    recorder->clear();

    for (bool matrix : { true, false })
        for (int page = 0; page < 8; ++page)
        {
            e.matrixView = matrix;
            e.lowerPage = page;
            e.rebuildPage();
            // Two mono blocks at amplitude 0.2 on each page give the meters and the doubler check
            // something to react to.
            runBlocks (*processor, 1, 2, 0.2f);
            for (int i = 0; i < 3; ++i)
                e.timerCallback();
        }

    // Over 16 page and view combinations, the only ids touched are auto gain, delay time and
    // doubler.
    for (const auto& id : recorder->touchedIds())
        EXPECT_TRUE (id == "io_eq_auto_gain" || id == "dly_time" || id == "dbl_on") << id;
    // Every recorded event is a bare value write. The timer opens and closes no gestures.
    for (const auto& ev : recorder->events)
        EXPECT_EQ (ev.kind, GestureRecorder::Kind::value) << ev.id;
    // The 6 dB treble boost with AUTO on gives a negative io_eq_auto_gain.
    EXPECT_LT (raw ("io_eq_auto_gain"), 0.0f) << "a treble boost is made up by a cut";
    processor->releaseResources();
}

TEST_F (EditorTest, AnIdleEditorRepaintsOnlyWhatChanges)
{
    auto& e = open (1000);
    // Five ticks settle the first-open changes before the probe starts counting.
    for (int i = 0; i < 5; ++i)
        e.timerCallback();
    auto& probe = RepaintProbe::attach (e);

    // 120 ticks, a second of 120 Hz refreshes. Matrix view may repaint only regions inside the pad
    // or the gate spectrum.
    for (int i = 0; i < 120; ++i)
        e.timerCallback();
    EXPECT_EQ (probe.whole, 0) << "matrix view: no whole-window repaint while nothing changes";
    for (const auto& r : probe.regions)
        ASSERT_TRUE (e.pad.getBounds().contains (r) || e.gateSpectrum.getBounds().contains (r))
            << r.toString() << " is neither the breathing pad nor the live spectrum";

    // The knob view of a silent processor settles and stops repainting.
    e.matrixView = false;
    e.rebuildPage();
    for (int i = 0; i < 5; ++i)
        e.timerCallback();
    // take() resets the probe's counts, so only the 120 settled ticks in knob view are measured.
    probe.take();
    for (int i = 0; i < 120; ++i)
        e.timerCallback();
    EXPECT_EQ (probe.whole, 0);
    EXPECT_TRUE (probe.regions.empty());

    // A lamp that changes repaints the window once, for its glow (the tick
    // after the one that lit it).
    setReal ("comp_on", 1.0f - raw ("comp_on"));
    e.timerCallback();
    e.timerCallback();
    // The whole-window repaint comes on the second tick, and the third adds none.
    EXPECT_EQ (probe.whole, 1);
    e.timerCallback();
    EXPECT_EQ (probe.whole, 1);
}

TEST_F (EditorTest, DisplaysFollowARunningProcessor)
{
    processor->prepareToPlay (48000.0, 256);
    // The tuner's loop runs step by step on this thread instead.
    processor->tunerThread->stopThread (10000);
    auto& e = open();
    e.matrixView = false;
    e.rebuildPage();

    // A plucked tone: meters, knob bars and the tuner readout follow it.
    for (int i = 0; i < 40; ++i)
    {
        // A 110 Hz tone decays as 0.5 e^(-0.05 i), from 0.5 down to about 0.071 at i = 39, with 8
        // ms of injected time per tick.
        runBlocks (*processor, 2, 2, 0.5f * std::exp (-0.05f * (float) i), 110);
        processor->tunerThread->step();
        clocks.advance (8.0);
        e.timerCallback();
    }
    EXPECT_GT (e.inputMeter.rms, 0.0f);
    EXPECT_GT (e.outputMeter.peak, 0.0f);
    const float loudest = *std::max_element (e.mainKnob.smoothedLevels.begin(), e.mainKnob.smoothedLevels.end());
    EXPECT_GT (loudest, 0.0f);
    EXPECT_EQ (e.tunerNoteText, "A") << "110 Hz";

    // Silence: the bars fall and, after the hold, the readout clears.
    for (int i = 0; i < 400; ++i)
    {
        runBlocks (*processor, 2, 2, 0.0f);
        processor->tunerThread->step();
        clocks.advance (8.0);
        e.timerCallback();
    }
    const float quiet = *std::max_element (e.mainKnob.smoothedLevels.begin(), e.mainKnob.smoothedLevels.end());
    // The bars count as fallen once the loudest smoothed level is under a tenth of its peak during
    // the tone.
    EXPECT_LT (quiet, 0.1f * loudest);
    EXPECT_EQ (e.tunerNoteText, "--");
    processor->releaseResources();
}
