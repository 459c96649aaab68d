#include "shared/processor/VarnuProcessor.h"

#include "shared/processor/StateBlock.h"

namespace
{
// The UI settings saved with the state, in the order they are written.
struct UiSetting
{
    const char* name;
    int defaultValue;
    bool isBool;
};

constexpr UiSetting kUiSettings[] = {
    { "accentR", 232, false },  { "accentG", 135, false },  { "accentB", 42, false },
    { "levelColor", 0, true },  { "editorSize", 1000, false }, { "oneKnobMode", 0, true },
    { "uiTheme", 0, false },
};

constexpr int kNumSlots = StateBlock::numPresetSlots;
constexpr int kNumUserPresets = StateBlock::numUserPresets;

juce::String defaultPresetName (int index) { return "Preset " + juce::String (index + 1); }
} // namespace

//==============================================================================
void VarnuProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    const int uiValues[] = { accentR, accentG, accentB, levelColor ? 1 : 0, editorSize, oneKnobMode ? 1 : 0, uiTheme };
    for (size_t i = 0; i < std::size (kUiSettings); ++i)
        xml->setAttribute (kUiSettings[i].name, uiValues[i]);

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (! presetSlotFilled[slot])
            continue;
        if (auto tree = presetSlots[slot].createXml())
        {
            auto* child = xml->createNewChildElement (StateBlock::presetSlotTag);
            child->setAttribute ("index", slot);
            child->addChildElement (tree.release());
        }
    }

    for (int preset = 0; preset < kNumUserPresets; ++preset)
    {
        if (! userPresetFilled[preset])
            continue;
        if (auto tree = userPresets[preset].createXml())
        {
            auto* child = xml->createNewChildElement (StateBlock::userPresetSlotTag);
            child->setAttribute ("index", preset);
            child->setAttribute ("name", userPresetNames[preset]);
            child->addChildElement (tree.release());
        }
    }

    StateBlock::write (*xml, destData);
}

void VarnuProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateBlock::read (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto readUi = [&xml] (const UiSetting& s)
    {
        if (! xml->hasAttribute (s.name))
            return s.defaultValue;
        const auto text = xml->getStringAttribute (s.name);
        return s.isBool ? (StateBlock::parseBool (text) ? 1 : 0) : StateBlock::parseInteger (text);
    };
    accentR = readUi (kUiSettings[0]);
    accentG = readUi (kUiSettings[1]);
    accentB = readUi (kUiSettings[2]);
    levelColor = readUi (kUiSettings[3]) != 0;
    editorSize = readUi (kUiSettings[4]);
    oneKnobMode = readUi (kUiSettings[5]) != 0;
    uiTheme = readUi (kUiSettings[6]);

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        presetSlots[slot] = {};
        presetSlotFilled[slot] = false;
    }
    for (int preset = 0; preset < kNumUserPresets; ++preset)
    {
        userPresets[preset] = {};
        userPresetFilled[preset] = false;
    }

    // A slot child counts only with an index in range and a parameter tree as
    // its first child. A slot of another kind, put in place by a recall, would
    // leave the live tree of a type that no later load restores; such a child
    // is ignored like any other malformed one.
    auto readSlot = [] (const juce::XmlElement& slotElement, int count, int& index, juce::ValueTree& tree)
    {
        const auto* first = slotElement.getFirstChildElement();
        if (! slotElement.hasAttribute ("index") || first == nullptr || first->isTextElement()
            || ! StateBlock::hasTag (*first, StateBlock::treeType))
            return false;

        index = StateBlock::parseInteger (slotElement.getStringAttribute ("index"));
        if (index < 0 || index >= count)
            return false;

        tree = StateBlock::treeFromXml (*first, false);
        StateBlock::sanitiseIncomingTree (tree);
        return StateBlock::isParameterTree (tree);
    };

    for (auto* child : xml->getChildIterator())
    {
        int index = -1;
        juce::ValueTree tree;
        if (StateBlock::hasTag (*child, StateBlock::presetSlotTag))
        {
            if (! readSlot (*child, kNumSlots, index, tree))
                continue;
            presetSlots[index] = tree;
            presetSlotFilled[index] = true;
        }
        else if (StateBlock::hasTag (*child, StateBlock::userPresetSlotTag))
        {
            if (! readSlot (*child, kNumUserPresets, index, tree))
                continue;
            userPresets[index] = tree;
            userPresetFilled[index] = true;
            userPresetNames[index] = child->hasAttribute ("name") ? child->getStringAttribute ("name")
                                                                  : defaultPresetName (index);
        }
    }

    if (StateBlock::hasTag (*xml, StateBlock::treeType))
    {
        auto tree = StateBlock::treeFromXml (*xml, true);
        StateBlock::sanitiseIncomingTree (tree);
        apvts.replaceState (tree);
        reportRestoredValues();
    }
}

void VarnuProcessor::reportRestoredValues()
{
    // A switch keeps whatever normalised value a host wrote into it (0.38 from
    // an automation ramp) while its cell holds the snapped value. A restored
    // value that snaps to the same thing changes nothing in the tree, so the
    // parameter would go on reporting 0.38 where the saved state says 0. Every
    // host-visible parameter is brought to the normalised form of its cell;
    // only the ones that differ are written, and their cells do not change.
    for (size_t i = 0; i < hostParameters.size(); ++i)
    {
        auto* parameter = hostParameters[i];
        if (parameter == nullptr)
            continue;

        const float restored = parameter->convertTo0to1 (parameterCells[i]->load (std::memory_order_relaxed));
        if (! juce::exactlyEqual (parameter->getValue(), restored))
            parameter->setValueNotifyingHost (restored);
    }
}
