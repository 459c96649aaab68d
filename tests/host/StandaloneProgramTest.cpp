// The real standalone program as a user starts it on an X display, with GLX
// or without: it keeps running, its window shows the editor's painting, a
// click on the main row switches a section on, and the window's close stores
// that in the settings file. CTest runs it under xvfb-run both ways; without a
// display it is skipped.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/processor/StateBlock.h"
#include "tests/host/HostedEditorGeometry.h"
#include "tests/support/XDisplayTestSupport.h"

#include <X11/Xatom.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <optional>
#include <thread>

extern char** environ;

namespace
{
    using namespace std::chrono_literals;

    // The program, started with a home folder of its own so that it opens
    // with the default state and keeps its settings file there.
    class Program
    {
    public:
        Program (const char* path, const juce::File& home)
        {
            std::vector<std::string> variables;
            for (char** v = environ; *v != nullptr; ++v)
                if (std::strncmp (*v, "HOME=", 5) != 0 && std::strncmp (*v, "XDG_CONFIG_HOME=", 16) != 0)
                    variables.emplace_back (*v);
            variables.push_back ("HOME=" + home.getFullPathName().toStdString());
            variables.push_back ("XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName().toStdString());

            std::vector<char*> envp;
            for (auto& v : variables)
                envp.push_back (v.data());
            envp.push_back (nullptr);

            std::string program (path);
            char* argv[] = { program.data(), nullptr };
            if (posix_spawn (&pid, path, nullptr, nullptr, argv, envp.data()) != 0)
                pid = -1;
        }

        ~Program()
        {
            if (running())
            {
                kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }

        bool started() const { return pid > 0; }

        bool running()
        {
            if (pid <= 0 || exitStatus.has_value())
                return false;
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                exitStatus = status;
                return false;
            }
            return true;
        }

        // The exit status once it has ended within the time, else nullopt.
        std::optional<int> waitForExit (std::chrono::milliseconds limit)
        {
            const auto end = std::chrono::steady_clock::now() + limit;
            while (running() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for (20ms);
            return exitStatus;
        }

        pid_t id() const { return pid; }

    private:
        pid_t pid = -1;
        std::optional<int> exitStatus;
    };

    // The largest viewable top-level window of a process (the framework marks
    // its windows with _NET_WM_PID).
    std::optional<Window> windowOf (Display* display, pid_t pid)
    {
        const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (! XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count))
            return std::nullopt;

        std::optional<Window> best;
        long bestArea = 0;
        for (unsigned i = 0; i < count; ++i)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            const bool ours = XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                                  &items, &after, &data) == Success
                              && data != nullptr && items == 1 && *reinterpret_cast<unsigned long*> (data) == (unsigned long) pid;
            if (data != nullptr)
                XFree (data);

            XWindowAttributes attributes;
            if (ours && XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable
                && (long) attributes.width * attributes.height > bestArea)
            {
                best = children[i];
                bestArea = (long) attributes.width * attributes.height;
            }
        }
        if (children != nullptr)
            XFree (children);
        return best;
    }

    // The atoms of a window manager's close request. The framework looks them
    // up when it starts, only where they already exist, as they do where a
    // window manager runs; on a bare server the test makes them first.
    void makeCloseRequestAtoms (Display* display)
    {
        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XSync (display, False);
    }

    // What a window manager sends when the user closes a window.
    void askToClose (Display* display, Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XSync (display, False);
    }

    // A parameter's value in the processor state that the program keeps in
    // its settings file.
    std::optional<float> savedParameter (const juce::File& settings, const char* id)
    {
        const auto properties = juce::XmlDocument::parse (settings);
        if (properties == nullptr)
            return std::nullopt;

        for (auto* value : properties->getChildWithTagNameIterator ("VALUE"))
        {
            if (value->getStringAttribute ("name") != "filterState")
                continue;

            juce::MemoryBlock block;
            if (! block.fromBase64Encoding (value->getStringAttribute ("val")))
                return std::nullopt;
            const auto state = StateBlock::read (block.getData(), (int) block.getSize());
            if (state == nullptr)
                return std::nullopt;
            for (auto* parameter : state->getChildIterator())
                if (parameter->getStringAttribute ("id") == id)
                    return (float) parameter->getDoubleAttribute ("value");
        }
        return std::nullopt;
    }

    // A folder of the test's own, removed with everything in it at the end.
    struct TemporaryFolder
    {
        TemporaryFolder() { folder.createDirectory(); }
        ~TemporaryFolder() { folder.deleteRecursively(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("varnu_home_" + juce::Uuid().toString());
    };

    bool waitFor (std::function<bool()> condition, std::chrono::milliseconds limit)
    {
        return XDisplayTest::pumpUntil ([] { std::this_thread::sleep_for (20ms); }, std::move (condition), limit);
    }
}

TEST (StandaloneProgram, ShowsItsEditorAndAClickSwitchesASectionOnThatTheCloseStores)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display: run under xvfb-run";

    XDisplayTest::Connection screen;
    ASSERT_TRUE (screen.isOpen());
    auto* display = screen.get();

    const TemporaryFolder temporaryHome;
    const auto& home = temporaryHome.folder;
    ASSERT_TRUE (home.isDirectory());

    makeCloseRequestAtoms (display);
    Program program (VARNU_STANDALONE_PROGRAM, home);
    ASSERT_TRUE (program.started());

    // A fresh program on a 1920 x 1080 screen opens its editor at 1000 x 1000,
    // at the bottom of its window and framed alike left, right and below.
    constexpr int side = 1000;
    std::optional<Window> window;
    XWindowAttributes frame {};
    ASSERT_TRUE (waitFor ([&]
                          {
                              window = program.running() ? windowOf (display, program.id()) : std::nullopt;
                              return window.has_value() && XGetWindowAttributes (display, *window, &frame)
                                     && frame.width >= side && frame.height >= side;
                          },
                          20s))
        << "no window of the editor's size appeared; the program " << (program.running() ? "runs" : "ended");
    const int border = (frame.width - side) / 2;
    const int left = frame.x + border, top = frame.y + frame.height - border - side;

    EXPECT_TRUE (waitFor ([&] { return screen.distinctColours (left, top, side, side) > 40; }, 20s))
        << "the editor's window stays blank";
    ASSERT_TRUE (program.running());

    // COMP opens its page and switches the compressor on.
    const auto comp = juce::Point<int> (left, top) + HostedEditorGeometry::mainRowSlotCentre (side, 3);
    screen.click (comp.x, comp.y);
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (program.running());

    // The close comes after the click, and the program handles its input in
    // order: what the click switched on is in the state the close stores.
    askToClose (display, *window);
    const auto status = program.waitForExit (20s);
    ASSERT_TRUE (status.has_value()) << "the program did not quit";
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << "status " << *status;

    const auto saved = savedParameter (home.getChildFile (".config/Varnu.settings"), "comp_on");
    ASSERT_TRUE (saved.has_value()) << "no saved state with comp_on";
    EXPECT_FLOAT_EQ (*saved, 1.0f);
}
