// The input calibration page's studio boost amount and virtual guitar volume.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::studioBoostIconOnValueChange (float) {}
void VarnuEditor::studioBoostIconOnDragStart() {}
void VarnuEditor::studioBoostIconOnDragEnd() {}
void VarnuEditor::virtualGuitarVolumeIconOnValueChange (float) {}
void VarnuEditor::virtualGuitarVolumeIconOnDragStart() {}
void VarnuEditor::virtualGuitarVolumeIconOnDragEnd() {}
void VarnuEditor::virtualGuitarVolumeIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
