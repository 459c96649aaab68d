// The reverb page: type buttons with the spring depth, and the stereo,
// pre-delay, high-cut, low-cut and shimmer icons.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    // Each icon counts as "on" by its own rule; a click always lands on the
    // side of the rule that it toggles to.
    constexpr float predelayOnAboveMs = 0.5f;
    // The filter counts as in below 19500 Hz; highCutText prints "Off" from the same number up.
    // The click targets, 20000 (off) and 4000 (in), lie on either side of it.
    constexpr float highCutOnBelowHz = 19500.0f;
    // The click targets 20 Hz (off) and 150 Hz (in) lie on either side. lowCutText prints "Off"
    // for a rounded value of 25 or less.
    constexpr float lowCutOnAboveHz = 25.0f;
    // This threshold is shared by the stereo and shimmer icons and is compared with both dragged
    // normalised values and raw values. The click targets 0, 0.5 and 0.35 lie on either side of
    // it.
    constexpr float widthOnAbove = 0.001f;

    // Halves away from zero, as the icons' numbers round.
    long long wholeNumber (float v) { return std::llround ((double) v); }

    // The thin outline of the round icons, radius 0.46 x the smaller side.
    float strokeDialRing (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        // The radius is returned so that callers place their contents relative to the ring. A 40 x
        // 30 area gives r = 0.46 x 30 = 13.8.
        const float r = 0.46f * juce::jmin (area.getWidth(), area.getHeight());
        g.setColour (colour);
        g.drawEllipse (area.getCentreX() - r, area.getCentreY() - r, 2.0f * r, 2.0f * r, 1.2f);
        return r;
    }
}

//==============================================================================
void VarnuEditor::bindReverbTypeButton (IconFader& button, const juce::String& name, int index)
{
    button.setName (name);
    button.setDraggable (false);
    // The raw type is rounded to the nearest integer, so a stored 1.0 lights the button with index
    // 1.
    button.setLit (juce::roundToInt (rawValue ("rev_type")) == index);
    button.onClick = [this, index] { reverbTypeButtonOnClick (index); };
    addAndMakeVisible (button);
}

void VarnuEditor::bindDetailIconGestures (IconFader& icon, const char* parameterId)
{
    // Only brackets the drag. Each icon's onValueChange does the writes in between.
    icon.onDragStart = [this, parameterId] { beginGesture (parameterId); };
    icon.onDragEnd = [this, parameterId] { endGesture (parameterId); };
}

void VarnuEditor::bindReverbDetails()
{
    // The Spring button's ring is the spring's modulation depth; its lamp
    // belongs to the type selection alone, so the drag leaves it alone.
    bindDetailIconGestures (springTypeIcon, "rev_spring_lfo_depth");
    // Writes only, with no setLit, so dragging the ring never changes which type button is lit.
    springTypeIcon.onValueChange = [this] (float v) { dragWriteNormalised ("rev_spring_lfo_depth", v); };

    bindDetailIconGestures (revStereoIcon, "rev_stereo");
    revStereoIcon.onValueChange = [this] (float v) { stereoIconOnValueChange (revStereoIcon, "rev_stereo", v); };
    revStereoIcon.onClick = [this] { stereoIconOnClick (revStereoIcon, "rev_stereo"); };
    // The fan reads the icon's ring value at paint time, so it follows the dragged position rather
    // than the parameter.
    revStereoIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool)
    { paintStereoFan (g, a, c, revStereoIcon.value); };

    bindDetailIconGestures (revPredelayIcon, "rev_predelay");
    revPredelayIcon.onValueChange = [this] (float v) { revPredelayIconOnValueChange (v); };
    revPredelayIcon.onClick = [this] { revPredelayIconOnClick(); };
    revPredelayIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { revPredelayIconPaintIcon (g, a, c, lit); };

    bindDetailIconGestures (revHighCutIcon, "rev_highcut");
    revHighCutIcon.onValueChange = [this] (float v) { revHighCutIconOnValueChange (v); };
    revHighCutIcon.onClick = [this] { revHighCutIconOnClick(); };
    revHighCutIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { revHighCutIconPaintIcon (g, a, c, lit); };

    bindDetailIconGestures (revLowCutIcon, "rev_lowcut");
    revLowCutIcon.onValueChange = [this] (float v) { revLowCutIconOnValueChange (v); };
    revLowCutIcon.onClick = [this] { revLowCutIconOnClick(); };
    revLowCutIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { revLowCutIconPaintIcon (g, a, c, lit); };

    bindDetailIconGestures (revShimmerIcon, "rev_shimmer");
    revShimmerIcon.onValueChange = [this] (float v) { revShimmerIconOnValueChange (v); };
    revShimmerIcon.onClick = [this] { revShimmerIconOnClick(); };
    // Draws only a fixed label from no editor state, so it is assigned directly instead of through
    // a capturing lambda.
    revShimmerIcon.paintIcon = revShimmerIconPaintIcon;
}

