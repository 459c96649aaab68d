/*
 * Paints and drives an X/Y pad with an optional third value, Z. A press moves the puck straight to
 * the pointer (onXYChange). While Z is enabled, a vertical drag changes only Z (onZChange).
 * onDragStart and onDragEnd bracket every press. geometry fits the largest square that leaves room
 * for the four axis-label pills, and is recomputed on each press and each paint. paint stacks the
 * background, optional microphone rings, grid, label pills, breathing puck, Z readout and info box
 * in that order.
 */
#include "shared/controls/MatrixPad.h"

#include "shared/controls/ControlValues.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <cmath>

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    juce::Colour white (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }

    void fillCircle (juce::Graphics& g, float x, float y, float radius)
    {
        g.fillEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
    }

    void outlineCircle (juce::Graphics& g, float x, float y, float radius)
    {
        g.drawEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius, 1.0f);
    }

    // The axis label's pill: a glowing accent lozenge with a gloss and a rim.
    void drawPill (juce::Graphics& g, juce::Point<float> centre, const juce::String& text, float textWidth,
                   const MatrixPad::Geometry& geo, juce::Colour accent, juce::Colour textColour)
    {
        const float p = geo.labelInset, lh = geo.labelHeight;
        // The pill is the text width plus the inset on both sides, and labelHeight tall. A corner
        // of half the height gives it fully round ends.
        const auto pill = juce::Rectangle<float> (textWidth + 2.0f * p, lh).withCentre (centre);
        const float corner = lh / 2.0f;

        g.setGradientFill (juce::ColourGradient (accent.brighter (0.3f).withAlpha ((juce::uint8) 0xc7), centre.x, centre.y,
                                                 accent.withAlpha ((juce::uint8) 0x59), pill.getRight(), centre.y, true));
        g.fillRoundedRectangle (pill, corner);

        g.setGradientFill (juce::ColourGradient (white (0x2e), centre.x, pill.getY(),
                                                 white (0x00), centre.x, centre.y + 0.1f * lh, false));
        g.fillRoundedRectangle (pill, corner);

        g.setColour (textColour);
        g.drawText (text, pill, juce::Justification::centred, false);

        g.setGradientFill (juce::ColourGradient (white (0x57), pill.getX(), pill.getY(),
                                                 white (0x14), pill.getRight(), pill.getBottom(), false));
        g.drawRoundedRectangle (pill, corner, 1.2f);
    }

    // The pulse form is a plain cosine. The other form sums three sines at unrelated rates, whose
    // amplitudes add up to 1, so both forms stay within -1..1.
    float breath (float phase, bool pulse)
    {
        if (pulse)
            return std::cos (twoPi * phase);

        return 0.3f * std::sin (1.7f * twoPi * phase + 1.3f)
             + 0.55f * std::sin (twoPi * phase)
             + 0.15f * std::sin (2.3f * twoPi * phase + 0.4f);
    }
}

MatrixPad::MatrixPad() = default;
MatrixPad::~MatrixPad() = default;

//==============================================================================
juce::Font MatrixPad::labelFont() const
{
    // The size formula must match geometry's labelFontSize, since geometry measures the labels
    // with this font. A 400 x 300 pad gives 0.022 x 296 = 6.5, raised to 8.
    const float W = std::max (0.0f, (float) getWidth() - 4.0f);
    const float H = std::max (0.0f, (float) getHeight() - 4.0f);
    return VarnuFonts::bold (ControlValues::clampTo (0.022f * std::min (W, H), 8.0f, 14.0f));
}

MatrixPad::Geometry MatrixPad::geometry() const
{
    Geometry geo;
    geo.W = std::max (0.0f, (float) getWidth() - 4.0f);
    geo.H = std::max (0.0f, (float) getHeight() - 4.0f);
    geo.labelFontSize = ControlValues::clampTo (0.022f * std::min (geo.W, geo.H), 8.0f, 14.0f);
    geo.labelInset = 0.6f * geo.labelFontSize;
    geo.labelHeight = 1.7f * geo.labelFontSize;

    const auto font = labelFont();
    const float widest = std::max (juce::GlyphArrangement::getStringWidth (font, axisLabels[0]),
                                   juce::GlyphArrangement::getStringWidth (font, axisLabels[1]));
    // Only the two x labels are measured, because they sit at the sides. The y labels sit above
    // and below and take labelHeight instead.
    const float sideMargin = 2.0f * geo.labelInset + widest;

    // Labels that do not fit leave the pad its minimum and may overlap it.
    const float S = std::max (minimumSide, std::min (geo.W - 2.0f * sideMargin, geo.H - 2.0f * geo.labelHeight));
    // The square is centred in the inner area, shifted by the 2 px border.
    geo.square = { geo.W / 2.0f + 2.0f - S / 2.0f, geo.H / 2.0f + 2.0f - S / 2.0f, S, S };
    return geo;
}

