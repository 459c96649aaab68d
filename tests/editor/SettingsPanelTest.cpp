// The settings panel driven directly: its bound and unbound rows, the drive
// switch, the VIEW page's save, colour, theme and one-knob options, the
// "Default" buttons, its layout, and the editor's five answers to it.

#include "tests/editor/EditorTestSupport.h"

#include "shared/settings/AccentPresets.h"

namespace
{
    // Lists the content component of each settings page in tab order, so tests can walk every
    // page's children: the I/O page is tab 5 and the view page, which is its own content, is tab
    // 6.
    std::vector<juce::Component*> pageContents (SettingsPanel& panel)
    {
        return { &panel.driveContent,      &panel.compPage.content,   &panel.ampPage.content,
                 &panel.delayPage.content, &panel.reverbPage.content, &panel.ioPage.content,
                 &panel.viewPage };
    }

    // Collects only the direct children of each page's content that cast to Control, page by page
    // and then in child order. A control nested inside another child component is not found, so
    // counts such as the 38 sliders depend on rows adding their controls straight to the page.
    template <typename Control>
    std::vector<Control*> controlsOfPages (SettingsPanel& panel)
    {
        std::vector<Control*> found;
        for (auto* page : pageContents (panel))
            for (auto* child : page->getChildren())
                if (auto* c = dynamic_cast<Control*> (child))
                    found.push_back (c);
        return found;
    }

    // Counts the full repaints of the component it is installed on.
    class RepaintCounter : public juce::CachedComponentImage
    {
    public:
        // Keeps a reference to the caller's int, so that int must outlive the image. The theme
        // test removes every counter before its locals go out of scope.
        explicit RepaintCounter (int& countToUse) : count (countToUse) {}

        // Draws nothing, because the test only needs to count invalidations and never needs
        // pixels.
        void paint (juce::Graphics&) override {}
        // A repaint of the whole component reaches the cached image here, and returning true
        // reports it as handled. Each whole repaint therefore adds exactly one to the count.
        bool invalidateAll() override { ++count; return true; }
        // Partial invalidations are accepted but not counted, so only whole-component repaints
        // show up in the totals.
        bool invalidate (const juce::Rectangle<int>&) override { return true; }
        void releaseResources() override {}

    private:
        int& count;
    };

    // Both are ARGB values. blue is the colour of accent preset 2 (its red, green and blue bytes
    // 0x44, 0x99, 0xff are the 68, 153 and 255 checked below), and green is the colour the comp
    // row keeps whatever the accent is.
    const juce::uint32 blue = 0xff4499ff, green = 0xff40c040;
}

//==============================================================================
TEST_F (EditorTest, SettingsPanelBoundControlsFollowTheHostAndWriteWithGestures)
{
    auto& panel = open().settingsPanel;

    // The reverb type box follows the host parameter by choice index: 2 shows "Plate" and 0 shows
    // "Spring".
    setReal ("rev_type", 2.0f);
    EXPECT_EQ (panel.reverbTypeRow.box.getText(), "Plate");
    setReal ("rev_type", 0.0f);
    EXPECT_EQ (panel.reverbTypeRow.box.getText(), "Spring");

    for (int clip : { 0, 2 })
    {
        // Clip types 0 and 2 map one-to-one onto the diode box's item index, so the box and the
        // parameter share the same numbering.
        setReal ("circuit_clip_type", (float) clip);
        EXPECT_EQ (panel.diodeTypeRow.box.getSelectedItemIndex(), clip);
    }

    // Holds a reference to the panel's real toggle rather than a copy. The on, off, on sequence
    // makes every switch change state twice, so a toggle stuck in either state fails.
    struct SwitchCase { const char* id; juce::ToggleButton& toggle; };
    const SwitchCase switches[] = { { "dly_on", panel.delaySwitch }, { "comp_on", panel.compSwitch },
                                    { "amp_on", panel.ampSwitch },   { "rev_on", panel.reverbSwitch },
                                    { "dbl_on", panel.dblOnRow.toggle } };
    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.id);
        for (float v : { 1.0f, 0.0f, 1.0f })
        {
            setReal (s.id, v);
            EXPECT_EQ (s.toggle.getToggleState(), v > 0.5f);
        }
    }

    // The user's side: one complete gesture per edit.
    recorder->clear();
    // sendNotificationSync runs the box's change handling before the next line, so the gesture is
    // already in the recorder when the pattern is read.
    panel.diodeTypeRow.box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (recorder->pattern ("circuit_clip_type"), "bve");
    EXPECT_EQ (raw ("circuit_clip_type"), 0.0f);

    // The switch loop left dly_on at 1, so this click turns the delay off and writes 0.
    click (panel.delaySwitch);
    EXPECT_EQ (recorder->pattern ("dly_on"), "bve");
    EXPECT_EQ (raw ("dly_on"), 0.0f);
    // The recorder was cleared after the setReal calls, so exactly two ids here means the panel
    // wrote nothing beyond the two edited parameters.
    EXPECT_EQ (recorder->touchedIds().size(), 2u);
}

