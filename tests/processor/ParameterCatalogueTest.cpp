/*
 * Checks how the parameter catalogue is split between 118 host-visible parameters in apvts and 166
 * hidden cells kept in hiddenParameters, with no ID on both sides. It also checks that the host
 * order matches fixed indexes, that defaults land where the ranges and skews put them, that
 * building a second processor gives the same hidden defaults, and the names of generated rows.
 * hostOrder reads IDs in the order getParameters returns them.
 */
#include <gtest/gtest.h>

#include "shared/processor/VarnuProcessor.h"

#include <set>

namespace
{
std::vector<juce::String> hostOrder (VarnuProcessor& p)
{
    std::vector<juce::String> ids;
    // Parameters that are not RangedAudioParameter are skipped and so do not count towards the
    // 118.
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            ids.push_back (ranged->getParameterID());
    return ids;
}
} // namespace

TEST (ParameterCatalogue, SplitsIntoHostVisibleAndHiddenWithoutOverlap)
{
    VarnuProcessor p;
    const auto visible = hostOrder (p);
    ASSERT_EQ (visible.size(), 118u);
    EXPECT_EQ (p.hiddenParameters.size(), 166u);

    std::set<juce::String> all (visible.begin(), visible.end());
    for (const auto& [id, cell] : p.hiddenParameters)
    {
        // No hidden ID may exist in apvts, so the set can only reach 118 + 166 = 284 if there is
        // no overlap and no repeated ID.
        EXPECT_EQ (p.apvts.getParameter (id), nullptr) << id;
        all.insert (id);
    }
    EXPECT_EQ (all.size(), 284u);

    // Every catalogue row is reachable by its ID on one side or the other.
    for (const auto& row : ParameterCatalogue::rows())
        EXPECT_EQ (all.count (row.id), 1u) << row.id;
}

TEST (ParameterCatalogue, SecondLayoutBuildLeavesTheSameHiddenDefaults)
{
    VarnuProcessor first;
    // A second processor builds the layout again; its hidden defaults must match those of the
    // first.
    VarnuProcessor second;
    ASSERT_EQ (second.hiddenParameters.size(), 166u);
    for (const auto& [id, cell] : first.hiddenParameters)
        EXPECT_EQ (cell->load(), second.hiddenParameters.at (id)->load()) << id;
}

TEST (ParameterCatalogue, HostOrderMatchesThePublishedOrder)
{
    VarnuProcessor p;
    const auto ids = hostOrder (p);
    ASSERT_EQ (ids.size(), 118u);

    // Spot checks at fixed host indexes instead of the full list of 118.
    const std::vector<std::pair<size_t, const char*>> expected {
        { 0, "bias" },           { 2, "c_input_nf" },       { 10, "bypass" },       { 11, "drive_on" },
        { 37, "amp_voicing" },   { 38, "rev_mix" },         { 48, "io_input_level" }, { 71, "io_eq_low_shoulder_l" },
        { 80, "io_lp_shoulder" }, { 92, "dly_time" },       { 104, "comp_on" },     { 110, "dly_tap_trigger" },
        { 112, "preset_trigger_1" }, { 117, "tuner_mute_on" },
    };
    for (const auto& [index, id] : expected)
        EXPECT_EQ (ids[index], juce::String (id)) << "host index " << index;
}

TEST (ParameterCatalogue, DefaultsSitWhereTheRangesPutThem)
{
    VarnuProcessor p;

    // bias: 0..1, skew 2.4094, default 0.75 sits at the middle of the control.
    auto* bias = p.apvts.getParameter ("bias");
    ASSERT_NE (bias, nullptr);
    // With skew 2.4094 the normalised middle 0.5 maps to 0.5 raised to 1 / 2.4094, about 0.415,
    // which gives 0.75, the raw default checked below.
    EXPECT_NEAR (bias->getDefaultValue(), 0.5f, 1.0e-4f);
    EXPECT_NEAR (bias->getNormalisableRange().skew, 2.4094f, 1.0e-6f);
    EXPECT_FLOAT_EQ (p.getRawParameterValue ("bias")->load(), 0.75f);

    struct Case { const char* id; float value; };
    const Case rangeEnds[] = {
        { "c_output_nf", 470.0f }, { "circuit_osrate", 3.0f }, { "io_hp_freq", 20.0f },
        { "rev_highcut", 20000.0f }, { "vcc", 9.0f },           { "bypass", 1.0f },
        { "drive_on", 0.0f },       { "dly_time", 350.0f },    { "rev_mix", 0.146f },
    };
    for (const auto& c : rangeEnds)
        EXPECT_NEAR (p.getRawParameterValue (c.id)->load(), c.value, 1.0e-4f) << c.id;

    // vcc has no parameter in apvts, yet getRawParameterValue found it above, so that lookup also
    // reaches hidden cells.
    EXPECT_EQ (p.apvts.getParameter ("vcc"), nullptr);

    auto* hp = p.apvts.getParameter ("io_hp_freq");
    ASSERT_NE (hp, nullptr);
    // io_hp_freq defaults to 20, the start of its range, which is 0 when normalised.
    EXPECT_FLOAT_EQ (hp->getDefaultValue(), 0.0f);
    EXPECT_NEAR (hp->getNormalisableRange().skew, 0.35f, 1.0e-6f);
}

TEST (ParameterCatalogue, GeneratedRowsCarryTheirBuiltNames)
{
    VarnuProcessor p;
    // Generated rows are named by a prefix followed by their ID, while written rows such as bias
    // and the preset triggers carry their own names.
    EXPECT_EQ (p.apvts.getParameter ("io_eq_low_shoulder_l")->getName (100), "Output EQ io_eq_low_shoulder_l");
    EXPECT_EQ (p.apvts.getParameter ("io_hp_shoulder")->getName (100), "Output io_hp_shoulder");
    EXPECT_EQ (p.apvts.getParameter ("preset_trigger_3")->getName (100), "Preset 3 Trigger");
    EXPECT_EQ (p.apvts.getParameter ("bias")->getName (100), "BIAS");
}
