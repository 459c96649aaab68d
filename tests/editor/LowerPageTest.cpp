// The lower page: what each page build shows and pushes, the XY pad's
// per-page writes inside their gestures, and the control refresh from the
// parameters.

#include "tests/editor/EditorTestSupport.h"

#include "shared/controls/VarnuFonts.h"

namespace
{
    // A press and release on the pad at a position 0..1 across and up.
    void touchPad (MatrixPad& pad, float x, float y)
    {
        // Start, change and end are called in this order, so every write the pad makes falls
        // inside the gestures it opens.
        pad.onDragStart();
        pad.onXYChange (x, y);
        pad.onDragEnd();
    }
}

TEST_F (EditorTest, DrivePageLabelsAndAPadTouchInsideItsGestures)
{
    auto& e = open();
    // Page 0 is the drive page. On it the pad's y shows the bias parameter.
    ASSERT_EQ (e.lowerPage, 0);
    EXPECT_EQ (e.pad.axisLabels[0], "Overdrive");
    EXPECT_EQ (e.pad.axisLabels[1], "Fuzz");
    EXPECT_EQ (e.pad.axisLabels[2], "Soft");
    EXPECT_EQ (e.pad.axisLabels[3], "Hard");
    EXPECT_EQ (e.pad.zLabel, "Vol");
    EXPECT_TRUE (e.gateSpectrum.isVisible());
    EXPECT_TRUE (e.creamyIcon.isVisible());
    EXPECT_FLOAT_EQ (e.pad.y, normalised ("bias"));

    touchPad (e.pad, 0.25f, 0.75f);
    EXPECT_NEAR (normalised ("c_input_nf"), 0.25f, 0.01f) << "snapped to the parameter's steps";
    EXPECT_NEAR (normalised ("bias"), 0.75f, 0.01f);
    // Every ID of the page's list is opened and closed, written or not.
    EXPECT_EQ (recorder->pattern ("c_input_nf"), "bve");
    EXPECT_EQ (recorder->pattern ("bias"), "bve");
    // The change moved only x and y, so volume is opened and closed without a value.
    EXPECT_EQ (recorder->pattern ("volume"), "be");
    EXPECT_TRUE (recorder->allGesturesClosed());

    recorder->clear();
    // A Z change on its own writes the volume inside its own gesture.
    e.pad.onDragStart();
    e.pad.onZChange (0.4f);
    e.pad.onDragEnd();
    EXPECT_EQ (recorder->pattern ("volume"), "bve");
}

TEST_F (EditorTest, LeavingTheAmpPageRestoresThePadsPlainState)
{
    auto& e = open();
    // On page 2 the pad is in mic mode, and its Z is shown as an angle from 0° at 0 to 45° at 1.
    e.lowerPage = 2;
    e.rebuildPage();
    EXPECT_EQ (e.pad.zLabel, "Angle");
    EXPECT_TRUE (e.pad.micMode);
    ASSERT_TRUE ((bool) e.pad.zValueFormatter);
    EXPECT_EQ (e.pad.zValueFormatter (1.0f), VarnuFonts::utf8 ("45\xc2\xb0"));
    EXPECT_EQ (e.pad.zValueFormatter (0.0f), VarnuFonts::utf8 ("0\xc2\xb0"));
    EXPECT_EQ (VarnuEditor::ampPadAngleText (0.5f), VarnuFonts::utf8 ("22\xc2\xb0")) << "22.5 rounds to even";

    // Moving to page 3 must clear both the mic mode and the angle formatter.
    e.lowerPage = 3;
    e.rebuildPage();
    EXPECT_EQ (e.pad.zLabel, "Mix");
    EXPECT_FALSE (e.pad.micMode);
    EXPECT_FALSE ((bool) e.pad.zValueFormatter);
    EXPECT_EQ (e.pad.axisLabels[0], "Short");

    // Page 5 hides the pad and shows the output equaliser, while the Z label goes back to Vol.
    e.lowerPage = 5;
    e.rebuildPage();
    EXPECT_EQ (e.pad.zLabel, "Vol");
    EXPECT_FALSE (e.pad.isVisible());
    EXPECT_TRUE (e.outputEq.isVisible());
}

