#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <utility>

// Small drawing helpers shared by the editor's painting and the icon painters,
// so each shape and colour rule exists once.
namespace PaintHelpers
{
    // Each colour channel moved toward white, keeping `keep` of its distance
    // (truncated); alpha kept. The lighter accent uses keep = 0.71428573.
    inline juce::Colour towardWhite (juce::Colour c, float keep)
    {
        auto ch = [keep] (juce::uint8 v) { return (juce::uint8) (int) (255.0f - (float) (255 - v) * keep); };
        return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
    }

    inline juce::Colour lighterAccent (juce::Colour c) { return towardWhite (c, 0.71428573f); }

    // Brightness (HSB) multiplied by a factor, capped at 1; hue, saturation and
    // alpha kept.
    inline juce::Colour withBrightnessScaled (juce::Colour c, float factor)
    {
        return c.withBrightness (juce::jmin (1.0f, c.getBrightness() * factor));
    }

    // A rectangle with each of x, y, width and height rounded to whole pixels.
    inline juce::Rectangle<int> snapped (juce::Rectangle<float> r)
    {
        return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
                 juce::roundToInt (r.getHeight()) };
    }

    // A filled disc whose colour fades outward: `stops` pairs a position
    // 0..1 along the radius with an alpha factor of `alpha`. Each alpha is
    // clamped to 0..1. Nothing is drawn for a radius of 0 or less.
    inline void fillRadialGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour,
                                float alpha, std::initializer_list<std::pair<float, float>> stops)
    {
        if (! (radius > 0.0f))
            return;

        auto at = [&] (float factor) { return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha * factor)); };
        juce::ColourGradient gradient (at (stops.begin()->second), centre, at ((stops.end() - 1)->second),
                                       centre.translated (radius, 0.0f), true);
        for (auto it = stops.begin() + 1; it + 1 < stops.end(); ++it)
            gradient.addColour (it->first, at (it->second));

        g.setGradientFill (gradient);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }

    //==========================================================================
    // Icon labels, in the current font and colour. The box is turned into
    // whole pixels first (each of x, y, w, h rounded). Centred text is centred
    // both ways without ellipsis; fitted text stays on one line, centred, and
    // may be squeezed horizontally down to minimumScale.
    inline void drawCentredLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box)
    {
        g.drawText (text, snapped (box), juce::Justification::centred, false);
    }

    inline void drawFittedLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                                 float minimumScale)
    {
        g.drawFittedText (text, snapped (box), juce::Justification::centred, 1, minimumScale);
    }
}
