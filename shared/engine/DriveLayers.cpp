#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Nearest integer, halves to even. The value is held inside [lo, hi] first, so
// whatever a hidden cell holds (huge, infinite, not a number) converts safely.
int nearestWithin (float v, int lo, int hi) noexcept
{
    return (int) std::nearbyint (std::max ((float) lo, std::min (v, (float) hi)));
}

// Wide enough that every comparison the circuit makes sees the same answer.
constexpr int kWideInt = 1 << 20;

bool switchedOn (float v) noexcept { return v >= 0.5f; }
} // namespace

void VarnuProcessor::pushDriveCircuitParams()
{
    DriveCircuitParams r;
    r.bias = param (ParamId::bias);
    r.volume = param (ParamId::volume);
    r.vcc = param (ParamId::vcc);
    r.rCollK = param (ParamId::r_coll_k);
    r.beta = param (ParamId::beta);
    r.cInputNf = param (ParamId::c_input_nf);
    r.cOutputNf = param (ParamId::c_output_nf);
    r.cBypassUf = param (ParamId::c_bypass_uf);
    r.diodeModel = kClipAlgorithmForType[nearestWithin (param (ParamId::circuit_clip_type), 0, 2)];
    r.asymmetry = param (ParamId::circuit_asymmetry);
    r.creamy = param (ParamId::circuit_creamy);
    r.preclipLpf = param (ParamId::circuit_preclip_lpf);
    r.midGain = param (ParamId::circuit_mid_gain);
    r.midFreq = param (ParamId::circuit_mid_freq);
    r.tight = param (ParamId::circuit_tight);
    r.tightHpFreq = param (ParamId::circuit_tight_hp_freq);
    r.restoreAmount = param (ParamId::circuit_tight);
    r.postLowFreq = param (ParamId::circuit_post_low_freq);
    r.softKnee = param (ParamId::circuit_soft_knee);
    r.parasiticCap = param (ParamId::circuit_parascap);
    r.millerMode = nearestWithin (param (ParamId::circuit_miller_mode), -kWideInt, kWideInt);
    r.robot = switchedOn (param (ParamId::circuit_robot));
    r.diodeAdaa = switchedOn (param (ParamId::circuit_diode_adaa));
    r.diodeSoftness = param (ParamId::circuit_diode_softness);
    r.rate = std::min ((int) circuitRateCap, nearestWithin (param (ParamId::circuit_osrate), -kWideInt, kWideInt));
    r.dcBlock = switchedOn (param (ParamId::circuit_dcblock));
    r.osFilterType = nearestWithin (param (ParamId::circuit_os_filter_type), -kWideInt, kWideInt);
    r.sagOn = switchedOn (param (ParamId::circuit_sag_on));
    r.sagDepth = param (ParamId::circuit_sag_depth);
    r.sagAttackMs = param (ParamId::circuit_sag_attack_ms);
    r.sagReleaseMs = param (ParamId::circuit_sag_release_ms);
    r.wobbleOn = switchedOn (param (ParamId::circuit_asym_wobble_on));
    r.wobbleDepth = param (ParamId::circuit_asym_wobble_depth);
    r.wobbleRate = param (ParamId::circuit_asym_wobble_rate);
    r.autoMakeup = param (ParamId::circuit_auto_makeup);
    r.hfTame = param (ParamId::circuit_hf_tame);
    r.idleSquelch = switchedOn (param (ParamId::circuit_idle_squelch));
    mainCircuit.params = r;
    mainCircuit.dirty = true;

    r.bias = param (ParamId::pro_layer_bias);
    r.robot = switchedOn (param (ParamId::pro_layer_robot));
    layerCircuit.params = r;
    layerCircuit.dirty = true;

    // In parallel both paths carry the same delay; in series they add up.
    int latency = mainCircuit.getLatencySamples();
    // (the topology is read exactly as the block chain reads it)
    if ((int) std::nearbyint (paramClamped (ParamId::pro_topology)) == 1)
        latency += layerCircuit.getLatencySamples();

    if (latency != circuitLatency)
    {
        circuitLatency = latency;
        updateReportedLatency();
    }
}

void VarnuProcessor::processDriveLayers (float* samples, int count, int topology, float interTrimGain,
                                         float layerLevelGain)
{
    if (topology == 1)
    {
        mainCircuit.process (samples, count);
        if (! juce::exactlyEqual (interTrimGain, 1.0f))
            for (int i = 0; i < count; ++i)
                samples[i] *= interTrimGain;
        layerCircuit.process (samples, count);
        parMixSmoother.skip (count);
        return;
    }

    if (topology == 2)
    {
        // Sized by prepareToPlay; only a block longer than any before it grows it.
        if (layerParallelBuffer.getNumChannels() != 1 || layerParallelBuffer.getNumSamples() != count)
            layerParallelBuffer.setSize (1, count, false, false, true);
        float* layer = layerParallelBuffer.getWritePointer (0);
        std::copy (samples, samples + count, layer);

        mainCircuit.process (samples, count);
        layerCircuit.process (layer, count);
        for (int i = 0; i < count; ++i)
        {
            const float m = parMixSmoother.getNextValue();
            samples[i] = m * layerLevelGain * layer[i] + (1.0f - m) * samples[i];
        }
        return;
    }

    mainCircuit.process (samples, count);
    parMixSmoother.skip (count);
}

//==============================================================================
// The drive's latency is reported whether or not it runs, so the path that
// bypasses it is delayed by the same amount: the report stays true with the
// drive off, and the on/off crossfade mixes two signals that line up.
void VarnuProcessor::prepareDriveDryDelay()
{
    driveDryDelay.setSize ((size_t) (mainCircuit.getMaxLatencySamples() + layerCircuit.getMaxLatencySamples()) + 1);
}

void VarnuProcessor::delayDriveDryPath (float* samples, int count) noexcept
{
    const auto delay = (size_t) std::clamp (circuitLatency, 0, (int) driveDryDelay.size() - 1) + 1;
    for (int i = 0; i < count; ++i)
    {
        driveDryDelay.push (samples[i]);
        samples[i] = driveDryDelay.read (delay);
    }
}

void VarnuProcessor::feedDriveDryPath (const float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        driveDryDelay.push (samples[i]);
}
