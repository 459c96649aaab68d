// The five built-in presets that fill the user slots while all five are empty.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::seedFactoryPresetsIfEmpty()
{
}
