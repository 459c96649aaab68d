// The faces of the amplifier page's icons: the voicing selector's grille
// badge, the speaker cabinet, the three microphones, the presence and depth
// shelves and the mid-scoop word. Each reads its parameters afresh at every
// paint, so the faces follow automation, presets and voicing changes at once.
//
// Line widths and the smallest font heights are absolute pixels, everything
// else scales with the area. Boxes carved out of a small area are held at
// zero size, never negative: a tiny icon draws its labels and nothing else.

#include "shared/editor/VarnuEditor.h"
#include "shared/editor/VoicingStyles.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    constexpr const char* cabSizeLabels[] = { "4x12", "2x12", "1x12" };
    constexpr const char* micTypeLabels[] = { "Dynamic", "Condenser", "Ribbon" };

    void fillRoundedBox (juce::Graphics& g, float x, float y, float w, float h, float corner)
    {
        if (w > 0.0f && h > 0.0f)
            g.fillRoundedRectangle (x, y, w, h, corner);
    }

    void fillDisc (juce::Graphics& g, float cx, float cy, float radius)
    {
        if (radius > 0.0f)
            g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    }

    void drawCircle (juce::Graphics& g, float cx, float cy, float radius, float thickness)
    {
        if (radius > 0.0f)
            g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, thickness);
    }

    // Thirty's cloth: a checkerboard of diamonds under a faint diagonal weave.
    void drawThirtyGrille (juce::Graphics& g, float cx, float cy, float r)
    {
        const float cell = 0.34f * r, t = 0.45f * cell;

        juce::Path diamonds;
        for (int i = -8; i <= 8; ++i)
            for (int j = -8; j <= 8; ++j)
            {
                if (((i + j) & 1) != 0)
                    continue;
                const float X = cx + (float) j * cell, Y = cy + (float) i * cell;
                diamonds.startNewSubPath (X, Y - t);
                diamonds.lineTo (X + t, Y);
                diamonds.lineTo (X, Y + t);
                diamonds.lineTo (X - t, Y);
                diamonds.closeSubPath();
            }
        g.setColour (juce::Colour (0xe07a1c1c));
        g.fillPath (diamonds);

        g.beginTransparencyLayer (0.4f);
        g.setColour (juce::Colour (0xffe6c886));
        for (int j = -8; j <= 8; ++j)
        {
            const float X = cx + (float) j * cell;
            g.drawLine (X - r, cy - r, X + r, cy + r, 0.8f);
            g.drawLine (X + r, cy - r, X - r, cy + r, 0.8f);
        }
        g.endTransparencyLayer();
    }

    // Modern's metal: a staggered mesh of small crosses with a highlight on
    // each, behind a dark name plate.
    void drawModernGrille (juce::Graphics& g, float cx, float cy, float r)
    {
        const float cell = 0.32f * r, t = 0.4f * cell;

        auto forEachPoint = [&] (auto&& draw)
        {
            for (int i = -8; i <= 8; ++i)
                for (int j = -8; j <= 8; ++j)
                    draw (cx + (float) j * cell + ((i & 1) != 0 ? 0.5f * cell : 0.0f), cy + (float) i * cell);
        };

        g.setColour (juce::Colour (0xe6363636));
        forEachPoint ([&] (float X, float Y)
        {
            g.drawLine (X - t, Y - t, X + t, Y + t, 1.0f);
            g.drawLine (X - t, Y + t, X + t, Y - t, 1.0f);
        });

        g.setColour (juce::Colour (0x73e6e6e6));
        forEachPoint ([&] (float X, float Y) { g.drawLine (X - t - 0.8f, Y - t - 0.8f, X + t - 0.8f, Y + t - 0.8f, 0.7f); });

        const float pw = 1.55f * r, ph = 0.55f * r, corner = 0.18f * ph;
        const juce::Rectangle<float> plate (cx - pw / 2.0f, cy - ph / 2.0f, pw, ph);
        g.setColour (juce::Colour (0xf2111111));
        g.fillRoundedRectangle (plate, corner);
        g.setColour (juce::Colour (0x59aaaaaa));
        g.drawRoundedRectangle (plate, corner, 0.6f);
    }

    // Presence rises to the right, depth falls: one smooth step between 40 %
    // and 60 % of the width over a faint base line, the name below.
    void drawShelf (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c, bool rising, const char* label)
    {
        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const float lh = juce::jmin (h, 0.45f * h);
        const juce::Rectangle<float> labelBox (x, y + h - lh, w, lh);

        const float bw = juce::jmax (0.0f, w - 4.0f);
        const float ph = juce::jmax (0.0f, juce::jmax (0.0f, h - 0.45f * h) - 4.0f);
        const float yb = y + 2.0f + 0.7f * ph, A = 0.4f * ph;

        juce::Path curve;
        for (int k = 0; k < 24; ++k)
        {
            const float u = (float) k / 23.0f;
            const float s = juce::jlimit (0.0f, 1.0f, (u - 0.4f) / 0.2f);
            const float e = s * s * (3.0f - 2.0f * s);
            const juce::Point<float> p (x + 5.0f + u * (bw - 6.0f), yb - (rising ? e : 1.0f - e) * A);
            if (k == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }

        if (bw > 6.0f)
        {
            g.setColour (c.withAlpha ((juce::uint8) 0x4C));
            g.drawHorizontalLine ((int) yb, x + 5.0f, x + bw - 1.0f);
        }

        g.setColour (c);
        g.strokePath (curve, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        g.setFont (VarnuFonts::bold (juce::jmax (8.0f, 0.5f * 0.45f * h)));
        PaintHelpers::drawFittedLabel (g, label, labelBox, 0.6f);
    }
}

//==============================================================================
juce::String VarnuEditor::voicingIconName() const
{
    return kVoicingNames[(size_t) juce::jlimit (0, 3, juce::roundToInt (rawValue ("amp_voicing")))];
}

juce::String VarnuEditor::cabSizeIconLabel() const
{
    return cabSizeLabels[juce::jlimit (0, 2, juce::roundToInt (rawValue ("amp_cab_size")))];
}

juce::String VarnuEditor::micTypeIconLabel() const
{
    return micTypeLabels[juce::jlimit (0, 2, juce::roundToInt (rawValue ("amp_mic_type")))];
}

juce::String VarnuEditor::midScoopIconWord() const
{
    // With amp match on, an engaged drive (bypass off) turns the scoop off in
    // the engine whatever the switch says, so the word follows the engine.
    const bool matchedByDrive = rawValue ("drive_amp_match") > 0.5f && rawValue ("bypass") < 0.5f;
    return rawValue ("amp_mid_scoop") > 0.5f && ! matchedByDrive ? "GLASS" : "FAT";
}

//==============================================================================
void VarnuEditor::voicingIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour, bool)
{
    // The ring already carries the voicing's colour; the face ignores the
    // colour the fader passes.
    const int n = juce::jlimit (0, 3, juce::roundToInt (rawValue ("amp_voicing")));
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float R = juce::jmin (w, h) / 1.2f;

    if (n == 1 || n == 3)
    {
        const float r = 0.74f * R, cx = x + w / 2.0f, cy = y + h / 2.0f;
        if (r > 0.0f)
        {
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            clip.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
            g.reduceClipRegion (clip);

            if (n == 1)
                drawThirtyGrille (g, cx, cy, r);
            else
                drawModernGrille (g, cx, cy, r);
        }
    }

    // "Preset" sits just above the icon area, in the editor's accent.
    const float fp = juce::jmax (9.0f, 0.28f * R);
    g.setColour (accentColour());
    g.setFont (VarnuFonts::bold (fp));
    PaintHelpers::drawFittedLabel (g, "Preset", { x, y - 0.18f * R - 1.05f * fp, w, fp }, 0.7f);

    g.setColour (juce::Colour (kVoicingNameColours[(size_t) n]));
    g.setFont (VarnuFonts::bold (juce::jmax (8.0f, 0.3f * R)));
    PaintHelpers::drawFittedLabel (g, kVoicingNames[(size_t) n], area, 0.85f);
}

