#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/processor/ParameterCatalogue.h"
#include "shared/processor/StateBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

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
// state in base64. The component state is Varnu's block, then the wrapper's
// private section (a zero int64, a value tree, its 64-bit length and
// "JUCEPrivateData").
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock component;
    if (head != nullptr && head->getChildByName ("IComponent") != nullptr)
        component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    return component;
}

juce::MemoryBlock varnuBlockOf (const juce::MemoryBlock& hostState)
{
    const auto component = componentStateOf (hostState);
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

// A host state that hands these bytes to the plug-in's IComponent::setState,
// IEditController::setComponentState and IEditController::setState.
juce::MemoryBlock hostStateHanding (const juce::MemoryBlock& bytes)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());
    head.createNewChildElement ("IEditController")->addTextElement (bytes.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (head, result);
    return result;
}

constexpr size_t kPrivateIdentifierSize = 15; // "JUCEPrivateData"

juce::uint64 privateSectionLength (const juce::MemoryBlock& component)
{
    juce::uint64 length = 0;
    std::memcpy (&length, static_cast<const char*> (component.getData()) + component.getSize() - kPrivateIdentifierSize - 8, 8);
    return juce::ByteOrder::swapIfBigEndian (length);
}

void setPrivateSectionLength (juce::MemoryBlock& component, juce::uint64 length)
{
    length = juce::ByteOrder::swapIfBigEndian (length);
    std::memcpy (static_cast<char*> (component.getData()) + component.getSize() - kPrivateIdentifierSize - 8, &length, 8);
}

// What the wrapper passes on to Varnu's reader: the block without its private
// section when the section's length fits inside the block, else all of it.
juce::MemoryBlock handedToVarnu (const juce::MemoryBlock& component)
{
    const auto size = (juce::uint64) component.getSize();
    const auto overhead = (juce::uint64) kPrivateIdentifierSize + 16;
    if (size < overhead
        || std::memcmp (static_cast<const char*> (component.getData()) + size - kPrivateIdentifierSize, "JUCEPrivateData",
                        kPrivateIdentifierSize) != 0)
        return component;
    const auto length = privateSectionLength (component);
    if (length > size - overhead)
        return component;
    return juce::MemoryBlock (component.getData(), (size_t) (size - overhead - length));
}

// What the host sees of every parameter, Varnu's 118 and the wrapper's bypass.
std::vector<float> hostView (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : instance.getParameters())
        if (parameter->getParameterIndex() <= 118)
            values.push_back (parameter->getValue());
    return values;
}

void setAllHostParameters (juce::AudioPluginInstance& instance, std::mt19937& rng)
{
    const auto params = instance.getParameters();
    for (int i = 0; i < 118; ++i)
        params[i]->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));
}

// Every host-visible parameter against the normalised form of the value in the
// plug-in's own saved state: within 1e-6 for continuous ones, exact for
// switches and choices.
void expectHostViewMatchesSavedState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& hostState,
                                      const std::string& context)
{
    const auto block = varnuBlockOf (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr) << context;

    const auto rows = hostRows();
    const auto params = instance.getParameters();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto* saved = xml->getChildByAttribute ("id", rows[i]->id);
        ASSERT_NE (saved, nullptr) << context << " " << rows[i]->id;
        const auto reference = ParameterCatalogue::makeParameter (*rows[i]);
        // A parameter that a load found missing, and that was already at its
        // default, is written back without a value: it loads as the default.
        const float expected = saved->hasAttribute ("value")
                                   ? reference->convertTo0to1 ((float) saved->getDoubleAttribute ("value"))
                                   : reference->getDefaultValue();
        if (rows[i]->kind == ParameterSpec::Kind::Float)
            ASSERT_NEAR (params[(int) i]->getValue(), expected, 1.0e-6f) << context << " " << rows[i]->id;
        else
            ASSERT_EQ (params[(int) i]->getValue(), expected) << context << " " << rows[i]->id;
    }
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

