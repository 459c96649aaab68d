/*
 * A tape-style echo and its timing. runDelayTiming works out the echo time, either raw or
 * tempo-synced, and publishes the host tempo, time and echo phase. It then writes the time into
 * the DelayParams record. fillDelayParams resets that record first, so it must run before
 * runDelayTiming or the time reverts to the default. DelayUnit::prepare sizes the ring and resets.
 * process writes the input plus soft-limited feedback into the ring and reads a modulated
 * fractional delay. The coloured version of the read feeds back, while the clean read is faded in,
 * ducked and mixed.
 */
#include "shared/engine/DelayUnit.h"

#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
constexpr double kPi = dsp::pi;

// The largest ring a preparation allocates: two seconds up to about 8.4 MHz.
// Only absurd sample rates reach it; it keeps them from exhausting memory.
constexpr std::size_t kLargestRing = std::size_t (1) << 24;

// Any non-finite parameter falls back to a known value.
float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

// Parabolic sine of peak 0.5 at phase p (0..1).
inline float parabolicWave (float p) noexcept { return 8.0f * (p - 0.5f) * (0.5f - std::abs (p - 0.5f)); }

// Triangle through 0, +1, -1 at phase p (0..1).
inline float triangleWave (float p) noexcept
{
    // Examples: p 0.25 gives 1, p 0.5 gives 0, p 0.75 gives -1, and p 0.9 gives t 3.6, then -0.4.
    float t = 4.0f * p;
    if (t > 3.0f)
        t -= 4.0f;
    else if (t > 1.0f)
        t = 2.0f - t;
    return t;
}

inline void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    // One subtraction keeps the phase in 0..1 as long as the increment stays below 1.
    if (phase >= 1.0f)
        phase -= 1.0f;
}
} // namespace

//==============================================================================
float effectiveDelayTimeMs (float timeMs, bool sync, bool followHost, float hostBpm, float bpm, float noteDivision) noexcept
{
    if (! sync)
        return timeMs;

    const float tempo = dsp::clampOrLow ((followHost && hostBpm > 1.0f) ? hostBpm : bpm, 40.0f, 300.0f);
    // Rounding and clamping to 0..4 keeps the index inside the five-entry table.
    const int division = dsp::roundClamped (noteDivision, 0, 4);
    // Example: 120 BPM, division 2 (factor 0.5) gives 500 * 0.5 = 250 ms.
    const float t = 60000.0f / tempo * kNoteDivisionFactors[(size_t) division];
    return dsp::clampOrLow (t, 20.0f, 2000.0f);
}

float delayPhaseAt (std::uint64_t clock, float timeMs, double sampleRate) noexcept
{
    const float longest = (float) (4.0 * sampleRate);
    float length = (float) (timeMs * 0.001 * sampleRate);
    length = length < longest ? length : longest;
    length = length > 64.0f ? length : 64.0f;
    const auto period = (std::uint64_t) length;
    // Example: 350 ms at 48 kHz is a period of 16800; a clock of 20000 gives 3200 / 16800, about
    // 0.19.
    return (float) (clock % period) / length;
}

float hostTempoFrom (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return 0.0f;
    if (const auto position = playHead->getPosition())
        if (const auto bpm = position->getBpm())
            return (float) *bpm;
    return 0.0f;
}

void VarnuProcessor::runDelayTiming (DelayParams& params, int numSamples)
{
    const float hostBpm = hostTempoFrom (getPlayHead());
    MeterReadings.hostBpm.store (hostBpm, std::memory_order_release);

    const float timeMs = effectiveDelayTimeMs (param (ParamId::dly_time), paramOn (ParamId::dly_sync),
                                               paramOn (ParamId::dly_host_bpm), hostBpm, param (ParamId::dly_bpm),
                                               param (ParamId::dly_note_div));
    MeterReadings.delayTimeMs.store (timeMs, std::memory_order_release);
    // A non-finite time keeps the record's previous time.
    params.timeMs = finiteOr (timeMs, params.timeMs);

    // Negative block sizes add nothing to the clock.
    phaseClock += (std::uint64_t) juce::jmax (0, numSamples);
    MeterReadings.delayPhase.store (delayPhaseAt (phaseClock, timeMs, currentSampleRate), std::memory_order_release);
}

