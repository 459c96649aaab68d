// The editor's answers to the settings panel's five callbacks.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

namespace
{
    // The tab that shows the section of the knob target the panel opened on.
    int settingsTabForKnobTarget (int target)
    {
        switch (target)
        {
            case 1: return 5;   // I/O
            case 4: return 1;   // COMP
            case 5: return 2;   // AMP
            case 6: return 3;   // DELAY
            case 7: return 4;   // REVERB
            default: return 0;  // DRIVE
        }
    }
}

void VarnuEditor::settingsPanelOnToggle()
{
    const bool open = ! settingsOpen;

    if (open)
    {
        if (presetOverlayOpen)
            togglePresetOverlay();
        savedKnobTarget = knobTarget();
        leaveModesForPage ("gear");
    }

    settingsOpen = open;
    settingsPanel.setVisible (open);

    if (open)
    {
        settingsPanel.refreshOnOpen();
        settingsPanel.tabs.setCurrentTabIndex (settingsTabForKnobTarget (savedKnobTarget));
    }
    else
    {
        setKnobTarget (savedKnobTarget);
    }

    rebuildPage();
    repaint();
}

void VarnuEditor::settingsPanelOnRefresh()
{
    syncFromParameters();
}

void VarnuEditor::settingsPanelOnKnobModeChange()
{
    matrixView = ! processorRef.oneKnobMode;
    rebuildPage();
    resized();
    repaint();
}

void VarnuEditor::settingsPanelOnAccentChange()
{
    syncFromParameters();
    repaint();
}

void VarnuEditor::settingsPanelOnThemeChange()
{
    applyTheme();
    repaint();
}
