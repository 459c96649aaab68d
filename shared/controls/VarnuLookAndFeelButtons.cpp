// The buttons the look-and-feel draws by component name: the pill switches
// ("theme", "preset", "live", "livePreset", "amppill") and the circular icon
// buttons without text.

#include "shared/controls/VarnuLookAndFeel.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // The two characters of Varnu's logo mark on the power and coin buttons.
    const char* const logoMark = "Vn";

    juce::Colour white (float alpha) { return juce::Colours::white.withAlpha (alpha); }

    // Gives a grey with the same level in all three channels plus an alpha. Both arguments are
    // cast to uint8, so callers keep them within 0–255.
    juce::Colour grey (int level, int alpha)
    {
        return juce::Colour ((juce::uint8) level, (juce::uint8) level, (juce::uint8) level, (juce::uint8) alpha);
    }

    using PaintHelpers::towardWhite;

    // Each channel scaled toward black; the alpha is kept.
    juce::Colour towardBlack (juce::Colour c, float factor)
    {
        // Each channel is multiplied and then truncated, not rounded. For example, channel 200
        // with factor 0.8333333 gives 166.67, which becomes 166. Factors in 0..1 keep every
        // channel in range.
        auto ch = [factor] (juce::uint8 v) { return (juce::uint8) (int) ((float) v * factor); };
        return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
    }

    // Draws a circle centred on (x, y) with radius r, rather than anchored at its top-left corner
    // like fillEllipse.
    void fillCircle (juce::Graphics& g, float x, float y, float r)
    {
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    }

    // Empty paths are skipped. Mitered joins and butt caps make arc and outline ends stop exactly
    // at their endpoints.
    void strokeFlat (juce::Graphics& g, const juce::Path& p, float thickness)
    {
        if (! p.isEmpty())
            g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Shapes shared by the pill switches, for a button of the given size.
    struct Pill
    {
        // w and h are the button size less 2 px on each side. cx and cy are the centre in button
        // coordinates, and P is the inset body rectangle.
        float w, h, cx, cy;
        juce::Rectangle<float> P;

        // Sizes are clamped at zero, so a button under 4 px gives an empty body instead of
        // negative sizes. Example: a 60×20 button gives w 56, h 16, cx 30, cy 10 and P (2, 2, 56,
        // 16).
        Pill (const juce::Button& b)
            : w (std::max ((float) b.getWidth() - 4.0f, 0.0f)),
              h (std::max ((float) b.getHeight() - 4.0f, 0.0f)),
              cx (w / 2.0f + 2.0f), cy (h / 2.0f + 2.0f),
              P (2.0f, 2.0f, w, h)
        {
        }

        // A corner of half the height makes both ends fully round.
        float corner() const { return h / 2.0f; }

        // The radial gradient's edge point is the right edge (w + 2), so its radius is half the
        // body width. With w 56 it runs from x 30 to x 58, and the outer colour reaches the
        // rounded ends.
        void radialFill (juce::Graphics& g, juce::Colour inner, juce::Colour outer) const
        {
            g.setGradientFill (juce::ColourGradient (inner, cx, cy, outer, w + 2.0f, cy, true));
            g.fillRoundedRectangle (P, corner());
        }

        // White at 20% alpha on the top edge fades to transparent 5% of the height below the
        // centre. Only the upper half looks glossy.
        void topGloss (juce::Graphics& g) const
        {
            g.setGradientFill (juce::ColourGradient (white (0.2f), cx, 2.0f, white (0.0f), cx, cy + 0.05f * h, false));
            g.fillRoundedRectangle (P, corner());
        }

        // The stroke's gradient runs diagonally from the body's top-left to its bottom-right, so
        // the rim is brighter on one corner.
        void rim (juce::Graphics& g, juce::Colour from, juce::Colour to, float thickness) const
        {
            g.setGradientFill (juce::ColourGradient (from, 2.0f, 2.0f, to, w + 2.0f, h + 2.0f, false));
            g.drawRoundedRectangle (P, corner(), thickness);
        }

        // The rim uses white at alpha byte 0x5c fading to 0x0f, stroked 1.2 px wide.
        void standardRim (juce::Graphics& g) const
        {
            rim (g, juce::Colours::white.withAlpha ((juce::uint8) 0x5c), juce::Colours::white.withAlpha ((juce::uint8) 0x0f), 1.2f);
        }
    };

    // The grey pill body shared by "theme" and "preset".
    void drawGreyPill (juce::Graphics& g, const Pill& pill)
    {
        // G is the edge grey for each theme, and L is 80% of the way from G to white. Dark: G 34
        // gives 255 − 221·0.8 = 78.2, so L is 78. Light: G 208 gives 217.4, so L is 217.
        const int G = lightTheme ? 208 : 34;
        const int L = (int) (255.0f - (float) (255 - G) * 0.8f);
        pill.radialFill (g, grey (L, 217), grey (G, 140));
        pill.topGloss (g);
    }

    void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.drawFittedText (text, area, juce::Justification::centred, 1, 0.7f);
    }
}

