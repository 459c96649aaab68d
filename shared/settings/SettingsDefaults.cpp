// The "Default" buttons of the settings pages. DRIVE and AMP walk the host
// parameters and restore each matching one's own default; the others write
// fixed lists of real values. Every write is its own change gesture, so a
// host records a reset as one gesture per parameter, in list order. Entries
// naming a parameter the host does not see are skipped.

#include "shared/settings/SettingsPanel.h"

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>

namespace
{
    // Matched with startsWith, so "circuit_" also resets circuit_robot and circuit_clip_type, and
    // "tone" resets any id beginning with tone. any_of stops at the first hit, so an id matching
    // two prefixes is still written only once.
    const std::initializer_list<const char*> driveResetPrefixes {
        "circuit_", "bias", "volume", "vcc", "r_coll_k", "beta", "c_input_nf",
        "c_output_nf", "c_bypass_uf", "diode_type", "asymmetry", "tone", "phase_inv",
    };

    // Real values of each list, in the order they are written.
    using Reset = SettingsPanel::ResetValue;

    // Values are in the parameter's real units and are converted to normalised form before
    // writing. The order of the list is the order of the gestures the host records.
    const Reset compressorResetValues[] {
        { "comp_thresh", 0.5f },          { "comp_blend", 1.0f },          { "comp_magic_sc_hp", 150.0f },
        { "comp_magic_pre_freq", 350.0f }, { "comp_magic_pre_db", -1.5f }, { "comp_magic_post_freq", 4500.0f },
        { "comp_magic_post_db", 2.0f },   { "comp_magic_knee", 20.0f },    { "comp_magic_ratio", 2.0f },
        { "comp_magic_fast_rel", 50.0f }, { "comp_magic_slow_rel", 500.0f }, { "comp_db_smooth", 1.0f },
    };

    const Reset delayResetValues[] {
        { "dly_time", 350.0f }, { "dly_feedback", 0.4f }, { "dly_mix", 0.3f }, { "dly_character", 0.5f },
    };

    const Reset reverbResetValues[] {
        { "rev_type", 0.0f },
        { "rev_decay", 3.0f },
        { "rev_color", 0.6f },
        { "rev_lowcut", 20.0f },
        { "rev_highcut", 20000.0f },
        { "rev_predelay", 20.0f },
        { "rev_mix", 0.146f },
        { "rev_disp_coeff", -0.423f },
        { "rev_disp_coeff_spread", 0.429f },
        { "rev_disp_stages", 48.0f },
        { "rev_boing_gain", 3.4f },
        { "rev_boing_hold", 5.6f },
        { "rev_boing_curve", 4.02f },
        { "rev_boing_release", 22.0f },
        { "rev_boing_depth", 0.0f },
        { "rev_spring_delay_a", 0.218f },
        { "rev_spring_delay_b", 0.327f },
        { "rev_spring_lfo_depth", 0.034f },
        { "rev_spring_drive", 1.04f },
        { "rev_spring_emph", 2656.0f },
        { "rev_spring_fdn_mod", 0.0f },
        { "rev_shimmer_makeup", 2.5f },
        { "rev_shimmer_return_gain", 5.0f },
        { "rev_chirp_mix", 0.194f },
        { "rev_chirp_level", 0.029f },
        { "rev_chirp_predelay", 2.6f },
        { "rev_chirp_lpf_peak", 7216.0f },
        { "rev_chirp_lpf", 3492.0f },
        { "rev_chirp_lpf_poles", 2.0f },
        { "rev_emph_blend", 0.098f },
        { "rev_xducer_freq", 2889.0f },
        { "rev_xducer_q", 0.9f },
        { "rev_body_lpf", 429.0f },
        { "rev_fdn_damp", 2620.0f },
        { "rev_hall_lfo_depth", 0.175f },
        { "rev_fdn_ap_coeff", 0.419f },
        { "rev_er_gain", 0.11f },
    };

    // The third field, true on tuner_sweet, makes resetToValues write its 0 as a normalised value
    // directly instead of converting it from real units.
    const Reset inputOutputResetValues[] {
        { "io_input_gain", 0.0f }, { "io_output_gain", 0.0f }, { "io_hp_freq", 20.0f },
        { "io_lp_freq", 20000.0f }, { "io_eq_low", 0.0f },     { "io_eq_mid", 0.0f },
        { "io_eq_himid", 0.0f },   { "io_eq_high", 0.0f },     { "tuner_ref_pitch", 440.0f },
        { "tuner_sweet", 0.0f, true },
    };

    const Reset doublerResetValues[] { { "dbl_delay", 20.0f }, { "dbl_side", 0.0f } };
}

// Wrapping each write in its own begin and end gives the host one complete gesture per parameter
// rather than one gesture spanning the whole reset.
void SettingsPanel::oneShotNormalised (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    VarnuEditor::writeNormalised (parameter, normalised);
    parameter.endChangeGesture();
}

void SettingsPanel::resetByPrefixes (std::initializer_list<const char*> prefixes)
{
    for (auto* p : processor.getParameters())
    {
        // Parameters that are not ranged are skipped. getDefaultValue is already normalised, so it
        // is written without conversion.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        const auto& id = parameter->paramID;
        if (std::any_of (prefixes.begin(), prefixes.end(), [&id] (const char* prefix) { return id.startsWith (prefix); }))
            oneShotNormalised (*parameter, parameter->getDefaultValue());
    }
}

void SettingsPanel::resetToValues (const ResetValue* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const auto& entry = values[i];
        // getParameter finds only ids in the layout, so a hidden or unknown id yields null and its
        // entry is skipped.
        if (auto* parameter = processor.apvts.getParameter (entry.parameterId))
            oneShotNormalised (*parameter, entry.normalised ? entry.value
                                                            : VarnuEditor::normalisedForReal (*parameter, entry.value));
    }
}

void SettingsPanel::driveDefaultOnClick()
{
    resetByPrefixes (driveResetPrefixes);
}

void SettingsPanel::compressorDefaultOnClick()
{
    resetToValues (compressorResetValues, std::size (compressorResetValues));
}

void SettingsPanel::ampDefaultOnClick()
{
    // The prefix also covers amp_ch2_extreme, whose toggle sits on the DRIVE page, so that toggle
    // is reset by the AMP button and not by DRIVE's.
    resetByPrefixes ({ "amp_" });
}

void SettingsPanel::delayDefaultOnClick()
{
    resetToValues (delayResetValues, std::size (delayResetValues));
}

void SettingsPanel::reverbDefaultOnClick()
{
    resetToValues (reverbResetValues, std::size (reverbResetValues));
}

void SettingsPanel::inputOutputDefaultOnClick()
{
    resetToValues (inputOutputResetValues, std::size (inputOutputResetValues));
}

void SettingsPanel::doublerDefaultOnClick()
{
    resetToValues (doublerResetValues, std::size (doublerResetValues));
}
