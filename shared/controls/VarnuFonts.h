#pragma once

#include <juce_graphics/juce_graphics.h>

// Every font Varnu draws with comes from here. The design calls for "Arial";
// where it is not installed (Linux) the metric-compatible "Liberation Sans"
// keeps the layout, and the platform's default sans is the last resort.
namespace VarnuFonts
{
    // The family actually used: "Arial", else "Liberation Sans", else the
    // framework's default sans-serif name. Looked up once per process.
    const juce::String& familyName();

    // A plain or bold font of the given height. Bold picks the family's real
    // bold face rather than a synthesised one wherever the family has one.
    juce::Font font (float height, bool bold = false);

    inline juce::Font bold (float height)  { return font (height, true); }
    inline juce::Font plain (float height) { return font (height, false); }

    // Text with characters beyond ASCII ("¢", "—", "°", "·") must be built
    // from UTF-8 explicitly; a plain const char* would be read as ASCII.
    inline juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
}
