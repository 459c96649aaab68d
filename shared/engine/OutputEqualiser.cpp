/*
 * Implements the four-band output equaliser and the processor hook that runs it.
 * fillOutputEqSettings reads the parameters into an OutputEqSettings once per block.
 * OutputEqState::process first calls detect, which turns the dynamic bands' static gains into this
 * block's gains. It then applies the bells, their edge shoulders, the Butterworth low-pass, the
 * low-pass shoulder and the output gain in place, and resets any state gone non-finite.
 * processOutputEqualiser adds a make-up gain ramp, a crossfaded bypass and difference listening,
 * and copies channel 0 to any channel past the second.
 */
#include "shared/engine/OutputEqualiser.h"

#include "shared/engine/dsp/GainRamp.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every section's frequency stays below Nyquist, where tan(pi f / fs) keeps
// the section stable; at the usual rates no control reaches that limit.
dsp::SvfCoeffs sectionAt (double f, double fs, double k) noexcept
{
    return dsp::SvfCoeffs::make (std::min (f, 0.49 * fs), fs, k);
}

// A bell of dB gain at f with quality q: x + (A^2 - 1) k band, A = 10^(dB/40),
// k = 1 / (q A), so its centre gain is the dB asked for.
struct Bell
{
    dsp::SvfCoeffs svf;
    float mix = 0.0f;

    static Bell make (double f, double fs, double q, double gainDb) noexcept
    {
        // For example, +6 dB at q = 1 gives a ≈ 1.413, k ≈ 0.708 and mix ≈ (1.995 − 1)·0.708 ≈
        // 0.705. A 0 dB bell has mix 0 and adds nothing.
        const double a = std::pow (10.0, gainDb / 40.0);
        const double k = 1.0 / (q * a);
        return { sectionAt (f, fs, k), (float) ((a * a - 1.0) * k) };
    }
};

// Each section runs over one channel, or over both together: the two channels'
// recursions are independent, so interleaving them keeps the processor busy
// while each waits on its own previous sample. The arithmetic is the same.
template <typename Step>
void runSection (float* left, float* right, int n, dsp::TptSvf& leftState, dsp::TptSvf& rightState, Step step) noexcept
{
    auto l = leftState; // in registers: the compiler cannot rule out aliasing with the samples
    // With no right channel, rightState is neither read nor written.
    if (right == nullptr)
    {
        for (int i = 0; i < n; ++i)
            left[i] = step (l, left[i]);
    }
    else
    {
        auto r = rightState;
        for (int i = 0; i < n; ++i)
        {
            left[i] = step (l, left[i]);
            right[i] = step (r, right[i]);
        }
        // The states are written back once after the loop, so the block leaves only its final
        // state behind.
        rightState = r;
    }
    leftState = l;
}

void runBell (float* left, float* right, int n, const Bell& bell, dsp::TptSvf& leftState,
              dsp::TptSvf& rightState) noexcept
{
    runSection (left, right, n, leftState, rightState,
                [&bell] (dsp::TptSvf& s, float x) { return x + bell.mix * s.process (x, bell.svf).band; });
}

void runLowPass (float* left, float* right, int n, const dsp::SvfCoeffs& c, dsp::TptSvf& leftState,
                 dsp::TptSvf& rightState) noexcept
{
    runSection (left, right, n, leftState, rightState,
                [&c] (dsp::TptSvf& s, float x) { return s.process (x, c).low; });
}

// Attack and release of the dynamic amount per band (Low, Low-Mid, High-Mid, High), in seconds.
constexpr double kAmountAttack[4] = { 0.015, 0.025, 0.003, 0.001 };
// Both tables are indexed like settings.bands. detect turns each time into a per-sample
// coefficient exp(−1/(t·fs)); 0.08 s at 48 kHz gives about 0.99974.
constexpr double kAmountRelease[4] = { 0.08, 0.12, 0.05, 0.03 };
// The High band's detector is a Butterworth high-pass.
constexpr float kHighDetectorDamping = 1.4142271f;

