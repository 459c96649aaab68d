// The editor's refresh tick and a full paint at 1000 px, on a processor that
// has played a plucked tone. The tick has 8.3 ms; a paint holds the message
// lock while it runs. No display: painting uses the software renderer.

#include <benchmark/benchmark.h>

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    struct EditorRig
    {
        VarnuProcessor processor;
        std::unique_ptr<VarnuEditor> editor;

        EditorRig()
        {
            processor.prepareToPlay (48000.0, 512);
            playTone();

            const auto saved = VarnuEditor::primaryDisplayUserArea;
            VarnuEditor::primaryDisplayUserArea = [] { return juce::Rectangle<int> (0, 0, 2560, 1600); };
            processor.editorSize = 1000;
            editor = std::make_unique<VarnuEditor> (processor);
            VarnuEditor::primaryDisplayUserArea = saved;
            editor->setVisible (true);
        }

        ~EditorRig()
        {
            editor.reset();
            processor.releaseResources();
        }

        void playTone()
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (int block = 0; block < 16; ++block)
            {
                buffer.clear();
                for (int i = 0; i < 512; ++i)
                {
                    const double t = (block * 512 + i) / 48000.0;
                    buffer.setSample (0, i, (float) (0.3 * std::exp (-2.0 * t) * std::sin (2.0 * 3.14159265 * 110.0 * t)));
                }
                processor.processBlock (buffer, midi);
            }
        }

        void show (int page, bool live)
        {
            editor->lowerPage = page;
            editor->liveMode = live;
            editor->rebuildPage();
            for (int i = 0; i < 8; ++i)
                editor->timerCallback();
        }
    };
}

// One tick of the refresh timer in the matrix view, on each lower page.
static void BM_EditorTimerTick (benchmark::State& state)
{
    EditorRig rig;
    rig.show ((int) state.range (0), false);

    for (auto _ : state)
        rig.editor->timerCallback();
}
BENCHMARK (BM_EditorTimerTick)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);

// One full paint of the editor and every child into an image: the matrix
// view's drive page (0), live mode (1) and the input calibration page (2).
static void BM_EditorPaint (benchmark::State& state)
{
    EditorRig rig;
    const int which = (int) state.range (0);
    rig.show (which == 2 ? 7 : 0, which == 1);

    juce::Image image (juce::Image::ARGB, 1000, 1000, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        rig.editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (500, 500));
    }
}
BENCHMARK (BM_EditorPaint)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