float MatrixPad::puckRadius (float S) const
{
    // The radius runs from 0.03 S at Z = 0 to 0.11 S at Z = 1. With Z disabled it uses the
    // midpoint, 0.07 S. S = 400 gives 12..44, or 28.
    const float t = zEnabled ? ControlValues::unit (z) : 0.5f;
    return S / 200.0f * (6.0f + 16.0f * t);
}

juce::String MatrixPad::zReadoutText() const
{
    // Without a label or formatter, Z = 0.37 reads "Vol: 37%".
    const juce::String caption = zLabel.isEmpty() ? juce::String ("Vol") : zLabel;
    const juce::String valueText = zValueFormatter ? zValueFormatter (z)
                                                   : juce::String (juce::roundToInt (100.0f * z)) + "%";
    return caption + ": " + valueText;
}

//==============================================================================
void MatrixPad::mouseDown (const juce::MouseEvent& e)
{
    // onDragStart fires on every press, even when Z is disabled, to pair with the onDragEnd that
    // mouseUp always sends.
    dragStartY = e.y;
    dragStartZ = z;

    if (onDragStart)
        onDragStart();

    const auto sq = geometry().square;
    // X runs left to right, and Y is flipped so that the top edge is 1. A press outside the square
    // is passed through ControlValues::unit.
    const float X = ControlValues::unit ((e.position.x - sq.getX()) / sq.getWidth());
    const float Y = ControlValues::unit (1.0f - (e.position.y - sq.getY()) / sq.getHeight());

    // If either axis moved past the threshold, both are stored and reported together.
    if (std::abs (X - x) > changeThreshold || std::abs (Y - y) > changeThreshold)
    {
        x = X;
        y = Y;

        if (onXYChange)
            onXYChange (X, Y);

        repaint();
    }
}

void MatrixPad::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging never moves the puck; with Z disabled it does nothing at all.
    if (! zEnabled)
        return;

    // Z is rebuilt from its value at the press, so dragging up raises it in proportion to the
    // distance from the press point.
    const float Z = ControlValues::unit (dragStartZ + (float) (dragStartY - e.y) / pixelsForFullZ);

    if (std::abs (Z - z) > changeThreshold)
    {
        z = Z;

        if (onZChange)
            onZChange (Z);

        repaint();
    }
}

void MatrixPad::mouseUp (const juce::MouseEvent&)
{
    if (onDragEnd)
        onDragEnd();
}

//==============================================================================
void MatrixPad::setXValue (float v)              { x = ControlValues::unit (v); repaint(); }
// Each setter stores and repaints without firing any callback.
void MatrixPad::setYValue (float v)              { y = ControlValues::unit (v); repaint(); }
void MatrixPad::setZValue (float v)              { z = ControlValues::unit (v); repaint(); }
void MatrixPad::setAccentColour (juce::Colour c) { accentColour = c; repaint(); }
void MatrixPad::setZEnabled (bool enabled)       { zEnabled = enabled; repaint(); }
void MatrixPad::setZLabel (const juce::String& label) { zLabel = label; repaint(); }

void MatrixPad::setAxisLabels (const juce::String& xLow, const juce::String& xHigh,
                               const juce::String& yLow, const juce::String& yHigh)
{
    // Indices 0 and 1 are the left and right labels, and 2 and 3 the bottom and top ones, as
    // paintLabels places them.
    axisLabels = { xLow, xHigh, yLow, yHigh };
    repaint();
}

void MatrixPad::setInfoLines (const juce::String& line0, const juce::String& line1, const juce::String& line2)
{
    infoLines = { line0, line1, line2 };
    repaint();
}

void MatrixPad::clearInfoLines()
{
    infoLines = {};
    repaint();
}

void MatrixPad::setZValueFormatter (std::function<juce::String (float)> formatter)
{
    zValueFormatter = std::move (formatter);
    repaint();
}

void MatrixPad::refreshTheme()
{
    // The cached flag is what paint reads, so the theme changes only when this runs.
    if (lightTheme != lightThemeCache)
    {
        lightThemeCache = lightTheme;
        repaint();
    }
}

