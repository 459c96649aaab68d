// The whole editor on a processor that has played a few blocks of a plucked
// tone: every lower page in the matrix view, the knob view, live mode and the
// open preset overlay. Painted by the software renderer (no GL context).

#include "tools/snapshots/Snapshots.h"

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    // Each editor snapshot is registered at these two stage sizes. The factory lambda ignores the
    // size it is given, so the holder's own resized fits the editor to whatever bounds the holder
    // receives.
    const std::vector<juce::Point<int>> editorSizes { { 400, 400 }, { 1000, 1000 } };

    // Owns a processor and its editor; the editor fills the stage.
    class EditorHolder : public juce::Component
    {
    public:
        // The order of steps matters. The theme is set and the processor is prepared and fed audio
        // before the editor is built, so the editor starts on a processor that already holds state
        // from played blocks. setUp runs after the editor is added as a child, then 24 direct
        // timerCallback calls run the editor's timer work as if that many ticks had passed.
        explicit EditorHolder (std::function<void (VarnuProcessor&, VarnuEditor&)> setUp)
        {
            processor.uiTheme = lightTheme ? 1 : 0;
            processor.prepareToPlay (48000.0, 512);
            playPluckedTone();

            // Any call to the static hook while the editor is being constructed returns a fixed
            // 2560x1600 area. The saved hook is put back straight after, so later code sees the
            // original.
            const auto saved = VarnuEditor::primaryDisplayUserArea;
            VarnuEditor::primaryDisplayUserArea = [] { return juce::Rectangle<int> (0, 0, 2560, 1600); };
            editor = std::make_unique<VarnuEditor> (processor);
            VarnuEditor::primaryDisplayUserArea = saved;

            addAndMakeVisible (*editor);
            setUp (processor, *editor);
            for (int i = 0; i < 24; ++i)
                editor->timerCallback();
        }

        // The editor is destroyed explicitly so it is gone before releaseResources is called on
        // the processor it was built on.
        ~EditorHolder() override
        {
            editor.reset();
            processor.releaseResources();
        }

        void resized() override { editor->setBounds (getLocalBounds()); }

    private:
        // Plays 24 blocks of 512 samples, 12288 samples or about 0.256 s at 48 kHz, with an empty
        // MIDI buffer. The tone is 110 Hz plus a third harmonic at 0.3 amplitude, scaled by 0.4
        // and decaying with exp(-3t), on the left channel only.
        void playPluckedTone()
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            double phase = 0.0;
            for (int block = 0; block < 24; ++block)
            {
                for (int i = 0; i < 512; ++i)
                {
                    // t counts from the first sample of the first block, so the envelope continues
                    // across blocks. At the last sample t is about 0.256 s and env is about
                    // exp(-0.768), roughly 0.46.
                    const double t = (block * 512 + i) / 48000.0;
                    const float env = (float) std::exp (-3.0 * t);
                    // The phase is accumulated rather than derived from t. It advances
                    // 2π·110/48000, about 0.0144 rad, per sample and is never wrapped.
                    phase += juce::MathConstants<double>::twoPi * 110.0 / 48000.0;
                    buffer.setSample (0, i, 0.4f * env * (float) (std::sin (phase) + 0.3 * std::sin (3.0 * phase)));
                }
                // processBlock receives the same buffer by reference on every block. The left
                // channel is rewritten sample by sample, and the right channel is cleared so
                // nothing from the previous block's processing carries over.
                buffer.clear (1, 0, 512);
                processor.processBlock (buffer, midi);
            }
        }

        VarnuProcessor processor;
        std::unique_ptr<VarnuEditor> editor;
    };

    // Prefixes every name with "editor_". setUp is copied into the factory, so each build makes a
    // fresh holder with its own processor and reruns setUp on it.
    void registerEditor (const juce::String& name, std::function<void (VarnuProcessor&, VarnuEditor&)> setUp)
    {
        RegisterSnapshot (juce::String ("editor_") + name, editorSizes,
                          [setUp] (juce::Point<int>) { return std::make_unique<EditorHolder> (setUp); });
    }

    struct EditorEntries
    {
        EditorEntries()
        {
            // Names are indexed by page number, so page 0 registers "editor_page0_drive" and page
            // 7 "editor_page7_input". The array and the loop bound of 8 must stay in step.
            const char* pageNames[] = { "drive", "comp", "amp", "reverb", "delay", "output", "tuner", "input" };
            for (int page = 0; page < 8; ++page)
                registerEditor (juce::String ("page") + juce::String (page) + "_" + pageNames[page],
                                [page] (VarnuProcessor&, VarnuEditor& e)
                                {
                                    e.lowerPage = page;
                                    e.rebuildPage();
                                });

            registerEditor ("knob_view", [] (VarnuProcessor&, VarnuEditor& e)
            {
                e.matrixView = false;
                e.rebuildPage();
            });

            registerEditor ("live", [] (VarnuProcessor&, VarnuEditor& e)
            {
                e.liveMode = true;
                e.rebuildPage();
            });

            registerEditor ("preset_overlay", [] (VarnuProcessor&, VarnuEditor& e) { e.togglePresetOverlay(); });
        }
    };

    // A namespace-scope object whose constructor performs all of this file's registrations during
    // static initialisation.
    const EditorEntries editorEntries;
}
