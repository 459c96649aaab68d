/*
 * Implements a soft-knee peak limiter with lookahead for one or two channels. prepare sizes two
 * delay rings for 5 ms plus 16 samples and sets the gains to unity. process keys a fast gain and a
 * slower one from the undelayed input through a high-passed side chain, applies them to the
 * delayed signal, shapes it with tanh under a fixed ceiling, and removes DC. The recursions run on
 * local copies that are written back once per block, and non-finite state is reset before that.
 */
#include "shared/engine/OutputLimiter.h"

#include "shared/engine/dsp/Filters.h"
#include "shared/engine/dsp/VectorMath.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

void OutputLimiter::prepare (double sampleRate)
{
    fastGain = slowGain = 1.0f;
    sideChainLowLeft = sideChainLowRight = 0.0f;
    dcInLeft = dcOutLeft = dcInRight = dcOutRight = 0.0f;
    // At 48 kHz this gives 240 samples, and a ring of 256.
    lookaheadLength = (std::int32_t) (sampleRate * 0.005);
    ringSize = lookaheadLength + 16;
    delayLeft.assign ((size_t) ringSize, 0.0f);
    delayRight.assign ((size_t) ringSize, 0.0f);
    writeIndex = 0;
    activeLookahead = 0;
}

void OutputLimiter::resetGains() noexcept
{
    // Unlike prepare, this leaves the side chain, the rings and writeIndex untouched.
    fastGain = slowGain = 1.0f;
    dcInLeft = dcOutLeft = dcInRight = dcOutRight = 0.0f;
}

