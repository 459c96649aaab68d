#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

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
    bool invalidateAll() override
    {
        ++count;
        ++whole;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++count;
        regions.push_back (area);
        return false;
    }
    void releaseResources() override {}

    // Repaints since the last call.
    int take()
    {
        const int n = count;
        count = 0;
        whole = 0;
        regions.clear();
        return n;
    }

    // Since the last take(): whole-component repaints, and the regions the
    // component or its children asked for.
    int whole = 0;
    std::vector<juce::Rectangle<int>> regions;

private:
    int count = 0;
};
