// Everything of the editor that is not a child control: the background, the
// glows, the logo, the preset overlay's panel and the input calibration view.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (processorRef.uiTheme == 1 ? 0xffffffff : 0xff000000));
}
