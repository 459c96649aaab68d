#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/processor/ParameterCatalogue.h"

#include <algorithm>
#include <cmath>

namespace
{
struct HostedVarnu
{
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    HostedVarnu()
    {
        formats.addFormat (new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        formats.getFormat (0)->findAllTypesForFile (found, VARNU_VST3_BUNDLE);
        if (found.isEmpty())
            return;
        description = *found[0];
        juce::String error;
        instance = formats.createPluginInstance (description, 48000.0, 512, error);
    }
};

// The host keeps a VST3 plug-in's state as its own XML with the component
// state in base64; inside it is Varnu's block, followed by the wrapper's data.
juce::MemoryBlock varnuBlockOf (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    if (component.getSize() < 9)
        return {};
    const auto textLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
    if ((size_t) textLength + 9 > component.getSize())
        return {};
    return juce::MemoryBlock (component.getData(), (size_t) textLength + 9);
}

juce::MemoryBlock hostStateWithBlock (const juce::MemoryBlock& hostState, const juce::MemoryBlock& block)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = head->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

std::vector<const ParameterSpec*> hostRows()
{
    std::vector<const ParameterSpec*> rows;
    for (const auto& row : ParameterCatalogue::rows())
        if (row.hostVisible)
            rows.push_back (&row);
    return rows;
}
} // namespace

TEST (HostedPlugin, DescribesItselfAsVarnu)
{
    HostedVarnu host;
    ASSERT_NE (host.instance, nullptr) << "could not load " << VARNU_VST3_BUNDLE;

    EXPECT_EQ (host.description.name, "Varnu");
    EXPECT_EQ (host.description.manufacturerName, "Varnu");
    EXPECT_EQ (host.description.version, "1.4.1");
    EXPECT_TRUE (host.description.category.contains ("Distortion"));
    EXPECT_FALSE (host.description.isInstrument);

    auto& p = *host.instance;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::mono());
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.acceptsMidi());
}

TEST (HostedPlugin, PublishesTheHostParametersInOrderThenBypass)
{
    HostedVarnu host;
    ASSERT_NE (host.instance, nullptr);

    const auto params = host.instance->getParameters();
    const auto rows = hostRows();
    ASSERT_EQ (rows.size(), 118u);
    ASSERT_GT (params.size(), 118);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* hosted = params[(int) i];
        const auto reference = ParameterCatalogue::makeParameter (*rows[i]);
        SCOPED_TRACE (rows[i]->id);

        EXPECT_EQ (hosted->getName (256), reference->getName (256));
        EXPECT_NEAR (hosted->getDefaultValue(), reference->getDefaultValue(), 1.0e-6f);
        // The range shows through the plug-in's own texts at both ends and at the default.
        EXPECT_EQ (hosted->getText (0.0f, 64), reference->getText (0.0f, 64));
        EXPECT_EQ (hosted->getText (1.0f, 64), reference->getText (1.0f, 64));
        EXPECT_EQ (hosted->getText (reference->getDefaultValue(), 64),
                   reference->getText (reference->getDefaultValue(), 64));
    }

    auto* bypass = params[118];
    EXPECT_EQ (bypass->getName (64), "Bypass");
    EXPECT_EQ (host.instance->getBypassParameter(), bypass);
}

TEST (HostedPlugin, ProcessesBlocks)
{
    HostedVarnu host;
    ASSERT_NE (host.instance, nullptr);
    auto& p = *host.instance;

    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    double phase = 0.0;
    float loudest = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 512; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 196.0 / 48000.0)
            buffer.setSample (0, i, 0.3f * (float) std::sin (phase));
        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s));
                loudest = std::max (loudest, std::abs (s));
            }
    }
    EXPECT_GT (loudest, 1.0e-4f);
    p.releaseResources();
}

