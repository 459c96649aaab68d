// The editor on a real X display: painted through OpenGL where the display
// gives a working context and in software elsewhere, a context that never
// starts given up, and input that a render thread left in Xlib's queue handed
// on. CTest runs these under xvfb-run with and without GLX, and once more
// where GLX is offered but cannot give a context; without a display they are
// skipped.

#include "tests/editor/EditorTestSupport.h"

#include "shared/editor/DisplayConnection.h"
#include "tests/support/FrameworkDisplay.h"

// After the project's headers: the X headers' macros clash with their names.
#include "tests/support/XDisplayTestSupport.h"

#include <poll.h>

#include <thread>

namespace juce::detail
{
    // The framework's Linux message loop: one message or input callback,
    // false when nothing was waiting.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using namespace std::chrono_literals;

    // Handles what the message queue and the display connection hold, then
    // waits a little (the shared code is built without modal loops, so the
    // framework's own dispatch loop with a time-out is not there).
    void pump()
    {
        for (int i = 0; i < 100 && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    ::Display* xDisplayOfTheFramework() { return static_cast<::Display*> (frameworkDisplay()); }

    class OnXDisplay : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! XDisplayTest::haveDisplay())
                GTEST_SKIP() << "needs an X display: CTest runs this under xvfb-run";
            x = std::make_unique<XDisplayTest::Connection>();
            ASSERT_TRUE (x->isOpen());
            ASSERT_NE (xDisplayOfTheFramework(), nullptr);
            lightTheme = false;
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        // A fresh editor at 600 x 600 in a window of its own at (40, 40).
        VarnuEditor& showEditor()
        {
            processor = std::make_unique<VarnuProcessor>();
            processor->editorSize = 600;
            editor = std::make_unique<VarnuEditor> (*processor);
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (0);
            editor->setVisible (true);
            return *editor;
        }

        // The editor shows its painting on the screen: the logo, the pad, the
        // knobs and texts make many colours, a blank window one or two.
        bool editorLooksPainted() const
        {
            return x->distinctColours (40, 40, editor->getWidth(), editor->getHeight()) > 40;
        }

        std::unique_ptr<XDisplayTest::Connection> x;
        std::unique_ptr<VarnuProcessor> processor;
        std::unique_ptr<VarnuEditor> editor;
    };

    // Puts a different answer in place of the display probe while it lives.
    class ScopedOpenGLOffer
    {
    public:
        explicit ScopedOpenGLOffer (bool offered) : saved (VarnuEditor::displayOffersOpenGL)
        {
            VarnuEditor::displayOffersOpenGL = [offered] { return offered; };
        }
        ~ScopedOpenGLOffer() { VarnuEditor::displayOffersOpenGL = saved; }

    private:
        std::function<bool()> saved;
    };

    // A component that counts the presses and releases it receives.
    struct ClickTarget : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        void mouseUp (const juce::MouseEvent&) override { ++releases; }
        int presses = 0, releases = 0;
    };
}

TEST_F (OnXDisplay, TheEditorPaintsThroughOpenGLWhereTheServerGivesItAndInSoftwareElsewhere)
{
    if (std::getenv ("LIBGL_ALWAYS_INDIRECT") != nullptr)
        GTEST_SKIP() << "the server offers GLX here, but no context";

    const bool serverHasGlx = x->hasExtension ("GLX");
    EXPECT_EQ (DisplayConnection::offersOpenGL(), serverHasGlx);

    auto& e = showEditor();
    EXPECT_EQ (e.paintsThroughOpenGL(), serverHasGlx);

    ASSERT_TRUE (XDisplayTest::pumpUntil (pump, [this] { return editorLooksPainted(); }, 10s))
        << "the editor's window stays blank";

    if (serverHasGlx)
    {
        EXPECT_TRUE (XDisplayTest::pumpUntil (pump, [&e] { return e.openGLFramePainted.load(); }, 10s));
        e.timerCallback();
        EXPECT_EQ (e.openGLStart.current(), OpenGLStartWatch::Verdict::running);
        EXPECT_TRUE (e.openGLContext.isAttached());
    }
    else
    {
        e.timerCallback();
        EXPECT_EQ (e.openGLStart.current(), OpenGLStartWatch::Verdict::waiting);
        EXPECT_FALSE (e.openGLFramePainted.load()) << "nothing paints off the message thread";
    }
}

