// Export and import of the five user presets as one ".varnu" bundle file.

#include "shared/behaviours/PresetBundleFile.h"

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/StateBlock.h"
#include "shared/processor/VarnuProcessor.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
    constexpr const char* bundleTag = "VarnuPresetBundle";
    constexpr const char* presetTag = "VarnuPreset";
    constexpr int numSlots = StateBlock::numUserPresets;

    // A slot's tree is saved with the state two levels below its root (state,
    // UserPresetSlot, tree); a deeper tree would make the saved state one that
    // the state loader refuses, losing every setting of the next session.
    constexpr int maxSlotTreeDepth = StateBlock::maxDocumentDepth - 2;

    juce::String defaultPresetName (int index) { return "Preset " + juce::String (index + 1); }

    // Decimal number text as the writer produces it: an optional sign, digits
    // with at most one point, an optional exponent. Anything else (words,
    // "nan", "inf", trailing characters) is not a value; an exponent of more
    // than four digits is not either, which also keeps the framework's number
    // reader away from exponents that overflow its int.
    bool isDecimalNumber (juce::String::CharPointerType p) noexcept
    {
        if (*p == '-' || *p == '+')
            ++p;

        int digits = 0;
        bool point = false;
        for (;; ++p)
        {
            if (p.isDigit())
                ++digits;
            else if (*p == '.' && ! point)
                point = true;
            else
                break;
        }
        if (digits == 0)
            return false;

        if (*p == 'e' || *p == 'E')
        {
            ++p;
            if (*p == '-' || *p == '+')
                ++p;
            if (! p.isDigit())
                return false;
            while (*p == '0')
                ++p;
            int exponentDigits = 0;
            for (; p.isDigit(); ++p)
                if (++exponentDigits > 4)
                    return false;
        }
        return p.isEmpty();
    }

    // A child's stored value, when it is a finite number that a float holds
    // (the recall and the overlay read values as floats).
    bool hasUsableValue (const juce::ValueTree& child)
    {
        static const juce::Identifier valueKey ("value");
        const auto text = child.getProperty (valueKey).toString().trim();
        if (! isDecimalNumber (text.getCharPointer()))
            return false;

        auto p = text.getCharPointer();
        const double value = juce::CharacterFunctions::readDoubleValue (p);
        return std::isfinite (value) && std::abs (value) <= (double) FLT_MAX;
    }

    // A value that is no number is dropped with its child: a recall then gives
    // that parameter its default (the framework's answer to a parameter the
    // tree does not hold, as the state loader's to such a value) instead of
    // pushing NaN into it. Every child counts, not only PARAM: the framework
    // connects any child of the tree whose id names a parameter.
    void dropUnusableValues (juce::ValueTree& tree)
    {
        static const juce::Identifier valueKey ("value");
        for (int i = tree.getNumChildren(); --i >= 0;)
            if (const auto child = tree.getChild (i); child.hasProperty (valueKey) && ! hasUsableValue (child))
                tree.removeChild (i, nullptr);
    }

    // The stored tree a preset element carries: its first child, and only when
    // that is a parameter tree of this program. Any other element would, once
    // recalled, replace the live tree's type, after which no saved state loads.
    juce::ValueTree presetTreeOf (const juce::XmlElement& preset)
    {
        const auto* first = preset.getFirstChildElement();
        if (first == nullptr || first->isTextElement() || ! StateBlock::hasTag (*first, StateBlock::treeType)
            || StateBlock::depthOf (*first) > maxSlotTreeDepth)
            return {};

        auto tree = StateBlock::treeFromXml (*first, false);
        if (! StateBlock::isParameterTree (tree))
            return {};
        dropUnusableValues (tree);
        return tree;
    }

    void storeSlot (VarnuProcessor& processor, int index, juce::ValueTree tree, const juce::String& name)
    {
        processor.userPresets[index] = std::move (tree);
        processor.userPresetFilled[index] = true;
        processor.userPresetNames[index] = name;
    }

    juce::MemoryBlock fileBytes (const VarnuProcessor& processor)
    {
        juce::MemoryOutputStream out;
        out.writeText (PresetBundleFile::createBundle (processor)->toString(), false, false, "\r\n");
        return out.getMemoryBlock();
    }
}

namespace PresetBundleFile
{
    juce::File withBundleExtension (const juce::File& chosen)
    {
        const auto ext = chosen.getFileExtension();
        return ext.isEmpty() || ext == "." ? chosen.withFileExtension (extension) : chosen;
    }

    std::unique_ptr<juce::XmlElement> createBundle (const VarnuProcessor& processor)
    {
        auto root = std::make_unique<juce::XmlElement> (bundleTag);
        root->setAttribute ("version", 1);

        for (int i = 0; i < numSlots; ++i)
        {
            if (! processor.userPresetFilled[i])
                continue;

            auto* preset = root->createNewChildElement (presetTag);
            preset->setAttribute ("index", i);
            preset->setAttribute ("name", processor.userPresetNames[i]);
            if (processor.userPresets[i].isValid())
                if (auto tree = processor.userPresets[i].createXml())
                    preset->addChildElement (tree.release());
        }
        return root;
    }

    bool writeCompletely (juce::FileOutputStream& out, const juce::MemoryBlock& bytes)
    {
        if (out.failedToOpen())
            return false;
        const bool written = out.write (bytes.getData(), bytes.getSize());
        out.flush();
        return written && out.getStatus().wasOk();
    }

