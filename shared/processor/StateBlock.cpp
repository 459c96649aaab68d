#include "shared/processor/StateBlock.h"

#include "shared/processor/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace StateBlock
{
namespace
{
constexpr std::uint32_t kMagic = 0x21324356; // "VC2!" read as a little-endian number

// The parser, the tree conversion and the tree's own copies and destructors
// all recurse once per nesting level. Every element needs its own '<' in the
// text, so a limit on those bounds the nesting the parser can meet; a saved
// state with all its slots holds about a thousand. Accepted documents are then
// held to a depth far above the four levels a state uses.
constexpr int kMaxAngleBrackets = 4096;
constexpr int kMaxDepth = maxDocumentDepth;

// Strict UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut off at the end.
bool isWellFormedUtf8 (const unsigned char* s, size_t n) noexcept
{
    size_t i = 0;
    while (i < n)
    {
        const std::uint32_t lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        std::uint32_t cp = 0;
        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; cp = lead & 0x1f; }
        else if (lead >= 0xe0 && lead <= 0xef) { extra = 2; cp = lead & 0x0f; }
        else if (lead >= 0xf0 && lead <= 0xf4) { extra = 3; cp = lead & 0x07; }
        else
            return false;

        if (n - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const std::uint32_t c = s[i + k];
            if ((c & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3f);
        }

        if (extra == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff)))
            return false;
        if (extra == 3 && (cp < 0x10000 || cp > 0x10ffff))
            return false;

        i += extra + 1;
    }
    return true;
}

bool startsWithIgnoringCase (const char* text, size_t available, const char* word) noexcept
{
    const size_t len = std::strlen (word);
    if (available < len)
        return false;
    for (size_t i = 0; i < len; ++i)
        if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (unsigned char) text[i])
            != (juce::juce_wchar) (unsigned char) word[i])
            return false;
    return true;
}

// Structure the framework's parser would follow into unbounded work: a
// document type declaration (entity definitions, expanded recursively) and an
// entity reference that begins with '<' (parsed as further elements).
bool hasSafeStructure (const char* text, size_t n) noexcept
{
    int angleBrackets = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (text[i] == '&' && i + 1 < n && text[i + 1] == '<')
            return false;

        if (text[i] != '<')
            continue;

        if (++angleBrackets > kMaxAngleBrackets)
            return false;
        if (startsWithIgnoringCase (text + i, n - i, "<!DOCTYPE"))
            return false;
    }
    return true;
}

// The framework's parser accepts a document that stops after the root's last
// complete attribute, or inside the root's end tag, as if it were whole. Such a
// block was cut short: loading it would reset every parameter and empty every
// slot. A whole document ends with the root's end tag (or "/>" when the root
// is empty).
bool endsWithRootClose (const juce::String& document, const juce::XmlElement& root)
{
    const auto trimmed = document.trimEnd();
    if (! trimmed.endsWithChar ('>'))
        return false;

    if (root.getFirstChildElement() == nullptr && trimmed.endsWith ("/>"))
        return true;

    const int closeAt = trimmed.lastIndexOf ("</");
    return closeAt >= 0 && trimmed.substring (closeAt + 2, trimmed.length() - 1).trim() == root.getTagName();
}

void stripForTree (juce::XmlElement& element, bool dropSlots)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (child->isTextElement() || (dropSlots && (hasTag (*child, presetSlotTag) || hasTag (*child, userPresetSlotTag))))
            element.removeChildElement (child, true);
        else
            stripForTree (*child, false);
        child = next;
    }
}

bool isTriggerParameter (ParamId id) noexcept
{
    return id == ParamId::dly_tap_trigger || presetTriggerNumber (id) > 0;
}
} // namespace

int depthOf (const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };
    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);
        if (deepest > kMaxDepth)
            break;
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            pending.emplace_back (child, depth + 1);
    }
    return deepest;
}

int presetTriggerNumber (ParamId id) noexcept
{
    static_assert (toIndex (ParamId::preset_trigger_5) - toIndex (ParamId::preset_trigger_1) == numUserPresets - 1,
                   "the preset triggers are created one after another");
    const int n = toIndex (id) - toIndex (ParamId::preset_trigger_1) + 1;
    return n >= 1 && n <= numUserPresets ? n : 0;
}

bool hasTag (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName() == tag;
}

void write (const juce::XmlElement& root, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (root, destination);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kMagic)
        return {};

    const auto declaredLength = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength <= 0)
        return {};

    const size_t limit = (size_t) std::min (sizeInBytes - 8, (int) declaredLength);
    return readDocument (reinterpret_cast<const char*> (bytes + 8), limit);
}

std::unique_ptr<juce::XmlElement> readDocument (const char* text, size_t length)
{
    if (text == nullptr || length > (size_t) std::numeric_limits<int>::max())
        return {};

    // The text is what a string decoder would keep: up to the first zero byte.
    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (end - text);

    if (length == 0 || ! isWellFormedUtf8 (reinterpret_cast<const unsigned char*> (text), length)
        || ! hasSafeStructure (text, length))
        return {};

    const auto document = juce::String::fromUTF8 (text, (int) length);
    auto xml = juce::parseXML (document);
    if (xml == nullptr || ! endsWithRootClose (document, *xml) || depthOf (*xml) > kMaxDepth)
        return {};
    return xml;
}

int parseInteger (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    std::int64_t value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = std::min<std::int64_t> (value * 10 + (c - '0'), (std::int64_t) INT_MAX + 1);

    if (negative)
        value = -value;
    return (int) juce::jlimit<std::int64_t> (INT_MIN, INT_MAX, value);
}

bool parseBool (const juce::String& text) noexcept
{
    const auto c = *text.getCharPointer().findEndOfWhitespace();
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

juce::ValueTree treeFromXml (const juce::XmlElement& element, bool dropSlots)
{
    if (element.isTextElement())
        return {};

    juce::XmlElement copy (element);
    stripForTree (copy, dropSlots);
    return juce::ValueTree::fromXml (copy);
}

bool isParameterTree (const juce::ValueTree& tree)
{
    return tree.isValid() && tree.hasType (treeType);
}

void sanitiseIncomingTree (juce::ValueTree& tree)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (child.hasType (presetSlotTag) || child.hasType (userPresetSlotTag))
        {
            tree.removeChild (i, nullptr);
            continue;
        }
        // The parameter tree connects every child that names a parameter by
        // its id, whatever the child's tag, so every such child is checked.
        if (! child.hasProperty (idKey))
            continue;

        const int index = ParameterCatalogue::indexOf (child.getProperty (idKey).toString());
        if (index < 0)
            continue;
        const auto id = static_cast<ParamId> (index);
        const auto& row = ParameterCatalogue::spec (id);
        if (! row.hostVisible)
            continue; // the framework ignores it; hidden parameters are never loaded

        if (isTriggerParameter (id))
        {
            child.setProperty (valueKey, 0.0f, nullptr);
            continue;
        }

        if (! child.hasProperty (valueKey))
            continue;

        const double value = child.getProperty (valueKey);
        if (! std::isfinite (value))
            child.removeProperty (valueKey, nullptr); // taken as missing: the default
        else if (value < row.start || value > row.end)
            child.setProperty (valueKey, (float) juce::jlimit ((double) row.start, (double) row.end, value), nullptr);
    }
}
} // namespace StateBlock
