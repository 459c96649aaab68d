// The editor's controls as the constructor leaves them, the page and mode
// state machine, and the square layout at every window size.

#include "tests/editor/EditorTestSupport.h"

#include "shared/controls/VarnuFonts.h"

namespace
{
    // Builds the expected text from UTF-8 bytes, so tooltips with escaped multi-byte characters
    // compare as text.
    juce::String u8 (const char* s) { return VarnuFonts::utf8 (s); }

    // Only direct children that are visible and have a non-empty area count as placed controls.
    std::vector<juce::Component*> visibleChildren (VarnuEditor& e)
    {
        std::vector<juce::Component*> out;
        for (auto* c : e.getChildren())
            if (c->isVisible() && ! c->getBounds().isEmpty())
                out.push_back (c);
        return out;
    }
}

TEST_F (EditorTest, ControlsStartWithTheirNamesTooltipsAndValues)
{
    // Written before open, so the constructor's first reading of the parameters shows them.
    setReal ("rev_type", 2.0f);
    setReal ("dly_character", 0.49f);
    setReal ("amp_voicing", 1.0f);
    // The highest side-chain low-pass frequency, checked below as an empty skip-high ring.
    setReal ("comp_sc_lp_freq", 20000.0f);
    setReal ("master_vol", 1.4f);
    auto& e = open();

    // Holds references, so the editor's own components are checked; both amp pills share the name
    // amppill.
    struct Named { juce::Component& c; const char* name; };
    const Named names[] = {
        { e.abButtons[0], "abA" },        { e.abButtons[1], "abB" },          { e.liveButton, "live" },
        { e.colourButton, "color" },      { e.themeButton, "theme" },         { e.presetButton, "preset" },
        { e.matrixToggleButton, "matrixToggle" }, { e.doublerButton, "dbl" }, { e.channelButton, "amppill" },
        { e.autoMicButton, "amppill" },   { e.livePresetButtons[3], "livePreset" },
        { e.presetLabelButtons[0], "presetLabel" }, { e.presetSaveButtons[4], "presetSave" },
    };
    for (const auto& n : names)
        EXPECT_EQ (n.c.getName(), n.name);

    // Anything with a settable tooltip fits here, buttons and labels alike.
    struct Tip { juce::SettableTooltipClient& c; juce::String text; };
    const Tip tips[] = {
        { e.abButtons[0], u8 ("Slot A:  Click = load   \xc2\xb7   Right-click = save   (or hold)") },
        { e.abButtons[1], u8 ("Slot B:  Click = load   \xc2\xb7   Right-click = save   (or hold)") },
        { e.liveButton, "Live mode - simplified ON/OFF UI" },
        { e.colourButton, "Colour: click to cycle accent" },
        { e.themeButton, "Theme: click to toggle Standard / POP" },
        { e.presetButton, "Preset slots - click to open" },
        { e.matrixToggleButton, "Switch Knob / Matrix view" },
        { e.channelButton, "Amp channel: CH1 Clean / CH2 Drive (tube lead)" },
        { e.autoMicButton, "Auto Mic: auto-set mic position / cab / Early-Ref / angle (changes with Drive on/off)" },
        { e.bpmLabel, u8 ("Delay BPM \xe2\x80\x94 type 40-300 to set tempo + engage sync") },
        { e.msLabel, u8 ("Delay time (ms) \xe2\x80\x94 actual repeat interval; type 20-2000 for a free time "
                         "(disengages BPM sync)") },
        { e.hostLabel, u8 ("Follow the DAW tempo \xe2\x80\x94 synced delay time tracks the host playhead BPM "
                           "instead of the typed BPM") },
        { e.presetRows[2], "Click to load this preset slot" },
        { e.presetLabelButtons[2], "Click to rename this preset slot" },
        { e.presetSaveButtons[2], "Save the current state to this slot" },
        { e.livePresetButtons[2], "Load user preset slot 3" },
        { e.factoryResetButton, "Reset all 5 user preset slots to factory defaults" },
        { e.exportButton, "Export all 5 slots as a single .varnu file" },
        { e.importButton, "Import a 5-slot bundle (.varnu file)" },
        { e.inputCalibrationButton, u8 ("INPUT calibration \xe2\x80\x94 IN level is GLOBAL (shared across presets). "
                                        "Virtual Gt Vol & Studio Boost ARE saved per preset.") },
        { e.inputLevelSlider, "INPUT level (0..1 around 0.5 = unity; same param as the IN icon ring)" },
    };
    for (const auto& t : tips)
        EXPECT_EQ (t.c.getTooltip(), t.text);

    // Texts and captions.
    EXPECT_EQ (e.livePresetButtons[0].getButtonText(), "Preset 1");
    EXPECT_EQ (e.factoryResetButton.getButtonText(), "Factory Reset");
    EXPECT_EQ (e.inputCalibrationButton.getButtonText(), "INPUT CALIBRATION");
    EXPECT_EQ (e.globalSettingsLabel.getText(), "Global Settings");
    EXPECT_EQ (e.channelButton.getButtonText(), "CH1 Clean");
    EXPECT_EQ (e.driveIcon.caption, "DRIVE");
    EXPECT_EQ (e.dlyCharacterIcon.caption, "Digital");
    EXPECT_EQ (e.creamyIcon.caption, "Creamy");
    EXPECT_EQ (e.skipHighIcon.caption, "Skip High");

    // The main knob's mode values at start.
    EXPECT_FLOAT_EQ (e.mainKnob.driveValue, normalised ("bias"));
    // 0.7 is the knob's volume value with master_vol written as 1.4.
    EXPECT_FLOAT_EQ (e.mainKnob.volumeValue, 0.7f);
    EXPECT_FLOAT_EQ (e.mainKnob.delayValue, normalised ("dly_time"));
    EXPECT_FLOAT_EQ (e.mainKnob.reverbValue, raw ("rev_mix"));
    EXPECT_TRUE (e.mainKnob.compHighlight);
    // The knob is active exactly when bypass reads 0.5 or less.
    EXPECT_EQ (e.mainKnob.active, ! (raw ("bypass") > 0.5f));

    // Rings and lamps.
    EXPECT_FLOAT_EQ (e.skipHighIcon.value, 0.0f) << "the highest side-chain frequency shows an empty ring";
    EXPECT_FLOAT_EQ (e.skipLowIcon.value, normalised ("comp_sc_hp_freq"));
    EXPECT_FALSE (e.springTypeIcon.lit);
    EXPECT_FALSE (e.hallTypeIcon.lit);
    EXPECT_TRUE (e.plateTypeIcon.lit);
    EXPECT_TRUE (e.springTypeIcon.draggable);
    EXPECT_FALSE (e.hallTypeIcon.draggable);
    // Voicing 1's accent, the same value the amp page test lists at index 1.
    EXPECT_EQ (e.voicingIcon.accentColour.getARGB(), 0xffa83434u);
    EXPECT_TRUE (e.tunerIcon.lit);
    EXPECT_FALSE (e.chainSwapIcon.lit);
    EXPECT_FALSE ((bool) e.chainSwapIcon.getProperties()["compFirst"]);
    EXPECT_TRUE (e.liveButton.getClickingTogglesState());
    EXPECT_FALSE (e.matrixToggleButton.getClickingTogglesState());

    // Accent everywhere that carries one, the voicing colour on the selector.
    EXPECT_EQ (e.compIcon.accentColour.getARGB(), 0xffe8872au);
    EXPECT_EQ (e.pad.accentColour.getARGB(), 0xffe8872au);
    EXPECT_EQ (e.editorLookAndFeel.accent.getARGB(), 0xffe8872au);
}