TEST (HostedPlugin, StateSavedFromOneInstanceRestoresIntoAnother)
{
    HostedVarnu source;
    HostedVarnu target;
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (target.instance, nullptr);

    const auto params = source.instance->getParameters();
    const int moved[] = { 0, 1, 20, 37, 39, 54, 92, 99, 104 };
    for (int index : moved)
    {
        auto* param = params[index];
        param->beginChangeGesture();
        param->setValueNotifyingHost (std::fmod (param->getValue() + 0.37f, 1.0f));
        param->endChangeGesture();
    }

    juce::MemoryBlock state;
    source.instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    target.instance->setStateInformation (state.getData(), (int) state.getSize());

    // The block holds the source's real values. They include the plug-in's own
    // reactions (a new delay tempo turns tempo sync on), which the wrapper
    // reports to its host only later from the message loop.
    const auto block = varnuBlockOf (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    const auto rows = hostRows();
    const auto restored = target.instance->getParameters();
    for (int i = 0; i < 118; ++i)
    {
        const auto reference = ParameterCatalogue::makeParameter (*rows[(size_t) i]);
        const auto* saved = xml->getChildByAttribute ("id", rows[(size_t) i]->id);
        ASSERT_NE (saved, nullptr) << rows[(size_t) i]->id;
        const auto savedText = reference->getText (reference->convertTo0to1 ((float) saved->getDoubleAttribute ("value")), 64);

        EXPECT_EQ (restored[i]->getCurrentValueAsText(), savedText) << rows[(size_t) i]->id;
        if (std::find (std::begin (moved), std::end (moved), i) != std::end (moved))
            EXPECT_EQ (savedText, params[i]->getCurrentValueAsText()) << rows[(size_t) i]->id;
    }
    EXPECT_EQ (xml->getChildByAttribute ("id", "dly_sync")->getDoubleAttribute ("value"), 1.0);
}

TEST (HostedPlugin, StateBlockCarriesUiSettingsAndSlotsBetweenInstances)
{
    HostedVarnu source;
    HostedVarnu target;
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (target.instance, nullptr);

    juce::MemoryBlock hostState;
    source.instance->getStateInformation (hostState);
    const auto block = varnuBlockOf (hostState);
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Varnu_APVTS"));
    EXPECT_EQ (xml->getIntAttribute ("accentR"), 232);
    EXPECT_EQ (xml->getIntAttribute ("editorSize"), 1000);
    EXPECT_EQ (xml->getNumChildElements(), 118);

    // What a session saved with settings and presets holds: restore it into
    // another instance and read it back from there.
    juce::XmlElement preset (*xml);
    for (int i = preset.getNumAttributes(); --i >= 0;)
        preset.removeAttribute (juce::String (preset.getAttributeName (i)));
    preset.getChildByAttribute ("id", "dly_time")->setAttribute ("value", 1234.0);

    xml->setAttribute ("accentR", 12);
    xml->setAttribute ("editorSize", 1500);
    xml->setAttribute ("uiTheme", 1);
    xml->setAttribute ("oneKnobMode", 1);
    auto* slot = xml->createNewChildElement ("PresetSlot");
    slot->setAttribute ("index", 1);
    slot->addChildElement (new juce::XmlElement (preset));
    auto* user = xml->createNewChildElement ("UserPresetSlot");
    user->setAttribute ("index", 3);
    user->setAttribute ("name", "Hosted");
    user->addChildElement (new juce::XmlElement (preset));
    xml->getChildByAttribute ("id", "dly_time")->setAttribute ("value", 640.0);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    const auto editedHostState = hostStateWithBlock (hostState, edited);
    target.instance->setStateInformation (editedHostState.getData(), (int) editedHostState.getSize());

    juce::MemoryBlock restoredState;
    target.instance->getStateInformation (restoredState);
    const auto restoredBlock = varnuBlockOf (restoredState);
    const auto restored = juce::AudioProcessor::getXmlFromBinary (restoredBlock.getData(), (int) restoredBlock.getSize());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (std::string (static_cast<const char*> (restoredBlock.getData()), 4), "VC2!");

    EXPECT_EQ (restored->getIntAttribute ("accentR"), 12);
    EXPECT_EQ (restored->getIntAttribute ("editorSize"), 1500);
    EXPECT_EQ (restored->getIntAttribute ("uiTheme"), 1);
    EXPECT_EQ (restored->getIntAttribute ("oneKnobMode"), 1);

    const auto* restoredSlot = restored->getChildByName ("PresetSlot");
    ASSERT_NE (restoredSlot, nullptr);
    EXPECT_EQ (restoredSlot->getIntAttribute ("index"), 1);
    EXPECT_EQ (restoredSlot->getFirstChildElement()->getChildByAttribute ("id", "dly_time")->getDoubleAttribute ("value"), 1234.0);
    const auto* restoredUser = restored->getChildByName ("UserPresetSlot");
    ASSERT_NE (restoredUser, nullptr);
    EXPECT_EQ (restoredUser->getIntAttribute ("index"), 3);
    EXPECT_EQ (restoredUser->getStringAttribute ("name"), "Hosted");

    // The parameter reached the host's view of the plug-in too.
    const auto rows = hostRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (juce::String (rows[i]->id) == "dly_time")
        {
            const auto reference = ParameterCatalogue::makeParameter (*rows[i]);
            EXPECT_EQ (target.instance->getParameters()[(int) i]->getCurrentValueAsText(),
                       reference->getText (reference->convertTo0to1 (640.0f), 64));
        }
}
