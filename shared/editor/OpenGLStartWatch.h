#pragma once

#include <algorithm>
#include <optional>

// Tells when an attached OpenGL context has failed to start. The framework
// reports nothing when its render thread cannot create or use the context:
// that thread just never paints, and the window stays blank. The editor feeds
// the watch on every timer tick with whether its context is attached and
// showing and whether the render thread has painted a frame yet; once the
// context has been attached for three seconds of ticks without a frame, the
// verdict is failed, and a frame makes it running. Either verdict is final.
//
// Only time between ticks counts, each gap at most 100 ms, so a message thread
// that was blocked (and so kept the render thread from its lock) is not taken
// for a failed context.
class OpenGLStartWatch
{
public:
    enum class Verdict { waiting, running, failed };

    static constexpr double failAfterMs = 3000.0;
    static constexpr double longestTickGapMs = 100.0;

    Verdict update (bool attachedAndShowing, bool framePainted, double nowMs)
    {
        if (verdict != Verdict::waiting)
            return verdict;

        if (framePainted)
            return verdict = Verdict::running;

        if (! attachedAndShowing)
        {
            lastTickMs.reset();
            return verdict;
        }

        if (lastTickMs.has_value())
            waitedMs += std::clamp (nowMs - *lastTickMs, 0.0, longestTickGapMs);
        lastTickMs = nowMs;

        if (waitedMs >= failAfterMs)
            verdict = Verdict::failed;
        return verdict;
    }

    Verdict current() const { return verdict; }

private:
    Verdict verdict = Verdict::waiting;
    double waitedMs = 0.0;
    std::optional<double> lastTickMs;
};