TEST_F (EditorTest, DelayCharacterCaptionTurnsAnalogAtOneHalf)
{
    // 0.5 reads Analog where 0.49 above read Digital, so the caption switches at 0.5 inclusive.
    setReal ("dly_character", 0.5f);
    EXPECT_EQ (open().dlyCharacterIcon.caption, "Analog");
}

TEST_F (EditorTest, ReverbTypeLightsTheRoundedIndexOnly)
{
    for (int type : { 0, 1, 2 })
    {
        // Reset, so each type is read by a fresh constructor rather than by a refresh.
        editor.reset();
        setReal ("rev_type", (float) type);
        auto& e = open();
        EXPECT_EQ (e.springTypeIcon.lit, type == 0);
        EXPECT_EQ (e.hallTypeIcon.lit, type == 1);
        EXPECT_EQ (e.plateTypeIcon.lit, type == 2);
    }
}

//==============================================================================
TEST_F (EditorTest, LeavingModesForAPageKeyAndItsKnobTarget)
{
    auto& e = open();

    struct Case { const char* key; int startTarget; int expectedTarget; };
    // dbl, comp, vol and rev keep the knob target; varnu, tuner and gear reset it to 0.
    const Case cases[] = { { "dbl", 4, 4 }, { "comp", 6, 6 }, { "vol", 2, 2 }, { "varnu", 6, 0 },
                           { "tuner", 7, 0 }, { "gear", 5, 0 }, { "rev", 1, 1 } };
    for (const auto& c : cases)
    {
        e.setKnobTarget (c.startTarget);
        e.leaveModesForPage (c.key);
        EXPECT_EQ (e.knobTarget(), c.expectedTarget) << c.key;
    }

    // "tuner" keeps tuner mode; "gear" keeps an open settings panel.
    e.toggleTuner();
    ASSERT_TRUE (e.tunerMode);
    e.leaveModesForPage ("tuner");
    EXPECT_TRUE (e.tunerMode);
    e.leaveModesForPage ("comp");
    // Leaving for another page ends tuner mode and the processor's tuner, relights the lamp and
    // clears the note text to "--".
    EXPECT_FALSE (e.tunerMode);
    EXPECT_TRUE (e.tunerIcon.lit);
    EXPECT_FALSE (processor->tunerActive.load());
    EXPECT_EQ (e.tunerHold.noteText, "--");

    // Set by hand so that the panel counts as open.
    e.settingsOpen = true;
    e.settingsPanel.setVisible (true);
    e.leaveModesForPage ("gear");
    EXPECT_TRUE (e.settingsOpen);
    e.leaveModesForPage ("amp");
    EXPECT_FALSE (e.settingsOpen);
    EXPECT_FALSE (e.settingsPanel.isVisible());
}

