/*
 * Runs a per-sample compressor over a mono buffer and publishes its meter readings.
 * VarnuProcessor::processCompressor reads the parameters into a CompressorControls record once per
 * block. It passes that record and the on/off smoother to CompressorState::process, then stores
 * the gain reduction, detector level and threshold for the meters. CompressorState keeps the
 * filter, envelope and gain memories from one block to the next, and prepare clears them. process
 * works out every coefficient once per block, then for each sample runs emphasis, side-chain
 * filtering, detection, the static curve, gain smoothing, saturation, post-emphasis and the
 * blends.
 */
#include "shared/engine/Compressor.h"

#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

// dbMode is left alone, so the smoothing mode survives; gainLinear 1 means no reduction.
void CompressorState::prepare() noexcept
{
    scHighpass.reset();
    scLowpass.reset();
    preEmphasis.reset();
    postEmphasis.reset();
    fastEnvelope = slowEnvelope = 0.0f;
    meanSquare = 0.0f;
    lastReduction = 0.0f;
    gainDb = 0.0f;
    gainLinear = 1.0f;
}

float CompressorState::gainReductionDb() const noexcept
{
    // The floor limits the meter to -80 dB; gainLinear 0.5 reads about -6.02 dB.
    return 20.0f * std::log10 (std::max (gainLinear, 0.0001f));
}

float CompressorState::detectorDb() const noexcept
{
    return 20.0f * std::log10 (std::max (std::max (fastEnvelope, slowEnvelope), 0.0001f));
}

