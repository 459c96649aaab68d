/*
 * Tests the block that VarnuProcessor writes and reads for its state: the four bytes "VC2!", a
 * 32-bit little-endian length, single-line XML text and a trailing zero. Helpers from
 * StateTestSupport build, parse and compare blocks. saveState and loadState do a round trip,
 * rawBlock wraps text in a header, blockOf and xmlOf convert between XML and blocks, and Snapshot
 * records state for before-and-after comparison. fillEverything moves every saved field off its
 * default, so a load can be told apart from a reset. The tests cover the exact layout and round
 * trip, the rejection of malformed or hostile text, number parsing and slot checks, and finally a
 * seeded fuzz run. That run demands either an unchanged Snapshot or a processor that still works.
 */
#include <gtest/gtest.h>

#include "tests/processor/StateTestSupport.h"

#include <array>
#include <limits>
#include <random>

using namespace statetest;

namespace
{
// Counts the direct children with the given tag.
int countChildren (const juce::XmlElement& e, const char* tag)
{
    int n = 0;
    for (auto* c : e.getChildWithTagNameIterator (tag))
        n += c != nullptr ? 1 : 0;
    return n;
}

// accentR, accentG, accentB, levelColor, editorSize, uiTheme, oneKnobMode
void expectUiSettings (const VarnuProcessor& p, std::array<int, 7> expected)
{
    // The two flags become 0 or 1, so all seven settings compare as one array in the order given
    // above.
    const std::array<int, 7> actual { p.accentR, p.accentG, p.accentB, p.levelColor ? 1 : 0,
                                      p.editorSize, p.uiTheme, p.oneKnobMode ? 1 : 0 };
    EXPECT_EQ (actual, expected);
}

// A processor with everything the block carries moved off its defaults.
void fillEverything (VarnuProcessor& p)
{
    // Each moveSomeParameters call gives different values. Preset slot 1 stores the 0.8 set, user
    // preset 2 the 0.2 set and user preset 4 the 0.6 set. The live state ends on the 0.4 set, so
    // it matches none of the slots.
    moveSomeParameters (p, 0.8f);
    p.accentR = 10;
    p.accentG = 20;
    p.accentB = 30;
    p.levelColor = true;
    p.editorSize = 1234;
    p.uiTheme = 1;
    p.oneKnobMode = true;

    p.storePresetSlot (1);
    moveSomeParameters (p, 0.2f);
    p.storeUserPreset (2);
    // This name holds quotes, angle brackets, an ampersand and non-ASCII UTF-8, so the writer must
    // escape it and keep it intact.
    p.userPresetNames[2] = juce::String::fromUTF8 ("Crunch \xc2\xb7 \"lead\" <&>");
    moveSomeParameters (p, 0.6f);
    p.storeUserPreset (4);
    p.userPresetNames[4] = "Clean";
    moveSomeParameters (p, 0.4f);
}
} // namespace