TEST_F (EditorTest, EnteringTheTunerResetsTheTargetAndUnmutes)
{
    auto& e = open();
    // Both the target and the mute are set first, so entering can be seen to reset each of them.
    e.setKnobTarget (6);
    processor->tunerMute = true;

    e.toggleTuner();
    EXPECT_TRUE (e.tunerMode);
    EXPECT_EQ (e.lowerPage, 6);
    EXPECT_EQ (e.knobTarget(), 0);
    EXPECT_TRUE (processor->tunerActive.load());
    EXPECT_FALSE (processor->tunerMute.load());
    EXPECT_TRUE (e.mainKnob.tunerFace);
    EXPECT_TRUE (e.tunerGraph.isVisible());

    // In tuner mode the click mutes and unmutes directly, without a gesture.
    e.toggleTuner();
    EXPECT_TRUE (processor->tunerMute.load());
    EXPECT_FALSE (e.tunerIcon.lit);
    e.toggleTuner();
    EXPECT_FALSE (processor->tunerMute.load());
    EXPECT_TRUE (e.tunerIcon.lit);
    // No event of any kind is recorded, not just no gesture.
    EXPECT_TRUE (recorder->events.empty());
}

TEST_F (EditorTest, TunerMuteAndItsParameterNeverDrift)
{
    auto& e = open();

    // A mute set outside live mode, then a live click: the output is free again.
    e.toggleTuner();
    // The first toggle enters the tuner and the second mutes it.
    e.toggleTuner();
    ASSERT_TRUE (processor->tunerMute.load());
    e.liveMode = true;
    // In live mode the lamp follows the mute the other way round: unmuted leaves it dark, while
    // muted lights it.
    e.toggleTuner();
    EXPECT_FALSE (processor->tunerMute.load());
    EXPECT_EQ (raw ("tuner_mute_on"), 0.0f);
    EXPECT_FALSE (e.tunerIcon.lit);

    // A live mute, then a section switch after live mode: the mute is gone
    // from the flags and from the saved parameter, in one gesture.
    e.toggleTuner();
    EXPECT_TRUE (processor->tunerMute.load());
    EXPECT_EQ (raw ("tuner_mute_on"), 1.0f);
    EXPECT_TRUE (e.tunerMode);
    EXPECT_TRUE (e.tunerIcon.lit);
    e.liveMode = false;
    recorder->clear();
    e.leaveModesForPage ("varnu");
    // Clearing the live mute writes tuner_mute_on inside one begin, value and end group.
    EXPECT_EQ (recorder->pattern ("tuner_mute_on"), "bve");
    EXPECT_EQ (raw ("tuner_mute_on"), 0.0f);
    EXPECT_FALSE (processor->tunerMute.load());
    EXPECT_FALSE (processor->tunerActive.load());
    EXPECT_FALSE (e.tunerMode);
}

