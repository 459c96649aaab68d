#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "shared/processor/ParameterCatalogue.h"

#include <memory>

// Reading and writing of the processor's saved state block: "VC2!", the
// length of the XML text as a 32-bit little-endian number, the single-line
// UTF-8 XML document and a trailing zero byte. Everything that arrives here
// may come from a damaged project or a hand-edited file.
namespace StateBlock
{
    inline constexpr const char* treeType = "Varnu_APVTS";
    inline constexpr const char* presetSlotTag = "PresetSlot";
    inline constexpr const char* userPresetSlotTag = "UserPresetSlot";
    inline constexpr int numPresetSlots = 2;  // the A/B slots
    inline constexpr int numUserPresets = 5;

    // Exact tag comparison (the framework's own test ignores case, which would
    // let a "varnu_apvts" root replace the live tree with a foreign type).
    bool hasTag (const juce::XmlElement& element, const char* tag);

    // Writes the block for this element; the destination's content is replaced.
    void write (const juce::XmlElement& root, juce::MemoryBlock& destination);

    // The document of a block, or null when the block is rejected: fewer than
    // 9 bytes, no magic, a length of 0 or below, text that is not well-formed
    // UTF-8 or no XML. Documents that could drive the parser into deep recursion
    // or entity expansion are rejected too (see the source); no saved state
    // comes near those limits.
    std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    // The same checks for a document that arrives as text on its own (a preset
    // file): the UTF-8 text up to the first zero byte, or null when rejected.
    std::unique_ptr<juce::XmlElement> readDocument (const char* utf8, size_t length);

    // Accepted documents are at most this many element levels deep.
    inline constexpr int maxDocumentDepth = 16;

    // Element levels from this element down: 1 for an element without
    // children. Counting stops once it passes maxDocumentDepth.
    int depthOf (const juce::XmlElement& element);

    // Decimal integer text: leading blanks, an optional sign, the digits up to
    // the first other character; no digits gives 0. Saturates at the int range.
    int parseInteger (const juce::String& text) noexcept;

    // True when the first non-blank character is 1, t, T, y or Y.
    bool parseBool (const juce::String& text) noexcept;

    // A value tree built from an element, without text elements (a value tree
    // has no place for them). With dropSlots the element's own PresetSlot and
    // UserPresetSlot children are left out.
    juce::ValueTree treeFromXml (const juce::XmlElement& element, bool dropSlots);

    // User preset number (1..5) of a preset-trigger parameter, 0 for any other.
    int presetTriggerNumber (ParamId id) noexcept;

    // True for a tree that can stand in for the processor's parameter tree.
    bool isParameterTree (const juce::ValueTree& tree);

    // Makes a parameter tree that comes from outside safe to put in place of
    // the live one: its slot children go, the trigger parameters are stored as
    // off (so that loading it fires no recall or tap), a value that is not a
    // finite number is removed (the parameter takes its default) and a value
    // outside a parameter's range is limited to the range.
    void sanitiseIncomingTree (juce::ValueTree& tree);
}
