// The 120 Hz refresh: the editor's only link from the running processor to
// the screen.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::timerCallback()
{
}
