// The main knob and the main row: drags with host gestures, section clicks
// that switch effects and pages, and the faces of the TUNE, IN, AMP and
// chain-swap icons.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::mainKnobOnBiasChange (float) {}
void VarnuEditor::mainKnobOnMasterChange (float) {}
void VarnuEditor::mainKnobOnGateChange (float) {}
void VarnuEditor::mainKnobOnDoublerChange (float) {}
void VarnuEditor::mainKnobOnCompChange (float) {}
void VarnuEditor::mainKnobOnAmpChange (float) {}
void VarnuEditor::mainKnobOnDelayChange (float) {}
void VarnuEditor::mainKnobOnReverbChange (float) {}
void VarnuEditor::mainKnobOnDragStart() {}
void VarnuEditor::mainKnobOnDragEnd() {}
void VarnuEditor::driveIconOnClick() {}
void VarnuEditor::driveIconOnValueChange (float) {}
void VarnuEditor::driveIconOnDragStart() {}
void VarnuEditor::driveIconOnDragEnd() {}
void VarnuEditor::tunerIconOnClick() {}
void VarnuEditor::tunerIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::outIconOnClick() {}
void VarnuEditor::outIconOnValueChange (float) {}
void VarnuEditor::outIconOnDragStart() {}
void VarnuEditor::outIconOnDragEnd() {}
void VarnuEditor::inputIconOnClick() {}
void VarnuEditor::inputIconOnValueChange (float) {}
void VarnuEditor::inputIconOnDragStart() {}
void VarnuEditor::inputIconOnDragEnd() {}
void VarnuEditor::inputIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::compIconOnClick() {}
void VarnuEditor::compIconOnValueChange (float) {}
void VarnuEditor::compIconOnDragStart() {}
void VarnuEditor::compIconOnDragEnd() {}
void VarnuEditor::chainSwapIconOnClick() {}
void VarnuEditor::chainSwapIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::drawChainArrow (juce::Graphics&, float, float, float, float, float) {}
void VarnuEditor::ampIconOnClick() {}
void VarnuEditor::ampIconOnValueChange (float) {}
void VarnuEditor::ampIconOnDragStart() {}
void VarnuEditor::ampIconOnDragEnd() {}
void VarnuEditor::ampIconPaintIcon (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool) {}
void VarnuEditor::delayIconOnClick() {}
void VarnuEditor::delayIconOnValueChange (float) {}
void VarnuEditor::delayIconOnDragStart() {}
void VarnuEditor::delayIconOnDragEnd() {}
void VarnuEditor::reverbIconOnClick() {}
void VarnuEditor::reverbIconOnValueChange (float) {}
void VarnuEditor::reverbIconOnDragStart() {}
void VarnuEditor::reverbIconOnDragEnd() {}
void VarnuEditor::gateSpectrumOnThresholdChange (float) {}
void VarnuEditor::gateSpectrumOnDragStart() {}
void VarnuEditor::gateSpectrumOnDragEnd() {}