//==============================================================================
void MatrixPad::paintMicrophone (juce::Graphics& g, juce::Rectangle<float> sq, bool light) const
{
    // The rings are centred on the bottom-right corner and would spill past the square without the
    // clip. The saved state undoes the clip afterwards.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (sq.toNearestInt());

    const float R = sq.getRight(), B = sq.getBottom();
    // D is the square's diagonal, so the outer rings at 0.68..0.98 D reach most of the way to the
    // top-left corner.
    const float D = sq.getWidth() * juce::MathConstants<float>::sqrt2;
    const auto ink = [light] (float lightAlpha, float darkAlpha)
    {
        return light ? juce::Colours::black.withAlpha (lightAlpha) : juce::Colours::white.withAlpha (darkAlpha);
    };

    g.setColour (ink (0.07f, 0.08f));
    fillCircle (g, R, B, 0.18f * D);

    g.setColour (ink (0.10f, 0.12f));
    outlineCircle (g, R, B, 0.28f * D);

    g.setColour (ink (0.12f, 0.14f));
    for (const float k : { 0.68f, 0.74f, 0.80f, 0.86f, 0.92f, 0.98f })
        outlineCircle (g, R, B, k * D);
}

void MatrixPad::paintGrid (juce::Graphics& g, juce::Rectangle<float> sq, bool light) const
{
    const float L = sq.getX(), T = sq.getY(), S = sq.getWidth();

    g.setColour (juce::Colour (light ? 0xffc8c8c8 : 0xff1a1a1a));

    // Fifteen lines in each direction split the square into 16 x 16 cells, each truncated to a
    // whole pixel.
    for (int i = 1; i <= 15; ++i)
    {
        const float step = (float) i * S / 16.0f;
        g.drawVerticalLine ((int) (L + step), T, sq.getBottom());
        g.drawHorizontalLine ((int) (T + step), L, sq.getRight());
    }

    g.setColour (light ? juce::Colours::black.withAlpha (0.16f) : juce::Colours::white.withAlpha (0.18f));
    g.fillRect (juce::Rectangle<float> (sq.getCentreX() - 1.0f, T, 2.0f, S));
    g.fillRect (juce::Rectangle<float> (L, sq.getCentreY() - 1.0f, S, 2.0f));

    g.setColour (juce::Colour (light ? 0xffd8d8d8 : 0xff333333));
    g.drawRoundedRectangle (sq, 4.0f, 1.0f);
}

void MatrixPad::paintLabels (juce::Graphics& g, const Geometry& geo, bool light) const
{
    const auto& sq = geo.square;
    const float p = geo.labelInset, lh = geo.labelHeight;
    const float cx = sq.getCentreX(), cy = sq.getCentreY();
    const auto font = labelFont();
    const juce::Colour textColour (light ? 0xff404040 : 0xff111111);

    g.setFont (font);

    const auto width = [&font] (const juce::String& s) { return juce::GlyphArrangement::getStringWidth (font, s); };
    const float xLowWidth = width (axisLabels[0]), xHighWidth = width (axisLabels[1]);

    // Each pill is centred so that its inner edge touches the square. The top pill's bottom is at
    // the square's top, and the left pill's right edge is at the square's left.
    drawPill (g, { cx, sq.getY() - lh / 2.0f }, axisLabels[3], width (axisLabels[3]), geo, accentColour, textColour);
    drawPill (g, { cx, sq.getBottom() + lh / 2.0f }, axisLabels[2], width (axisLabels[2]), geo, accentColour, textColour);
    drawPill (g, { sq.getX() - (2.0f * p + xLowWidth) / 2.0f, cy }, axisLabels[0], xLowWidth, geo, accentColour, textColour);
    drawPill (g, { sq.getRight() + (2.0f * p + xHighWidth) / 2.0f, cy }, axisLabels[1], xHighWidth, geo, accentColour, textColour);
}