float CompressorState::process (float* x, int n, float fs, const CompressorControls& c,
                                juce::SmoothedValue<float>& onOff) noexcept
{
    // Section corners stay below the Nyquist frequency at any rate.
    const double nyquistGuard = 0.49 * (double) fs;
    auto corner = [nyquistGuard] (float f) { return std::min ((double) f, nyquistGuard); };

    // Maps 0..1 onto -55..-5 dB: 0.5 gives -30 dB, about 0.0316 linear.
    const float thresholdDb = c.threshold * 50.0f - 55.0f;
    const float threshold = std::pow (10.0f, thresholdDb / 20.0f);
    // The fraction of each dB over the threshold that is removed: ratio 4 gives 0.75.
    const float slope = 1.0f - 1.0f / c.ratio;
    // Example: sustain 0.5, threshold -30 dB, ratio 4 gives 1.5 + 0.75 * 30 * 0.18 = 5.55 dB.
    const float makeUpDb = 3.0f * c.sustain - slope * thresholdDb * 0.18f;
    const float makeUp = std::pow (10.0f, makeUpDb / 20.0f);
    // The attack time in ms is 12 - 11 * sustain: 12 ms at sustain 0, 1 ms at sustain 1.
    const float attackCoeff = std::exp (-1.0f / ((12.0f - 11.0f * c.sustain) * fs * 0.001f));
    const float fastCoeff = std::exp (-1.0f / (fs * c.fastReleaseMs * 0.001f));
    // Sustain stretches the slow release by up to 2.5 times.
    const float slowCoeff = std::exp (-1.0f / ((1.0f + 1.5f * c.sustain) * c.slowReleaseMs * fs * 0.001f));
    const float smooth10 = std::exp (-1.0f / (0.01f * fs));
    const float smooth2 = std::exp (-1.0f / (0.002f * fs));
    const float msCoeff = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 50.0f / fs);
    const float satDrive = 1.0f + 3.0f * c.saturation;
    const bool saturate = c.saturation > 0.001f;
    // Subtracting tanh(0.025) makes zero input still give zero output in the asymmetric curve.
    const float asymOffset = std::tanh (0.025f);

    const auto scHp = dsp::SvfCoeffs::make (corner (c.scHighPassHz), fs, 1.414);
    // At 19.5 kHz and above the side-chain low-pass is skipped entirely.
    const bool useLowPass = c.scLowPassHz < 19500.0f;
    const auto scLp = dsp::SvfCoeffs::make (corner (c.scLowPassHz), fs, 1.414);

    // Dividing the dB by 40 makes preA squared the linear gain. At 0 dB, preA * preA - 1 is zero,
    // so the emphasis term adds nothing.
    const float preA = std::pow (10.0f, c.preDb / 40.0f);
    const auto pre = dsp::SvfCoeffs::make (corner (c.preFreqHz), fs, 1.0 / (preA * 0.7));
    const float preGain = (preA * preA - 1.0f) * pre.k;
    const float postA = std::pow (10.0f, c.postDb / 40.0f);
    const auto post = dsp::SvfCoeffs::make (corner (c.postFreqHz), fs, 1.0 / (postA * 0.7));
    const float postGain = (postA * postA - 1.0f) * post.k;

    const float halfKnee = c.kneeDb * 0.5f;

    // Entering dB mode seeds gainDb from the current linear gain so the gain does not jump; the
    // 1e-6 floor is -120 dB.
    if (c.dbSmoothing != dbMode)
    {
        if (c.dbSmoothing)
            gainDb = 20.0f * std::log10 (std::max (gainLinear, 0.000001f));
        dbMode = c.dbSmoothing;
    }

    for (int i = 0; i < n; ++i)
    {
        const float dry = x[i];
        const float emphasised = dry + preGain * preEmphasis.process (dry, pre).band;

        // The high-pass is taken as the input minus the filter's low output.
        const float hp = emphasised - scHighpass.process (emphasised, scHp).low;
        const float sc = useLowPass ? scLowpass.process (hp, scLp).low : hp;

        meanSquare += (sc * sc - meanSquare) * msCoeff;
        const float rms = std::sqrt (meanSquare);
        // crest 1 detects pure RMS, crest 0 pure rectified peak.
        const float level = c.crest * rms + (1.0f - c.crest) * std::abs (sc);

        // Both envelopes share the attack; they differ in their release.
        auto follow = [level, attackCoeff] (float& envelope, float releaseCoeff)
        {
            if (level > envelope)
                envelope = attackCoeff * envelope + (1.0f - attackCoeff) * level;
            else
                envelope = (1.0f - releaseCoeff) * level + releaseCoeff * envelope;
        };
        follow (fastEnvelope, fastCoeff);
        follow (slowEnvelope, slowCoeff);

        // The larger envelope wins, so the slow one holds the reduction after the fast one has
        // released.
        const float det = std::max (fastEnvelope, slowEnvelope);

        float staticDb = 0.0f;
        // Keeps log10 away from zero; below these levels no reduction is applied.
        if (det > 0.0001f && threshold > 0.0001f)
        {
            const float over = 20.0f * std::log10 (det / threshold);
            // Soft knee example: knee 6 dB, ratio 4, 0 dB over gives -0.75 * 9 / 12 = -0.5625 dB.
            // Above the knee, 10 dB over gives -7.5 dB.
            if (halfKnee > 0.1f && over > -halfKnee && over < halfKnee)
                staticDb = -slope * (over + halfKnee) * (over + halfKnee) / (4.0f * halfKnee);
            else if (over >= halfKnee)
                staticDb = -slope * over;
        }

        // K is never positive; without reduction the power is exactly 1, so skip it.
        const float staticGain = staticDb < 0.0f ? std::pow (10.0f, staticDb / 20.0f) : 1.0f;
        // The fraction of linear gain removed, 0 when not compressing.
        const float reduction = 1.0f - staticGain;

        if (dbMode)
        {
            // A release of more than 0.5 dB uses the 2 ms smoothing and a smaller one uses 10 ms.
            // When more reduction is needed, the attack coefficient overrides both.
            float coeff = staticDb - gainDb > 0.5f ? smooth2 : smooth10;
            if (gainDb > staticDb)
                coeff = attackCoeff;
            gainDb = (1.0f - coeff) * staticDb + coeff * gainDb;
            // 0.11512925 is ln(10) / 20, so this equals 10^(gainDb/20).
            gainLinear = std::exp (gainDb * 0.11512925f);
            lastReduction = reduction;
        }
        else
        {
            // Linear mode has no attack path: a drop in reduction of more than 0.0005 uses 2 ms,
            // anything else 10 ms.
            const float coeff = lastReduction - reduction > 0.0005f ? smooth2 : smooth10;
            lastReduction = reduction;
            gainLinear = (1.0f - coeff) * staticGain + coeff * gainLinear;
        }

        float y = emphasised * gainLinear * makeUp;

        if (saturate)
        {
            // Drive reaches full satDrive once the reduction is 0.5; saturation 1 gives a drive of
            // 4.
            const float drive = 1.0f + std::min (1.0f, 2.0f * reduction) * (satDrive - 1.0f);
            if (c.type == 2)
                y = (std::tanh (drive * y + 0.025f) - asymOffset) / drive;
            else
                y = std::tanh (drive * y) / drive;
        }

        const float out = y + postGain * postEmphasis.process (y, post).band;
        const float wet = c.blend * out + (1.0f - c.blend) * dry;
        const float s = onOff.getNextValue();
        // s ramps between 0 and 1 per sample, crossfading dry against the wet path.
        x[i] = (1.0f - s) * dry + s * wet;
    }

    return thresholdDb;
}

