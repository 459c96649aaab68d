// The ".varnu" preset bundle: what the writer puts in the file, what the
// tolerant reader takes from it (and what it refuses), and the export's
// questions and failure message.

#include "tests/editor/EditorTestSupport.h"

#include "shared/behaviours/PresetBundleFile.h"
#include "shared/processor/StateBlock.h"

#include <cmath>
#include <random>

namespace
{
    // A folder of its own under the system's temporary folder. CTest runs the
    // tests as parallel processes, so a name that is merely free right now could
    // be taken (and later deleted) by another test: each folder gets a unique id.
    struct TempFolder
    {
        // The constructor creates the folder at once, so tests can write files straight into it
        // without making parent folders first.
        TempFolder()
            : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("varnu_bundle_test_" + juce::Uuid().toString()))
        {
            dir.createDirectory();
        }

        // The recursive delete also removes any subfolders a test makes inside, such as the folder
        // placed where an export wants to write.
        ~TempFolder() { dir.deleteRecursively(); }

        // Only builds a path and creates nothing, so the same call names a write target, a file
        // that must stay missing, or one a test fills later.
        juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

        // replaceWithText overwrites any earlier file of that name, so a loop can reuse one name
        // for each case and pass the result straight to a read.
        juce::File withText (const juce::String& name, const juce::String& text) const
        {
            auto f = file (name);
            f.replaceWithText (text);
            return f;
        }

        juce::File dir;
    };

    // Takes a value in the parameter's own units, maps it to the normalised 0..1 range and sets it
    // with host notification; the id must name a parameter of the processor.
    void setReal (VarnuProcessor& p, const char* id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // Reads the live value in plain units, the same units setReal takes, so the two can be
    // compared directly.
    float real (const VarnuProcessor& p, const char* id) { return p.getRawParameterValue (id)->load(); }

    // getDefaultValue is normalised, so it is mapped back to plain units to compare against
    // real().
    float defaultReal (VarnuProcessor& p, const char* id)
    {
        auto* param = p.apvts.getParameter (id);
        return param->convertFrom0to1 (param->getDefaultValue());
    }

    // The stored value text of one parameter in a slot's tree ("" when missing).
    juce::String storedText (const VarnuProcessor& p, int slot, const char* id)
    {
        // A missing child gives an invalid tree whose property converts to an empty string, and
        // its getFloatValue is 0.
        return p.userPresets[slot].getChildWithProperty ("id", id).getProperty ("value").toString();
    }

    // Fills a slot from the live parameters with bias as its mark.
    void fillSlot (VarnuProcessor& p, int slot, float bias, const juce::String& name)
    {
        // bias is set before storing, so the stored tree carries it as the slot's mark; the live
        // parameter keeps that value afterwards.
        setReal (p, "bias", bias);
        p.storeUserPreset (slot);
        p.userPresetNames[slot] = name;
    }

    // Slots 0..4 filled with "Old 0".."Old 4", marked by bias 0.1 .. 0.5.
    void fillAllOld (VarnuProcessor& p)
    {
        // Slot i gets bias 0.1 * (i + 1): slot 0 holds 0.1 and slot 4 holds 0.5, so each slot can
        // be told apart after a read.
        for (int i = 0; i < 5; ++i)
            fillSlot (p, i, 0.1f * (float) (i + 1), "Old " + juce::String (i));
        // A fixed current slot lets the checks show that reading changes which slot is current
        // never.
        p.currentUserPreset = 2;
    }

    // attributes must begin with a space, since they are pasted directly after the tag name. For
    // example, " index=\"1\"" gives <VarnuPreset index="1"> holding a Varnu_APVTS tree with one
    // bias PARAM.
    juce::String presetElement (const juce::String& attributes, const juce::String& biasValue = "0.77")
    {
        return "<VarnuPreset" + attributes + "><Varnu_APVTS><PARAM id=\"bias\" value=\"" + biasValue
               + "\"/></Varnu_APVTS></VarnuPreset>";
    }

    // The root is joined to the declaration by a lone LF, not the CR LF the writer uses, so the
    // reader is also tried on other line endings.
    juce::String bundle (const juce::String& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VarnuPresetBundle version=\"1\">" + children
               + "</VarnuPresetBundle>\n";
    }

    // Decodes the raw bytes rather than loading text, so the exact line endings and any leading
    // bytes are what gets compared.
    juce::String fileText (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    }
}

