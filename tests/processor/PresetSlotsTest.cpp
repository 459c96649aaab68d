/*
 * Tests the processor's two stores of parameter trees: two A/B preset slots and five user presets.
 * Storing keeps a copy that later control moves do not touch, and recalling applies it through
 * applyPresetState while leaving the input and output settings and the other store's index alone.
 * Out-of-range indexes and empty entries change nothing, missing parameters take their catalogue
 * defaults and trees of another type are refused. The last tests check that clearUserPresets keeps
 * names and slots, and that a recall sets every switch's raw value to exactly 0 or 1.
 */
#include <gtest/gtest.h>

#include "tests/processor/StateTestSupport.h"

#include <functional>
#include <limits>

using namespace statetest;

namespace
{
// These five parameters are the input and output settings that a recall keeps; the check reads
// them back with a tolerance of 1e-4.
void setInputOutput (VarnuProcessor& p, float gain, float level, float pivot, float out, float mode)
{
    p.setParameterValue (ParamId::io_input_gain, gain);
    p.setParameterValue (ParamId::io_input_level, level);
    p.setParameterValue (ParamId::io_input_pivot, pivot);
    p.setParameterValue (ParamId::io_output_gain, out);
    p.setParameterValue (ParamId::io_input_mode, mode);
}

void expectInputOutput (VarnuProcessor& p, float gain, float level, float pivot, float out, float mode)
{
    EXPECT_NEAR (p.param (ParamId::io_input_gain), gain, 1.0e-4f);
    EXPECT_NEAR (p.param (ParamId::io_input_level), level, 1.0e-4f);
    EXPECT_NEAR (p.param (ParamId::io_input_pivot), pivot, 1.0e-4f);
    EXPECT_NEAR (p.param (ParamId::io_output_gain), out, 1.0e-4f);
    EXPECT_NEAR (p.param (ParamId::io_input_mode), mode, 1.0e-4f);
}
} // namespace

TEST (PresetSlots, StoredSlotsAreDeepCopiesThatRecallAgainAndAgain)
{
    VarnuProcessor p;
    p.setParameterValue (ParamId::dly_time, 500.0f);
    p.setParameterValue (ParamId::dbl_on, 1.0f);
    // Slot 0 holds 500 with dbl_on on and user preset 3 holds 1500 with it off; each store sets
    // its own current index.
    p.storePresetSlot (0);
    p.setParameterValue (ParamId::dly_time, 1500.0f);
    p.setParameterValue (ParamId::dbl_on, 0.0f);
    p.storeUserPreset (3);
    EXPECT_EQ (p.currentPresetSlot, 0);
    EXPECT_EQ (p.currentUserPreset, 3);

    p.setParameterValue (ParamId::dly_time, 800.0f);
    p.setParameterValue (ParamId::dbl_on, 0.0f);
    // The stored tree still reads 500 after the live value moved to 800, so the slot did not
    // follow the live state.
    EXPECT_FLOAT_EQ (p.presetSlots[0].getChildWithProperty ("id", "dly_time")["value"], 500.0f);

    p.recallPresetSlot (0);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 500.0f);
    EXPECT_TRUE (p.paramOn (ParamId::dbl_on));
    EXPECT_EQ (p.currentUserPreset, 3); // a slot recall leaves the user preset index

    // Moving a control after a recall changes the live tree only.
    p.setParameterValue (ParamId::dly_time, 250.0f);
    p.recallPresetSlot (0);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 500.0f);

    // The slot index is set by hand so the check below can show that a user preset recall does not
    // reset it.
    p.currentPresetSlot = 1;
    p.recallUserPreset (3);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 1500.0f);
    EXPECT_FALSE (p.paramOn (ParamId::dbl_on));
    EXPECT_EQ (p.currentPresetSlot, 1); // a preset recall leaves the slot index
    EXPECT_TRUE (p.hasAnyUserPreset());
}

