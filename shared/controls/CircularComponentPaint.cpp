// How the circular main control draws its state: the visual face (level
// bars or the VOL dial, mode overlays, value arc, knob and caption) and the
// tuner face (strobe rings, glow, knob and note name). It draws the same in
// both themes.

#include "shared/controls/CircularComponent.h"

#include "shared/controls/VarnuFonts.h"

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    float degToRad (float degrees) { return degrees * pi / 180.0f; }

    // A point at screen angle theta (clockwise from +x, y down).
    juce::Point<float> polar (float cx, float cy, float radius, float theta)
    {
        return { cx + radius * std::cos (theta), cy + radius * std::sin (theta) };
    }

    juce::Colour withAlpha (int r, int g, int b, int alpha)
    {
        // Unlike argb in the control's other file, this clamps only alpha; the colour channels are
        // cast to bytes as given.
        return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b,
                             (juce::uint8) juce::jlimit (0, 255, alpha));
    }

    void strokeCircle (juce::Graphics& g, float cx, float cy, float radius, float thickness)
    {
        g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, thickness);
    }

    void fillCircle (juce::Graphics& g, float cx, float cy, float radius)
    {
        g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    }

    // A filled circle shaded from one colour at its centre to another at its edge.
    void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner,
                   juce::Colour outer, float stopPosition = -1.0f, juce::Colour stop = {})
    {
        // The gradient's edge colour sits radius pixels right of the centre, so the circle's rim
        // gets the outer colour. A stopPosition of 0 or less adds no middle stop.
        juce::ColourGradient gradient (inner, centre, outer, centre.translated (radius, 0.0f), true);

        if (stopPosition > 0.0f)
            gradient.addColour (stopPosition, stop);

        g.setGradientFill (gradient);
        fillCircle (g, centre.x, centre.y, radius);
    }

    juce::PathStrokeType roundStroke (float thickness)
    {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    }

    juce::PathStrokeType flatStroke (float thickness)
    {
        // Butt caps end each stroke exactly at the path's end points, without the overhang that
        // round caps add.
        return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    }

    // The arc of a circle between two screen angles, as a path.
    juce::Path arcPath (float cx, float cy, float radius, float fromTheta, float toTheta)
    {
        // The framework measures arc angles from twelve o'clock.
        juce::Path p;
        // Adding pi/2 converts a screen angle measured from +x into that convention, so theta =
        // -pi/2 (straight up) becomes 0.
        p.addCentredArc (cx, cy, radius, radius, 0.0f, fromTheta + pi / 2.0f, toTheta + pi / 2.0f, true);
        return p;
    }
}

//==============================================================================
CircularComponent::Geometry CircularComponent::geometry() const
{
    // Every radius is a fraction of the shorter side m, so the face stays circular in any window
    // shape. In a 400 x 300 area m = 300, the knob R = 55.5, the value arc sits at 67.5, and the
    // bars span 75 to 144, a band C = 69 wide.
    Geometry geo {};
    geo.w = (float) getWidth();
    geo.h = (float) getHeight();
    geo.cx = geo.w / 2.0f;
    geo.cy = geo.h / 2.0f;
    geo.m = std::min (geo.w, geo.h);
    geo.R = 0.185f * geo.m;
    geo.rArc = 0.225f * geo.m;
    geo.rIn = 0.25f * geo.m;
    geo.rOut = 0.48f * geo.m;
    geo.C = geo.rOut - geo.rIn;
    // T and K are stroke units with pixel floors so lines stay visible in small windows: T stops
    // shrinking below m = 250 and K below m = 275.
    geo.T = std::max (2.0f, 0.008f * geo.m);
    geo.K = std::max (2.2f, 0.008f * geo.m);
    return geo;
}

void CircularComponent::strokeArc (juce::Graphics& g, const Geometry& geo, float radius, float startDeg,
                                   float sweepDeg, float thickness, juce::Colour colour) const
{
    // Near-zero sweeps draw nothing, so an empty arc leaves no round-cap dot.
    if (std::abs (sweepDeg) < 0.1f)
        return;

    g.setColour (colour);
    // The degrees follow polar's screen convention, 0 at three o'clock and turning clockwise. A
    // start of 135 with a sweep of 270 runs from lower left over the top to lower right.
    g.strokePath (arcPath (geo.cx, geo.cy, radius, degToRad (startDeg), degToRad (startDeg + sweepDeg)),
                  roundStroke (thickness));
}

void CircularComponent::addDottedSegment (juce::Path& path, juce::Point<float> p0, juce::Point<float> p1, float t)
{
    // Very short dashes with round caps become dots: a row of LEDs.
    juce::Path segment;
    segment.startNewSubPath (p0);
    segment.lineTo (p1);

    // Dashes of 0.1t with gaps of 1.6t, stroked t wide with round caps, give dots about t across
    // whose centres sit 1.7t apart.
    const float dashes[] = { 0.1f * t, 1.6f * t };
    juce::Path dotted;
    roundStroke (t).createDashedStroke (dotted, segment, dashes, 2);
    path.addPath (dotted);
}

