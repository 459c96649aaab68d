// The amplifier page: voicing, cabinet and microphone selectors, presence and
// depth shelves, mid scoop and the channel and auto-mic pills.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::voicingIconOnClick() {}
void VarnuEditor::cabSizeIconOnClick() {}
void VarnuEditor::micTypeIconOnClick() {}
void VarnuEditor::presenceIconOnValueChange (float) {}
void VarnuEditor::presenceIconOnDragStart() {}
void VarnuEditor::presenceIconOnDragEnd() {}
void VarnuEditor::presenceIconOnClick() {}
void VarnuEditor::depthIconOnValueChange (float) {}
void VarnuEditor::depthIconOnDragStart() {}
void VarnuEditor::depthIconOnDragEnd() {}
void VarnuEditor::depthIconOnClick() {}
void VarnuEditor::midScoopIconOnClick() {}
void VarnuEditor::channelButtonOnClick() {}
void VarnuEditor::autoMicButtonOnClick() {}
