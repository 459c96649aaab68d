// The controls follow their parameters after every change they did not make
// themselves (recalls, restores, automation, MIDI) within one refresh tick,
// so that a click always does what its lamp or ring shows; and an idle
// editor repaints none of them.

#include "tests/editor/EditorTestSupport.h"
#include "tests/controls/RepaintProbe.h"

#include "shared/editor/VoicingStyles.h"

#include <functional>

namespace
{
    // Fixture that opens the editor on a chosen page, drives the A/B slots through the injected
    // clock, and starts each table case from scratch.
    class ControlRefreshTest : public EditorTest
    {
    protected:
        VarnuEditor& openOnPage (int page)
        {
            // open (1000) opens the window 1000 px wide.
            auto& e = open (1000);
            showPage (page);
            return e;
        }

        void showPage (int page)
        {
            editor->lowerPage = page;
            editor->rebuildPage();
            // The tick after the rebuild brings the new page's controls up to date, so each test
            // starts from a settled page.
            editor->timerCallback();
        }

        // A/B on the injected clock: a short press recalls, a long one stores.
        void clickSlot (int slot)
        {
            // A press time equal to the clock's now gives a zero-length press, which recalls.
            editor->abPressTime[(size_t) slot] = clocks.wallMs;
            editor->abButtonOnClick (slot);
        }

        void holdSlot (int slot)
        {
            // A press time 650 ms before now makes the press count as long.
            editor->abPressTime[(size_t) slot] = clocks.wallMs - 650;
            editor->abButtonOnClick (slot);
        }

        // A fresh processor and no editor, for the next case of a table.
        void startAgain()
        {
            // The recorder and editor are dropped before the processor is replaced, so neither
            // outlives the processor it was made for.
            recorder.reset();
            editor.reset();
            processor = std::make_unique<VarnuProcessor>();
        }
    };
}

//==============================================================================
TEST_F (ControlRefreshTest, ADuckLampRecalledOffIsOffSoTheNextClickSwitchesDuckingOn)
{
    setReal ("dly_duck_on", 0.0f);
    auto& e = openOnPage (4);
    holdSlot (0);   // stores ducking off
    // Lighting ducking makes the live state differ from the off that slot 0 holds.
    click (e.dlyDuckIcon);
    ASSERT_EQ (raw ("dly_duck_on"), 1.0f);
    ASSERT_TRUE (e.dlyDuckIcon.lit);

    clickSlot (0);   // recalls ducking off, and the host is told
    ASSERT_EQ (raw ("dly_duck_on"), 0.0f);
    // The lamp is checked only after one tick, the refresh under test.
    e.timerCallback();
    EXPECT_FALSE (e.dlyDuckIcon.lit);

    recorder->clear();
    click (e.dlyDuckIcon);
    EXPECT_EQ (recorder->pattern ("dly_duck_on"), "bve");
    // The parameter was recalled off and the lamp refreshed dark, so the click must switch ducking
    // on.
    EXPECT_EQ (raw ("dly_duck_on"), 1.0f) << "the click does what the dark lamp promised";
    EXPECT_TRUE (e.dlyDuckIcon.lit);
}