//==============================================================================
void VarnuLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Each named case returns when it is done, so no later case paints over it. The colour
    // argument is ignored, because every colour comes from the accent, the theme or a constant.
    const auto name = button.getName();
    const bool on = button.getToggleState();
    const Pill pill (button);
    const float w = pill.w, h = pill.h, cx = pill.cx, cy = pill.cy;

    // A "color" button gets no background at all.
    if (name == "color")
        return;

    if (name == "theme")
    {
        drawGreyPill (g, pill);

        // c is the radius of the knob, and bx is its centre: the 2 px inset, then 0.2h, then the
        // radius. With h 16: c 5.12 and bx 10.32.
        const float c = 0.32f * h;
        const float bx = 2.0f + 0.2f * h + c;

        // In the light theme the knob is a flat, pale, desaturated accent. In the dark theme it is
        // a radial gradient whose bright centre sits up and left of the knob centre.
        if (lightTheme)
        {
            g.setColour (towardWhite (accent.withMultipliedSaturation (0.65f), 0.9090909f));
            fillCircle (g, bx, cy, c);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (towardWhite (accent, 0.7407407f), bx - 0.3f * c, cy - 0.3f * c,
                                                     towardBlack (accent, 0.8333333f), bx + c, cy + c, true));
            fillCircle (g, bx, cy, c);
        }

        // The label starts 0.15h past the knob's right edge and runs to the body's right edge.
        // With h 16 and w 56: x0 is 17.84, so left is 18 and the width is round(58 − 17.84) = 40.
        const float x0 = bx + c + 0.15f * h;
        const int left = juce::roundToInt (x0);
        g.setColour (lightTheme ? juce::Colour (0xff404040) : accent);
        // The font is 42% of the body height, never below 7.
        g.setFont (VarnuFonts::bold (std::max (7.0f, 0.42f * h)));
        // The label shows the theme now in force ("POP" while lightTheme is set), not the button's
        // own text.
        drawFitted (g, lightTheme ? "POP" : "Standard",
                    { left, 2, juce::roundToInt (w + 2.0f - x0), juce::roundToInt (h) });

        pill.standardRim (g);
        return;
    }

    // This uses the same grey body as "theme", but always draws the word "Preset", whatever the
    // button's text is.
    if (name == "preset")
    {
        drawGreyPill (g, pill);
        g.setColour (lightTheme ? juce::Colour (0xff404040) : accent);
        g.setFont (VarnuFonts::bold (std::max (7.0f, 0.42f * h)));
        drawFitted (g, "Preset", pill.P.toNearestInt());
        pill.standardRim (g);
        return;
    }

    // When toggled on, the body fills with the accent and the text turns white (light) or black
    // (dark). When off, the body is the theme grey and the text is the accent.
    if (name == "live")
    {
        const juce::Colour base (lightTheme ? 0xffe8e8e8 : 0xff333333);
        const juce::Colour fill = on ? accent : base;
        const juce::Colour text = on ? juce::Colour (lightTheme ? 0xffffffff : 0xff000000) : accent;

        pill.radialFill (g, fill.brighter (0.3f).withAlpha (0.78f), fill.withAlpha ((juce::uint8) 0x59));
        pill.topGloss (g);

        g.setColour (text);
        g.setFont (VarnuFonts::bold (std::max (8.0f, 0.45f * h)));
        g.drawText ("LIVE", pill.P, juce::Justification::centred, false);

        pill.rim (g, white (0.38f), white (0.08f), 1.3f);

        // An accent ring is drawn 1.2 px outside P (from 0.8 instead of 2). Its corner radius
        // grows by the same 1.2 px, so it stays concentric with the pill.
        g.setColour (accent.withAlpha (0.85f));
        g.drawRoundedRectangle (0.8f, 0.8f, std::max (w + 2.4f, 0.0f), std::max (h + 2.4f, 0.0f), h / 2.0f + 1.2f, 1.6f);
        return;
    }

    if (name == "livePreset")
    {
        // s is true when the button is hovered or pressed. It shifts the background a step darker
        // in both themes.
        const bool s = shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown;
        const juce::Colour background = lightTheme ? juce::Colour (s ? 0xffe4e4e4 : 0xfff4f4f4)
                                                   : juce::Colour (s ? 0xff3a3a3a : 0xff2a2a2a);

        g.setColour (background);
        // This button uses fixed 4 px corners rather than a pill shape, and it draws the button's
        // own text with a floor of 8.
        g.fillRoundedRectangle (pill.P, 4.0f);
        g.setColour (juce::Colour (lightTheme ? 0xff888888 : 0xff777777));
        g.drawRoundedRectangle (pill.P, 4.0f, 1.4f);

        g.setColour (juce::Colour (lightTheme ? 0xff404040 : 0xffd0d0d0));
        g.setFont (VarnuFonts::bold (std::max (8.0f, 0.3f * h)));
        drawFitted (g, button.getButtonText(), pill.P.toNearestInt());
        return;
    }

    if (name == "amppill")
    {
        // The amp pill is inset 1 px per side, not Pill's 2 px, so it uses its own rectangle and
        // centre.
        const float w1 = std::max ((float) button.getWidth() - 2.0f, 0.0f);
        const float h1 = std::max ((float) button.getHeight() - 2.0f, 0.0f);
        const juce::Rectangle<float> area (1.0f, 1.0f, w1, h1);
        const float corner = h1 / 2.0f;

        // In the light theme this is a flat fill only, so the toggle state is not shown. The early
        // return skips the gloss and the rim.
        if (lightTheme)
        {
            g.setColour (accent.withMultipliedSaturation (0.65f).brighter (0.1f));
            g.fillRoundedRectangle (area, corner);
            return;
        }

        // When on, the centre is brighter and more opaque, and the edge alpha rises from 0.35 to
        // 0.45.
        const auto inner = on ? accent.brighter (0.45f).withAlpha (0.9f) : accent.brighter (0.3f).withAlpha (0.78f);
        const auto outer = accent.withAlpha (on ? 0.45f : 0.35f);
        const float mx = w1 / 2.0f + 1.0f, my = h1 / 2.0f + 1.0f;

        g.setGradientFill (juce::ColourGradient (inner, mx, my, outer, w1 + 1.0f, my, true));
        g.fillRoundedRectangle (area, corner);
        g.setGradientFill (juce::ColourGradient (white (0.18f), mx, 1.0f, white (0.0f), mx, my + 0.1f * h1, false));
        g.fillRoundedRectangle (area, corner);
        g.setGradientFill (juce::ColourGradient (white (0.34f), 1.0f, 1.0f, white (0.08f), w1 + 1.0f, h1 + 1.0f, false));
        g.drawRoundedRectangle (area, corner, 1.2f);
        return;
    }

    // Any other button that carries text gets no background here. Only buttons without text go on
    // to the halo and the icon.
    if (button.getButtonText().isNotEmpty())
        return;

    // A toggled-on icon gets three accent halos, each fainter and larger. The first exactly covers
    // the button (w + 4 is the button width). The next two grow 2 px and 4.5 px past every edge,
    // from negative origins.
    if (on)
    {
        const std::pair<float, float> glows[] = { { 0.12f, 0.0f }, { 0.08f, 2.0f }, { 0.04f, 4.5f } };

        for (const auto& [alpha, out] : glows)
        {
            g.setColour (accent.withAlpha (alpha));
            g.fillEllipse (-out, -out, std::max (w + 4.0f + 2.0f * out, 0.0f), std::max (h + 4.0f + 2.0f * out, 0.0f));
        }
    }

    // The icon is painted last, over any halo.
    drawIconButton (g, button, w, h, cx, cy);
}

