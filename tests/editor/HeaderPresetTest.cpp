// The header buttons and the preset slots: A/B click and hold, the preset
// rows, renaming, the two-click factory reset, the accent and theme buttons,
// live and matrix view, the live preset buttons and the calibration page.

#include "tests/editor/EditorTestSupport.h"

#include "shared/settings/AccentPresets.h"

namespace
{
    // The fixture adds timed presses, an input and output snapshot, and readers for button colours
    // and row toggles.
    class HeaderPresetTest : public EditorTest
    {
    protected:
        // Presses a button, lets the hand-moved clock run, and releases it;
        // each event carries the clock's time as its own, as when the input is
        // handled as it comes. The pressed button is painted meanwhile, as the
        // screen shows it.
        void pressFor (juce::Component& button, double ms)
        {
            // The press is stamped with the hand clock's time, which the buttons use to tell a
            // click from a hold.
            button.mouseDown (ControlTest::mouseAtTime (button, clocks.wallMs));
            // Painting the pressed state matters: a release handled before any such paint flashes
            // the button down again.
            ControlTest::render (button);
            clocks.advance (ms);
            // The release is stamped after the advance, so the held time by the events equals
            // `ms`.
            button.mouseUp (ControlTest::mouseAtTime (button, clocks.wallMs));
        }

        // The five input and output values a recall keeps.
        struct InputOutput
        {
            // The five values are held in real units, as passed to setParameterValue.
            float inputGain, inputLevel, inputMode, inputPivot, outputGain;
        };

        void setInputOutput (const InputOutput& io)
        {
            processor->setParameterValue ("io_input_gain", io.inputGain);
            processor->setParameterValue ("io_input_level", io.inputLevel);
            processor->setParameterValue ("io_input_mode", io.inputMode);
            processor->setParameterValue ("io_input_pivot", io.inputPivot);
            processor->setParameterValue ("io_output_gain", io.outputGain);
        }

        void expectInputOutput (const InputOutput& io) const
        {
            EXPECT_NEAR (raw ("io_input_gain"), io.inputGain, 1e-4f);
            EXPECT_NEAR (raw ("io_input_level"), io.inputLevel, 1e-4f);
            EXPECT_NEAR (raw ("io_input_mode"), io.inputMode, 1e-4f);
            EXPECT_NEAR (raw ("io_input_pivot"), io.inputPivot, 1e-4f);
            EXPECT_NEAR (raw ("io_output_gain"), io.outputGain, 1e-4f);
        }

        // The off-state text colour is what the header and overlay use to mark the current slot,
        // the theme and the armed reset.
        juce::Colour textColour (juce::TextButton& b) const { return b.findColour (juce::TextButton::textColourOffId); }

        std::vector<bool> rowToggles() const
        {
            std::vector<bool> states;
            for (auto& row : editor->presetRows)
                states.push_back (row.getToggleState());
            return states;
        }
    };
}

//==============================================================================
TEST_F (HeaderPresetTest, AHoldOfAStoresAndAClickRecallsKeepingTheInputAndOutput)
{
    auto& e = open();
    const auto accent = e.processorAccent();

    setReal ("bias", 0.3f);
    setInputOutput ({ 3.0f, 0.2f, 1.0f, 0.4f, -6.0f });
    // 650 ms is past the 600 ms hold, so this press stores slot A and makes it current.
    pressFor (e.abButtons[0], 650.0);
    EXPECT_TRUE (processor->presetSlotFilled[0]);
    EXPECT_EQ (processor->currentPresetSlot, 0);
    EXPECT_EQ (textColour (e.abButtons[0]), accent);
    // The current slot gets the accent as its text, and the accent at alpha 0x26 as its fill.
    EXPECT_EQ (e.abButtons[0].findColour (juce::TextButton::buttonColourId), accent.withAlpha ((juce::uint8) 0x26));

    setReal ("bias", 0.9f);
    const InputOutput changed { -5.0f, 0.7f, 0.0f, 0.6f, 3.0f };
    setInputOutput (changed);
    // The knob is synced to 0.9 first, so its jump to 0.3 below must come from the recall itself.
    e.syncFromParameters();
    ASSERT_NEAR (e.mainKnob.driveValue, 0.9f, 1e-4f);

    // A 100 ms press on a filled slot recalls it.
    pressFor (e.abButtons[0], 100.0);
    EXPECT_NEAR (raw ("bias"), 0.3f, 1e-4f) << "the stored state is recalled";
    EXPECT_NEAR (e.mainKnob.driveValue, 0.3f, 1e-4f) << "the knob follows at once";
    // The recall must keep the changed input and output values, not the stored ones.
    expectInputOutput (changed);
    EXPECT_TRUE (processor->apvts.state.hasType ("Varnu_APVTS"));
}

