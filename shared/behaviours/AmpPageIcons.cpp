// The faces of the amplifier page's icons.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::voicingIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::cabSizeIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::micTypeIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::presenceIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::depthIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::midScoopIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
