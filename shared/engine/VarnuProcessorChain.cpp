#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// A rate the host gives that is 0, negative or not a number counts as 48 kHz;
// absurdly high rates are held at 768 kHz so no buffer or count overflows.
double usableSampleRate (double sampleRate) noexcept
{
    if (! (sampleRate > 0.0))
        return 48000.0;
    return std::min (sampleRate, 768000.0);
}

// The oversampling ceiling of the drive circuits and of the amplifier.
std::int32_t rateCapFor (double sampleRate) noexcept
{
    if (sampleRate <= 50000.0)
        return 3;
    return sampleRate <= 100000.0 ? 2 : 1;
}

int rampSamples (double seconds, double sampleRate) noexcept
{
    return (int) std::floor (seconds * sampleRate);
}

// Sizes a one-channel work buffer to n samples; it allocates only when a block
// is longer than any before it.
float* sizeMono (juce::AudioBuffer<float>& buffer, int n)
{
    buffer.setSize (1, n, false, false, true);
    return buffer.getWritePointer (0);
}

void multiply (float* x, int n, float g) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= g;
}
} // namespace

float VarnuProcessor::paramClamped (ParamId id) const noexcept
{
    const auto& row = ParameterCatalogue::spec (id);
    const float v = param (id);
    if (! (v >= row.start))
        return row.start;
    return v > row.end ? row.end : v;
}

void VarnuProcessor::copyChainToChannels (juce::AudioBuffer<float>& buffer, const float* chain, int n) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        std::copy (chain, chain + n, buffer.getWritePointer (ch));
}

//==============================================================================
void VarnuProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const double fs = usableSampleRate (sampleRate);
    // Storage is reserved for blocks up to 65536 samples; a host that promises
    // more still gets longer blocks processed, the buffers growing when one arrives.
    const int maxBlock = std::clamp (maximumExpectedSamplesPerBlock, 0, 1 << 16);

    currentSampleRate = fs;
    circuitRateCap = ampRateCap = rateCapFor (fs);
    outputWidthKnown.store (false, std::memory_order_release);

    mainCircuit.prepare (fs, maxBlock);
    layerCircuit.prepare (fs, maxBlock);
    prepareDriveDryDelay();
    layerParallelBuffer.setSize (1, maxBlock);

    parMixSmoother.reset (rampSamples (0.02, fs));
    parMixSmoother.setCurrentAndTargetValue (paramClamped (ParamId::pro_par_mix));

    circuitLatency = -1;
    lastReportedLatency = -1;

    outputLimiter.prepare (fs);

    // The first push reports the circuit latency (circuitLatency was reset above).
    pushDriveCircuitParams();

    delayUnit.prepare (fs, maxBlock);
    reverbUnit.prepare (fs, maxBlock);
    inputBoost.prepare (fs);

    eqPreCopy.setSize (2, maxBlock);
    eqPreCopy.clear();
    eqAutoGainSmoother.reset (rampSamples (0.05, fs));
    eqAutoGainSmoother.setCurrentAndTargetValue (1.0f);
    eqBypassSmoother.reset (rampSamples (0.03, fs));
    eqBypassSmoother.setCurrentAndTargetValue (paramOn (ParamId::io_eq_bypass) ? 0.0f : 1.0f);

    const auto fsf = (float) fs;
    autoGainState.prepare (fsf);

    meterMsCoeff = 1.0f - std::exp (-1.0f / (0.3f * fsf));
    meterReleaseCoeff = 1.0f - std::exp (-1.0f / (2.0f * fsf));
    meterHoldSamples = (std::int32_t) (1.5f * fsf);
    inputMeter.clear();
    outputMeter.clear();

    if (tunerThread == nullptr)
    {
        tunerThread = std::make_unique<TunerThread> (*this);
        tunerThread->startThread (juce::Thread::Priority::normal);
    }

    // A module already on keeps its level; only the ramp length follows the rate.
    for (auto* smoother : { &driveOnOffSmoother, &compOnOffSmoother, &ampOnOffSmoother, &delayOnOffSmoother,
                            &reverbOnOffSmoother, &doublerOnOffSmoother })
        smoother->reset (rampSamples (0.015, fs));

    ampResetState.prepare (fs);
    doublerState.clear();

    for (auto* buffer : { &reverbDryCopy, &delayDryCopy, &inputStageCopy, &chainBuffer, &driveDryCopy })
    {
        buffer->setSize (1, maxBlock);
        buffer->clear();
    }

    stereoWidenState.clear();
    pingPongPhase = 0.0;

    compressorState.prepare();
    noiseGateState.prepare();
    outputEqState.reset();
    for (auto& section : hpSections)
        section.reset();
    pitchTracker.prepare();
    outputLimiter.resetGains();

    // Prebuild the power table the first block will look up: the screen
    // voltage as stored, which a voicing may have put past its range.
    ampModel.prepare (fs, maxBlock);
    ampModel.prebuildPowerTable (nearestParamInt (param (ParamId::amp_nl_curve_power)),
                                 param (ParamId::amp_pentode_vsg));
}

