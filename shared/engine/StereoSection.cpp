#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
float clampUnit (float x) noexcept { return std::clamp (x, -1.0f, 1.0f); }

// Channels from the third on carry the left channel.
void copyLeftToRest (juce::AudioBuffer<float>& buffer, int n)
{
    for (int ch = 2; ch < buffer.getNumChannels(); ++ch)
        std::copy_n (buffer.getReadPointer (0), n, buffer.getWritePointer (ch));
}

// A delay in samples for a time in ms, whole samples toward zero, held to 0..maxDelay.
int delaySamples (double sampleRate, float ms, int maxDelay) noexcept
{
    const double samples = sampleRate * (double) ms * 0.001;
    return samples > 0.0 ? (int) std::min (samples, (double) maxDelay) : 0;
}

// Calls fn (i, left, right) for the last n entries a reverb history holds,
// oldest first, so entry i lines up with sample i of the block.
template <typename Fn>
void forLastEntries (const ReverbHistory& history, int n, Fn&& fn)
{
    for (int i = 0; i < n; ++i)
        fn (i, history.leftAt (n, i), history.rightAt (n, i));
}
} // namespace

void VarnuProcessor::processDoubler (juce::AudioBuffer<float>& buffer, const float* chain, int n)
{
    auto& state = doublerState;
    const float spread = param (ParamId::dbl_spread);
    const int d = delaySamples (currentSampleRate, param (ParamId::dbl_delay), DoublerState::size - 1);
    const bool sideRight = paramOn (ParamId::dbl_side);
    const float wetA = 0.5f + 0.5f * spread;
    const float dryA = 1.0f - spread;
    const float wetB = (1.0f - spread) * 0.3f;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    int index = state.writeIndex;
    for (int i = 0; i < n; ++i)
    {
        const float s = chain[i];
        state.ring[(size_t) index] = s;
        int readIndex = index - d;
        if (readIndex < 0)
            readIndex += DoublerState::size;
        const float v = state.ring[(size_t) readIndex];
        const float g = doublerOnOffSmoother.getNextValue();
        const float a = v * wetA + s * dryA;
        const float b = v * wetB + s;
        left[i] = clampUnit ((1.0f - g) * s + g * (sideRight ? b : a));
        right[i] = clampUnit ((1.0f - g) * s + g * (sideRight ? a : b));
        if (++index == DoublerState::size)
            index = 0;
    }
    state.writeIndex = index;

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), 0.7071f, n);
    copyLeftToRest (buffer, n);
}

void VarnuProcessor::processStereoDelay (juce::AudioBuffer<float>& buffer, const float* wet, int n, bool pingPong,
                                         float delayTimeMs)
{
    const float* dry = delayDryCopy.getReadPointer (0);
    const float m = param (ParamId::dly_mix);
    const float dryGain = 1.0f - m;
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    if (pingPong)
    {
        // The wet signal swings from right to left and back once every two echoes.
        const double echoSamples = (double) delayTimeMs * 0.001 * currentSampleRate;
        const double increment = 1.0 / (2.0 * (echoSamples > 1.0 ? echoSamples : 1.0));
        double phase = pingPongPhase;
        for (int i = 0; i < n; ++i)
        {
            const double c = std::cos (2.0 * dsp::pi * phase);
            const auto toLeft = (float) ((1.0 - c) / 2.0);
            const auto toRight = (float) ((1.0 + c) / 2.0);
            left[i] = clampUnit (toLeft * wet[i] * m + dry[i] * dryGain);
            right[i] = clampUnit (toRight * wet[i] * m + dry[i] * dryGain);
            phase += increment;
            if (phase >= 1.0)
                phase -= 1.0;
        }
        pingPongPhase = phase;
    }
    else
    {
        // Widening: the left wet through an allpass, the right wet a few ms
        // later through the opposite allpass.
        const float width = param (ParamId::dly_stereo);
        const float k = 0.55f * width;
        const int r0 = (int) std::min (std::round (currentSampleRate * 0.012), (double) (StereoWidenState::size - 1));
        const int r = std::clamp ((int) std::round ((float) r0 * width), 0, StereoWidenState::size - 1);

        auto& state = stereoWidenState;
        int index = state.writeIndex;
        for (int i = 0; i < n; ++i)
        {
            const float leftWet = state.allpassLeft.process (wet[i], k);
            state.ring[(size_t) index] = wet[i];
            int readIndex = index - r;
            if (readIndex < 0)
                readIndex += StereoWidenState::size;
            const float rightWet = state.allpassRight.process (state.ring[(size_t) readIndex], -k);
            if (++index == StereoWidenState::size)
                index = 0;
            left[i] = clampUnit (dry[i] * dryGain + leftWet * m);
            right[i] = clampUnit (rightWet * m + dry[i] * dryGain);
        }
        state.writeIndex = index;
    }
    copyLeftToRest (buffer, n);
}

void VarnuProcessor::processStereoReverb (juce::AudioBuffer<float>& buffer, const float* chain, int n)
{
    (void) chain; // the reverb's own mono output is not used: its wet pair is
    const float* dry = reverbDryCopy.getReadPointer (0);
    const float w = param (ParamId::rev_stereo);
    const float m = param (ParamId::rev_mix);
    const float dryGain = 1.0f - m;
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    forLastEntries (reverbUnit.wetHistory, n, [&] (int i, float a, float b) {
        const float mid = (a + b) / 2.0f;
        left[i] = clampUnit (((a - mid) * w + mid) * m + dry[i] * dryGain);
        right[i] = clampUnit (((b - mid) * w + mid) * m + dry[i] * dryGain);
    });
    copyLeftToRest (buffer, n);
}

void VarnuProcessor::applyReverbCrossFeed (juce::AudioBuffer<float>& buffer, int n)
{
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    if (reverbUnit.tapHistory.isSilent())
    {
        // Zeros to feed across (a hall or plate writes nothing else there):
        // the sums below reduce to adding zero.
        for (int i = 0; i < n; ++i)
        {
            left[i] = clampUnit (left[i] + 0.0f);
            right[i] = clampUnit (right[i] + 0.0f);
        }
        return;
    }
    forLastEntries (reverbUnit.tapHistory, n, [&] (int i, float a, float b) {
        const float mid = (a + b) / 2.0f;
        left[i] = clampUnit (left[i] + (0.7f * a + 0.3f * b - mid));
        right[i] = clampUnit (right[i] + (0.7f * b + 0.3f * a - mid));
    });
}