TEST_F (EditorTest, ShowingPageSevenTwiceChangesNothingTheSecondTime)
{
    auto& e = open();
    e.setKnobTarget (4);
    e.showInputCalibrationPage();
    EXPECT_EQ (e.lowerPage, 7);
    // Showing page 7 keeps knob target 4.
    EXPECT_EQ (e.knobTarget(), 4);
    EXPECT_TRUE (e.inputLevelSlider.isVisible());

    // Already on page 7: not even tuner mode is left.
    e.tunerMode = true;
    e.showInputCalibrationPage();
    EXPECT_TRUE (e.tunerMode);
    EXPECT_EQ (e.lowerPage, 7);
}

TEST_F (EditorTest, PadParameterListsAndTargetPages)
{
    auto& e = open();
    EXPECT_EQ (VarnuEditor::padParamIdsFor (4).size(), 5u);
    for (int page : { 5, 6, 7 })
        EXPECT_TRUE (VarnuEditor::padParamIdsFor (page).empty());

    // Target 3 maps to no page (-1); targets 0 and 2 both map to page 0.
    const int expectedPage[] = { 0, 5, 0, -1, 1, 2, 4, 3 };
    for (int target = 0; target < 8; ++target)
        EXPECT_EQ (VarnuEditor::pageForKnobTarget (target, -1), expectedPage[target]);
    EXPECT_STREQ (VarnuEditor::knobTargetParamId (5), "amp_mix");
    // Targets outside 0 to 7, such as 8 and -1, have no parameter id.
    EXPECT_EQ (VarnuEditor::knobTargetParamId (8), nullptr);
    EXPECT_EQ (VarnuEditor::knobTargetParamId (-1), nullptr);

    // A pad drag on the output, tuner and input pages opens no gesture.
    for (int page : { 5, 6, 7 })
    {
        // Pages 5, 6 and 7 have empty pad lists, which is why their drags record nothing.
        e.lowerPage = page;
        e.padOnDragStart();
        e.padOnDragEnd();
    }
    EXPECT_TRUE (recorder->events.empty());
}

//==============================================================================
namespace
{
    struct HeaderRow
    {
        int W;
        juce::Rectangle<int> live, a, b, preset, theme, colour;
    };

    struct MainRow
    {
        int W;
        int x0, rowY, slot, chainX, chainY, chainSide, inMeterX, outMeterX, meterW;
    };
}

