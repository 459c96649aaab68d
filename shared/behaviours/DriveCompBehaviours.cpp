// The drive page's clip type and amp match, and the compressor page's type
// and side-chain skip faders: what their clicks and rings write, and the
// small pictures they draw of what they do.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // The three curve pictures keep the lower 0.32 of the box for a caption.
    constexpr float captionShare = 0.32f;

    // The caption band is the bottom 0.32 of the box. For a 50-tall box it is 16 tall and starts
    // 16 above the bottom. The jmin caps the band at the box's own height.
    juce::Rectangle<float> captionBand (juce::Rectangle<float> area)
    {
        const float b = juce::jmin (area.getHeight(), captionShare * area.getHeight());
        return { area.getX(), area.getBottom() - b, area.getWidth(), b };
    }

    // Height of the picture above the caption band.
    float pictureHeight (juce::Rectangle<float> area)
    {
        // This is 0.68 of the box height, so 34 for a 50-tall box. jmax keeps it from going below
        // zero when the height is negative.
        return juce::jmax (0.0f, area.getHeight() - captionShare * area.getHeight());
    }

    void drawPictureCaption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                             juce::Colour colour)
    {
        // The font is 0.65 of the caption band's height, but never below 8. For a 50-tall box the
        // band is 16, which gives 10.4.
        const auto font = VarnuFonts::bold (juce::jmax (8.0f, 0.65f * captionShare * area.getHeight()));
        PaintHelpers::drawCaption (g, text, captionBand (area), font, colour);
    }

    // Each character gives the base width of its soft knee and the ratio above the threshold.
    // compKneeHalfWidth and compPictureLevel read these.
    struct CompressorCharacter
    {
        float kneeBase, ratio;
    };

    // Character 1 is Snappy and 2 is Warm. Any other value, including out-of-range ones, falls to
    // Natural. This matches the order of compTypeCaption, where 0 is Natural.
    CompressorCharacter characterFor (int character)
    {
        switch (character)
        {
            case 1:  return { 0.04f, 14.0f };   // Snappy
            case 2:  return { 0.1f, 4.0f };     // Warm
            default: return { 0.16f, 1.6f };    // Natural
        }
    }

    // Level of a plucked note over the picture's time axis: a quick swell,
    // then an exponential decay.
    float noteEnvelope (float t)
    {
        // Both branches give 1 at t = 0.16, so the curve is continuous. Traced: t = 0.08 gives
        // 0.5^0.65 ≈ 0.64, and t = 1 gives exp(-2.52) ≈ 0.08.
        return t < 0.16f ? std::pow (t / 0.16f, 0.65f) : std::exp (-3.0f * (t - 0.16f));
    }

    // A click on a three-way selector: the next choice (2 wraps to 0) as one
    // gesture, then the icon shows it.
    void selectNextOfThree (VarnuEditor& editor, const char* parameterId, IconFader& icon)
    {
        // When the parameter is missing, nothing is written, but the icon still repaints.
        if (editor.lookupParameter (parameterId) != nullptr)
        {
            const int n = juce::roundToInt (editor.rawValue (parameterId));
            // Adding 3 and taking the modulo again keeps the result in 0..2 even for a negative
            // stored value. For example, 2 becomes 0 and -2 becomes 2.
            editor.oneShotRealUnits (parameterId, (float) (((n + 1) % 3 + 3) % 3));
        }
        icon.repaint();
    }

    // scale * limit * tanh (s / (spread * limit)): a soft approach to
    // scale * limit. A limit of zero (a picture with no height) gives a flat
    // line instead of 0 / 0.
    float softLimit (float s, float limit, float scale, float spread)
    {
        // The negated test also rejects negative limits and NaN, not only zero.
        if (! (limit > 0.0f))
            return 0.0f;
        // With scale 1 and spread 1, an input equal to the limit comes out at tanh(1) ≈ 0.76 of
        // the limit.
        return scale * limit * std::tanh (s / (spread * limit));
    }
}

//==============================================================================
juce::String VarnuEditor::compTypeCaption (int character)
{
    static const char* const captions[] = { "Natural", "Snappy", "Warm" };
    // jlimit sends out-of-range characters to the nearest end, so -1 shows Natural and 5 shows
    // Warm.
    return captions[juce::jlimit (0, 2, character)];
}

