/*
 * Tests how the processor turns MIDI controllers and program changes into parameter changes, tap
 * tempo and preset recalls, and how its parameter listener keeps drive and bypass linked and
 * reacts to tuner flags and trigger parameters. The MidiControl fixture feeds messages through
 * processBlock while the test moves a clock by hand. Work that processBlock hands on only takes
 * effect when the test calls handleUpdateNowIfNeeded. The standalone tests call tapTempo directly,
 * or set parameters the way a host does, some from a second std::thread, to show which reactions
 * happen during the call and which wait for the pending update.
 */
#include <gtest/gtest.h>

#include "tests/processor/StateTestSupport.h"

#include <thread>

using namespace statetest;

namespace
{
// A prepared processor with a clock the test moves by hand. The MIDI map runs
// through processBlock; whatever it hands to the message thread runs when the
// test delivers the pending asynchronous update.
struct MidiControl : ::testing::Test
{
    VarnuProcessor p;
    // Value returned by tapClock, which the tests read as milliseconds; tests add to it between
    // calls to place each tap exactly, e.g. 10000 plus 99 puts the bounce below at 10099.
    double now = 10000.0;
    juce::AudioBuffer<float> audio { 2, 128 };

    MidiControl()
    {
        // The lambda reads now on every call, so each later change to now is seen by the processor
        // without setting the clock again.
        p.tapClock = [this] { return now; };
        // Prepares at 48 kHz with 128-sample blocks, the size of audio, before any processBlock
        // call in the tests.
        p.prepareToPlay (48000.0, 128);
    }

    // Sends all messages in one block, then checks that processBlock left the MIDI buffer as it
    // was: the same count, sample positions and bytes.
    void run (const std::vector<juce::MidiMessage>& messages)
    {
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& m : messages)
            midi.addEvent (m, (position += 17) % 128);
        // Copy taken before processing, used as the reference for the comparison below.
        const auto before = midi;

        // Clears the buffer so each block starts from silence instead of whatever the previous
        // block left.
        audio.clear();
        p.processBlock (audio, midi);

        // An ASSERT inside this helper only returns from run, so the calling test carries on with
        // its next checks.
        ASSERT_EQ (midi.getNumEvents(), before.getNumEvents());
        auto a = midi.begin();
        for (const auto b : before)
        {
            // Both buffers are walked in step; the equal counts checked above keep a from running
            // past the end.
            const auto m = *a++;
            ASSERT_EQ (m.samplePosition, b.samplePosition);
            ASSERT_EQ (juce::MemoryBlock (m.data, (size_t) m.numBytes), juce::MemoryBlock (b.data, (size_t) b.numBytes));
        }
    }

    // Puts a single controller change in a block of its own, on channel 1 unless another is given.
    void cc (int controller, int value, int channel = 1) { run ({ juce::MidiMessage::controllerEvent (channel, controller, value) }); }
    // Runs the processor's pending asynchronous update on the calling thread, standing in for the
    // message thread.
    void deliver() { p.handleUpdateNowIfNeeded(); }
};

// Only IDs that exist in apvts may be passed, as the result is dereferenced.
juce::RangedAudioParameter& hostParam (VarnuProcessor& p, const char* id) { return *p.apvts.getParameter (id); }

void setFromHost (VarnuProcessor& p, const char* id, float value)
{
    auto& param = hostParam (p, id);
    // convertTo0to1 turns the plain value into the normalised one before it is set, e.g. 1.0 for a
    // switch or 133 bpm for dly_bpm, and setValueNotifyingHost sends it down the same path as host
    // automation.
    param.setValueNotifyingHost (param.convertTo0to1 (value));
}
} // namespace

// Controller 20 picks the voicing by quarters of 0..127: 0 to 31 give 0, 32 to 63 give 1, 64 to 95
// give 2 and 96 to 127 give 3.
TEST_F (MidiControl, ControllerTwentySelectsTheVoicingByQuarters)
{
    // Two other amp parameters are recorded so the end of the test can show that only amp_voicing
    // moved.
    const float vsgBefore = p.param (ParamId::amp_pentode_vsg);
    const float cabBefore = p.param (ParamId::amp_cab_size);

    const std::pair<int, float> cases[] = { { 0, 0 }, { 31, 0 }, { 32, 1 }, { 63, 1 }, { 64, 2 }, { 95, 2 }, { 96, 3 }, { 127, 3 } };
    for (auto [value, voicing] : cases)
    {
        // The channel 1 + value % 16 alternates between 1 and 16 across the cases (0 gives 1, 31
        // gives 16), showing the channel plays no part.
        cc (20, value, 1 + value % 16);
        EXPECT_FLOAT_EQ (p.param (ParamId::amp_voicing), voicing) << value;
    }
    // Only the parameter moves: the voicing's tuning table is not written here.
    EXPECT_FLOAT_EQ (p.param (ParamId::amp_pentode_vsg), vsgBefore);
    EXPECT_FLOAT_EQ (p.param (ParamId::amp_cab_size), cabBefore);
}