// Every member but the time, which the timing step sets. A non-finite stored
// value keeps the record's default.
void VarnuProcessor::fillDelayParams (DelayParams& d)
{
    d = DelayParams();
    const auto get = [this] (ParamId id, float fallback) { return finiteOr (param (id), fallback); };
    d.feedback = get (ParamId::dly_feedback, d.feedback);
    d.mix = get (ParamId::dly_mix, d.mix);
    d.character = get (ParamId::dly_character, d.character);
    d.wowDepthMs = get (ParamId::dly_wow_depth, d.wowDepthMs);
    d.wowRateHz = get (ParamId::dly_wow_rate, d.wowRateHz);
    d.flutterDepthMs = get (ParamId::dly_flutter_depth, d.flutterDepthMs);
    d.flutterRateHz = get (ParamId::dly_flutter_rate, d.flutterRateHz);
    d.saturation = get (ParamId::dly_sat, d.saturation);
    d.headBumpFreqHz = get (ParamId::dly_head_bump_freq, d.headBumpFreqHz);
    d.headBumpDb = get (ParamId::dly_head_bump_db, d.headBumpDb);
    d.hiCutHz = get (ParamId::dly_hicut, d.hiCutHz);
    d.loCutHz = get (ParamId::dly_locut, d.loCutHz);
    d.modDepthMs = get (ParamId::dly_mod_depth, d.modDepthMs);
    d.modRateHz = get (ParamId::dly_mod_rate, d.modRateHz);
    d.noise = get (ParamId::dly_noise, d.noise);
    // Rounded into -1..1; read treats 0 and -1 alike as linear.
    d.interpMode = dsp::roundClamped (get (ParamId::dly_interp_mode, (float) d.interpMode), -1, 1);
    d.duckOn = paramOn (ParamId::dly_duck_on);
    d.duckThreshold = get (ParamId::dly_duck_thresh, d.duckThreshold);
    d.duckAmount = get (ParamId::dly_duck_amount, d.duckAmount);
    d.duckAttackMs = get (ParamId::dly_duck_attack, d.duckAttackMs);
    d.duckReleaseMs = get (ParamId::dly_duck_release, d.duckReleaseMs);
}

//==============================================================================
std::size_t DelayUnit::ringSizeFor (double fs) noexcept
{
    // Example: at 48 kHz, 256 + 96000 = 96256 rounds up to 131072; the clamp bounds huge or
    // invalid rates.
    const double wanted = 256.0 + std::trunc (2.0 * dsp::clampOrLow (fs, 0.0, (double) kLargestRing));
    return dsp::nextPowerOfTwo (std::min ((std::size_t) wanted, kLargestRing));
}

void DelayUnit::prepare (double newSampleRate, int /*maxBlockSize*/)
{
    sampleRate = newSampleRate;
    ring.setSize (ringSizeFor (newSampleRate));
    // prepared is set before reset; process does nothing to the audio without it.
    prepared = true;
    reset();
}

void DelayUnit::reset()
{
    clearRunningState();
    // Zeroing the fade lets the next activation compute a fresh fade-in.
    fadeLength = 0;
    fadePosition = 0;
    smoothedTimeMs = 350.0f;
}

void DelayUnit::clearRunningState() noexcept
{
    // Clears only the running memories; the fade and the smoothed time belong to reset.
    ring.clear();
    active = false;
    lastFeedback = 0.0f;
    duckEnvelope = 0.0f;
    hiCut.reset();
    loCut.reset();
    headBump.reset();
    wowPhase = flutterPhase = modPhase = 0.0f;
    feedbackDc.reset();
}

float DelayUnit::nextNoise() noexcept
{
    // Xorshift with shifts 13, 17 and 5; a nonzero seed never becomes zero.
    noiseSeed ^= noiseSeed << 13;
    noiseSeed ^= noiseSeed >> 17;
    noiseSeed ^= noiseSeed << 5;
    // seed * 2^-31 spans 0..2, so subtracting 1 gives -1..1.
    return (float) ((double) noiseSeed * 0x1p-31 - 1.0);
}

