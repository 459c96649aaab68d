// The editor reads what the audio and tuner threads publish without a lock.
// These tests run real blocks on another thread while the editor ticks or
// paints, so a ThreadSanitizer build checks that those reads are race free.

#include "tests/editor/EditorTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    // Plays a plucked tone through the processor on its own thread.
    class AudioThread
    {
    public:
        explicit AudioThread (VarnuProcessor& p) : processor (p)
        {
            worker = std::thread ([this]
            {
                juce::AudioBuffer<float> buffer (2, 256);
                juce::MidiBuffer midi;
                long long n = 0;
                while (! stop.load())
                {
                    for (int i = 0; i < 256; ++i, ++n)
                    {
                        const double t = (double) (n % 24000) / 48000.0;
                        buffer.setSample (0, i, (float) (0.4 * std::exp (-3.0 * t) * std::sin (2.0 * 3.14159265 * 110.0 * t)));
                    }
                    buffer.clear (1, 0, 256);
                    processor.processBlock (buffer, midi);
                    ++blocks;
                }
            });
        }

        ~AudioThread()
        {
            stop = true;
            worker.join();
        }

        std::atomic<int> blocks { 0 };

    private:
        VarnuProcessor& processor;
        std::atomic<bool> stop { false };
        std::thread worker;
    };
}

TEST_F (EditorTest, TimerTicksWhileBlocksRunOnTheAudioThread)
{
    processor->prepareToPlay (48000.0, 256);
    auto& e = open();
    e.outputEq.autoGain = true;

    {
        AudioThread audio (*processor);
        for (int page : { 0, 1, 2, 3, 4, 5, 6, 7 })
        {
            e.lowerPage = page;
            e.rebuildPage();
            for (int i = 0; i < 20; ++i)
            {
                e.timerCallback();
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        }
        e.matrixView = false;
        e.rebuildPage();
        for (int i = 0; i < 20; ++i)
            e.timerCallback();
        EXPECT_GT (audio.blocks.load(), 0);
    }

    processor->releaseResources();
}

TEST_F (EditorTest, PaintsOnAnotherThreadWhileBlocksRun)
{
    processor->prepareToPlay (48000.0, 256);
    auto& e = open (600);
    e.showInputCalibrationPage();
    e.timerCallback();

    // The render thread paints while the message thread waits (it holds the
    // message-manager lock then); the audio thread keeps publishing levels.
    AudioThread audio (*processor);
    std::thread painter ([&e]
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        for (int i = 0; i < 6; ++i)
        {
            juce::Graphics g (image);
            e.paintEntireComponent (g, true);
        }
    });
    painter.join();
    EXPECT_GT (audio.blocks.load(), 0);
}
