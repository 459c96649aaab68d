#include "shared/engine/SpringInputNetwork.h"

#include "shared/engine/ReverbUnit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = dsp::pi;
constexpr float kTwoPi = (float) (2.0 * dsp::pi);

// Modulation rates (Hz) of each channel's three-sine wobble.
constexpr float kChannelRates[2][3] = { { 0.47f, 0.761f, 1.231f }, { 0.53f, 0.857f, 1.386f } };

// Seeds of the two halves of the noise table.
constexpr std::uint32_t kNoiseSeeds[2] = { 2654435768u, 467448789u };

// Modulated stages read at most this many samples back (the rings hold 32).
constexpr float kLongestModulatedDelay = 29.0f;
constexpr int kModulatedStages = 28;
} // namespace

void SpringInputNetwork::fillNoiseTable() noexcept
{
    for (size_t c = 0; c < 2; ++c)
    {
        std::uint32_t state = kNoiseSeeds[c];
        for (auto& value : noiseTable[c])
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            value = std::clamp ((float) state * 0x1p-31f - 1.0f, -1.0f, 1.0f);
        }
    }
}

void SpringInputNetwork::reset() noexcept
{
    for (auto& ch : channels)
    {
        ch.emphasis = 0.0f;
        ch.transducerIn.reset();
        ch.transducerOut.reset();
        for (auto& stage : ch.stages)
            stage.clear();
        ch.chirpLow1 = ch.chirpLow2 = 0.0f;
        ch.phase = 0.0f;
        ch.chirp.clear();
    }
    clearTransientState();
}

void SpringInputNetwork::clearTransientState() noexcept
{
    boingEnvelope = 0.0f;
    holdCounter = 0;
    boingActive = false;
    smoothedDepthMs = 0.0f;
    transientPeak = 0.0f;
    body = 0.0f;
}

void SpringInputNetwork::setBlockParameters (const ReverbParams& p, double fs) noexcept
{
    emphasisCoeff = (float) std::exp (-2.0 * kPi * p.springEmph / fs);
    emphasisBlend = p.emphBlend;
    transducer = dsp::SvfCoeffs::make (p.xducerFreq, fs, 1.0 / p.xducerQ);
    chirpBaseCoeff = (float) std::exp (-2.0 * kPi * p.chirpLpf / fs);
    chirpPeakCoeff = (float) std::exp (-2.0 * kPi * p.chirpLpfPeak / fs);
    bodyCoeff = (float) std::exp (-2.0 * kPi * p.bodyLpf / fs);

    boingRelease = (float) std::exp (-1.0 / (fs * p.boingReleaseMs / 1000.0));
    peakDecay = (float) std::exp (-1.0 / (0.05 * fs));
    depthSmoothing = (float) std::exp (-2.0 * kPi * 500.0 / fs);
    holdLength = dsp::truncClamped (fs * p.boingHoldMs / 1000.0, 0, 1 << 28);
    boingGain = p.boingGain;
    boingCurve = p.boingCurve;
    const double headroom = std::max (0.05, 29000.0 / fs - std::min (p.springDelayAMs, p.springDelayBMs));
    boingDepthCap = (float) std::min (headroom, (double) p.boingDepthMs);

    chirpDelay = (std::size_t) dsp::truncClamped (fs * p.chirpPredelayMs / 1000.0, 0, (int) kChirpRing - 1);

    stageCount = std::clamp (p.dispStages, 0, kMaxStages);
    fixedStages = std::max (0, stageCount - kModulatedStages);
    const float step = stageCount >= 2 ? 1.0f / (float) (stageCount - 1) : 0.0f;

    samplesPerMs = (float) (fs / 1000.0);
    lfoDepthMs = p.springLfoDepthMs;
    saturationDrive = 1.2f * p.springDrive;
    saturationOffset = std::tanh (0.15f);
    twoPoleChirp = p.chirpLpfPoles >= 2;
    chirpMix = p.chirpMix;
    chirpLevel = p.chirpLevel;

    for (size_t c = 0; c < 2; ++c)
    {
        auto& ch = channels[c];
        // The two ends of the spring see the delay spread in opposite directions.
        ch.start = c == 0 ? p.springDelayAMs : p.springDelayBMs;
        const float end = c == 0 ? p.springDelayBMs : p.springDelayAMs;
        ch.phaseIncrement = (float) (kChannelRates[c][0] / fs);
        ch.ratio2 = kChannelRates[c][1] / kChannelRates[c][0];
        ch.ratio3 = kChannelRates[c][2] / kChannelRates[c][0];

        for (int k = 0; k < stageCount; ++k)
        {
            ch.span[(size_t) k] = (end - ch.start) * step * (float) k;
            ch.coeff[(size_t) k] = dsp::clampOrLow (p.dispCoeff + p.dispCoeffSpread * noiseTable[c][(size_t) k], -0.95f, 0.95f);
            if (k < fixedStages)
            {
                const float t = ch.start + ch.span[(size_t) k];
                ch.fixedDelay[(size_t) k] = dsp::truncClamped (fs * std::max (t, 0.05f) / 1000.0, 1, (int) kStageRing - 1);
            }
        }
    }
}

