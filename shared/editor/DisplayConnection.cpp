// The framework's X11 display connection: whether it can give the editor an
// OpenGL context, and handing on input that a render thread left in Xlib's
// queue. The framework declares its X11 types only for sources that ask for
// the X headers, as its own modules do.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "shared/editor/DisplayConnection.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>
 #include <juce_events/native/juce_EventLoopInternal_linux.h>

 #include <vector>
#endif

namespace
{
    enum OpenGLAnswer : int { unknown, usable, unusable };
    std::atomic<int> openGLAnswer { unknown };

#if JUCE_LINUX || JUCE_BSD
    ::Display* frameworkDisplay()
    {
        if (auto* windowSystem = juce::XWindowSystem::getInstance())
            return windowSystem->getDisplay();
        return nullptr;
    }

    // X errors of the probe's requests (a server that refuses the context
    // answers with one) are expected; a plug-in's host may not have a handler
    // of its own, and Xlib's default one ends the process.
    int ignoreXError (::Display*, XErrorEvent*) { return 0; }

    // The framework's Linux context takes the first configuration that
    // glXChooseFBConfig offers for its pixel format, asking for multisampling
    // first and then without it, and makes its window from that
    // configuration's visual and its context with glXCreateNewContext. The
    // probe asks the same, in the same order.
    bool probeOpenGL (::Display* display)
    {
        int errorBase = 0, eventBase = 0;
        if (! glXQueryExtension (display, &errorBase, &eventBase))
            return false;

        const juce::OpenGLPixelFormat format;   // the context's default
        const std::vector<int> required {
            GLX_RENDER_TYPE,      GLX_RGBA_BIT,
            GLX_DOUBLEBUFFER,     True,
            GLX_RED_SIZE,         format.redBits,
            GLX_GREEN_SIZE,       format.greenBits,
            GLX_BLUE_SIZE,        format.blueBits,
            GLX_ALPHA_SIZE,       format.alphaBits,
            GLX_DEPTH_SIZE,       format.depthBufferBits,
            GLX_STENCIL_SIZE,     format.stencilBufferBits,
            GLX_ACCUM_RED_SIZE,   format.accumulationBufferRedBits,
            GLX_ACCUM_GREEN_SIZE, format.accumulationBufferGreenBits,
            GLX_ACCUM_BLUE_SIZE,  format.accumulationBufferBlueBits,
            GLX_ACCUM_ALPHA_SIZE, format.accumulationBufferAlphaBits
        };

        auto* x = juce::X11Symbols::getInstance();
        const int screen = x->xDefaultScreen (display);
        const auto choose = [&] (std::vector<int> attributes) -> GLXFBConfig*
        {
            attributes.push_back (None);
            int count = 0;
            auto* configs = glXChooseFBConfig (display, screen, attributes.data(), &count);
            if (configs != nullptr && count <= 0)
            {
                x->xFree (configs);
                configs = nullptr;
            }
            return configs;
        };

        auto withMultisampling = required;
        withMultisampling.insert (withMultisampling.end(),
                                  { GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, format.multisamplingLevel });
        auto* configs = choose (withMultisampling);
        if (configs == nullptr)
            configs = choose (required);
        if (configs == nullptr)
            return false;

        bool usable = false;
        if (auto* visual = glXGetVisualFromFBConfig (display, configs[0]))
        {
            x->xFree (visual);

            if (auto context = glXCreateNewContext (display, configs[0], GLX_RGBA_TYPE, nullptr, True))
            {
                usable = true;
                glXDestroyContext (display, context);
            }
        }

        x->xFree (configs);
        return usable;
    }
#endif
}

namespace DisplayConnection
{
    bool offersOpenGL()
    {
#if JUCE_LINUX || JUCE_BSD
        if (const int answer = openGLAnswer.load(); answer != unknown)
            return answer == usable;

        bool usableHere = false;
        if (auto* display = frameworkDisplay())
        {
            juce::XWindowSystemUtilities::ScopedXLock xLock;
            auto* x = juce::X11Symbols::getInstance();

            x->xSync (display, False);
            const auto previousHandler = x->xSetErrorHandler (ignoreXError);
            usableHere = probeOpenGL (display);
            x->xSync (display, False);
            x->xSetErrorHandler (previousHandler);
        }

        // A failure reported meanwhile keeps its answer.
        int expected = unknown;
        openGLAnswer.compare_exchange_strong (expected, usableHere ? usable : unusable);
        return openGLAnswer.load() == usable;
#else
        return openGLAnswer.load() != unusable;
#endif
    }

    void markOpenGLUnusable()
    {
        openGLAnswer.store (unusable);
    }

    int handOnQueuedInput()
    {
#if JUCE_LINUX || JUCE_BSD
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
        if (display == nullptr)
            return 0;

        auto* x = juce::X11Symbols::getInstance();
        const int waiting = x->xEventsQueued (display, QueuedAlready);
        if (waiting > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
        return waiting;
#else
        return 0;
#endif
    }
}
