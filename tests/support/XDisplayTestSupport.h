#pragma once

// Looking at and clicking on a real X display from a test, through a
// connection of the test's own, as a user and a screenshot would: XTest input
// and the server's pixels. For the tests that CTest runs under xvfb-run.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace XDisplayTest
{
    // Xlib's default error handler ends the process. A test binary that is not
    // a full framework application has none of the framework's, and on a bare
    // X server (no window manager) harmless requests on atoms or windows that
    // are missing there fail; so do GLX requests on a server that refuses
    // them. Tests keep a quiet handler in place.
    inline int ignoreXError (Display*, XErrorEvent*) { return 0; }

    inline bool haveDisplay() { return std::getenv ("DISPLAY") != nullptr; }

    // The test's own connection to the display.
    class Connection
    {
    public:
        Connection() : display (XOpenDisplay (nullptr))
        {
            XSetErrorHandler (ignoreXError);
        }

        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Connection (const Connection&) = delete;
        Connection& operator= (const Connection&) = delete;

        bool isOpen() const { return display != nullptr; }
        Display* get() const { return display; }

        bool hasExtension (const char* name) const
        {
            int opcode = 0, event = 0, error = 0;
            return XQueryExtension (display, name, &opcode, &event, &error) == True;
        }

        // A press and release of the left button at a screen position, the
        // pointer first moved there and left there.
        void click (int x, int y, std::chrono::milliseconds held = std::chrono::milliseconds (30)) const
        {
            XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
            XSync (display, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XSync (display, False);
            std::this_thread::sleep_for (held);
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XSync (display, False);
        }

        // How many different colours the screen shows in a rectangle: a
        // blank or unpainted window shows one or two.
        int distinctColours (int x, int y, int width, int height) const
        {
            const auto root = DefaultRootWindow (display);
            std::unique_ptr<XImage, int (*) (XImage*)> image (
                XGetImage (display, root, x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap),
                [] (XImage* i) { return XDestroyImage (i); });
            if (image == nullptr)
                return 0;

            std::set<unsigned long> colours;
            for (int row = 0; row < height; row += 2)
                for (int column = 0; column < width; column += 2)
                    colours.insert (XGetPixel (image.get(), column, row));
            return (int) colours.size();
        }

    private:
        Display* display = nullptr;
    };

    // Runs the framework's message loop in short steps until the condition
    // holds or the time is up; tells whether it held.
    template <typename Pump>
    bool pumpUntil (Pump&& pump, std::function<bool()> condition, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pump();
        }
        return true;
    }
}