float VarnuEditor::compKneeHalfWidth (int character, float kneeSoft)
{
    // Knee softness adds up to 0.5 to the character's base, and the sum is halved. Natural at
    // softness 1 gives (0.5 + 0.16) * 0.5 = 0.33. Snappy at softness 0 gives 0.02.
    return (0.5f * kneeSoft + characterFor (character).kneeBase) * 0.5f;
}

// The static curve has a threshold at 0.4 and a quadratic knee of half-width q on each side of it.
// The knee meets the upper line exactly at threshold + q, where it returns threshold + q / ratio.
float VarnuEditor::compPictureLevel (int character, float kneeSoft, float level)
{
    constexpr float threshold = 0.4f;
    const float q = compKneeHalfWidth (character, kneeSoft);
    const float ratio = characterFor (character).ratio;

    if (level <= threshold - q)
        return level;
    // Warm (ratio 4) at softness 0 has q = 0.05. An input of 1.0 then comes out at 0.4 + 0.6 / 4 =
    // 0.55.
    if (level >= threshold + q)
        return threshold + (level - threshold) / ratio;

    const float into = level - (threshold - q);
    // Warm at softness 0 with an input of exactly 0.4 gives into = 0.05 and a cut of 0.75 * 0.0025
    // / 0.2 ≈ 0.009, so the output is 0.391. If q were zero, the two tests above would catch every
    // level, so this division is never reached.
    return level - (1.0f - 1.0f / ratio) * into * into / (4.0f * q);
}

juce::String VarnuEditor::clipTypeCaption (int type)
{
    // The caption order follows clipPictureOutput: 0 clips hard, 1 is the plain tanh, and 2 is the
    // wider, taller tanh.
    static const char* const captions[] = { "Classic", "Warm", "Smooth" };
    return captions[juce::jlimit (0, 2, type)];
}

VarnuEditor::ClipLimits VarnuEditor::clipLimits (float asymmetry, float amplitude)
{
    // Asymmetry 0..1 maps a to -0.9..0.9. At 0.5 both sides are 0.65 * amplitude. At 1 the
    // positive side is 1.9 * 0.65 ≈ 1.24 * amplitude and the negative side stops at its 0.15
    // floor, about 0.1 * amplitude.
    const float a = (asymmetry - 0.5f) * 1.8f;
    return { juce::jmax (0.15f, 1.0f + a) * 0.65f * amplitude, juce::jmax (0.15f, 1.0f - a) * 0.65f * amplitude };
}

float VarnuEditor::clipPictureOutput (int type, float input, ClipLimits limits)
{
    const float P = limits.positive, N = limits.negative;

    // Type 0 is a hard clamp to +P and -N.
    if (type == 0)
        return input >= 0.0f ? juce::jmin (P, input) : juce::jmax (-N, input);

    // Any other type uses tanh. At an input equal to the limit, type 1 gives about 0.76 of it.
    // Type 2 gives 1.15 * tanh(1 / 1.7) ≈ 0.61, but it approaches 1.15 times the limit for large
    // inputs.
    const float scale = type == 1 ? 1.0f : 1.15f;
    const float spread = type == 1 ? 1.0f : 1.7f;
    // The negative half mirrors the positive call, using its own limit N.
    return input >= 0.0f ? softLimit (input, P, scale, spread) : -softLimit (-input, N, scale, spread);
}

//==============================================================================
// Compressor character and knee.
void VarnuEditor::compTypeIconOnClick()
{
    // The click only cycles the character. The ring's drag writes the knee softness instead.
    selectNextOfThree (*this, "comp_type", compTypeIcon);
}

void VarnuEditor::refreshCompressorDetails()
{
    // The picture and caption follow the character, which its painter reads;
    // the ring (the knee) is fed by the timer.
    const int character = juce::roundToInt (rawValue ("comp_type"));
    // The painted cache limits repaints to real changes of character, because the timer calls this
    // often.
    if (character != painted.compressorCharacter)
    {
        painted.compressorCharacter = character;
        compTypeIcon.repaint();
    }
}

void VarnuEditor::compTypeIconOnValueChange (float v)
{
    // The ring value is the knee softness. The character stays with the click alone.
    dragWriteNormalised ("comp_knee_soft", v);
}

void VarnuEditor::compTypeIconOnDragStart()
{
    beginGesture ("comp_knee_soft");
}