void VarnuProcessor::releaseResources()
{
    stopTunerThread();
}

void VarnuProcessor::updateReportedLatency()
{
    const int total = circuitLatency + outputLimiter.activeLookahead;
    if (total == lastReportedLatency)
        return;
    if (total != getLatencySamples())
        setLatencySamples (total);
    lastReportedLatency = total;
}

//==============================================================================
void VarnuProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    handleMidiMessages (midi);

    const bool driveOff = paramOn (ParamId::bypass);
    pushDriveCircuitParams();

    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numChannels < 1)
        return; // nothing to read or write
    const float fs = (float) currentSampleRate;

    driveOnOffSmoother.setTargetValue (driveOff ? 0.0f : 1.0f);
    compOnOffSmoother.setTargetValue (paramOn (ParamId::comp_on) ? 1.0f : 0.0f);
    ampOnOffSmoother.setTargetValue (paramOn (ParamId::amp_on) ? 1.0f : 0.0f);
    delayOnOffSmoother.setTargetValue (paramOn (ParamId::dly_on) ? 1.0f : 0.0f);
    reverbOnOffSmoother.setTargetValue (paramOn (ParamId::rev_on) ? 1.0f : 0.0f);
    doublerOnOffSmoother.setTargetValue (paramOn (ParamId::dbl_on) ? 1.0f : 0.0f);

    // The mono chain runs on a copy of input channel 0. A non-finite input
    // sample becomes 0 here, so no filter state downstream is ever poisoned.
    float* chain = sizeMono (chainBuffer, n);
    {
        const float* in = buffer.getReadPointer (0);
        for (int i = 0; i < n; ++i)
            chain[i] = std::isfinite (in[i]) ? in[i] : 0.0f;
    }

    processInputStage (chain, n, fs);

    // Input metering, and the input level that auto gain steers towards.
    autoGainState.measureInput (chain, n);
    inputMeter.process (chain, n, meterMsCoeff, meterReleaseCoeff, meterHoldSamples);
    MeterReadings.inputRms.store (std::sqrt (std::max (0.0f, inputMeter.meanSquare)), std::memory_order_relaxed);
    MeterReadings.inputPeak.store (inputMeter.peak, std::memory_order_relaxed);

    pitchTracker.process (chain, n, currentSampleRate, tunerHandoff,
                          paramOn (ParamId::tuner_mpm_on) && tunerActive.load (std::memory_order_relaxed));

    float* key = sizeMono (inputStageCopy, n);
    std::copy (chain, chain + n, key);
    inputScope.push (chain, n);

    const bool compFirst = paramOn (ParamId::chain_comp_first);
    if (compFirst)
        processCompressor (chain, n, fs);

    // Drive section, crossfaded against the dry signal while it fades in or out.
    {
        const int topology = (int) std::nearbyint (paramClamped (ParamId::pro_topology));
        const float trimGain = juce::Decibels::decibelsToGain (paramClamped (ParamId::pro_inter_trim_db), -100.0f);
        const float layerGain = juce::Decibels::decibelsToGain (paramClamped (ParamId::pro_layer_level_db), -100.0f);
        parMixSmoother.setTargetValue (paramClamped (ParamId::pro_par_mix));

        if (driveOnOffSmoother.isSmoothing())
        {
            float* dry = sizeMono (driveDryCopy, n);
            std::copy (chain, chain + n, dry);
            delayDriveDryPath (dry, n);
            processDriveLayers (chain, n, topology, trimGain, layerGain);
            for (int i = 0; i < n; ++i)
            {
                const float f = driveOnOffSmoother.getNextValue();
                chain[i] = (1.0f - f) * dry[i] + f * chain[i];
            }
        }
        else if (driveOff)
        {
            // Faded out: the circuits do not run and keep their state.
            delayDriveDryPath (chain, n);
            driveOnOffSmoother.skip (n);
            parMixSmoother.skip (n);
        }
        else
        {
            feedDriveDryPath (chain, n);
            processDriveLayers (chain, n, topology, trimGain, layerGain);
            driveOnOffSmoother.skip (n);
        }
    }

    noiseGateState.process (chain, key, n, fs, param (ParamId::gate_thresh), driveOff);
    MeterReadings.gateGain.store (noiseGateState.gain, std::memory_order_release);

    if (! compFirst)
        processCompressor (chain, n, fs);

    // Master volume attenuates only: its upper range leaves the level at unity.
    {
        const float v = param (ParamId::master_vol);
        const float g = v * v;
        if (g < 0.999f)
            multiply (chain, n, g);
    }

    // Amplifier, with the click-free reset a voicing change may have asked for.
    {
        AmpParams ampParams;
        const bool ampOn = fillAmpParams (*this, ampParams);
        ampResetState.takeRequest (currentSampleRate);
        ampModel.process (chain, n, ampParams, ampOnOffSmoother, ampOn);
        ampResetState.apply (chain, n, currentSampleRate, ampModel);
    }

    // The doubler outranks the stereo delay, which outranks the stereo reverb.
    const bool doubler = paramOn (ParamId::dbl_on) || doublerOnOffSmoother.isSmoothing();
    const bool delayOn = paramOn (ParamId::dly_on);
    const bool stereoDelay = param (ParamId::dly_stereo) > 0.001f && delayOn && numChannels >= 2 && ! doubler;
    const bool pingPong = stereoDelay && paramOn (ParamId::dly_pingpong);

    DelayParams delayParams;
    fillDelayParams (delayParams);
    if (stereoDelay)
    {
        float* dry = sizeMono (delayDryCopy, n);
        std::copy (chain, chain + n, dry);
        delayParams.mix = 1.0f; // the stereo section mixes dry and wet
    }
    runDelayTiming (delayParams, n);
    delayUnit.process (chain, n, delayParams, delayOnOffSmoother, delayOn);

    const bool reverbOn = paramOn (ParamId::rev_on);
    const bool stereoReverb = param (ParamId::rev_stereo) > 0.001f && reverbOn && numChannels >= 2 && ! doubler
                              && ! stereoDelay;
    ReverbParams reverbParams;
    fillReverbParams (reverbParams);
    if (stereoReverb)
    {
        float* dry = sizeMono (reverbDryCopy, n);
        std::copy (chain, chain + n, dry);
        reverbParams.mix = 1.0f;
    }
    reverbUnit.process (chain, n, reverbParams, reverbOnOffSmoother, reverbOn);

    // Polarity: the switch's "on" (its default) keeps the chain's polarity.
    if (param (ParamId::phase_inv) <= 0.5f)
        multiply (chain, n, -1.0f);

    stereoOutput.store (numChannels >= 2);
    outputWidthKnown.store (true, std::memory_order_release);
    if (numChannels >= 2 && doubler)
    {
        processDoubler (buffer, chain, n);
    }
    else
    {
        if (numChannels >= 2 && stereoDelay)
            processStereoDelay (buffer, chain, n, pingPong, delayParams.timeMs);
        else if (numChannels >= 2 && stereoReverb)
            processStereoReverb (buffer, chain, n);
        else
            copyChainToChannels (buffer, chain, n);
        doublerOnOffSmoother.skip (n);
    }
    if (numChannels >= 2)
        applyReverbCrossFeed (buffer, n);

    processOutputEqualiser (buffer);
    processAutoGain (buffer);

    // The limiter looks ahead only while the host renders offline.
    {
        const int lookahead = isNonRealtime() && outputLimiter.lookaheadLength > 0 ? outputLimiter.lookaheadLength : 0;
        if (lookahead != outputLimiter.activeLookahead)
        {
            outputLimiter.activeLookahead = lookahead;
            updateReportedLatency();
        }
        processLimiter (buffer, lookahead);
    }

    // Nothing non-finite ever leaves the processor.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* out = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (out[i]))
                out[i] = 0.0f;
    }

    outputScope.push (buffer.getReadPointer (0), n);

    if (tunerActive.load (std::memory_order_relaxed) && tunerMute.load (std::memory_order_relaxed))
        buffer.clear();
    if (outputMuted.load (std::memory_order_relaxed) && ! buffer.hasBeenCleared())
        buffer.clear();

    outputMeter.process (buffer.getReadPointer (0), n, meterMsCoeff, meterReleaseCoeff, meterHoldSamples);
    MeterReadings.outputRms.store (std::sqrt (std::max (0.0f, outputMeter.meanSquare)), std::memory_order_relaxed);
    MeterReadings.outputPeak.store (outputMeter.peak, std::memory_order_relaxed);
}
