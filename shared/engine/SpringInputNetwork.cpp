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

float SpringInputNetwork::channelInput (Channel& ch, float p, float boingDepth, float& modulationMs) noexcept
{
    ch.emphasis = emphasisCoeff * ch.emphasis + (1.0f - emphasisCoeff) * p;
    float u = p - emphasisBlend * ch.emphasis;

    u = u + transducer.k * ch.transducerIn.process (u, transducer).band;

    const float b = kTwoPi * ch.phase;
    const float lfo = 0.5f * std::sin (b) + 0.3f * std::sin (b * ch.ratio2) + 0.2f * std::sin (b * ch.ratio3);
    ch.phase += ch.phaseIncrement;
    if (ch.phase >= 1.0f)
        ch.phase -= 1.0f;
    modulationMs = lfo * lfoDepthMs + boingDepth;
    return u;
}

float SpringInputNetwork::channelOutput (Channel& ch, float u) noexcept
{
    u = u + transducer.k * ch.transducerOut.process (u, transducer).band;

    // The chirp low-pass opens towards its peak corner on transients.
    const float q = transientPeak * chirpPeakCoeff + (1.0f - transientPeak) * chirpBaseCoeff;
    ch.chirpLow1 = q * ch.chirpLow1 + (1.0f - q) * u;
    if (! twoPoleChirp)
        return ch.chirpLow1;
    ch.chirpLow2 = q * ch.chirpLow2 + (1.0f - q) * ch.chirpLow1;
    return ch.chirpLow2;
}

inline float SpringInputNetwork::saturate (float u) const noexcept
{
    return std::tanh (saturationDrive * u + 0.15f) - saturationOffset;
}

void SpringInputNetwork::runStages (float& u0, float& u1, float m0, float m1) noexcept
{
    // Both channels step through the chain together: the two allpass chains
    // are independent, so interleaving them lets each hide the other's latency.
    auto& c0 = channels[0];
    auto& c1 = channels[1];
    int k = 0;
    for (; k < fixedStages; ++k)
    {
        const auto i = (size_t) k;
        auto& s0 = c0.stages[i];
        auto& s1 = c1.stages[i];
        u0 = dsp::allpass (s0, s0.read ((std::size_t) c0.fixedDelay[i]), u0, c0.coeff[i]);
        u1 = dsp::allpass (s1, s1.read ((std::size_t) c1.fixedDelay[i]), u1, c1.coeff[i]);
        if ((k & 7) == 7)
        {
            u0 = saturate (u0);
            u1 = saturate (u1);
        }
    }

    // Modulated stages: their fractional delays and interpolation weights do not
    // depend on the signal, so they are worked out first for the whole run (a
    // loop the compiler can vectorise), leaving only reads and allpasses in the
    // serial loop.
    const int modulated = stageCount - k;
    if (modulated <= 0)
        return;
    struct Run
    {
        std::array<int, kModulatedStages> whole;
        std::array<float, kModulatedStages> delay, wm1, w0, w1, w2;
    };
    Run runs[2];
    const float m[2] = { m0, m1 };
    for (size_t c = 0; c < 2; ++c)
    {
        const auto& ch = channels[c];
        auto& r = runs[c];
        const float* span = ch.span.data() + k;
        for (int j = 0; j < modulated; ++j)
            r.delay[(size_t) j] = dsp::clampOrLow (samplesPerMs * std::max (m[c] + ch.start + span[j], 0.05f), 1.0f, kLongestModulatedDelay);
        for (int j = 0; j < modulated; ++j)
        {
            const auto jj = (size_t) j;
            r.whole[jj] = (int) r.delay[jj];
            const auto w = dsp::lagrangeWeights (r.delay[jj] - (float) r.whole[jj]);
            r.wm1[jj] = w.wm1;
            r.w0[jj] = w.w0;
            r.w1[jj] = w.w1;
            r.w2[jj] = w.w2;
        }
    }
    for (int j = 0; j < modulated; ++j, ++k)
    {
        const auto i = (size_t) k;
        const auto jj = (size_t) j;
        auto& s0 = c0.stages[i];
        auto& s1 = c1.stages[i];
        const dsp::LagrangeWeights w0 { runs[0].wm1[jj], runs[0].w0[jj], runs[0].w1[jj], runs[0].w2[jj] };
        const dsp::LagrangeWeights w1 { runs[1].wm1[jj], runs[1].w0[jj], runs[1].w1[jj], runs[1].w2[jj] };
        u0 = dsp::allpass (s0, s0.readLagrange ((std::size_t) runs[0].whole[jj], w0), u0, c0.coeff[i]);
        u1 = dsp::allpass (s1, s1.readLagrange ((std::size_t) runs[1].whole[jj], w1), u1, c1.coeff[i]);
        if ((k & 7) == 7)
        {
            u0 = saturate (u0);
            u1 = saturate (u1);
        }
    }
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

    float m0 = 0.0f, m1 = 0.0f;
    float u0 = channelInput (channels[0], p, smoothedDepthMs, m0);
    float u1 = channelInput (channels[1], p, smoothedDepthMs, m1);
    runStages (u0, u1, m0, m1);
    const float out0 = channelOutput (channels[0], u0);
    const float out1 = channelOutput (channels[1], u1);

    body = bodyCoeff * body + (1.0f - bodyCoeff) * p;

    channels[0].chirp.push (chirpLevel * out0);
    channels[1].chirp.push (chirpLevel * out1);
    chirpLeft = channels[0].chirp.read (chirpDelay + 1);
    chirpRight = channels[1].chirp.read (chirpDelay + 1);

    return body * (1.0f - chirpMix) + 0.5f * (out0 + out1) * chirpMix;
}