float DelayUnit::read (float delaySamples, int interpMode) const noexcept
{
    // The sample k old (the current one being 0 old) is ring.read (k + 1).
    const float d = dsp::clampOrLow (delaySamples, 2.0f, (float) ring.size() - 3.0f);
    const auto whole = (std::size_t) d;
    const float frac = d - (float) whole;
    return interpMode <= 0 ? ring.readLinear (whole + 1, frac) : ring.readLagrange (whole + 1, frac);
}

void DelayUnit::process (float* samples, int numSamples, const DelayParams& params,
                         juce::SmoothedValue<float>& onOff, bool on)
{
    // The target is set even when off, so the ramp down can run.
    onOff.setTargetValue (on ? 1.0f : 0.0f);

    // Once fully off, the ramp is skipped and the state cleared only once, on the first idle
    // block.
    if (! on && ! onOff.isSmoothing())
    {
        onOff.skip (numSamples);
        if (active)
            clearRunningState();
        return;
    }

    const double fs = sampleRate;
    // On activation the fade lasts 30 ms plus one echo: at 48 kHz and 350 ms that is 1440 + 16800
    // = 18240 samples.
    if (! active)
    {
        fadePosition = 0;
        fadeLength = dsp::truncClamped (0.03 * fs, 0, 1 << 28)
                   + dsp::truncClamped (params.timeMs * 0.001 * fs, 0, 1 << 28);
        active = true;
    }

    juce::ScopedNoDenormals noDenormals;
    if (! prepared)
        return;

    // Per-block values.
    const double e = dsp::clampOrLow ((double) params.character, 0.0, 1.0);
    const double fb = dsp::clampOrLow ((double) params.feedback, 0.0, 1.0);
    // The feedback amount is squared: 0.4 gives 0.152, and full feedback gives 0.95.
    const auto fbGain = (float) (fb * fb * 0.95);
    // Equal-power mix: 0.3 gives dry about 0.891 and wet about 0.454.
    const auto dryGain = (float) std::cos (params.mix * kPi / 2.0);
    const auto wetGain = (float) std::sin (params.mix * kPi / 2.0);
    // Character moves the cut from 20 kHz towards hiCutHz: at 0.5 and 3721 Hz it is 11860.5 Hz.
    const auto lpCoeff = (float) (1.0 - std::exp (-2.0 * kPi * (20000.0 - e * (20000.0 - params.hiCutHz)) / fs));
    const auto hpCoeff = (float) (1.0 - std::exp (-2.0 * kPi * (20.0 + e * (params.loCutHz - 20.0)) / fs));
    const auto bumpGain = (float) std::pow (10.0, e * params.headBumpDb / 40.0);
    const auto bumpG = (float) std::tan (kPi * params.headBumpFreqHz / fs);
    const double drive = 1.0 + 3.0 * e * params.saturation;
    const auto satDrive = (float) drive;
    const auto satNorm = (float) (1.0 / std::max (std::tanh (drive), 0.01));
    // Depth in ms becomes samples: 2.45 ms, character 0.5, 48 kHz gives 58.8 samples.
    const auto wowDepth = (float) (fs * e * params.wowDepthMs / 1000.0);
    const auto flutterDepth = (float) (fs * e * params.flutterDepthMs / 1000.0);
    const auto modDepth = (float) (fs * e * params.modDepthMs / 1000.0);
    const auto noiseLevel = (float) (e * params.noise);
    const auto wowInc = (float) (params.wowRateHz / fs);
    const auto flutterInc = (float) (params.flutterRateHz / fs);
    const auto modInc = (float) (params.modRateHz / fs);
    // The DC blocker's pole is near 10 Hz, floored at 0.995 for low rates.
    const auto dcR = (float) std::max (1.0 - 2.0 * kPi * 10.0 / fs, 0.995);
    const auto timeCoeff = (float) (1.0 - std::exp (-1.0 / (0.02 * fs)));
    // Floors of 0.1 ms and 1 ms keep the exponent finite.
    const auto duckAttack = (float) std::exp (-1.0 / (fs * std::max (params.duckAttackMs, 0.1f) * 0.001));
    const auto duckRelease = (float) std::exp (-1.0 / (fs * std::max (params.duckReleaseMs, 1.0f) * 0.001));

    // Below a character of 0.01 all modulation and colouring is skipped.
    const bool colourOn = e > 0.01;
    const bool satOn = e * params.saturation > 0.001;
    const bool bumpOn = e * params.headBumpDb > 0.1;
    const bool noiseOn = e * params.noise > 0.0;
    const bool wowOn = colourOn && wowDepth > 0.0001f;
    const bool flutterOn = colourOn && flutterDepth > 0.0001f;
    const bool modOn = colourOn && modDepth > 0.0001f;

    const auto fsf = (float) fs;
    const float longestRead = (float) ring.size() - 2.0f;
    const float targetTimeMs = params.timeMs;
    const int interpMode = params.interpMode;
    const bool duckOn = params.duckOn;
    const float duckThreshold = params.duckThreshold;
    const float duckAmount = params.duckAmount;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        const float ax = std::abs (x);

        const float q = ax > duckEnvelope ? duckAttack : duckRelease;
        duckEnvelope = q * duckEnvelope + (1.0f - q) * ax;

        // The time glides with a 20 ms time constant, so time changes bend the pitch rather than
        // jump.
        smoothedTimeMs += (targetTimeMs - smoothedTimeMs) * timeCoeff;

        float offset = 0.0f;
        if (colourOn)
        {
            if (wowOn)
            {
                offset += parabolicWave (wowPhase) * wowDepth;
                advancePhase (wowPhase, wowInc);
            }
            if (flutterOn)
            {
                offset += triangleWave (flutterPhase) * flutterDepth;
                advancePhase (flutterPhase, flutterInc);
            }
            if (modOn)
            {
                offset += parabolicWave (modPhase) * modDepth;
                advancePhase (modPhase, modInc);
            }
        }
        const float delay = dsp::clampOrLow (offset + smoothedTimeMs * fsf / 1000.0f, 2.0f, longestRead);

        const float f = fbGain * lastFeedback;
        // f / (1 + |f|) keeps the feedback term below 1 in magnitude; a non-finite sum is replaced
        // by 0 so it never enters the ring.
        float w = x + f / (1.0f + std::abs (f));
        if (! std::isfinite (w))
            w = 0.0f;
        // The push comes before the read, which is why read counts the current sample as 0 old.
        ring.push (w);

        float r = read (delay, interpMode);

        // c is only fed back; r stays the clean read sent to the output.
        float c = r;
        if (colourOn)
        {
            if (satOn)
            {
                const float mc = satDrive * c;
                c = mc / (1.0f + std::abs (mc)) * satNorm;
            }
            hiCut.process (c, lpCoeff);
            loCut.process (hiCut.y, hpCoeff);
            // The difference of the two low-passes is the band between the cuts.
            c = hiCut.y - loCut.y;
            if (bumpOn)
            {
                const float low = headBump.process (c, bumpG, 1.414f).low;
                // Scales only the low band: 3 dB at character 0.5 gives 10^(1.5/40), about 1.09.
                c = bumpGain * low + (c - low);
            }
            c = c / (1.0f + 0.1f * std::abs (c));
            if (noiseOn)
                c += nextNoise() * noiseLevel;
        }
        // DC is removed before the repeat is fed back into the ring.
        lastFeedback = feedbackDc.process (c, dcR);

        if (fadePosition < fadeLength)
        {
            const float u = (float) fadePosition / (float) fadeLength;
            ++fadePosition;
            // Smoothstep fade: u 0.25 gives 0.15625, u 0.5 gives 0.5.
            r *= u * u * (3.0f - 2.0f * u);
        }

        float k = 1.0f;
        // Full depth arrives at 0.04 over the threshold: an envelope of 0.12, a threshold of 0.1
        // and an amount of 0.8 give k 0.6.
        if (duckOn && duckEnvelope - duckThreshold > 0.0f)
            k = 1.0f - std::min (1.0f, 25.0f * (duckEnvelope - duckThreshold)) * duckAmount;

        const float out = x * dryGain + k * r * wetGain;
        const float v = onOff.getNextValue();
        // The on/off ramp crossfades the mixed output against the untouched input.
        samples[i] = out * v + x * (1.0f - v);
    }
}