TEST (PresetSlots, OutOfRangeAndEmptyOperationsChangeNothing)
{
    VarnuProcessor p;
    p.setParameterValue (ParamId::dly_time, 640.0f);
    const Snapshot before (p);

    // Only slots 0 and 1 and user presets 0 to 4 are accepted: slot 2 and 7, preset 5 and negative
    // indexes change nothing, and recalling slot 0 or preset 4 with nothing stored there changes
    // nothing either.
    p.storePresetSlot (2);
    p.storePresetSlot (-1);
    p.storeUserPreset (5);
    p.storeUserPreset (-1);
    p.recallPresetSlot (0);
    p.recallPresetSlot (7);
    p.recallUserPreset (4);
    p.recallUserPreset (-3);
    EXPECT_TRUE (Snapshot (p) == before);
    EXPECT_EQ (p.currentPresetSlot, -1);
    EXPECT_EQ (p.currentUserPreset, -1);
    EXPECT_FALSE (p.hasAnyUserPreset());
}

// The stored values come back for dly_time, but all five input and output settings keep the live
// values set after storing, for slot and user preset recalls alike.
TEST (PresetSlots, RecallKeepsTheInputAndOutputSettings)
{
    VarnuProcessor p;
    setInputOutput (p, 6.0f, 0.7f, 0.3f, -4.5f, 1.0f);
    p.setParameterValue (ParamId::dly_time, 900.0f);
    p.storeUserPreset (0);
    p.storePresetSlot (1);

    setInputOutput (p, -12.0f, 0.2f, 0.9f, 3.0f, 0.0f);
    p.setParameterValue (ParamId::dly_time, 100.0f);

    p.recallUserPreset (0);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 900.0f);
    expectInputOutput (p, -12.0f, 0.2f, 0.9f, 3.0f, 0.0f);

    p.recallPresetSlot (1);
    expectInputOutput (p, -12.0f, 0.2f, 0.9f, 3.0f, 0.0f);

    const auto io = p.getInputOutputSettings();
    EXPECT_FLOAT_EQ (io.inputGain, -12.0f);
    EXPECT_FLOAT_EQ (io.inputLevel, 0.2f);
    EXPECT_FLOAT_EQ (io.inputPivot, 0.9f);
    EXPECT_FLOAT_EQ (io.outputGain, 3.0f);
    EXPECT_EQ (io.inputMode, 0);
}

// setInputOutputSettings skips non-finite fields, leaving the values set before, and clamps the
// rest into range.
TEST (PresetSlots, InputOutputWritesKeepHiddenCellsInRange)
{
    VarnuProcessor p;
    setInputOutput (p, 2.0f, 0.4f, 0.6f, 1.0f, 1.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN and infinity leave gain, level, pivot and output at 2, 0.4, 0.6 and 1, while the mode 0
    // is applied.
    p.setInputOutputSettings ({ nan, nan, std::numeric_limits<float>::infinity(), nan, 0 });
    expectInputOutput (p, 2.0f, 0.4f, 0.6f, 1.0f, 0.0f);

    // Clamped: 400 to 24, 3 to 1, -2 to 0, -90 to -24 and mode 9 to 1.
    p.setInputOutputSettings ({ 400.0f, 3.0f, -2.0f, -90.0f, 9 });
    expectInputOutput (p, 24.0f, 1.0f, 0.0f, -24.0f, 1.0f);
}

TEST (PresetSlots, MissingParametersTakeTheirDefaults)
{
    VarnuProcessor p;
    p.setParameterValue (ParamId::dly_time, 1234.0f);
    p.setParameterValue (ParamId::amp_presence, 0.9f);

    // The copy holds amp_presence 0.9; dly_time is then taken out of it before it is applied.
    auto partial = p.apvts.copyState();
    partial.removeChild (partial.getChildWithProperty ("id", "dly_time"), nullptr);
    p.setParameterValue (ParamId::amp_presence, 0.1f);
    ASSERT_TRUE (p.applyPresetState (partial));

    // The removed parameter takes its catalogue default rather than keeping the live 1234.
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), ParameterCatalogue::spec (ParamId::dly_time).defaultValue);
    EXPECT_FLOAT_EQ (p.param (ParamId::amp_presence), 0.9f);
}