float SpringInputNetwork::processChannel (Channel& ch, float p, float boingDepth) noexcept
{
    ch.emphasis = emphasisCoeff * ch.emphasis + (1.0f - emphasisCoeff) * p;
    float u = p - emphasisBlend * ch.emphasis;

    u = u + transducer.k * ch.transducerIn.process (u, transducer).band;

    const float b = kTwoPi * ch.phase;
    const float lfo = 0.5f * std::sin (b) + 0.3f * std::sin (b * ch.ratio2) + 0.2f * std::sin (b * ch.ratio3);
    ch.phase += ch.phaseIncrement;
    if (ch.phase >= 1.0f)
        ch.phase -= 1.0f;
    const float m = lfo * lfoDepthMs + boingDepth;

    int k = 0;
    for (; k < fixedStages; ++k)
    {
        auto& stage = ch.stages[(size_t) k];
        u = dsp::allpass (stage, stage.read ((std::size_t) ch.fixedDelay[(size_t) k]), u, ch.coeff[(size_t) k]);
        if ((k & 7) == 7)
            u = std::tanh (saturationDrive * u + 0.15f) - saturationOffset;
    }
    for (; k < stageCount; ++k)
    {
        auto& stage = ch.stages[(size_t) k];
        const float t = m + ch.start + ch.span[(size_t) k];
        const float d = dsp::clampOrLow (samplesPerMs * std::max (t, 0.05f), 1.0f, kLongestModulatedDelay);
        const auto whole = (std::size_t) d;
        u = dsp::allpass (stage, stage.readLagrange (whole, d - (float) whole), u, ch.coeff[(size_t) k]);
        if ((k & 7) == 7)
            u = std::tanh (saturationDrive * u + 0.15f) - saturationOffset;
    }

    u = u + transducer.k * ch.transducerOut.process (u, transducer).band;

    // The chirp low-pass opens towards its peak corner on transients.
    const float q = transientPeak * chirpPeakCoeff + (1.0f - transientPeak) * chirpBaseCoeff;
    ch.chirpLow1 = q * ch.chirpLow1 + (1.0f - q) * u;
    if (! twoPoleChirp)
        return ch.chirpLow1;
    ch.chirpLow2 = q * ch.chirpLow2 + (1.0f - q) * ch.chirpLow1;
    return ch.chirpLow2;
}

float SpringInputNetwork::process (float p, float& chirpLeft, float& chirpRight) noexcept
{
    const float a = std::abs (p);
    const float trigger = std::min (boingGain * a, 1.0f);
    const float level = std::min (4.0f * a, 1.0f);
    transientPeak = level > transientPeak ? level : transientPeak * peakDecay;

    if (boingActive)
    {
        if (holdCounter > 0)
        {
            --holdCounter;
        }
        else
        {
            boingEnvelope *= boingRelease;
            if (boingEnvelope < 0.02f)
            {
                boingEnvelope = 0.0f;
                boingActive = false;
            }
        }
    }
    else if (trigger > 0.3f)
    {
        boingEnvelope = trigger;
        boingActive = true;
        holdCounter = holdLength;
    }

    // At rest the envelope is 0 and so is its power: skip the pow then.
    const float shaped = (boingEnvelope > 0.0f || boingCurve <= 0.0f) ? std::pow (boingEnvelope, boingCurve) : 0.0f;
    const float target = shaped * boingDepthCap;
    smoothedDepthMs = depthSmoothing * smoothedDepthMs + (1.0f - depthSmoothing) * target;

    const float out0 = processChannel (channels[0], p, smoothedDepthMs);
    const float out1 = processChannel (channels[1], p, smoothedDepthMs);

    body = bodyCoeff * body + (1.0f - bodyCoeff) * p;

    channels[0].chirp.push (chirpLevel * out0);
    channels[1].chirp.push (chirpLevel * out1);
    chirpLeft = channels[0].chirp.read (chirpDelay + 1);
    chirpRight = channels[1].chirp.read (chirpDelay + 1);

    return body * (1.0f - chirpMix) + 0.5f * (out0 + out1) * chirpMix;
}
