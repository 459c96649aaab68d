#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/controls/EditorWidgets.h"

class VarnuProcessor;

class VarnuEditor : public juce::AudioProcessorEditor
{
public:
    // Small widgets the editor builds, held under the editor's own names.
    using PresetRowButton = EditorWidgets::PresetRowButton;
    using ClickLabel = EditorWidgets::ClickLabel;
    using ThinDotSliderLNF = EditorWidgets::ThinDotSliderLNF;

    explicit VarnuEditor (VarnuProcessor& processor);
    ~VarnuEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    VarnuProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnuEditor)
};
