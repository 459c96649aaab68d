/*
 * Builds the amp's parameter record from the processor's parameters and runs the fade that hides
 * an amp reset. pivotCurve and nearestParamInt shape raw parameter values. fillAmpParams starts
 * from a default record, copies each parameter, and then lets auto mic, drive matching, the
 * reactive-load mode and channel 2 override what was copied. operator== compares every field, and
 * a size check forces any new field to be added to it. AmpResetState is a small state machine:
 * takeRequest turns a pending request into a fade out, and apply then holds silence, resets the
 * model while nothing is heard, and fades back in.
 */
#include "shared/engine/AmpParams.h"

#include "shared/engine/AmpModel.h"
#include "shared/engine/AmpVoicing.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

float pivotCurve (float v, float pivot) noexcept
{
    // Values above 1 are clamped to 1. A NaN fails the comparison with 0, so it takes the zero
    // branch.
    v = v > 0.0f ? std::min (v, 1.0f) : 0.0f; // NaN counts as 0
    if (v < 0.5f)
        return 2.0f * pivot * v;
    return pivot + 2.0f * (1.0f - pivot) * (v - 0.5f);
}

// Rounds a choice or count parameter to an int. Non-finite input gives 0. The value is clamped to
// ±1e6 before the cast so the conversion cannot overflow. std::nearbyint follows the current
// rounding mode; under the default mode 2.5 gives 2.
int nearestParamInt (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    return (int) std::nearbyint (std::clamp (value, -1.0e6f, 1.0e6f));
}

namespace
{
// Power-drive floor of channel 2, by voicing.
constexpr float kChannel2PowerDriveFloor[4] = { 0.6f, 0.65f, 0.45f, 0.3f };

// A normalised value placed in a host-visible parameter's range.
float fromNormalised (const VarnuProcessor& p, ParamId id, float normalised, float fallback)
{
    // If the processor exposes no host parameter for this id, the caller's own value is kept.
    if (auto* parameter = p.hostParameter (id))
        return parameter->getNormalisableRange().convertFrom0to1 (normalised);
    return fallback;
}
} // namespace

// A field added to the record must join the comparison below.
static_assert (sizeof (AmpParams) == 260, "compare the new field in operator==");