// Only the two integrator states are checked; recoverFromNonFiniteState resets a section when
// either is NaN or infinite.
bool finiteSection (const dsp::TptSvf& s) noexcept { return std::isfinite (s.ic1) && std::isfinite (s.ic2); }
} // namespace

bool OutputEqSettings::bellsOn() const noexcept
{
    // The bells run if any static gain exceeds 0.05 dB in size. A NaN gain compares false and
    // counts as off.
    return std::any_of (bands.begin(), bands.end(), [] (const OutputEqBand& b) { return std::abs (b.gainDb) > 0.05f; });
}

bool OutputEqSettings::gainOn() const noexcept { return std::abs (outputGainDb) > 0.05f; }

//==============================================================================
std::array<float, 4> OutputEqState::detect (const float* left, const float* right, int n,
                                            const OutputEqSettings& settings, double fs) noexcept
{
    // These start as the static gains, which are returned unchanged when no band is dynamic.
    std::array<float, 4> gains {};
    bool anyDynamic = false;
    for (size_t b = 0; b < 4; ++b)
    {
        gains[b] = settings.bands[b].gainDb;
        anyDynamic = anyDynamic || settings.bands[b].dynamic;
    }

    // Without a dynamic band, the envelopes and amounts halve each block rather than resetting, so
    // they fade toward zero. The detector filters and programMeanSquare are left as they were.
    if (! anyDynamic)
    {
        for (size_t b = 0; b < 4; ++b)
        {
            detectorEnvelope[b] *= 0.5f;
            dynAmount[b] *= 0.5f;
        }
        return gains;
    }

    const float envAttack = (float) std::exp (-1.0 / (0.005 * fs));
    const float envRelease = (float) std::exp (-1.0 / (0.08 * fs));
    // The programme mean square uses a 0.5 s time constant. The envelope uses 5 ms attack and 80
    // ms release.
    const float c = (float) std::exp (-1.0 / (0.5 * fs));

    std::array<bool, 4> dynamic {};
    std::array<float, 4> attack {}, release {};
    std::array<dsp::SvfCoeffs, 4> detector {};
    for (size_t b = 0; b < 4; ++b)
    {
        const auto& band = settings.bands[b];
        dynamic[b] = band.dynamic;
        attack[b] = (float) std::exp (-1.0 / (kAmountAttack[b] * fs));
        release[b] = (float) std::exp (-1.0 / (kAmountRelease[b] * fs));
        // Bands 0–2 detect through a band-pass whose damping is 1/q, with q floored at 0.5 so k is
        // at most 2. The High band uses a fixed Butterworth high-pass.
        const double k = b < 3 ? 1.0 / std::max (0.5, (double) band.q) : (double) kHighDetectorDamping;
        detector[b] = sectionAt (band.freqHz, fs, k);
    }

    // Local copies, so the recursions stay in registers rather than in memory
    // the samples might share.
    std::array<float, 4> sum {};
    auto envelope = detectorEnvelope;
    auto amount = dynAmount;
    auto filters = detectorState;
    float programMs = programMeanSquare;
    for (int i = 0; i < n; ++i)
    {
        // Detection runs on the mid signal: the two channels averaged, or the left alone.
        const float m = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];
        programMs = m * m * (1.0f - c) + c * programMs;
        const float rms = std::sqrt (std::max (programMs, 1e-12f));
        // These floors keep silence from dividing by zero.
        const float divisor = std::max (rms, 1e-6f);

        for (size_t b = 0; b < 4; ++b)
        {
            if (! dynamic[b])
            {
                // A band that is not dynamic lets its amount decay at its own release rate, once
                // per sample.
                amount[b] *= release[b];
                continue;
            }
            const auto out = filters[b].process (m, detector[b]);
            const float e = b < 3 ? std::abs (detector[b].k * out.band) : std::abs (out.high);
            const float envCoeff = e > envelope[b] ? envAttack : envRelease;
            envelope[b] = (1.0f - envCoeff) * e + envCoeff * envelope[b];
            // This measures how far the band envelope stands above the programme RMS. Equal levels
            // give 0, and twice the RMS or more gives 1; an envelope of 1.5 times the RMS gives
            // 0.5.
            const float ratio = std::clamp (envelope[b] / divisor - 1.0f, 0.0f, 1.0f);
            // The amount rises with the band's attack time and falls with its release time.
            const float amountCoeff = ratio > amount[b] ? attack[b] : release[b];
            amount[b] = (1.0f - amountCoeff) * ratio + amountCoeff * amount[b];
            sum[b] += amount[b];
        }
    }
    programMeanSquare = programMs;
    detectorEnvelope = envelope;
    dynAmount = amount;
    detectorState = filters;

    for (size_t b = 0; b < 4; ++b)
    {
        // Skipping an empty block avoids dividing by n = 0.
        if (! dynamic[b] || n <= 0)
            continue;
        const float baseline = std::clamp (settings.bands[b].baseline, 0.0f, 0.5f);
        // The gain is the static dB times baseline + (1 − baseline)·mean amount. For example, −6
        // dB with baseline 0.25 and mean amount 0.4 gives −6·0.55 = −3.3 dB. The clamp keeps at
        // least half the range dynamic.
        gains[b] = settings.bands[b].gainDb * (baseline + (1.0f - baseline) * sum[b] / (float) n);
    }
    return gains;
}