void VarnuEditor::cabSizeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c, bool)
{
    const int n = juce::roundToInt (rawValue ("amp_cab_size"));
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float lh = juce::jmin (h, 0.3f * h);
    const juce::Rectangle<float> labelBox (x, y + h - lh, w, lh);

    const float bx = x + 2.0f, by = y + 2.0f;
    const float bw = juce::jmax (0.0f, w - 4.0f);
    const float bh = juce::jmax (0.0f, juce::jmax (0.0f, h - 0.3f * h) - 4.0f);

    // Bigger cabinets fill more of the box.
    const float s = n == 0 ? 0.85f : n == 1 ? 0.72f : 0.55f;
    const float cw = s * bw, ch = s * bh;
    const float cabX = bx + (bw - cw) / 2.0f, cabY = by + (bh - ch) / 2.0f;
    if (cw > 0.0f && ch > 0.0f)
    {
        g.setColour (c.withAlpha ((juce::uint8) 0x8C));
        g.drawRoundedRectangle (cabX, cabY, cw, ch, 2.0f, 1.2f);
    }

    const float ix = cabX + 2.5f, iy = cabY + 2.5f;
    const float iw = juce::jmax (0.0f, cw - 5.0f), ih = juce::jmax (0.0f, ch - 5.0f);
    g.setColour (c);
    if (n == 0)
    {
        const float radius = juce::jmin (0.18f * ih, 0.18f * iw);
        for (float column : { 0.28f, 0.72f })
            for (float row : { 0.25f, 0.75f })
                drawCircle (g, ix + column * iw, iy + row * ih, radius, 1.2f);
    }
    else if (n == 1)
    {
        const float radius = juce::jmin (0.4f * ih, 0.18f * iw);
        for (float column : { 0.3f, 0.7f })
            drawCircle (g, ix + column * iw, iy + 0.5f * ih, radius, 1.3f);
    }
    else
    {
        drawCircle (g, ix + 0.5f * iw, iy + 0.5f * ih, 0.4f * juce::jmin (ih, iw), 1.5f);
    }

    g.setFont (VarnuFonts::bold (juce::jmax (7.0f, 0.62f * 0.3f * h)));
    PaintHelpers::drawCentredLabel (g, cabSizeIconLabel(), labelBox);
}