bool operator== (const AmpParams& a, const AmpParams& b) noexcept
{
    // Floats must match exactly, so even a tiny change in any value makes two records differ.
    const auto floatEqual = [] (float x, float y) { return juce::exactlyEqual (x, y); };
    return floatEqual (a.mix, b.mix)
           && floatEqual (a.volume, b.volume)
           && floatEqual (a.preampGain, b.preampGain)
           && floatEqual (a.preampVolume, b.preampVolume)
           && floatEqual (a.powerDrive, b.powerDrive)
           && floatEqual (a.bass, b.bass)
           && floatEqual (a.mid, b.mid)
           && floatEqual (a.treble, b.treble)
           && floatEqual (a.cabMic, b.cabMic)
           && a.cabSize == b.cabSize
           && a.micType == b.micType
           && floatEqual (a.cabLpfMin, b.cabLpfMin)
           && floatEqual (a.cabLpfMax, b.cabLpfMax)
           && floatEqual (a.piBiasOffset, b.piBiasOffset)
           && floatEqual (a.piDrive, b.piDrive)
           && floatEqual (a.character, b.character)
           && floatEqual (a.powerTubeDrive, b.powerTubeDrive)
           && floatEqual (a.sagDepth, b.sagDepth)
           && floatEqual (a.sagAttackMs, b.sagAttackMs)
           && floatEqual (a.sagReleaseMs, b.sagReleaseMs)
           && floatEqual (a.dynBiasShift, b.dynBiasShift)
           && floatEqual (a.prePowerHpfHz, b.prePowerHpfHz)
           && floatEqual (a.prePowerCutDb, b.prePowerCutDb)
           && floatEqual (a.nfbAmount, b.nfbAmount)
           && floatEqual (a.nfbLpfHz, b.nfbLpfHz)
           && floatEqual (a.ptAsymmetry, b.ptAsymmetry)
           && floatEqual (a.otHpfHz, b.otHpfHz)
           && floatEqual (a.otLpfHz, b.otLpfHz)
           && floatEqual (a.cabCompMaxDb, b.cabCompMaxDb)
           && floatEqual (a.cabCompReleaseMs, b.cabCompReleaseMs)
           && floatEqual (a.hysteresisK, b.hysteresisK)
           && floatEqual (a.thumpMix, b.thumpMix)
           && floatEqual (a.earlyRefMix, b.earlyRefMix)
           && floatEqual (a.micAngle, b.micAngle)
           && a.oversampling == b.oversampling
           && a.antiAliasOn == b.antiAliasOn
           && floatEqual (a.antiAliasHz, b.antiAliasHz)
           && a.dcBlockOn == b.dcBlockOn
           && floatEqual (a.dcBlockHz, b.dcBlockHz)
           && a.preCurve == b.preCurve
           && a.powerCurve == b.powerCurve
           && a.firstStageCurve == b.firstStageCurve
           && a.piCurve == b.piCurve
           && floatEqual (a.pentodeVsg, b.pentodeVsg)
           && a.ampAdaa == b.ampAdaa
           && a.pentodeAdaa == b.pentodeAdaa
           && a.otMagneticMemory == b.otMagneticMemory
           && a.millerMode == b.millerMode
           && a.coneBreakup == b.coneBreakup
           && a.ltpImbalance == b.ltpImbalance
           && std::equal (std::begin (a.ltpImbalanceByVoicing), std::end (a.ltpImbalanceByVoicing), std::begin (b.ltpImbalanceByVoicing), floatEqual)
           && a.swellBloom == b.swellBloom
           && a.biasExcursion == b.biasExcursion
           && a.slowExcursionAttack == b.slowExcursionAttack
           && a.channel2 == b.channel2
           && a.ch2Extreme == b.ch2Extreme
           && a.powerGridClamp == b.powerGridClamp
           && a.otLeakage == b.otLeakage
           && a.microCrossover == b.microCrossover
           && a.nfbHfRolloff == b.nfbHfRolloff
           && a.midScoop == b.midScoop
           && a.prePiHpf == b.prePiHpf
           && a.legacyDc == b.legacyDc
           && a.nfbMethod == b.nfbMethod
           && a.nfbSolver == b.nfbSolver
           && a.nfbIterations == b.nfbIterations
           && floatEqual (a.presence, b.presence)
           && floatEqual (a.depth, b.depth)
           && a.reactiveLoadOn == b.reactiveLoadOn
           && floatEqual (a.reactiveLoadHz, b.reactiveLoadHz)
           && floatEqual (a.reactiveLoadDepthDb, b.reactiveLoadDepthDb)
           && floatEqual (a.reactiveLoadQ, b.reactiveLoadQ)
           && a.voicing == b.voicing
           && a.brightCap == b.brightCap
           && a.inputHp == b.inputHp;
}