void CircularComponent::drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                                      juce::Colour first, float d1, juce::Colour second, float d2,
                                      juce::Colour final)
{
    // Each halo stamps the text at the nine offsets of a 3 x 3 grid spaced d apart. Callers pass a
    // wide, faint first halo and a narrower, stronger second one, and the sharp text in the final
    // colour goes on top.
    auto drawAtOffsets = [&] (juce::Colour colour, float d)
    {
        g.setColour (colour);

        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                g.drawText (text, box.translated ((float) dx * d, (float) dy * d), juce::Justification::centred, false);
    };

    drawAtOffsets (first, d1);
    drawAtOffsets (second, d2);

    g.setColour (final);
    g.drawText (text, box, juce::Justification::centred, false);
}

//==============================================================================
void CircularComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    const auto geo = geometry();

    // The tuner face replaces the visualiser and caption entirely and draws its own knob and note
    // name.
    if (tunerFace)
    {
        drawTunerFace (g, geo);
        return;
    }

    drawVisualiser (g, geo);
    drawKnob (g, geo);
    drawCaption (g, geo);
}

//==============================================================================
void CircularComponent::drawTunerFace (juce::Graphics& g, const Geometry& geo) const
{
    const float cents = std::abs (displayCents);
    // l is 1 at pitch and falls quadratically to 0 at 50 cents or more, so 25 cents gives 0.5
    // squared = 0.25.
    const float l = juce::square (1.0f - std::min (50.0f, cents) / 50.0f);

    // Grey far from pitch, the accent at pitch.
    const int fr = (int) ((float) (colours.red - 90) * l) + 90;
    // Each channel blends linearly from 90 toward the accent. With l = 0.25 the default red 232
    // gives 35 + 90 = 125.
    const int fg = (int) ((float) (colours.green - 90) * l) + 90;
    const int fb = (int) ((float) (colours.blue - 90) * l) + 90;

    // The band between rIn and rOut splits at 48% into the inner and outer rings, with a gap of 3%
    // of the band on each side of the split.
    const float mid = geo.rIn + 0.48f * geo.C;
    const float gap = 0.03f * geo.C;

    // The inner ring uses 60% of the tint. Its alpha rises from 80 far off pitch to 180 at pitch,
    // and stays at 180 while in tune.
    drawStrobeRing (g, geo, strobeAngleInner, geo.rIn, mid - gap, fr * 6 / 10, fg * 6 / 10, fb * 6 / 10,
                    inTune ? 180 : (int) (l * 100.0f + 80.0f));

    // The outer ring reacts only within 5 cents. closeness is 0 from 5 cents out, which gives
    // alpha 120, and rises to 240 at exact pitch. In tune fixes the alpha at 230.
    const float closeness = juce::square (1.0f - std::min (5.0f, cents) / 5.0f);
    drawStrobeRing (g, geo, strobeAngleOuter, mid + gap, geo.rOut, fr, fg, fb,
                    inTune ? 230 : (int) (closeness * 120.0f + 120.0f));

    g.setColour (juce::Colour (0x50323232));
    strokeCircle (g, geo.cx, geo.cy, mid, 0.002f * geo.m);

    // In tune adds three rings just outside the strobe band, each further out, thinner and
    // fainter.
    if (inTune)
    {
        g.setColour (brightAccent (180));
        strokeCircle (g, geo.cx, geo.cy, geo.rOut + 0.008f * geo.m, 0.006f * geo.m);
        g.setColour (accent (100));
        strokeCircle (g, geo.cx, geo.cy, geo.rOut + 0.02f * geo.m, 0.004f * geo.m);
        g.setColour (accent (35));
        strokeCircle (g, geo.cx, geo.cy, geo.rOut + 0.038f * geo.m, 0.003f * geo.m);
    }

    // The knob is drawn before the note, so the text sits on top of it.
    drawKnob (g, geo);

    g.setFont (VarnuFonts::plain (std::max (10.0f, 0.62f * geo.R)));
    // The text box is as wide as the knob and half as tall, centred on it. drawCaption uses the
    // same box.
    const juce::Rectangle<float> box (geo.cx - geo.R, geo.cy - geo.R / 2.0f, 2.0f * geo.R, geo.R);

    if (inTune)
    {
        drawGlowText (g, noteName, box, accent (45), 2.0f, accent (110), 0.7f, brightAccent (255));
    }
    else
    {
        g.setColour (juce::Colour (0xc8787878));
        g.drawText (noteName, box, juce::Justification::centred, false);
    }
}

