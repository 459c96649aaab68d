// The five built-in presets that fill the user slots while all five are empty.
//
// Each preset is a recipe (voicing, equaliser preset, a few values over the
// defaults) played onto a scratch processor that no host and no audio thread
// sees; the trees it gives are then stored into the live processor's slots.
// Playing the recipes on the live parameters instead would make the audio
// thread render the intermediate values, let a host in automation-write mode
// record them, and leave the amp's hidden tuning values of the last voicing
// behind, since a tree snapshot cannot restore those.

#include "shared/editor/VarnuEditor.h"

#include "shared/behaviours/OutputEqPresets.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    struct ParamValuePair
    {
        const char* parameterId;
        float value;   // real units
    };

    struct FactoryPresetDef
    {
        const char* name;
        int voicing;    // 0 Black, 1 Thirty, 2 Plexi, 3 Modern
        int eqPreset;   // a row of the output equaliser's preset table
        const ParamValuePair* pairs;
        int numPairs;
    };

    constexpr ParamValuePair cleanBlack[] = {
        { "comp_on", 1.0f },           { "comp_type", 2.0f },        { "comp_thresh", 0.36f },
        { "comp_sustain", 0.35f },     { "comp_blend", 0.54f },      { "comp_knee_soft", 0.85f },
        { "comp_sc_hp_freq", 330.0f }, { "comp_sc_lp_freq", 13000.0f }, { "rev_type", 0.0f },
        { "rev_highcut", 13200.0f },   { "rev_stereo", 0.9f },       { "circuit_clip_type", 1.0f },
        { "c_input_nf", 0.02f },       { "bias", 0.66f },            { "volume", 0.158f },
    };

    constexpr ParamValuePair crunchBlack[] = {
        { "bypass", 0.0f }, { "circuit_clip_type", 1.0f }, { "bias", 0.91f }, { "c_input_nf", 0.03f },
    };

    constexpr ParamValuePair rockThirty[] = {
        { "bypass", 0.0f }, { "circuit_clip_type", 1.0f }, { "bias", 0.93f },
        { "c_input_nf", 0.08f }, { "volume", 0.112f }, { "rev_on", 0.0f },
    };

    constexpr ParamValuePair hardRockPlexi[] = {
        { "bypass", 0.0f },         { "circuit_clip_type", 1.0f }, { "bias", 0.94f },
        { "rev_on", 0.0f },         { "io_input_studio_boost", 1.0f }, { "dly_on", 1.0f },
        { "dly_time", 428.6f },     { "dly_bpm", 140.0f },         { "dly_feedback", 0.5f },
        { "dly_character", 0.0f },  { "dly_stereo", 0.75f },       { "dly_mix", 0.15f },
        { "dly_duck_on", 1.0f },    { "dly_duck_amount", 0.5f },
    };

    constexpr ParamValuePair metalModern[] = {
        { "bypass", 0.0f },          { "circuit_clip_type", 1.0f },     { "bias", 0.98f },
        { "amp_preamp_gain", 0.6f }, { "volume", 0.0866f },             { "rev_on", 0.0f },
        { "io_input_studio_boost", 1.0f }, { "io_input_boost_fat", 0.0f },
    };

    template <size_t N>
    constexpr FactoryPresetDef preset (const char* name, int voicing, int eqPreset, const ParamValuePair (&pairs)[N])
    {
        return { name, voicing, eqPreset, pairs, (int) N };
    }

    // Row j seeds user slot j.
    constexpr FactoryPresetDef kFactoryPresets[] = {
        preset ("Clean (Black)", 0, 5, cleanBlack),
        preset ("Crunch (Black)", 0, 0, crunchBlack),
        preset ("Rock (Thirty)", 1, 1, rockThirty),
        preset ("Hard Rock (Plexi)", 2, 4, hardRockPlexi),
        preset ("Metal (Modern)", 3, 4, metalModern),
    };

    // A real-unit value snapped to the parameter's range and set with
    // listener notification, as any edit of the parameter would be.
    void setRealValue (VarnuProcessor& processor, const char* parameterId, float value)
    {
        if (auto* p = processor.apvts.getParameter (parameterId))
            VarnuEditor::writeRealUnits (*p, value);
    }
}

void VarnuEditor::seedFactoryPresetsIfEmpty()
{
    for (bool filled : processorRef.userPresetFilled)
        if (filled)
            return;

    // Never prepared: it renders nothing and reports to no host. It reacts
    // to the writes with the same listeners as the live processor (drive and
    // bypass follow each other), so the trees are what the recipes give.
    auto scratch = std::make_unique<VarnuProcessor>();

    for (int j = 0; j < (int) std::size (kFactoryPresets); ++j)
    {
        const auto& recipe = kFactoryPresets[j];

        for (auto* parameter : scratch->getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        scratch->applyAmpVoicing (recipe.voicing, false);

        for (int k = 0; k < recipe.numPairs; ++k)
            setRealValue (*scratch, recipe.pairs[k].parameterId, recipe.pairs[k].value);

        for (const auto& write : eqPresetWrites (recipe.eqPreset))
            setRealValue (*scratch, write.parameterId, write.value);

        scratch->storeUserPreset (j);
        processorRef.userPresets[j] = scratch->userPresets[j];
        processorRef.userPresetFilled[j] = true;
        processorRef.userPresetNames[j] = recipe.name;
    }

    processorRef.currentUserPreset = -1;
}
