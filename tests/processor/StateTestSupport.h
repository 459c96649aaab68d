#pragma once

#include "shared/processor/VarnuProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// Small helpers shared by the state, preset and MIDI tests.
namespace statetest
{
inline juce::MemoryBlock saveState (VarnuProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void loadState (VarnuProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// A block around any text: magic, the declared length (the text's length by
// default), the text and a zero byte.
inline juce::MemoryBlock rawBlock (const juce::String& text, int declaredLength = -1)
{
    const auto bytes = (int) text.getNumBytesAsUTF8();
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (declaredLength < 0 ? bytes : declaredLength);
    out.write (text.toRawUTF8(), (size_t) bytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline float valueOf (VarnuProcessor& p, ParamId id) { return p.param (id); }

// Everything a load may change, to prove that a rejected block changed nothing.
struct Snapshot
{
    juce::MemoryBlock block;
    juce::StringArray names;
    int currentSlot = -1, currentPreset = -1;

    explicit Snapshot (VarnuProcessor& p)
        : block (saveState (p)), currentSlot (p.currentPresetSlot), currentPreset (p.currentUserPreset)
    {
        for (const auto& n : p.userPresetNames)
            names.add (n);
    }

    bool operator== (const Snapshot& o) const
    {
        return block == o.block && names == o.names && currentSlot == o.currentSlot && currentPreset == o.currentPreset;
    }
};

// A few host-visible parameters moved away from their defaults.
inline void moveSomeParameters (VarnuProcessor& p, float amount)
{
    p.setParameterValue (ParamId::dly_time, 350.0f + 100.0f * amount);
    p.setParameterValue (ParamId::amp_presence, 0.1f + 0.2f * amount);
    p.setParameterValue (ParamId::comp_on, amount > 0.5f ? 1.0f : 0.0f);
    p.setParameterValue (ParamId::rev_on, amount > 0.5f ? 0.0f : 1.0f);
    p.setParameterValue (ParamId::io_output_gain, -3.0f + amount);
}
} // namespace statetest
