// Turns on the framework's X headers to hand out its window system's display, or null.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/support/FrameworkDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

void* frameworkDisplay()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstance())
        return windowSystem->getDisplay();
    return nullptr;
}
