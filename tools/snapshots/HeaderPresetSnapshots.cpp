// The header and the preset slots after the user has worked them: A stored
// by a hold and B filled, the accent stepped twice by the colour button, and
// the preset overlay with a row selected, a slot just saved and the factory
// reset waiting for its second click. The editor runs on a silent
// processor with a clock that stands still.

#include "tools/snapshots/Snapshots.h"

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    class WorkedEditor : public juce::Component
    {
    public:
        WorkedEditor (std::function<void (VarnuProcessor&, VarnuEditor&)> work, bool drawRows, juce::Point<int> size)
            : rowsOnTop (drawRows)
        {
            processor.uiTheme = lightTheme ? 1 : 0;
            const auto saved = VarnuEditor::primaryDisplayUserArea;
            VarnuEditor::primaryDisplayUserArea = [] { return juce::Rectangle<int> (0, 0, 2560, 1600); };
            editor = std::make_unique<VarnuEditor> (processor);
            VarnuEditor::primaryDisplayUserArea = saved;

            editor->clocks.wallMs = [] { return juce::int64 { 5'000'000 }; };
            editor->setSize (size.x, size.y);
            addAndMakeVisible (*editor);
            work (processor, *editor);
        }

        void resized() override { editor->setBounds (getLocalBounds()); }

        // The overlay's rows drawn on top with the row painter the editor's
        // paint uses, so that the slots' states show on their own.
        void paintOverChildren (juce::Graphics& g) override
        {
            if (! rowsOnTop || ! editor->presetOverlayOpen)
                return;
            for (int row = 0; row < 5; ++row)
                editor->drawPresetRow (g, row, editor->presetRows[(size_t) row].getBounds());
        }

    private:
        bool rowsOnTop;
        VarnuProcessor processor;
        std::unique_ptr<VarnuEditor> editor;
    };

    void registerWorked (const char* name, bool drawRows, std::function<void (VarnuProcessor&, VarnuEditor&)> work)
    {
        RegisterSnapshot (juce::String ("header_") + name, { { 400, 400 }, { 1000, 1000 } },
                          [work, drawRows] (juce::Point<int> size)
                          { return std::make_unique<WorkedEditor> (work, drawRows, size); });
    }

    struct HeaderEntries
    {
        HeaderEntries()
        {
            registerWorked ("ab_and_accent", false, [] (VarnuProcessor& p, VarnuEditor& e)
            {
                e.colourButtonOnClick();
                e.colourButtonOnClick();
                p.storePresetSlot (1);
                e.abPressTime[0] = e.clocks.wallMs() - 650;
                e.abButtonOnClick (0);
            });

            registerWorked ("preset_overlay_worked", true, [] (VarnuProcessor& p, VarnuEditor& e)
            {
                for (int i : { 0, 2, 3 })
                {
                    p.storeUserPreset (i);
                    p.userPresetNames[i] = juce::String ("My tone ") + juce::String (i + 1);
                }
                e.presetButtonOnClick();
                e.presetRowOnClick (3);
                e.presetSaveButtonOnClick (1);
                e.factoryResetButtonOnClick();
            });
        }
    };

    const HeaderEntries headerEntries;
}
