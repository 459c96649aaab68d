#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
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

//==============================================================================
// Pieces of the small pictures that icon painters draw: sampled curves, thin
// guide lines, captions and radial gradients.
namespace PaintHelpers
{
    // `count` points of a curve, pointAt (t) for t = i / (count - 1), so the
    // first point is at t = 0 and the last at t = 1.
    template <std::size_t count, typename PointAt>
    std::array<juce::Point<float>, count> sampleCurve (PointAt&& pointAt)
    {
        static_assert (count >= 2, "a curve needs two points");
        std::array<juce::Point<float>, count> points;
        for (std::size_t i = 0; i < count; ++i)
            points[i] = pointAt ((float) i / (float) (count - 1));
        return points;
    }

    // An open path through the points in order.
    template <std::size_t count>
    juce::Path polyline (const std::array<juce::Point<float>, count>& points)
    {
        juce::Path path;
        path.startNewSubPath (points.front());
        for (std::size_t i = 1; i < count; ++i)
            path.lineTo (points[i]);
        return path;
    }

    // A line one pixel high across left..right at a whole pixel row (the row
    // truncated toward zero), in the current colour.
    inline void lineAtRow (juce::Graphics& g, float row, float left, float right)
    {
        g.drawHorizontalLine ((int) row, left, right);
    }

    // The font scaled down in height so that the text is at most maxWidth
    // wide; a text that already fits keeps the font.
    inline juce::Font fittedToWidth (juce::Font font, const juce::String& text, float maxWidth)
    {
        const float width = juce::GlyphArrangement::getStringWidth (font, text);
        if (width > maxWidth && width > 0.0f)
            font = font.withHeight (font.getHeight() * maxWidth / width);
        return font;
    }

    // One line of text centred in a band whose edges are rounded to whole
    // pixels, never shortened with an ellipsis.
    inline void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> band,
                             const juce::Font& font, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, snapped (band), juce::Justification::centred, false);
    }

    // A filled disc shaded from its centre outward: `stops` pairs a position
    // 0..1 along the radius with the colour there (the first is the centre,
    // the last the rim). Nothing is drawn for a radius of 0 or less.
    inline void fillRadialGradient (juce::Graphics& g, juce::Point<float> centre, float radius,
                                    std::initializer_list<std::pair<float, juce::Colour>> stops)
    {
        if (! (radius > 0.0f) || stops.size() < 2)
            return;

        juce::ColourGradient gradient ((stops.begin())->second, centre, (stops.end() - 1)->second,
                                       centre.translated (radius, 0.0f), true);
        for (auto it = stops.begin() + 1; it + 1 < stops.end(); ++it)
            gradient.addColour (it->first, it->second);

        g.setGradientFill (gradient);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }
}