void VarnuEditor::compTypeIconOnDragEnd()
{
    endGesture ("comp_knee_soft");
}

// A note's level over time before (thin) and after (bold) the compressor,
// the gap between them shaded, under a faint threshold line.
void VarnuEditor::compTypeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    const int character = juce::roundToInt (rawValue ("comp_type"));
    // The softness is clamped to 0..1, so the knee half-width never drops below Snappy's 0.02.
    const float k = juce::jlimit (0.0f, 1.0f, rawValue ("comp_knee_soft"));

    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    // The time axis runs from t = 0 at L to t = 1 at L + W. Level 1 reaches T and level 0 sits at
    // B.
    const float L = x + 0.06f * w, W = 0.88f * w;
    const float T = y + 2.0f, B = y + pictureHeight (area) - 1.0f, H = B - T;

    const auto dry = PaintHelpers::sampleCurve<60> ([&] (float t)
                                                    { return juce::Point<float> (L + t * W, B - noteEnvelope (t) * H); });
    const auto compressed = PaintHelpers::sampleCurve<60> (
        [&] (float t)
        { return juce::Point<float> (L + t * W, B - compPictureLevel (character, k, noteEnvelope (t)) * H); });

    // The outline runs along the dry curve and then back along the compressed curve in reverse.
    // This closes one loop around the gap; without the reversal the closing edge would cross the
    // shape.
    auto reduction = PaintHelpers::polyline (dry);
    for (auto it = compressed.rbegin(); it != compressed.rend(); ++it)
        reduction.lineTo (*it);
    reduction.closeSubPath();

    g.setColour (colour.withAlpha (0.2f));
    // The faint line sits at level 0.4, the same threshold that compPictureLevel uses.
    PaintHelpers::lineAtRow (g, B - 0.4f * H, L, L + W);
    g.setColour (colour.withAlpha (0.22f));
    // The threshold and the shading are drawn first so that both strokes sit on top of them.
    g.fillPath (reduction);
    g.setColour (colour.withAlpha (0.45f));
    g.strokePath (PaintHelpers::polyline (dry), juce::PathStrokeType (1.0f));
    g.setColour (colour);
    g.strokePath (PaintHelpers::polyline (compressed), juce::PathStrokeType (1.6f));

    drawPictureCaption (g, area, compTypeCaption (character), colour);
}

//==============================================================================
// Side-chain skip faders: the higher the ring, the more of that band the
// detector leaves out. Skip High therefore writes its low-pass inverted.
void VarnuEditor::bindSidechainSkipKnob (IconFader& fader, const char* label, const char* parameterId, bool invert)
{
    // The lambdas below keep the raw parameterId and label pointers, so both must stay valid for
    // as long as the fader lives.
    fader.setName (label);
    fader.setDraggable (true);
    fader.setLit (true);
    // With no value available, the fader keeps its current value. Otherwise Skip High shows 1
    // minus the stored low-pass value.
    if (auto v = normalisedValue (parameterId))
        fader.setValue (juce::jlimit (0.0f, 1.0f, invert ? 1.0f - *v : *v));

    fader.onValueChange = [this, parameterId, invert] (float v)
    { sidechainSkipIconOnValueChange (parameterId, invert, v); };
    fader.onDragStart = [this, parameterId] { sidechainSkipIconOnDragStart (parameterId); };
    fader.onDragEnd = [this, parameterId] { sidechainSkipIconOnDragEnd (parameterId); };
    fader.paintIcon = [this, parameterId, invert, label] (juce::Graphics& g, juce::Rectangle<float> a,
                                                          juce::Colour c, bool lit)
    { sidechainSkipIconPaintIcon (g, a, c, lit, parameterId, invert, label); };

    addAndMakeVisible (fader);
    // The fader is added as a child but starts hidden.
    fader.setVisible (false);
}

void VarnuEditor::sidechainSkipIconOnValueChange (const char* parameterId, bool invert, float v)
{
    // The inversion mirrors the one used at binding. A Skip High ring at 0.8 writes 0.2.
    dragWriteNormalised (parameterId, invert ? 1.0f - v : v);
}

void VarnuEditor::sidechainSkipIconOnDragStart (const char* parameterId)
{
    beginGesture (parameterId);
}