TEST_F (EditorTest, AutoMicPadWritesNothing)
{
    setReal ("amp_auto_mic", 1.0f);
    auto& e = open();
    e.lowerPage = 2;
    // With auto mic on, a full touch and a Z change write no value at all. The touch also sets the
    // lock to 60 ticks.
    e.rebuildPage();

    touchPad (e.pad, 0.2f, 0.8f);
    e.pad.onZChange (0.9f);
    for (const auto& ev : recorder->events)
        EXPECT_NE (ev.kind, GestureRecorder::Kind::value) << ev.id;
    EXPECT_EQ (e.autoMicLockTicks, 60);

    // Turning auto mic off without rebuilding the page is enough for the next touch to write
    // again, because the setting is read when the touch happens.
    setReal ("amp_auto_mic", 0.0f);
    recorder->clear();
    touchPad (e.pad, 0.2f, 0.8f);
    EXPECT_EQ (recorder->pattern ("amp_cab_mic"), "bve");
    EXPECT_EQ (recorder->pattern ("amp_early_mix"), "bve");
}

TEST_F (EditorTest, SyncedDelayPadMovesTheTempoNotTheTime)
{
    setReal ("dly_sync", 1.0f);
    setReal ("dly_bpm", 120.0f);
    auto& e = open();
    e.lowerPage = 4;
    e.rebuildPage();
    const float timeBefore = raw ("dly_time");
    auto* time = processor->apvts.getParameter ("dly_time");

    // X on the synced position (500 ms at 120 BPM): only the feedback moves.
    const float x500 = VarnuEditor::normalisedForReal (*time, 500.0f);
    // While synced, the pad's x sits at the time the tempo gives: 60000 / 120 = 500 ms.
    EXPECT_NEAR (e.pad.x, x500, 1e-6f);
    touchPad (e.pad, x500, 0.3f);
    EXPECT_EQ (raw ("dly_bpm"), 120.0f);
    EXPECT_EQ (raw ("dly_time"), timeBefore);
    // Whatever gestures the touch opened, the only one that receives a value is dly_feedback.
    for (const auto& ev : recorder->events)
    {
        if (ev.kind == GestureRecorder::Kind::value)
        {
            EXPECT_EQ (ev.id, "dly_feedback");
        }
    }

    // X at 1000 ms: the tempo becomes 60 BPM; the time is never written.
    recorder->clear();
    // An x of 1000 ms is turned into a tempo of 60000 / 1000 = 60 BPM. dly_time is opened and
    // closed but never written.
    touchPad (e.pad, VarnuEditor::normalisedForReal (*time, 1000.0f), 0.3f);
    EXPECT_NEAR (raw ("dly_bpm"), 60.0f, 0.05f);
    EXPECT_EQ (recorder->pattern ("dly_time"), "be");

    // Free running, X is the time itself.
    setReal ("dly_sync", 0.0f);
    // Sync is switched off without rebuilding the page, and the next touch writes x straight to
    // dly_time.
    touchPad (e.pad, VarnuEditor::normalisedForReal (*time, 700.0f), 0.3f);
    EXPECT_NEAR (raw ("dly_time"), 700.0f, 0.1f);
}

TEST_F (EditorTest, LiveModeShowsTheEqualiserAndTapOnly)
{
    auto& e = open();
    // In live mode the equaliser shows its live view, and the tap icon is the only other control
    // shown.
    e.liveMode = true;
    e.rebuildPage();
    EXPECT_TRUE (e.outputEq.isVisible());
    EXPECT_TRUE (e.outputEq.liveView);
    EXPECT_TRUE (e.dlyTapIcon.isVisible());
    for (auto* hidden : std::initializer_list<juce::Component*> { &e.pad, &e.gateSpectrum, &e.creamyIcon,
                                                                   &e.revStereoIcon, &e.bpmLabel, &e.tunerGraph })
        EXPECT_FALSE (hidden->isVisible());

    e.liveMode = false;
    e.rebuildPage();
    EXPECT_FALSE (e.outputEq.isVisible());
    EXPECT_FALSE (e.dlyTapIcon.isVisible());

    // The display's own page shows the full view again.
    e.lowerPage = 5;
    e.rebuildPage();
    EXPECT_TRUE (e.outputEq.isVisible());
    EXPECT_FALSE (e.outputEq.liveView);
}