//==============================================================================
TEST (PresetBundleFile, ReaderCasesFillOnlyTheSlotsTheFileNames)
{
    TempFolder folder;

    // One row of the table: an input file and, for each slot, the name it should end with plus the
    // result read returns.
    struct Case
    {
        const char* what;
        const char* fileName;
        juce::String text;
        // Per slot: the name it ends with; "Old i" means untouched.
        std::array<const char*, 5> names;
        PresetBundleFile::ReadResult result;
    };

    using R = PresetBundleFile::ReadResult;
    // The rows pin down the reader's rules. An index outside 0..4, or a missing one, is skipped.
    // An empty index goes to slot 0, and " 3abc" goes to slot 3 by its leading number. A preset
    // with no name at index 2 is named "Preset 3", one past the index. A lone VarnuPreset root
    // goes to slot 0 under the file's name without its extension. Root names are matched exactly,
    // letter case included.
    const Case cases[] = {
        { "index 7", "a.varnu", bundle (presetElement (" index=\"7\" name=\"X\"")),
          { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::bundle },
        { "index -1", "a.varnu", bundle (presetElement (" index=\"-1\" name=\"X\"")),
          { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::bundle },
        { "empty index goes to slot 0", "a.varnu", bundle (presetElement (" index=\"\" name=\"X\"")),
          { "X", "Old 1", "Old 2", "Old 3", "Old 4" }, R::bundle },
        { "index 3abc goes to slot 3", "a.varnu", bundle (presetElement (" index=\" 3abc\" name=\"X\"")),
          { "Old 0", "Old 1", "Old 2", "X", "Old 4" }, R::bundle },
        { "no index attribute", "a.varnu", bundle (presetElement (" name=\"X\"")),
          { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::bundle },
        { "no name at index 2", "a.varnu", bundle (presetElement (" index=\"2\"")),
          { "Old 0", "Old 1", "Preset 3", "Old 3", "Old 4" }, R::bundle },
        { "an empty name stays empty", "a.varnu", bundle (presetElement (" index=\"4\" name=\"\"")),
          { "Old 0", "Old 1", "Old 2", "Old 3", "" }, R::bundle },
        { "slots 1 and 3 only", "a.varnu",
          bundle (presetElement (" index=\"1\" name=\"One\"") + presetElement (" index=\"3\" name=\"Three\"")),
          { "Old 0", "One", "Old 2", "Three", "Old 4" }, R::bundle },
        { "a later index overwrites", "a.varnu",
          bundle (presetElement (" index=\"1\" name=\"First\"") + presetElement (" index=\"1\" name=\"Second\"")),
          { "Old 0", "Second", "Old 2", "Old 3", "Old 4" }, R::bundle },
        { "a preset without a tree", "a.varnu", bundle ("<VarnuPreset index=\"1\" name=\"X\"/>"),
          { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::bundle },
        { "a lone preset takes the file's name", "My Tone.varnu", presetElement (""),
          { "My Tone", "Old 1", "Old 2", "Old 3", "Old 4" }, R::lonePreset },
        { "a lone preset's index is ignored", "b.varnu", presetElement (" index=\"3\" name=\"Named\""),
          { "Named", "Old 1", "Old 2", "Old 3", "Old 4" }, R::lonePreset },
        { "a lone preset without a tree", "b.varnu", "<VarnuPreset name=\"N\"/>",
          { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::nothing },
        { "another root", "c.varnu", "<Varnu_APVTS><PARAM id=\"bias\" value=\"0.77\"/></Varnu_APVTS>",
          { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::nothing },
        { "a root differing in case only", "c.varnu", "<varnupresetbundle>" + presetElement (" index=\"0\"")
              + "</varnupresetbundle>",
          { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::nothing },
        { "not XML", "d.varnu", "just some text", { "Old 0", "Old 1", "Old 2", "Old 3", "Old 4" }, R::nothing },
    };

    // Each case starts from a new processor with all five slots holding "Old" presets, so any
    // write shows up as a changed name and bias.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VarnuProcessor p;
        fillAllOld (p);

        EXPECT_EQ (PresetBundleFile::read (folder.withText (c.fileName, c.text), p), c.result);

        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE ("slot " + juce::String (i));
            // A slot left alone keeps its own mark of 0.1 * (i + 1), while a written slot carries
            // 0.77 from presetElement. In "index 3abc", slot 3 expects 0.77 and slot 4 expects
            // 0.5.
            const bool untouched = juce::String (c.names[(size_t) i]) == "Old " + juce::String (i);
            // fillAllOld filled every slot, and no input may empty one.
            EXPECT_TRUE (p.userPresetFilled[i]);
            EXPECT_EQ (p.userPresetNames[i], juce::String (c.names[(size_t) i]));
            EXPECT_FLOAT_EQ (storedText (p, i, "bias").getFloatValue(), untouched ? 0.1f * (float) (i + 1) : 0.77f);
        }
        EXPECT_EQ (p.currentUserPreset, 2) << "an import makes no slot current";
    }

    // Nothing to read at all.
    VarnuProcessor p;
    // A default File, a missing file and a folder each return nothing, and a new processor's slots
    // all stay empty.
    EXPECT_EQ (PresetBundleFile::read ({}, p), R::nothing);
    EXPECT_EQ (PresetBundleFile::read (folder.file ("missing.varnu"), p), R::nothing);
    EXPECT_EQ (PresetBundleFile::read (folder.dir, p), R::nothing);
    for (bool filled : p.userPresetFilled)
        EXPECT_FALSE (filled);
}

TEST (PresetBundleFile, WriterAddsTheExtensionOnlyToANameWithoutOne)
{
    TempFolder folder;
    VarnuProcessor p;

    // Any existing extension is kept, even one that is not ".varnu". A trailing dot gets the
    // extension appended ("Bundle." becomes "Bundle.varnu"), and a name that is just ".varnu"
    // counts as already having it.
    const std::pair<const char*, const char*> cases[] = {
        { "Bundle", "Bundle.varnu" }, { "Bundle.", "Bundle.varnu" },        { "Bundle.xml", "Bundle.xml" },
        { "Bundle.varnu", "Bundle.varnu" }, { "my.set.v2", "my.set.v2" }, { ".varnu", ".varnu" },
    };
    for (const auto& [chosen, written] : cases)
    {
        SCOPED_TRACE (chosen);
        EXPECT_EQ (PresetBundleFile::withBundleExtension (folder.file (chosen)), folder.file (written));
    }

    // A folder with a dot keeps its dot out of the file's extension.
    const auto dotted = folder.dir.getChildFile ("v1.2");
    // The dot belongs to the parent folder's name, so "Bundle" itself has no extension and gains
    // ".varnu".
    EXPECT_EQ (PresetBundleFile::withBundleExtension (dotted.getChildFile ("Bundle")),
               dotted.getChildFile ("Bundle.varnu"));
}

TEST (PresetBundleFile, AnEmptyBundleIsTheRootAloneInTheDefaultTextFormat)
{
    TempFolder folder;
    VarnuProcessor p;
    const auto f = folder.file ("empty.varnu");

    // A new processor has no filled slot, so the bundle has no preset children and the root closes
    // itself.
    ASSERT_TRUE (PresetBundleFile::write (f, p));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (f.loadFileAsData (bytes));
    // The expected text puts a blank line after the declaration and ends every line with CR LF.
    const juce::String expected ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VarnuPresetBundle version=\"1\"/>\r\n");
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()), expected);
    // The byte count matches the UTF-8 length of the expected string exactly, which leaves no room
    // for extra bytes before the declaration.
    EXPECT_EQ ((size_t) expected.getNumBytesAsUTF8(), bytes.getSize()) << "no byte-order mark";

    // No temporary file is left next to it.
    EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting hidden entries as well catches a hidden temporary file left by the write; the only
    // entry should be empty.varnu.
    EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (PresetBundleFile, ExportThenImportRestoresTheSameSlots)
{
    TempFolder folder;
    VarnuProcessor source;
    // Slots 0, 1, 3 and 4 are filled. Slot 2 is left empty, so the file holds no preset for it.
    fillSlot (source, 0, 0.2f, "Clean");
    // dly_time changes after slot 0 is stored, so slots 1, 3 and 4 carry 428.6 and slot 0 does
    // not. The slots therefore differ in more than bias.
    setReal (source, "dly_time", 428.6f);
    // Quotes, an ampersand, angle brackets and multi-byte UTF-8 must all survive escaping on write
    // and unescaping on read.
    fillSlot (source, 1, 0.4f, juce::String::fromUTF8 ("Lead \xe2\x80\x94 \"quoted\" & <angled>"));
    // An empty name must not be replaced by a default, and the spaced name in the next slot must
    // not be trimmed.
    fillSlot (source, 3, 0.9f, "");
    fillSlot (source, 4, 0.6f, "  spaced  ");
    // A preset stored from a live tree that carries more than the parameters
    // keeps the extra attribute and child through the file.
    source.userPresets[4].setProperty ("extra", "kept", nullptr);
    source.userPresets[4].appendChild (juce::ValueTree ("Note").setProperty ("text", "hello", nullptr), nullptr);

    const auto f = folder.file ("round.varnu");
    ASSERT_TRUE (PresetBundleFile::write (f, source));

    // Every line ends in CR LF.
    const auto text = fileText (f);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // After every CR LF pair is removed, no lone CR or LF may remain, so no line ends any other
    // way.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);
    EXPECT_TRUE (text.endsWith ("</VarnuPresetBundle>\r\n"));

    VarnuProcessor target;
    // The target's own slot 2 must survive the read, because the file holds no preset at index 2.
    fillSlot (target, 2, 0.3f, "Target's own");
    ASSERT_EQ (PresetBundleFile::read (f, target), PresetBundleFile::ReadResult::bundle);

    for (int i : { 0, 1, 3, 4 })
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (target.userPresetFilled[i]);
        EXPECT_EQ (target.userPresetNames[i], source.userPresetNames[i]);
        // isEquivalentTo compares type, properties and children, so the extra attribute and the
        // Note child must have come through the file.
        EXPECT_TRUE (target.userPresets[i].isEquivalentTo (source.userPresets[i]));
    }
    EXPECT_EQ (target.userPresetNames[2], "Target's own") << "a slot the file does not hold keeps its contents";
    EXPECT_FLOAT_EQ (storedText (target, 2, "bias").getFloatValue(), 0.3f);
}

//==============================================================================
// Mends: what the reader refuses, and how the export reports itself.

TEST (PresetBundleFile, OnlyAParameterTreeOfThisProgramIsStored)
{
    TempFolder folder;
    VarnuProcessor p;

    // Four presets: a tree of another type, a tree whose type differs only in case, text beside a
    // valid tree, and one good tree. Only the good one may be stored.
    const auto f = folder.withText (
        "foreign.varnu",
        bundle ("<VarnuPreset index=\"0\" name=\"Foreign\"><Foo><PARAM id=\"bias\" value=\"0.5\"/></Foo></VarnuPreset>"
                "<VarnuPreset index=\"1\" name=\"Case\"><varnu_apvts><PARAM id=\"bias\" value=\"0.5\"/></varnu_apvts>"
                "</VarnuPreset>"
                "<VarnuPreset index=\"2\" name=\"Text\">words<Varnu_APVTS/></VarnuPreset>"
                + presetElement (" index=\"3\" name=\"Good\"")));
    // Refused presets leave their slots empty while the file as a whole still reads as a bundle.
    ASSERT_EQ (PresetBundleFile::read (f, p), PresetBundleFile::ReadResult::bundle);

    EXPECT_FALSE (p.userPresetFilled[0]);
    EXPECT_FALSE (p.userPresetFilled[1]);
    EXPECT_FALSE (p.userPresetFilled[2]);
    EXPECT_TRUE (p.userPresetFilled[3]);
    EXPECT_TRUE (p.userPresets[3].hasType ("Varnu_APVTS"));

    // A lone preset with a foreign tree stores nothing either.
    const auto lone = folder.withText ("lone.varnu", "<VarnuPreset><Other/></VarnuPreset>");
    // The lone preset's foreign tree is refused, so slot 0 stays empty and the result is nothing.
    EXPECT_EQ (PresetBundleFile::read (lone, p), PresetBundleFile::ReadResult::nothing);
    EXPECT_FALSE (p.userPresetFilled[0]);

    // The next session's state still loads everything.
    setReal (p, "bias", 0.123f);
    // The recall overwrites the 0.123 just set with slot 3's stored 0.77. volume is set after the
    // recall, so the saved state carries both values.
    p.recallUserPreset (3);
    setReal (p, "volume", 0.321f);
    juce::MemoryBlock state;
    // Because refused trees were never stored, the saved state holds only valid slot trees and
    // loads fully into a new processor.
    p.getStateInformation (state);
    VarnuProcessor next;
    next.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (real (next, "bias"), 0.77f, 1e-6f);
    EXPECT_NEAR (real (next, "volume"), 0.321f, 1e-6f);
    EXPECT_TRUE (next.userPresetFilled[3]);
}

TEST (PresetBundleFile, AValueThatIsNoFiniteNumberIsDroppedFromTheStoredTree)
{
    TempFolder folder;

    // The values cover NaN, infinities, values too large for a double, non-numbers, an empty
    // string, trailing junk, an incomplete exponent and a hex form. Each must be dropped.
    const char* badValues[] = { "nan", "NaN", "inf", "-inf", "1e999", "abc", "", "0.5xyz", "1e", "0x10", "1e99999" };
    for (const char* bad : badValues)
    {
        SCOPED_TRACE (bad);
        VarnuProcessor p;
        // The volume, comp_thresh and dly_time values are finite, so they are kept as written. The
        // padded " 0.25 " and the exponent form "1.5e3" count as numbers.
        const auto f = folder.withText (
            "values.varnu",
            bundle (juce::String ("<VarnuPreset index=\"0\" name=\"V\"><Varnu_APVTS>")
                    + "<PARAM id=\"bias\" value=\"" + bad + "\"/>"
                    + "<PARAM id=\"volume\" value=\"9.5\"/>"  // finite but out of range: clamped by the recall
                    + "<PARAM id=\"comp_thresh\" value=\" 0.25 \"/>"
                    + "<PARAM id=\"dly_time\" value=\"1.5e3\"/>"
                    // The framework connects any child whose id names a parameter.
                    + "<Other id=\"rev_mix\" value=\"" + bad + "\"/>"
                    + "</Varnu_APVTS></VarnuPreset>"));

        ASSERT_EQ (PresetBundleFile::read (f, p), PresetBundleFile::ReadResult::bundle);
        ASSERT_TRUE (p.userPresetFilled[0]);
        EXPECT_FALSE (p.userPresets[0].getChildWithProperty ("id", "bias").isValid());
        // Five children minus the bad bias and the bad Other leaves three. The value check
        // therefore applies to any child carrying a value, not only PARAM elements.
        EXPECT_EQ (p.userPresets[0].getNumChildren(), 3);

        // Like a value the state loader drops, a dropped value recalls as the
        // parameter's default (the framework gives a parameter the tree does
        // not hold its default).
        setReal (p, "bias", 0.33f);
        // Both parameters are first moved off their defaults, so a recall that skipped the dropped
        // values would leave 0.33 and 0.44 and fail the checks.
        setReal (p, "rev_mix", 0.44f);
        p.recallUserPreset (0);
        EXPECT_FLOAT_EQ (real (p, "bias"), defaultReal (p, "bias"));
        EXPECT_FLOAT_EQ (real (p, "rev_mix"), defaultReal (p, "rev_mix"));
        // The recall clamps volume's 9.5 into its range, and the test expects that to land at 0.5.
        EXPECT_FLOAT_EQ (real (p, "volume"), 0.5f);
        EXPECT_NEAR (real (p, "comp_thresh"), 0.25f, 1e-6f);
        EXPECT_NEAR (real (p, "dly_time"), 1500.0f, 1e-3f);
    }
}

TEST (PresetBundleFile, HostileOrDamagedFilesAreRefusedWhole)
{
    TempFolder folder;

    // Twenty nested D elements sit inside Varnu_APVTS, VarnuPreset and the root, for 23 levels in
    // all.
    juce::String deep;
    for (int i = 0; i < 20; ++i)
        deep << "<D>";
    for (int i = 0; i < 20; ++i)
        deep << "</D>";

    juce::String many;
    // 5000 PARAM elements whose ids name no parameter, to exceed a limit on the number of
    // elements.
    for (int i = 0; i < 5000; ++i)
        many << "<PARAM id=\"p" << i << "\" value=\"0\"/>";

    const auto good = bundle (presetElement (" index=\"1\" name=\"New\""));

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // Copies the string's UTF-8 bytes without a terminator, so a file written from the block holds
    // exactly that text.
    auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };

    juce::MemoryBlock badUtf8 = text (good);
    // Offset 60 falls inside the root's start tag. 0xff never appears in valid UTF-8.
    static_cast<char*> (badUtf8.getData())[60] = (char) 0xff;

    juce::MemoryBlock huge = text (good);
    // Appending maxFileBytes spaces pushes the file past the limit by the length of the good text.
    // The result is still well-formed, so only its size can cause the refusal.
    huge.append (juce::String::repeatedString (" ", (int) PresetBundleFile::maxFileBytes).toRawUTF8(),
                 (size_t) PresetBundleFile::maxFileBytes);

    const Case cases[] = {
        { "invalid UTF-8", badUtf8 },
        { "a document type with entities",
          text ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                + bundle (presetElement (" index=\"1\" name=\"&b;\""))) },
        { "excessive nesting", text (bundle ("<VarnuPreset index=\"1\"><Varnu_APVTS>" + deep + "</Varnu_APVTS></VarnuPreset>")) },
        { "too many elements", text (bundle ("<VarnuPreset index=\"1\"><Varnu_APVTS>" + many + "</Varnu_APVTS></VarnuPreset>")) },
        { "larger than the limit", huge },
        { "cut short", text (good.substring (0, good.length() - 12)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto f = folder.file ("hostile.varnu");
        // replaceWithData writes the bytes unchanged, including the invalid byte and the entity
        // declarations.
        ASSERT_TRUE (f.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        VarnuProcessor p;
        fillAllOld (p);
        // Each damaged file is refused whole. Slot 1, which the good preset would fill, keeps "Old
        // 1" and its bias of 0.2.
        EXPECT_EQ (PresetBundleFile::read (f, p), PresetBundleFile::ReadResult::nothing);
        EXPECT_EQ (p.userPresetNames[1], "Old 1");
        EXPECT_FLOAT_EQ (storedText (p, 1, "bias").getFloatValue(), 0.2f);
    }

    // The same file without the damage is read, with or without a byte-order mark.
    for (const auto& prefix : { juce::String(), juce::String::fromUTF8 ("\xef\xbb\xbf") })
    {
        // The second prefix is a UTF-8 byte-order mark, which the reader must skip.
        VarnuProcessor p;
        EXPECT_EQ (PresetBundleFile::read (folder.withText ("fine.varnu", prefix + good), p),
                   PresetBundleFile::ReadResult::bundle);
        EXPECT_EQ (p.userPresetNames[1], "New");
    }
}

TEST (PresetBundleFile, ALonePresetTooDeepForTheSavedStateIsNotStored)
{
    // A slot's tree sits two levels below the saved state's root; a tree that
    // would push the state past the loader's nesting limit would make the
    // next session lose every setting.
    TempFolder folder;

    // The tree Varnu_APVTS is depth 1, X is depth 2, and treeDepth - 2 N elements follow. The
    // deepest element therefore sits at treeDepth, and at treeDepth + 2 in the saved state.
    auto lonePresetOfDepth = [] (int treeDepth)
    {
        juce::String inner;
        for (int i = 2; i < treeDepth; ++i)
            inner << "<N>";
        for (int i = 2; i < treeDepth; ++i)
            inner << "</N>";
        return "<VarnuPreset name=\"Deep\"><Varnu_APVTS><PARAM id=\"bias\" value=\"0.61\"/><X>" + inner
               + "</X></Varnu_APVTS></VarnuPreset>";
    };

    // At this depth the saved state reaches exactly StateBlock::maxDocumentDepth.
    const int fitting = StateBlock::maxDocumentDepth - 2;
    {
        VarnuProcessor p;
        // One level deeper is refused whole: the result is nothing and slot 0 stays empty.
        EXPECT_EQ (PresetBundleFile::read (folder.withText ("deep.varnu", lonePresetOfDepth (fitting + 1)), p),
                   PresetBundleFile::ReadResult::nothing);
        EXPECT_FALSE (p.userPresetFilled[0]);
    }

    VarnuProcessor p;
    // A tree exactly at the limit is stored, and the state round trip below shows the whole state
    // still loads.
    ASSERT_EQ (PresetBundleFile::read (folder.withText ("deep.varnu", lonePresetOfDepth (fitting)), p),
               PresetBundleFile::ReadResult::lonePreset);
    setReal (p, "volume", 0.3f);
    juce::MemoryBlock state;
    p.getStateInformation (state);

    VarnuProcessor next;
    next.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (next.userPresetFilled[0]) << "the state with the imported preset still loads";
    EXPECT_NEAR (real (next, "volume"), 0.3f, 1e-6f);
}

TEST (PresetBundleFile, MutatedBundlesNeverStoreAForeignTreeOrABadValue)
{
    TempFolder folder;
    VarnuProcessor source;
    // Slots 0..4 get bias 0.15 up to 0.75, and the written file becomes the base for every
    // mutation.
    for (int i = 0; i < 5; ++i)
        fillSlot (source, i, 0.15f * (float) (i + 1), "Slot " + juce::String (i));
    const auto original = folder.file ("original.varnu");
    ASSERT_TRUE (PresetBundleFile::write (original, source));
    juce::MemoryBlock pristine;
    ASSERT_TRUE (original.loadFileAsData (pristine));

    // Each snippet is a piece of markup, a name or a number chosen to break structure. "\0" has
    // length 0 under strlen, so the jmax below makes it insert one NUL byte.
    const char* snippets[] = { "nan", "inf", "-1e999", "<Foo>", "</Foo>", "</VarnuPreset>", "<VarnuPreset index=\"",
                               "Varnu_APVTS", "varnu_apvts", "value=\"", "\"", "<", ">", "/>", "&", "\xc3", "\0",
                               "<!DOCTYPE", "index=\"3abc\"", "1e99999999999" };

    // A fixed seed repeats the same mutations on each run, so a failure can be reproduced.
    std::mt19937 random (20240611u);
    // Returns 0..n-1. An n of 0 is treated as 1, so an empty string yields 0 and the modulo never
    // divides by zero.
    auto pick = [&random] (size_t n) { return (size_t) (random() % (juce::uint32) juce::jmax<size_t> (1, n)); };

    int readCount = 0;
    for (int iteration = 0; iteration < 300; ++iteration)
    {
        std::string bytes (static_cast<const char*> (pristine.getData()), pristine.getSize());
        // Each iteration applies between 1 and 6 mutations.
        const int mutations = 1 + (int) pick (6);
        for (int m = 0; m < mutations; ++m)
        {
            // at may equal the size, so inserts can append at the end. The overwrite case checks
            // at itself.
            const size_t at = pick (bytes.size() + 1);
            switch (pick (4))
            {
                case 0: if (at < bytes.size()) bytes[at] = (char) pick (256); break;
                case 1: { const char* s = snippets[pick (std::size (snippets))]; bytes.insert (at, s, juce::jmax<size_t> (1, std::strlen (s))); break; }
                // erase stops at the end of the string, so a long count near the end removes only
                // what is there.
                case 2: bytes.erase (at, pick (64)); break;
                default:
                {
                    // Duplicates a slice of up to 200 bytes. substr stops at the end, and on an
                    // empty string from is 0, which substr accepts.
                    const size_t from = pick (bytes.size()), length = pick (200);
                    bytes.insert (at, bytes.substr (from, length));
                    break;
                }
            }
        }

        const auto f = folder.file ("mutated.varnu");
        ASSERT_TRUE (f.replaceWithData (bytes.data(), bytes.size()));

        VarnuProcessor p;
        if (PresetBundleFile::read (f, p) != PresetBundleFile::ReadResult::nothing)
            ++readCount;

        for (int i = 0; i < 5; ++i)
        {
            // Every filled slot must hold the program's tree type and only values that are finite
            // and written in plain decimal form.
            if (! p.userPresetFilled[i])
                continue;
            const auto& tree = p.userPresets[i];
            ASSERT_EQ (tree.getType().toString(), "Varnu_APVTS");
            for (const auto& child : tree)
            {
                if (! child.hasProperty ("value"))
                    continue;
                const auto value = child.getProperty ("value").toString().trim();
                ASSERT_TRUE (std::isfinite (value.getDoubleValue())) << value;
                // The character check rejects forms such as hex or named values even when they
                // parse to a finite number.
                ASSERT_TRUE (value.containsOnly ("0123456789.-+eE")) << value;
            }

            // Recalling each surviving slot must leave every parameter finite.
            p.recallUserPreset (i);
            for (auto* param : p.getParameters())
                ASSERT_TRUE (std::isfinite (param->getValue()));
        }
    }
    // Over 300 iterations, more than 10 files must still read, or the slot checks above would
    // hardly run.
    EXPECT_GT (readCount, 10) << "the mutations leave enough files readable to test the slots";
}

TEST (PresetBundleFile, AFullDiskIsReportedByTheStream)
{
    // Writes to /dev/full always fail for lack of space, giving a stream whose writes fail.
    // Systems without it skip the test.
    const juce::File full ("/dev/full");
    if (! full.exists())
        GTEST_SKIP() << "no /dev/full";

    juce::MemoryBlock bytes (1000, true);
    juce::FileOutputStream out (full);
    // The 1000 zero bytes cannot be written, so writeCompletely must report failure.
    EXPECT_FALSE (PresetBundleFile::writeCompletely (out, bytes));
}

//==============================================================================
// The export as the chooser's callback runs it.

class PresetBundleExportTest : public EditorTest
{
protected:
    // The editor's dialogs are replaced by recorders. A question keeps its answer callback for the
    // test to call later, and messages are collected. Slot 0 is filled so the export has a named
    // preset to write.
    void SetUp() override
    {
        EditorTest::SetUp();
        open();
        // Only the latest question's callback is kept. Each new question replaces the one before.
        editor->askOkCancel = [this] (const juce::String&, const juce::String& message, std::function<void (bool)> answer)
        {
            questions.push_back (message);
            pendingAnswer = std::move (answer);
        };
        editor->showMessage = [this] (const juce::String&, const juce::String& message) { messages.push_back (message); };
        fillSlot (*processor, 0, 0.42f, "Exported");
    }

    TempFolder folder;
    std::vector<juce::String> questions, messages;
    std::function<void (bool)> pendingAnswer;
};

TEST_F (PresetBundleExportTest, AddingTheExtensionAsksBeforeReplacingAnExistingFile)
{
    const auto existing = folder.withText ("Mine.varnu", "old contents");

    // "Mine" gains the extension. Mine.varnu already exists, so the question names it and the
    // write waits for the answer.
    editor->exportPresetBundleTo (folder.file ("Mine"));
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_TRUE (questions[0].contains ("Mine.varnu"));
    EXPECT_EQ (fileText (existing), "old contents") << "nothing is written before the answer";

    pendingAnswer (false);
    EXPECT_EQ (fileText (existing), "old contents") << "Cancel writes nothing";
    // Cancel also creates no file under the name without the extension.
    EXPECT_FALSE (folder.file ("Mine").exists());

    editor->exportPresetBundleTo (folder.file ("Mine"));
    ASSERT_EQ (questions.size(), 2u);
    pendingAnswer (true);
    EXPECT_TRUE (fileText (existing).contains ("name=\"Exported\""));

    // The dialog itself asked about a name chosen with its extension, and a
    // new name needs no question.
    editor->exportPresetBundleTo (existing);
    editor->exportPresetBundleTo (folder.file ("Fresh"));
    // A name chosen with its extension was already confirmed by the dialog, and Fresh.varnu did
    // not exist yet. Neither export adds a question.
    EXPECT_EQ (questions.size(), 2u);
    EXPECT_TRUE (folder.file ("Fresh.varnu").existsAsFile());
    // Both writes succeeded, so no failure message was shown.
    EXPECT_TRUE (messages.empty());

    // An answer that comes after the editor has gone does nothing.
    editor->exportPresetBundleTo (folder.file ("Fresh"));
    ASSERT_EQ (questions.size(), 3u);
    // The callback is copied before the editor is destroyed. Answering yes afterwards must leave
    // "kept" in place rather than writing the bundle.
    auto late = pendingAnswer;
    folder.file ("Fresh.varnu").replaceWithText ("kept");
    editor.reset();
    late (true);
    EXPECT_EQ (fileText (folder.file ("Fresh.varnu")), "kept");
}

TEST_F (PresetBundleExportTest, AFileThatCannotBeWrittenIsReported)
{
    // The parent folder does not exist, so the write fails. The message names the full path, and
    // no file or folder is created.
    const auto inMissingFolder = folder.dir.getChildFile ("no such folder").getChildFile ("Presets.varnu");
    editor->exportPresetBundleTo (inMissingFolder);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_TRUE (messages[0].contains (inMissingFolder.getFullPathName()));
    EXPECT_FALSE (inMissingFolder.exists());

    // A folder in the way is left alone.
    const auto folderInTheWay = folder.file ("Taken.varnu");
    // create() also makes the missing parent, so Taken.varnu becomes a folder holding inside.txt.
    folderInTheWay.getChildFile ("inside.txt").create();
    editor->exportPresetBundleTo (folderInTheWay);
    // The export cannot replace a folder. It reports a second failure and leaves the folder's
    // contents as they were.
    EXPECT_EQ (messages.size(), 2u);
    EXPECT_TRUE (folderInTheWay.getChildFile ("inside.txt").existsAsFile());

    // A cancelled dialog does nothing at all.
    editor->exportPresetBundleTo ({});
    // An empty File stands for a cancelled chooser: no message and no question follow.
    EXPECT_EQ (messages.size(), 2u);
    EXPECT_TRUE (questions.empty());
}

TEST_F (PresetBundleExportTest, ImportFillsSlotsWithoutRecallingAndFailuresStaySilent)
{
    const auto f = folder.withText ("in.varnu", bundle (presetElement (" index=\"2\" name=\"Imported\"")));
    setReal ("bias", 0.2f);

    // The import fills slot 2 without recalling it. The live bias keeps 0.2, and the current slot
    // is unchanged.
    editor->importPresetBundleFrom (f);
    EXPECT_TRUE (processor->userPresetFilled[2]);
    EXPECT_EQ (processor->userPresetNames[2], "Imported");
    EXPECT_NEAR (raw ("bias"), 0.2f, 1e-6f) << "nothing is recalled";
    EXPECT_EQ (processor->currentUserPreset, 0);

    editor->importPresetBundleFrom (folder.withText ("bad.varnu", "<<<"));
    editor->importPresetBundleFrom (folder.file ("missing.varnu"));
    editor->importPresetBundleFrom ({});
    // Unparsable text, a missing file and an empty File all fail the import without showing any
    // message or question.
    EXPECT_TRUE (messages.empty());
    EXPECT_TRUE (questions.empty());
}