TEST_F (EditorTest, SettingsPanelUnboundRowsKeepTheFrameworkDefaultsAndWriteNothing)
{
    auto& panel = open().settingsPanel;

    // Hidden parameters: the rows show the framework's default state whatever
    // the parameter holds ("Delayed Side" is on, the reference pitch 440 Hz).
    ASSERT_EQ (raw ("dbl_side"), 1.0f);
    // Checking the real values first gives the row checks below their point: the parameters hold 1
    // and 440 while the rows show off and 0.
    ASSERT_EQ (raw ("tuner_ref_pitch"), 440.0f);

    // These rows are not bound to any parameter: each slider keeps a 0 to 10 range at 0, whatever
    // range or value the parameter has.
    juce::Slider* sliders[] = { &panel.inputGainRow.slider, &panel.limiterRow.slider, &panel.referencePitchRow.slider,
                                &panel.dblDelayRow.slider };
    juce::ToggleButton* toggles[] = { &panel.sweetenedToggle, &panel.dblSideRow.toggle, &panel.robotToggle,
                                      &panel.ch2ExtremeToggle };

    for (auto* slider : sliders)
    {
        EXPECT_EQ (slider->getMinimum(), 0.0);
        EXPECT_EQ (slider->getMaximum(), 10.0);
        EXPECT_EQ (slider->getValue(), 0.0);
    }
    for (auto* toggle : toggles)
        EXPECT_FALSE (toggle->getToggleState());
    // A selected id of 0 means no item is selected in a JUCE ComboBox, which is why the box's text
    // is empty.
    EXPECT_EQ (panel.characterRow.box.getSelectedId(), 0);
    EXPECT_TRUE (panel.characterRow.box.getText().isEmpty());

    const char* hidden[] = { "io_input_gain", "io_limiter_sc_hp", "tuner_ref_pitch", "dbl_delay",
                             "tuner_sweet",   "dbl_side",         "circuit_robot",   "amp_ch2_extreme",
                             "amp_character" };
    // Snapshots the stored values before the edits, so the comparison below holds whatever those
    // parameters' defaults are.
    std::vector<float> before;
    for (auto* id : hidden)
        before.push_back (raw (id));

    // 7 lies inside the 0 to 10 range, so every slider really changes value and any attached
    // listener would fire.
    for (auto* slider : sliders)
        slider->setValue (7.0, juce::sendNotificationSync);
    for (auto* toggle : toggles)
        click (*toggle);
    panel.characterRow.box.setSelectedItemIndex (2, juce::sendNotificationSync);

    // No event at all is recorded, not even the start of a gesture, so nothing on these rows
    // reaches the host.
    EXPECT_TRUE (recorder->events.empty());
    for (size_t i = 0; i < std::size (hidden); ++i)
        EXPECT_EQ (raw (hidden[i]), before[i]) << hidden[i];
}

TEST_F (EditorTest, SettingsPanelDriveSwitchWritesItsOwnStateWhateverBypassIs)
{
    auto& panel = open().settingsPanel;
    ASSERT_EQ (raw ("bypass"), 1.0f);
    // The switch is built from the bypass flag: bypass 1 shows the drive as off.
    EXPECT_FALSE (panel.driveSwitch.getToggleState()) << "built from bypass";

    // The drive is switched on elsewhere: the switch does not follow...
    setReal ("drive_on", 1.0f);
    // Once drive_on is set to 1, bypass reads 0, while the switch keeps the state it was built
    // with.
    ASSERT_EQ (raw ("bypass"), 0.0f);
    EXPECT_FALSE (panel.driveSwitch.getToggleState());

    // ...and its click writes its own new state (on), though the drive is on already.
    recorder->clear();
    click (panel.driveSwitch);
    EXPECT_TRUE (panel.driveSwitch.getToggleState());
    EXPECT_EQ (recorder->pattern ("drive_on"), "bve");
    // Index 1 is the recorded value event for drive_on, and it carries the switch's new state, 1.
    EXPECT_EQ (recorder->of ("drive_on")[1].value, 1.0f);
    EXPECT_EQ (raw ("bypass"), 0.0f);

    // Bypass is forced back to 1 while the switch still shows on, so the next click turns the
    // switch off and writes drive_on 0. Bypass stays at 1, which shows the switch writes drive_on
    // only.
    setReal ("bypass", 1.0f);
    recorder->clear();
    click (panel.driveSwitch);
    EXPECT_FALSE (panel.driveSwitch.getToggleState());
    EXPECT_EQ (recorder->pattern ("drive_on"), "bve");
    EXPECT_EQ (raw ("drive_on"), 0.0f);
    EXPECT_EQ (raw ("bypass"), 1.0f);

    // Opening the panel brings the switch back in step with the bypass flag.
    setReal ("bypass", 0.0f);
    // refreshOnOpen reads bypass again: bypass 0 means the drive is running, so the switch shows
    // on.
    panel.refreshOnOpen();
    EXPECT_TRUE (panel.driveSwitch.getToggleState());
}

