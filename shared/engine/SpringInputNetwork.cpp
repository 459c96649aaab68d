/*
 * Turns a mono input into a spring reverb's input signal and a delayed stereo chirp pair, working
 * in chunks of at most kChunk samples. setBlockParameters must run before process in each block:
 * it turns the block's ReverbParams into filter coefficients, stage delays and allpass gains for
 * two channels, one per end of the spring. processChunk first follows transients and builds each
 * channel's filtered input and wobble, then runs both channels through their dispersion allpass
 * chains, then filters, delays and mixes the results. The noise table, filled once, sets each
 * stage's allpass coefficient spread, so the spread stays the same from block to block.
 */
#include "shared/engine/SpringInputNetwork.h"

#include "shared/engine/dsp/VectorMath.h"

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

// Each half is its own xorshift32 sequence; the state, from 0 to 2^32 - 1, maps to [-1, 1), and
// the clamp catches any value that rounds up to the top of the range.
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

// Clears every filter, ring and wobble phase of both channels, then the shared transient state, so
// the next block starts from silence.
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

// The one-pole coefficients are exp(-2*pi*fc/fs); at fs = 48000 the 2656 Hz emphasis gives about
// 0.706. The release and peak decays are exp(-1/samples), so 50 ms at 48000 is a 2400-sample time
// constant.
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
    // The boing depth is capped so the shortest end delay plus the boing stays within the 29
    // samples a modulated stage can reach: at 48000 that is 0.604 - 0.05 = 0.554 ms, so a 0.3 ms
    // depth passes unchanged.
    const double headroom = std::max (0.05, 29000.0 / fs - std::min (p.springDelayAMs, p.springDelayBMs));
    boingDepthCap = (float) std::min (headroom, (double) p.boingDepthMs);

    chirpDelay = (std::size_t) dsp::truncClamped (fs * p.chirpPredelayMs / 1000.0, 0, (int) kChirpRing - 1);

    // Only the last 28 stages are modulated; with 48 stages the first 20 have fixed delays.
    stageCount = std::clamp (p.dispStages, 0, kMaxStages);
    fixedStages = std::max (0, stageCount - kModulatedStages);
    // The step spreads the stage delays evenly from one end's delay to the other's, so with 48
    // stages stage k sits k/47 of the way there.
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
            // The noise table gives each stage a fixed offset around dispCoeff, held within plus
            // or minus 0.95 so each allpass keeps its gain below one.
            ch.coeff[(size_t) k] = dsp::clampOrLow (p.dispCoeff + p.dispCoeffSpread * noiseTable[c][(size_t) k], -0.95f, 0.95f);
            if (k < fixedStages)
            {
                const float t = ch.start + ch.span[(size_t) k];
                // At 48000 the first stage of channel 0 is 0.05 ms, or 2.4 samples, which
                // truncates to 2.
                ch.fixedDelay[(size_t) k] = dsp::truncClamped (fs * std::max (t, 0.05f) / 1000.0, 1, (int) kStageRing - 1);
            }
        }
    }
}

void SpringInputNetwork::process (const float* in, float* out, float* chirpLeft, float* chirpRight, int n) noexcept
{
    for (int start = 0; start < n; start += kChunk)
        processChunk (in + start, out + start, chirpLeft + start, chirpRight + start, std::min (kChunk, n - start));
}

