/*
 * Draws and drives a round control that can act as a button, a value knob or a status lamp. A
 * press becomes a click (onClick on release) unless the pointer moves past the dead zone. Past it,
 * the press becomes a drag that sets value and fires onDragStart, onValueChange and onDragEnd.
 * Each wheel step fires all three at once. paint draws the ring first (steady strobe glow, moving
 * strobe segments or value arc, chosen in drawRing) and then either a dim icon or, when lit, a
 * glowing disc with the icon on top. Callers change state through the setters or by writing
 * members and then repainting.
 */
#include "shared/controls/IconFader.h"

#include "shared/controls/ControlValues.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <cmath>

namespace
{
    constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;
    // Angles are in radians, clockwise from twelve o'clock as addCentredArc measures them, so the
    // ring spans 270 degrees with its gap at the bottom.
    constexpr float ringStart = -135.0f * degrees;   // clockwise from straight up
    constexpr float ringEnd = 135.0f * degrees;
    constexpr float ringSpan = ringEnd - ringStart;

    void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float width)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
        g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::Colour white (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }
}

IconFader::IconFader() = default;
IconFader::~IconFader() = default;

//==============================================================================
void IconFader::mouseDown (const juce::MouseEvent& e)
{
    // The drag is measured from where the press started, and dragged is cleared so that each press
    // starts out as a click.
    dragStartY = e.y;
    dragStartValue = value;
    dragged = false;
}

void IconFader::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggable)
        return;

    // A hand that shakes during a click must not turn it into an edit.
    if (std::abs (e.y - dragStartY) <= dragDeadZone)
        return;

    if (! dragged)
    {
        dragged = true;

        if (onDragStart)
            onDragStart();
    }

    // The value is rebuilt from the start of the drag rather than stepped, so no rounding builds
    // up. Dragging 30 px up from 0.5 gives 0.5 + 30/120 = 0.75. Dragging 90 px up gives 1.25,
    // which ControlValues::unit is expected to pull back to 1.
    const float v = ControlValues::unit (dragStartValue + (float) (dragStartY - e.y) / pixelsForFullRange);

    // Once the value sits at a limit, further movement yields the same v and fires nothing.
    if (std::abs (v - value) > changeThreshold)
    {
        value = v;

        if (onValueChange)
            onValueChange (v);

        repaint();
    }
}

void IconFader::mouseUp (const juce::MouseEvent& e)
{
    // A press that never left the dead zone counts as a click. This includes every press on a
    // fader that is not draggable, because mouseDrag returns before it can set dragged.
    if (dragged)
    {
        if (onDragEnd)
            onDragEnd();
    }
    else if (onClick)
    {
        // The timestamp is stored before onClick runs, so the callback can read the time of this
        // release.
        clickTime = e.eventTime;
        onClick();
    }

    dragged = false;
}

void IconFader::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A non-finite wheel delta is dropped before it can reach value.
    if (! draggable || ! std::isfinite (wheel.deltaY))
        return;

    // With deltaY of 1.0, a value of 0.5 becomes 0.53. A fractional delta from smooth scrolling
    // moves the value proportionally.
    const float v = ControlValues::unit (value + wheelStep * wheel.deltaY);

    // Written as a negation so that a NaN difference also returns early.
    if (! (std::abs (v - value) > changeThreshold))
        return;

    // Each wheel step is one complete edit for the host.
    if (onDragStart)
        onDragStart();

    value = v;

    if (onValueChange)
        onValueChange (v);

    if (onDragEnd)
        onDragEnd();

    repaint();
}

//==============================================================================
void IconFader::setName (const juce::String& newCaption)
{
    caption = newCaption;
    repaint();
}

void IconFader::setLit (bool shouldBeLit)
{
    lit = shouldBeLit;
    repaint();
}

void IconFader::setDraggable (bool shouldBeDraggable)
{
    draggable = shouldBeDraggable;
    repaint();
}

void IconFader::setValue (float newValue)
{
    value = ControlValues::unit (newValue);
    repaint();
}

void IconFader::setAccentColour (juce::Colour newAccent)
{
    accentColour = newAccent;
    repaint();
}

void IconFader::setHintText (const juce::String& text)
{
    // No repaint, since the hint text is never drawn.
    hintText = text;
}

void IconFader::clearFlash()
{
    flashOn = false;
    flashLevel = 0.0f;
    repaint();
}

juce::Rectangle<float> IconFader::iconBox() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Same r as paint uses. A 40 x 30 fader gives r = 13.5 and side 16.2, so the box starts at
    // (11.9, 6.9).
    const float r = 0.45f * std::min (w, h);
    const float side = 1.2f * r;
    return { w / 2.0f - side / 2.0f, h / 2.0f - side / 2.0f, side, side };
}