TEST (StateBlock, LayoutIsMagicLengthSingleLineXmlAndZero)
{
    VarnuProcessor p;
    fillEverything (p);
    const auto block = saveState (p);
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    // The block must hold the 8-byte header, at least one byte of text and the trailing zero.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length field counts only the text. For example, a 500-byte block declares 491: 500 minus
    // 8 header bytes minus the final zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    // The text lies between the header and the trailing zero, so it starts at offset 8 and is size
    // minus 9 bytes long.
    const std::string text (bytes + 8, size - 9);
    // rfind at position 0 checks that the text starts with the XML declaration, followed on the
    // same line by the root's opening tag.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Varnu_APVTS ", 0), 0u) << text.substr (0, 80);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Varnu_APVTS"));

    // In the file, oneKnobMode comes before uiTheme, which is not the order expectUiSettings uses.
    // The seven-attribute count below rules out any extra root attribute.
    const char* uiOrder[] = { "accentR", "accentG", "accentB", "levelColor", "editorSize", "oneKnobMode", "uiTheme" };
    const char* uiValues[] = { "10", "20", "30", "1", "1234", "1", "1" };
    ASSERT_EQ (xml->getNumAttributes(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), uiOrder[i]);
        EXPECT_EQ (xml->getAttributeValue (i), uiValues[i]);
    }

    // PARAMs first (one per host-visible parameter), then the filled slots.
    juce::StringArray childOrder;
    // Any PARAM that appears after a slot child fails the test. This keeps parameters ahead of
    // slots.
    for (auto* c : xml->getChildIterator())
        if (! c->hasTagName ("PARAM"))
            childOrder.add (c->getTagName() + ":" + c->getStringAttribute ("index"));
        else
            EXPECT_TRUE (childOrder.isEmpty()) << "a PARAM after a slot";
    EXPECT_EQ (countChildren (*xml, "PARAM"), 118);
    EXPECT_EQ (childOrder.joinIntoString (","), "PresetSlot:1,UserPresetSlot:2,UserPresetSlot:4");

    // Each slot has index as its first attribute and one child: a full parameter tree with 118
    // PARAMs and no nested slots. User slots also carry a name as their second attribute.
    for (auto* slot : xml->getChildIterator())
    {
        if (slot->hasTagName ("PARAM"))
            continue;
        EXPECT_EQ (slot->getAttributeName (0), "index");
        EXPECT_EQ (slot->getNumChildElements(), 1);
        const auto* tree = slot->getFirstChildElement();
        ASSERT_TRUE (tree->hasTagName ("Varnu_APVTS"));
        EXPECT_EQ (countChildren (*tree, "PARAM"), 118);
        EXPECT_EQ (countChildren (*tree, "PresetSlot") + countChildren (*tree, "UserPresetSlot"), 0);
        if (slot->hasTagName ("UserPresetSlot"))
        {
            ASSERT_EQ (slot->getNumAttributes(), 2);
            EXPECT_EQ (slot->getAttributeName (1), "name");
        }
    }
    EXPECT_EQ (xml->getChildByAttribute ("index", "2")->getStringAttribute ("name"), p.userPresetNames[2]);
}

TEST (StateBlock, RoundTripRestoresParametersUiSettingsSlotsAndNames)
{
    VarnuProcessor source;
    fillEverything (source);
    const auto block = saveState (source);

    VarnuProcessor target;
    // vcc is hidden, so the block leaves it alone and the value set here survives the load.
    target.setParameterValue (ParamId::vcc, 7.25f); // hidden: never saved in the block
    // Slot 0 is empty in the block, so the name it already held is kept.
    target.userPresetNames[0] = "Kept";
    loadState (target, block);

    for (const auto& row : ParameterCatalogue::rows())
        if (row.hostVisible)
        {
            const auto id = static_cast<ParamId> (ParameterCatalogue::indexOf (row.id));
            EXPECT_FLOAT_EQ (target.param (id), source.param (id)) << row.id;
        }
    EXPECT_FLOAT_EQ (target.param (ParamId::vcc), 7.25f);

    expectUiSettings (target, { 10, 20, 30, 1, 1234, 1, 1 });

    EXPECT_FALSE (target.presetSlotFilled[0]);
    EXPECT_TRUE (target.presetSlotFilled[1]);
    const bool filled[] = { false, false, true, false, true };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (target.userPresetFilled[i], filled[i]) << i;
    EXPECT_EQ (target.userPresetNames[0], "Kept");
    EXPECT_EQ (target.userPresetNames[2], source.userPresetNames[2]);
    EXPECT_EQ (target.userPresetNames[4], "Clean");

    // The restored slots hold what was stored: recalling them brings it back.
    target.recallPresetSlot (1);
    EXPECT_NEAR (target.param (ParamId::dly_time), 430.0f, 1.0e-3f);
    target.recallUserPreset (2);
    EXPECT_NEAR (target.param (ParamId::dly_time), 370.0f, 1.0e-3f);
    EXPECT_FALSE (target.paramOn (ParamId::comp_on));
}