// Per sample, this updates the transient peak follower and the boing envelope, then each channel's
// emphasised, transducer-filtered input and its three sine phases. The phases are turned into
// sines in place afterwards for the whole chunk.
void SpringInputNetwork::transientsAndInputs (const float* in, int n, Chunk& w) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const float p = in[j];
        const float a = std::abs (p);
        // With boingGain 3, an input of 0.2 gives a trigger of 0.6 and starts a boing, while 0.1
        // gives exactly 0.3, which does not.
        const float trigger = std::min (boingGain * a, 1.0f);
        const float level = std::min (4.0f * a, 1.0f);
        // The peak jumps straight to a louder level and otherwise decays by peakDecay each sample.
        transientPeak = level > transientPeak ? level : transientPeak * peakDecay;
        w.peak[j] = transientPeak;

        // A started boing holds its level for holdLength samples, then decays until it falls below
        // 0.02. It can only start again once it has ended.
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
        w.boing[j] = smoothedDepthMs;

        // Emphasis and the first transducer; the wobble's three sine phases.
        for (size_t c = 0; c < 2; ++c)
        {
            auto& ch = channels[c];
            // Subtracting part of a one-pole low-pass from the input lifts the highs, by an amount
            // set by emphasisBlend.
            ch.emphasis = emphasisCoeff * ch.emphasis + (1.0f - emphasisCoeff) * p;
            float u = p - emphasisBlend * ch.emphasis;
            w.u[c][j] = u + transducer.k * ch.transducerIn.process (u, transducer).band;

            const float b = kTwoPi * ch.phase;
            w.sines[c][j] = b;
            w.sines[c][kChunk + j] = b * ch.ratio2;
            w.sines[c][2 * kChunk + j] = b * ch.ratio3;
            ch.phase += ch.phaseIncrement;
            if (ch.phase >= 1.0f)
                ch.phase -= 1.0f;
        }
    }

    // The wobble (ms, boing included).
    for (size_t c = 0; c < 2; ++c)
    {
        float* sines = w.sines[c];
        for (int part = 0; part < 3; ++part)
            vmath::sinArray (sines + part * kChunk, sines + part * kChunk, n);
        for (int j = 0; j < n; ++j)
        {
            // The weights add up to 1, so the wobble stays within plus or minus lfoDepthMs before
            // the boing depth is added.
            const float lfo = 0.5f * sines[j] + 0.3f * sines[kChunk + j] + 0.2f * sines[2 * kChunk + j];
            w.m[c][j] = lfo * lfoDepthMs + w.boing[j];
        }
    }
}

// Applies the second transducer, then the chirp low-pass with the coefficient processChunk passes
// in, using one pole or two in series.
float SpringInputNetwork::channelOutput (Channel& ch, float u, float chirpCoeff) noexcept
{
    u = u + transducer.k * ch.transducerOut.process (u, transducer).band;

    // The chirp low-pass opens towards its peak corner on transients.
    ch.chirpLow1 = chirpCoeff * ch.chirpLow1 + (1.0f - chirpCoeff) * u;
    if (! twoPoleChirp)
        return ch.chirpLow1;
    ch.chirpLow2 = chirpCoeff * ch.chirpLow2 + (1.0f - chirpCoeff) * ch.chirpLow1;
    return ch.chirpLow2;
}

// The 0.15 bias makes the tanh curve asymmetric, and subtracting tanh(0.15) keeps a zero input at
// zero output.
void SpringInputNetwork::saturate (float* u, int n) const noexcept
{
    for (int j = 0; j < n; ++j)
        u[j] = saturationDrive * u[j] + 0.15f;
    vmath::tanhArray (u, u, n);
    for (int j = 0; j < n; ++j)
        u[j] -= saturationOffset;
}