//==============================================================================
void VarnuEditor::reverbTypeButtonOnClick (int index)
{
    // The index is written in real units, snapped by the range, so 0, 1 and 2 select the types.
    // All three lamps are set at once instead of waiting for the next refresh.
    oneShotRealUnits ("rev_type", (float) index);
    springTypeIcon.setLit (index == 0);
    hallTypeIcon.setLit (index == 1);
    plateTypeIcon.setLit (index == 2);
}

void VarnuEditor::stereoIconOnValueChange (IconFader& icon, const char* parameterId, float v)
{
    dragWriteNormalised (parameterId, v);
    // The lamp is judged from the dragged 0..1 position.
    icon.setLit (v > widthOnAbove);
}

void VarnuEditor::stereoIconOnClick (IconFader& icon, const char* parameterId)
{
    // Judged by the ring, not the parameter. Any width above the threshold goes to 0; otherwise
    // the width goes to 0.5. Ring and lamp change before the write.
    const float target = icon.value > widthOnAbove ? 0.0f : 0.5f;
    icon.setValue (target);
    icon.setLit (target > widthOnAbove);
    oneShotNormalised (parameterId, target);
}

void VarnuEditor::refreshStereoIcon (IconFader& icon, const char* parameterId)
{
    const float width = rawValue (parameterId);
    // Ring and lamp both come from the raw value, and the lamp uses the same threshold as drag and
    // click.
    refreshIcon (icon, width, width > widthOnAbove, {});
}

void VarnuEditor::refreshReverbDetails()
{
    // Each lamp by the same rule as the icon's own drag and click. The Spring
    // ring (the modulation depth) is fed with the other knobs by the timer.
    const int type = juce::roundToInt (rawValue ("rev_type"));
    // The type buttons get no ring value, only their lamps.
    refreshIcon (springTypeIcon, {}, type == 0, {});
    refreshIcon (hallTypeIcon, {}, type == 1, {});
    refreshIcon (plateTypeIcon, {}, type == 2, {});

    refreshStereoIcon (revStereoIcon, "rev_stereo");
    // The ring gets the normalised position, while the lamp is judged in real milliseconds. A
    // pre-delay of 0.4 ms moves the ring but stays unlit.
    refreshIcon (revPredelayIcon, normalisedValue ("rev_predelay"), rawValue ("rev_predelay") > predelayOnAboveMs, {});
    refreshIcon (revHighCutIcon, normalisedValue ("rev_highcut"), rawValue ("rev_highcut") < highCutOnBelowHz, {});
    refreshIcon (revLowCutIcon, normalisedValue ("rev_lowcut"), rawValue ("rev_lowcut") > lowCutOnAboveHz, {});
    // Read once and used for both ring and lamp, so the two cannot disagree within one refresh.
    const float shimmer = rawValue ("rev_shimmer");
    refreshIcon (revShimmerIcon, shimmer, shimmer > widthOnAbove, {});
}

void VarnuEditor::revPredelayIconOnValueChange (float v)
{
    dragWriteNormalised ("rev_predelay", v);
    // The lamp is judged after the write, from the raw value, so the threshold applies to real
    // units rather than to the dragged 0..1 position.
    revPredelayIcon.setLit (rawValue ("rev_predelay") > predelayOnAboveMs);
}

void VarnuEditor::revHighCutIconOnValueChange (float v)
{
    dragWriteNormalised ("rev_highcut", v);
    // As for pre-delay: the write comes first, then the lamp is judged from the resulting cutoff
    // in Hz.
    revHighCutIcon.setLit (rawValue ("rev_highcut") < highCutOnBelowHz);
}

void VarnuEditor::revLowCutIconOnValueChange (float v)
{
    dragWriteNormalised ("rev_lowcut", v);
    // The lamp is judged in Hz after the write; a rounded 25 Hz or less shows unlit.
    revLowCutIcon.setLit (rawValue ("rev_lowcut") > lowCutOnAboveHz);
}

void VarnuEditor::revShimmerIconOnValueChange (float v)
{
    dragWriteNormalised ("rev_shimmer", v);
    revShimmerIcon.setLit (v > widthOnAbove);
}

namespace
{
    // A click on a filter icon: write the target in real units, then show the
    // written position on the ring and light the icon when the filter is in.
    void clickFilterIcon (VarnuEditor& editor, IconFader& icon, const char* parameterId, float target, bool lit)
    {
        // The write comes first; the ring then shows the snapped and clamped position of the
        // target. An unknown ID leaves the ring unchanged but still sets the lamp.
        editor.oneShotRealUnits (parameterId, target);
        if (auto* p = editor.lookupParameter (parameterId))
            icon.setValue (juce::jlimit (0.0f, 1.0f, VarnuEditor::normalisedForReal (*p, target)));
        icon.setLit (lit);
    }
}

