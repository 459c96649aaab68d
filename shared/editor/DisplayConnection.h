#pragma once

// What the editor needs to know of, and do with, the framework's connection
// to the display server. On X11 the framework paints an OpenGL context through
// GLX and reads input from its one Display connection; elsewhere OpenGL is
// offered until it fails and there is no queue to hand on.
namespace DisplayConnection
{
    // True when the display can give the editor's OpenGL context what the
    // framework asks of it: the GLX extension, a framebuffer configuration
    // with the framework's default pixel format (with multisampling or
    // without) and its visual, and a rendering context made from it. The
    // framework's Linux context does not report a display that fails here: its
    // render thread crashes or never paints, so the editor paints in software
    // instead. Asked once per process, on the message thread; later calls
    // return the first answer. False without a display.
    bool offersOpenGL();

    // Remembers, for the rest of the process, that OpenGL failed here after
    // all, so that offersOpenGL() answers false from now on.
    void markOpenGLUnusable();

    // Hands the X events already read into Xlib's queue to the framework's
    // input handler, which otherwise runs only when the connection's socket
    // turns readable. An OpenGL render thread's GLX calls read incoming
    // events off the shared connection into that queue, and a press or
    // release left there waits until some later event arrives. Asks the
    // server nothing (no round trip) and does nothing when the queue is
    // empty. Message thread only. Returns the number of events that were
    // waiting.
    int handOnQueuedInput();
}