TEST_F (HeaderPresetTest, SixHundredMillisecondsFromThePressMakeAHold)
{
    auto& e = open();
    setReal ("bias", 0.3f);
    // Exactly 600 ms already counts as a hold.
    pressFor (e.abButtons[0], 600.0);
    ASSERT_TRUE (processor->presetSlotFilled[0]);

    // Just short of a hold on an empty B: nothing stored, nothing recalled,
    // only the colours are refreshed.
    setReal ("bias", 0.8f);
    // The accent is changed behind the editor's back; the short press below is what repaints the
    // colours with it.
    processor->accentR = 68, processor->accentG = 204, processor->accentB = 136;
    // 599 ms on an empty B stores nothing and recalls nothing, and A stays current.
    pressFor (e.abButtons[1], 599.0);
    EXPECT_FALSE (processor->presetSlotFilled[1]);
    EXPECT_EQ (processor->currentPresetSlot, 0);
    EXPECT_NEAR (raw ("bias"), 0.8f, 1e-4f);
    EXPECT_EQ (textColour (e.abButtons[0]), juce::Colour (0xff44cc88));
    // An empty slot gets 0xff555555 text.
    EXPECT_EQ (textColour (e.abButtons[1]), juce::Colour (0xff555555));

    pressFor (e.abButtons[1], 600.0);
    EXPECT_TRUE (processor->presetSlotFilled[1]);
    EXPECT_EQ (processor->currentPresetSlot, 1);
    // Once B is current, the other filled slot shows the accent at half alpha, 0x80.
    EXPECT_EQ (textColour (e.abButtons[0]), juce::Colour (0xff44cc88).withAlpha ((juce::uint8) 0x80))
        << "the other, filled slot";
    EXPECT_NEAR (raw ("bias"), 0.8f, 1e-4f);
}

TEST_F (HeaderPresetTest, APressIsTimedByItsEventsNotByWhenTheyAreHandled)
{
    // Input can wait before the editor handles it (on X11, in Xlib's queue
    // while an OpenGL render thread reads the connection); the events' own
    // times still tell a click from a hold. A release handled before the
    // press was ever painted flashes the button down once more.
    struct Case
    {
        const char* what;
        // Only this difference decides click or hold; handledApartMs moves the clock without
        // changing it.
        juce::int64 heldMs;     // release time minus press time, by the events
        double handledApartMs;  // when the editor handles them
        bool paintedDown;
        bool stores;
    };
    const Case cases[] = {
        { "a quick click handled late", 30, 700.0, true, false },
        { "a quick click handled late, never painted down", 30, 700.0, false, false },
        { "a hold whose release is handled at once", 800, 0.0, true, true },
        { "a hold handled all at once, never painted down", 800, 0.0, false, true },
        { "just short of a hold, handled late", 599, 900.0, true, false },
        { "just a hold, handled at once", 600, 0.0, false, true },
    };

    auto& e = open();
    auto& a = e.abButtons[0];
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setReal ("bias", 0.3f);
        // Each case starts with 0.3 stored in slot 0 and 0.7 live, so the final bias shows whether
        // the press stored (0.7) or recalled (0.3).
        processor->storePresetSlot (0);
        setReal ("bias", 0.7f);

        const auto pressedAt = clocks.wallMs;
        a.mouseDown (ControlTest::mouseAtTime (a, pressedAt));
        if (c.paintedDown)
            ControlTest::render (a);
        // This is the delay before the release is handled, as when events wait in a queue.
        clocks.advance (c.handledApartMs);
        // The release carries the press time plus heldMs, not the clock's time.
        a.mouseUp (ControlTest::mouseAtTime (a, pressedAt + c.heldMs));
        // The button is returned to normal here, which the flash's own timer would otherwise do.
        a.setState (juce::Button::buttonNormal);   // where the flash's own timer ends it

        if (c.stores)
        {
            EXPECT_NEAR (raw ("bias"), 0.7f, 1e-4f);
            setReal ("bias", 0.1f);
            // Setting 0.1 and recalling proves the slot now holds 0.7, not just that nothing
            // changed.
            processor->recallPresetSlot (0);
            EXPECT_NEAR (raw ("bias"), 0.7f, 1e-4f) << "the slot holds what was live at the hold";
        }
        else
        {
            EXPECT_NEAR (raw ("bias"), 0.3f, 1e-4f) << "the stored state is recalled";
        }
    }
}