// Saturation runs after every eighth stage (k = 7, 15, ...), counted across the fixed and
// modulated loops because both use the same k.
void SpringInputNetwork::runStages (Chunk& w, int n) noexcept
{
    // Stage by stage over the whole chunk: each stage's ring is its own, so
    // it sees the same reads and writes in the same order as sample by
    // sample, while the chunk's samples and the two channels' independent
    // chains hide each other's latency.
    auto& c0 = channels[0];
    auto& c1 = channels[1];
    float* u0 = w.u[0];
    float* u1 = w.u[1];
    int k = 0;
    for (; k < fixedStages; ++k)
    {
        const auto i = (size_t) k;
        auto& s0 = c0.stages[i];
        auto& s1 = c1.stages[i];
        const auto d0 = (std::size_t) c0.fixedDelay[i], d1 = (std::size_t) c1.fixedDelay[i];
        for (int j = 0; j < n; ++j)
        {
            u0[j] = dsp::allpass (s0, s0.read (d0), u0[j], c0.coeff[i]);
            u1[j] = dsp::allpass (s1, s1.read (d1), u1[j], c1.coeff[i]);
        }
        if ((k & 7) == 7)
        {
            saturate (u0, n);
            saturate (u1, n);
        }
    }

    // Modulated stages: fractional delays from each sample's wobble, their
    // interpolation weights worked out first for the whole chunk (loops the
    // compiler can vectorise), leaving only reads and allpasses serial.
    for (; k < stageCount; ++k)
    {
        const auto i = (size_t) k;
        auto& s0 = c0.stages[i];
        auto& s1 = c1.stages[i];
        struct Reads
        {
            int whole[kChunk];
            float delay[kChunk], wm1[kChunk], w0[kChunk], w1[kChunk], w2[kChunk];
        };
        Reads reads[2];
        for (size_t c = 0; c < 2; ++c)
        {
            const auto& ch = channels[c];
            auto& r = reads[c];
            const float* m = w.m[c];
            for (int j = 0; j < n; ++j)
                r.delay[j] = dsp::clampOrLow (samplesPerMs * std::max (m[j] + ch.start + ch.span[i], 0.05f), 1.0f,
                                              kLongestModulatedDelay);
            for (int j = 0; j < n; ++j)
            {
                r.whole[j] = (int) r.delay[j];
                const auto weights = dsp::lagrangeWeights (r.delay[j] - (float) r.whole[j]);
                r.wm1[j] = weights.wm1;
                r.w0[j] = weights.w0;
                r.w1[j] = weights.w1;
                r.w2[j] = weights.w2;
            }
        }
        for (int j = 0; j < n; ++j)
        {
            const dsp::LagrangeWeights weights0 { reads[0].wm1[j], reads[0].w0[j], reads[0].w1[j], reads[0].w2[j] };
            const dsp::LagrangeWeights weights1 { reads[1].wm1[j], reads[1].w0[j], reads[1].w1[j], reads[1].w2[j] };
            u0[j] = dsp::allpass (s0, s0.readLagrange ((std::size_t) reads[0].whole[j], weights0), u0[j], c0.coeff[i]);
            u1[j] = dsp::allpass (s1, s1.readLagrange ((std::size_t) reads[1].whole[j], weights1), u1[j], c1.coeff[i]);
        }
        if ((k & 7) == 7)
        {
            saturate (u0, n);
            saturate (u1, n);
        }
    }
}

void SpringInputNetwork::processChunk (const float* in, float* out, float* chirpLeft, float* chirpRight, int n) noexcept
{
    Chunk w;
    transientsAndInputs (in, n, w);
    runStages (w, n);

    for (int j = 0; j < n; ++j)
    {
        // The transient peak moves the chirp coefficient from the base corner (peak 0) to the peak
        // corner (peak 1), so loud onsets sound brighter.
        const float q = w.peak[j] * chirpPeakCoeff + (1.0f - w.peak[j]) * chirpBaseCoeff;
        const float out0 = channelOutput (channels[0], w.u[0][j], q);
        const float out1 = channelOutput (channels[1], w.u[1][j], q);

        // The body is a one-pole low-pass of the dry input, not of the chirp.
        body = bodyCoeff * body + (1.0f - bodyCoeff) * in[j];

        // chirpLevel scales only the delayed taps; the mixed output uses the unscaled chirps.
        channels[0].chirp.push (chirpLevel * out0);
        channels[1].chirp.push (chirpLevel * out1);
        chirpLeft[j] = channels[0].chirp.read (chirpDelay + 1);
        chirpRight[j] = channels[1].chirp.read (chirpDelay + 1);

        // chirpMix crossfades the body into the mean of the two channels' chirps.
        out[j] = body * (1.0f - chirpMix) + 0.5f * (out0 + out1) * chirpMix;
    }
}