TEST_F (EditorTest, HeaderAndMainRowGeometry)
{
    auto& e = open();

    // u(x) rounds halves to even: at 500 px u(74) = 92 and u(22) = 28.
    const HeaderRow headers[] = {
        { 400, { 74, 6, 40, 22 }, { 118, 6, 22, 22 }, { 144, 6, 22, 22 }, { 174, 6, 74, 22 }, { 252, 6, 74, 22 },
          { 253, 6, 20, 22 } },
        { 500, { 92, 8, 50, 28 }, { 147, 8, 28, 28 }, { 180, 8, 28, 28 }, { 218, 8, 92, 28 }, { 315, 8, 92, 28 },
          { 316, 8, 25, 28 } },
        { 1000, { 185, 15, 100, 55 }, { 295, 15, 55, 55 }, { 360, 15, 55, 55 }, { 435, 15, 185, 55 },
          { 630, 15, 185, 55 }, { 631, 15, 50, 55 } },
    };
    // u scales lengths by W / 400: 74 stays 74 at 400 and becomes 185 at 1000.
    for (const auto& h : headers)
    {
        e.setSize (h.W, h.W);
        SCOPED_TRACE (h.W);
        EXPECT_EQ (e.liveButton.getBounds(), h.live);
        EXPECT_EQ (e.abButtons[0].getBounds(), h.a);
        EXPECT_EQ (e.abButtons[1].getBounds(), h.b);
        EXPECT_EQ (e.presetButton.getBounds(), h.preset);
        EXPECT_EQ (e.themeButton.getBounds(), h.theme);
        EXPECT_EQ (e.colourButton.getBounds(), h.colour);
        EXPECT_FALSE (e.matrixToggleButton.isVisible());
    }

    const MainRow rows[] = {
        { 400, 27, 356, 38, 145, 350, 22, 17, 377, 6 },
        { 500, 30, 444, 48, 181, 437, 26, 17, 475, 8 },
        { 1000, 67, 890, 95, 364, 875, 52, 42, 942, 15 },
    };
    for (const auto& r : rows)
    {
        e.setSize (r.W, r.W);
        SCOPED_TRACE (r.W);
        IconFader* slots[] = { &e.inputIcon, &e.tunerIcon, &e.driveIcon, &e.compIcon,
                               &e.ampIcon, &e.delayIcon, &e.reverbIcon, &e.outIcon };
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (slots[i]->getBounds(), juce::Rectangle<int> (r.x0 + i * (r.slot + e.u (6)), r.rowY, r.slot, r.slot));
        EXPECT_EQ (e.chainSwapIcon.getBounds(), juce::Rectangle<int> (r.chainX, r.chainY, r.chainSide, r.chainSide));
        EXPECT_EQ (e.inputMeter.getBounds(), juce::Rectangle<int> (r.inMeterX, r.rowY, r.meterW, r.slot));
        EXPECT_EQ (e.outputMeter.getX(), r.outMeterX);
        EXPECT_FALSE (e.doublerButton.isVisible());
    }

    // The compressor first swaps DRIVE and COMP; the swap icon stays put.
    setReal ("chain_comp_first", 1.0f);
    e.setSize (400, 400);
    // With the compressor first, COMP takes slot 2 at 115 and DRIVE slot 3 at 159, the reverse of
    // their usual places.
    EXPECT_EQ (e.compIcon.getX(), 115);
    EXPECT_EQ (e.driveIcon.getX(), 159);
    EXPECT_EQ (e.chainSwapIcon.getX(), 145);
}

