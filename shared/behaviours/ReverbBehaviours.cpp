// The reverb page: type buttons with the spring depth, and the stereo,
// pre-delay, high-cut, low-cut and shimmer icons.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::bindReverbDetails() {}

void VarnuEditor::bindReverbTypeButton (IconFader& button, const juce::String& name, int index)
{
    button.setName (name);
    button.setDraggable (false);
    button.setLit (juce::roundToInt (rawValue ("rev_type")) == index);
    addAndMakeVisible (button);
}