void CircularComponent::drawStrobeRing (juce::Graphics& g, const Geometry& geo, float angle, float inner,
                                        float outer, int red, int green, int blue, int alpha) const
{
    // Each ring is inset by 4% of its width on both edges, leaving a dark seam between the two
    // rings.
    const float inset = 0.04f * (outer - inner);
    const float rIn = inner + inset;
    const float rOut = outer - inset;
    constexpr int steps = 12;

    // A ring is three blades 120 degrees apart, each 0.4 rad wide and cut into 12 angular steps.
    // Each step is filled once for all three blades at that step's own alpha.
    for (int i = 0; i < steps; ++i)
    {
        const float t0 = (float) i / (float) steps;
        const float t1 = (float) (i + 1) / (float) steps;
        float u = (t0 + t1) / 2.0f;

        // The bright head leads in the direction the string is off.
        if (displayCents < 0.0f)
            u = 1.0f - u;

        // A smoothstep of the step's centre drives both alpha and whitening from tail to head. The
        // last step (u = 23/24) gets s of about 0.995 and q of about 0.49, while the first gets s
        // of about 0.005.
        const float s = u * u * (3.0f - 2.0f * u);
        const int stepAlpha = juce::jlimit (0, 255, (int) ((float) alpha * s));

        // Nearly invisible steps are skipped: with alpha 240 the first step comes to 1.
        if (stepAlpha < 2)
            continue;

        const float q = s * s / 2.0f;
        // whiten moves each channel toward 255 by q, at most half way, so the head glows near
        // white but keeps its hue.
        auto whiten = [q] (int c) { return juce::jlimit (0, 255, (int) ((float) (255 - c) * q + (float) c)); };

        juce::Path path;

        for (int j = 0; j < 3; ++j)
        {
            // Each blade starts 0.2 rad behind its base angle and spans 0.4 rad, so it is centred
            // on angle + j*120 degrees.
            const float base = angle + (float) j * twoPi / 3.0f - 0.2f;
            const float a0 = base + 0.4f * t0;
            const float a1 = base + 0.4f * t1;

            // The outer edge is traced forward in four segments and the inner edge back, closing
            // one curved wedge per blade.
            for (int k = 0; k <= 4; ++k)
            {
                const auto p = polar (geo.cx, geo.cy, rOut, a0 + (float) k * (a1 - a0) / 4.0f);
                if (k == 0)
                    path.startNewSubPath (p);
                else
                    path.lineTo (p);
            }

            for (int k = 4; k >= 0; --k)
                path.lineTo (polar (geo.cx, geo.cy, rIn, a0 + (float) k * (a1 - a0) / 4.0f));

            path.closeSubPath();
        }

        g.setColour (withAlpha (whiten (red), whiten (green), whiten (blue), stepAlpha));
        g.fillPath (path);
    }
}

//==============================================================================
void CircularComponent::drawKnob (juce::Graphics& g, const Geometry& geo) const
{
    const float cx = geo.cx, cy = geo.cy, R = geo.R, m = geo.m;

    g.setColour (juce::Colour (0x5a000000));
    // A dark disc offset down and to the right of the knob acts as a drop shadow.
    fillCircle (g, cx + 0.007f * m, cy + 0.01f * m, R + 0.01f * m);

    const float bezel = 1.03f * R;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff555350), cx - bezel, cy - bezel,
                                             juce::Colour (0xff161616), cx + bezel, cy + bezel, false));
    fillCircle (g, cx, cy, bezel);

    {
        // The face is a radial gradient whose centre sits up and left of the knob's middle, with
        // seven stops between its two end colours.
        juce::ColourGradient disc (juce::Colour (0xff696660), cx - 0.3f * R, cy - 0.35f * R,
                                   juce::Colour (0xff161514), cx + 0.7f * R, cy + 0.8f * R, true);
        disc.addColour (0.12, juce::Colour (0xff625f5a));
        disc.addColour (0.28, juce::Colour (0xff55524d));
        disc.addColour (0.42, juce::Colour (0xff44423e));
        disc.addColour (0.56, juce::Colour (0xff373532));
        disc.addColour (0.70, juce::Colour (0xff2a2826));
        disc.addColour (0.82, juce::Colour (0xff201f1d));
        disc.addColour (0.92, juce::Colour (0xff1a1917));
        g.setGradientFill (disc);
        fillCircle (g, cx, cy, R);
    }

    {
        // The saved state confines the clip to this block. The texture and sheen are clipped to
        // 96% of the radius, inside the rim stroke drawn next.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addEllipse (cx - 0.96f * R, cy - 0.96f * R, 1.92f * R, 1.92f * R);
        g.reduceClipRegion (clip);

        // Brushed metal: fine concentric rings, fading toward the rim.
        const int n = juce::jlimit (40, 120, (int) (1.2f * R));
        const float spacing = 0.94f * R / (float) n;
        const float thickness = std::max (0.5f * spacing, 0.4f);

        for (int i = 0; i < n; ++i)
        {
            // Alpha falls from 28 at the centre ring to about 22 at the outermost one.
            const int alpha = (int) ((1.0f - 0.2f * (float) i / (float) n) * 28.0f);
            g.setColour (withAlpha (0xd2, 0xd0, 0xc8, alpha));
            strokeCircle (g, cx, cy, 0.04f * R + (float) i * spacing, thickness);
        }

        juce::ColourGradient sheen (juce::Colour (0x1efffcf0), cx - 0.4f * R, cy - 0.5f * R,
                                    juce::Colour (0x00000000), cx + 0.5f * R, cy + 0.6f * R, true);
        sheen.addColour (0.2, juce::Colour (0x16dcdad2));
        sheen.addColour (0.4, juce::Colour (0x0eb4b2aa));
        sheen.addColour (0.6, juce::Colour (0x06787670));
        sheen.addColour (0.78, juce::Colour (0x00000000));
        g.setGradientFill (sheen);
        fillCircle (g, cx, cy, 0.96f * R);
    }

    {
        juce::ColourGradient rim (juce::Colour (0xff78756e), cx - R, cy - R,
                                  juce::Colour (0xff141312), cx + R, cy + R, false);
        rim.addColour (0.4, juce::Colour (0xff5a5852));
        g.setGradientFill (rim);
        // The rim stroke is at least 1.5 px wide.
        strokeCircle (g, cx, cy, R, std::max (0.006f * m, 1.5f));
    }

    const float v = currentModeValue();
    // In Doubling mode the pointer shows the half-width of the fan.
    const float theta = mode == 3 ? v * 1.42f + 0.15f - pi / 2.0f : degToRad (v * 270.0f + 135.0f);

    // Outside Doubling, value 0 points lower left, 0.5 straight up and 1 lower right. In Doubling
    // the pointer sits X rad clockwise of straight up, with X from 0.15 to 1.57. It runs from 55%
    // to 86% of the knob radius.
    juce::Path pointer;
    pointer.startNewSubPath (polar (cx, cy, 0.55f * R, theta));
    pointer.lineTo (polar (cx, cy, 0.86f * R, theta));
    g.setColour (juce::Colour (0xffe8e0c8));
    g.strokePath (pointer, juce::PathStrokeType (std::max (0.012f * m, 3.5f), juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::rounded));
}