TEST_F (EditorTest, OneKnobModeShowsTheMatrixToggleAndShiftsTheHeader)
{
    processor->oneKnobMode = true;
    auto& e = open (400);
    // t = 1: x0 = (400 - 148 - 24 - 66 - 40) / 2 = 61.
    EXPECT_EQ (e.liveButton.getX(), 61);
    EXPECT_TRUE (e.matrixToggleButton.isVisible());
    // The toggle sits 4 px after the 40 px live button (61 + 40 + 4 = 105), and slot A follows 4
    // px after the toggle at 131.
    EXPECT_EQ (e.matrixToggleButton.getBounds(), juce::Rectangle<int> (105, 6, 22, 22));
    EXPECT_EQ (e.abButtons[0].getX(), 131);

    // Live mode hides the toggle and keeps the row's left end.
    e.liveMode = true;
    e.rebuildPage();
    EXPECT_EQ (e.liveButton.getX(), 61);
    EXPECT_FALSE (e.matrixToggleButton.isVisible());
    // Without the toggle, slot A moves into the toggle's old place at 105.
    EXPECT_EQ (e.abButtons[0].getX(), 105);
}

TEST_F (EditorTest, MatrixViewPadAndDetailColumns)
{
    auto& e = open (1000);

    // 1000 px: rowY 890, pad area 760 x 940, margins 119 and 24.
    EXPECT_EQ (e.pad.getBounds(), juce::Rectangle<int> (30, 115, 940, 750));
    const auto p = e.padGeometry (890);
    EXPECT_EQ (p.k, 100);
    EXPECT_EQ (p.g, 20);
    EXPECT_FALSE (e.mainKnob.isVisible());
    EXPECT_EQ (e.creamyIcon.getBounds(), juce::Rectangle<int> (p.xR - 50, p.yU, 100, 100));
    // 240 = 2 * (k + g) with k = 100 and g = 20.
    EXPECT_EQ (e.tightIcon.getY(), p.yU + 240);
    EXPECT_EQ (e.clipTypeIcon.getWidth(), 115);

    // 400 px: a small pad area shrinks the icons in proportion.
    e.setSize (400, 400);
    EXPECT_EQ (e.pad.getBounds(), juce::Rectangle<int> (12, 62, 376, 268));
    const auto small = e.padGeometry (356);
    // At 400 the pad icons keep the same 5 : 1 ratio of k to g as at 1000.
    EXPECT_EQ (small.k, 35);
    EXPECT_EQ (small.g, 7);
    EXPECT_EQ (e.creamyIcon.getWidth(), 35);

    // The knob view hides the lower page and shows the knob over everything.
    e.matrixView = false;
    e.rebuildPage();
    EXPECT_TRUE (e.mainKnob.isVisible());
    EXPECT_EQ (e.mainKnob.getBounds(), e.getLocalBounds());
    EXPECT_FALSE (e.pad.isVisible());
    EXPECT_FALSE (e.creamyIcon.isVisible());
}

TEST_F (EditorTest, LiveModeGeometry)
{
    auto& e = open (1000);
    e.liveMode = true;
    e.rebuildPage();

    EXPECT_EQ (e.outputEq.getBounds(), juce::Rectangle<int> (50, 150, 900, 400));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (e.livePresetButtons[(size_t) i].getBounds(), juce::Rectangle<int> (100 + 165 * i, 580, 140, 95));

    IconFader* grid[] = { &e.tunerIcon, &e.driveIcon, &e.compIcon, &e.ampIcon,
                          &e.studioBoostIcon, &e.delayIcon, &e.dlyTapIcon, &e.reverbIcon };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE (grid[i]->isVisible());
        // Four columns by two rows on a 175 px pitch; the delay icon (i = 5) lands at (350, 863).
        EXPECT_EQ (grid[i]->getBounds(), juce::Rectangle<int> (175 + (i % 4) * 175, 688 + (i / 4) * 175, 125, 125));
    }

    // The meters run down both edges, 800 px tall from y = 150 to 950.
    EXPECT_EQ (e.inputMeter.getBounds(), juce::Rectangle<int> (10, 150, 30, 800));
    EXPECT_EQ (e.outputMeter.getBounds(), juce::Rectangle<int> (960, 150, 30, 800));
    for (auto* hidden : std::initializer_list<juce::Component*> { &e.mainKnob, &e.pad, &e.outIcon, &e.inputIcon,
                                                                   &e.chainSwapIcon, &e.doublerButton, &e.tunerGraph })
        EXPECT_FALSE (hidden->isVisible());

    // Named presets show their names; empty ones their number.
    processor->userPresetFilled[1] = true;
    processor->userPresetNames[1] = "Crunch";
    // Slot 2 has a name but is not filled, so its button still shows its number.
    processor->userPresetNames[2] = "Unused";
    e.resized();
    EXPECT_EQ (e.livePresetButtons[1].getButtonText(), "Crunch");
    EXPECT_EQ (e.livePresetButtons[2].getButtonText(), "Preset 3");
}