// Controllers 21 to 24 and 102 are switches: 64 and above turn them on and 63 and below turn them
// off, on channel 1 and 16 alike.
TEST_F (MidiControl, SwitchControllersOnAnyChannel)
{
    const std::pair<int, ParamId> switches[] = {
        { 21, ParamId::drive_on }, { 22, ParamId::comp_on }, { 23, ParamId::dly_on },
        { 24, ParamId::rev_on },   { 102, ParamId::io_input_studio_boost },
    };
    for (auto [controller, id] : switches)
        for (int channel : { 1, 16 })
        {
            cc (controller, 64, channel);
            EXPECT_TRUE (p.paramOn (id)) << controller;
            cc (controller, 63, channel);
            EXPECT_FALSE (p.paramOn (id)) << controller;
            cc (controller, 127, channel);
            EXPECT_TRUE (p.paramOn (id)) << controller;
        }

    // Drive on from MIDI turns bypass off through the listener, and back.
    EXPECT_FALSE (p.paramOn (ParamId::bypass));
    // After the loop drive_on was left on by the value 127, so this value 0 is a real change to
    // off.
    cc (21, 0);
    EXPECT_TRUE (p.paramOn (ParamId::bypass));
    EXPECT_FALSE (p.paramOn (ParamId::drive_on));
}

// Controller 26 activates the tuner for any value, but sets tunerMute and tuner_mute_on only for
// high values; 0 leaves mute off and 100 turns it on.
TEST_F (MidiControl, TunerMuteControllerAlwaysActivatesTheTuner)
{
    cc (26, 0);
    EXPECT_TRUE (p.tunerActive.load());
    EXPECT_FALSE (p.tunerMute.load());
    EXPECT_FALSE (p.paramOn (ParamId::tuner_mute_on));

    cc (26, 100);
    EXPECT_TRUE (p.tunerMute.load());
    EXPECT_TRUE (p.paramOn (ParamId::tuner_mute_on));
}

// A press of controller 25 only records lastTapControllerTime and sets tapPending on the audio
// thread; the tap itself is timed later, by the clock, when the pending update runs.
TEST_F (MidiControl, TapControllerIgnoresBouncesAndIsTimedOnTheMessageThread)
{
    cc (25, 127);
    EXPECT_TRUE (p.tapPending.load());
    EXPECT_TRUE (p.tapTimes.isEmpty()); // nothing timed on the audio thread
    EXPECT_EQ (p.lastTapControllerTime, 10000.0);

    // 99 ms after the accepted press counts as a bounce, while the 250 ms gaps below are accepted.
    now += 99.0;
    cc (25, 127); // a bounce
    cc (25, 30);  // below "on"
    EXPECT_EQ (p.lastTapControllerTime, 10000.0);

    now += 1.0;
    // Delivery happens at 10100, and the tap is timed then rather than at the 10000 of the press.
    deliver();
    EXPECT_FALSE (p.tapPending.load());
    ASSERT_EQ (p.tapTimes.size(), 1);
    EXPECT_EQ (p.tapTimes[0], 10100.0);

    // Two accepted taps before the message thread runs count as one.
    now += 250.0;
    // These presses at 10350 and 10600 leave one pending flag, so delivery appends only the clock
    // value 10600.
    cc (25, 127);
    now += 250.0;
    cc (25, 127);
    EXPECT_EQ (p.lastTapControllerTime, 10600.0);
    deliver();
    ASSERT_EQ (p.tapTimes.size(), 2);
    // The two kept taps 10100 and 10600 are 500 ms apart, and 60000 / 500 gives 120 bpm.
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_bpm), 120.0f);
    EXPECT_TRUE (p.paramOn (ParamId::dly_sync));
}

