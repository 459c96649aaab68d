// The header buttons (A/B, live, matrix toggle, colour, theme, preset) and the
// preset overlay's rows, rename field, factory reset and live preset buttons.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::abButtonOnStateChange (int) {}
void VarnuEditor::abButtonOnClick (int) {}
void VarnuEditor::liveButtonOnClick() {}
void VarnuEditor::matrixToggleButtonOnClick() {}
void VarnuEditor::colourButtonOnClick() {}
void VarnuEditor::themeButtonOnClick() {}
void VarnuEditor::presetButtonOnClick() {}
void VarnuEditor::presetRowOnClick (int) {}
void VarnuEditor::presetRowOnDoubleClick (int) {}
void VarnuEditor::presetLabelButtonOnClick (int) {}
void VarnuEditor::presetSaveButtonOnClick (int) {}
void VarnuEditor::renameEditorOnReturnKey() {}
void VarnuEditor::renameEditorOnEscapeKey() {}
void VarnuEditor::renameEditorOnFocusLost() {}
void VarnuEditor::inputCalibrationButtonOnClick() {}
void VarnuEditor::factoryResetButtonOnClick() {}
void VarnuEditor::livePresetButtonOnClick (int) {}