//==============================================================================
TEST_F (HeaderPresetTest, RowsRecallFilledSlotsAndSelectEmptyOnes)
{
    auto& e = open();

    setReal ("bias", 0.25f);
    // Saving row 1 stores the live state, makes it current and flashes its save button until 700
    // ms past the clock.
    e.presetSaveButtons[1].onClick();
    EXPECT_TRUE (processor->userPresetFilled[1]);
    EXPECT_EQ (processor->currentUserPreset, 1);
    EXPECT_EQ (processor->userPresetNames[1], "Preset 2") << "a save keeps the name";
    EXPECT_EQ (e.presetSaveFlashUntil[1], clocks.wallMs + 700);
    EXPECT_EQ (rowToggles(), (std::vector<bool> { false, true, false, false, false }));

    setReal ("bias", 0.6f);
    // An empty row is only selected; the live bias stays at 0.6.
    e.presetRows[3].onClick();
    EXPECT_NEAR (raw ("bias"), 0.6f, 1e-4f) << "an empty row recalls nothing";
    EXPECT_EQ (processor->currentUserPreset, 3);
    EXPECT_EQ (rowToggles(), (std::vector<bool> { false, false, false, true, false }));

    e.presetButton.onClick();
    ASSERT_TRUE (e.presetOverlayOpen);
    // Opening the overlay keeps the selected row.
    EXPECT_EQ (rowToggles(), (std::vector<bool> { false, false, false, true, false })) << "the opening selects it";

    // A filled row recalls its state; the knob follows at once, without a timer tick.
    e.presetRows[1].onClick();
    EXPECT_NEAR (raw ("bias"), 0.25f, 1e-4f);
    EXPECT_NEAR (e.mainKnob.driveValue, 0.25f, 1e-4f);
    EXPECT_EQ (processor->currentUserPreset, 1);
    EXPECT_EQ (rowToggles(), (std::vector<bool> { false, true, false, false, false }));

    e.presetButton.onClick();
    EXPECT_FALSE (e.presetOverlayOpen);
}

TEST_F (HeaderPresetTest, RenamingKeepsTheOldNameForBlanksAndOnEscape)
{
    auto& e = open();
    // Factory names are seeded on the first opening, so the name set after it is the one under
    // test.
    e.togglePresetOverlay();   // seeds the factory presets and their names first
    processor->userPresetNames[2] = "Old";

    struct Case
    {
        const char* typed;
        std::function<void()> finish;
        const char* expectedName;
    };
    // Blank text, whether spaces or empty, and Escape keep "Old". Return and focus loss both
    // commit, and surrounding spaces are trimmed.
    const Case cases[] = {
        { "    ", [&e] { e.renameEditor.onReturnKey(); }, "Old" },
        { "", [&e] { e.renameEditor.onFocusLost(); }, "Old" },
        { "Changed", [&e] { e.renameEditor.onEscapeKey(); }, "Old" },
        { "  Lead tone  ", [&e] { e.renameEditor.onReturnKey(); }, "Lead tone" },
        { "Crunch", [&e] { e.renameEditor.onFocusLost(); }, "Crunch" },
    };

    // The flag alternates, so the odd cases start by the title button and the even ones by a
    // double click.
    bool byLabel = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // A double click on the row and a click on its title both start it.
        if ((byLabel = ! byLabel))
            e.presetLabelButtons[2].onClick();
        else
            e.presetRows[2].onDoubleClick();

        ASSERT_EQ (e.renamingRow, 2);
        EXPECT_TRUE (e.renameEditor.isVisible());
        EXPECT_EQ (e.renameEditor.getText(), processor->userPresetNames[2]);

        // The `false` sends no change message, so only the finishing call acts on the text.
        e.renameEditor.setText (c.typed, false);
        c.finish();
        EXPECT_EQ (e.renamingRow, -1);
        EXPECT_FALSE (e.renameEditor.isVisible());
        EXPECT_EQ (processor->userPresetNames[2], juce::String (c.expectedName));
    }
}

