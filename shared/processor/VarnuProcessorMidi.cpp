#include "shared/processor/VarnuProcessor.h"

void VarnuProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    juce::ignoreUnused (parameterID, newValue);
}

void VarnuProcessor::handleAsyncUpdate()
{
}

void VarnuProcessor::handleMidiMessages (const juce::MidiBuffer& midi)
{
    juce::ignoreUnused (midi);
}