void CircularComponent::drawCaption (juce::Graphics& g, const Geometry& geo) const
{
    juce::String text;
    float height = std::max (8.0f, 0.35f * geo.R);

    switch (mode)
    {
        case 1: text = "VOL"; break;
        case 2: text = "GATE"; break;
        case 3: text = "Doubling"; break;
        case 4: text = "COMP"; break;
        case 5: text = "AMP"; break;
        case 6:
            // In mode 6 a non-empty delayText replaces the label, in a smaller font of 0.22R
            // instead of 0.35R.
            if (delayText.isNotEmpty())
            {
                text = delayText;
                height = std::max (7.0f, 0.22f * geo.R);
            }
            else
            {
                text = "DELAY";
            }
            break;
        case 7: text = "Reverb"; break;
        // Mode 0 (drive) and any unknown mode draw no caption.
        default: return;
    }

    g.setFont (VarnuFonts::plain (height));
    const juce::Rectangle<float> box (geo.cx - geo.R, geo.cy - geo.R / 2.0f, 2.0f * geo.R, geo.R);

    // In mode 4 with compHighlight on, the caption glows in fixed colours instead of the accent.
    if (mode == 4 && compHighlight)
        drawGlowText (g, text, box, withAlpha (64, 192, 64, 40), 1.5f, withAlpha (64, 192, 64, 100), 0.6f,
                      juce::Colour (0xff80ff80));
    else
        drawGlowText (g, text, box, accent (40), 1.5f, accent (100), 0.6f, brightAccent (255));
}

//==============================================================================
void CircularComponent::drawVisualiser (juce::Graphics& g, const Geometry& geo) const
{
    // Bars are scaled to the loudest smoothed level, floored at 0.001, so a silent frame divides
    // by 0.001 rather than by zero.
    float maxLevel = 0.001f;
    for (float level : smoothedLevels)
        maxLevel = std::max (maxLevel, level);

    // An inactive ring draws no bars, overlays or value arc, leaving only the knob and caption.
    if (! active)
        return;

    // VOL mode replaces the bars with its dial; the overlays and value arc below still follow.
    if (mode == 1)
    {
        drawVolumeDial (g, geo);
    }
    else
    {
        // Robot: a fixed scramble of the smoothed levels, with made-up bars
        // where the real ones are quiet.
        std::array<float, numBars> source = smoothedLevels;

        if (robot)
        {
            for (int i = 0; i < numBars; ++i)
            {
                // Bar i takes its level from bar (7i + 13) mod 32, which visits every bar once
                // because 7 and 32 share no factor. It is scaled by a fixed factor from 0.3 to
                // 1.0, so bar 0 reads bar 13 times 0.3 + 0.5*0.7 = 0.65.
                const float src = smoothedLevels[(size_t) ((7 * i + 13) % numBars)];
                source[(size_t) i] = src * (0.3f + (float) ((17 * i + 5) % 11) / 10.0f * 0.7f);

                // Every third bar whose source is under 20% of the loudest gets a made-up level of
                // 0.4 to 0.9 times maxLevel.
                if (src < 0.2f * maxLevel && i % 3 == 0)
                    source[(size_t) i] = maxLevel * (0.4f + (float) ((23 * i + 3) % 7) / 6.0f * 0.5f);
            }
        }

        // Doubling: only the bars inside the fan around straight up remain.
        std::array<bool, numBars> masked {};

        if (mode == 3)
        {
            // X is the fan's half-width in radians: 0.15 at spread 0, up to 1.57, about 90
            // degrees, at spread 1.
            const float X = spreadValue * 1.42f + 0.15f;

            for (int i = 0; i < numBars; ++i)
            {
                // d is bar i's angle from straight up, wrapped to -pi..pi. Bar 24 points up (d =
                // 0) and bar 8 points down (d = pi). Bars farther than X from the top are masked.
                float d = (float) i * twoPi / (float) numBars + pi / 2.0f;
                if (d > pi)  d -= twoPi;
                if (d < -pi) d += twoPi;
                masked[(size_t) i] = std::abs (d) > X;
            }
        }

        drawLevelBars (g, geo, source, masked, maxLevel);
        // The tail is drawn after the bars, so its lines lie over the bars they extend.
        drawReverbTail (g, geo, source, masked, maxLevel);
    }

    // The overlays come after the bars and before the value arc, so the arc and its end dot stay
    // on top.
    if (mode == 4)
        drawThresholdRing (g, geo);
    else if (mode == 3)
        drawDoublingFan (g, geo);

    drawValueArc (g, geo);
}