TEST_F (OnXDisplay, AContextThatNeverStartsGivesWayToSoftwarePainting)
{
    if (std::getenv ("LIBGL_ALWAYS_INDIRECT") == nullptr || ! x->hasExtension ("GLX"))
        GTEST_SKIP() << "needs a server that offers GLX and a client that cannot use it (LIBGL_ALWAYS_INDIRECT=1)";

    EXPECT_FALSE (DisplayConnection::offersOpenGL()) << "the probe sees that no context can be made";

    // Attached all the same, the context's render thread never starts.
    ScopedOpenGLOffer offered (true);
    ManualClocks clocks;
    auto& e = showEditor();
    clocks.install (e);
    ASSERT_TRUE (e.paintsThroughOpenGL());

    // Ticks of 8 ms give up after three seconds, and not before.
    int ticks = 0;
    while (e.paintsThroughOpenGL() && ticks < 1000)
    {
        pump();
        clocks.advance (8.0);
        e.timerCallback();
        ++ticks;
    }
    EXPECT_FALSE (e.paintsThroughOpenGL());
    EXPECT_FALSE (e.openGLContext.isAttached());
    EXPECT_FALSE (e.openGLFramePainted.load());
    EXPECT_EQ (e.openGLStart.current(), OpenGLStartWatch::Verdict::failed);
    EXPECT_GE (ticks, 3000 / 8);
    EXPECT_LE (ticks, 3000 / 8 + 10);

    EXPECT_TRUE (XDisplayTest::pumpUntil (pump, [this] { return editorLooksPainted(); }, 10s))
        << "software painting takes over";
}

TEST_F (OnXDisplay, InputLeftInXlibsQueueIsHandedOnWithoutFurtherInput)
{
    ClickTarget target;
    target.setBounds (100, 100, 200, 200);
    target.addToDesktop (0);
    target.setVisible (true);
    for (int i = 0; i < 60; ++i)   // mapped and exposed
        pump();

    auto* display = xDisplayOfTheFramework();
    const int fd = XConnectionNumber (display);

    // A click through the test's own connection, as a user makes it.
    x->click (200, 200);

    // Read it into the framework connection's queue without handing it on, as
    // an OpenGL render thread's GLX calls do.
    bool releaseQueued = false;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (! releaseQueued && std::chrono::steady_clock::now() < end)
    {
        XEventsQueued (display, QueuedAfterReading);
        XEvent scanned;
        XCheckIfEvent (display, &scanned,
                       [] (Display*, XEvent* event, XPointer found) -> Bool
                       {
                           if (event->type == ButtonRelease)
                               *reinterpret_cast<bool*> (found) = true;
                           return False;
                       },
                       reinterpret_cast<XPointer> (&releaseQueued));
    }
    ASSERT_TRUE (releaseQueued);

    pollfd socket { fd, POLLIN, 0 };
    ASSERT_EQ (poll (&socket, 1, 0), 0) << "the connection's socket has nothing more to read";
    EXPECT_EQ (target.presses, 0);
    EXPECT_EQ (target.releases, 0);

    EXPECT_GE (DisplayConnection::handOnQueuedInput(), 2);
    EXPECT_EQ (target.presses, 1);
    EXPECT_EQ (target.releases, 1);
    EXPECT_EQ (XEventsQueued (display, QueuedAlready), 0);
    EXPECT_EQ (DisplayConnection::handOnQueuedInput(), 0) << "an empty queue hands on nothing";
}