// Controllers 27 and 28 and program changes request a user preset through pendingPresetRecall; the
// recall itself only runs when the pending update is delivered.
TEST_F (MidiControl, PresetControllersAndProgramChangesRecallOnTheMessageThread)
{
    p.setParameterValue (ParamId::dly_time, 600.0f);
    // User preset 0 holds dly_time 600 and user preset 4 holds 1800, while the live value is 300.
    p.storeUserPreset (0);
    p.setParameterValue (ParamId::dly_time, 1800.0f);
    p.storeUserPreset (4);
    p.setParameterValue (ParamId::dly_time, 300.0f);

    cc (27, 63);
    EXPECT_EQ (p.pendingPresetRecall.load(), -1);

    cc (27, 64);
    // pendingPresetRecall counts from one: 1 here recalls storeUserPreset (0), and
    // currentUserPreset then reads 0.
    EXPECT_EQ (p.pendingPresetRecall.load(), 1);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 300.0f); // not on the audio thread
    deliver();
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 600.0f);
    EXPECT_EQ (p.currentUserPreset, 0);

    // Program 0 on channel 3 and program 6 on channel 1 request nothing; program numbers 1 to 5
    // reach user presets 0 to 4, as program 5 recalling preset 4 below shows.
    run ({ juce::MidiMessage::programChange (3, 0), juce::MidiMessage::programChange (1, 6) });
    EXPECT_EQ (p.pendingPresetRecall.load(), -1);

    run ({ juce::MidiMessage::programChange (1, 5) });
    deliver();
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 1800.0f);
    EXPECT_EQ (p.currentUserPreset, 4);

    // The last request before the message thread runs wins.
    run ({ juce::MidiMessage::programChange (1, 5), juce::MidiMessage::controllerEvent (1, 31, 127),
           juce::MidiMessage::programChange (2, 1) });
    deliver();
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 600.0f);

    // An empty preset is not recalled.
    p.setParameterValue (ParamId::dly_time, 450.0f);
    // Controller 28 requests the second preset (index 1), which was never stored, so dly_time
    // keeps 450 and currentUserPreset keeps 0 from the recall before.
    cc (28, 127);
    deliver();
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 450.0f);
    EXPECT_EQ (p.currentUserPreset, 0);
}

// Notes, pitch wheel, controllers 7, 19 and 32, channel pressure, SysEx and all-notes-off are
// passed through untouched and leave the whole parameter state, and the tuner, as they were.
TEST_F (MidiControl, OtherMessagesChangeNothing)
{
    const Snapshot before (p);
    run ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::pitchWheel (1, 100),
           juce::MidiMessage::controllerEvent (1, 7, 127), juce::MidiMessage::controllerEvent (1, 19, 127),
           juce::MidiMessage::controllerEvent (1, 32, 127), juce::MidiMessage::channelPressureChange (1, 5),
           juce::MidiMessage::createSysExMessage ("\x10\x20", 2), juce::MidiMessage::allNotesOff (1) });
    deliver();
    EXPECT_TRUE (Snapshot (p) == before);
    EXPECT_FALSE (p.tunerActive.load());
}

//==============================================================================
TEST (TapTempo, SeriesIntervalsAndLimits)
{
    // taps are millisecond offsets from a base time, bpm is the expected dly_bpm afterwards and
    // kept is the expected size of tapTimes.
    struct Case { const char* what; std::vector<double> taps; float bpm; size_t kept; };
    // Traced: 60000 / 400 = 150 from the last four taps; 100 ms would give 600 and is limited to
    // 300; 1900 ms would give about 31.6 and is limited to 40; 700 ms gives 85.714 and is snapped
    // to 85.7; the 2001 ms pause after 0 and 500 keeps only the last tap and leaves the 120 of the
    // first two.
    const Case cases[] = {
        { "two taps 500 ms apart", { 0, 500 }, 120.0f, 2 },
        { "five taps 400 ms apart use the last four", { 0, 400, 800, 1200, 1600 }, 150.0f, 4 },
        { "fast taps are limited", { 0, 100 }, 300.0f, 2 },
        { "slow taps are limited", { 0, 1900 }, 40.0f, 2 },
        { "same millisecond", { 0, 0 }, 300.0f, 2 },
        { "snapped to the parameter's step", { 0, 700 }, 85.7f, 2 },
        { "a pause over 2000 ms starts a new series", { 0, 500, 2501 }, 120.0f, 1 },
        { "a pause of exactly 2000 ms continues it", { 0, 2000 }, 40.0f, 2 },
        { "one tap sets nothing", { 0 }, 200.0f, 1 },
    };

    for (const auto& c : cases)
    {
        VarnuProcessor p;
        double now = 0.0;
        p.tapClock = [&now] { return now; };
        // Starting values of 200 bpm and sync off make it visible when a case sets nothing.
        p.setParameterValue (ParamId::dly_bpm, 200.0f);
        p.setParameterValue (ParamId::dly_sync, 0.0f);

        for (size_t i = 0; i < c.taps.size(); ++i)
        {
            // A new series changes nothing: not even the sync switch turned off meanwhile.
            if (i + 1 == c.taps.size() && c.kept == 1 && c.taps.size() > 1)
                p.setParameterValue (ParamId::dly_sync, 0.0f);
            // The base of 50000 keeps every tap well away from a clock value of 0.
            now = 50000.0 + c.taps[i];
            p.tapTempo();
        }
        EXPECT_NEAR (p.param (ParamId::dly_bpm), c.bpm, 1.0e-3f) << c.what;
        EXPECT_EQ ((size_t) p.tapTimes.size(), c.kept) << c.what;
        // Sync is expected on only when there were at least two taps and the series still holds at
        // least two.
        EXPECT_EQ (p.paramOn (ParamId::dly_sync), c.taps.size() >= 2 && c.kept >= 2) << c.what;
    }
}