//==============================================================================
TEST_F (HeaderPresetTest, FactoryResetNeedsASecondClickWithinThreeSeconds)
{
    auto& e = open();
    std::array<juce::ValueTree, 5> own;
    for (int i = 0; i < 5; ++i)
    {
        // The biases 0.1 to 0.5 make each stored slot differ from the factory data and from the
        // others.
        setReal ("bias", 0.1f * (float) (i + 1));
        processor->storeUserPreset (i);
        processor->userPresetNames[i] = "Mine " + juce::String (i);
        // Deep copies keep these snapshots apart from the trees a reset rewrites.
        own[(size_t) i] = processor->userPresets[i].createCopy();
    }
    e.togglePresetOverlay();
    e.presetRows[2].onClick();
    auto& reset = e.factoryResetButton;

    const auto t0 = clocks.wallMs;
    click (reset);
    EXPECT_EQ (reset.getButtonText(), "Confirm? (click again)");
    EXPECT_EQ (textColour (reset), juce::Colour (0xffff5050));
    // The reset is armed until 3000 ms after the click.
    EXPECT_EQ (e.factoryResetArmedUntil, t0 + 3000);

    // 3.1 s later the window has passed: the click only arms it again.
    clocks.advance (3100.0);
    click (reset);
    // A click past the deadline re-arms the window from the current time and changes nothing else.
    EXPECT_EQ (e.factoryResetArmedUntil, clocks.wallMs + 3000);
    EXPECT_EQ (reset.getButtonText(), "Confirm? (click again)");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (processor->userPresets[i].isEquivalentTo (own[(size_t) i]));
    EXPECT_EQ (processor->currentUserPreset, 2);

    // 2.9 s after that: confirmed.
    clocks.advance (2900.0);
    // 2900 ms is inside the fresh 3000 ms window, so this click confirms.
    click (reset);
    EXPECT_EQ (e.factoryResetArmedUntil, 0);
    EXPECT_EQ (reset.getButtonText(), "Factory Reset");
    EXPECT_EQ (textColour (reset), juce::Colour (0xffd0d0d0));
    // The confirmed reset clears the current preset and every row toggle, then refills all five
    // slots.
    EXPECT_EQ (processor->currentUserPreset, -1);
    EXPECT_EQ (rowToggles(), std::vector<bool> (5, false));
    // Emptied, then refilled with the factory presets and their names.
    const char* factoryNames[] = { "Clean (Black)", "Crunch (Black)", "Rock (Thirty)", "Hard Rock (Plexi)",
                                   "Metal (Modern)" };
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (processor->userPresetFilled[i]);
        EXPECT_FALSE (processor->userPresets[i].isEquivalentTo (own[(size_t) i]));
        EXPECT_EQ (processor->userPresetNames[i], factoryNames[i]);
    }
    // Slot 3 classifies as equaliser 4.
    EXPECT_EQ (e.classifyPresetEq (3), 4) << "Hard Rock carries the Scoop equaliser";
}