std::array<float, 4> OutputEqState::process (float* left, float* right, int n, const OutputEqSettings& settings,
                                             double fs) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    // This decides whether the returned amounts are published or replaced by zeros.
    const bool anyDynamic = std::any_of (settings.bands.begin(), settings.bands.end(),
                                         [] (const OutputEqBand& b) { return b.dynamic; });
    const auto effectiveGains = detect (left, right, n, settings, fs);

    const bool bellsOn = settings.bellsOn();
    // The bells take the effective gains. Whether they run at all still depends on the static
    // gains through bellsOn.
    std::array<Bell, 4> bells {};
    for (size_t b = 0; b < 4; ++b)
        bells[b] = Bell::make (settings.bands[b].freqHz, fs, settings.bands[b].q, effectiveGains[b]);

    // Shoulders from the static gains: a boost carries small cuts at both of
    // its edges, a cut small boosts.
    enum class Side { off, hold, run };
    std::array<std::array<Side, 2>, 4> shoulderMode {};
    std::array<std::array<Bell, 2>, 4> shoulders {};
    for (size_t b = 0; b < 4; ++b)
    {
        const auto& band = settings.bands[b];
        const double w = std::max ((double) band.q, 0.05);
        // This is the bandwidth in octaves for quality q. For q = 1 it is about 1.39 octaves, so
        // halfWidth ≈ 1.618 and a 1 kHz band gets shoulders near 618 Hz and 1618 Hz, kept within
        // 20 Hz–20 kHz.
        const double octaves = 2.0 * std::asinh (1.0 / (2.0 * w)) / std::log (2.0);
        const double halfWidth = std::pow (2.0, octaves / 2.0);
        const double freq[2] = { std::max (20.0, band.freqHz / halfWidth), std::min (20000.0, band.freqHz * halfWidth) };
        const double q = std::clamp (1.5 * band.q, 0.5, 12.0);
        const float amount[2] = { band.shoulderLeft, band.shoulderRight };
        for (size_t side = 0; side < 2; ++side)
        {
            // The condition is written as a negation, so a NaN amount counts as off and resets its
            // state.
            if (! (amount[side] >= 0.05f))
            {
                shoulderMode[b][side] = Side::off;
                continue;
            }
            // The shoulder takes the band's gain reversed and scaled by amount/16, limited to ±6
            // dB. For example, amount 4 on a +12 dB band gives −3 dB.
            const float gainDb = std::clamp (-amount[side] / 16.0f * band.gainDb, -6.0f, 6.0f);
            if (std::abs (gainDb) < 0.05f)
            {
                // In hold mode the state neither runs nor resets, so it resumes from where it
                // stopped once the gain grows again.
                shoulderMode[b][side] = Side::hold;
                continue;
            }
            shoulderMode[b][side] = Side::run;
            shoulders[b][side] = Bell::make (freq[side], fs, q, gainDb);
        }
    }

    const bool lowPassOn = settings.lowPassOn();
    const float slope = settings.lowPassSlope;
    // A slope of zero or less, or NaN, gives index 0. Otherwise the slope is rounded and capped at
    // 4 to index the tables.
    const int slopeIndex = slope > 0.0f ? (int) std::min (std::nearbyint (slope), 4.0f) : 0;
    const int lowPassSections = dsp::butterworthSectionCount[slopeIndex];
    std::array<dsp::SvfCoeffs, 8> lowPass {};
    if (lowPassOn)
        for (int j = 0; j < lowPassSections; ++j)
            lowPass[(size_t) j] = sectionAt (settings.lowPassHz, fs, 1.0 / dsp::butterworthSectionQ[slopeIndex][j]);

    const float lpShoulderAmount = settings.lowPassShoulder;
    const bool lpShoulderOff = lpShoulderAmount < 0.05f || ! lowPassOn;
    // An amount of exactly 0.05 is neither off nor running, so its state is held. The shoulder
    // sits at the corner divided by 1.5 (9 kHz gives 6 kHz), with Q of slope index + 2 and a
    // centre lift of half the amount in dB.
    const bool lpShoulderRuns = lpShoulderAmount > 0.05f && lowPassOn;
    const Bell lpShoulder = lpShoulderRuns ? Bell::make (std::clamp (settings.lowPassHz / 1.5, 20.0, 20000.0), fs,
                                                        slopeIndex + 2.0, 0.5 * lpShoulderAmount)
                                           : Bell {};

    const bool gainOn = settings.gainOn();
    const float outputGain = std::pow (10.0f, settings.outputGainDb / 20.0f);

    // Slot 0 for the left channel, slot 1 for the right; the right slot stays
    // untouched for a one-channel block.
    if (bellsOn)
        for (size_t b = 0; b < 4; ++b)
            runBell (left, right, n, bells[b], bellState[0][b], bellState[1][b]);

    for (size_t b = 0; b < 4; ++b)
        for (size_t side = 0; side < 2; ++side)
        {
            // Off sections reset, and the right slot only when a right channel is present.
            if (shoulderMode[b][side] == Side::off)
            {
                shoulderState[0][b][side].reset();
                if (right != nullptr)
                    shoulderState[1][b][side].reset();
            }
            else if (shoulderMode[b][side] == Side::run)
            {
                runBell (left, right, n, shoulders[b][side], shoulderState[0][b][side], shoulderState[1][b][side]);
            }
        }

    if (lowPassOn)
        for (size_t j = 0; j < (size_t) lowPassSections; ++j)
            runLowPass (left, right, n, lowPass[j], lowPassState[0][j], lowPassState[1][j]);

    if (lpShoulderOff)
    {
        lowPassShoulderState[0].reset();
        if (right != nullptr)
            lowPassShoulderState[1].reset();
    }
    else if (lpShoulderRuns)
    {
        runBell (left, right, n, lpShoulder, lowPassShoulderState[0], lowPassShoulderState[1]);
    }

    if (gainOn)
    {
        juce::FloatVectorOperations::multiply (left, outputGain, n);
        if (right != nullptr)
            juce::FloatVectorOperations::multiply (right, outputGain, n);
    }

    // This runs after all filtering, so a NaN that passed through any section is cleared before
    // the next block.
    recoverFromNonFiniteState();

    // Without a dynamic band the meters receive zeros rather than the decaying amounts.
    if (! anyDynamic)
        return {};
    return dynAmount;
}

