// The preset overlay's rows as the row painter draws them over the seeded
// factory presets (one slot with the compressor first, one saving, one
// renamed to a long name, one empty), and the amp voicing badges.

#include "tools/snapshots/Snapshots.h"

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    // An editor of the stage's width with the overlay open; paints only its rows.
    class PresetRowsHolder : public juce::Component
    {
    public:
        explicit PresetRowsHolder (juce::Point<int> size)
        {
            processor.uiTheme = lightTheme ? 1 : 0;
            processor.editorSize = size.x;

            const auto saved = VarnuEditor::primaryDisplayUserArea;
            VarnuEditor::primaryDisplayUserArea = [] { return juce::Rectangle<int> (0, 0, 2560, 1600); };
            editor = std::make_unique<VarnuEditor> (processor);
            VarnuEditor::primaryDisplayUserArea = saved;

            editor->clocks.wallMs = [] { return juce::int64 (1000); };
            editor->togglePresetOverlay();

            processor.userPresets[2].getChildWithProperty ("id", "chain_comp_first").setProperty ("value", 1.0f, nullptr);
            processor.userPresetNames[3] = "A very long preset name that has to be squeezed";
            processor.userPresets[4] = {};
            processor.userPresetFilled[4] = false;
            editor->presetSaveFlashUntil[1] = 1700;
        }

        void paint (juce::Graphics& g) override
        {
            for (int row = 0; row < 5; ++row)
                editor->drawPresetRow (g, row, editor->presetRows[(size_t) row].getBounds());
        }

    private:
        VarnuProcessor processor;
        std::unique_ptr<VarnuEditor> editor;
    };

    class VoicingBadges : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            const float cell = (float) getWidth() / 8.0f;
            for (int i = 0; i < 8; ++i)
                VarnuEditor::drawVoicingBadge (g, juce::Rectangle<float> (cell * (float) i, 0.0f, cell, cell).reduced (4.0f),
                                               i % 4, i < 4);
        }
    };

    const RegisterSnapshot presetRows { "preset_overlay_rows", { { 400, 400 }, { 1000, 1000 } },
                                        [] (juce::Point<int> size) { return std::make_unique<PresetRowsHolder> (size); } };

    const RegisterSnapshot voicingBadges { "voicing_badges", { { 400, 50 }, { 800, 100 } },
                                           [] (juce::Point<int>) { return std::make_unique<VoicingBadges>(); } };
}