// An automation ramp may leave a switch or choice at any normalised value
// (0.38 on an on/off switch). A restore gives the host back exactly what was
// saved, also where the saved value snaps to what the parameter already held.
TEST (HostedPlugin, RestoreReportsEverySavedValueExactly)
{
    HostedVarnu host;
    ASSERT_NE (host.instance, nullptr);
    auto& p = *host.instance;
    std::mt19937 rng (51017u);

    setAllHostParameters (p, rng);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    for (int round = 0; round < 3; ++round)
    {
        setAllHostParameters (p, rng);
        p.setStateInformation (saved.getData(), (int) saved.getSize());
        expectHostViewMatchesSavedState (p, saved, "round " + std::to_string (round));
        if (HasFatalFailure())
            return;
    }
}

// Damaged projects, fed through the wrapper's real state paths (the component's
// and the edit controller's). Two saved states that differ in every parameter:
// A, whose component state gets damaged, and B, loaded before each damaged one.
class HostedDamagedState : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (host.instance, nullptr);
        std::mt19937 rng (90210u);
        setAllHostParameters (p(), rng);
        p().getStateInformation (savedA);
        setAllHostParameters (p(), rng);
        p().getStateInformation (savedB);

        good = componentStateOf (savedA);
        ASSERT_GT (good.getSize(), 40u);
        ASSERT_EQ (std::memcmp (static_cast<const char*> (good.getData()) + good.getSize() - kPrivateIdentifierSize,
                                "JUCEPrivateData", kPrivateIdentifierSize), 0);
        goodLength = privateSectionLength (good);
        ASSERT_GT (goodLength, 0u);
        ASSERT_LT (goodLength, 200u);

        p().setStateInformation (savedA.getData(), (int) savedA.getSize());
        viewA = hostView (p());
        p().setStateInformation (savedB.getData(), (int) savedB.getSize());
        viewB = hostView (p());
        ASSERT_EQ (viewB.size(), 119u);
        ASSERT_EQ (viewB.back(), 0.0f); // the wrapper's bypass
    }

    juce::AudioPluginInstance& p() { return *host.instance; }

    // B, then these bytes as the component and controller state.
    void loadOverB (const juce::MemoryBlock& component)
    {
        p().setStateInformation (savedB.getData(), (int) savedB.getSize());
        const auto hostState = hostStateHanding (component);
        p().setStateInformation (hostState.getData(), (int) hostState.getSize());
    }

    // Varnu's block of A, then a private section around these tree bytes.
    juce::MemoryBlock withPrivateSection (const juce::MemoryBlock& tree) const
    {
        const auto varnu = handedToVarnu (good);
        juce::MemoryOutputStream out;
        out.write (varnu.getData(), varnu.getSize());
        out.writeInt64 (0);
        out.write (tree.getData(), tree.getSize());
        out.writeInt64 ((juce::int64) tree.getSize());
        out << "JUCEPrivateData";
        return out.getMemoryBlock();
    }

    HostedVarnu host;
    juce::MemoryBlock savedA, savedB, good;
    juce::uint64 goodLength = 0;
    std::vector<float> viewA, viewB;
};

// The private section's length set past the block: the section is ignored,
// Varnu's own block (untouched) still loads, and the bypass stays as it was.
TEST_F (HostedDamagedState, PrivateLengthPastTheBlockLeavesTheSectionOut)
{
    const juce::uint64 pastTheBlock[] = { 0x7fffffffull, 0xffffffffull, ~0ull,
                                          good.getSize() - kPrivateIdentifierSize - 15 }; // one byte too long
    for (const auto length : pastTheBlock)
    {
        auto damaged = good;
        setPrivateSectionLength (damaged, length);
        loadOverB (damaged);
        auto expected = viewA;
        expected.back() = viewB.back();
        EXPECT_EQ (hostView (p()), expected) << "private section length " << length;
    }
}