TEST (StateBlock, SavingAgainAfterALoadGivesTheSameBlock)
{
    VarnuProcessor source;
    fillEverything (source);
    const auto first = saveState (source);

    VarnuProcessor target;
    loadState (target, first);
    const auto second = saveState (target);
    // Save, load and save again gives a byte-equal block, so the load keeps everything the block
    // carries and the writer's order is stable.
    EXPECT_EQ (first, second);

    // The live tree never carries slot children into a slot copy or a later save.
    target.storePresetSlot (0);
    EXPECT_FALSE (target.presetSlots[0].getChildWithName ("PresetSlot").isValid());
    EXPECT_FALSE (target.presetSlots[0].getChildWithName ("UserPresetSlot").isValid());
    const auto third = xmlOf (saveState (target));
    // Two of each: preset slots 0 and 1, and user presets 2 and 4.
    EXPECT_EQ (countChildren (*third, "PresetSlot"), 2);
    EXPECT_EQ (countChildren (*third, "UserPresetSlot"), 2);
}

TEST (StateBlock, RejectedBlocksChangeNothing)
{
    VarnuProcessor source;
    fillEverything (source);
    const auto good = saveState (source);
    const auto goodText = xmlOf (good)->toString (juce::XmlElement::TextFormat().singleLine());

    // Copies the good block and overwrites the listed bytes. Each byte is given as an (offset,
    // value) pair.
    auto withBytes = [&] (std::initializer_list<std::pair<int, unsigned char>> changes)
    {
        auto b = good;
        for (auto [at, v] : changes)
            static_cast<unsigned char*> (b.getData())[at] = v;
        return b;
    };
    // Builds a root that wraps a chain of empty elements, depth levels deep.
    auto nested = [] (int depth)
    {
        juce::String s ("<Varnu_APVTS accentR=\"1\">");
        for (int i = 0; i < depth; ++i) s << "<a>";
        for (int i = 0; i < depth; ++i) s << "</a>";
        return s + "</Varnu_APVTS>";
    };
    juce::String manyElements ("<Varnu_APVTS accentR=\"1\">");
    for (int i = 0; i < 5000; ++i)
        manyElements << "<x/>";
    manyElements << "</Varnu_APVTS>";

    struct Case { const char* what; juce::MemoryBlock block; };
    // These blocks fail on the header, the XML, a DOCTYPE or entity, nesting depth or element
    // count. Setting byte 7 to 0x80 sets the sign bit of the little-endian length.
    const Case cases[] = {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", withBytes ({ { 0, 'X' } }) },
        { "length 0", withBytes ({ { 4, 0 }, { 5, 0 }, { 6, 0 }, { 7, 0 } }) },
        { "negative length", withBytes ({ { 7, 0x80 } }) },
        { "no XML", rawBlock ("accentR=1 just text") },
        { "cut XML", rawBlock (goodText.substring (0, goodText.length() / 2)) },
        { "root never closed", rawBlock ("<Varnu_APVTS accentR=\"1\">") },
        { "cut after an attribute", rawBlock ("<Varnu_APVTS accentR=\"1\"") },
        { "cut inside the end tag", rawBlock ("<Varnu_APVTS accentR=\"1\"><PARAM id=\"x\" value=\"1\"/></Varnu_AP") },
        { "document type", rawBlock ("<!DOCTYPE x [<!ENTITY a \"b\">]><Varnu_APVTS accentR=\"1\"/>") },
        { "element entity", rawBlock ("<Varnu_APVTS accentR=\"1\">&<a><a></a></a>;</Varnu_APVTS>") },
        { "too deep", rawBlock (nested (40)) },
        { "too many elements", rawBlock (manyElements) },
    };

    VarnuProcessor p;
    fillEverything (p);
    p.prepareToPlay (48000.0, 256);
    // Each rejected block must leave the Snapshot and the root's accentR exactly as before.
    const Snapshot before (p);
    for (const auto& c : cases)
    {
        p.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_TRUE (Snapshot (p) == before) << c.what;
        EXPECT_EQ (p.accentR, 10) << c.what;
    }

    // A stray byte that is not UTF-8, or a zero byte that ends the text early,
    // inside an otherwise valid document.
    for (const unsigned char stray : { 0xc0, 0x00 })
    {
        auto damaged = rawBlock ("<Varnu_APVTS accentR=\"1\" x=\"..\"/>");
        // Offset 8 skips the header, and 29 lands on the second dot inside x's value. There, 0xc0
        // breaks the UTF-8, and a zero ends the text before the root closes.
        static_cast<unsigned char*> (damaged.getData())[8 + 29] = stray;
        loadState (p, damaged);
        EXPECT_TRUE (Snapshot (p) == before) << (int) stray;
    }

    // A nesting depth the state could use is still read.
    loadState (p, rawBlock (nested (10)));
    EXPECT_EQ (p.accentR, 1);
}

