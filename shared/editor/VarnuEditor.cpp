#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

VarnuEditor::VarnuEditor (VarnuProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    const int side = juce::jlimit (300, 2000, processor.editorSize);
    setResizable (true, true);
    setResizeLimits (300, 300, 2000, 2000);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio (1.0);
    setSize (side, side);
}

VarnuEditor::~VarnuEditor() = default;

void VarnuEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}

void VarnuEditor::resized()
{
}
