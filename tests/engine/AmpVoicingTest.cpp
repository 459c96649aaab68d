/*
 * Checks the amp voicing presets: a fresh processor must already hold row 0 of the kColumns/kRows
 * table, and applyAmpVoicing must clamp its index, write the row, prebuild the power table its
 * curve and screen voltage need, and raise the reset request only when asked. When a reset is
 * requested, the flag must be set before any host-visible parameter reports a change. The free
 * lookups getAutoMicSettings and getReactiveLoadForVoicing are checked case by case, including
 * clamping of out-of-range inputs. expectRow is the shared comparison of a processor against one
 * table row.
 */
#include <gtest/gtest.h>

#include "shared/engine/AmpVoicing.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>

namespace
{
// Parameter ids in the column order of kRows; both arrays must stay aligned index by index, and
// expectRow walks exactly 15 columns of each.
constexpr ParamId kColumns[15] = {
    ParamId::amp_nl_curve_pre, ParamId::amp_nl_curve_power, ParamId::amp_pre_first_stage_curve,
    ParamId::amp_pi_curve,     ParamId::amp_pentode_vsg,    ParamId::amp_nfb_method,
    ParamId::amp_nfb_iterations, ParamId::amp_nfb_gain,     ParamId::amp_pt_asymmetry,
    ParamId::amp_presence,     ParamId::amp_depth,          ParamId::amp_cab_size,
    ParamId::amp_mic_type,     ParamId::io_limiter_sc_hp,   ParamId::amp_cab_hi,
};

// Expected values for voicings 0 to 3. Column 2 is the power curve and column 5 the screen
// voltage, which together key the power table lookups below.
constexpr float kRows[4][15] = {
    { 1, 2, 0, 1, 230, 1, 5, 0.15f, 0.03f, 0.3f, 0.4f, 2, 2, 50, 11500 },
    { 1, 3, 0, 1, 250, 1, 3, 0.04f, 0.04f, 0.5f, 0.2f, 1, 0, 70, 11000 },
    { 1, 1, 0, 1, 300, 1, 3, 0.08f, 0.05f, 0.6f, 0.4f, 0, 0, 90, 9500 },
    { 1, 4, 0, 1, 350, 1, 7, 0.22f, 0.02f, 0.5f, 0.7f, 0, 1, 120, 7980 },
};

// Compares every column within 1e-5 and requires amp_voicing to equal the row. Failure messages
// number columns from 1.
void expectRow (const VarnuProcessor& p, int row, const char* what)
{
    for (int column = 0; column < 15; ++column)
        EXPECT_NEAR (p.param (kColumns[column]), kRows[row][column], 1.0e-5f)
            << what << ", voicing " << row << ", column " << column + 1;
    EXPECT_EQ (p.param (ParamId::amp_voicing), (float) row) << what;
}

// Records whether the reset request was already raised when a host-visible
// parameter of the voicing changed.
struct RequestProbe : juce::AudioProcessorParameter::Listener
{
    // The probe holds a reference to the processor, so it must not outlive it.
    const VarnuProcessor& p;
    int changes = 0;
    // Starts true and is ANDed at each change, so one change seen without the request leaves it
    // false.
    bool raisedAtEveryChange = true;

    explicit RequestProbe (const VarnuProcessor& processor) : p (processor) {}
    void parameterValueChanged (int, float) override
    {
        ++changes;
        raisedAtEveryChange = raisedAtEveryChange && p.ampResetState.request.load();
    }
    void parameterGestureChanged (int, bool) override {}
};
} // namespace

TEST (AmpVoicing, AFreshProcessorCarriesVoicingZerosTuning)
{
    VarnuProcessor p;
    EXPECT_EQ (p.param (ParamId::amp_cab_size), 2.0f);
    EXPECT_EQ (p.param (ParamId::amp_mic_type), 2.0f);
    EXPECT_NEAR (p.param (ParamId::amp_presence), 0.3f, 1.0e-6f);
    EXPECT_NEAR (p.param (ParamId::amp_depth), 0.4f, 1.0e-6f);
    EXPECT_EQ (p.param (ParamId::amp_cab_hi), 11500.0f);
    EXPECT_EQ (p.param (ParamId::io_limiter_sc_hp), 50.0f);
    expectRow (p, 0, "constructor");

    // Construction asks for no reset, and its power table is ready.
    EXPECT_FALSE (p.ampResetState.request.load());
    // Row 0 uses curve 2 at 230 V, so that table must exist straight after construction.
    EXPECT_NE (p.ampModel.powerTables().find (2, 230), nullptr);
}