// The section's tree is read only when it holds together: counts that would
// drive the framework's reader into billions of steps, a huge allocation or a
// deep recursion leave the section out; a sound one still sets the bypass.
TEST_F (HostedDamagedState, PrivateTreeIsReadOnlyWhenItHoldsTogether)
{
    auto tree = [] (int numProperties, const std::function<void (juce::MemoryOutputStream&)>& properties)
    {
        juce::MemoryOutputStream out;
        out.writeString ("JUCEPrivateData");
        out.writeCompressedInt (numProperties);
        properties (out);
        out.writeCompressedInt (0);
        return out.getMemoryBlock();
    };
    auto bypassValue = [] (int numBytes, int marker, int arrayCount)
    {
        return [=] (juce::MemoryOutputStream& out)
        {
            out.writeString ("Bypass");
            out.writeCompressedInt (numBytes);
            out.writeByte ((char) marker);
            if (arrayCount >= 0)
                out.writeCompressedInt (arrayCount);
        };
    };
    juce::MemoryOutputStream nested;
    for (int level = 0; level < 200000; ++level)
    {
        nested.writeString ("a");
        nested.writeCompressedInt (0);
        nested.writeCompressedInt (1);
    }
    nested.writeString ("a");
    nested.writeCompressedInt (0);
    nested.writeCompressedInt (0);

    struct Case
    {
        const char* what;
        juce::MemoryBlock tree;
        float bypass;
    };
    const Case cases[] = {
        { "sound, bypass on", tree (1, bypassValue (1, 2, -1)), 1.0f },
        { "2^31-1 properties", tree (0x7fffffff, [] (juce::MemoryOutputStream&) {}), 0.0f },
        { "an array of 2^31-1", tree (1, bypassValue (6, 7, 0x7fffffff)), 0.0f },
        { "a value of 2^31-1 bytes", tree (1, bypassValue (0x7fffffff, 8, -1)), 0.0f },
        { "200000 levels deep", nested.getMemoryBlock(), 0.0f },
    };
    for (const auto& c : cases)
    {
        loadOverB (withPrivateSection (c.tree));
        auto expected = viewA;
        expected.back() = c.bypass;
        EXPECT_EQ (hostView (p()), expected) << c.what;
    }
}

// Bit flips (half of them in the wrapper's section), cuts, and length fields
// written anywhere, one damage per block: the host survives every one, a block
// that Varnu rejects leaves every parameter as it was, and one it takes leaves
// the host's view in step with the plug-in's own state.
TEST_F (HostedDamagedState, RandomDamageNeverTakesTheHostDown)
{
    std::mt19937 rng (4711u);
    auto uniform = [&rng] (size_t lo, size_t hi) { return std::uniform_int_distribution<size_t> (lo, hi) (rng); };
    const size_t size = good.getSize();
    const size_t sectionStart = size - kPrivateIdentifierSize - 16 - (size_t) goodLength;
    int rejected = 0, taken = 0;

    for (int iteration = 0; iteration < 1200; ++iteration)
    {
        auto damaged = good;
        auto* bytes = static_cast<unsigned char*> (damaged.getData());
        switch (iteration % 4)
        {
            case 0:
                for (auto flips = uniform (1, 3); flips > 0; --flips)
                    bytes[uniform (sectionStart, size - 1)] ^= (unsigned char) (1u << uniform (0, 7));
                break;
            case 1:
                bytes[uniform (0, size - 1)] ^= (unsigned char) (1u << uniform (0, 7));
                break;
            case 2:
                damaged.setSize (uniform (0, size - 1));
                break;
            default:
            {
                const juce::uint64 lengths[] = { 0, 1, goodLength + 1, size, size + 1, 0x7fffffffull,
                                                 0x80000000ull, 0xffffffffull, ~0ull, (juce::uint64) uniform (0, size) };
                const auto length = lengths[uniform (0, std::size (lengths) - 1)];
                const size_t width = uniform (0, 1) == 0 ? 4 : 8;
                const auto at = iteration % 8 == 3 ? size - kPrivateIdentifierSize - 8 : uniform (0, size - width);
                for (size_t b = 0; b < width; ++b)
                    bytes[at + b] = (unsigned char) (length >> (8 * b));
                break;
            }
        }

        loadOverB (damaged);
        const auto context = "iteration " + std::to_string (iteration);
        const auto handed = handedToVarnu (damaged);
        const auto xml = StateBlock::read (handed.getData(), (int) handed.getSize());
        if (xml == nullptr || ! StateBlock::hasTag (*xml, StateBlock::treeType))
        {
            ++rejected;
            ASSERT_EQ (hostView (p()), viewB) << context << ": a rejected block changed the parameters";
            continue;
        }
        ++taken;
        juce::MemoryBlock now;
        p().getStateInformation (now);
        expectHostViewMatchesSavedState (p(), now, context);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT (rejected, 300);
    EXPECT_GT (taken, 300);

    // The plug-in still works: the undamaged state loads as ever.
    p().setStateInformation (savedA.getData(), (int) savedA.getSize());
    EXPECT_EQ (hostView (p()), viewA);
}
