// The drive page's clip type and amp match, and the compressor page's type
// and side-chain skip faders.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::compTypeIconOnClick() {}
void VarnuEditor::compTypeIconOnValueChange (float) {}
void VarnuEditor::compTypeIconOnDragStart() {}
void VarnuEditor::compTypeIconOnDragEnd() {}
void VarnuEditor::compTypeIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::sidechainSkipIconOnValueChange (const char*, bool, float) {}
void VarnuEditor::sidechainSkipIconOnDragStart (const char*) {}
void VarnuEditor::sidechainSkipIconOnDragEnd (const char*) {}
void VarnuEditor::sidechainSkipIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool, const char*, bool, const char*) {}
void VarnuEditor::clipTypeIconOnClick() {}
void VarnuEditor::clipTypeIconOnValueChange (float) {}
void VarnuEditor::clipTypeIconOnDragStart() {}
void VarnuEditor::clipTypeIconOnDragEnd() {}
void VarnuEditor::clipTypeIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::ampMatchIconOnClick() {}
void VarnuEditor::ampMatchIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}

void VarnuEditor::bindSidechainSkipKnob (IconFader& fader, const char* label, const char* parameterId, bool invert)
{
    fader.setName (label);
    fader.setDraggable (true);
    fader.setLit (true);
    if (auto v = normalisedValue (parameterId))
        fader.setValue (invert ? 1.0f - *v : *v);
    addAndMakeVisible (fader);
    fader.setVisible (false);
}