void VarnuEditor::revPredelayIconOnClick()
{
    const bool wasOn = rawValue ("rev_predelay") > predelayOnAboveMs;
    // Off writes 0 ms; on writes 20 ms, which lies above the 0.5 ms threshold, so the lamp lights.
    clickFilterIcon (*this, revPredelayIcon, "rev_predelay", wasOn ? 0.0f : 20.0f, ! wasOn);
}

void VarnuEditor::revHighCutIconOnClick()
{
    const bool wasOn = rawValue ("rev_highcut") < highCutOnBelowHz;
    // A cutoff of 19000 counts as in, and the click writes 20000, which is off. A cutoff of 20000
    // makes the click write 4000.
    clickFilterIcon (*this, revHighCutIcon, "rev_highcut", wasOn ? 20000.0f : 4000.0f, ! wasOn);
}

void VarnuEditor::revLowCutIconOnClick()
{
    const bool wasOn = rawValue ("rev_lowcut") > lowCutOnAboveHz;
    // A cutoff of 20 counts as off, so the click writes 150. Anything above 25 makes the click
    // write 20.
    clickFilterIcon (*this, revLowCutIcon, "rev_lowcut", wasOn ? 20.0f : 150.0f, ! wasOn);
}

void VarnuEditor::revShimmerIconOnClick()
{
    // Judged by the parameter, not the ring: automation may have moved it.
    const float target = normalisedValue ("rev_shimmer").value_or (0.0f) > widthOnAbove ? 0.0f : 0.35f;
    // An unknown ID counts as off, giving a target of 0.35. The write then does nothing, but ring
    // and lamp still change.
    oneShotNormalised ("rev_shimmer", target);
    revShimmerIcon.setValue (target);
    revShimmerIcon.setLit (target > widthOnAbove);
}

//==============================================================================
juce::String VarnuEditor::predelayText (float ms)
{
    // Halves round away from zero: 2.5 ms reads "3" and -2.5 reads "-3".
    return juce::String (wholeNumber (ms));
}

juce::String VarnuEditor::highCutText (float hz)
{
    // 4000 Hz reads "4.0k". 999.6 rounds to 1000 and reads "1.0k". 640.4 reads "640".
    const auto n = wholeNumber (hz);
    // The comparison uses the rounded value, so 19500.4 rounds to 19500 and reads "Off".
    if (n >= (long long) highCutOnBelowHz)
        return "Off";
    if (n < 1000)
        return juce::String (n);
    return juce::String ((double) n / 1000.0, 1) + "k";
}

juce::String VarnuEditor::lowCutText (float hz)
{
    const auto n = wholeNumber (hz);
    // 25.4 rounds to 25 and reads "Off"; 25.6 rounds to 26 and reads "26".
    return n <= (long long) lowCutOnAboveHz ? juce::String ("Off") : juce::String (n);
}

void VarnuEditor::paintStereoFan (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                  float ringValue)
{
    const float v = juce::jlimit (0.0f, 1.0f, ringValue);
    const float cx = area.getCentreX();
    const float baseY = area.getY() + 0.68f * area.getHeight();
    // The line length is 0.55 times the smaller side, measured from a base point 68 % down the
    // area.
    const float length = 0.55f * juce::jmin (area.getWidth(), area.getHeight());
    // From a narrow upward bundle at 0 to a half circle at 1.
    const float halfSpread = 0.15f + 1.42f * v;

    g.setColour (colour);
    for (int k = 0; k < 9; ++k)
    {
        // Nine lines in eight equal steps from -halfSpread to +halfSpread, with k = 4 vertical.
        // Angles are measured from straight up, so sin gives x and cos gives the rise. At v = 1
        // the half spread is 1.57 rad, which puts the outer lines nearly horizontal.
        const float a = -halfSpread + (float) k * halfSpread / 4.0f;
        g.drawLine (cx, baseY, cx + length * std::sin (a), baseY - length * std::cos (a), 1.2f);
    }
}