// A non-finite sample that reaches the equaliser must not leave a filter stuck:
// the frame zeroes such samples at the output, and the states start again here.
void OutputEqState::recoverFromNonFiniteState() noexcept
{
    auto check = [] (dsp::TptSvf& s) {
        if (! finiteSection (s))
            s.reset();
    };
    for (auto& slot : lowPassState)
        std::for_each (slot.begin(), slot.end(), check);
    for (auto& slot : bellState)
        std::for_each (slot.begin(), slot.end(), check);
    for (auto& slot : shoulderState)
        for (auto& band : slot)
            std::for_each (band.begin(), band.end(), check);
    std::for_each (lowPassShoulderState.begin(), lowPassShoulderState.end(), check);
    std::for_each (detectorState.begin(), detectorState.end(), check);
    for (size_t b = 0; b < 4; ++b)
    {
        if (! std::isfinite (detectorEnvelope[b]))
            detectorEnvelope[b] = 0.0f;
        if (! std::isfinite (dynAmount[b]))
            dynAmount[b] = 0.0f;
    }
    if (! std::isfinite (programMeanSquare))
        programMeanSquare = 0.0f;
}

//==============================================================================
namespace
{
void fillOutputEqSettings (const VarnuProcessor& p, OutputEqSettings& s) noexcept
{
    struct BandIds
    {
        ParamId gain, freq, q, dynamic, baseline, shoulderLeft, shoulderRight;
    };
    // The rows follow the band order used by kAmountAttack and detect.
    static constexpr BandIds ids[4] = {
        { ParamId::io_eq_low, ParamId::io_eq_low_freq, ParamId::io_eq_low_q, ParamId::io_eq_low_dynamic,
          ParamId::io_eq_low_dyn_baseline, ParamId::io_eq_low_shoulder_l, ParamId::io_eq_low_shoulder_r },
        { ParamId::io_eq_mid, ParamId::io_eq_mid_freq, ParamId::io_eq_mid_q, ParamId::io_eq_mid_dynamic,
          ParamId::io_eq_mid_dyn_baseline, ParamId::io_eq_mid_shoulder_l, ParamId::io_eq_mid_shoulder_r },
        { ParamId::io_eq_himid, ParamId::io_eq_himid_freq, ParamId::io_eq_himid_q, ParamId::io_eq_himid_dynamic,
          ParamId::io_eq_himid_dyn_baseline, ParamId::io_eq_himid_shoulder_l, ParamId::io_eq_himid_shoulder_r },
        { ParamId::io_eq_high, ParamId::io_eq_high_freq, ParamId::io_eq_high_q, ParamId::io_eq_high_dynamic,
          ParamId::io_eq_high_dyn_baseline, ParamId::io_eq_high_shoulder_l, ParamId::io_eq_high_shoulder_r },
    };
    for (size_t b = 0; b < 4; ++b)
    {
        auto& band = s.bands[b];
        band.gainDb = p.param (ids[b].gain);
        band.freqHz = p.param (ids[b].freq);
        band.q = p.param (ids[b].q);
        band.dynamic = p.paramOn (ids[b].dynamic);
        band.baseline = p.param (ids[b].baseline);
        band.shoulderLeft = p.param (ids[b].shoulderLeft);
        band.shoulderRight = p.param (ids[b].shoulderRight);
    }
    s.lowPassHz = p.param (ParamId::io_lp_freq);
    s.lowPassSlope = p.param (ParamId::io_lp_slope);
    s.lowPassShoulder = p.param (ParamId::io_lp_shoulder);
    s.outputGainDb = p.param (ParamId::io_output_gain);
}
} // namespace

