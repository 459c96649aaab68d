// Export and import of the five user presets as one ".varnu" bundle file.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::exportButtonOnClick() {}
void VarnuEditor::importButtonOnClick() {}
void VarnuEditor::exportPresetBundle (const juce::FileChooser&) {}
void VarnuEditor::importPresetBundle (const juce::FileChooser&) {}