//==============================================================================
TEST_F (HeaderPresetTest, TheColourButtonStepsThroughTheEightAccents)
{
    auto& e = open();
    const char* expected[] = { "Green", "Blue", "Purple", "Pink", "Yellow", "White", "Red", "Amber" };

    // levelColor is set once; the check below shows that every step clears it.
    processor->levelColor = true;
    for (const char* name : expected)
    {
        SCOPED_TRACE (name);
        click (e.colourButton);
        // Each step is checked against the table entry with that name, not against hard-coded
        // numbers.
        const auto& preset = *std::find_if (accentPresets.begin(), accentPresets.end(),
                                            [name] (const AccentPreset& p) { return juce::String (p.name) == name; });
        EXPECT_EQ (processor->accentR, preset.red);
        EXPECT_EQ (processor->accentG, preset.green);
        EXPECT_EQ (processor->accentB, preset.blue);
        EXPECT_EQ (e.accentColour(), preset.colour());
        EXPECT_FALSE (processor->levelColor);
    }

    // An accent that matches no preset steps to Green.
    processor->accentR = 1, processor->accentG = 2, processor->accentB = 3;
    click (e.colourButton);
    EXPECT_EQ (e.accentColour(), juce::Colour (0xff44cc88));
}

TEST_F (HeaderPresetTest, TheThemeButtonTogglesStandardAndPop)
{
    auto& e = open();
    // From an unexpected stored theme the button goes to Standard.
    const std::pair<int, int> steps[] = { { 0, 1 }, { 2, 0 }, { 0, 1 }, { 1, 0 } };
    for (const auto& [from, to] : steps)
    {
        SCOPED_TRACE (from);
        processor->uiTheme = from;
        click (e.themeButton);
        EXPECT_EQ (processor->uiTheme, to);
        // The global lightTheme, and every display's cached copy, follow the new theme at once.
        EXPECT_EQ (lightTheme, to == 1);
        EXPECT_EQ (e.pad.lightThemeCache, to == 1);
        EXPECT_EQ (e.gainReductionMeter.cachedLightTheme, to == 1);
        EXPECT_EQ (e.tunerGraph.cachedLightTheme, to == 1);
        EXPECT_EQ (e.inputMeter.cachedLightTheme, to == 1);
        EXPECT_EQ (e.outputMeter.cachedLightTheme, to == 1);
        EXPECT_EQ (e.gateSpectrum.cachedLightTheme, to == 1);
        EXPECT_EQ (e.outputEq.cachedLightTheme, to == 1);
    }
}

// Every display that draws in both themes takes the theme an editor opens
// with, and the preset overlay's text buttons are readable on either panel.
TEST_F (HeaderPresetTest, AnEditorTakesItsStoredThemeEverywhere)
{
    for (const int theme : { 0, 1 })
    {
        SCOPED_TRACE (theme);
        // lightTheme starts opposite to the stored theme, so a match proves the editor sets it
        // rather than inherits it.
        lightTheme = theme == 0;   // whatever an earlier editor left behind
        processor->uiTheme = theme;
        auto& e = open();
        const bool light = theme == 1;

        EXPECT_EQ (lightTheme, light);
        EXPECT_EQ (e.pad.lightThemeCache, light);
        EXPECT_EQ (e.gainReductionMeter.cachedLightTheme, light);
        EXPECT_EQ (e.gateSpectrum.cachedLightTheme, light);
        EXPECT_EQ (e.outputEq.cachedLightTheme, light);
        EXPECT_EQ (e.tunerGraph.cachedLightTheme, light);
        EXPECT_EQ (e.inputMeter.cachedLightTheme, light);
        EXPECT_EQ (e.outputMeter.cachedLightTheme, light);

        // The overlay's text buttons use 0xff333333 on the light theme and 0xffd0d0d0 on the dark
        // one.
        const juce::Colour text (light ? 0xff333333 : 0xffd0d0d0);
        for (auto* button : { &e.inputCalibrationButton, &e.exportButton, &e.importButton, &e.factoryResetButton })
            EXPECT_EQ (textColour (*button), text) << button->getButtonText();
        // The recorder and editor are dropped in the same order as TearDown, before the next open
        // builds both again.
        recorder.reset();
        editor.reset();
    }
}

