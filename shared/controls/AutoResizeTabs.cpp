/*
 * Each tab switch makes the parent component lay out again at once, so the new page is sized
 * immediately.
 */
#include "shared/controls/AutoResizeTabs.h"

AutoResizeTabs::AutoResizeTabs (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
}

void AutoResizeTabs::currentTabChanged (int, const juce::String&)
{
    if (auto* parent = getParentComponent())
        parent->resized();
}