//==============================================================================
TEST_F (EditorTest, SettingsPanelAccentButtonRecoloursEverythingButTheGreenCompRow)
{
    auto& panel = open().settingsPanel;
    // Set to true first so the test can see that choosing an accent preset clears it.
    processor->levelColor = true;

    click (*panel.accentButtons[2]);

    EXPECT_EQ (processor->accentR, 68);
    EXPECT_EQ (processor->accentG, 153);
    EXPECT_EQ (processor->accentB, 255);
    EXPECT_FALSE (processor->levelColor);
    // The panel's own look-and-feel takes the new accent straight away, along with the processor's
    // stored components.
    EXPECT_EQ (panel.lookAndFeel.accent.getARGB(), blue);

    for (size_t j = 0; j < panel.accentButtons.size(); ++j)
    {
        auto& b = *panel.accentButtons[j];
        EXPECT_EQ (b.getButtonText(), accentPresets[j].name);
        // The chosen preset's button is filled with its accent at alpha 0x26 (the same alpha the
        // theme buttons use) and labelled in the accent. Every other preset button gets the grey
        // fill and grey text.
        EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId).getARGB(), j == 2 ? 0x264499ffu : 0xff1a1a1au);
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId).getARGB(), j == 2 ? blue : 0xffbbbbbbu);
    }

    for (auto* heading : { &panel.driveHeading, &panel.clippingHeading, &panel.compHeading, &panel.ampHeading,
                           &panel.delayHeading, &panel.reverbHeading, &panel.ioHeading, &panel.tunerHeading,
                           &panel.doublingHeading, &panel.presetHeading, &panel.colourHeading, &panel.themeHeading,
                           &panel.displayHeading })
        EXPECT_EQ (heading->findColour (juce::Label::textColourId).getARGB(), blue) << heading->getText();

    // Every slider on every page, found by walking the pages.
    const auto sliders = controlsOfPages<juce::Slider> (panel);
    // 38 is the number of slider rows across all seven pages, so adding or removing a slider row
    // changes this count.
    EXPECT_EQ (sliders.size(), 38u);
    for (auto* slider : sliders)
    {
        // The comp row alone keeps green on its text box, thumb and track, and its title keeps
        // green too.
        const auto expected = slider == &panel.compRow.slider ? green : blue;
        for (auto id : { juce::Slider::textBoxTextColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId })
            EXPECT_EQ (slider->findColour (id).getARGB(), expected);
    }
    EXPECT_EQ (panel.compRow.title.findColour (juce::Label::textColourId).getARGB(), green);

    for (auto* toggle : controlsOfPages<juce::ToggleButton> (panel))
    {
        // The one-knob toggle is left out of the tick-colour check; every other toggle on the
        // pages must tick in the accent.
        if (toggle != &panel.oneKnobToggle)
        {
            EXPECT_EQ (toggle->findColour (juce::ToggleButton::tickColourId).getARGB(), blue) << toggle->getButtonText();
        }
    }

    for (auto* box : controlsOfPages<juce::ComboBox> (panel))
        EXPECT_EQ (box->findColour (juce::ComboBox::textColourId).getARGB(), blue);
}