void CircularComponent::drawLevelBars (juce::Graphics& g, const Geometry& geo,
                                       const std::array<float, numBars>& source,
                                       const std::array<bool, numBars>& masked, float maxLevel) const
{
    const float K = geo.K;

    // Each bar's length L (0..1 before flash), base B and tip P are computed once and reused by
    // every pass below. Masked bars keep drawn = false.
    struct Bar { bool drawn; float L; juce::Point<float> B, P; };
    std::array<Bar, numBars> bars {};

    for (int i = 0; i < numBars; ++i)
    {
        auto& bar = bars[(size_t) i];
        bar.drawn = ! masked[(size_t) i];

        if (! bar.drawn)
            continue;

        const float r = source[(size_t) i] / maxLevel;
        // flash pulls every bar toward full length: r = 0.2 with flash 0.5 gives L = 0.2 + 0.5*0.8
        // = 0.6.
        bar.L = r + flash * (1.0f - r);

        // Outward bars grow from rIn across up to 97% of the band. Inward bars hang from 95% of
        // the band toward the centre and are at most 80% of it long.
        const float baseRadius = barsOutward ? geo.rIn : geo.rIn + 0.95f * geo.C;
        const float tipRadius = barsOutward ? geo.rIn + 0.97f * bar.L * geo.C
                                            : geo.rIn + 0.95f * geo.C - 0.8f * bar.L * geo.C;
        const juce::Point<float> dir (cosTable[(size_t) i], sinTable[(size_t) i]);
        bar.B = { geo.cx + baseRadius * dir.x, geo.cy + baseRadius * dir.y };
        bar.P = { geo.cx + tipRadius * dir.x, geo.cy + tipRadius * dir.y };
    }

    auto along = [] (const Bar& bar, float t) { return bar.B + (bar.P - bar.B) * t; };

    // With level colours on, each bar is cut into eight segments coloured by their position on the
    // ramp. Each segment gets two wide faint strokes and a dotted core, and this branch returns
    // without drawing the accent passes.
    if (colours.levelColours)
    {
        for (const auto& bar : bars)
        {
            if (! bar.drawn || bar.L < 0.03f)
                continue;

            // The core alpha runs from 60 at L = 0 to 255 at L = 1.
            const int coreAlpha = std::min (255, (int) (bar.L * 195.0f + 60.0f));

            for (int j = 0; j < 8; ++j)
            {
                const float t0 = (float) j / 8.0f, t1 = (float) (j + 1) / 8.0f;
                const float x = (t0 + t1) / 2.0f;
                const juce::Line<float> segment (along (bar, t0), along (bar, t1));

                g.setColour (levelRampColour (x, 30));
                g.drawLine (segment, 5.0f * K);
                g.setColour (levelRampColour (x, 60));
                g.drawLine (segment, 2.5f * K);

                juce::Path dots;
                addDottedSegment (dots, segment.getStart(), segment.getEnd(), K);
                g.setColour (brightLevelColour (x, coreAlpha));
                g.fillPath (dots);
            }

            if (bar.L > 0.25f)
            {
                const float s = (0.4f * bar.L + 0.5f) * K;
                // Bars past a quarter length get a tip glow in the ramp's top colour, fading to
                // alpha 0 at its edge.
                fillGlow (g, bar.P, 1.5f * s, brightLevelColour (1.0f, (int) (bar.L * 80.0f + 40.0f)),
                          levelRampColour (1.0f, 0));
            }
        }

        return;
    }

    // In accent mode all bar lines go into one path, so the glow takes two stroke calls whatever
    // the bar count. Bars under 0.05 get no glow, and bars under 0.03 draw nothing.
    juce::Path glow;

    for (const auto& bar : bars)
    {
        if (bar.drawn && bar.L >= 0.05f)
        {
            glow.startNewSubPath (bar.B);
            glow.lineTo (bar.P);
        }
    }

    if (! glow.isEmpty())
    {
        g.setColour (accent (25));
        g.strokePath (glow, roundStroke (6.0f * K));
        g.setColour (accent (50));
        g.strokePath (glow, roundStroke (3.5f * K));
    }

    // Six bands from base to tip, brighter toward the tips.
    for (int j = 0; j < 6; ++j)
    {
        const float t0 = (float) j / 6.0f, t1 = (float) (j + 1) / 6.0f;
        juce::Path band;

        for (const auto& bar : bars)
            if (bar.drawn && bar.L >= 0.03f)
                addDottedSegment (band, along (bar, t0), along (bar, t1), K);

        if (band.isEmpty())
            continue;

        // Band alpha follows the band's outer edge, from 67 for the first band to 255 for the
        // last. Bands ending beyond 0.7 use the bright accent.
        const int a = std::min (255, (int) (225.0f * t1 + 30.0f));
        g.setColour (t1 > 0.7f ? brightAccent (a) : accent (a));
        g.fillPath (band);
    }

    juce::Path halo, core;

    for (const auto& bar : bars)
    {
        if (! bar.drawn || bar.L < 0.25f)
            continue;

        // Tips past a quarter length get a halo 3s across and a core 1.2s across. At L = 1 and K =
        // 2.4, s = 2.16.
        const float s = (0.4f * bar.L + 0.5f) * K;
        halo.addEllipse (bar.P.x - 1.5f * s, bar.P.y - 1.5f * s, 3.0f * s, 3.0f * s);
        core.addEllipse (bar.P.x - 0.6f * s, bar.P.y - 0.6f * s, 1.2f * s, 1.2f * s);
    }

    if (! halo.isEmpty())
    {
        g.setColour (accent (35));
        g.fillPath (halo);
        g.setColour (brightAccent (95));
        g.fillPath (core);
    }
}