TEST (StateBlock, ReaderTakesTheShorterOfLengthAndData)
{
    VarnuProcessor p;
    const juce::String text ("<Other accentR=\"77\"/>");
    // The second argument to rawBlock sets the declared length. The reader uses whichever is
    // shorter, that length or the bytes present.
    loadState (p, rawBlock (text, 1 << 20)); // length far beyond the data: cut to the data
    EXPECT_EQ (p.accentR, 77);

    loadState (p, rawBlock (text + "<trailing garbage", text.length())); // the length ends the text
    EXPECT_EQ (p.accentR, 77);
    // Twelve bytes end inside the element, so the load is rejected and 77 stays. A root with
    // another tag name still sets UI attributes.
    loadState (p, rawBlock ("<Other accentR=\"5\"/>", 12)); // cut inside the element
    EXPECT_EQ (p.accentR, 77);
}

TEST (StateBlock, UiSettingsTakeDefaultsAndDecimalText)
{
    VarnuProcessor p;
    fillEverything (p);
    loadState (p, rawBlock ("<Varnu_APVTS/>"));
    // An empty root sets every UI setting back to its default, even after fillEverything.
    expectUiSettings (p, { 232, 135, 42, 0, 1000, 0, 0 });

    struct Case { const char* text; int asInt; bool asBool; };
    // As these rows show, integers skip leading spaces, take an optional sign and stop at the
    // first non-digit, and out-of-range numbers saturate at the int limits. The flag reads true
    // for "true", "Yes" (even with a leading space) and "1", and false for any other number.
    const Case cases[] = {
        { "  42x", 42, false }, { "-7", -7, false }, { "+9", 9, false }, { "abc", 0, false },
        { "", 0, false },       { " true", 0, true }, { "Yes", 0, true }, { "1", 1, true },
        { "0", 0, false },      { "99999999999", std::numeric_limits<int>::max(), false },
        { "-99999999999", std::numeric_limits<int>::min(), false },
    };
    for (const auto& c : cases)
    {
        auto xml = juce::XmlElement ("Varnu_APVTS");
        xml.setAttribute ("editorSize", c.text);
        xml.setAttribute ("levelColor", c.text);
        loadState (p, blockOf (xml));
        EXPECT_EQ (p.editorSize, c.asInt) << c.text;
        EXPECT_EQ (p.levelColor, c.asBool) << c.text;
    }
}

TEST (StateBlock, RootOfAnotherKindSetsUiAndSlotsButNotParameters)
{
    VarnuProcessor source;
    fillEverything (source);
    auto xml = xmlOf (saveState (source));
    // Renaming the root keeps the UI attributes and slots but leaves the parameters alone, and the
    // live tree keeps its own type.
    xml->setTagName ("SomethingElse");

    VarnuProcessor p;
    const float dlyBefore = p.param (ParamId::dly_time);
    loadState (p, blockOf (*xml));
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), dlyBefore);
    EXPECT_EQ (p.editorSize, 1234);
    EXPECT_TRUE (p.presetSlotFilled[1]);
    EXPECT_TRUE (p.userPresetFilled[4]);
    EXPECT_EQ (p.apvts.state.getType().toString(), "Varnu_APVTS");
}