//==============================================================================
void VarnuLookAndFeel::drawIconButton (juce::Graphics& g, juce::Button& button, float w, float h, float cx, float cy)
{
    const auto name = button.getName();
    const bool on = button.getToggleState();
    const juce::Colour I = on ? accent : juce::Colour (0xff666666);
    g.setColour (I);

    if (name == "varnuOn" || name == "coin")
    {
        const bool coin = name == "coin";
        // The power and coin buttons share a disc with a radius of 38% of w. When off, the coin's
        // grey is lighter than the power button's.
        const float r = 0.38f * w;

        g.setColour (on ? accent.withAlpha (0.88f) : juce::Colour (coin ? 0xff505050 : 0xff323232));
        fillCircle (g, cx, cy, r);
        g.setColour (on ? accent : juce::Colour (coin ? 0xff373737 : 0xff282828));
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.3f);

        // The text box spans the full disc width and 80% of its height, centred on the disc.
        const juce::Rectangle<float> markBox (cx - r, cy - 0.8f * r, 2.0f * r, 1.6f * r);

        // The power button stops after its logo mark, whose font has a floor of 9.
        if (! coin)
        {
            g.setColour (on ? accent.brighter (0.55f) : juce::Colour (0xff5a5a5a));
            g.setFont (VarnuFonts::bold (std::max (9.0f, 1.25f * r)));
            g.drawText (logoMark, markBox, juce::Justification::centred, false);
            return;
        }

        // The coin always gets a dark centre hole of 0.2r. When on, it also gets a text mark; when
        // off, it gets a ring of dots.
        g.setColour (juce::Colour (0xff0f0f0f));
        fillCircle (g, cx, cy, 0.2f * r);

        if (on)
        {
            g.setColour (accent.brighter (0.55f));
            g.setFont (VarnuFonts::bold (std::max (8.0f, 1.1f * r)));
            g.drawText (VarnuFonts::utf8 ("\xe2\x88\x92") + logoMark, markBox, juce::Justification::centred, false);
        }
        else
        {
            g.setColour (juce::Colour (0xff323232));

            for (int k = 0; k < 6; ++k)
            {
                // The angle steps by 60°, placing six dots at 0°, 60°, … 300° on a ring of radius
                // 0.47r.
                const float a = (float) k * pi / 3.0f;
                fillCircle (g, cx + 0.47f * r * std::cos (a), cy + 0.47f * r * std::sin (a), 0.13f * r);
            }
        }
        return;
    }

    if (name == "tuner")
    {
        const float s = 0.38f * w;
        const float a = 0.38f * s;
        // These are vertical stations from top to bottom: the prong tips, the end of the straight
        // prong, the level where both curves meet, and the foot of the stem.
        const float top = cy - 0.95f * s, prongEnd = cy - 0.25f * s, base = cy + 0.05f * s, stemEnd = cy + 0.95f * s;

        for (float px : { cx - a, cx + a })
        {
            fillCircle (g, px, top, 1.12f);
            g.drawLine (px, top, px, prongEnd, 1.6f);

            juce::Path curve;
            curve.startNewSubPath (px, prongEnd);
            // The control point sits straight below the prong end. Each curve therefore leaves the
            // prong vertically and arrives at the centre horizontally.
            curve.quadraticTo (px, base, cx, base);
            g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        fillCircle (g, cx, base, 1.6f);
        g.drawLine (cx, base, cx, stemEnd, 1.6f);
        fillCircle (g, cx, stemEnd, 1.28f);
        return;
    }

    if (name == "vol")
    {
        const float s = 0.38f * w;
        // The speaker is a body rectangle left of cx plus a cone widening to the right. A short
        // arc is added only when the button is on.
        g.fillRect (cx - 0.35f * s, cy - 0.25f * s, 0.35f * s, 0.5f * s);

        juce::Path cone;
        cone.startNewSubPath (cx, cy - 0.25f * s);
        cone.lineTo (cx + 0.45f * s, cy - 0.65f * s);
        cone.lineTo (cx + 0.45f * s, cy + 0.65f * s);
        cone.lineTo (cx, cy + 0.25f * s);
        cone.closeSubPath();
        g.fillPath (cone);

        if (on)
        {
            juce::Path wave;
            wave.addArc (cx - 0.2f * s, cy - 0.5f * s, s, s, -0.45f, 0.45f, true);
            strokeFlat (g, wave, 1.5f);
        }
        return;
    }

    if (name == "dbl")
    {
        const float s = 0.38f * w;

        // When on, two figures at scale 0.78 are drawn ±0.17s apart. When off, one full-scale
        // figure is drawn on the centre.
        if (on)
        {
            drawButtonIcon (g, cx - 0.17f * s, cy + 0.02f * s, 0.78f, s);
            drawButtonIcon (g, cx + 0.17f * s, cy + 0.02f * s, 0.78f, s);
        }
        else
        {
            drawButtonIcon (g, cx, cy + 0.02f * s, 1.0f, s);
        }
        return;
    }

    if (name == "comp")
    {
        const float s = 0.38f * w;
        // The gauge pivots 0.15s below the centre. Its arc and ticks sit above that point.
        const float gy = cy + 0.15f * s;
        const float R = 0.85f * s;

        juce::Path scaleArc;
        scaleArc.addCentredArc (cx, gy, R, R, 0.0f, -2.6f, -0.54f, true);
        strokeFlat (g, scaleArc, 1.5f);

        for (int k = 0; k < 5; ++k)
        {
            // The five ticks run from −2.6 to −0.54 rad in steps of 0.515 rad. Each spans 82% to
            // 95% of R.
            const float a = -2.6f + 0.515f * (float) k;
            g.drawLine (cx + 0.82f * R * std::cos (a), gy + 0.82f * R * std::sin (a),
                        cx + 0.95f * R * std::cos (a), gy + 0.95f * R * std::sin (a), 1.0f);
        }

        // With y pointing down, both angles point upward. −2.2 leans the needle left (on) and −1.0
        // leans it right (off).
        const float a = on ? -2.2f : -1.0f;
        const float pivotY = gy + 0.1f * s;
        g.drawLine (cx, pivotY, cx + 0.75f * R * std::cos (a), pivotY + 0.75f * R * std::sin (a), 1.35f);
        fillCircle (g, cx, pivotY, 1.2f);

        // The "dB" label appears only when s exceeds 8, which means a button wider than about 21
        // px. Its font has a floor of 5.
        if (s > 8.0f)
        {
            g.setFont (VarnuFonts::plain (std::max (5.0f, 0.35f * s)));
            g.drawText ("dB", juce::Rectangle<int> ((int) (cx - 0.3f * s), (int) (gy + 0.2f * s), (int) (0.6f * s), (int) (0.3f * s)),
                        juce::Justification::centred, false);
        }
        return;
    }

    if (name == "amp")
    {
        const float s = 0.38f * w;
        // The cabinet outline and speaker ring scale with s. The two knob dots keep a fixed 1.5 px
        // radius and offset.
        g.drawRoundedRectangle (cx - 0.8f * s, cy - 0.45f * s, 1.6f * s, 0.9f * s, 0.12f * s, 1.5f);
        g.drawEllipse (cx - 0.38f * s, cy - 0.43f * s, 0.76f * s, 0.76f * s, 1.5f);
        fillCircle (g, cx, cy - 0.05f * s, 0.1f * s);
        fillCircle (g, cx - 0.35f * s, cy - 0.33f * s + 1.5f, 1.5f);
        fillCircle (g, cx + 0.35f * s, cy - 0.33f * s + 1.5f, 1.5f);
        return;
    }

    if (name == "dly")
    {
        // The echo circles are sized from the smaller side, so a non-square button still fits
        // them. Left to right they shrink and fade to 60% and 30%.
        const float a = 0.5f * std::min (w, h);
        const float xs[] = { cx - 0.45f * a, cx, cx + 0.45f * a };
        const float radii[] = { 0.3f * a, 0.22f * a, 0.15f * a };
        const float alphas[] = { 1.0f, 0.6f, 0.3f };

        for (int i = 0; i < 3; ++i)
        {
            g.setColour (I.withAlpha (alphas[i]));
            fillCircle (g, xs[i], cy, radii[i]);
        }
        return;
    }

    if (name == "rev")
    {
        const float s = 0.42f * w;
        fillCircle (g, cx, cy + 0.45f * s, 0.1f * s);

        for (int k = 0; k < 3; ++k)
        {
            // The arc radii grow as 0.3s, 0.58s and 0.86s, and each step loses 0.25 alpha. All
            // share a centre 0.15s below cy.
            const float r = (0.3f + 0.28f * (float) k) * s;
            juce::Path wave;
            wave.addCentredArc (cx, cy + 0.15f * s, r, r, 0.0f, -1.2f, 1.2f, true);
            g.setColour (I.withAlpha (1.0f - 0.25f * (float) k));
            strokeFlat (g, wave, 1.8f);
        }
        return;
    }

    if (name == "robot")
    {
        const float s = 0.36f * w;
        // t is the top of the head. The eyes, mouth and antenna are all placed relative to it, so
        // the figure shifts as a whole.
        const float t = cy - 0.7f * s;
        g.drawRoundedRectangle (cx - s, t, 2.0f * s, 1.6f * s, 0.22f * s, 1.6f);
        g.fillRect (cx - 0.55f * s, t + 0.448f * s, 0.38f * s, 0.32f * s);
        g.fillRect (cx + 0.17f * s, t + 0.448f * s, 0.38f * s, 0.32f * s);
        g.drawLine (cx - 0.45f * s, t + 1.152f * s, cx + 0.45f * s, t + 1.152f * s, 1.4f);
        g.drawLine (cx, t, cx, t - 0.55f * s, 1.4f);
        fillCircle (g, cx, t - 0.55f * s, 0.12f * s);
        return;
    }

    if (name == "matrixToggle")
    {
        // When on, the icon is a dial with a pointer. When off, it is a 2×2 grid of squares with
        // side 0.8s and a gap of 0.15s between them.
        const float s = 0.3f * w;

        if (on)
        {
            g.drawEllipse (cx - s, cy - s, 2.0f * s, 2.0f * s, 1.4f);
            g.drawLine (cx, cy, cx + 0.5f * s, cy - 0.6f * s, 1.4f);
        }
        else
        {
            // Each square sits 0.075s off the centre lines, so the grid stays centred on (cx, cy).
            const float q = 0.8f * s;
            const float gap = 0.075f * s;

            for (const auto& [x, y] : { std::pair { cx - q - gap, cy - q - gap }, std::pair { cx + gap, cy - q - gap },
                                        std::pair { cx - q - gap, cy + gap },     std::pair { cx + gap, cy + gap } })
                g.drawRect (x, y, q, q, 1.4f);
        }
        return;
    }

    // Any other name: the settings gear.
    const float s = 0.38f * w;
    juce::Path gear;

    for (int k = 0; k < 8; ++k)
    {
        const float a = (float) k * pi / 4.0f;
        // Each of the eight teeth adds four vertices: a root at 0.6s (±0.1π) and a tip at s
        // (±0.04π). The tips are therefore narrower than the roots.
        const std::pair<float, float> points[] = { { 0.6f * s, a - 0.1f * pi }, { s, a - 0.04f * pi },
                                                   { s, a + 0.04f * pi }, { 0.6f * s, a + 0.1f * pi } };

        for (int i = 0; i < 4; ++i)
        {
            const auto [radius, angle] = points[i];
            const juce::Point<float> p (cx + radius * std::cos (angle), cy + radius * std::sin (angle));

            // Only the very first of the 32 vertices starts the subpath. All the others join it,
            // so the teeth and the gaps between them form one closed outline.
            if (k == 0 && i == 0)
                gear.startNewSubPath (p);
            else
                gear.lineTo (p);
        }
    }

    gear.closeSubPath();
    strokeFlat (g, gear, 1.5f);
    g.drawEllipse (cx - 0.28f * s, cy - 0.28f * s, 0.56f * s, 0.56f * s, 1.2f);
}

