#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VarnuProcessor;

class VarnuEditor : public juce::AudioProcessorEditor
{
public:
    explicit VarnuEditor (VarnuProcessor& processor);
    ~VarnuEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    VarnuProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnuEditor)
};
