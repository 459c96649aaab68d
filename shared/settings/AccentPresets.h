#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The eight accent colours the user can choose from, in the order the
// header's colour button steps through them. Entry 0 is the default accent.
struct AccentPreset
{
    const char* name;
    int red, green, blue;

    juce::Colour colour() const { return juce::Colour ((juce::uint8) red, (juce::uint8) green, (juce::uint8) blue); }
};

inline constexpr std::array<AccentPreset, 8> accentPresets { {
    { "Amber", 232, 135, 42 },
    { "Green", 68, 204, 136 },
    { "Blue", 68, 153, 255 },
    { "Purple", 170, 68, 255 },
    { "Pink", 255, 102, 170 },
    { "Yellow", 238, 221, 68 },
    { "White", 204, 204, 204 },
    { "Red", 232, 58, 58 },
} };
