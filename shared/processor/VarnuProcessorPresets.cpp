#include "shared/processor/VarnuProcessor.h"

#include "shared/processor/StateBlock.h"

#include <cmath>

namespace
{
constexpr int kNumSlots = StateBlock::numPresetSlots;
constexpr int kNumUserPresets = StateBlock::numUserPresets;
} // namespace

InputOutputSettings VarnuProcessor::getInputOutputSettings() const
{
    InputOutputSettings s;
    s.inputGain = param (ParamId::io_input_gain);
    s.inputLevel = param (ParamId::io_input_level);
    s.inputPivot = param (ParamId::io_input_pivot);
    s.outputGain = param (ParamId::io_output_gain);
    const float mode = param (ParamId::io_input_mode);
    s.inputMode = std::isfinite (mode) ? juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, mode)) : 0;
    return s;
}

void VarnuProcessor::setInputOutputSettings (const InputOutputSettings& settings)
{
    // Three of these are hidden cells, which take a value as it is written:
    // keep anything but a number in the parameter's range out of them.
    auto write = [this] (ParamId id, float value)
    {
        if (! std::isfinite (value))
            return;
        const auto& row = ParameterCatalogue::spec (id);
        setParameterValue (id, juce::jlimit (row.start, row.end, value));
    };

    write (ParamId::io_input_gain, settings.inputGain);
    write (ParamId::io_input_level, settings.inputLevel);
    write (ParamId::io_input_mode, (float) settings.inputMode);
    write (ParamId::io_input_pivot, settings.inputPivot);
    write (ParamId::io_output_gain, settings.outputGain);
}

bool VarnuProcessor::applyPresetState (juce::ValueTree tree)
{
    // Only a parameter tree may replace the live one; anything else would
    // change the live tree's type, after which no saved state restores it.
    if (! StateBlock::isParameterTree (tree))
        return false;

    StateBlock::sanitiseIncomingTree (tree);

    const auto kept = getInputOutputSettings();
    apvts.replaceState (tree);
    setInputOutputSettings (kept);
    // As after a host restore: a switch that automation left between its
    // steps reports the recalled value, not its old in-between one.
    reportRestoredValues();
    return true;
}

void VarnuProcessor::storePresetSlot (int slot)
{
    if (slot < 0 || slot >= kNumSlots)
        return;
    presetSlots[slot] = apvts.copyState().createCopy();
    presetSlotFilled[slot] = true;
    currentPresetSlot = slot;
}

void VarnuProcessor::recallPresetSlot (int slot)
{
    if (slot < 0 || slot >= kNumSlots || ! presetSlotFilled[slot])
        return;
    if (applyPresetState (presetSlots[slot].createCopy()))
        currentPresetSlot = slot;
}

void VarnuProcessor::storeUserPreset (int index)
{
    if (index < 0 || index >= kNumUserPresets)
        return;
    userPresets[index] = apvts.copyState().createCopy();
    userPresetFilled[index] = true;
    currentUserPreset = index;
}

void VarnuProcessor::recallUserPreset (int index)
{
    if (index < 0 || index >= kNumUserPresets || ! userPresetFilled[index])
        return;
    if (applyPresetState (userPresets[index].createCopy()))
        currentUserPreset = index;
}

void VarnuProcessor::clearUserPresets()
{
    for (int i = 0; i < kNumUserPresets; ++i)
    {
        userPresets[i] = {};
        userPresetFilled[i] = false;
    }
    currentUserPreset = -1;
}

bool VarnuProcessor::hasAnyUserPreset() const
{
    for (bool filled : userPresetFilled)
        if (filled)
            return true;
    return false;
}
