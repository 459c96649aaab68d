// The real Varnu.vst3's editor view, opened the way a DAW opens it: created
// through the hosted instance, parented in a window of the host's on the X
// display, resized and closed, many times over; its painting on the screen
// and a click on it. Needs an X server, with GLX or without (CTest runs it
// under xvfb-run both ways); without a display it is skipped.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/processor/ParameterCatalogue.h"
#include "tests/host/HostedEditorGeometry.h"
#include "tests/support/XDisplayTestSupport.h"

#include <cstdlib>
#include <vector>

namespace juce::detail
{
    // The framework's Linux message loop: one message or input callback,
    // false when nothing was waiting.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadVarnu()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VARNU_VST3_BUNDLE);
        if (found.isEmpty())
            return nullptr;
        juce::String error;
        return format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    }

    // Two copies of the framework share this process (the host's and the
    // plug-in's), and on a bare X server without a window manager some of
    // their window-property requests name atoms that do not exist there.
    // Xlib's default handler would end the process over such a harmless
    // error, so the tests keep a quiet one in place.
    using XDisplayTest::ignoreXError;

    // A plain top-level window of the host's at (40, 40), showing the
    // plug-in's view.
    struct HostWindow : juce::DocumentWindow
    {
        explicit HostWindow (juce::Component& view) : juce::DocumentWindow ("Varnu host", juce::Colours::black, 0, true)
        {
            setContentNonOwned (&view, true);
            setTopLeftPosition (40, 40);
            setVisible (true);
        }
        void closeButtonPressed() override {}
    };

    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }

    // Handles everything already waiting, up to a moment when nothing is.
    // The framework's hosting side posts callbacks that hold a plain pointer to
    // the component embedding the plug-in's window whenever that window is
    // reconfigured (XEmbedComponent), so a view deleted while one waits lets
    // it run on freed memory: a host built on the same framework shares the
    // fault. The tests let such callbacks run before they close a view.
    void settle()
    {
        pump();
        for (int i = 0; i < 10000 && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    // What the host hears of the plug-in's parameter edits: begin, value and
    // end per parameter ID, in order.
    struct GestureLog : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            add (index, 'v', value);
        }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add (index, 'b'); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add (index, 'e'); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::string pattern (const juce::String& id) const
        {
            std::string kinds;
            for (const auto& event : events)
                if (event.id == id)
                    kinds += event.kind;
            return kinds;
        }

        float lastValue (const juce::String& id) const
        {
            float value = -1.0f;
            for (const auto& event : events)
                if (event.id == id && event.kind == 'v')
                    value = event.value;
            return value;
        }

        struct Event
        {
            juce::String id;
            char kind;
            float value;
        };
        std::vector<Event> events;

    private:
        // The host's parameters are the catalogue's host-visible rows in order.
        void add (int index, char kind, float value = 0.0f)
        {
            int visible = 0;
            for (const auto& row : ParameterCatalogue::rows())
                if (row.hostVisible && visible++ == index)
                    events.push_back ({ row.id, kind, value });
        }
    };
}

TEST (HostedEditor, OpensResizesAndClosesTwentyTimes)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display: run under xvfb-run";

    XSetErrorHandler (ignoreXError);

    auto instance = loadVarnu();
    ASSERT_NE (instance, nullptr) << "could not load " << VARNU_VST3_BUNDLE;
    ASSERT_TRUE (instance->hasEditor());

    instance->prepareToPlay (48000.0, 512);

    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE ("opening " + juce::String (i + 1));

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        {
            HostWindow window (*editor);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (60);

            // The view opens square at its remembered size, within the screen.
            EXPECT_EQ (editor->getWidth(), editor->getHeight());
            EXPECT_GE (editor->getWidth(), 400);
            EXPECT_LE (editor->getWidth(), 1400);

            // A host resize: the plug-in keeps the view square.
            const int side = 500 + 20 * i;
            editor->setSize (side, side);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
            EXPECT_EQ (editor->getWidth(), editor->getHeight());

            window.clearContentComponent();
            settle();
        }

        // Closing the view gives the editor back; the next one starts afresh.
        editor.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    instance->releaseResources();
}

TEST (HostedEditor, ShowsItsPaintingAndAClickWritesThroughAGesture)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display: run under xvfb-run";

    XDisplayTest::Connection screen;
    ASSERT_TRUE (screen.isOpen());

    auto instance = loadVarnu();
    ASSERT_NE (instance, nullptr) << "could not load " << VARNU_VST3_BUNDLE;
    instance->prepareToPlay (48000.0, 512);
    GestureLog log;
    instance->addListener (&log);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        HostWindow window (*editor);

        const int side = editor->getWidth();
        const auto origin = editor->getScreenPosition();

        // The window shows the editor's painting, not a blank or black square.
        EXPECT_TRUE (XDisplayTest::pumpUntil (pump, [&]
                                              { return screen.distinctColours (origin.x, origin.y, side, side) > 40; },
                                              std::chrono::seconds (10)))
            << "the editor's window stays blank";

        // A click on COMP switches the compressor on through one gesture.
        const auto comp = origin + HostedEditorGeometry::mainRowSlotCentre (side, 3);
        screen.click (comp.x, comp.y);
        EXPECT_TRUE (XDisplayTest::pumpUntil (pump, [&] { return log.pattern ("comp_on") == "bve"; },
                                              std::chrono::seconds (10)))
            << "the host saw \"" << log.pattern ("comp_on") << "\" for comp_on";
        EXPECT_FLOAT_EQ (log.lastValue ("comp_on"), 1.0f);

        window.clearContentComponent();
        settle();
    }

    instance->removeListener (&log);
    instance->releaseResources();
}