// Fills a from the processor's parameters and returns whether the amp is switched on.
bool fillAmpParams (const VarnuProcessor& p, AmpParams& a)
{
    const bool ampOn = p.paramOn (ParamId::amp_on);
    // Starting from a default record keeps defaults for fields set only in some branches. For
    // example, channel2, ch2Extreme and slowExcursionAttack stay at their defaults on channel 1.
    a = AmpParams();

    const auto nearest = [&p] (ParamId id) { return nearestParamInt (p.param (id)); };
    // The drive stage counts as on while its bypass parameter is below 0.5. Drive matching needs
    // both its switch and the drive to be on.
    const bool driveOn = p.param (ParamId::bypass) < 0.5f;
    const bool driveMatch = p.paramOn (ParamId::drive_amp_match) && driveOn;

    a.mix = p.param (ParamId::amp_mix);
    // Volume is scaled by 0.7, so a full volume parameter of 1 becomes 0.7.
    a.volume = p.param (ParamId::amp_volume) * 0.7f;
    a.preampGain = p.param (ParamId::amp_preamp_gain);
    a.preampVolume = p.param (ParamId::amp_preamp_vol);
    a.powerDrive = p.param (ParamId::amp_power_drive);
    // Bass and treble put their knob centre at 0.417, while mid puts it at 0.786.
    a.bass = pivotCurve (p.param (ParamId::amp_bass), 0.417f);
    a.mid = pivotCurve (p.param (ParamId::amp_mid), 0.786f);
    a.treble = pivotCurve (p.param (ParamId::amp_treble), 0.417f);
    a.cabMic = p.param (ParamId::amp_cab_mic);
    a.cabSize = nearest (ParamId::amp_cab_size);
    a.micType = nearest (ParamId::amp_mic_type);
    a.cabLpfMin = p.param (ParamId::amp_cab_lo);
    a.cabLpfMax = p.param (ParamId::amp_cab_hi);
    a.piBiasOffset = p.param (ParamId::amp_cl_pi_offset);
    a.piDrive = p.param (ParamId::amp_cl_pi_drive);
    // The character choice is clamped to 0..2 before indexing kAmpCharacterValues, so an
    // out-of-range choice takes the nearest end entry.
    a.character = kAmpCharacterValues[std::clamp (nearest (ParamId::amp_character), 0, 2)];
    a.powerTubeDrive = p.param (ParamId::amp_cl_pt_drive);
    a.sagDepth = p.param (ParamId::amp_cl_sag_depth);
    a.sagAttackMs = p.param (ParamId::amp_cl_sag_attack);
    a.sagReleaseMs = p.param (ParamId::amp_cl_sag_release);
    a.dynBiasShift = p.param (ParamId::amp_cl_bias_shift);
    a.prePowerHpfHz = p.param (ParamId::amp_cl_hpf_freq);
    a.prePowerCutDb = p.param (ParamId::amp_cl_hpf_db);
    a.nfbAmount = p.param (ParamId::amp_nfb_gain);
    a.nfbLpfHz = p.param (ParamId::amp_nfb_freq);
    a.ptAsymmetry = p.param (ParamId::amp_pt_asymmetry);
    a.otHpfHz = p.param (ParamId::amp_ot_hpf);
    a.otLpfHz = p.param (ParamId::amp_ot_lpf);
    a.cabCompMaxDb = p.param (ParamId::amp_cab_comp_db);
    a.cabCompReleaseMs = p.param (ParamId::amp_cab_comp_rel);
    a.hysteresisK = p.param (ParamId::amp_hyst_k);
    a.thumpMix = p.param (ParamId::amp_thump_mix);
    a.earlyRefMix = p.param (ParamId::amp_early_mix);
    a.micAngle = p.param (ParamId::amp_mic_angle);
    // The requested oversampling choice is capped by the processor's ampRateCap.
    a.oversampling = std::min (nearest (ParamId::amp_oversample), (int) p.ampRateCap);
    a.antiAliasOn = p.paramOn (ParamId::amp_aa_on);
    a.antiAliasHz = p.param (ParamId::amp_aa_freq);
    a.dcBlockOn = p.paramOn (ParamId::amp_dc_on);
    a.dcBlockHz = p.param (ParamId::amp_dc_freq);
    a.preCurve = nearest (ParamId::amp_nl_curve_pre);
    a.powerCurve = nearest (ParamId::amp_nl_curve_power);
    a.firstStageCurve = nearest (ParamId::amp_pre_first_stage_curve);
    a.piCurve = nearest (ParamId::amp_pi_curve);
    a.pentodeVsg = p.param (ParamId::amp_pentode_vsg);
    a.ampAdaa = p.paramOn (ParamId::amp_adaa);
    a.pentodeAdaa = p.paramOn (ParamId::amp_pentode_adaa);
    a.otMagneticMemory = p.paramOn (ParamId::amp_ot_feedback);
    a.millerMode = nearest (ParamId::amp_miller_mode);
    a.coneBreakup = p.paramOn (ParamId::amp_cone_breakup);
    a.ltpImbalance = p.paramOn (ParamId::amp_ltp_imbalance);
    a.ltpImbalanceByVoicing[0] = p.param (ParamId::amp_ltp_imb_black);
    a.ltpImbalanceByVoicing[1] = p.param (ParamId::amp_ltp_imb_thirty);
    a.ltpImbalanceByVoicing[2] = p.param (ParamId::amp_ltp_imb_plexi);
    a.ltpImbalanceByVoicing[3] = p.param (ParamId::amp_ltp_imb_recto);
    a.swellBloom = p.paramOn (ParamId::amp_swell_bloom);
    a.biasExcursion = p.paramOn (ParamId::amp_bias_excursion);
    a.powerGridClamp = p.paramOn (ParamId::amp_power_grid_clamp);
    a.otLeakage = p.paramOn (ParamId::amp_ot_leakage);
    a.microCrossover = p.paramOn (ParamId::amp_micro_crossover);
    a.nfbHfRolloff = p.paramOn (ParamId::amp_nfb_hf_rolloff);
    // The mid scoop is turned off whenever the drive is matched to the amp.
    a.midScoop = p.paramOn (ParamId::amp_mid_scoop) && ! driveMatch;
    a.prePiHpf = p.paramOn (ParamId::amp_pre_pi_hpf);
    a.legacyDc = p.paramOn (ParamId::amp_legacy_dc);
    a.nfbMethod = nearest (ParamId::amp_nfb_method);
    a.nfbSolver = nearest (ParamId::amp_nfb_solver);
    a.nfbIterations = nearest (ParamId::amp_nfb_iterations);
    a.presence = p.param (ParamId::amp_presence);
    a.depth = p.param (ParamId::amp_depth);
    a.voicing = nearest (ParamId::amp_voicing);
    a.brightCap = p.paramOn (ParamId::amp_bright_cap);
    a.inputHp = p.paramOn (ParamId::amp_input_hp);

    // Automatic microphone placement.
    if (p.paramOn (ParamId::amp_auto_mic))
    {
        // The auto-mic settings depend on the voicing and on whether the drive is on. Position and
        // early mix arrive normalised and are converted into the host parameters' ranges. The
        // angle is used as given, and the bright cap is forced off.
        const auto mic = getAutoMicSettings (a.voicing, driveOn);
        a.cabMic = fromNormalised (p, ParamId::amp_cab_mic, mic.position, a.cabMic);
        a.earlyRefMix = fromNormalised (p, ParamId::amp_early_mix, mic.earlyMix, a.earlyRefMix);
        a.micAngle = mic.angle;
        a.brightCap = false;
    }

    // With the drive matched to the amp, one imbalance serves every voicing.
    if (driveMatch)
        std::fill (std::begin (a.ltpImbalanceByVoicing), std::end (a.ltpImbalanceByVoicing),
                   p.param (ParamId::amp_ltp_imb_match));

    // Reactive load: by voicing and cabinet in mode 1, else from its parameters.
    const int reactiveMode = nearest (ParamId::amp_rl_mode);
    // Any nonzero mode turns the load on. Mode 1 takes its values from the voicing and cabinet
    // table. Every other mode, including 0, fills the values from the manual parameters, whether
    // or not the load is on.
    a.reactiveLoadOn = reactiveMode != 0;
    if (reactiveMode == 1)
    {
        // The voicing passes unclamped here. The cabinet size is the value already rounded into
        // the record.
        const auto load = getReactiveLoadForVoicing (nearest (ParamId::amp_voicing), a.cabSize);
        a.reactiveLoadHz = load.frequencyHz;
        a.reactiveLoadDepthDb = load.depthDb;
        a.reactiveLoadQ = load.q;
    }
    else
    {
        a.reactiveLoadHz = p.param (ParamId::amp_rl_freq);
        a.reactiveLoadDepthDb = p.param (ParamId::amp_rl_depth_db);
        a.reactiveLoadQ = p.param (ParamId::amp_rl_q);
    }

    // Channel 2 always runs its tube stages anti-aliased, with a power-drive floor.
    if (nearest (ParamId::amp_channel) == 1)
    {
        // Channel 2 forces bias excursion with the slow attack, and ADAA on both the amp and
        // pentode stages, whatever their own switches say.
        a.channel2 = true;
        a.ch2Extreme = p.paramOn (ParamId::amp_ch2_extreme);
        a.biasExcursion = true;
        a.slowExcursionAttack = true;
        a.ampAdaa = true;
        a.pentodeAdaa = true;
        // The voicing is clamped to 0..3 because it indexes the four-entry floor table.
        const int v = std::clamp (nearest (ParamId::amp_voicing), 0, 3);
        // The floor only raises the drive. On voicing 2 a drive of 0.3 becomes 0.45, while 0.8
        // stays 0.8.
        a.powerDrive = std::max (a.powerDrive, kChannel2PowerDriveFloor[v]);
    }

    // The on/off state was read before the record was reset, and it goes back to the caller
    // separately from the record.
    return ampOn;
}