TEST_F (EditorTest, SettingsPanelSavesToASlotOnlyAfterConfirmation)
{
    auto& panel = open().settingsPanel;
    panel.setScale (1.0f);
    // At scale 1 and 376 by 600, the y values below are plain pixels.
    panel.setBounds (0, 0, 376, 600);
    // Selecting tab 6 shows the view page and lays it out, so its width is no longer zero.
    panel.tabs.setCurrentTabIndex (6);
    ASSERT_GT (panel.viewPage.getWidth(), 0);

    const int closedColourY = panel.colourHeading.getY();
    // With the confirmation row closed, the colour heading sits at 8 + 18 + 38 + 28 + 8 + 4 = 104.
    EXPECT_EQ (closedColourY, 8 + 18 + 38 + 28 + 8 + 4);

    auto labelText = [&] { return panel.saveConfirmLabel.getText(); };
    const auto question = juce::String::fromUTF8 (" \xe2\x80\x94 save current settings?");

    // Ask for A, then B, then confirm: B is stored.
    click (panel.saveToSlotButtons[0]);
    EXPECT_TRUE (panel.saveConfirmVisible);
    EXPECT_EQ (labelText(), "A" + question);
    // The open confirmation row moves the heading down by 54 pixels, from 104 to 158.
    EXPECT_EQ (panel.colourHeading.getY(), closedColourY + 54) << "the page opens the confirmation row";
    // A second slot click while the question is open retargets it to B rather than closing it or
    // storing A.
    click (panel.saveToSlotButtons[1]);
    EXPECT_EQ (labelText(), "B" + question);
    EXPECT_TRUE (panel.saveConfirmButton.isVisible());
    EXPECT_EQ (panel.saveConfirmButton.getWidth(), 70);

    click (panel.saveConfirmButton);
    // Only the slot named last is stored, and it becomes the current slot.
    EXPECT_FALSE (processor->presetSlotFilled[0]);
    EXPECT_TRUE (processor->presetSlotFilled[1]);
    EXPECT_EQ (processor->currentPresetSlot, 1);
    EXPECT_FALSE (panel.saveConfirmVisible);
    EXPECT_FALSE (panel.saveConfirmLabel.isVisible());
    EXPECT_EQ (panel.colourHeading.getY(), closedColourY);
    // The filled, current slot's button text takes the accent, while slot A stays grey.
    EXPECT_EQ (panel.saveToSlotButtons[1].findColour (juce::TextButton::textColourOffId), panel.lookAndFeel.accent);
    EXPECT_EQ (panel.saveToSlotButtons[0].findColour (juce::TextButton::textColourOffId).getARGB(), 0xffbbbbbbu);

    // Cancel stores nothing and closes the row at once.
    click (panel.saveToSlotButtons[0]);
    // Cancelling leaves slot A empty and hides the row's buttons straight away, so the heading
    // returns to 104.
    click (panel.saveCancelButton);
    EXPECT_FALSE (processor->presetSlotFilled[0]);
    EXPECT_FALSE (panel.saveCancelButton.isVisible());
    EXPECT_EQ (panel.colourHeading.getY(), closedColourY);

    // A confirmation left open is closed when the panel is opened again.
    click (panel.saveToSlotButtons[0]);
    // Reopening drops a pending question without storing anything.
    panel.refreshOnOpen();
    EXPECT_FALSE (panel.saveConfirmVisible);
    EXPECT_FALSE (panel.saveConfirmButton.isVisible());
}

TEST_F (EditorTest, SettingsPanelThemeChoiceIsStoredBeforeTheEditorIsTold)
{
    auto& e = open();
    auto& panel = e.settingsPanel;

    int seenTheme = -1;
    bool seenLight = false;
    // The panel's callback is replaced by one that records uiTheme and lightTheme at the moment it
    // is called, then hands on to the editor's own handler. The recorded values therefore prove
    // the choice was stored before the editor was told.
    panel.onThemeChange = [&]
    {
        seenTheme = processor->uiTheme;
        seenLight = lightTheme;
        e.settingsPanelOnThemeChange();
    };

    EXPECT_EQ (panel.popThemeButton.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff1a1a1au)
        << "nothing selected before a click";

    click (panel.popThemeButton);
    // The pop theme is stored as uiTheme 1 and is a light theme. The pad, spectrum and EQ displays
    // cache that flag as the editor handles the change.
    EXPECT_EQ (seenTheme, 1);
    EXPECT_TRUE (seenLight);
    EXPECT_TRUE (e.pad.lightThemeCache);
    EXPECT_TRUE (e.gateSpectrum.cachedLightTheme);
    EXPECT_TRUE (e.outputEq.cachedLightTheme);

    const auto accent = e.processorAccent();
    // The selected theme button uses the same styling as a selected accent preset: the accent at
    // alpha 0x26 as fill and the accent as text.
    EXPECT_EQ (panel.popThemeButton.findColour (juce::TextButton::buttonColourId), accent.withAlpha ((juce::uint8) 0x26));
    EXPECT_EQ (panel.popThemeButton.findColour (juce::TextButton::textColourOffId), accent);
    EXPECT_EQ (panel.standardThemeButton.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffbbbbbbu);

    // Switching back stores theme 0, clears the light flag and moves the selected styling to the
    // standard button.
    click (panel.standardThemeButton);
    EXPECT_EQ (processor->uiTheme, 0);
    EXPECT_FALSE (lightTheme);
    EXPECT_FALSE (e.outputEq.cachedLightTheme);
    EXPECT_EQ (panel.standardThemeButton.findColour (juce::TextButton::textColourOffId), accent);
}

TEST_F (EditorTest, SettingsPanelOneKnobOptionSwitchesTheEditorsView)
{
    auto& e = open();
    // The editor starts in matrix view, and each click on the one-knob toggle flips both the
    // processor's mode and the editor's view.
    ASSERT_TRUE (e.matrixView);

    click (e.settingsPanel.oneKnobToggle);
    EXPECT_TRUE (processor->oneKnobMode);
    EXPECT_FALSE (e.matrixView);

    click (e.settingsPanel.oneKnobToggle);
    EXPECT_FALSE (processor->oneKnobMode);
    EXPECT_TRUE (e.matrixView);
}