TEST (StateBlock, SlotChildrenAreCheckedOneByOne)
{
    VarnuProcessor source;
    source.setParameterValue (ParamId::dly_time, 600.0f);
    auto treeA = xmlOf (saveState (source));
    source.setParameterValue (ParamId::dly_time, 900.0f);
    auto treeB = xmlOf (saveState (source));
    // Strips the root attributes, so each copied tree carries only parameter children.
    for (auto* t : { treeA.get(), treeB.get() })
        for (int i = t->getNumAttributes(); --i >= 0;)
            t->removeAttribute (t->getAttributeName (i));

    auto slot = [] (const char* tag, const char* index, const juce::XmlElement* tree, const char* name = nullptr)
    {
        auto* e = new juce::XmlElement (tag);
        if (index != nullptr)
            e->setAttribute ("index", index);
        if (name != nullptr)
            e->setAttribute ("name", name);
        if (tree != nullptr)
            e->addChildElement (new juce::XmlElement (*tree));
        return e;
    };

    juce::XmlElement root ("Varnu_APVTS");
    root.addChildElement (slot ("PresetSlot", "1", treeA.get()));
    // The later slot with the same index replaces the earlier one, so recalling slot 1 gives
    // treeB's 900.
    root.addChildElement (slot ("PresetSlot", "1", treeB.get()));       // a later one replaces it
    root.addChildElement (slot ("PresetSlot", "2", treeA.get()));       // out of range
    root.addChildElement (slot ("PresetSlot", "0", nullptr));           // no child
    // User indices 7 and -1 and a missing index are all rejected.
    root.addChildElement (slot ("UserPresetSlot", "7", treeA.get(), "x"));
    root.addChildElement (slot ("UserPresetSlot", "-1", treeA.get(), "x"));
    root.addChildElement (slot ("UserPresetSlot", nullptr, treeA.get(), "x"));
    // A slot without a name attribute keeps its current name ("Preset 3"). An empty name attribute
    // is stored as empty, so slot 3 ends up with "".
    root.addChildElement (slot ("UserPresetSlot", "2", treeA.get()));   // no name
    // " +3abc" is read as 3, by the same number rules as the UI attributes.
    root.addChildElement (slot ("UserPresetSlot", " +3abc", treeB.get(), ""));
    juce::XmlElement foreign ("NotAParameterTree");
    foreign.setAttribute ("x", 1);
    root.addChildElement (slot ("UserPresetSlot", "0", &foreign, "Foreign")); // not a parameter tree
    // Text ahead of the tree: the first child is no element. (Written by hand:
    // the framework's single-line writer cannot write mixed content.)
    const auto oneLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    auto text = root.toString (oneLine).upToLastOccurrenceOf ("</Varnu_APVTS>", false, false);
    text << "<UserPresetSlot index=\"1\" name=\"Text\">text before the tree" << treeA->toString (oneLine)
         << "</UserPresetSlot></Varnu_APVTS>";

    VarnuProcessor p;
    p.userPresetNames[0] = "Mine";
    // Slot 0 is filled before the load and ends up empty, because its only slot in the block is
    // not a parameter tree.
    p.storeUserPreset (0);
    loadState (p, rawBlock (text));

    EXPECT_FALSE (p.presetSlotFilled[0]);
    ASSERT_TRUE (p.presetSlotFilled[1]);
    p.recallPresetSlot (1);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 900.0f);

    const bool filled[] = { false, false, true, true, false };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (p.userPresetFilled[i], filled[i]) << i;
    EXPECT_EQ (p.userPresetNames[0], "Mine"); // emptied by the load, name kept
    // Slot 1 was rejected because its first child is text, so it keeps the name it started with.
    EXPECT_EQ (p.userPresetNames[1], "Preset 2");
    EXPECT_EQ (p.userPresetNames[2], "Preset 3");
    EXPECT_EQ (p.userPresetNames[3], "");

    // A state without user presets empties them all but keeps the names.
    p.userPresetNames[2] = "Renamed";
    loadState (p, rawBlock ("<Varnu_APVTS/>"));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (p.userPresetFilled[i]);
    EXPECT_EQ (p.userPresetNames[2], "Renamed");
}

