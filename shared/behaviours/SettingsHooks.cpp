// The editor's answers to the settings panel's five callbacks.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::settingsPanelOnToggle() {}
void VarnuEditor::settingsPanelOnRefresh() {}
void VarnuEditor::settingsPanelOnKnobModeChange() {}
void VarnuEditor::settingsPanelOnAccentChange() {}
void VarnuEditor::settingsPanelOnThemeChange() {}