TEST_F (EditorTest, ARecallRefreshesTheMainRowWithoutATick)
{
    auto& e = open();
    setReal ("comp_on", 1.0f);
    setReal ("rev_mix", 0.8f);
    setReal ("dly_time", 20.0f);
    processor->storePresetSlot (0);

    setReal ("comp_on", 0.0f);
    setReal ("rev_mix", 0.1f);
    setReal ("dly_time", 500.0f);
    // Syncing before the recall first shows the compressor unlit. The lit icon after the recall
    // must then come from the second sync alone.
    e.syncFromParameters();
    ASSERT_FALSE (e.compIcon.lit);

    processor->applyPresetState (processor->presetSlots[0]);
    e.syncFromParameters();
    EXPECT_TRUE (e.compIcon.lit);
    EXPECT_NEAR (e.reverbIcon.value, normalised ("rev_mix"), 1e-6f);
    EXPECT_NEAR (e.mainKnob.reverbValue, 0.8f, 1e-6f);
    // The shortest delay time: 3000 BPM and 20 ms.
    EXPECT_EQ (e.mainKnob.delayText, "3000 BPM  |  20 ms");

    e.lowerPage = 4;
    e.rebuildPage();
    // On the delay page the tempo shows with one decimal, and the time shows in whole
    // milliseconds.
    EXPECT_EQ (e.bpmLabel.getText(), "3000.0");
    EXPECT_EQ (e.msLabel.getText(), "20 ms");
}

TEST_F (EditorTest, DelayPadFollowsTheHostTempoWithinItsLimits)
{
    setReal ("dly_sync", 1.0f);
    setReal ("dly_host_bpm", 1.0f);
    setReal ("dly_bpm", 100.0f);
    auto& e = open();
    auto* time = processor->apvts.getParameter ("dly_time");

    struct Case { float hostBpm; float ms; };
    // When following the host, the time is 60000 / BPM. A tempo of 30 would give 2000 ms and 400
    // would give 150 ms, but the knob stops at 1500 and 200. Host tempos of 1 and 0 fall back to
    // the typed 100 BPM, which gives 600 ms.
    for (const auto& c : { Case { 30.0f, 1500.0f }, Case { 400.0f, 200.0f }, Case { 1.0f, 600.0f },
                           Case { 0.0f, 600.0f }, Case { 120.0f, 500.0f } })
    {
        processor->MeterReadings.hostBpm = c.hostBpm;
        EXPECT_NEAR (e.getDelayKnobPosition(), VarnuEditor::normalisedForReal (*time, c.ms), 1e-6f) << c.hostBpm;
    }

    // A host tempo of 1 or less: the typed tempo shows and stays editable.
    processor->MeterReadings.hostBpm = 1.0f;
    e.lowerPage = 4;
    e.rebuildPage();
    EXPECT_EQ (e.bpmLabel.getText(), "100.0");
    EXPECT_TRUE (e.bpmLabel.isEditableOnSingleClick());
    processor->MeterReadings.hostBpm = 90.0f;
    // Calling refreshDelaySyncDisplay is enough to pick up a new host tempo. Once the host tempo
    // is above 1, the label shows it and can no longer be edited.
    e.refreshDelaySyncDisplay();
    EXPECT_EQ (e.bpmLabel.getText(), "90.0");
    EXPECT_FALSE (e.bpmLabel.isEditableOnSingleClick());
}

TEST_F (EditorTest, NoteDivisionLightsOnlyItsIconWhileSynced)
{
    setReal ("dly_note_div", 2.0f);
    setReal ("dly_sync", 1.0f);
    auto& e = open();
    e.lowerPage = 4;
    e.rebuildPage();
    // While synced, only the icon at the stored division (2) is lit.
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (e.noteDivIcons[(size_t) j].lit, j == 2) << j;

    setReal ("dly_sync", 0.0f);
    // Once sync is off, the refresh unlights all five division icons.
    e.refreshDelaySyncDisplay();
    for (auto& icon : e.noteDivIcons)
        EXPECT_FALSE (icon.lit);
}
