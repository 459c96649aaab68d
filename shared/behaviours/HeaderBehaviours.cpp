// The header buttons (A/B, live, matrix toggle, colour, theme, preset) and the
// preset overlay's rows, rename field, factory reset and live preset buttons.
// None of them writes a parameter through a change gesture: stores and
// recalls copy or replace the whole parameter tree inside the processor.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"
#include "shared/settings/AccentPresets.h"

namespace
{
    // A press of A or B at least this long stores instead of recalling.
    constexpr juce::int64 abHoldMs = 600;
    constexpr juce::int64 saveFlashMs = 700;
    constexpr juce::int64 factoryResetWindowMs = 3000;

    const juce::Colour factoryResetArmedText (0xffff5050);
}

// A press is timed by the mouse events' own clock where a mouse made it, so
// a quick click whose release waited to be handled still recalls, and a real
// hold still stores; a click from the keyboard or from code uses the wall
// clock.
void VarnuEditor::abButtonOnStateChange (int slot)
{
    if ((unsigned) slot >= abButtons.size() || abButtons[(size_t) slot].getState() != juce::Button::buttonDown)
        return;

    const auto event = abButtons[(size_t) slot].handledEvent();

    // A release whose press was never painted flashes the button down once
    // more: that is the same press, not a new one.
    if (event.has_value() && ! event->press)
        return;

    abPressTime[(size_t) slot] = event.has_value() ? event->timeMs : clocks.wallMs();
}

void VarnuEditor::abButtonOnClick (int slot)
{
    if ((unsigned) slot >= abButtons.size())
        return;

    const auto event = abButtons[(size_t) slot].handledEvent();
    const auto released = event.has_value() ? event->timeMs : clocks.wallMs();
    const auto held = released - abPressTime[(size_t) slot];
    if (held < abHoldMs)
    {
        // The recall keeps the input and output settings; the controls follow
        // at once rather than a timer tick later.
        if (processorRef.presetSlotFilled[slot])
        {
            processorRef.recallPresetSlot (slot);
            syncFromParameters();
        }
    }
    else
    {
        processorRef.storePresetSlot (slot);
    }

    updateABButtonColours();
}

void VarnuEditor::liveButtonOnClick()
{
    liveMode = ! liveMode;
    liveButton.setToggleState (liveMode, juce::dontSendNotification);
    liveButton.repaint();

    if (liveMode && settingsOpen)
    {
        settingsOpen = false;
        settingsPanel.setVisible (false);
    }

    rebuildPage();
    resized();
}

void VarnuEditor::matrixToggleButtonOnClick()
{
    matrixView = ! matrixView;
    matrixToggleButton.setToggleState (matrixView, juce::dontSendNotification);
    rebuildPage();
    repaint();
}

void VarnuEditor::colourButtonOnClick()
{
    // A custom accent (one no preset matches) counts as the first preset.
    size_t current = 0;
    for (size_t i = 0; i < accentPresets.size(); ++i)
    {
        const auto& preset = accentPresets[i];
        if (preset.red == processorRef.accentR && preset.green == processorRef.accentG
            && preset.blue == processorRef.accentB)
        {
            current = i;
            break;
        }
    }

    settingsPanel.setAccentPreset ((int) ((current + 1) % accentPresets.size()));
    colourButton.repaint();
    themeButton.repaint();
}

void VarnuEditor::themeButtonOnClick()
{
    processorRef.uiTheme = processorRef.uiTheme == 0 ? 1 : 0;
    applyTheme();
    themeButton.repaint();
    repaint();
}

void VarnuEditor::presetButtonOnClick()
{
    togglePresetOverlay();
}

void VarnuEditor::presetRowOnClick (int row)
{
    if (row < 0 || row >= (int) presetRows.size())
        return;

    if (processorRef.userPresetFilled[row])
    {
        processorRef.recallUserPreset (row);
        syncFromParameters();
    }

    // An empty row becomes the current one too: the next opening selects it.
    processorRef.currentUserPreset = row;
    for (size_t i = 0; i < presetRows.size(); ++i)
        presetRows[i].setToggleState ((int) i == row, juce::dontSendNotification);

    repaint();
}

void VarnuEditor::presetRowOnDoubleClick (int row)
{
    beginPresetRename (row);
}

void VarnuEditor::presetLabelButtonOnClick (int row)
{
    beginPresetRename (row);
}

void VarnuEditor::presetSaveButtonOnClick (int row)
{
    if (row < 0 || row >= (int) presetSaveButtons.size())
        return;

    processorRef.storeUserPreset (row);
    for (size_t i = 0; i < presetRows.size(); ++i)
        presetRows[i].setToggleState ((int) i == row, juce::dontSendNotification);

    presetSaveFlashUntil[(size_t) row] = clocks.wallMs() + saveFlashMs;
    repaint();
}

void VarnuEditor::renameEditorOnReturnKey()
{
    commitPresetRename();
    repaint();
}

void VarnuEditor::renameEditorOnEscapeKey()
{
    // The row is let go before the editor hides, so the focus loss that
    // hiding causes finds nothing left to commit.
    renamingRow = -1;
    renameEditor.setVisible (false);
    repaint();
}

void VarnuEditor::renameEditorOnFocusLost()
{
    commitPresetRename();
    repaint();
}

void VarnuEditor::inputCalibrationButtonOnClick()
{
    showInputCalibrationPage();
}

void VarnuEditor::factoryResetButtonOnClick()
{
    const auto now = clocks.wallMs();

    if (factoryResetArmedUntil > 0 && now < factoryResetArmedUntil)
    {
        // Emptying every slot lets seeding refill all five, names included.
        processorRef.clearUserPresets();
        seedFactoryPresetsIfEmpty();

        for (auto& row : presetRows)
            row.setToggleState (false, juce::dontSendNotification);

        factoryResetArmedUntil = 0;
        factoryResetButton.setButtonText ("Factory Reset");
        factoryResetButton.setColour (juce::TextButton::textColourOffId, overlayButtonTextColour());
    }
    else
    {
        factoryResetArmedUntil = now + factoryResetWindowMs;
        factoryResetButton.setButtonText ("Confirm? (click again)");
        factoryResetButton.setColour (juce::TextButton::textColourOffId, factoryResetArmedText);
    }

    repaint();
}

void VarnuEditor::livePresetButtonOnClick (int index)
{
    seedFactoryPresetsIfEmpty();
    processorRef.recallUserPreset (index);
}
