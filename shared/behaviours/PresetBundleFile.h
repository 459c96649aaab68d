#pragma once

#include <juce_core/juce_core.h>

class VarnuProcessor;

// The ".varnu" bundle file: the five user presets in one XML document, so that
// they move between installations. The root VarnuPresetBundle (version "1")
// holds one VarnuPreset (index, name) per filled slot, each with the slot's
// stored parameter tree as its only child. A file whose root is a single
// VarnuPreset is read as well, into slot 0.
//
// A preset file comes from outside: it is read through the same hardened XML
// reading as a saved state, and only what could be a preset of this program
// reaches a slot. Message thread only; the preset members are written
// without a lock, as every other preset operation of the editor does.
namespace PresetBundleFile
{
    inline constexpr const char* extension = ".varnu";

    // Files larger than this are refused unread; a full bundle is about 40 kB.
    inline constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

    // The chosen file with ".varnu" added when its name has no extension (no
    // dot after the last separator, or nothing after that dot); any other
    // extension is kept as chosen.
    juce::File withBundleExtension (const juce::File& chosen);

    // The bundle of the processor's filled user slots, in slot order. The file
    // holds it as the framework's default XML text: the declaration, then the
    // elements indented by nesting, every line ending in CR LF.
    std::unique_ptr<juce::XmlElement> createBundle (const VarnuProcessor& processor);

    // Writes the bundle into exactly this file, as File::replaceWithText does
    // (UTF-8 without a byte-order mark, a hidden temporary file next to the
    // target that then replaces it), but checks every write: false when the
    // file could not be written whole, and the target is then left as it was.
    bool write (const juce::File& target, const VarnuProcessor& processor);

    // Writes the bytes and flushes them; false on any failure of the stream
    // (a full disk often shows only at the flush).
    bool writeCompletely (juce::FileOutputStream& out, const juce::MemoryBlock& bytes);

    // What a read did to the slots.
    enum class ReadResult
    {
        nothing,        // missing, unreadable or rejected file, or a root of another kind
        bundle,         // a bundle was read (it may have filled no slot)
        lonePreset      // a lone preset was stored into slot 0
    };

    // Reads a bundle or a lone preset into the user slots. Slots the file does
    // not fill keep their contents; nothing is recalled and the current user
    // preset does not change.
    ReadResult read (const juce::File& source, VarnuProcessor& processor);
}