void MatrixPad::paintPuck (juce::Graphics& g, juce::Rectangle<float> sq) const
{
    const float S = sq.getWidth();
    const float px = sq.getX() + S * ControlValues::unit (x);
    const float py = sq.getY() + (1.0f - ControlValues::unit (y)) * S;

    // Crosshair: soft wide bands under a sharp line, across the square.
    const std::pair<float, juce::uint8> bands[] = { { 6.0f, 0x1a }, { 3.0f, 0x2e }, { 1.2f, 0x8c } };

    // The three bands are drawn twice, first as a vertical strip through the puck and then as a
    // horizontal one.
    for (const auto& [width, alpha] : bands)
    {
        g.setColour (accentColour.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (px - width / 2.0f, sq.getY(), width, S));
    }

    for (const auto& [width, alpha] : bands)
    {
        g.setColour (accentColour.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (sq.getX(), py - width / 2.0f, S, width));
    }

    const float t = zEnabled ? ControlValues::unit (z) : 0.5f;
    const float r = puckRadius (S);
    // A non-finite phase is treated as 0, so a bad value cannot spread into the sizes and alphas
    // below.
    const float phase = std::isfinite (animationPhase) ? animationPhase : 0.0f;
    const float b = breath (phase, phaseIsPulse);
    // k1 scales the halo and core sizes by up to 10 %, and k2 their alphas by up to 12 %.
    const float k1 = 1.0f + 0.1f * b;
    const float k2 = 1.0f + 0.12f * b;

    const std::pair<float, float> halos[] = { { 5.0f, 0.09f }, { 3.0f, 0.18f }, { 1.7f, 0.3f } };

    // Three radial halos at 5, 3 and 1.7 times the radius, each fading through stops at 0.4 and
    // 0.7 to clear at its rim.
    for (const auto& [n, baseAlpha] : halos)
    {
        const float radius = n * r * k1;
        const float a = ControlValues::unit (baseAlpha * k2);

        juce::ColourGradient glow (accentColour.withAlpha (a), px, py, accentColour.withAlpha (0.0f), px + radius, py, true);
        glow.addColour (0.4, accentColour.withAlpha (0.3f * a));
        glow.addColour (0.7, accentColour.withAlpha (0.08f * a));
        g.setGradientFill (glow);
        fillCircle (g, px, py, radius);
    }

    // The core is half opaque at Z = 0 and fully opaque at Z = 1, with the breath scaling applied
    // before the limit.
    const float a = ControlValues::unit ((0.5f * t + 0.5f) * k2);
    g.setGradientFill (juce::ColourGradient (accentColour.withAlpha (a), px, py,
                                             accentColour.withAlpha (0.6f * a), px + k1 * r, py, true));
    fillCircle (g, px, py, k1 * r);

    g.setColour (accentColour.brighter (0.6f));
    // A bright centre dot of fixed size that does not breathe.
    fillCircle (g, px, py, 0.35f * r);
}

void MatrixPad::paintZReadout (juce::Graphics& g, const Geometry& geo) const
{
    const float size = ControlValues::clampTo (0.026f * std::min (geo.W, geo.H), 10.0f, 16.0f);
    const float boxW = 6.0f * size, boxH = 1.3f * size;
    // The readout box sits inside the square's top-right corner, 4 px in, six font sizes wide and
    // right-aligned.
    const juce::Rectangle<int> box ((int) (geo.square.getRight() - 4.0f - boxW), (int) (geo.square.getY() + 4.0f),
                                    (int) boxW, (int) boxH);

    g.setFont (VarnuFonts::bold (size));
    g.setColour (accentColour);
    g.drawText (zReadoutText(), box, juce::Justification::centredRight, false);
}

void MatrixPad::paintInfoBox (juce::Graphics& g, const Geometry& geo) const
{
    // With no lines set, nothing is drawn; clearInfoLines leads to this.
    if (infoLines[0].isEmpty() && infoLines[1].isEmpty() && infoLines[2].isEmpty())
        return;

    const auto& sq = geo.square;
    const float S = sq.getWidth();
    const float px = sq.getX() + S * ControlValues::unit (x);
    const float py = sq.getY() + (1.0f - ControlValues::unit (y)) * S;
    const float r = puckRadius (S);

    const float size = ControlValues::clampTo (0.028f * std::min (geo.W, geo.H), 10.0f, 16.0f);
    const float bw = 7.0f * size, lineHeight = 1.3f * size;

    // Beside the puck, below and right, unless that would leave the square.
    float left = px + r + 6.0f;
    float top = py + r + 4.0f;

    // On a 400 px square at x = 0, a puck at X 0.9 with r = 28 has px = 360. At size 14, left =
    // 394 overruns 396 - 98, so the box moves to 360 - 28 - 98 - 6 = 228.
    if (left + bw > sq.getRight() - 4.0f)
        left = px - r - bw - 6.0f;

    if (top + 3.0f * lineHeight > sq.getBottom() - 4.0f)
        top = py - r - 3.0f * lineHeight - 4.0f;

    g.setFont (VarnuFonts::bold (size));
    g.setColour (white (0xeb));

    // An empty line keeps its row, so each line always sits at the same height.
    for (int i = 0; i < 3; ++i)
        if (infoLines[(size_t) i].isNotEmpty())
            g.drawText (infoLines[(size_t) i], juce::Rectangle<float> (left, top + (float) i * lineHeight, bw, lineHeight),
                        juce::Justification::centredLeft, false);
}

void MatrixPad::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const auto& sq = geo.square;
    const bool light = lightThemeCache;

    g.setColour (juce::Colour (light ? 0xffe6e6e6 : 0xff0a0a0a));
    g.fillRoundedRectangle (sq, 4.0f);

    // The microphone rings go under the grid so that the grid lines stay visible.
    if (micMode)
        paintMicrophone (g, sq, light);

    paintGrid (g, sq, light);
    paintLabels (g, geo, light);
    paintPuck (g, sq);

    if (zEnabled)
        paintZReadout (g, geo);

    // The info box is drawn last, so it stays above the puck's halos.
    paintInfoBox (g, geo);
}