void VarnuEditor::sidechainSkipIconOnDragEnd (const char* parameterId)
{
    endGesture (parameterId);
}

// The detector filter's edge: a falling (low-pass) or rising (high-pass)
// sigmoid whose corner moves with the skip amount.
void VarnuEditor::sidechainSkipIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                              bool, const char* parameterId, bool invert, const char* label)
{
    // A missing value draws the picture as if it were at the midpoint.
    const float v = normalisedValue (parameterId).value_or (0.5f);
    // A plain fader moves the corner from -0.2 (v = 0) to 0.75 (v = 1). An inverted one moves it
    // from 0.25 (v = 0) to 1.2 (v = 1). A stored 0.2 under inversion gives 1.2 - 0.95 * 0.8 =
    // 0.44.
    const float corner = invert ? 1.2f - 0.95f * (1.0f - v) : 0.95f * v - 0.2f;

    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    const float L = x + 0.05f * w, W = 0.9f * w;
    const float T = y + 2.0f, H = (y + pictureHeight (area) - 1.0f) - T;

    const auto edge = PaintHelpers::sampleCurve<40> (
        [&] (float t)
        {
            // This is a logistic of steepness 16, which equals 0.5 exactly where t meets the
            // corner.
            const float s = 1.0f / (1.0f + std::exp (-16.0f * (t - corner)));
            const float level = invert ? 1.0f - s : s;
            // Level 1 is drawn at the top row T, which is the faint line drawn below.
            return juce::Point<float> (L + t * W, T + (1.0f - level) * H);
        });

    g.setColour (colour.withAlpha (0.2f));
    PaintHelpers::lineAtRow (g, T, L, L + W);
    g.setColour (colour);
    g.strokePath (PaintHelpers::polyline (edge), juce::PathStrokeType (1.5f));

    drawPictureCaption (g, area, juce::String (label), colour);
}

//==============================================================================
// Clip type and asymmetry.
void VarnuEditor::clipTypeIconOnClick()
{
    // The click cycles the clip type. The ring drag writes the asymmetry.
    selectNextOfThree (*this, "circuit_clip_type", clipTypeIcon);
}

void VarnuEditor::clipTypeIconOnValueChange (float v)
{
    dragWriteNormalised ("circuit_asymmetry", v);
}

void VarnuEditor::clipTypeIconOnDragStart()
{
    beginGesture ("circuit_asymmetry");
}

void VarnuEditor::clipTypeIconOnDragEnd()
{
    endGesture ("circuit_asymmetry");
}

// Two periods of a sine through the clipper, drifting with the clip wave
// phase that the refresh timer advances while the drive page shows.
void VarnuEditor::clipTypeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    const int type = juce::roundToInt (rawValue ("circuit_clip_type"));
    const float asymmetry = rawValue ("circuit_asymmetry");

    const float P0 = pictureHeight (area);
    // The sine's peak of 1.6 * A is larger than the biggest limit clipLimits can return (about
    // 1.24 * A), so the picture always shows clipping.
    const float A = 0.42f * P0;
    const float Y = area.getY() + 0.5f * P0;
    const float L = area.getX() + 0.05f * area.getWidth(), W = 0.9f * area.getWidth();
    const auto limits = clipLimits (asymmetry, A);
    // clipWavePhase is a fraction of a cycle and is turned into radians here.
    const float phase = twoPi * clipWavePhase;

    const auto wave = PaintHelpers::sampleCurve<40> (
        [&] (float t)
        {
            // 2 * twoPi * t draws two full periods across t = 0..1.
            const float s = 1.6f * A * std::sin (2.0f * twoPi * t + phase);
            // The output is subtracted because screen y grows downward.
            return juce::Point<float> (L + t * W, Y - clipPictureOutput (type, s, limits));
        });

    g.setColour (colour);
    g.strokePath (PaintHelpers::polyline (wave), juce::PathStrokeType (1.5f));

    drawPictureCaption (g, area, clipTypeCaption (type), colour);
}

//==============================================================================
// Amp match switch.
void VarnuEditor::ampMatchIconOnClick()
{
    auto* p = lookupParameter ("drive_amp_match");
    if (p == nullptr)
        return;

    // The state is read from the normalised value. The click writes its opposite as one gesture,
    // and the icon's light follows the new state directly.
    const bool on = p->getValue() > 0.5f;
    oneShotNormalised ("drive_amp_match", on ? 0.0f : 1.0f);
    ampMatchIcon.setLit (! on);
}