//==============================================================================
TEST (ParameterListener, DriveAndBypassStayInverse)
{
    // The host writes of one switch drive the other to its inverse through the parameter listener.
    VarnuProcessor p;
    setFromHost (p, "drive_on", 1.0f);
    EXPECT_TRUE (p.paramOn (ParamId::drive_on)); // no bounce back
    EXPECT_FALSE (p.paramOn (ParamId::bypass));

    setFromHost (p, "bypass", 1.0f);
    EXPECT_FALSE (p.paramOn (ParamId::drive_on));
    EXPECT_TRUE (p.paramOn (ParamId::bypass));

    // A write through setParameterValue gets the same reaction as a host write: bypass off turns
    // drive back on.
    p.setParameterValue (ParamId::bypass, 0.0f);
    EXPECT_TRUE (p.paramOn (ParamId::drive_on));
}

// A host write to tuner_mute_on sets both atomic tuner flags, and a host write to dly_bpm turns
// tempo sync on.
TEST (ParameterListener, TunerFlagsAndTempoSync)
{
    VarnuProcessor p;
    setFromHost (p, "tuner_mute_on", 1.0f);
    EXPECT_TRUE (p.tunerActive.load());
    EXPECT_TRUE (p.tunerMute.load());
    setFromHost (p, "tuner_mute_on", 0.0f);
    EXPECT_FALSE (p.tunerMute.load());

    p.setParameterValue (ParamId::dly_sync, 0.0f);
    setFromHost (p, "dly_bpm", 133.0f);
    EXPECT_TRUE (p.paramOn (ParamId::dly_sync));
}

// Trigger parameters written from the test's own thread act during the call: a preset trigger
// recalls its preset counting from one, and both triggers reset themselves to off.
TEST (ParameterListener, TriggersOnTheMessageThreadActAtOnce)
{
    VarnuProcessor p;
    double now = 1000.0;
    p.tapClock = [&now] { return now; };

    p.setParameterValue (ParamId::dly_time, 880.0f);
    p.setParameterValue (ParamId::tuner_mute_on, 1.0f);
    // User preset 2 holds dly_time 880 with tuner mute on; the live state then moves to 220 with
    // mute off.
    p.storeUserPreset (2);
    p.setParameterValue (ParamId::dly_time, 220.0f);
    p.setParameterValue (ParamId::tuner_mute_on, 0.0f);
    EXPECT_FALSE (p.tunerMute.load());

    setFromHost (p, "preset_trigger_3", 1.0f);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 880.0f);
    EXPECT_EQ (p.currentUserPreset, 2);
    EXPECT_FALSE (p.paramOn (ParamId::preset_trigger_3));
    EXPECT_TRUE (p.tunerMute.load()); // the recalled values get the listener's reactions

    p.setParameterValue (ParamId::dly_time, 330.0f);
    setFromHost (p, "preset_trigger_4", 1.0f); // empty: only the reset
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 330.0f);
    EXPECT_FALSE (p.paramOn (ParamId::preset_trigger_4));

    setFromHost (p, "dly_tap_trigger", 1.0f);
    now += 750.0;
    // The two taps, 750 ms apart, give 60000 / 750 = 80 bpm.
    setFromHost (p, "dly_tap_trigger", 1.0f);
    EXPECT_EQ (p.tapTimes.size(), 2);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_bpm), 80.0f);
    EXPECT_FALSE (p.paramOn (ParamId::dly_tap_trigger));
}

