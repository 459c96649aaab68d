#pragma once

#include <cstdint>

// The user's accent colour and the level-colour switch, as the editor reads
// them from the processor's UI settings and hands them to the main control.
struct AccentColourSettings
{
    int32_t red = 232;
    int32_t green = 135;
    int32_t blue = 42;
    bool levelColours = false;   // bars, ticks and arcs in the green-yellow-red ramp
};
