#include "shared/processor/VarnuProcessor.h"

void VarnuProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    juce::ignoreUnused (maximumExpectedSamplesPerBlock);
    currentSampleRate = sampleRate;

    const int cap = sampleRate <= 50000.0 ? 3 : (sampleRate <= 100000.0 ? 2 : 1);
    circuitRateCap = cap;
    ampRateCap = cap;
    circuitLatency = -1;
    lastReportedLatency = -1;

    if (tunerThread == nullptr)
    {
        tunerThread = std::make_unique<TunerThread> (*this);
        tunerThread->startThread (juce::Thread::Priority::normal);
    }
}

void VarnuProcessor::releaseResources()
{
    stopTunerThread();
}

void VarnuProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    handleMidiMessages (midi);

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    for (int ch = 1; ch < channels; ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, n);
    stereoOutput.store (channels >= 2);
}
