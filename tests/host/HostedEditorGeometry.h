#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls, as a user finds them on the screen: the
// tests that click on the real plug-in's or program's window know no more of
// the editor than its square side.
namespace HostedEditorGeometry
{
    // The centre of main-row slot i (0 IN, 1 TUNE, 2 DRIVE, 3 COMP, 4 AMP,
    // 5 DELAY, 6 REVERB, 7 OUT in the default chain order) in an editor of
    // this side: eight slots of 38 design units with gaps of 6, centred, 6
    // units above the bottom, on a grid of 400 units.
    inline juce::Point<int> mainRowSlotCentre (int side, int slot)
    {
        const auto u = [side] (float units) { return juce::roundToInt (units * (float) side / 400.0f); };
        const int size = u (38), gap = u (6);
        const int left = (side - 7 * gap - 8 * size) / 2;
        const int top = side - u (38) - u (6);
        return { left + slot * (size + gap) + size / 2, top + size / 2 };
    }
}