void CircularComponent::drawReverbTail (juce::Graphics& g, const Geometry& geo,
                                        const std::array<float, numBars>& source,
                                        const std::array<bool, numBars>& masked, float maxLevel) const
{
    // This is the same condition as the peak hold in updateSpectrum, so tails show only while
    // peaks are held.
    if (! reverbTailOn || reverbValue <= 0.01f)
        return;

    juce::Path lines;
    int tailAlpha = 0;

    for (int i = 0; i < numBars; ++i)
    {
        if (masked[(size_t) i])
            continue;

        const float peak = peakLevels[(size_t) i];

        // A tail is drawn only where the held peak exceeds the current bar by more than 5%, that
        // is, once the bar has fallen below its peak.
        if (1.05f * source[(size_t) i] >= peak)
            continue;

        const float r = peak / maxLevel;

        if (r < 0.02f)
            continue;

        const float baseRadius = barsOutward ? geo.rIn : geo.rIn + 0.95f * geo.C;
        const float tailRadius = barsOutward ? geo.rIn + 0.97f * r * geo.C : geo.rIn + 0.95f * geo.C - 0.8f * r * geo.C;
        const juce::Point<float> dir (cosTable[(size_t) i], sinTable[(size_t) i]);

        lines.startNewSubPath (geo.cx + baseRadius * dir.x, geo.cy + baseRadius * dir.y);
        lines.lineTo (geo.cx + tailRadius * dir.x, geo.cy + tailRadius * dir.y);
        // All tails share one alpha, taken from the strongest and capped at 80: r = 1 with
        // reverbValue 0.5 gives 30.
        tailAlpha = std::max (tailAlpha, std::min (80, (int) (r * reverbValue * 60.0f)));
    }

    if (tailAlpha <= 0)
        return;

    g.setColour (accent (tailAlpha));
    g.strokePath (lines, roundStroke (3.0f * geo.K));
    g.setColour (brightAccent ((int) (0.6f * (float) tailAlpha)));
    g.strokePath (lines, roundStroke (geo.K));
}

void CircularComponent::drawVolumeDial (juce::Graphics& g, const Geometry& geo) const
{
    const float m = geo.m, C = geo.C, rOut = geo.rOut;
    // Ticks end just inside rOut, 4% of the band in. tM, tH and tm size the major, half and minor
    // ticks, each with a pixel floor.
    const float rT = rOut - 0.04f * C;
    const float tM = std::max (0.0035f * m, 1.2f);
    const float tH = std::max (0.0022f * m, 0.8f);
    const float tm = std::max (0.0015f * m, 0.5f);
    const float f = std::max (0.032f * m, 7.0f);
    const bool ramp = colours.levelColours;

    // With level colours on, each tick takes the ramp shade for its own position; otherwise it
    // uses the matching accent shade.
    auto plain  = [&] (float x, int a) { return ramp ? levelRampColour (x, a)   : accent (a); };
    auto bright = [&] (float x, int a) { return ramp ? brightLevelColour (x, a) : brightAccent (a); };
    auto dim    = [&] (float x, int a) { return ramp ? dimLevelColour (x, a)    : dimAccent (a); };

    auto tick = [&] (float theta, float from, float thickness, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawLine (juce::Line<float> (polar (geo.cx, geo.cy, from, theta), polar (geo.cx, geo.cy, rT, theta)),
                    thickness);
    };

    g.setFont (VarnuFonts::bold (f));

    // 101 ticks, one per 1% of the range, cover the same 270 degrees as the value arc. A tick is
    // lit once the volume reaches its position.
    for (int i = 0; i <= 100; ++i)
    {
        const float x = (float) i / 100.0f;
        const float theta = degToRad (135.0f + 270.0f * x);
        const bool lit = volumeValue >= x;

        // A lit tick glows under a bright core; an unlit one is a dim line.
        auto litOrDim = [&] (float from, float glowThickness, int glowAlpha, float thickness, int brightAlpha,
                             int dimAlpha)
        {
            if (lit)
            {
                tick (theta, from, glowThickness, plain (x, glowAlpha));
                tick (theta, from, thickness, bright (x, brightAlpha));
            }
            else
            {
                tick (theta, from, thickness, dim (x, dimAlpha));
            }
        };

        // Every tenth tick is long and labelled 1 to 10 just outside rOut, while the 0 tick has no
        // label. Every fifth is medium and the rest are short.
        if (i % 10 == 0)
        {
            litOrDim (rOut - 0.22f * C, 3.5f * tM, 40, tM, 200, 70);

            if (i >= 10)
            {
                const auto centre = polar (geo.cx, geo.cy, rOut + 0.02f * m, theta);
                const auto box = juce::Rectangle<float> (1.2f * f, 1.2f * f).withCentre (centre);
                const juce::String number (i / 10);

                // The label is drawn faint first, and when lit again in a bright shade on top.
                g.setColour (lit ? plain (x, 50) : dim (x, 55));
                g.drawText (number, box, juce::Justification::centred, false);

                if (lit)
                {
                    g.setColour (bright (x, 220));
                    g.drawText (number, box, juce::Justification::centred, false);
                }
            }
        }
        else if (i % 5 == 0)
        {
            litOrDim (rOut - 0.16f * C, 2.5f * tH, 25, tH, 130, 45);
        }
        else
        {
            tick (theta, rOut - 0.11f * C, tm, lit ? plain (x, 130) : dim (x, 65));
        }
    }

    // The needle starts at 0.9R, which the knob drawn later covers, so it seems to come out of the
    // knob's edge. It ends just inside the minor ticks.
    const float theta = degToRad (volumeValue * 270.0f + 135.0f);
    const float n = std::max (0.006f * m, 2.0f);
    const auto from = polar (geo.cx, geo.cy, 0.9f * geo.R, theta);
    const auto tip = polar (geo.cx, geo.cy, rOut - 0.11f * C - 0.008f * m, theta);
    const juce::Line<float> needle (from, tip);

    g.setColour (accent (50));
    // Three strokes go from widest and faintest to thinnest, followed by a glow and a light dot at
    // the tip.
    g.drawLine (needle, 4.0f * n);
    g.setColour (accent (100));
    g.drawLine (needle, 2.2f * n);
    g.setColour (juce::Colour (0xe6f0eeea));
    g.drawLine (needle, n);

    fillGlow (g, tip, 3.6f * n, accent (120), accent (0));
    g.setColour (juce::Colour (0xf0f0eeea));
    fillCircle (g, tip.x, tip.y, 0.84f * n);
}

