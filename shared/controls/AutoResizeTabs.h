#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings panel's tabs: changing the tab makes the parent lay out
// again, so the new page gets its size at once.
class AutoResizeTabs : public juce::TabbedComponent
{
public:
    explicit AutoResizeTabs (juce::TabbedButtonBar::Orientation orientation = juce::TabbedButtonBar::TabsAtTop);

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoResizeTabs)
};