void VarnuProcessor::processOutputEqualiser (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // Only the first two channels are equalised; the rest receive channel 0.
    const int eqChannels = std::min (numChannels, 2);

    const bool diff = paramOn (ParamId::io_eq_diff);
    const bool bypass = paramOn (ParamId::io_eq_bypass);
    eqBypassSmoother.setTargetValue (bypass ? 0.0f : 1.0f);
    const bool ramping = eqBypassSmoother.isSmoothing();
    // The smoother's target and ramp state are read before this early return, so an empty block
    // still records a bypass change.
    if (n <= 0 || eqChannels < 1)
        return;

    // The input copy feeds both the crossfade and the difference. setSize with avoidReallocating
    // keeps the same memory once it is big enough.
    if (diff || ramping)
    {
        eqPreCopy.setSize (2, n, false, false, true);
        for (int ch = 0; ch < eqChannels; ++ch)
            std::copy_n (buffer.getReadPointer (ch), n, eqPreCopy.getWritePointer (ch));
    }

    float* left = buffer.getWritePointer (0);
    float* right = eqChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // While ramping, the equaliser keeps running even when bypassed, so the crossfade has a
    // processed side to fade from.
    if (! bypass || ramping)
    {
        OutputEqSettings settings;
        fillOutputEqSettings (*this, settings);
        // When nothing would change the signal, the filter states and the dynEqAmount meters are
        // left untouched.
        if (settings.changesSignal())
        {
            const auto amounts = outputEqState.process (left, right, n, settings, currentSampleRate);
            for (size_t b = 0; b < 4; ++b)
                MeterReadings.dynEqAmount[b].store (amounts[b], std::memory_order_relaxed);
        }
    }

    // Make-up gain, back to unity while bypassed.
    {
        const float makeupDb = bypass ? 0.0f : param (ParamId::io_eq_auto_gain);
        eqAutoGainSmoother.setTargetValue (std::pow (10.0f, makeupDb / 20.0f));
        const float g0 = eqAutoGainSmoother.getCurrentValue();
        const float g1 = eqAutoGainSmoother.skip (n);
        // The make-up gain ramps from the smoother's current value to its value n samples on. The
        // ramp is skipped when both ends are within 0.0001 of unity.
        if (std::abs (g0 - 1.0f) > 0.0001f || std::abs (g1 - 1.0f) > 0.0001f)
            for (int ch = 0; ch < eqChannels; ++ch)
                dsp::applyGainRamp (buffer.getWritePointer (ch), n, g0, g1);
    }

    // Click-free bypass: a crossfade between the block as it came in and as processed.
    if (ramping)
    {
        const float r0 = eqBypassSmoother.getCurrentValue();
        const float r1 = eqBypassSmoother.skip (n);
        // The ramp is linear across the block. For r0 = 1, r1 = 0.5 and n = 4, r runs 1, 0.875,
        // 0.75, 0.625, and the next block starts at 0.5.
        const float step = (r1 - r0) / (float) n;
        for (int ch = 0; ch < eqChannels; ++ch)
        {
            float* x = buffer.getWritePointer (ch);
            const float* pre = eqPreCopy.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
            {
                const float r = r0 + (float) i * step;
                x[i] = (1.0f - r) * pre[i] + r * x[i];
            }
        }
    }
    else
    {
        // Skipping keeps the smoother aligned with the block count even when it is not ramping.
        eqBypassSmoother.skip (n);
    }

    // Difference listening: what the equaliser changed, with inverted sign.
    if (diff)
        for (int ch = 0; ch < eqChannels; ++ch)
        {
            // This gives input minus output. Where the equaliser changes nothing, the result is
            // silence.
            float* x = buffer.getWritePointer (ch);
            const float* pre = eqPreCopy.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
                x[i] = pre[i] - x[i];
        }

    // This copy comes after all processing, so the extra channels receive the finished channel 0.
    for (int ch = 2; ch < numChannels; ++ch)
        std::copy_n (buffer.getReadPointer (0), n, buffer.getWritePointer (ch));
}