//==============================================================================
TEST_F (EditorTest, SettingsPanelListDefaultsWriteTheirHostParametersInOrder)
{
    auto& panel = open().settingsPanel;

    // written is the exact ordered list of ids a Default button must touch. An empty list, as for
    // DOUBLING, means the button writes no host parameter.
    struct ListCase
    {
        const char* name;
        juce::TextButton& button;
        std::vector<juce::String> written;
    };
    const ListCase cases[] = {
        { "COMP", panel.compDefaultButton, { "comp_thresh", "comp_blend" } },
        { "DELAY", panel.delayDefaultButton, { "dly_time", "dly_feedback", "dly_mix", "dly_character" } },
        { "REVERB", panel.reverbDefaultButton,
          { "rev_type", "rev_decay", "rev_color", "rev_lowcut", "rev_highcut", "rev_predelay", "rev_mix",
            "rev_spring_lfo_depth" } },
        { "I/O", panel.ioDefaultButton,
          { "io_output_gain", "io_hp_freq", "io_lp_freq", "io_eq_low", "io_eq_mid", "io_eq_himid", "io_eq_high" } },
        { "DOUBLING", panel.doublerDefaultButton, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        recorder->clear();
        click (c.button);
        // Vector equality checks both the order of the writes and that no other id was touched.
        EXPECT_EQ (recorder->touchedIds(), c.written);
        for (const auto& id : c.written)
            EXPECT_EQ (recorder->pattern (id), "bve") << id;
    }
}

TEST_F (EditorTest, SettingsPanelReverbDefaultIsSpringWithItsOwnColourAndLowCut)
{
    auto& panel = open().settingsPanel;
    // Stereo and shimmer are moved away from their defaults and must survive the reset, because
    // the reverb default does not write them.
    const float stereo = 0.8f, shimmer = 0.4f;
    setReal ("rev_type", 2.0f);
    setReal ("rev_color", 0.9f);
    setReal ("rev_lowcut", 300.0f);
    setReal ("rev_mix", 0.7f);
    setReal ("rev_stereo", stereo);
    setReal ("rev_shimmer", shimmer);

    // Resets to Spring with its own values: colour 0.6, low cut 20, decay 3, mix 0.146 and high
    // cut 20000.
    click (panel.reverbDefaultButton);

    EXPECT_EQ (panel.reverbTypeRow.box.getText(), "Spring");
    EXPECT_EQ (raw ("rev_type"), 0.0f);
    EXPECT_NEAR (raw ("rev_color"), 0.6f, 1e-3f);
    EXPECT_NEAR (raw ("rev_lowcut"), 20.0f, 1e-3f);
    EXPECT_NEAR (raw ("rev_decay"), 3.0f, 1e-3f);
    EXPECT_NEAR (raw ("rev_mix"), 0.146f, 1e-3f);
    EXPECT_NEAR (raw ("rev_highcut"), 20000.0f, 1.0f);
    EXPECT_NEAR (raw ("rev_stereo"), stereo, 1e-3f);
    EXPECT_NEAR (raw ("rev_shimmer"), shimmer, 1e-3f);
    // The colour and low-cut rows pick up the reset values, not only the parameters.
    EXPECT_NEAR (panel.colourRow.slider.getValue(), 0.6, 1e-3);
    EXPECT_NEAR (panel.lowCutRow.slider.getValue(), 20.0, 1e-3);
}

TEST_F (EditorTest, SettingsPanelCompAndInputOutputDefaultsLeaveTheRestAlone)
{
    auto& panel = open().settingsPanel;
    setReal ("comp_thresh", 0.9f);
    setReal ("comp_blend", 0.2f);
    setReal ("comp_sustain", 0.9f);
    // Read back from the parameter after writing, so the comparison uses the value actually stored
    // rather than the 0.9 that was asked for.
    const float sustain = raw ("comp_sustain");

    click (panel.compDefaultButton);
    EXPECT_NEAR (raw ("comp_thresh"), 0.5f, 1e-4f);
    EXPECT_NEAR (raw ("comp_blend"), 1.0f, 1e-4f);
    EXPECT_EQ (raw ("comp_sustain"), sustain);

    setReal ("io_eq_himid", 6.0f);
    setReal ("io_output_gain", -6.0f);
    // These hidden parameters are snapshotted to show the I/O default leaves them alone.
    const float pitch = raw ("tuner_ref_pitch"), sweet = raw ("tuner_sweet"), inputGain = raw ("io_input_gain");
    click (panel.ioDefaultButton);
    EXPECT_EQ (raw ("io_eq_himid"), 0.0f) << "reset though the page has no row for it";
    EXPECT_EQ (raw ("io_output_gain"), 0.0f);
    EXPECT_EQ (raw ("tuner_ref_pitch"), pitch);
    EXPECT_EQ (raw ("tuner_sweet"), sweet);
    EXPECT_EQ (raw ("io_input_gain"), inputGain);
}

TEST_F (EditorTest, SettingsPanelDriveAndAmpDefaultsWalkTheHostParametersByPrefix)
{
    auto& panel = open().settingsPanel;

    // Sets each matching parameter to the normalised end farthest from its default, 0 when the
    // default is above 0.5 and 1 otherwise. A default of 0.5 goes to 1, so every matching
    // parameter starts away from its default and a reset is visible.
    auto moveAwayFromDefaults = [this] (const std::function<bool (const juce::String&)>& matches)
    {
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && matches (ranged->paramID))
                ranged->setValueNotifyingHost (ranged->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    };

    // DRIVE: the circuit's parameters, not the drive's on/off pair.
    setReal ("drive_on", 1.0f);
    const juce::StringArray driveIds { "bias", "volume", "c_input_nf", "circuit_creamy", "circuit_mid_gain",
                                       "circuit_tight", "circuit_clip_type", "circuit_asymmetry" };
    moveAwayFromDefaults ([&] (const juce::String& id) { return driveIds.contains (id); });
    recorder->clear();
    click (panel.driveDefaultButton);

    // The panel must write the drive parameters in exactly the order listed in driveIds.
    std::vector<juce::String> expectedDrive (driveIds.begin(), driveIds.end());
    EXPECT_EQ (recorder->touchedIds(), expectedDrive);
    for (const auto& id : driveIds)
    {
        EXPECT_EQ (recorder->pattern (id), "bve") << id;
        auto* p = processor->apvts.getParameter (id);
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1e-6f) << id;
    }
    EXPECT_EQ (raw ("drive_on"), 1.0f);
    EXPECT_EQ (raw ("bypass"), 0.0f);

    // AMP: every host-visible "amp_" parameter, the section switch included.
    auto isAmp = [] (const juce::String& id) { return id.startsWith ("amp_"); };
    moveAwayFromDefaults (isAmp);
    // amp_on ends at 1 after the reset, so its default is above 0.5, and moving it away wrote 0.
    ASSERT_EQ (raw ("amp_on"), 0.0f);
    const float bias = raw ("bias");
    recorder->clear();
    click (panel.ampDefaultButton);

    // The expected list follows the processor's own parameter order filtered by the "amp_" prefix,
    // so the panel must reset them in host order. The four ids checked next guard against the
    // filter coming up empty.
    std::vector<juce::String> expectedAmp;
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && isAmp (ranged->paramID))
            expectedAmp.push_back (ranged->paramID);
    for (auto* id : { "amp_on", "amp_voicing", "amp_channel", "amp_bass" })
        EXPECT_NE (std::find (expectedAmp.begin(), expectedAmp.end(), id), expectedAmp.end()) << id;
    EXPECT_EQ (recorder->touchedIds(), expectedAmp);
    for (const auto& id : expectedAmp)
    {
        EXPECT_EQ (recorder->pattern (id), "bve") << id;
        auto* p = processor->apvts.getParameter (id);
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1e-6f) << id;
    }
    EXPECT_EQ (raw ("amp_on"), 1.0f);
    EXPECT_TRUE (panel.ampSwitch.getToggleState());
    // bias lacks the "amp_" prefix and is untouched by the amp default.
    EXPECT_EQ (raw ("bias"), bias);
}

