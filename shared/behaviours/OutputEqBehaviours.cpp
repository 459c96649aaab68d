// The output equaliser display's handles, switches and presets.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::bindOutputEqualiser() {}
void VarnuEditor::outputEqOnHpFreqChange (float) {}
void VarnuEditor::outputEqOnLpFreqChange (float) {}
void VarnuEditor::outputEqOnLowGainChange (float) {}
void VarnuEditor::outputEqOnMidGainChange (float) {}
void VarnuEditor::outputEqOnHighMidGainChange (float) {}
void VarnuEditor::outputEqOnHighGainChange (float) {}
void VarnuEditor::outputEqOnLowQChange (float) {}
void VarnuEditor::outputEqOnMidQChange (float) {}
void VarnuEditor::outputEqOnHighMidQChange (float) {}
void VarnuEditor::outputEqOnHighQChange (float) {}
void VarnuEditor::outputEqOnLowFreqChange (float) {}
void VarnuEditor::outputEqOnMidFreqChange (float) {}
void VarnuEditor::outputEqOnHighMidFreqChange (float) {}
void VarnuEditor::outputEqOnHighFreqChange (float) {}
void VarnuEditor::outputEqOnHpSlopeChange (int) {}
void VarnuEditor::outputEqOnLpSlopeChange (int) {}
void VarnuEditor::outputEqOnOutputGainChange (float) {}
void VarnuEditor::outputEqOnBandShoulderChange (int, int, float) {}
void VarnuEditor::outputEqOnFilterShoulderChange (int, float) {}
void VarnuEditor::outputEqOnBandDynamicChange (int, bool) {}
void VarnuEditor::outputEqOnBandDynBaselineChange (int, float) {}
void VarnuEditor::outputEqOnBypassChange (bool) {}
void VarnuEditor::outputEqOnPeakHoldChange (bool) {}
void VarnuEditor::outputEqOnDiffChange (bool) {}
void VarnuEditor::outputEqOnAutoGainChange (bool) {}
void VarnuEditor::outputEqOnHandleDragStart (SpectrumEQ::HandleType) {}
void VarnuEditor::outputEqOnHandleDragEnd (SpectrumEQ::HandleType) {}
void VarnuEditor::outputEqOnPresetSelected (int) {}

std::vector<const char*> VarnuEditor::parameterIdsForEqHandle (SpectrumEQ::HandleType) { return {}; }