    bool write (const juce::File& target, const VarnuProcessor& processor)
    {
        const auto bytes = fileBytes (processor);

        // The steps of File::replaceWithText, which ignores a failed write or
        // flush and would put a cut-off file in place of a good one.
        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream out (temporary.getFile());
            if (! writeCompletely (out, bytes))
                return false;
        }
        if (temporary.getFile().getSize() != (juce::int64) bytes.getSize())
            return false;
        return temporary.overwriteTargetFileWithTemporary();
    }

    ReadResult read (const juce::File& source, VarnuProcessor& processor)
    {
        // A size of 0 also keeps devices and pipes, which never end, unread.
        if (source == juce::File() || ! source.existsAsFile())
            return ReadResult::nothing;
        const auto size = source.getSize();
        if (size <= 0 || size > maxFileBytes)
            return ReadResult::nothing;

        juce::MemoryBlock data;
        if (! source.loadFileAsData (data) || (juce::int64) data.getSize() > maxFileBytes)
            return ReadResult::nothing;

        // A byte-order mark, as text editors may add, is no part of the document.
        auto* text = static_cast<const char*> (data.getData());
        auto length = data.getSize();
        if (length >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        {
            text += 3;
            length -= 3;
        }

        const auto xml = StateBlock::readDocument (text, length);
        if (xml == nullptr)
            return ReadResult::nothing;

        if (StateBlock::hasTag (*xml, bundleTag))
        {
            for (auto* preset : xml->getChildIterator())
            {
                if (! StateBlock::hasTag (*preset, presetTag) || ! preset->hasAttribute ("index"))
                    continue;

                const int index = StateBlock::parseInteger (preset->getStringAttribute ("index"));
                if (index < 0 || index >= numSlots)
                    continue;

                const auto name = preset->hasAttribute ("name") ? preset->getStringAttribute ("name")
                                                                : defaultPresetName (index);
                if (auto tree = presetTreeOf (*preset); tree.isValid())
                    storeSlot (processor, index, std::move (tree), name);
            }
            return ReadResult::bundle;
        }

        if (StateBlock::hasTag (*xml, presetTag))
        {
            const auto name = xml->hasAttribute ("name") ? xml->getStringAttribute ("name")
                                                         : source.getFileNameWithoutExtension();
            if (auto tree = presetTreeOf (*xml); tree.isValid())
            {
                storeSlot (processor, 0, std::move (tree), name);
                return ReadResult::lonePreset;
            }
        }
        return ReadResult::nothing;
    }
}

//==============================================================================
namespace
{
    juce::File chooserStartFolder()
    {
        const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
        return desktop.isDirectory() ? desktop : juce::File();
    }
}

void VarnuEditor::exportButtonOnClick()
{
    const auto folder = chooserStartFolder();
    fileChooser = std::make_unique<juce::FileChooser> (
        "Export presets...", folder == juce::File() ? juce::File() : folder.getChildFile ("Varnu_Presets.varnu"),
        "*.varnu", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser) { exportPresetBundle (chooser); });
}

void VarnuEditor::importButtonOnClick()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Import presets...", chooserStartFolder(), "*.varnu", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser) { importPresetBundle (chooser); });
}

void VarnuEditor::exportPresetBundle (const juce::FileChooser& chooser)
{
    exportPresetBundleTo (chooser.getResult());
}

void VarnuEditor::importPresetBundle (const juce::FileChooser& chooser)
{
    importPresetBundleFrom (chooser.getResult());
}

void VarnuEditor::exportPresetBundleTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = PresetBundleFile::withBundleExtension (chosen);

    // The dialog warned about the name as chosen; a file under the name with
    // the extension added has not been asked about yet.
    if (target != chosen && target.exists())
    {
        const auto title = juce::String ("Export presets...");
        const auto message = "\"" + target.getFileName() + "\" already exists.\nDo you want to replace it?";
        auto answer = [safe = juce::Component::SafePointer<VarnuEditor> (this), target] (bool ok)
        {
            if (ok && safe != nullptr)
                safe->writePresetBundleReportingFailure (target);
        };

        if (askOkCancel)
            askOkCancel (title, message, std::move (answer));
        else
            juce::AlertWindow::showAsync (juce::MessageBoxOptions::makeOptionsOkCancel (
                                              juce::MessageBoxIconType::WarningIcon, title, message, "OK", "Cancel", this),
                                          [answer] (int result) { answer (result != 0); });
        return;
    }

    writePresetBundleReportingFailure (target);
}

void VarnuEditor::writePresetBundleReportingFailure (const juce::File& target)
{
    if (PresetBundleFile::write (target, processorRef))
        return;

    const auto title = juce::String ("Export presets...");
    const auto message = "The presets could not be written to\n" + target.getFullPathName()
                         + "\n\nCheck that the folder is writable and the disk is not full.";
    if (showMessage)
        showMessage (title, message);
    else
        juce::AlertWindow::showAsync (
            juce::MessageBoxOptions::makeOptionsOk (juce::MessageBoxIconType::WarningIcon, title, message, "OK", this),
            nullptr);
}

void VarnuEditor::importPresetBundleFrom (const juce::File& chosen)
{
    if (PresetBundleFile::read (chosen, processorRef) != PresetBundleFile::ReadResult::nothing)
        repaint();
}
