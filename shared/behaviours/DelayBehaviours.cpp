// The delay page: character, ducking, stereo, ping-pong, tap tempo, note
// divisions and the tempo, time and host-tempo labels.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::bindDelayDetails() {}