void VarnuProcessor::processCompressor (float* samples, int numSamples, float sampleRate)
{
    // The compressor is skipped only when it is off and no fade is still running.
    if (! compOnOffSmoother.isSmoothing() && ! paramOn (ParamId::comp_on))
    {
        // Idle: nothing runs and the state stays frozen until it is switched on.
        compOnOffSmoother.skip (numSamples);
        MeterReadings.compGainDb.store (0.0f, std::memory_order_relaxed);
        MeterReadings.compDetectorDb.store (-60.0f, std::memory_order_relaxed);
        return;
    }

    CompressorControls c;
    c.threshold = param (ParamId::comp_thresh);
    c.blend = param (ParamId::comp_blend);
    c.sustain = param (ParamId::comp_sustain);
    // The stored value is rounded so that only 2 selects asymmetric saturation.
    c.type = (int) std::nearbyint (param (ParamId::comp_type));
    c.dbSmoothing = paramOn (ParamId::comp_db_smooth);
    c.scHighPassHz = paramClamped (ParamId::comp_magic_sc_hp);
    c.scLowPassHz = param (ParamId::comp_sc_lp_freq);
    c.preFreqHz = paramClamped (ParamId::comp_magic_pre_freq);
    c.preDb = paramClamped (ParamId::comp_magic_pre_db);
    c.postFreqHz = paramClamped (ParamId::comp_magic_post_freq);
    c.postDb = paramClamped (ParamId::comp_magic_post_db);
    c.kneeDb = paramClamped (ParamId::comp_magic_knee);
    c.ratio = paramClamped (ParamId::comp_magic_ratio);
    c.fastReleaseMs = paramClamped (ParamId::comp_magic_fast_rel);
    c.slowReleaseMs = paramClamped (ParamId::comp_magic_slow_rel);
    c.crest = paramClamped (ParamId::comp_magic_crest);
    c.saturation = paramClamped (ParamId::comp_magic_sat);

    const float thresholdDb = compressorState.process (samples, numSamples, sampleRate, c, compOnOffSmoother);

    MeterReadings.compGainDb.store (compressorState.gainReductionDb(), std::memory_order_relaxed);
    MeterReadings.compDetectorDb.store (compressorState.detectorDb(), std::memory_order_relaxed);
    MeterReadings.compThresholdDb.store (thresholdDb, std::memory_order_relaxed);
}