void OutputLimiter::process (float* left, float* right, int n, int lookahead, float sideChainHz,
                             double fs) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    // The ceiling is 10^−0.015 ≈ 0.966, which is −0.3 dB.
    const float ceiling = (float) std::pow (10.0, -0.015);
    const float invCeiling = 1.0f / ceiling;
    const float attack = (float) std::exp (-1.0 / (0.0015 * fs));
    const float releaseFast = (float) std::exp (-1.0 / (0.015 * fs));
    const float releaseSlow = (float) std::exp (-1.0 / (0.08 * fs));
    // A non-finite corner reads as the lowest one.
    const double corner = sideChainHz > 20.0f ? std::min ((double) sideChainHz, 500.0) : 20.0;
    const float p = (float) std::exp (-2.0 * dsp::pi * corner / fs);
    const float s = (float) std::exp (-1.0 / (0.25 * fs));
    const float r = (float) std::exp (-2.0 * dsp::pi * 5.0 / fs);

    // The rings exist from the first preparation on; without them the signal
    // simply passes undelayed.
    const bool haveRing = ringSize > 0 && (int) delayLeft.size() >= ringSize && (int) delayRight.size() >= ringSize;
    // The lookahead is clamped below the ring size; for example, 240 fits a ring of 256.
    const int delay = haveRing ? std::clamp (lookahead, 0, ringSize - 1) : 0;

    float fast = fastGain, slow = slowGain;
    float scL = sideChainLowLeft, scR = sideChainLowRight;
    float dcInL = dcInLeft, dcOutL = dcOutLeft, dcInR = dcInRight, dcOutR = dcOutRight;
    int w = writeIndex;

    // In stretches: the gains and the tanh stage's arguments sample by sample,
    // the tanh of a whole stretch at once, then the DC blockers.
    constexpr int kStretch = 64;
    float shaped[2 * kStretch];
    for (int start = 0; start < n; start += kStretch)
    {
        const int m = std::min (kStretch, n - start);
        float* shapedL = shaped;
        float* shapedR = shaped + m;
        for (int i = 0; i < m; ++i)
        {
            const float xL = left[start + i];
            const float xR = right != nullptr ? right[start + i] : xL;

            float dL = xL, dR = xR;
            if (haveRing)
            {
                delayLeft[(size_t) w] = xL;
                delayRight[(size_t) w] = xR;
                // The read runs delay samples behind the write. With delay 0 it reads the sample
                // just written, so the signal passes undelayed.
                const int readIndex = delay > 0 ? (w - delay + ringSize) % ringSize : w;
                dL = delayLeft[(size_t) readIndex];
                dR = delayRight[(size_t) readIndex];
                w = w + 1 == ringSize ? 0 : w + 1;
            }

            scL = p * scL + (1.0f - p) * xL;
            scR = p * scR + (1.0f - p) * xR;
            // The key is the larger of the two channels' high-passed magnitudes, taken as the
            // input minus its one-pole low-pass.
            const float key = std::max (std::abs (xR - scR), std::abs (xL - scL));

            const float v = key / ceiling;
            // Below 0.85 of the ceiling the target is unity. Above it, a tanh knee keeps v·target
            // under 1. For example, v = 1 gives 0.85 + 0.15·tanh(1) ≈ 0.964.
            const float target = v > 0.85f ? (0.85f + 0.15f * std::tanh ((v - 0.85f) * 6.666668f)) / v : 1.0f;

            // Gain falls with a 1.5 ms attack. It recovers with a release that blends from 80 ms
            // toward 15 ms as the fast gain nears unity.
            const float coeff = fast > target ? attack : releaseSlow + (releaseFast - releaseSlow) * fast;
            fast = (1.0f - coeff) * target + coeff * fast;
            slow = s * slow + (1.0f - s) * fast;

            const float blend = 1.0f - slow;
            // This mixes fast·slow + (1 − slow)·slow, so deep sustained reduction leans on the
            // slow gain. For example, slow 0.5 and fast 0.8 give 0.65.
            const float gain = (1.0f - blend) * fast + blend * slow;
            // The bias is 0.005 at unity gain and approaches 0.03 as gain falls. It makes the tanh
            // asymmetric, and the DC blockers remove the offset it leaves.
            const float bias = (1.0f - gain) * 0.025f + 0.005f;

            // Scaling by 1/ceiling before tanh and by the ceiling after keeps each shaped sample
            // within ±ceiling before the DC blocker.
            shapedL[i] = dL * gain * invCeiling + bias;
            shapedR[i] = dR * gain * invCeiling + bias;
        }

        // One call shapes both channels: the left values fill the first m slots and the right
        // values the next m.
        vmath::tanhArray (shaped, shaped, 2 * m);

        // A one-channel block writes only the left; the right's blocker still
        // runs (on the left), so a later two-channel block starts from it.
        for (int i = 0; i < m; ++i)
        {
            const float yL = ceiling * shapedL[i];
            const float yR = ceiling * shapedR[i];
            // This is the DC blocker y = x − x₁ + r·y₁.
            const float outL = yL - dcInL + r * dcOutL;
            dcInL = yL;
            dcOutL = outL;
            const float outR = yR - dcInR + r * dcOutR;
            dcInR = yR;
            dcOutR = outR;
            left[start + i] = outL;
            if (right != nullptr)
                right[start + i] = outR;
        }
    }

    // A non-finite sample reaching the limiter must not leave it stuck: the
    // frame zeroes such samples at the output, and the states recover here.
    if (! (std::isfinite (fast) && std::isfinite (slow) && std::isfinite (scL) && std::isfinite (scR)
           && std::isfinite (dcInL) && std::isfinite (dcOutL) && std::isfinite (dcInR) && std::isfinite (dcOutR)))
    {
        // The rings are cleared too, so stored non-finite samples cannot come back out after the
        // delay.
        fast = slow = 1.0f;
        scL = scR = dcInL = dcOutL = dcInR = dcOutR = 0.0f;
        if (haveRing)
        {
            std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
            std::fill (delayRight.begin(), delayRight.end(), 0.0f);
        }
    }

    fastGain = fast;
    slowGain = slow;
    sideChainLowLeft = scL;
    sideChainLowRight = scR;
    dcInLeft = dcInL;
    dcOutLeft = dcOutL;
    dcInRight = dcInR;
    dcOutRight = dcOutR;
    writeIndex = w;
}

void VarnuProcessor::processLimiter (juce::AudioBuffer<float>& buffer, int lookahead)
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels < 1)
        return;
    // Only channels 0 and 1 pass the limiter; the limiter leaves any further channel unchanged.
    outputLimiter.process (buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr,
                           buffer.getNumSamples(), lookahead, param (ParamId::io_limiter_sc_hp), currentSampleRate);
}