// The same triggers written from another thread are reset at once, but the recall and the tap wait
// as pendingPresetRecall and tapPending until the pending update runs.
TEST (ParameterListener, TriggersFromAnotherThreadAreHandedToTheMessageThread)
{
    VarnuProcessor p;
    double now = 5000.0;
    p.tapClock = [&now] { return now; };
    p.setParameterValue (ParamId::dly_time, 990.0f);
    p.storeUserPreset (1);
    p.setParameterValue (ParamId::dly_time, 110.0f);

    // Host automation arrives on the audio thread.
    std::thread audioThread ([&p]
    {
        setFromHost (p, "preset_trigger_2", 1.0f);
        setFromHost (p, "dly_tap_trigger", 1.0f);
    });
    audioThread.join();

    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 110.0f);
    EXPECT_FALSE (p.paramOn (ParamId::preset_trigger_2)); // reset at once
    EXPECT_FALSE (p.paramOn (ParamId::dly_tap_trigger));
    EXPECT_EQ (p.pendingPresetRecall.load(), 2);
    EXPECT_TRUE (p.tapPending.load());
    EXPECT_TRUE (p.tapTimes.isEmpty());

    // The tap is timed at delivery; the clock was never moved, so it reads 5000.
    p.handleUpdateNowIfNeeded();
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 990.0f);
    EXPECT_EQ (p.currentUserPreset, 1);
    ASSERT_EQ (p.tapTimes.size(), 1);
    EXPECT_EQ (p.tapTimes[0], 5000.0);
}

// The reentry guard swallows listener reactions only on the thread that holds it, and reactions to
// a change on another thread are queued for the pending update.
TEST (ParameterListener, ReentryGuardIsPerThread)
{
    VarnuProcessor p;
    // bypass starts on, so the unchanged value after the guarded drive write shows the reaction
    // was swallowed.
    ASSERT_TRUE (p.paramOn (ParamId::bypass));
    {
        // While a listener reaction runs on this thread, its own echoes are
        // swallowed here...
        const ReentryGuard::Scope busy (p.inParameterChanged);
        setFromHost (p, "drive_on", 1.0f);
        EXPECT_TRUE (p.paramOn (ParamId::bypass));
        // Drive goes back to off here, so the other thread's write below is a real change.
        setFromHost (p, "drive_on", 0.0f);

        // ...but a change on another thread still gets its reaction (which
        // follows once that thread's callback has returned).
        std::thread other ([&p] { setFromHost (p, "drive_on", 1.0f); });
        other.join();
        p.handleUpdateNowIfNeeded();
        EXPECT_FALSE (p.paramOn (ParamId::bypass));
    }
    // After the scope ends the guard no longer holds, and bypass on turns drive off straight away.
    setFromHost (p, "bypass", 1.0f);
    EXPECT_FALSE (p.paramOn (ParamId::drive_on));
}

// MIDI that switches drive inside processBlock gets bypass linked before the block returns, and a
// host write to bypass between blocks is linked to drive at the next processBlock.
TEST (ParameterListener, DriveChangesOnTheAudioThreadAreLinkedWithinTheBlock)
{
    VarnuProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> audio (2, 64);

    // MIDI on the audio thread: bypass follows before the block's audio runs,
    // with no help from the message thread.
    std::thread audioThread ([&]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 0);
        p.processBlock (audio, midi);
        EXPECT_FALSE (p.paramOn (ParamId::bypass));

        // Host automation of bypass between blocks: drive follows at the next one.
        setFromHost (p, "bypass", 1.0f);
        midi.clear();
        p.processBlock (audio, midi);
    });
    audioThread.join();
    EXPECT_TRUE (p.paramOn (ParamId::bypass));
    EXPECT_FALSE (p.paramOn (ParamId::drive_on));
    // Running the pending update afterwards leaves both switches where the audio thread put them.
    p.handleUpdateNowIfNeeded(); // the echo of the linked write changes nothing
    EXPECT_TRUE (p.paramOn (ParamId::bypass));
    EXPECT_FALSE (p.paramOn (ParamId::drive_on));
}