TEST (AmpVoicing, ApplyClampsTheVoicingWritesItsRowAndPrebuildsItsTable)
{
    // Each case gives the requested index, the row it clamps to, that row's curve and its voltage
    // before and after range limiting. For row 3, 350 V is stored while the table range holds it
    // at 300 V.
    struct Case { int requested, applied, curve, clampedVolts, storedVolts; };
    const Case cases[] = {
        { -1, 0, 2, 230, 230 }, { 0, 0, 2, 230, 230 }, { 1, 1, 3, 250, 250 },
        { 2, 2, 1, 300, 300 },  { 3, 3, 4, 300, 350 }, { 7, 3, 4, 300, 350 },
    };
    for (const auto& c : cases)
    {
        VarnuProcessor p;
        // Starting two rows away, for example at row 1 when row 3 is expected, makes the second
        // call visibly rewrite every cell.
        p.applyAmpVoicing ((c.applied + 2) % 4, false); // start from another row
        p.applyAmpVoicing (c.requested, false);
        expectRow (p, c.applied, "applied");

        // Hidden cells keep the table's value even past their range (350 V).
        EXPECT_EQ (p.param (ParamId::amp_pentode_vsg), (float) c.storedVolts);

        // The table for the range-held voltage and the one the amp looks up.
        const auto& tables = p.ampModel.powerTables();
        // The power table must exist under both the range-held and the stored voltage.
        EXPECT_NE (tables.find (c.curve, c.clampedVolts), nullptr) << c.requested;
        EXPECT_NE (tables.find (c.curve, c.storedVolts), nullptr) << c.requested;
        EXPECT_FALSE (p.ampResetState.request.load()) << c.requested;
    }
}

TEST (AmpVoicing, AResetRequestIsRaisedBeforeAnyValueChanges)
{
    VarnuProcessor p;
    RequestProbe probe (p);
    auto* presence = p.hostParameter (ParamId::amp_presence);
    ASSERT_NE (presence, nullptr);
    presence->addListener (&probe);

    // The second argument requests the reset.
    p.applyAmpVoicing (2, true);
    presence->removeListener (&probe);

    // Without at least one change, raisedAtEveryChange would pass trivially.
    EXPECT_GE (probe.changes, 1);
    EXPECT_TRUE (probe.raisedAtEveryChange);
    EXPECT_TRUE (p.ampResetState.request.load());
    expectRow (p, 2, "with reset");
}

TEST (AmpVoicing, AutoMicAndReactiveLoadLookups)
{
    struct Case
    {
        int voicing;
        bool driveOn;
        int cabSize;
        AutoMicSettings mic;
        ReactiveLoadSettings load;
    };
    // The last two cases show clamping. Voicing 9 reads row 3 with cabinet size 2, and voicing -4
    // reads row 0 with size 0.
    const Case cases[] = {
        { 0, false, 0, { 0.75f, 0.8f, 0.0f }, { 80.0f, -23.7f, 2.0f } },
        { 0, true, 1, { 0.4f, 0.25f, 0.333f }, { 105.8f, -21.3f, 1.88f } },
        { 1, false, 2, { 0.7f, 0.64f, 0.0f }, { 128.6f, -18.2f, 1.56f } },
        { 1, true, 0, { 0.45f, 0.25f, 0.333f }, { 77.0f, -23.0f, 1.8f } },
        { 2, false, 0, { 0.65f, 0.6f, 0.0f }, { 74.0f, -27.4f, 2.5f } },
        { 2, true, 1, { 0.4f, 0.2f, 0.667f }, { 99.8f, -25.0f, 2.38f } },
        { 3, false, 1, { 0.6f, 0.55f, 0.1f }, { 95.8f, -26.8f, 2.88f } },
        { 3, true, 2, { 0.35f, 0.15f, 1.0f }, { 121.6f, -24.4f, 2.76f } },
        // Out of range: the voicing clamps to 0..3, the cabinet size to 0..2.
        { 9, false, 5, { 0.6f, 0.55f, 0.1f }, { 121.6f, -24.4f, 2.76f } },
        { -4, true, -1, { 0.4f, 0.25f, 0.333f }, { 80.0f, -23.7f, 2.0f } },
    };
    for (const auto& c : cases)
    {
        const auto mic = getAutoMicSettings (c.voicing, c.driveOn);
        EXPECT_FLOAT_EQ (mic.position, c.mic.position) << c.voicing << " " << c.driveOn;
        EXPECT_FLOAT_EQ (mic.earlyMix, c.mic.earlyMix) << c.voicing << " " << c.driveOn;
        EXPECT_FLOAT_EQ (mic.angle, c.mic.angle) << c.voicing << " " << c.driveOn;

        const auto load = getReactiveLoadForVoicing (c.voicing, c.cabSize);
        EXPECT_NEAR (load.frequencyHz, c.load.frequencyHz, 1.0e-4f) << c.voicing << " " << c.cabSize;
        EXPECT_NEAR (load.depthDb, c.load.depthDb, 1.0e-5f) << c.voicing << " " << c.cabSize;
        EXPECT_NEAR (load.q, c.load.q, 1.0e-6f) << c.voicing << " " << c.cabSize;
    }
}