//==============================================================================
void AmpResetState::prepare (double sampleRate)
{
    // The ramp is set to floor(0.01 × rate) steps, which is 480 at 48 kHz. Current and target are
    // both 1, so the state starts idle at full gain.
    fade.reset ((int) std::floor (0.01 * sampleRate));
    fade.setCurrentAndTargetValue (1.0f);
    phase = idle;
    silenceRemaining = 0;
    // Any request left over from before prepare is dropped.
    request.store (false);
}

// The exchange clears the flag as it reads it, so each request is acted on at most once.
void AmpResetState::takeRequest (double sampleRate)
{
    if (! request.exchange (false))
        return;

    switch (phase)
    {
        // A second request during a fade out changes nothing; the fade goes on from where it is.
        case fadingOut:
            break; // already fading out from where it is
        // During silence a new request restarts the 12 ms countdown, which is 576 samples at 48
        // kHz. The model is then reset once, at the end.
        case silent:
            silenceRemaining = (int) (sampleRate * 0.012);
            break;
        case fadingIn:
        case idle:
        default:
        {
            // From the current gain, which is full level when idle: never a jump.
            const float from = fade.getCurrentValue();
            // reset() sets the smoother's current value to its target, so mid fade-in the current
            // value would jump to 1. Saving from beforehand and restoring it keeps the 8 ms fade
            // out starting at the gain actually heard.
            fade.reset (sampleRate, 0.008);
            fade.setCurrentAndTargetValue (from);
            fade.setTargetValue (0.0f);
            phase = fadingOut;
            break;
        }
    }
}

