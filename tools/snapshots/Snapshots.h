#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// One control (or a small gallery of them) to render. The factory runs once
// per size and theme, after `lightTheme` is set, and returns the component to
// paint; the tool sizes it and draws it over the theme's background with
// Varnu's look-and-feel installed.
struct Snapshot
{
    juce::String name;
    std::vector<juce::Point<int>> sizes;
    std::function<std::unique_ptr<juce::Component> (juce::Point<int> size)> make;
};

std::vector<Snapshot>& snapshotRegistry();

// Adding a control: one static `RegisterSnapshot` object in a source under
// tools/snapshots/, e.g.
//     static RegisterSnapshot fader { "icon_fader", { { 60, 60 }, { 120, 120 } },
//                                     [] (auto) { return std::make_unique<IconFader>(); } };
struct RegisterSnapshot
{
    RegisterSnapshot (juce::String name, std::vector<juce::Point<int>> sizes,
                      std::function<std::unique_ptr<juce::Component> (juce::Point<int>)> make)
    {
        snapshotRegistry().push_back ({ std::move (name), std::move (sizes), std::move (make) });
    }
};

// Lays its items out in a grid of equal cells; for galleries of small controls.
class GridGallery : public juce::Component
{
public:
    explicit GridGallery (int columnsToUse, int paddingToUse = 6) : columns (columnsToUse), padding (paddingToUse) {}

    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> item)
    {
        auto& ref = *item;
        addAndMakeVisible (ref);
        items.push_back (std::move (item));
        return ref;
    }

    void resized() override
    {
        const int rows = std::max (1, ((int) items.size() + columns - 1) / columns);
        const int cellW = getWidth() / columns;
        const int cellH = getHeight() / rows;

        for (size_t i = 0; i < items.size(); ++i)
        {
            const int col = (int) i % columns, row = (int) i / columns;
            items[i]->setBounds (juce::Rectangle<int> (col * cellW, row * cellH, cellW, cellH).reduced (padding));
        }
    }

private:
    int columns, padding;
    std::vector<std::unique_ptr<juce::Component>> items;
};