// Each control against a change written as host automation writes it; the
// control's page is shown, the change lands between two ticks.
TEST_F (ControlRefreshTest, EveryDetailControlShowsAnOutsideChangeWithinOneTick)
{
    // Values are written by setReal in real units; check reads the controls after the next tick.
    struct Case
    {
        const char* what;
        int page;
        std::vector<std::pair<const char*, float>> values;   // real units
        std::function<void (VarnuEditor&)> check;
    };

    // Each case shows the page holding its controls; low cut at 20 and pre-delay at 0 sit at the
    // ends that give an empty ring and a dark lamp, and character 0.1 lies below the 0.5 at which
    // the caption turns Analog.
    const Case cases[] = {
        { "reverb type lamps", 3, { { "rev_type", 2.0f } },
          [] (VarnuEditor& e)
          {
              EXPECT_FALSE (e.springTypeIcon.lit);
              EXPECT_FALSE (e.hallTypeIcon.lit);
              EXPECT_TRUE (e.plateTypeIcon.lit);
          } },
        { "high cut in", 3, { { "rev_highcut", 4000.0f } },
          [this] (VarnuEditor& e)
          {
              EXPECT_TRUE (e.revHighCutIcon.lit);
              EXPECT_FLOAT_EQ (e.revHighCutIcon.value, normalised ("rev_highcut"));
          } },
        { "low cut out", 3, { { "rev_lowcut", 20.0f } },
          [] (VarnuEditor& e)
          {
              EXPECT_FALSE (e.revLowCutIcon.lit);
              EXPECT_FLOAT_EQ (e.revLowCutIcon.value, 0.0f);
          } },
        { "pre-delay out", 3, { { "rev_predelay", 0.0f } },
          [] (VarnuEditor& e)
          {
              EXPECT_FALSE (e.revPredelayIcon.lit);
              EXPECT_FLOAT_EQ (e.revPredelayIcon.value, 0.0f);
          } },
        { "reverb stereo off", 3, { { "rev_stereo", 0.0f } },
          [] (VarnuEditor& e)
          {
              EXPECT_FALSE (e.revStereoIcon.lit);
              EXPECT_FLOAT_EQ (e.revStereoIcon.value, 0.0f);
          } },
        { "shimmer on", 3, { { "rev_shimmer", 0.35f } },
          [] (VarnuEditor& e)
          {
              EXPECT_TRUE (e.revShimmerIcon.lit);
              EXPECT_NEAR (e.revShimmerIcon.value, 0.35f, 1e-6f);
          } },
        { "ducking lamp and depth", 4, { { "dly_duck_on", 1.0f }, { "dly_duck_amount", 0.3f } },
          [] (VarnuEditor& e)
          {
              EXPECT_TRUE (e.dlyDuckIcon.lit);
              EXPECT_NEAR (e.dlyDuckIcon.value, 0.3f, 1e-6f);
          } },
        { "ping-pong lamp", 4, { { "dly_pingpong", 1.0f } },
          [] (VarnuEditor& e) { EXPECT_TRUE (e.dlyPingPongIcon.lit); } },
        { "character ring and caption", 4, { { "dly_character", 0.1f } },
          [] (VarnuEditor& e)
          {
              EXPECT_NEAR (e.dlyCharacterIcon.value, 0.1f, 1e-6f);
              EXPECT_EQ (e.dlyCharacterIcon.caption, "Digital");
          } },
        { "delay stereo on", 4, { { "dly_stereo", 0.7f } },
          [] (VarnuEditor& e)
          {
              EXPECT_TRUE (e.dlyStereoIcon.lit);
              EXPECT_NEAR (e.dlyStereoIcon.value, 0.7f, 1e-6f);
          } },
        { "voicing colour", 2, { { "amp_voicing", 2.0f } },
          [] (VarnuEditor& e) { EXPECT_EQ (e.voicingIcon.accentColour.getARGB(), kVoicingColours[2]); } },
        { "channel pill", 2, { { "amp_channel", 1.0f } },
          [] (VarnuEditor& e) { EXPECT_EQ (e.channelButton.getButtonText(), "CH2 Drive"); } },
        { "auto mic pill", 2, { { "amp_auto_mic", 0.0f } },
          [] (VarnuEditor& e) { EXPECT_FALSE (e.autoMicButton.getToggleState()); } },
        { "input stage", 7,
          { { "io_input_boost_bright", 1.0f }, { "io_input_boost_fat", 0.0f }, { "io_boost_amount", 0.6f },
            { "io_vgv_amount", 0.3f } },
          [] (VarnuEditor& e)
          {
              EXPECT_TRUE (e.boostBrightIcon.lit);
              EXPECT_FALSE (e.boostFatIcon.lit);
              EXPECT_NEAR (e.studioBoostIcon.value, 0.6f, 1e-6f);
              EXPECT_NEAR (e.virtualGuitarVolumeIcon.value, 0.3f, 1e-6f);
          } },
        { "chain order", 0, { { "chain_comp_first", 1.0f } },
          [] (VarnuEditor& e)
          {
              EXPECT_TRUE ((bool) e.chainSwapIcon.getProperties()["compFirst"]);
              EXPECT_LT (e.compIcon.getX(), e.driveIcon.getX()) << "COMP moves before DRIVE";
          } },
        { "amp knob target (internal)", 0, { { "amp_mix", 0.25f } },
          [] (VarnuEditor& e) { EXPECT_FLOAT_EQ (e.mainKnob.ampValue, 0.25f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh processor for each case, so one case's writes cannot carry over into the next.
        startAgain();
        auto& e = openOnPage (c.page);
        // A tick before the writes settles the page, so the tick after them is the only one that
        // can have picked up the change.
        e.timerCallback();
        for (const auto& [id, value] : c.values)
            setReal (id, value);
        e.timerCallback();
        c.check (e);
    }
}

// The icons whose painters read parameters themselves are repainted when
// what they draw changes elsewhere, once.
TEST_F (ControlRefreshTest, FacesDrawnFromParametersRepaintWhenTheParametersChange)
{
    struct Case
    {
        const char* what;
        int page;
        IconFader VarnuEditor::*icon;
        const char* id;
        float value;
    };
    const Case cases[] = {
        { "mid scoop word", 2, &VarnuEditor::midScoopIcon, "amp_mid_scoop", 0.0f },
        { "compressor character", 1, &VarnuEditor::compTypeIcon, "comp_type", 2.0f },
        { "input face", 0, &VarnuEditor::inputIcon, "io_input_mode", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startAgain();
        auto& e = openOnPage (c.page);
        auto& icon = e.*(c.icon);
        e.timerCallback();
        auto& probe = RepaintProbe::attach (icon);
        e.timerCallback();
        // After two settling ticks, a tick with nothing changed must ask for no repaint.
        ASSERT_EQ (probe.take(), 0) << "idle";

        setReal (c.id, c.value);
        e.timerCallback();
        EXPECT_GE (probe.take(), 1);
        e.timerCallback();
        // A second tick after the change must not repaint again, so the face repaints once and not
        // on every tick.
        EXPECT_EQ (probe.take(), 0) << "only once";
        icon.setCachedComponentImage (nullptr);
    }
}

// Whatever replaced the values, the next tick shows them on the page on
// screen, and another page shows them as soon as it opens.
TEST_F (ControlRefreshTest, RecallsRestoresAndMidiShowWithinOneTick)
{
    // The two sets differ in every value, so a control left stale shows the other set and fails.
    auto setWanted = [this]
    {
        setReal ("rev_type", 2.0f);
        setReal ("rev_highcut", 4000.0f);
        setReal ("dly_duck_on", 1.0f);
    };
    auto setOther = [this]
    {
        setReal ("rev_type", 0.0f);
        setReal ("rev_highcut", 20000.0f);
        setReal ("dly_duck_on", 0.0f);
    };

    struct Source
    {
        const char* what;
        std::function<void()> store, apply;
    };
    // Captured by reference, so the restore source sets back exactly the state its store source
    // saved.
    juce::MemoryBlock savedState;
    const Source sources[] = {
        { "A/B recall", [this] { processor->storePresetSlot (1); }, [this] { clickSlot (1); } },
        { "preset row", [this] { processor->storeUserPreset (1); }, [this] { editor->presetRowOnClick (1); } },
        { "live preset button", [this] { processor->storeUserPreset (1); },
          [this] { editor->livePresetButtonOnClick (1); } },
        { "host restore", [&, this] { processor->getStateInformation (savedState); },
          [&, this] { processor->setStateInformation (savedState.getData(), (int) savedState.getSize()); } },
        { "MIDI preset controller", [this] { processor->storeUserPreset (1); },
          [this]
          {
              juce::AudioBuffer<float> audio (2, 256);
              audio.clear();
              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::controllerEvent (1, 28, 127), 0);
              // The controller event passes through processBlock, and handleUpdateNowIfNeeded then
              // delivers any pending asynchronous update at once instead of waiting for the
              // message loop.
              processor->processBlock (audio, midi);
              processor->handleUpdateNowIfNeeded();
          } },
    };

    for (const auto& source : sources)
    {
        SCOPED_TRACE (source.what);
        startAgain();
        // Prepared first because the MIDI source runs processBlock; releaseResources at the end of
        // the case pairs with it.
        processor->prepareToPlay (48000.0, 256);
        setWanted();
        source.store();
        // The wanted values are stored and then replaced before the editor opens, so the page
        // opens on spring (type 0).
        setOther();
        auto& e = openOnPage (3);
        ASSERT_TRUE (e.springTypeIcon.lit);

        source.apply();
        // Confirms the source really changed the parameters before the controls are judged.
        ASSERT_EQ (raw ("rev_highcut"), 4000.0f);
        e.timerCallback();
        EXPECT_TRUE (e.plateTypeIcon.lit);
        EXPECT_FALSE (e.springTypeIcon.lit);
        EXPECT_TRUE (e.revHighCutIcon.lit);
        e.lowerPage = 4;
        // The delay page is rebuilt without a tick, so its lamp must already be current the moment
        // the page opens.
        e.rebuildPage();
        EXPECT_TRUE (e.dlyDuckIcon.lit) << "the delay page opens current";
        processor->releaseResources();
    }
}

// The refresh compares before it writes: with nothing changing, no page's
// detail controls (and no main-row control it looks after) ask for a repaint.
TEST_F (ControlRefreshTest, AnIdleEditorRepaintsNoneOfTheRefreshedControls)
{
    auto& e = open (1000);
    // The probe sits on the editor itself, so it sees repaints asked for by any of its children.
    auto& probe = RepaintProbe::attach (e);

    std::vector<juce::Component*> refreshed { &e.chainSwapIcon, &e.inputIcon, &e.compTypeIcon, &e.midScoopIcon,
                                              &e.channelButton, &e.autoMicButton, &e.springTypeIcon,
                                              &e.hallTypeIcon, &e.plateTypeIcon, &e.revStereoIcon,
                                              &e.revPredelayIcon, &e.revHighCutIcon, &e.revLowCutIcon,
                                              &e.revShimmerIcon, &e.dlyCharacterIcon, &e.dlyStereoIcon,
                                              &e.dlyPingPongIcon, &e.dlyDuckIcon };
    for (auto& icon : e.noteDivIcons)
        refreshed.push_back (&icon);

    // Pages 0 to 6 only.
    for (int page = 0; page <= 6; ++page)
    {
        SCOPED_TRACE (page);
        showPage (page);
        // Five ticks let each page settle; take() then throws away the repaints they caused.
        for (int i = 0; i < 5; ++i)
            e.timerCallback();
        probe.take();

        for (int i = 0; i < 60; ++i)
            e.timerCallback();
        // whole counts repaints of the entire editor; an idle editor must ask for none.
        EXPECT_EQ (probe.whole, 0);
        for (const auto& region : probe.regions)
            for (auto* c : refreshed)
            {
                // Only visible controls are checked, since the hidden controls of other pages may
                // sit in the same place.
                if (c->isVisible())
                {
                    ASSERT_FALSE (c->getBounds().contains (region)) << region.toString() << " inside "
                                                                    << c->getBounds().toString();
                }
            }
    }
    e.setCachedComponentImage (nullptr);
}
