#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/processor/ParameterCatalogue.h"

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

    const auto restored = target.instance->getParameters();
    for (int i = 0; i < 118; ++i)
        EXPECT_EQ (restored[i]->getCurrentValueAsText(), params[i]->getCurrentValueAsText()) << params[i]->getName (64);
}
