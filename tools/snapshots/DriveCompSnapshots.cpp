// The drive page's clip type and amp match icons, the compressor page's type
// and skip faders, and the input calibration page's boost switches and
// virtual guitar volume, lit and unlit. Each cell owns a processor and an
// editor set up for it and shows one of the editor's own icons, so the
// pictures read real parameter values.

#include "tools/snapshots/Snapshots.h"

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;
    using Adjust = std::function<void (VarnuEditor&, IconFader&)>;

    // One cell's recipe: which of the editor's icon faders to show, the parameter values to set
    // first, whether it is lit, and an optional adjustment made once the editor exists.
    struct CellSetup
    {
        // A pointer to an IconFader member of VarnuEditor, resolved against each cell's own
        // editor.
        IconFader VarnuEditor::*icon;
        Settings settings;   // real values, set before the editor is built
        bool lit;
        Adjust adjust {};
    };

    class IconCell : public juce::Component
    {
    public:
        explicit IconCell (const CellSetup& setup)
        {
            // The theme must be set on the processor before the editor is built, since the editor
            // reads it from there.
            processor.uiTheme = lightTheme ? 1 : 0;
            // An unknown id is skipped because getParameter gives null; real values are mapped
            // into the parameter's 0 to 1 range, so 5000 Hz lands wherever that range puts it.
            for (const auto& [id, value] : setup.settings)
                if (auto* p = processor.apvts.getParameter (id))
                    p->setValueNotifyingHost (p->convertTo0to1 (value));

            // The display-area function is swapped for a fixed 2560 x 1600 area only while the
            // editor is built, then put back.
            const auto saved = VarnuEditor::primaryDisplayUserArea;
            VarnuEditor::primaryDisplayUserArea = [] { return juce::Rectangle<int> (0, 0, 2560, 1600); };
            editor = std::make_unique<VarnuEditor> (processor);
            VarnuEditor::primaryDisplayUserArea = saved;

            // The fader stays owned by the editor; the cell only borrows it as a child.
            icon = &((*editor).*(setup.icon));
            icon->setLit (setup.lit);
            // Runs after the lit state is set, so an adjustment can override anything the
            // construction set up.
            if (setup.adjust)
                setup.adjust (*editor, *icon);
            addAndMakeVisible (*icon);
        }

        // The fader is detached before the editor is destroyed, so the cell never keeps a child
        // pointer to a fader that no longer exists.
        ~IconCell() override
        {
            removeChildComponent (icon);
            editor.reset();
        }

        void resized() override { icon->setBounds (getLocalBounds()); }

    private:
        // Declared before the editor, so it outlives it; each cell has its own processor, so
        // settings never leak between cells.
        VarnuProcessor processor;
        std::unique_ptr<VarnuEditor> editor;
        IconFader* icon = nullptr;
    };

    void registerGallery (const juce::String& name, int columns, std::vector<CellSetup> cells)
    {
        // Rows are rounded up: 12 cells in 6 columns give 2 rows, so sizes of 420 x 140 and 840 x
        // 280.
        const int rows = ((int) cells.size() + columns - 1) / columns;
        const std::vector<juce::Point<int>> sizes { { columns * 70, rows * 70 }, { columns * 140, rows * 140 } };

        RegisterSnapshot (name, sizes,
                          [columns, cells] (juce::Point<int>)
                          {
                              // Cells are copied into the factory, so every snapshot builds new
                              // processors and editors from the same recipes.
                              auto gallery = std::make_unique<GridGallery> (columns);
                              for (const auto& cell : cells)
                                  gallery->add (std::make_unique<IconCell> (cell));
                              return gallery;
                          });
    }

    // Each cell once lit and once unlit, in two rows.
    std::vector<CellSetup> litThenUnlit (std::vector<CellSetup> cells)
    {
        // The lit copies come first and the unlit copies, adjustments included, follow; with six
        // cells and six columns that is a lit row over an unlit row.
        auto out = cells;
        for (auto cell : cells)
        {
            cell.lit = false;
            out.push_back (cell);
        }
        return out;
    }

    // Writes both phases into the editor after it is built, freezing the clip wave and the
    // animation at chosen points.
    Adjust phases (float clipWave, float animation)
    {
        return [clipWave, animation] (VarnuEditor& e, IconFader&)
        {
            e.clipWavePhase = clipWave;
            e.animationPhase = animation;
        };
    }

    struct DriveCompEntries
    {
        DriveCompEntries()
        {
            // Natural, Snappy, Warm at the hardest and the softest knee.
            std::vector<CellSetup> comp;
            // Knee is the outer loop, so the first three cells use knee 0 and the next three knee
            // 1, each through types 0, 1 and 2.
            for (const float knee : { 0.0f, 1.0f })
                for (const float character : { 0.0f, 1.0f, 2.0f })
                    comp.push_back ({ &VarnuEditor::compTypeIcon, { { "comp_type", character }, { "comp_knee_soft", knee } },
                                      true });
            registerGallery ("drivecomp_comp_type", 6, litThenUnlit (comp));

            registerGallery ("drivecomp_skip", 6,
                             litThenUnlit ({
                                 { &VarnuEditor::skipHighIcon, { { "comp_sc_lp_freq", 20000.0f } }, true },
                                 { &VarnuEditor::skipHighIcon, { { "comp_sc_lp_freq", 5000.0f } }, true },
                                 { &VarnuEditor::skipHighIcon, { { "comp_sc_lp_freq", 1000.0f } }, true },
                                 { &VarnuEditor::skipLowIcon, { { "comp_sc_hp_freq", 20.0f } }, true },
                                 { &VarnuEditor::skipLowIcon, { { "comp_sc_hp_freq", 80.0f } }, true },
                                 { &VarnuEditor::skipLowIcon, { { "comp_sc_hp_freq", 500.0f } }, true },
                             }));

            // Classic, Warm, Smooth at centre asymmetry, then both extremes
            // with the wave at other phases.
            registerGallery ("drivecomp_clip_type", 6,
                             litThenUnlit ({
                                 { &VarnuEditor::clipTypeIcon, { { "circuit_clip_type", 0.0f } }, true },
                                 { &VarnuEditor::clipTypeIcon, { { "circuit_clip_type", 1.0f } }, true },
                                 { &VarnuEditor::clipTypeIcon, { { "circuit_clip_type", 2.0f } }, true },
                                 { &VarnuEditor::clipTypeIcon, { { "circuit_clip_type", 0.0f }, { "circuit_asymmetry", 1.0f } },
                                   true, phases (0.25f, 0.0f) },
                                 { &VarnuEditor::clipTypeIcon, { { "circuit_clip_type", 1.0f }, { "circuit_asymmetry", 0.0f } },
                                   true, phases (0.5f, 0.0f) },
                                 { &VarnuEditor::clipTypeIcon, { { "circuit_clip_type", 2.0f }, { "circuit_asymmetry", 1.0f } },
                                   true, phases (0.75f, 0.0f) },
                             }));

            // The valve off, then on at four points of its flicker, and on
            // with a blue accent.
            std::vector<CellSetup> valve { { &VarnuEditor::ampMatchIcon, { { "drive_amp_match", 0.0f } }, false } };
            // One unlit cell, four lit phases and one blue-accent cell make six, a single row; the
            // lit cells set no parameters and keep the processor's defaults.
            for (const float phase : { 0.0f, 0.2f, 0.45f, 0.8f })
                valve.push_back ({ &VarnuEditor::ampMatchIcon, {}, true, phases (0.0f, phase) });
            // The accent is changed on the editor's look and feel after construction, so only this
            // cell's icon is painted blue.
            valve.push_back ({ &VarnuEditor::ampMatchIcon, {}, true,
                               [] (VarnuEditor& e, IconFader&) { e.editorLookAndFeel.accent = juce::Colour (0xff3c8ce6); } });
            registerGallery ("drivecomp_amp_match", 6, valve);

            // Built by hand rather than with litThenUnlit, because the unlit row uses different
            // boost and volume amounts; four columns put the lit cells over the unlit ones.
            registerGallery ("drivecomp_input_stage", 4,
                             {
                                 { &VarnuEditor::studioBoostIcon,
                                   { { "io_input_studio_boost", 1.0f }, { "io_boost_amount", 0.7f } }, true },
                                 { &VarnuEditor::boostBrightIcon, { { "io_input_boost_bright", 1.0f } }, true },
                                 { &VarnuEditor::boostFatIcon, { { "io_input_boost_fat", 1.0f } }, true },
                                 { &VarnuEditor::virtualGuitarVolumeIcon, { { "io_vgv_amount", 0.8f } }, true },
                                 { &VarnuEditor::studioBoostIcon, { { "io_boost_amount", 0.3f } }, false },
                                 { &VarnuEditor::boostBrightIcon, {}, false },
                                 { &VarnuEditor::boostFatIcon, {}, false },
                                 { &VarnuEditor::virtualGuitarVolumeIcon, { { "io_vgv_amount", 0.2f } }, false },
                             });
        }
    };

    // Building this constant runs the constructor above, which registers this file's four
    // galleries.
    const DriveCompEntries driveCompEntries;
}