TEST (PresetSlots, OnlyParameterTreesAreApplied)
{
    VarnuProcessor p;
    p.setParameterValue (ParamId::dly_time, 700.0f);

    // The editor's preset import writes trees straight into the presets.
    juce::ValueTree foreign ("SomePresetFile");
    // A tree typed SomePresetFile with a matching PARAM child is still refused, as its type
    // differs from the apvts state's.
    foreign.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "dly_time", nullptr).setProperty ("value", 50.0f, nullptr), nullptr);
    p.userPresets[1] = foreign;
    p.userPresetFilled[1] = true;

    p.recallUserPreset (1);
    // A refused preset is not recalled, and currentUserPreset stays at -1.
    EXPECT_EQ (p.currentUserPreset, -1);
    EXPECT_FALSE (p.applyPresetState (foreign));
    EXPECT_FALSE (p.applyPresetState ({}));
    EXPECT_EQ (p.apvts.state.getType().toString(), "Varnu_APVTS");
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 700.0f);

    // Saved projects still restore the parameters afterwards.
    const auto block = saveState (p);
    VarnuProcessor other;
    loadState (other, block);
    EXPECT_FLOAT_EQ (other.param (ParamId::dly_time), 700.0f);
}

TEST (PresetSlots, ClearingUserPresetsKeepsNamesAndSlots)
{
    VarnuProcessor p;
    p.storeUserPreset (1);
    p.storeUserPreset (4);
    p.storePresetSlot (0);
    p.userPresetNames[1] = "Lead";

    // Clears the stored trees, the filled flags and the current index, but keeps user names and
    // the A/B slots; index 4 still shows the name Preset 5.
    p.clearUserPresets();
    EXPECT_FALSE (p.hasAnyUserPreset());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE (p.userPresetFilled[i]);
        EXPECT_FALSE (p.userPresets[i].isValid());
    }
    EXPECT_EQ (p.currentUserPreset, -1);
    EXPECT_EQ (p.userPresetNames[1], "Lead");
    EXPECT_EQ (p.userPresetNames[4], "Preset 5");
    EXPECT_TRUE (p.presetSlotFilled[0]);
}

// Automation may leave a switch between its steps (an automation ramp passing
// 0.38). A recall reports every switch as the recalled value exactly, as a
// host restore does, also where that value snaps to the same step.
TEST (PresetSlots, RecallsReportEverySwitchExactlyWhateverAutomationLeftInBetween)
{
    // Pairs one store with the matching recall, so the same checks run for the A/B slots and the
    // user presets.
    struct Kind
    {
        const char* what;
        std::function<void (VarnuProcessor&)> store, recall;
    };
    const Kind kinds[] = {
        { "A/B slot", [] (VarnuProcessor& p) { p.storePresetSlot (1); },
          [] (VarnuProcessor& p) { p.recallPresetSlot (1); } },
        { "user preset", [] (VarnuProcessor& p) { p.storeUserPreset (2); },
          [] (VarnuProcessor& p) { p.recallUserPreset (2); } },
    };

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.what);
        VarnuProcessor p;
        // With dly_duck_on turned on, the stored state holds switches both on and off.
        p.setParameterValue (ParamId::dly_duck_on, 1.0f);   // switches both on and off
        kind.store (p);

        std::vector<juce::AudioParameterBool*> switches;
        for (auto* parameter : p.getParameters())
            if (auto* s = dynamic_cast<juce::AudioParameterBool*> (parameter))
            {
                // On the stored state's side of the middle: the step stays.
                s->setValueNotifyingHost (s->get() ? 0.62f : 0.38f);
                // Makes sure each switch really starts off its step, or the check after the recall
                // would prove nothing.
                ASSERT_NE (static_cast<juce::AudioProcessorParameter*> (s)->getValue(), s->get() ? 1.0f : 0.0f);
                switches.push_back (s);
            }
        // Needs more than ten switches for the check to cover a real spread of them.
        ASSERT_GT (switches.size(), 10u);

        kind.recall (p);
        // After the recall each raw value is exactly 1.0 or 0.0, matching the switch's step.
        for (auto* s : switches)
            EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (s)->getValue(), s->get() ? 1.0f : 0.0f)
                << s->paramID;
        EXPECT_TRUE (p.paramOn (ParamId::dly_duck_on));
    }
}