void CircularComponent::drawThresholdRing (juce::Graphics& g, const Geometry& geo) const
{
    // The ring's radius follows compValue across 95% of the band: 0 sits on rIn and 1 near the
    // outer edge.
    const float rc = geo.rIn + 0.95f * geo.C * compValue;
    const float p = std::max (0.0025f * geo.m, 0.8f);
    auto base = [this] (int a) { return compHighlight ? withAlpha (64, 192, 64, a) : accent (a); };

    g.setColour (base (30));
    strokeCircle (g, geo.cx, geo.cy, rc, 4.0f * p);
    g.setColour (base (70));
    strokeCircle (g, geo.cx, geo.cy, rc, 2.0f * p);
    g.setColour (compHighlight ? juce::Colour (0x8c80ff80) : brightAccent (140));
    strokeCircle (g, geo.cx, geo.cy, rc, p);

    g.setColour (base (50));

    // Eight short cross ticks, one every 45 degrees, straddle the ring.
    for (int k = 0; k < 8; ++k)
    {
        const float theta = degToRad (45.0f * (float) k);
        g.drawLine (juce::Line<float> (polar (geo.cx, geo.cy, rc - 0.04f * geo.C, theta),
                                       polar (geo.cx, geo.cy, rc + 0.04f * geo.C, theta)),
                    p);
    }

    const float f = std::max (0.032f * geo.m, 8.0f);
    g.setFont (VarnuFonts::plain (f));
    g.setColour (base (140));
    // The label sits centred just above the ring's top in a fixed 100 px wide box.
    g.drawText ("Threshold", juce::Rectangle<float> (geo.cx - 50.0f, geo.cy - rc - f - 3.0f, 100.0f, f + 4.0f),
                juce::Justification::centred, false);
}

void CircularComponent::strokeFanGroup (juce::Graphics& g, const juce::Path& group, int a, float th) const
{
    if (group.isEmpty())
        return;

    // Each group is stroked first as a wide glow at a quarter of its alpha, then as a thin bright
    // line.
    g.setColour (accent ((int) (0.25f * (float) a)));
    g.strokePath (group, roundStroke (3.0f * th));
    g.setColour (brightAccent (a));
    g.strokePath (group, roundStroke (th));
}

void CircularComponent::drawDoublingFan (juce::Graphics& g, const Geometry& geo) const
{
    const float X = spreadValue * 1.42f + 0.15f;
    const float r1 = 1.05f * geo.R;
    const float r2 = geo.rOut - 0.05f * geo.C;
    const float th = std::max (0.003f * geo.m, 1.0f);

    juce::Path centre, middle, edge;

    // 28 spokes are spread evenly from -X to +X around straight up. z is each spoke's distance
    // from the middle, 0 to 1, and picks its group: the inner third is brightest and the outer
    // third faintest.
    for (int i = 0; i < 28; ++i)
    {
        const float D = (float) i / 27.0f;
        const float theta = -pi / 2.0f - X + 2.0f * X * D;
        const float z = std::abs (D - 0.5f) * 2.0f;
        auto& group = z < 0.33f ? centre : (z < 0.66f ? middle : edge);

        group.startNewSubPath (polar (geo.cx, geo.cy, r1, theta));
        group.lineTo (polar (geo.cx, geo.cy, r2, theta));
    }

    strokeFanGroup (g, centre, 170, th);
    strokeFanGroup (g, middle, 110, th);
    strokeFanGroup (g, edge, 65, th);

    // An arc at the spokes' outer ends marks the fan's edge. Two fainter arcs follow at 33% and
    // 66% of the spoke length.
    const auto outerArc = arcPath (geo.cx, geo.cy, r2, -pi / 2.0f - X, -pi / 2.0f + X);
    g.setColour (accent (35));
    g.strokePath (outerArc, flatStroke (3.0f * th));
    g.setColour (brightAccent (120));
    g.strokePath (outerArc, flatStroke (th));

    for (float fraction : { 0.33f, 0.66f })
    {
        const auto arc = arcPath (geo.cx, geo.cy, r1 + fraction * (r2 - r1), -pi / 2.0f - X, -pi / 2.0f + X);
        g.setColour (accent (20));
        g.strokePath (arc, flatStroke (2.0f * th));
        g.setColour (accent (50));
        g.strokePath (arc, flatStroke (0.6f * th));
    }
}