TEST (StateBlock, StoredTriggersNeverFireDuringALoad)
{
    VarnuProcessor source;
    source.setParameterValue (ParamId::dly_time, 777.0f);
    source.storeUserPreset (0);
    source.setParameterValue (ParamId::dly_time, 500.0f);
    auto xml = xmlOf (saveState (source));

    // Triggers stored as on, in the live tree and inside the preset.
    auto setOn = [] (juce::XmlElement& tree)
    {
        // Turns on every preset trigger and the tap trigger in the given tree.
        for (auto* param : tree.getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id").startsWith ("preset_trigger_") || param->getStringAttribute ("id") == "dly_tap_trigger")
                param->setAttribute ("value", 1.0);
    };
    setOn (*xml);
    setOn (*xml->getChildByName ("UserPresetSlot")->getFirstChildElement());

    VarnuProcessor p;
    int clockCalls = 0;
    // The clock counts calls, so a tap trigger fired during the load would show up as a nonzero
    // count.
    p.tapClock = [&clockCalls] { ++clockCalls; return 1.0e6; };
    loadState (p, blockOf (*xml));

    // Firing preset_trigger_1 would have recalled user preset 0 and its 777. The live 500 shows it
    // did not fire.
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 500.0f); // preset 1 was not recalled
    EXPECT_EQ (p.currentUserPreset, -1);
    EXPECT_EQ (clockCalls, 0);
    EXPECT_FALSE (p.paramOn (ParamId::preset_trigger_1));
    EXPECT_FALSE (p.paramOn (ParamId::dly_tap_trigger));
    // The trigger's PARAM child stays in the tree; only its value reads as off.
    EXPECT_TRUE (p.apvts.state.getChildWithProperty ("id", "preset_trigger_1").isValid());

    p.recallUserPreset (0);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 777.0f);
    EXPECT_FALSE (p.paramOn (ParamId::preset_trigger_1));
    EXPECT_EQ (clockCalls, 0);
}

TEST (StateBlock, ValuesOutsideTheRangesNeverReachTheCells)
{
    VarnuProcessor p;
    p.setParameterValue (ParamId::vcc, 9.0f);
    const float vccBefore = p.param (ParamId::vcc);

    auto xml = xmlOf (saveState (p));
    auto setValue = [&xml] (const char* id, const char* value)
    {
        auto* param = xml->getChildByAttribute ("id", id);
        if (param == nullptr)
        {
            param = xml->createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
        }
        param->setAttribute ("value", value);
    };
    // Not a number, infinity, overflow to minus infinity, values far outside the range, and text
    // that is not a number.
    setValue ("dly_time", "nan");
    setValue ("amp_presence", "inf");
    setValue ("io_output_gain", "-1e400");
    setValue ("amp_voicing", "1e30");
    setValue ("comp_thresh", "-5e9");
    setValue ("dly_bpm", "nonsense");
    setValue ("vcc", "nan"); // a hidden parameter: never loaded
    // The tree connects any child that names a parameter, whatever its tag.
    auto* foreign = xml->createNewChildElement ("Foo");
    foreign->setAttribute ("id", "bias");
    foreign->setAttribute ("value", "nan");

    VarnuProcessor target;
    target.setParameterValue (ParamId::vcc, 9.0f);
    target.setParameterValue (ParamId::dly_time, 999.0f);
    loadState (target, blockOf (*xml));

    for (const auto& row : ParameterCatalogue::rows())
        if (row.hostVisible)
        {
            const float v = target.param (static_cast<ParamId> (ParameterCatalogue::indexOf (row.id)));
            EXPECT_TRUE (std::isfinite (v) && v >= row.start && v <= row.end) << row.id << " = " << v;
        }
    const auto& dlyTime = ParameterCatalogue::spec (ParamId::dly_time);
    // A value that is not a number gives the default, not the 999 the target held before.
    EXPECT_FLOAT_EQ (target.param (ParamId::dly_time), dlyTime.defaultValue); // not a number: the default
    // 1e30 is clamped to the top of amp_voicing's range.
    EXPECT_FLOAT_EQ (target.param (ParamId::amp_voicing), 3.0f);
    EXPECT_FLOAT_EQ (target.param (ParamId::vcc), vccBefore);
    EXPECT_TRUE (std::isfinite (target.param (ParamId::bias)));

    // A recalled slot goes through the same checks.
    auto tree = juce::ValueTree::fromXml (*xml);
    tree.removeProperty ("accentR", nullptr);
    VarnuProcessor recalled;
    // applyPresetState treats the slot tree with the same checks as a full load, so bias and
    // dly_time stay finite.
    recalled.applyPresetState (tree);
    EXPECT_TRUE (std::isfinite (recalled.param (ParamId::bias)));
    EXPECT_TRUE (std::isfinite (recalled.param (ParamId::dly_time)));
}

