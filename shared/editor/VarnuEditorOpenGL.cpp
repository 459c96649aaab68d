// The editor's OpenGL context: attached where the display can give it one,
// watched until its render thread paints, and let go for the framework's
// software renderer where it cannot. Either way the editor looks and behaves
// the same: layout, timer, controls and the repaint policy do not change.

#include "shared/editor/VarnuEditor.h"

#include "shared/editor/DisplayConnection.h"

std::function<bool()> VarnuEditor::displayOffersOpenGL = DisplayConnection::offersOpenGL;

void VarnuEditor::attachOpenGLWhereTheDisplayGivesIt()
{
    // On a display without a usable GLX context the framework's Linux context
    // still reports success and its render thread then crashes, so it is only
    // attached where the display offers one. Unattached, the editor is painted
    // by the framework's software renderer through the window.
    if (! displayOffersOpenGL || ! displayOffersOpenGL())
        return;

    // The context paints the component tree; repaints come from the timer and
    // the controls, never from a continuous render loop.
    openGLContext.setMultisamplingEnabled (true);
    openGLContext.attachTo (*this);
}

void VarnuEditor::watchOpenGLStart (double nowMs)
{
    if (! paintsThroughOpenGL())
        return;

    const auto verdict = openGLStart.update (openGLContext.isAttached() && isShowing(),
                                             openGLFramePainted.load (std::memory_order_relaxed), nowMs);
    if (verdict == OpenGLStartWatch::Verdict::failed)
        paintInSoftware();
}

void VarnuEditor::paintInSoftware()
{
    // Later editors of this process go straight to software painting instead
    // of waiting for a context that will not start.
    DisplayConnection::markOpenGLUnusable();
    openGLContext.detach();
    repaint();
}
