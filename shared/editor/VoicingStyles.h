#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The amp voicings as the editor shows them: 0 Black, 1 Thirty, 2 Plexi,
// 3 Modern. The selector's accent and the overlay's badges take the colour,
// the badges and the selector's face the name and its colour.
inline constexpr std::array<const char*, 4> kVoicingNames { "Black", "Thirty", "Plexi", "Modern" };
inline constexpr std::array<juce::uint32, 4> kVoicingColours { 0xff242424, 0xffa83434, 0xffd4a23a, 0xff8d8d8d };
inline constexpr std::array<juce::uint32, 4> kVoicingNameColours { 0xffcfcfcf, 0xffe7be4e, 0xff181818, 0xfff5f5f5 };
