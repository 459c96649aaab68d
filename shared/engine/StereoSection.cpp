#include "shared/processor/VarnuProcessor.h"

// Until the doubler and the stereo delay's ping-pong and widening land, those
// paths write mono signals into every output channel.

void VarnuProcessor::processDoubler (juce::AudioBuffer<float>& buffer, const float* chain, int numSamples)
{
    copyChainToChannels (buffer, chain, numSamples);
    doublerOnOffSmoother.skip (numSamples);
}

// Until ping-pong and widening land, the stereo delay blends its dry copy with
// the full-wet echo at the delay's mix in both channels.
void VarnuProcessor::processStereoDelay (juce::AudioBuffer<float>& buffer, const float* wet, int numSamples,
                                         bool pingPong, float delayTimeMs)
{
    (void) pingPong;
    (void) delayTimeMs;
    const float m = param (ParamId::dly_mix);
    const float* dry = delayDryCopy.getReadPointer (0);
    float* left = buffer.getWritePointer (0);
    for (int i = 0; i < numSamples; ++i)
        left[i] = juce::jlimit (-1.0f, 1.0f, wet[i] * m + dry[i] * (1.0f - m));
    for (int ch = 1; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);
}

// The stereo reverb: the reverb's wet pair of this block, widened about its
// middle, blended with the copy taken before the reverb.
void VarnuProcessor::processStereoReverb (juce::AudioBuffer<float>& buffer, const float* chain, int numSamples)
{
    (void) chain; // formed from the wet pair, not from the reverb's mono result
    const float w = param (ParamId::rev_stereo);
    const float m = param (ParamId::rev_mix);
    const float* dry = reverbDryCopy.getReadPointer (0);
    const auto& wet = reverbUnit.wetHistory;
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        const float a = wet.leftAt (numSamples, i);
        const float b = wet.rightAt (numSamples, i);
        const float mid = (a + b) / 2.0f;
        left[i] = juce::jlimit (-1.0f, 1.0f, ((a - mid) * w + mid) * m + dry[i] * (1.0f - m));
        right[i] = juce::jlimit (-1.0f, 1.0f, ((b - mid) * w + mid) * m + dry[i] * (1.0f - m));
    }
    for (int ch = 2; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);
}

void VarnuProcessor::applyReverbCrossFeed (juce::AudioBuffer<float>& buffer, int numSamples)
{
    (void) buffer;
    (void) numSamples;
}