TEST_F (EditorTest, EveryWidthKeepsControlsInsideTheWindowAndApart)
{
    auto& e = open (400);

    // Every square size from 400 to 1400 in both views on all eight pages: 1001 * 2 * 8 = 16016
    // layouts.
    for (int W = 400; W <= 1400; ++W)
    {
        e.setSize (W, W);
        for (const bool matrix : { true, false })
        {
            e.matrixView = matrix;
            for (int page = 0; page < 8; ++page)
            {
                e.lowerPage = page;
                e.rebuildPage();
                const auto window = e.getLocalBounds();

                for (auto* c : visibleChildren (e))
                {
                    const auto b = c->getBounds();
                    if (! window.contains (b))
                        FAIL() << "W " << W << " page " << page << (matrix ? " matrix" : " knob") << ": "
                               << c->getName() << " " << b.toString() << " leaves the window";
                }

                // The main row's slots and the header's buttons never overlap.
                IconFader* row[] = { &e.inputIcon, &e.tunerIcon, &e.driveIcon, &e.compIcon,
                                     &e.ampIcon, &e.delayIcon, &e.reverbIcon, &e.outIcon };
                // Each slot must end at or before the next one starts; touching edges are allowed.
                for (int i = 0; i + 1 < 8; ++i)
                    ASSERT_LE (row[i]->getRight(), row[i + 1]->getX()) << "W " << W;
                ASSERT_LE (e.abButtons[1].getRight(), e.presetButton.getX());
                ASSERT_LE (e.presetButton.getRight(), e.themeButton.getX());

                // The lower page stays above the main row.
                if (e.pad.isVisible())
                {
                    ASSERT_LE (e.pad.getBottom(), e.inputIcon.getY()) << "W " << W;
                }

                // The input calibration icons stay in their halves of the page.
                if (matrix && page == 7)
                {
                    // Works out to W / 2 up to integer truncation; at 400, where u(x) = x, middle
                    // = 12 + 178 + 10 = 200.
                    const int middle = e.u (24) / 2 + (W - e.u (24) - e.u (20)) / 2 + e.u (20) / 2;
                    ASSERT_LE (e.virtualGuitarVolumeIcon.getRight(), middle) << "W " << W;
                    ASSERT_GE (e.studioBoostIcon.getX(), middle) << "W " << W;
                    ASSERT_LE (e.studioBoostIcon.getRight(), e.boostBrightIcon.getX());
                    ASSERT_LE (e.boostBrightIcon.getRight(), e.boostFatIcon.getX());
                }

                // The detail icons of one column do not overlap each other.
                std::vector<IconFader*> columnIcons;
                if (matrix && page == 2)
                    columnIcons = { &e.voicingIcon, &e.cabSizeIcon, &e.micTypeIcon, &e.presenceIcon,
                                    &e.depthIcon, &e.midScoopIcon };
                if (matrix && page == 0)
                    columnIcons = { &e.creamyIcon, &e.focusIcon, &e.tightIcon };
                // Only neighbours in the listed order are compared, not every pair.
                for (size_t i = 0; i + 1 < columnIcons.size(); ++i)
                    ASSERT_FALSE (columnIcons[i]->getBounds().intersects (columnIcons[i + 1]->getBounds()))
                        << "W " << W << " page " << page;
            }
        }
    }
}