void VarnuLookAndFeel::drawButtonIcon (juce::Graphics& g, float x, float y, float e, float s) const
{
    // Every dimension scales with k = s·e. With s 10 and e 1, k is 10, and the head has radius 2.6
    // centred 3.2 above y.
    const float k = s * e;
    const float y0 = y - 0.32f * k;
    const float headRadius = 0.26f * k;
    // The torso starts at 60% of the head radius below the head centre, so it overlaps the head.
    const float ty = y0 + 0.6f * headRadius;

    juce::Path figure;
    figure.addEllipse (x - headRadius, y0 - headRadius, 2.0f * headRadius, 2.0f * headRadius);
    figure.addRoundedRectangle (x - 0.31f * k, ty, 0.62f * k, 0.72f * k, 0.248f * k);

    const float armY = ty + 0.072f * k;
    // Each arm is 0.14k wide and straddles a torso side with 0.042k of overlap. The left arm spans
    // x − 0.408k to x − 0.268k, and the right arm mirrors it.
    figure.addRoundedRectangle (x - 0.31f * k - 0.098f * k, armY, 0.14f * k, 0.32f * k, 0.063f * k);
    figure.addRoundedRectangle (x + 0.31f * k - 0.042f * k, armY, 0.14f * k, 0.32f * k, 0.063f * k);

    // The legs start 0.06k above the torso's bottom, so they overlap it rather than floating
    // below.
    const float legY = ty + 0.72f * k - 0.06f * k;
    figure.addRoundedRectangle (x - 0.2f * k, legY, 0.16f * k, 0.28f * k, 0.064f * k);
    figure.addRoundedRectangle (x + 0.04f * k, legY, 0.16f * k, 0.28f * k, 0.064f * k);

    if (! figure.isEmpty())
        g.fillPath (figure);
}