juce::Colour CircularComponent::arcColour (ArcVariant variant, int alpha) const
{
    // The first matching case wins: the fixed highlight colours in mode 4 with compHighlight, then
    // the ramp at the current value in mode 1 with level colours, then the accent shade.
    if (mode == 4 && compHighlight)
    {
        switch (variant)
        {
            case ArcVariant::plain:  return withAlpha (64, 192, 64, alpha);
            case ArcVariant::dim:    return withAlpha (32, 96, 32, alpha);
            case ArcVariant::bright: return withAlpha (128, 255, 128, alpha);
        }
    }

    if (mode == 1 && colours.levelColours)
    {
        const float v = currentModeValue();

        switch (variant)
        {
            case ArcVariant::plain:  return levelRampColour (v, alpha);
            case ArcVariant::dim:    return dimLevelColour (v, alpha);
            case ArcVariant::bright: return brightLevelColour (v, alpha);
        }
    }

    switch (variant)
    {
        case ArcVariant::dim:    return dimAccent (alpha);
        case ArcVariant::bright: return brightAccent (alpha);
        case ArcVariant::plain:  break;
    }

    return accent (alpha);
}

void CircularComponent::drawEndDot (juce::Graphics& g, const Geometry& geo, juce::Point<float> e) const
{
    const float s = std::max (0.018f * geo.m, 3.5f);
    using V = ArcVariant;

    // Three stacked glows shrink and brighten toward a small light centre. The two outer glows get
    // a middle stop that shapes their falloff.
    fillGlow (g, e, 6.0f * s, arcColour (V::plain, 100), arcColour (V::plain, 0), 0.3f, arcColour (V::plain, 40));
    fillGlow (g, e, 4.0f * s, arcColour (V::plain, 160), arcColour (V::plain, 0), 0.5f, arcColour (V::plain, 50));
    fillGlow (g, e, 1.8f * s, arcColour (V::bright, 230), arcColour (V::plain, 0));
    g.setColour (juce::Colour (0xfff0eeea));
    fillCircle (g, e.x, e.y, 0.6f * s);
}

void CircularComponent::drawValueArc (juce::Graphics& g, const Geometry& geo) const
{
    const float v = currentModeValue();
    const float T = geo.T;
    using V = ArcVariant;

    // In Doubling mode the arc is the fan's width, centred on the top.
    if (mode == 3)
    {
        // In Doubling the full track is drawn dim. The lit part is 2X wide, centred on 270 degrees
        // (straight up), and the end dot marks its clockwise end.
        strokeArc (g, geo, geo.rArc, 135.0f, 270.0f, 3.0f * T, dimAccent (40));
        strokeArc (g, geo, geo.rArc, 135.0f, 270.0f, 1.2f * T, dimAccent (100));

        const float X = spreadValue * 1.42f + 0.15f;
        const float Xd = X * 180.0f / pi;

        if (Xd > 0.5f)
        {
            strokeArc (g, geo, geo.rArc, 270.0f - Xd, 2.0f * Xd, 3.5f * T, accent (50));
            strokeArc (g, geo, geo.rArc, 270.0f - Xd, 2.0f * Xd, 2.2f * T, accent (120));
            strokeArc (g, geo, geo.rArc, 270.0f - Xd, 2.0f * Xd, 0.8f * T, brightAccent (240));
        }

        drawEndDot (g, geo, polar (geo.cx, geo.cy, geo.rArc, X - pi / 2.0f));
        return;
    }

    // The track covers the full 270 degrees from 135. The lit part sweeps v*270 from the same
    // start, so v = 0.5 reaches 270, straight up.
    strokeArc (g, geo, geo.rArc, 135.0f, 270.0f, 3.0f * T, arcColour (V::dim, 40));
    strokeArc (g, geo, geo.rArc, 135.0f, 270.0f, 1.2f * T, arcColour (V::dim, 100));

    // This test matches strokeArc's own 0.1-degree cut-off.
    if (v * 270.0f > 0.1f)
    {
        strokeArc (g, geo, geo.rArc, 135.0f, v * 270.0f, 3.5f * T, arcColour (V::plain, 50));
        strokeArc (g, geo, geo.rArc, 135.0f, v * 270.0f, 2.2f * T, arcColour (V::plain, 120));
        strokeArc (g, geo, geo.rArc, 135.0f, v * 270.0f, 0.8f * T, arcColour (V::bright, 240));
    }

    // The end dot is drawn even at v = 0, marking the start of the track.
    drawEndDot (g, geo, polar (geo.cx, geo.cy, geo.rArc, degToRad (v * 270.0f + 135.0f)));
}