void VarnuEditor::paintPredelayDial (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                     float ringValue, float predelayMs)
{
    const float cx = area.getCentreX(), cy = area.getCentreY();
    const float r = strokeDialRing (g, area, colour);
    const float v = juce::jlimit (0.0f, 1.0f, ringValue);

    // Below 0.001 no wedge or needle is drawn, only the ring and the number.
    if (v > 0.001f)
    {
        // A wedge from 12 o'clock, clockwise through the ring value, with a
        // needle on its leading edge.
        const float outer = 0.95f * r;
        // The pie angles start at 12 o'clock and run clockwise. A ring value of 0.25 reaches 3
        // o'clock.
        const float angle = juce::MathConstants<float>::twoPi * v;
        juce::Path wedge;
        wedge.addPieSegment (cx - outer, cy - outer, 2.0f * outer, 2.0f * outer, 0.0f, angle, 0.0f);
        g.setColour (colour.withAlpha ((juce::uint8) 0x4c));
        g.fillPath (wedge);

        // The needle runs from 45 % to 95 % of the radius, along the wedge's leading edge.
        const float inner = 0.45f * r;
        g.setColour (colour);
        g.drawLine (cx + inner * std::sin (angle), cy - inner * std::cos (angle), cx + outer * std::sin (angle),
                    cy - outer * std::cos (angle), 1.4f);
    }

    const float m = 0.78f * r;
    const float b = 1.1f * m;
    // The box is 2m wide and 1.1m high, with its top 0.55m above the centre, so it is centred
    // vertically on the dial. The number takes its top 68 % and "ms" starts at 62 %.
    const juce::Rectangle<float> box (cx - m, cy - 0.55f * m, 2.0f * m, b);
    const auto number = predelayText (predelayMs);

    g.setColour (colour);
    // A 30 px area gives r = 13.8, which shows the unit. A 24 px area gives r = 11.04, which shows
    // the number alone.
    if (r > 12.0f)
    {
        g.setFont (VarnuFonts::bold (juce::jmax (8.0f, m)));
        g.drawFittedText (number, PaintHelpers::snapped (box.withHeight (0.68f * b)), juce::Justification::centred,
                          1, 0.6f);
        g.setFont (VarnuFonts::plain (juce::jmax (6.0f, 0.42f * r)));
        g.drawFittedText ("ms", PaintHelpers::snapped ({ box.getX(), box.getY() + 0.62f * b, 2.0f * m, 0.38f * b }),
                          juce::Justification::centredTop, 1, 0.6f);
    }
    else
    {
        // Too small for the unit: the number alone.
        g.setFont (VarnuFonts::bold (juce::jmax (8.0f, 0.95f * r)));
        g.drawFittedText (number, PaintHelpers::snapped (box), juce::Justification::centred, 1, 0.6f);
    }
}

void VarnuEditor::paintCutCurve (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool highCut,
                                 float cutoffHz)
{
    const float cx = area.getCentreX(), cy = area.getCentreY();
    const float r = strokeDialRing (g, area, colour);

    // A flat line that rolls off to the right (high cut) or, mirrored, rises
    // from the left (low cut).
    juce::Path curve;
    if (highCut)
    {
        // The high cut is flat at 0.45r above the centre, then bends down past the control point
        // to end 0.1r below the centre on the right. The low cut mirrors this in x.
        curve.startNewSubPath (cx - 0.55f * r, cy - 0.45f * r);
        curve.lineTo (cx + 0.05f * r, cy - 0.45f * r);
        curve.quadraticTo (cx + 0.25f * r, cy - 0.45f * r, cx + 0.55f * r, cy + 0.1f * r);
    }
    else
    {
        curve.startNewSubPath (cx - 0.55f * r, cy + 0.1f * r);
        curve.quadraticTo (cx - 0.25f * r, cy - 0.45f * r, cx - 0.05f * r, cy - 0.45f * r);
        curve.lineTo (cx + 0.55f * r, cy - 0.45f * r);
    }
    g.strokePath (curve, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setFont (VarnuFonts::bold (juce::jmax (7.0f, 0.55f * r)));
    // The text fills the band from 42 % to 92 % of the height, below the curve's flat part.
    const juce::Rectangle<float> textArea (area.getX(), area.getY() + 0.42f * area.getHeight(), area.getWidth(),
                                           0.5f * area.getHeight());
    g.drawFittedText (highCut ? highCutText (cutoffHz) : lowCutText (cutoffHz), PaintHelpers::snapped (textArea),
                      juce::Justification::centred, 1, 0.6f);
}

void VarnuEditor::revPredelayIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    // The wedge follows the icon's ring value; the number follows the parameter's raw
    // milliseconds.
    paintPredelayDial (g, area, colour, revPredelayIcon.value, rawValue ("rev_predelay"));
}

void VarnuEditor::revHighCutIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    // No ring value is drawn for the cut icons. Curve and number come from the cutoff read at
    // paint time.
    paintCutCurve (g, area, colour, true, rawValue ("rev_highcut"));
}

void VarnuEditor::revLowCutIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    paintCutCurve (g, area, colour, false, rawValue ("rev_lowcut"));
}

void VarnuEditor::revShimmerIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    g.setColour (colour);
    g.setFont (VarnuFonts::bold (juce::jmax (9.0f, 0.3f * area.getHeight())));
    // The font height is 0.3 times the area height, at least 9, and drawFittedText may squeeze the
    // word down to 55 % of its width.
    g.drawFittedText ("Shimmer", PaintHelpers::snapped (area), juce::Justification::centred, 1, 0.55f);
}