// A host may leave a switch at any normalised value (an automation ramp passing
// 0.38). After a restore every host-visible parameter reports the normalised
// form of the saved value, also where the saved value snaps to what the
// parameter already held.
TEST (StateBlock, RestoreReportsEverySavedValueExactly)
{
    VarnuProcessor p;
    // A fixed seed makes the random values, and so any failure, repeat from run to run.
    std::mt19937 rng (77031u);
    auto setAllRandomly = [&]
    {
        for (const auto& row : ParameterCatalogue::rows())
            if (auto* parameter = p.hostParameter (static_cast<ParamId> (ParameterCatalogue::indexOf (row.id))))
                parameter->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));
    };

    setAllRandomly();
    const auto saved = saveState (p);
    const auto xml = xmlOf (saved);
    ASSERT_NE (xml, nullptr);

    // Each round randomizes first, so the load must overwrite whatever the parameters hold. The
    // checks hold across four rounds.
    for (int round = 0; round < 4; ++round)
    {
        setAllRandomly();
        loadState (p, saved);

        for (const auto& row : ParameterCatalogue::rows())
        {
            const auto id = static_cast<ParamId> (ParameterCatalogue::indexOf (row.id));
            auto* parameter = p.hostParameter (id);
            if (parameter == nullptr)
                continue;
            const auto* element = xml->getChildByAttribute ("id", row.id);
            ASSERT_NE (element, nullptr) << row.id;
            // Float parameters may differ by rounding. Other kinds must report exactly the
            // normalized form of the saved value.
            const float expected = parameter->convertTo0to1 ((float) element->getDoubleAttribute ("value"));
            if (row.kind == ParameterSpec::Kind::Float)
                EXPECT_NEAR (parameter->getValue(), expected, 1.0e-6f) << row.id;
            else
                EXPECT_EQ (parameter->getValue(), expected) << row.id;
        }
    }
}