TEST_F (HeaderPresetTest, OverlayButtonsFollowTheThemeAndAnArmedResetStaysRed)
{
    auto& e = open();
    e.togglePresetOverlay();
    auto& reset = e.factoryResetButton;

    // Starting dark, one click goes light, where the overlay text turns 0xff333333.
    click (e.themeButton);
    for (auto* button : { &e.inputCalibrationButton, &e.exportButton, &e.importButton, &reset })
        EXPECT_EQ (textColour (*button), juce::Colour (0xff333333)) << button->getButtonText();

    // Armed, the warning survives a theme change both ways.
    click (reset);
    click (e.themeButton);
    EXPECT_EQ (textColour (reset), juce::Colour (0xffff5050));
    click (e.themeButton);
    EXPECT_EQ (textColour (reset), juce::Colour (0xffff5050));
    EXPECT_EQ (textColour (e.exportButton), juce::Colour (0xff333333));

    // Disarmed by the deadline or by the confirming click: the theme's colour.
    clocks.advance (3001.0);
    e.timerCallback();
    EXPECT_EQ (textColour (reset), juce::Colour (0xff333333));
    // Arm and confirm in one window; the confirmed button also returns to the theme's colour.
    click (reset);
    click (reset);
    EXPECT_EQ (reset.getButtonText(), "Factory Reset");
    EXPECT_EQ (textColour (reset), juce::Colour (0xff333333));
}

TEST_F (HeaderPresetTest, LiveAndMatrixButtonsSwitchTheirViews)
{
    processor->oneKnobMode = true;   // the matrix toggle shows only in the one-knob layout
    auto& e = open();
    // The settings panel is opened directly, so the test can see live mode close it.
    e.settingsOpen = true;
    e.settingsPanel.setVisible (true);

    click (e.liveButton);
    EXPECT_TRUE (e.liveMode);
    EXPECT_TRUE (e.liveButton.getToggleState());
    EXPECT_FALSE (e.settingsOpen) << "live mode closes the settings panel";
    EXPECT_FALSE (e.settingsPanel.isVisible());
    click (e.liveButton);
    EXPECT_FALSE (e.liveMode);
    EXPECT_FALSE (e.liveButton.getToggleState());

    // One-knob mode opens without the matrix, and the toggle is shown.
    ASSERT_FALSE (e.matrixView);
    ASSERT_TRUE (e.matrixToggleButton.isVisible());
    click (e.matrixToggleButton);
    EXPECT_TRUE (e.matrixView);
    EXPECT_TRUE (e.matrixToggleButton.getToggleState());
    click (e.matrixToggleButton);
    EXPECT_FALSE (e.matrixView);
    EXPECT_FALSE (e.matrixToggleButton.getToggleState());
    EXPECT_TRUE (processor->oneKnobMode) << "the view switch is not the saved knob mode";
}

TEST_F (HeaderPresetTest, LivePresetButtonsRecallWithoutTouchingTheRows)
{
    auto& e = open();
    setReal ("bias", 0.35f);
    processor->storeUserPreset (2);
    setReal ("bias", 0.85f);
    // A row toggled by hand shows that live buttons leave the rows alone.
    e.presetRows[4].setToggleState (true, juce::dontSendNotification);

    e.livePresetButtons[2].onClick();
    EXPECT_NEAR (raw ("bias"), 0.35f, 1e-4f);
    EXPECT_EQ (processor->currentUserPreset, 2);
    EXPECT_EQ (rowToggles(), (std::vector<bool> { false, false, false, false, true }));

    setReal ("bias", 0.85f);
    // Slot 0 is empty, so its live button recalls nothing and 0.85 stays.
    e.livePresetButtons[0].onClick();
    EXPECT_NEAR (raw ("bias"), 0.85f, 1e-4f) << "an empty slot beside a filled one recalls nothing";
}

TEST_F (HeaderPresetTest, InputCalibrationClosesTheOverlayAndShowsItsPage)
{
    auto& e = open();
    e.togglePresetOverlay();
    ASSERT_TRUE (e.inputCalibrationButton.isVisible());

    click (e.inputCalibrationButton);
    EXPECT_FALSE (e.presetOverlayOpen);
    EXPECT_FALSE (e.inputCalibrationButton.isVisible());
    // Page 7 is the lower page the calibration button opens.
    EXPECT_EQ (e.lowerPage, 7);
}