// A valve: dark and cold while off; while on it glows in the accent colour
// and its light flickers with the free-running animation phase.
void VarnuEditor::ampMatchIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float cx = x + 0.5f * w;
    // The valve uses the top 0.72 of the box, and the caption fills the rest below E.
    const float E = juce::jmin (h, 0.72f * h);
    // The valve's width is capped at 0.4 of the box width so it stays narrow in wide boxes.
    const float V = juce::jmin (0.45f * E, 0.4f * w), U = 0.88f * E;
    const float cy = y + 0.5f * E;
    const float Q = cy - 0.5f * U;
    const juce::Point<float> centre (cx, cy);
    const juce::Rectangle<float> valve (cx - 0.5f * V, Q, V, U);
    const auto accent = accentColour();

    float G = 1.0f, F = 1.0f;
    if (lit)
    {
        const float phi = twoPi * animationPhase;
        // The three weights add up to 1, so n stays in -1..1. That keeps G in 0.9..1.1 and F in
        // 0.88..1.12.
        const float n = 0.3f * std::sin (1.7f * phi + 1.3f) + 0.55f * std::sin (phi) + 0.15f * std::sin (2.3f * phi + 0.4f);
        G = 1.0f + 0.1f * n;
        F = 1.0f + 0.12f * n;
    }
    // The flicker can push an alpha past 1; for example 1.0 * 1.12 is clamped back to 1.
    auto lightAlpha = [F] (float a) { return juce::jlimit (0.0f, 1.0f, a * F); };

    auto drawAmpMatchGlow = [&] (float radius, float alpha)
    {
        PaintHelpers::fillRadialGlow (g, centre, radius * G, accent, lightAlpha (alpha),
                                      { { 0.0f, 1.0f }, { 0.4f, 0.3f }, { 0.7f, 0.08f }, { 1.0f, 0.0f } });
    };

    if (lit)
    {
        // The glows go from the largest and faintest to the smallest and strongest, so each one
        // lies over the last.
        drawAmpMatchGlow (2.0f * V, 0.28f);
        drawAmpMatchGlow (1.25f * V, 0.45f);
        drawAmpMatchGlow (0.75f * V, 0.62f);
    }

    g.setColour (juce::Colour (lit ? 0x40000000u : 0x20000000u));
    g.fillRoundedRectangle (valve, 0.5f * V);
    g.setColour (lit ? accent.brighter (0.2f) : juce::Colour (0xff5a5a5au));
    g.drawRoundedRectangle (valve, 0.5f * V, 1.5f);

    juce::Colour baseColour (0xff555555u);
    if (lit)
    {
        // The filament's bright core is drawn over the dim valve body.
        PaintHelpers::fillRadialGradient (g, centre, 0.65f * V,
                                          { { 0.0f, accent.brighter (1.0f).withAlpha (lightAlpha (1.0f)) },
                                            { 0.45f, accent.brighter (0.3f).withAlpha (lightAlpha (0.65f)) },
                                            { 1.0f, accent.withAlpha (0.0f) } });
        g.setColour (accent.brighter (0.8f).withAlpha (lightAlpha (1.0f)));
        g.fillRect (cx - 1.2f, Q + 0.18f * U, 2.4f, 0.64f * U);
        baseColour = accent.darker (0.4f);
    }
    else
    {
        g.setColour (juce::Colour (0x88888888u));
        g.fillRect (cx - 0.5f, Q + 0.2f * U, 1.0f, 0.6f * U);
    }

    // The base strip is at least 2 pixels thick, so it stays visible in small icons.
    const float D = juce::jmax (2.0f, 0.05f * U);
    g.setColour (baseColour);
    g.fillRect (cx - 0.39f * V, Q + U - 0.4f * D, 0.78f * V, D);

    const juce::String caption ("AMP MATCH");
    // The caption shrinks to fit 0.92 of the width, in the band below the valve.
    const auto font = PaintHelpers::fittedToWidth (VarnuFonts::bold (juce::jmax (8.0f, 0.55f * (h - E))), caption,
                                                   0.92f * w);
    PaintHelpers::drawCaption (g, caption, { x, y + E, w, h - E }, font, colour);
}
