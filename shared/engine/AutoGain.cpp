/*
 * Steers the output level so its mean square matches the input stage's, scaled by the output gain.
 * measureInput keeps inputMeanSquare, which process reads. process tracks the output's mean
 * square, sets a gain target clamped to ±12 dB, and ramps every channel from the previous gain to
 * the new one.
 */
#include "shared/engine/AutoGain.h"

#include "shared/engine/dsp/GainRamp.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

void AutoGainState::prepare (float fs) noexcept
{
    // One-pole coefficients with time constants of 3 s (levels), 8 s (tracking) and 5 s (return to
    // unity); silenceHold is 0.1 s of samples.
    meanSquareCoeff = 1.0f - std::exp (-1.0f / (3.0f * fs));
    trackCoeff = 1.0f - std::exp (-1.0f / (8.0f * fs));
    returnCoeff = 1.0f - std::exp (-1.0f / (5.0f * fs));
    silenceHold = (std::int32_t) (0.1f * fs);
    inputMeanSquare = outputMeanSquare = 0.0f;
    gain = 1.0f;
    silenceCount = 0;
}

void AutoGainState::measureInput (const float* x, int n) noexcept
{
    float ms = inputMeanSquare;
    for (int i = 0; i < n; ++i)
        ms += (x[i] * x[i] - ms) * meanSquareCoeff;
    inputMeanSquare = ms;
}

void AutoGainState::process (juce::AudioBuffer<float>& buffer, float outputGainDb, bool on) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numChannels < 1)
        return;

    const float outGain = std::pow (10.0f, outputGainDb / 20.0f);

    {
        const float* left = buffer.getReadPointer (0);
        // A mono buffer reads channel 0 twice, so the sum equals that sample.
        const float* right = buffer.getReadPointer (numChannels > 1 ? 1 : 0);
        float ms = outputMeanSquare;
        for (int i = 0; i < n; ++i)
        {
            const float m = (left[i] + right[i]) * 0.5f;
            ms += (m * m - ms) * meanSquareCoeff;
        }
        outputMeanSquare = ms;
    }

    if (inputMeanSquare < 6.3e-8f)
        silenceCount = (std::int32_t) std::min ((std::int64_t) silenceCount + n, (std::int64_t) 8 * silenceHold);
    else
        silenceCount = 0;

    float target = 1.0f;
    float speed = trackCoeff;
    if (on && silenceCount < silenceHold)
    {
        // The ratio of mean squares gives an amplitude ratio through its square root: input 0.01,
        // output 0.04, 0 dB gives 0.25, so the target is 0.5 (-6 dB).
        const float ratio = outGain * outGain * inputMeanSquare / std::max (outputMeanSquare, 1e-9f);
        // A non-finite ratio (from a non-finite level) holds the gain at unity.
        target = std::isfinite (ratio) ? std::clamp (std::sqrt (std::max (ratio, 1e-6f)), minGain, maxGain) : 1.0f;
    }
    else if (on)
    {
        // When off, the target stays 1 at tracking speed.
        speed = returnCoeff;
    }

    const float g0 = gain;
    float g = gain;
    for (int i = 0; i < n; ++i)
        g += (target - g) * speed;
    gain = g;

    // Levels poisoned by a non-finite sample start again from silence.
    if (! std::isfinite (outputMeanSquare))
        outputMeanSquare = 0.0f;

    // The ramp is skipped when both ends lie within 0.0001 of unity or the buffer is cleared.
    if ((std::abs (g0 - 1.0f) > 0.0001f || std::abs (g - 1.0f) > 0.0001f) && ! buffer.hasBeenCleared())
        for (int ch = 0; ch < numChannels; ++ch)
            dsp::applyGainRamp (buffer.getWritePointer (ch), n, g0, g);
}

void VarnuProcessor::processAutoGain (juce::AudioBuffer<float>& buffer)
{
    autoGainState.process (buffer, param (ParamId::io_output_gain), paramOn (ParamId::auto_gain_on));
}