void VarnuEditor::micTypeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c, bool)
{
    const int n = juce::roundToInt (rawValue ("amp_mic_type"));
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float lh = juce::jmin (h, 0.3f * h);
    const juce::Rectangle<float> labelBox (x, y + h - lh, w, lh);

    const float bw = juce::jmax (0.0f, w - 6.0f);
    const float bh = juce::jmax (0.0f, juce::jmax (0.0f, h - 0.3f * h) - 6.0f);
    const float cx = x + 3.0f + bw / 2.0f, cy = y + 3.0f + bh / 2.0f;
    const auto d = c.contrasting (0.7f);

    if (n == 0)
    {
        // Dynamic: a ball head with grille bars on a stem with a collar and foot.
        const float R = 0.22f * bw, hy = cy - 0.3f * bh;
        const float sw = 0.26f * bw, st = hy + 0.55f * R, sb = cy + 0.32f * bh;
        g.setColour (c);
        fillRoundedBox (g, cx - sw / 2.0f, st, sw, sb - st, 0.16f * sw);
        fillRoundedBox (g, cx - 0.16f * bw, st - 0.024f * bh, 0.32f * bw, 0.06f * bh, 0.024f * bh);
        fillRoundedBox (g, cx - R / 2.0f, sb, R, 0.1f * bh, 0.25f * R);
        fillDisc (g, cx, hy, R);

        if (R > 0.0f)
        {
            g.setColour (d);
            for (float k : { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f })
            {
                const float q = 0.775f * R * std::sqrt (juce::jmax (0.0f, 1.0f - k * k));
                const float ly = hy + 0.55f * R * k;
                g.drawLine (cx - q, ly, cx + q, ly, 0.8f);
            }
        }
    }
    else if (n == 1)
    {
        // Condenser: a tall body with a grille window and the capsule inside.
        const float bdw = 0.5f * bw, bdh = 0.78f * bh, top = cy - bdh / 2.0f;
        g.setColour (c);
        fillRoundedBox (g, cx - bdw / 2.0f, top, bdw, bdh, 0.18f * bdw);

        const float gw = 0.78f * bdw, gh = 0.36f * bdh, gt = top + 0.1f * bdh;
        g.setColour (d);
        fillRoundedBox (g, cx - gw / 2.0f, gt, gw, gh, 0.1f * gw);

        const float rc = 0.36f * gh;
        g.setColour (c);
        drawCircle (g, cx, gt + gh / 2.0f, rc, 1.1f);
        fillDisc (g, cx, gt + gh / 2.0f, 0.18f * rc);
    }
    else
    {
        // Ribbon: a slim body with a window and the ribbon standing in it.
        const float bdw = 0.3f * bw, bdh = 0.85f * bh, lx = cx - bdw / 2.0f;
        g.setColour (c);
        fillRoundedBox (g, lx, cy - bdh / 2.0f, bdw, bdh, 0.2f * bdw);

        const float wt = cy - 0.18f * bdh, wh = 0.28f * bdh;
        g.setColour (d);
        fillRoundedBox (g, lx + 2.0f, wt, bdw - 4.0f, wh, 1.0f);

        g.setColour (c);
        g.drawLine (cx, wt + 1.5f, cx, wt + wh - 1.5f, 1.0f);
    }

    g.setColour (c);
    g.setFont (VarnuFonts::bold (juce::jmax (7.0f, 0.55f * 0.3f * h)));
    PaintHelpers::drawCentredLabel (g, micTypeIconLabel(), labelBox);
}

void VarnuEditor::presenceIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c, bool)
{
    drawShelf (g, area, c, true, "Presence");
}

void VarnuEditor::depthIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c, bool)
{
    drawShelf (g, area, c, false, "Depth");
}

void VarnuEditor::midScoopIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c, bool)
{
    g.setColour (c);
    g.setFont (VarnuFonts::bold (juce::jmax (10.0f, 0.34f * area.getHeight())));
    PaintHelpers::drawFittedLabel (g, midScoopIconWord(), area, 0.6f);
}