//==============================================================================
// Thousands of damaged blocks, from a fixed seed: the processor never fails,
// keeps its state whenever the block must be rejected, and stays sane when a
// damaged block happens to be accepted.
TEST (StateBlock, SurvivesTruncatedBitFlippedAndRandomBlocks)
{
    VarnuProcessor source;
    fillEverything (source);
    const auto good = saveState (source);
    const auto goodSize = (int) good.getSize();
    const auto* goodBytes = static_cast<const unsigned char*> (good.getData());
    const std::string goodText (reinterpret_cast<const char*> (goodBytes) + 8, (size_t) goodSize - 9);
    // The offset in the block where the root's closing tag begins. A block cut at or before it
    // cannot hold a complete document.
    const int rootCloseAt = 8 + (int) goodText.rfind ("</Varnu_APVTS");

    VarnuProcessor p;
    moveSomeParameters (p, 0.3f);
    p.storePresetSlot (0);
    p.editorSize = 777;
    p.prepareToPlay (48000.0, 256);
    const auto baselineBlock = saveState (p);
    const Snapshot baseline (p);

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    // A damaged block that is accepted must leave every host value finite and in range, keep
    // drive_on the inverse of bypass, and keep the tree type. Each filled flag must agree with its
    // slot's tree, and processing a sine must give finite output on both channels.
    auto checkSane = [&] (int iteration)
    {
        for (const auto& row : ParameterCatalogue::rows())
            if (row.hostVisible)
            {
                const float v = p.param (static_cast<ParamId> (ParameterCatalogue::indexOf (row.id)));
                ASSERT_TRUE (std::isfinite (v) && v >= row.start && v <= row.end) << iteration << " " << row.id;
            }
        ASSERT_NE (p.paramOn (ParamId::drive_on), p.paramOn (ParamId::bypass)) << iteration;
        ASSERT_EQ (p.apvts.state.getType().toString(), "Varnu_APVTS") << iteration;
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ (p.presetSlotFilled[i], p.presetSlots[i].hasType ("Varnu_APVTS")) << iteration;
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ (p.userPresetFilled[i], p.userPresets[i].hasType ("Varnu_APVTS")) << iteration;

        for (int i = 0; i < 256; ++i)
            audio.setSample (0, i, 0.2f * std::sin (0.05f * (float) i));
        p.processBlock (audio, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << iteration;
    };

    std::mt19937 rng (20240611u);
    auto uniform = [&rng] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };

    int rejected = 0, accepted = 0;
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        juce::MemoryBlock block;
        bool mustReject = false;

        switch (iteration % 3)
        {
            case 0: // cut short
            {
                // At most goodSize-2 bytes are kept, so the trailing zero and the root's last '>'
                // are always cut.
                const int size = uniform (0, goodSize - 2);
                block = juce::MemoryBlock (goodBytes, (size_t) size);
                mustReject = size < 9 || size <= rootCloseAt;
                break;
            }
            case 1: // bit flips anywhere
            {
                block = good;
                auto* bytes = static_cast<unsigned char*> (block.getData());
                for (int flips = uniform (1, 6); --flips >= 0;)
                {
                    const int at = uniform (0, goodSize - 1);
                    bytes[at] ^= (unsigned char) (1u << uniform (0, 7));
                    // A flip in the first four bytes breaks the magic and must be rejected. Flips
                    // elsewhere may still be accepted.
                    mustReject = mustReject || at < 4;
                }
                break;
            }
            default: // random bytes, half of them behind a valid magic and length
            {
                const int size = uniform (0, 600);
                block.setSize ((size_t) size);
                auto* bytes = static_cast<unsigned char*> (block.getData());
                for (int i = 0; i < size; ++i)
                    bytes[i] = (unsigned char) uniform (0, 255);
                // On odd iterations, a valid magic, a length of 1 to size and a leading '<' let
                // some random text reach the parser. Other blocks are rejected unless the random
                // bytes happen to form the magic.
                if (size >= 9 && (iteration & 1) != 0)
                {
                    std::memcpy (bytes, "VC2!", 4);
                    const auto length = (juce::uint32) uniform (1, size);
                    for (int b = 0; b < 4; ++b)
                        bytes[4 + b] = (unsigned char) (length >> (8 * b));
                    bytes[8] = '<';
                }
                else
                {
                    mustReject = size < 4 || std::memcmp (bytes, "VC2!", 4) != 0;
                }
                break;
            }
        }

        p.setStateInformation (block.getData(), (int) block.getSize());
        const Snapshot after (p);
        // An unchanged Snapshot counts as a rejection. Any change must come from a block that
        // could be accepted.
        if (after == baseline)
        {
            ++rejected;
        }
        else
        {
            ASSERT_FALSE (mustReject) << "iteration " << iteration << " changed the state; size " << block.getSize() << " of " << goodSize << " close at " << rootCloseAt << "\n" << std::string ((const char*) block.getData() + 8, block.getSize() > 8 ? block.getSize() - 8 : 0).substr (block.getSize() > 300 ? block.getSize() - 300 : 0);
            ++accepted;
            checkSane (iteration);
            // An ASSERT inside checkSane returns only from the lambda, so a fatal failure has to
            // be checked here to stop the test.
            if (HasFatalFailure())
                return;
            loadState (p, baselineBlock);
            // Loading the baseline block does not restore these fields. It keeps the names of
            // slots it leaves empty. So the slot indices and names are copied back from the
            // snapshot.
            p.currentPresetSlot = baseline.currentSlot;
            p.currentUserPreset = baseline.currentPreset;
            for (int i = 0; i < 5; ++i)
                p.userPresetNames[i] = baseline.names[i];
            ASSERT_TRUE (Snapshot (p) == baseline);
        }
    }
    // Both counts must be large enough to show that the run exercised both the rejecting and the
    // accepting branch.
    EXPECT_GT (rejected, 1000);
    EXPECT_GT (accepted, 10);

    // Still working: the undamaged block loads as ever.
    loadState (p, good);
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), source.param (ParamId::dly_time));
    EXPECT_EQ (p.editorSize, 1234);
    checkSane (-1);
}
