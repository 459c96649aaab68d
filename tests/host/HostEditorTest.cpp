// The real Varnu.vst3's editor view, opened the way a DAW opens it: created
// through the hosted instance, parented in a window of the host's on the X
// display, resized and closed, many times over. Needs an X server with GLX
// (CTest runs it under xvfb-run); without a display it is skipped.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <cstdlib>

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

    // Two copies of the framework share this process and its X connection
    // (the host's and the plug-in's), and on a bare X server without a window
    // manager some of their window-property requests name atoms that do not
    // exist there. Xlib's default handler would end the process over such a
    // harmless error, so the test keeps a quiet one in place.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // A plain top-level window of the host's that holds the plug-in's view.
    struct HostWindow : juce::DocumentWindow
    {
        HostWindow() : juce::DocumentWindow ("Varnu host", juce::Colours::black, 0, true) {}
        void closeButtonPressed() override {}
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
            HostWindow window;
            window.setContentNonOwned (editor.get(), true);
            window.setTopLeftPosition (40, 40);
            window.setVisible (true);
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
        }

        // Closing the view gives the editor back; the next one starts afresh.
        editor.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    instance->releaseResources();
}
