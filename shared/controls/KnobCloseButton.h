#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings panel's close button: a small grooved knob with a cross.
class KnobCloseButton : public juce::Button
{
public:
    explicit KnobCloseButton (const juce::String& name = {});

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobCloseButton)
};