//==============================================================================
TEST_F (EditorTest, SettingsPanelLayoutFollowsTheScale)
{
    auto& panel = open().settingsPanel;   // the editor's layout set scale 2.5
    ASSERT_FLOAT_EQ (panel.scale, 2.5f);

    // At scale 2.5: 130 and 45 are 52 and 18 times 2.5, 70 is 28 times 2.5, and the font heights
    // 20 and 22.5 are 8 and 9 times 2.5. The tight row keeps 52 by 18 unscaled.
    EXPECT_EQ (panel.driveRows[0].slider->getTextBoxWidth(), 130);
    EXPECT_EQ (panel.driveRows[0].slider->getTextBoxHeight(), 45);
    EXPECT_EQ (panel.eqHighRow.slider.getTextBoxWidth(), 130);
    for (auto* row : { &panel.fuzzyRow, &panel.creamyRow, &panel.focusRow })
        EXPECT_EQ (row->slider.getTextBoxWidth(), 70);
    EXPECT_EQ (panel.tightRow.slider.getTextBoxWidth(), 52);
    EXPECT_EQ (panel.tightRow.slider.getTextBoxHeight(), 18);
    EXPECT_FLOAT_EQ (panel.compHeading.getFont().getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (panel.presetHelpLabel.getFont().getHeight(), 22.5f);

    // At scale 1, on the DRIVE page: the rows' running y ends at 454.
    panel.setScale (1.0f);
    panel.setBounds (0, 0, 376, 600);
    const int viewportWidth = panel.driveViewport.getWidth();
    ASSERT_GT (viewportWidth, 100);
    // W is the viewport width less 32; the diode box spans W from x 12.
    const int W = viewportWidth - 32;
    EXPECT_EQ (panel.driveSwitch.getBounds(), juce::Rectangle<int> (W - 10, 4, 30, 13));
    // VOLUME, driveRows[1], is laid out first at 19, and driveRows[0] follows 41 pixels lower at
    // 60.
    EXPECT_EQ (panel.driveRows[1].title->getY(), 19) << "VOLUME comes first";
    EXPECT_EQ (panel.driveRows[0].title->getY(), 60);
    EXPECT_EQ (panel.diodeTypeRow.box.getBounds(), juce::Rectangle<int> (12, 305, W, 22));
    EXPECT_EQ (panel.driveDefaultButton.getBounds(), juce::Rectangle<int> (12, 372, 70, 22));
    EXPECT_EQ (panel.ch2ExtremeToggle.getY(), 428);
    // The content's height is the running y, 454, plus 44.
    EXPECT_EQ (panel.driveContent.getHeight(), 454 + 44);
    EXPECT_EQ (panel.driveContent.getWidth(), viewportWidth);

    // Changing the tab lays the pages out again; the I/O page's first
    // "Default" button follows "EQ High" one row step below it.
    panel.ioPage.content.setSize (1, 1);
    panel.tabs.setCurrentTabIndex (5);
    ASSERT_EQ (panel.ioPage.viewport.getWidth(), viewportWidth);
    EXPECT_EQ (panel.ioPage.content.getWidth(), viewportWidth);
    // One row step is 20 pixels at this scale.
    EXPECT_EQ (panel.ioDefaultButton.getY(), panel.eqHighRow.slider.getY() + 20);
    // The I/O page's height is the last button's y, plus 30, plus 44.
    EXPECT_EQ (panel.ioPage.content.getHeight(), panel.doublerDefaultButton.getY() + 30 + 44);

    // A panel without room never gets a negative size anywhere.
    panel.setBounds (0, 0, 5, 3);
    for (auto* page : pageContents (panel))
        for (auto* child : page->getChildren())
            EXPECT_GE (child->getWidth(), 0);
}

//==============================================================================
TEST_F (EditorTest, SettingsHookAccentRecoloursTheEditorBeforeAnyTick)
{
    auto& e = open();
    // The accent click reaches the editor through the panel's hook, so the editor, its icons, the
    // pad and the output meter are recoloured without waiting for a timer.
    click (*e.settingsPanel.accentButtons[2]);

    EXPECT_EQ (e.editorLookAndFeel.accent.getARGB(), blue);
    for (auto* icon : { &e.compIcon, &e.driveIcon, &e.reverbIcon, &e.creamyIcon, &e.noteDivIcons[0] })
        EXPECT_EQ (icon->accentColour.getARGB(), blue);
    EXPECT_EQ (e.pad.accentColour.getARGB(), blue);
    EXPECT_EQ (e.outputMeter.accentColour.getARGB(), blue);
}

TEST_F (EditorTest, SettingsHookToggleOpensOnTheKnobTargetsTabAndRestoresTheTarget)
{
    auto& e = open();

    // Pairs each knob target with the tab the panel must open on; targets 0, 2 and 3 all open tab
    // 0.
    const std::pair<int, int> targetToTab[] = { { 6, 3 }, { 3, 0 }, { 1, 5 }, { 4, 1 },
                                                { 5, 2 }, { 7, 4 }, { 0, 0 }, { 2, 0 } };
    for (const auto& [target, tab] : targetToTab)
    {
        SCOPED_TRACE (target);
        // Opening sets the knob target to 0 and keeps the old one in savedKnobTarget, and closing
        // puts it back. Each target goes round one open and close.
        e.setKnobTarget (target);

        e.settingsPanelOnToggle();
        EXPECT_TRUE (e.settingsOpen);
        EXPECT_TRUE (e.settingsPanel.isVisible());
        EXPECT_FALSE (e.settingsPanel.getBounds().isEmpty());
        EXPECT_EQ (e.settingsPanel.tabs.getCurrentTabIndex(), tab);
        EXPECT_EQ (e.knobTarget(), 0);
        EXPECT_EQ (e.savedKnobTarget, target);

        e.settingsPanelOnToggle();
        EXPECT_FALSE (e.settingsOpen);
        EXPECT_FALSE (e.settingsPanel.isVisible());
        EXPECT_EQ (e.knobTarget(), target);
    }
}

TEST_F (EditorTest, SettingsHookOpeningLeavesTheTunerAndTheOverlayAndRefreshesThePanel)
{
    auto& e = open();

    // Opening the settings panel leaves tuner mode while the tuner icon stays lit. The second
    // toggle closes the panel again before the overlay case.
    e.toggleTuner();
    ASSERT_TRUE (e.tunerMode);
    e.settingsPanelOnToggle();
    EXPECT_FALSE (e.tunerMode);
    EXPECT_TRUE (e.tunerIcon.lit);
    e.settingsPanelOnToggle();

    e.togglePresetOverlay();
    ASSERT_TRUE (e.presetOverlayOpen);
    // Slot A is stored while the overlay is open, so the accent on its button proves the panel
    // refreshed itself as it opened.
    processor->storePresetSlot (0);
    e.settingsPanelOnToggle();
    EXPECT_FALSE (e.presetOverlayOpen);
    EXPECT_EQ (e.settingsPanel.saveToSlotButtons[0].findColour (juce::TextButton::textColourOffId),
               e.editorLookAndFeel.accent);
    EXPECT_EQ (e.settingsPanel.saveToSlotButtons[1].findColour (juce::TextButton::textColourOffId).getARGB(),
               0xffbbbbbbu);
}

TEST_F (EditorTest, SettingsHookThemeRepaintsOnlyTheDisplaysWhoseThemeChanged)
{
    auto& e = open();
    // The editor and each display are made visible so that repaint calls reach their cached
    // images.
    e.setVisible (true);

    juce::Component* displays[] = { &e.pad, &e.gainReductionMeter, &e.gateSpectrum, &e.outputEq,
                                    &e.tunerGraph, &e.inputMeter, &e.outputMeter };
    std::array<int, 7> counts {};
    int editorCount = 0;
    for (size_t i = 0; i < std::size (displays); ++i)
    {
        displays[i]->setVisible (true);
        // The component takes ownership of the cached image and deletes it when it is replaced,
        // including by the nullptr calls at the end.
        displays[i]->setCachedComponentImage (new RepaintCounter (counts[i]));
    }
    e.setCachedComponentImage (new RepaintCounter (editorCount));
    counts = {};   // installing a cached image repaints once
    editorCount = 0;

    processor->uiTheme = 0;
    e.settingsPanelOnThemeChange();
    // Storing theme 0 again changes no display's theme, so no display repaints and only the editor
    // repaints once.
    EXPECT_EQ (counts, (std::array<int, 7> {}));
    EXPECT_EQ (editorCount, 1);

    processor->uiTheme = 1;
    e.settingsPanelOnThemeChange();
    EXPECT_TRUE (lightTheme);
    // Changing to theme 1 repaints each of the seven displays once and the editor a second time.
    EXPECT_EQ (counts, (std::array<int, 7> { 1, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ (editorCount, 2);

    // The counters are locals, so the images are removed while those ints still exist.
    for (auto* d : displays)
        d->setCachedComponentImage (nullptr);
    e.setCachedComponentImage (nullptr);
}

TEST_F (EditorTest, SettingsHookRefreshPullsTheMainRowFromTheParameters)
{
    auto& e = open();
    setReal ("comp_on", 1.0f);
    setReal ("bias", 0.25f);
    // The refresh hook reads the parameters back into the main row: comp_on lights the comp icon
    // and bias sets the main knob's drive value.
    e.settingsPanel.onRefreshRequest();
    EXPECT_TRUE (e.compIcon.lit);
    EXPECT_NEAR (e.mainKnob.driveValue, 0.25f, 1e-3f);
}

//==============================================================================
TEST (SettingsPanelLifetime, ClosedEditorsLeaveNoAttachmentBehind)
{
    // One processor outlives five editors in turn, so anything an editor leaves attached to its
    // parameters would still be reachable.
    VarnuProcessor processor;
    ScopedDisplayArea display (juce::Rectangle<int> (0, 0, 1920, 1040));

    for (int i = 0; i < 5; ++i)
    {
        auto editor = std::make_unique<VarnuEditor> (processor);
        editor->settingsPanelOnToggle();
        // Selects tab i so each of the first five tabs has been shown once before its editor is
        // destroyed.
        editor->settingsPanel.tabs.setCurrentTabIndex (i);
        editor.reset();

        // Every host parameter moves after the editor is gone: a listener left
        // behind by an attachment would be called on freed memory.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (i % 2 == 0 ? 1.0f : 0.0f);
    }

    // A panel on its own, destroyed before its processor.
    VarnuLookAndFeel lookAndFeel;
    {
        // A panel built on its own is destroyed before the processor, and the parameter writes
        // that follow show it left nothing attached.
        SettingsPanel panel (processor, lookAndFeel);
        panel.setBounds (0, 0, 300, 300);
    }
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (0.5f);
}
