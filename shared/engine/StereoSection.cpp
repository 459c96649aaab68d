#include "shared/processor/VarnuProcessor.h"

// Until the stereo paths land, each path writes the mono chain signal into
// every output channel.

void VarnuProcessor::processDoubler (juce::AudioBuffer<float>& buffer, const float* chain, int numSamples)
{
    copyChainToChannels (buffer, chain, numSamples);
    doublerOnOffSmoother.skip (numSamples);
}

void VarnuProcessor::processStereoDelay (juce::AudioBuffer<float>& buffer, const float* wet, int numSamples,
                                         bool pingPong, float delayTimeMs)
{
    (void) pingPong;
    (void) delayTimeMs;
    copyChainToChannels (buffer, wet, numSamples);
}

void VarnuProcessor::processStereoReverb (juce::AudioBuffer<float>& buffer, const float* chain, int numSamples)
{
    copyChainToChannels (buffer, chain, numSamples);
}

void VarnuProcessor::applyReverbCrossFeed (juce::AudioBuffer<float>& buffer, int numSamples)
{
    (void) buffer;
    (void) numSamples;
}