//==============================================================================
void IconFader::drawRing (juce::Graphics& g, float cx, float cy, float R, float s, juce::Colour track) const
{
    // Locked strobe: a wide translucent stroke under a thin bright one, over the full span, with
    // no motion.
    if (strobe && locked)
    {
        g.setColour (accentColour.withAlpha (0.3f));
        strokeArc (g, cx, cy, R, ringStart, ringEnd, 1.8f * s);
        g.setColour (accentColour.brighter (0.4f));
        strokeArc (g, cx, cy, R, ringStart, ringEnd, s);
        return;
    }

    if (strobe)
    {
        g.setColour (track);
        strokeArc (g, cx, cy, R, ringStart, ringEnd, s);
        g.setColour (accentColour.withAlpha (lit ? 0.95f : 0.45f));

        // Three 27-degree segments spaced a third of the ring apart, shifted by the phase and
        // wrapped with floor. At phase 0.9 the centres are at 108, -72 and 18 degrees. A segment
        // near either end is clipped to the ring.
        const float phase = std::isfinite (strobePhase) ? strobePhase : 0.0f;

        for (int k = 0; k < 3; ++k)
        {
            const float q = (float) k / 3.0f + phase;
            const float p = q - std::floor (q);
            const float centre = ringStart + ringSpan * p;
            const float from = std::max (ringStart, centre - 13.5f * degrees);
            const float to = std::min (ringEnd, centre + 13.5f * degrees);

            if (from < to)
                strokeArc (g, cx, cy, R, from, to, s);
        }
        return;
    }

    // A fader that is neither strobing nor draggable shows no ring at all.
    if (! draggable)
        return;

    g.setColour (track);
    strokeArc (g, cx, cy, R, ringStart, ringEnd, s);

    const float v = ControlValues::unit (value);
    // A value of 0.5 puts the end straight up at 0 radians. The dot's sin and cos terms turn that
    // clockwise-from-up angle into screen x and y.
    const float end = ringStart + ringSpan * v;

    // At value 0 only the dot is drawn, sitting at the ring's start.
    if (v > 0.0f)
    {
        g.setColour (accentColour.withAlpha (lit ? 0.7f : 0.35f));
        strokeArc (g, cx, cy, R, ringStart, end, s);
    }

    const float dot = 0.6f * s;
    g.setColour (accentColour.withAlpha (1.0f));
    g.fillEllipse (cx + R * std::sin (end) - dot, cy - R * std::cos (end) - dot, 2.0f * dot, 2.0f * dot);
}

void IconFader::drawCaption (juce::Graphics& g, juce::Rectangle<float> box, float r, juce::Colour colour) const
{
    if (caption.isEmpty())
        return;

    // The font scales with r but never drops below 7.
    auto font = VarnuFonts::bold (std::max (7.0f, 0.34f * r));
    const float textWidth = juce::GlyphArrangement::getStringWidth (font, caption);
    const float room = 0.95f * box.getWidth();

    // A long caption is squeezed to fit rather than cut.
    if (textWidth > room && textWidth > 0.0f)
        font.setHorizontalScale (font.getHorizontalScale() * room / textWidth);

    g.setFont (font);
    g.setColour (colour);
    g.drawText (caption, box, juce::Justification::centred, false);
}

void IconFader::drawIcon (juce::Graphics& g, juce::Rectangle<float> box, float r, juce::Colour colour) const
{
    if (paintIcon)
        paintIcon (g, box, colour, lit);
    else
        drawCaption (g, box, r, colour);
}

void IconFader::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float cx = w / 2.0f, cy = h / 2.0f;
    // For a 40 x 40 fader, r is 18, the ring radius R is 19 and the stroke width s is 2.7. The
    // stroke never gets thinner than 2.
    const float r = 0.45f * std::min (w, h);
    const float R = r + 1.0f;
    const float s = std::max (2.0f, 0.15f * r);
    const bool light = lightTheme;

    const juce::Colour track (light ? 0xffd8d8d8 : 0xff222222);
    const juce::Colour ringColour = lit ? accentColour : juce::Colour (light ? 0xff999999 : 0xff555555);

    drawRing (g, cx, cy, R, s, track);

    const auto box = iconBox();

    // An unlit fader gets no disc. The icon painter receives the grey ring colour, while a caption
    // uses its own grey.
    if (! lit)
    {
        if (paintIcon)
            paintIcon (g, box, ringColour, false);
        else
            drawCaption (g, box, r, juce::Colour (light ? 0xff666666 : 0xffaaaaaa));
        return;
    }

    const float gr = 0.78f * r;
    auto base = accentColour;

    // A level of 0 dims the accent to 45 % brightness. A level of 1 gives full brightness mixed 35
    // % towards white.
    if (flashOn)
    {
        const float level = ControlValues::unit (flashLevel);
        base = accentColour.withMultipliedBrightness (0.45f + 0.55f * level)
                           .interpolatedWith (juce::Colours::white, 0.35f * level);
    }

    const juce::Rectangle<float> glow (cx - gr, cy - gr, 2.0f * gr, 2.0f * gr);

    // The light theme draws a flat, less saturated disc with a dark icon and skips the gradients
    // and rim.
    if (light)
    {
        g.setColour (base.withMultipliedSaturation (0.65f).brighter (0.1f));
        g.fillEllipse (glow);
        drawIcon (g, box, r, juce::Colour (0xff404040));
        return;
    }

    // Gradients need a non-empty circle; a fader too small to show one
    // still draws its icon.
    if (gr > 0.0f)
    {
        // A radial glow from the centre out to the rim, then a white sheen that fades from the top
        // to just below the centre.
        g.setGradientFill (juce::ColourGradient (base.brighter (0.3f).withAlpha ((juce::uint8) 0xc7), cx, cy,
                                                 base.withAlpha ((juce::uint8) 0x59), cx + gr, cy, true));
        g.fillEllipse (glow);
        g.setGradientFill (juce::ColourGradient (white (0x33), cx, cy - gr, white (0x00), cx, cy + 0.1f * gr, false));
        g.fillEllipse (glow);
    }

    // The icon is painted after the glow so that it sits on top, and before the rim so that the
    // rim stays crisp.
    drawIcon (g, box, r, juce::Colour (0xff000000));

    if (gr > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (white (0x61), cx - 0.7f * gr, cy - 0.7f * gr,
                                                 white (0x14), cx + 0.7f * gr, cy + 0.7f * gr, false));
        g.drawEllipse (glow, 1.3f);
    }
}
