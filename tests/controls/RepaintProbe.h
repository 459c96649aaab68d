#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Counts the repaints a component asks for, without a window: a visible
// component hands every repaint to its cached image, so a stand-in cached
// image that only counts sees each one. The component owns the probe.
class RepaintProbe : public juce::CachedComponentImage
{
public:
    // Installs a probe on the component (made visible) and returns it.
    static RepaintProbe& attach (juce::Component& c)
    {
        c.setVisible (true);
        auto* probe = new RepaintProbe();
        c.setCachedComponentImage (probe);
        probe->take();   // installing it repaints once
        return *probe;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
    void releaseResources() override {}

    // Repaints since the last call.
    int take()
    {
        const int n = count;
        count = 0;
        return n;
    }

private:
    int count = 0;
};