// Call once per block after takeRequest. It shapes the block according to the phase, and phases
// change only at block boundaries.
void AmpResetState::apply (float* samples, int numSamples, double sampleRate, AmpModel& model)
{
    switch (phase)
    {
        case fadingOut:
            // The gain ramps per sample, and the end of the fade is checked only after the whole
            // block. Silence therefore begins with the next block.
            for (int i = 0; i < numSamples; ++i)
                samples[i] *= fade.getNextValue();
            if (! fade.isSmoothing())
            {
                phase = silent;
                silenceRemaining = (int) (sampleRate * 0.012);
            }
            break;

        case silent:
            std::fill (samples, samples + numSamples, 0.0f);
            // The countdown drops by whole blocks, so the silence lasts at least 12 ms, rounded up
            // to the block size.
            silenceRemaining -= numSamples;
            if (silenceRemaining < 1)
            {
                // The model resets while the output is zero, so the jump in its states is not
                // heard. The output then fades in from 0 over 45 ms.
                model.reset();
                fade.reset (sampleRate, 0.045);
                fade.setCurrentAndTargetValue (0.0f);
                fade.setTargetValue (1.0f);
                phase = fadingIn;
            }
            break;

        case fadingIn:
            for (int i = 0; i < numSamples; ++i)
                samples[i] *= fade.getNextValue();
            if (! fade.isSmoothing())
                phase = idle;
            break;

        case idle:
        default:
            // Idle samples pass through at full gain. The smoother is only advanced, and its state
            // stays consistent for the next request.
            fade.skip (numSamples);
            break;
    }
}
