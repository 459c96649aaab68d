// How the equaliser display draws itself: preset row, grid, live spectrum
// and peak trace, response curves, handles with their labels, switches,
// hover readout and frame. Painting reads the members and changes nothing.

#include "shared/controls/SpectrumEQ.h"

#include "shared/controls/VarnuFonts.h"

#include <algorithm>
#include <cmath>

namespace
{
    using HT = SpectrumEQ::HandleType;

    const juce::Colour highPassColour (0xffe89856);   // also the output handle
    const juce::Colour lowPassColour (0xffe85a4a);    // also BYP
    const juce::Colour bandColour (0xff4ac4a8);       // also AUTO
    const juce::Colour diffColour (0xffffaa44);
    const juce::Colour peakColour (0xffffe060);
    const juce::Colour white (0xffffffff);
    const juce::Colour black (0xff000000);

    // The integer overload takes an alpha byte 0..255 as given, so a literal such as 0x8c picks
    // it, while a float argument picks the overload below.
    juce::Colour alpha (juce::Colour c, int byte) { return c.withAlpha ((juce::uint8) byte); }

    // A computed opacity 0..1 as an alpha byte, rounded to nearest with ties to even.
    juce::Colour alpha (juce::Colour c, float a)
    {
        // Example: a = 0.5 gives 127.5, which rounds to the even 128; opacities outside 0..1 are
        // clamped to 0 or 255 instead of wrapping.
        return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) std::nearbyint ((double) a * 255.0)));
    }

    juce::PathStrokeType sharpStroke (float thickness)
    {
        // Mitered joins and butt caps keep corners sharp and end each line exactly at its last
        // point, with no rounded overhang.
        return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    }

    void fillDisc (juce::Graphics& g, juce::Point<float> c, float radius)
    {
        // fillEllipse takes a top-left corner and a size, so the centre is shifted by the radius
        // and the box is one diameter wide.
        g.fillEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);
    }

    void drawCircle (juce::Graphics& g, juce::Point<float> c, float radius, float thickness)
    {
        g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, thickness);
    }

    void text (juce::Graphics& g, const juce::String& t, juce::Rectangle<int> box,
               juce::Justification j = juce::Justification::centred)
    {
        // The false turns off ellipsis shortening, so text too wide for its box is never shortened
        // with an ellipsis.
        g.drawText (t, box, j, false);
    }

    // A handle's live-view glow, pulsing with opacity a.
    void fillPulse (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour, float a)
    {
        // A radial gradient: the second point's distance, 2.4r, is the radius at which the colour
        // has faded to fully clear.
        juce::ColourGradient glow (alpha (colour, a), c, alpha (colour, 0.0f), c.translated (2.4f * r, 0.0f), true);
        // The midway stop at 0.4a makes the glow fall off faster near the handle than a straight
        // fade would.
        glow.addColour (0.5, alpha (colour, 0.4f * a));
        g.setGradientFill (glow);
        // The disc has the same radius as the gradient, so its edge is fully transparent and shows
        // no rim.
        fillDisc (g, c, 2.4f * r);
    }

    // Cubic segments through the points whose tangents come from the neighbours.
    juce::Path smoothPath (const std::vector<juce::Point<float>>& p)
    {
        // With fewer than two points the path stays empty, with no subpath at all.
        juce::Path path;
        const int m = (int) p.size();

        if (m < 2)
            return path;

        path.startNewSubPath (p[0]);

        for (int i = 0; i <= m - 2; ++i)
        {
            // The control points sit a sixth of the neighbour-to-neighbour difference from each
            // point, so the curve passes through every point. Indices are clamped at both ends, so
            // the first and last tangents use the endpoint itself. With two points the segment is
            // a straight line.
            const auto c1 = p[(size_t) i] + (p[(size_t) i + 1] - p[(size_t) std::max (i - 1, 0)]) / 6.0f;
            const auto c2 = p[(size_t) i + 1] - (p[(size_t) std::min (i + 2, m - 1)] - p[(size_t) i]) / 6.0f;
            path.cubicTo (c1, c2, p[(size_t) i + 1]);
        }

        return path;
    }

    juce::Path polyline (const std::vector<juce::Point<float>>& p)
    {
        juce::Path path;

        // Straight segments in input order; empty input gives an empty path.
        for (size_t i = 0; i < p.size(); ++i)
        {
            if (i == 0)
                path.startNewSubPath (p[i]);
            else
                path.lineTo (p[i]);
        }

        return path;
    }

    juce::String signedDbText (float dB)
    {
        // Positive values get a "+", negatives keep their own minus and zero gets no sign.
        // Example: 3 gives "+3.0 dB" and -2.5 gives "-2.5 dB".
        return (dB > 0.0f ? "+" : "") + juce::String (dB, 1) + " dB";
    }

    // Indexed by selectedPreset 0..5 (numPresets), by slope 0..4 (the header's dB/oct list) and by
    // band 0..3.
    const char* const presetNames[] { "Flat", "Bright", "Warm", "Mid Push", "Scoop", "Air" };
    const char* const slopeNames[] { "12 dB/oct", "24 dB/oct", "48 dB/oct", "72 dB/oct", "96 dB/oct" };
    const char* const bandNames[] { "Low", "Low-Mid", "High-Mid", "High" };
}

//==============================================================================
void SpectrumEQ::paint (juce::Graphics& g)
{
    // One Plot is computed per paint and passed to every painter, so all layers share the same
    // geometry.
    const auto p = plot();

    // The background is filled before the usable check, so a plot too small to draw still clears.
    g.fillAll (juce::Colour (cachedLightTheme ? 0xffe6e6e6 : 0xff0a0a0a));

    if (! p.usable())
        return;

    // The scale is 1 at 940 px of inner width; for example 470 px gives 0.5. It is held within
    // 0.35..1.7.
    const float s = juce::jlimit (0.35f, 1.7f, p.W / 940.0f);

    if (! liveView)
        paintPresetRow (g, p, s);

    // The painting order is the layering: grid, then spectrum, then curves, then handles. The
    // switches, hover readout and frame come last, on top.
    paintGrid (g, p, s);
    paintSpectrum (g, p);
    paintCurves (g, p);
    paintFilterHandles (g, p, s);

    for (int b = 0; b < numBands; ++b)
        paintBand (g, p, s, b);

    paintOutputHandle (g, p, s);
    paintSwitches (g, s);
    paintHover (g, p, s);
    paintFrame (g, p);
}

void SpectrumEQ::paintPresetRow (juce::Graphics& g, const Plot& p, float s) const
{
    const juce::Colour background (cachedLightTheme ? 0xffe6e6e6 : 0xff0a0a0a);
    // There are six equal columns of W/6, and each button is 6 px narrower than its column.
    // Example: W = 940 gives 150.7 px buttons, with button 1 starting at 161.7.
    const float w = p.W / 6.0f - 6.0f;

    g.setFont (VarnuFonts::bold (15.0f * s));

    for (int i = 0; i < numPresets; ++i)
    {
        const float x = (float) i * p.W / 6.0f + 5.0f;
        const juce::Rectangle<float> button (x, 3.0f, w, 24.0f);
        const bool selected = i == selectedPreset;
        // The selected preset is brightened and opaque; the others are the accent colour at about
        // 55% opacity.
        const auto c = selected ? accentColour.brighter (0.35f) : alpha (accentColour, 0x8c);

        // The radial fill is centred on the button at y = 15, the middle of its 3..27 span, and
        // reaches the right edge.
        g.setGradientFill (juce::ColourGradient (alpha (c.brighter (0.25f), 0xeb), x + w / 2.0f, 15.0f,
                                                 alpha (c, 0x94), x + w, 15.0f, true));
        g.fillRoundedRectangle (button, 4.0f);

        // A white gloss fades out by y = 17.4, so only the button's upper part is lit.
        g.setGradientFill (juce::ColourGradient (alpha (white, 0x33), x + w / 2.0f, 3.0f,
                                                 alpha (white, 0), x + w / 2.0f, 17.4f, false));
        g.fillRoundedRectangle (button, 4.0f);

        // The label is drawn in the page background colour, so it reads as cut out of the button.
        g.setColour (background);
        text (g, presetNames[i], button.toNearestInt());

        g.setGradientFill (juce::ColourGradient (alpha (white, 0x5c), x, 3.0f, alpha (white, 0x0f), x + w, 27.0f, false));
        g.drawRoundedRectangle (button, 4.0f, 1.2f);

        if (selected)
        {
            g.setColour (accentColour.brighter (0.4f));
            // The selection ring is inset half a pixel. The max keeps its width from going
            // negative when the plot is very narrow.
            g.drawRoundedRectangle (x + 0.5f, 3.5f, std::max (0.0f, w - 1.0f), 23.0f, 4.0f, 2.4f);
        }
    }
}

void SpectrumEQ::paintGrid (juce::Graphics& g, const Plot& p, float s) const
{
    const juce::Colour grid (cachedLightTheme ? 0xffc8c8c8 : 0xff242424);
    const juce::Colour labels (cachedLightTheme ? 0xff444444 : 0xffcccccc);
    const float T = p.top, H = p.H, R = p.right();

    // Frequency grid, labelled more sparsely as the plot narrows.
    static const float frequencies[] { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
    // Sets the label step. Wp > 360 labels every line, > 200 every second line, and otherwise
    // every third. Example: Wp = 300 labels 20, 100, 500, 2k and 10k.
    const int every = p.Wp > 360.0f ? 1 : (p.Wp > 200.0f ? 2 : 3);
    g.setFont (VarnuFonts::bold (13.0f * s));

    for (int i = 0; i < 10; ++i)
    {
        const float f = frequencies[i];
        const float x = p.xOf (f);

        // The vertical lines are skipped when the plot is too short to have an inner span.
        if (H - 2.0f > 0.0f)
        {
            g.setColour (grid);
            g.drawVerticalLine ((int) x, T + 1.0f, T + H - 1.0f);
        }

        // The live view keeps the lines but draws no labels.
        if (liveView || i % every != 0)
            continue;

        // Example: 20000 becomes "20k" and 500 stays "500".
        const auto label = f >= 1000.0f ? juce::String ((int) (f / 1000.0f)) + "k" : juce::String ((int) f);
        const int y = (int) (T + H + 1.0f);
        g.setColour (labels);

        // The end labels are aligned inward: 20 starts right of its line and 20k ends left of its
        // line. This keeps both inside the plot's width.
        if (i == 0)
            text (g, label, { (int) x + 2, y, 48, 14 }, juce::Justification::centredLeft);
        else if (i == 9)
            text (g, label, { (int) x - 50, y, 48, 14 }, juce::Justification::centredRight);
        else
            text (g, label, { (int) (x - 24.0f), y, 48, 14 });
    }

    // Level grid: inner lines only, every value labelled in the right column.
    for (int v = 24; v >= -24; v -= 6)
    {
        const float y = p.yOf ((float) v);

        // Only lines at least 1.5 px inside the plot are drawn, so none sits on the frame. Their
        // labels are still drawn either way.
        if (T + 1.5f < y && y < T + H - 1.5f)
        {
            g.setColour (grid);
            g.drawHorizontalLine ((int) y, 2.0f, R);
        }

        if (! liveView)
        {
            // Each 18 px label box is centred on its line and then clamped so it stays within the
            // plot's vertical span.
            const float top = std::min (std::max (y - 9.0f, T), T + H - 18.0f);
            g.setColour (labels);
            text (g, (v > 0 ? "+" : "") + juce::String (v), { (int) R + 4, (int) top, 72, 18 },
                  juce::Justification::centredLeft);
        }
    }

    // A brighter line crosses the plot's vertical middle. It is the same height that paintCurves
    // closes its fill to.
    g.setColour (alpha (white, 0x33));
    g.drawHorizontalLine ((int) (T + H / 2.0f), 2.0f, R);
}

void SpectrumEQ::paintSpectrum (juce::Graphics& g, const Plot& p) const
{
    // Nothing has been analysed yet.
    if (juce::exactlyEqual (smoothedDb[0], 0.0f) && juce::exactlyEqual (smoothedDb[10], 0.0f))
        return;

    // This is the Nyquist frequency. Bin k is treated as k·N/B Hz, so the bins span 0..N evenly.
    const float N = (float) (sampleRate / 2.0);
    constexpr int B = SpectrumAnalysis::numBins;
    // The point count is a quarter of the plot width, clamped to 48..180. Example: Wp = 400 gives
    // 100 points, and Wp = 1000 is capped at 180. The minimum of 48 also keeps P - 1 nonzero
    // below.
    const int P = juce::jlimit (48, 180, (int) p.Wp / 4);
    const float log20 = std::log10 (20.0f), logSpan = std::log10 (20000.0f) - log20;

    // One point per display column group: the bins around each frequency
    // averaged, or interpolated where they are sparser than the points.
    auto sample = [&] (const std::array<float, B>& bins)
    {
        std::vector<juce::Point<float>> points;
        points.reserve ((size_t) P);

        for (int j = 0; j < P; ++j)
        {
            // Point j is log-spaced, from 20 Hz at j = 0 to 20 kHz at j = P - 1.
            const float c = std::pow (10.0f, log20 + (float) j / (float) (P - 1) * logSpan);
            // This is a fractional bin index. Example: at 48 kHz, N is 24000, so 1 kHz lands at
            // B/24.
            const float position = c * (float) B / N;
            // The window spans an eighth of an octave either side, with the lower edge floored and
            // the upper ceiled. Clamping to 1..B-1 keeps bin 0 out. Example: position 10 gives
            // bins 9..11, which are averaged.
            const int lo = juce::jlimit (1, B - 1, (int) (std::pow (2.0f, -0.125f) * position));
            const int hi = juce::jlimit (1, B - 1, (int) std::ceil (std::pow (2.0f, 0.125f) * position));
            float level;

            if (lo < hi)
            {
                float sum = 0.0f;

                for (int i = lo; i <= hi; ++i)
                    sum += bins[(size_t) i];

                level = sum / (float) (hi - lo + 1);
            }
            else
            {
                // k is clamped to 1..B-2 so k+1 stays in range. Example: position 0.5 clamps lo to
                // 1 while hi is 1; then k is 1, t clamps to 0, and the level is bin 1.
                const int k = juce::jlimit (1, B - 2, (int) position);
                const float t = juce::jlimit (0.0f, 1.0f, position - (float) k);
                level = (1.0f - t) * bins[(size_t) k] + t * bins[(size_t) k + 1];
            }

            points.push_back ({ p.xOf (c), p.yOf (level) });
        }

        return points;
    };

    const float T = p.top, H = p.H, R = p.right();
    const auto line = smoothPath (sample (smoothedDb));

    // The curve is closed down to the plot bottom, along to the left edge at x = 2 and back up, to
    // form the filled area under the spectrum.
    juce::Path area (line);
    area.lineTo (R, T + H);
    area.lineTo (2.0f, T + H);
    area.closeSubPath();
    // A vertical gradient runs from clear at the plot top to the accent colour at the bottom. It
    // is stronger in the live view.
    g.setGradientFill (juce::ColourGradient (alpha (accentColour, 0), 2.0f, T,
                                             alpha (accentColour, liveView ? 0x8c : 0x75), 2.0f, T + H, false));
    g.fillPath (area);

    // A wide, faint rounded stroke sits under the thin sharp one drawn next, which gives the line
    // its soft edge.
    g.setColour (alpha (accentColour, liveView ? 0x52 : 0x38));
    g.strokePath (line, juce::PathStrokeType (liveView ? 4.0f : 3.0f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));

    g.setColour (liveView ? alpha (accentColour.brighter (0.35f), 0xf2) : alpha (accentColour.brighter (0.15f), 0xcc));
    g.strokePath (line, sharpStroke (1.4f));

    if (peakHold)
    {
        g.setColour (juce::Colour (0x66ffe060));
        // The peak trace is resampled exactly like the live spectrum, so the two line up.
        g.strokePath (smoothPath (sample (peakDb)), sharpStroke (1.3f));
    }
}

void SpectrumEQ::paintCurves (juce::Graphics& g, const Plot& p) const
{
    // The curve has Wp/2 segments, at least 64, and so n + 1 points.
    const int n = std::max (64, (int) p.Wp / 2);

    auto curve = [&] (bool fixedShoulders, bool ignoreDynamics, bool liveDynamics)
    {
        std::vector<juce::Point<float>> points;
        points.reserve ((size_t) n + 1);

        for (int i = 0; i <= n; ++i)
        {
            // f runs from 20 Hz at i = 0 to 20 kHz at i = n. Example: i = n/2 gives 20·√1000,
            // about 632 Hz.
            const float f = 20.0f * std::pow (1000.0f, (float) i / (float) n);
            points.push_back ({ p.xOf (f), p.yOf (responseDbAt (f, fixedShoulders, ignoreDynamics, liveDynamics)) });
        }

        return points;
    };

    auto dashed = [&g] (const juce::Path& path, float thickness, float on, float off)
    {
        const float pattern[] { on, off };
        juce::Path dashes;
        // The pattern is turned into the outline of separate dash shapes, which are then filled in
        // the current colour.
        sharpStroke (thickness).createDashedStroke (dashes, path, pattern, 2);
        g.fillPath (dashes);
    };

    bool preview = false, anyDynamic = false;

    for (int b = 0; b < numBands; ++b)
    {
        // A preview is drawn when any band has a shoulder above 0.05 on either edge while its gain
        // is within ±4 dB. Example: 2 dB of gain with shoulder 2 qualifies.
        preview = preview || ((bandShoulder[b][0] > 0.05f || bandShoulder[b][1] > 0.05f) && std::abs (bandGain[b]) < 4.0f);
        anyDynamic = anyDynamic || bandDynamic[b];
    }

    // Where shoulders would sit on a band too flat to show them proportionally.
    if (preview)
    {
        g.setColour (alpha (accentColour, 0x4c));
        dashed (polyline (curve (true, false, false)), 1.0f, 4.0f, 4.0f);
    }

    const auto main = curve (false, false, false);

    if (anyDynamic)
    {
        g.setColour (juce::Colour (0x664ac4a8));
        // The dashed curve leaves dynamics out, showing the static response.
        dashed (polyline (curve (false, true, false)), 1.2f, 5.0f, 3.0f);

        const auto live = curve (false, false, true);
        juce::Path between = polyline (live);

        // Walking back along the main curve in reverse closes a band between the live and main
        // curves without the outline crossing itself.
        for (auto it = main.rbegin(); it != main.rend(); ++it)
            between.lineTo (*it);

        between.closeSubPath();
        g.setColour (juce::Colour (0x5243b298));
        g.fillPath (between);

        g.setColour (juce::Colour (0xf236917c));
        g.strokePath (polyline (live), sharpStroke (1.6f));
    }

    const juce::Path mainPath = polyline (main);
    const float y0 = p.top + p.H / 2.0f;
    // The main curve is closed to the vertical middle, so the fill lies between the response and
    // the centre line.
    juce::Path region (mainPath);
    region.lineTo (p.right(), y0);
    region.lineTo (2.0f, y0);
    region.closeSubPath();

    const juce::Colour grey (0xff666666);
    // While bypassed, the fill and stroke turn faint grey instead of the accent colour.
    g.setColour (bypassed ? alpha (grey, 0x0f) : alpha (accentColour, 0x2e));
    g.fillPath (region);
    g.setColour (bypassed ? alpha (grey, 0x80) : alpha (accentColour, 0xf2));
    g.strokePath (mainPath, sharpStroke (1.6f));
}

namespace
{
    // A name centred above a handle.
    void paintHandleLabel (juce::Graphics& g, const juce::String& t, float x, float y, juce::Colour colour, float s)
    {
        const auto font = VarnuFonts::bold (14.0f * s);
        // The text width sets the box, with 4s of padding each side. Example: s = 1 and a 40 px
        // name give a box from x-24 to x+24, starting 30 px above the handle centre.
        const int tw = (int) juce::GlyphArrangement::getStringWidth (font, t);
        g.setFont (font);
        g.setColour (colour);
        text (g, t, { (int) (x - (float) tw / 2.0f - 4.0f * s), (int) (y - 30.0f * s), tw + (int) (8.0f * s), (int) (16.0f * s) });
    }

    // A shoulder handle grows and gains a halo and a ring with its level 0..3.
    void paintShoulderHandle (juce::Graphics& g, juce::Point<float> c, int level, juce::Colour colour, bool grabbed, float s)
    {
        const float L = (float) level;
        // Level 0 gives a radius of 4.5s and level 3 gives 6.6s; being grabbed adds s.
        const float r = L * 0.7f * s + (grabbed ? 5.5f : 4.5f) * s;

        if (level >= 1)
        {
            // Only levels 1 and up get a halo. Level 1 is 0.34 opaque at 2.4r, and level 3 is 0.66
            // opaque at 3.2r.
            g.setColour (alpha (colour, 0.16f * L + 0.18f));
            fillDisc (g, c, (0.4f * L + 2.0f) * r);
        }

        // Level 0 is drawn slightly translucent; the higher levels are opaque.
        g.setColour (alpha (colour, level == 0 ? 0xbf : 0xff));
        fillDisc (g, c, r);

        // Level 2 gets a thin, dim ring and level 3 a thicker, bright one; level 1 has none.
        if (level == 2)
        {
            g.setColour (alpha (white, 0x8c));
            drawCircle (g, c, r, s);
        }
        else if (level >= 3)
        {
            g.setColour (alpha (white, 0xf2));
            drawCircle (g, c, r, 1.6f * s);
        }
    }
}

void SpectrumEQ::paintFilterHandles (juce::Graphics& g, const Plot& p, float s) const
{
    const float mid = p.top + p.H / 2.0f;
    // The pulse moves between 0.4 and 1.0 over one cycle of animationPhase.
    const float pulse = std::sin (juce::MathConstants<float>::twoPi * animationPhase) * 0.3f + 0.7f;

    for (const bool lowPass : { false, true })
    {
        // Both filter handles sit at the plot's vertical middle, whatever the response.
        const juce::Point<float> c (p.xOf (lowPass ? lpFreq : hpFreq), mid);
        const auto colour = lowPass ? lowPassColour : highPassColour;
        const bool grabbed = grabbedHandle == (lowPass ? HT::lpFreq : HT::hpFreq);
        const float r = grabbed ? 9.0f * s : 7.5f * s;

        if (liveView)
        {
            // The live view's glow opacity runs 0.128..0.32 with the pulse; otherwise a static
            // halo at 1.6r is used.
            fillPulse (g, c, r, colour, pulse * 0.32f);
        }
        else
        {
            g.setColour (alpha (colour, 0x4c));
            fillDisc (g, c, 1.6f * r);
        }

        g.setColour (colour);
        fillDisc (g, c, r);

        if (! liveView)
        {
            paintHandleLabel (g, lowPass ? "High Cut" : "Low Cut", c.x, c.y, colour, s);

            g.setFont (VarnuFonts::bold (11.0f * s));
            g.setColour (colour);
            // The slope is clamped to 0..4, so a stored slope out of range still indexes
            // slopeNames.
            text (g, slopeNames[juce::jlimit (0, 4, (int) (lowPass ? lpSlope : hpSlope))],
                  { (int) (c.x - 40.0f * s), (int) (mid + 14.0f * s), (int) (80.0f * s), (int) (14.0f * s) });
        }
    }

    // Each filter's shoulder sits on the curve just inside its corner.
    for (const bool lowPass : { false, true })
    {
        // The shoulder sits half an octave-and-a-bit inside the corner, at 1.5× the high-pass
        // frequency or the low-pass frequency /1.5, held to 20..20000. Example: 100 Hz gives 150
        // Hz and 12 kHz gives 8 kHz.
        const float f = juce::jlimit (20.0f, 20000.0f, lowPass ? lpFreq / 1.5f : 1.5f * hpFreq);
        // Its height comes from the main response, so the shoulder rides on the drawn curve.
        const juce::Point<float> shoulder (p.xOf (f), p.yOf (responseDbAt (f, false, false, false)));
        const juce::Point<float> handle (p.xOf (lowPass ? lpFreq : hpFreq), mid);
        const auto colour = lowPass ? lowPassColour : highPassColour;

        g.setColour (alpha (colour, 0x73));
        g.drawLine ({ handle, shoulder }, 1.5f);

        paintShoulderHandle (g, shoulder, shoulderLevelIndex (lowPass ? lpShoulder : hpShoulder), colour,
                             grabbedHandle == (lowPass ? HT::lpShoulder : HT::hpShoulder), s);
    }
}

void SpectrumEQ::paintBand (juce::Graphics& g, const Plot& p, float s, int b) const
{
    const float F = bandFreq[b], G = bandGain[b];
    const float x = p.xOf (F), y = p.yOf (G);
    // k is half the bandwidth, as a frequency ratio. Example: if the bandwidth is 2 octaves, k is
    // 2 and a 400 Hz band spans 200 to 800 Hz.
    const float k = std::pow (2.0f, qToBandwidthOctaves (bandQ[b]) / 2.0f);
    // The edges are clamped to 20..20000 so the Q handles never leave the plot.
    const float xL = p.xOf (std::max (F / k, 20.0f));
    const float xR = p.xOf (std::min (F * k, 20000.0f));
    const auto C = bandColour;

    g.setColour (alpha (C, 0x73));
    g.drawLine (xL, y, xR, y, 1.5f);

    if (bandDynamic[b])
    {
        // The baseline is drawn at its fraction of the gain, clamped to 0..0.5. Example: 6 dB with
        // a baseline of 0.5 gives 3 dB, and a baseline of 0.8 also gives 3 dB.
        const float yB = p.yOf (juce::jlimit (0.0f, 0.5f, bandDynBaseline[b]) * G);
        g.setColour (alpha (C, 0x4c));
        g.drawVerticalLine ((int) x, std::min (y, yB), std::max (y, yB));

        // The dot is drawn only more than 1 px from the centre handle, which would otherwise cover
        // it.
        if (std::abs (yB - y) > 1.0f)
        {
            g.setColour (alpha (white, 0xd9));
            fillDisc (g, { x, yB }, 4.5f * s);
            g.setColour (C);
            drawCircle (g, { x, yB }, 4.5f * s, 1.2f);
        }
    }

    // The grabbed test follows HandleType's numbering. Example: band 1's centre is 6 (midBand) and
    // its Q handles are 7 and 8.
    paintShoulderHandle (g, { xL, y }, shoulderLevelIndex (bandShoulder[b][0]), C, (int) grabbedHandle == 4 + 3 * b, s);
    paintShoulderHandle (g, { xR, y }, shoulderLevelIndex (bandShoulder[b][1]), C, (int) grabbedHandle == 5 + 3 * b, s);

    const bool grabbed = (int) grabbedHandle == 3 + 3 * b;
    const float r = grabbed ? 11.0f * s : 9.0f * s;

    if (liveView)
    {
        const float pulse = std::sin (juce::MathConstants<float>::twoPi * animationPhase) * 0.3f + 0.7f;
        fillPulse (g, { x, y }, r, C, pulse * 0.3f);
    }
    else
    {
        g.setColour (alpha (C, 0x38));
        fillDisc (g, { x, y }, 1.6f * r);
    }

    // A faint fill inside a ring, with the ring thicker while grabbed.
    g.setColour (alpha (C, 0x2e));
    fillDisc (g, { x, y }, r);
    g.setColour (C);
    drawCircle (g, { x, y }, r, grabbed ? 3.5f * s : 2.5f * s);

    if (! liveView)
    {
        // Dynamic bands get " DYN" after their name.
        paintHandleLabel (g, juce::String (bandNames[b]) + (bandDynamic[b] ? " DYN" : ""), x, y, C, s);

        g.setFont (VarnuFonts::bold (11.0f * s));
        g.setColour (C);
        text (g, signedDbText (G), { (int) (x - 36.0f * s), (int) (y + 14.0f * s), (int) (72.0f * s), (int) (14.0f * s) });
    }
}

void SpectrumEQ::paintOutputHandle (juce::Graphics& g, const Plot& p, float s) const
{
    const float T = p.top, H = p.H;
    // The handle sits 39 px into the 76 px column right of the plot, about halfway across it.
    const float X = p.right() + 39.0f;
    // Y is kept 14 px inside the plot's top and bottom, so the handle and its text stay within the
    // plot.
    const float Y = std::min (std::max (p.yOf (outputGain), T + 14.0f), T + H - 14.0f);
    const auto C = highPassColour;

    // The track line is drawn only when the plot is taller than 8 px, so its ends do not invert.
    if (H - 8.0f > 0.0f)
    {
        g.setColour (alpha (C, 0x2e));
        g.drawVerticalLine ((int) X, T + 4.0f, T + H - 4.0f);
    }

    const float r = grabbedHandle == HT::outputGain ? 11.0f * s : 9.0f * s;
    g.setColour (alpha (C, 0x4c));
    fillDisc (g, { X, Y }, 1.6f * r);
    g.setColour (C);
    fillDisc (g, { X, Y }, r);

    g.setFont (VarnuFonts::bold (14.0f * s));
    // "OUT" is drawn above the handle and the gain below it, both in the handle colour set
    // earlier.
    text (g, "OUT", { (int) (X - 30.0f * s), (int) (Y - 30.0f * s), (int) (60.0f * s), (int) (16.0f * s) });
    g.setFont (VarnuFonts::bold (11.0f * s));
    text (g, signedDbText (outputGain), { (int) (X - 36.0f * s), (int) (Y + 14.0f * s), (int) (72.0f * s), (int) (14.0f * s) });
}

void SpectrumEQ::paintSwitches (juce::Graphics& g, float s) const
{
    struct Entry { Switch which; const char* label; bool on; juce::Colour colour; };
    const Entry entries[] {
        { Switch::autoGain, "AUTO", autoGain, bandColour },
        { Switch::diff, "DIFF", diffMode, diffColour },
        { Switch::bypass, "BYP", bypassed, lowPassColour },
        { Switch::peak, "PEAK", peakHold, peakColour },
    };

    g.setFont (VarnuFonts::bold (12.0f * s));

    for (const auto& e : entries)
    {
        // The positions come from switchBounds, the same bounds switchAt tests.
        const auto box = switchBounds (e.which).toFloat();
        // An active switch is filled with its own colour; an inactive one is dark grey.
        g.setColour (e.on ? alpha (e.colour, 0xe0) : juce::Colour (0xff1c1c1c));
        g.fillRoundedRectangle (box, 4.0f);

        const auto outline = e.on ? white : juce::Colour (0xff9a9a9a);
        g.setColour (outline);
        g.drawRoundedRectangle (box, 4.0f, e.on ? 1.4f : 1.0f);
        // The label takes the outline colour: white when on, grey when off.
        text (g, e.label, box.toNearestInt());
    }
}

void SpectrumEQ::paintHover (juce::Graphics& g, const Plot& p, float s) const
{
    const int hx = hoverPosition.x, hy = hoverPosition.y;

    // The readout appears only strictly inside the plot. The resting hoverPosition of (-1, -1)
    // fails the first test, so nothing is drawn.
    if (! (hx > 2 && hx < (int) p.right() && hy > (int) p.top && hy < (int) (p.top + p.H)))
        return;

    // x maps logarithmically from a 2 px left margin. Example: hx = 2 + Wp/2 reads about 632 Hz.
    const float f = 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, ((float) hx - 2.0f) / p.Wp));
    const auto t = hoverText (f);
    const auto font = VarnuFonts::bold (14.0f * s);
    // The box sits at the plot's top left and is 14 px wider than the text.
    const juce::Rectangle<float> box (8.0f, p.top + 4.0f,
                                      (float) ((int) juce::GlyphArrangement::getStringWidth (font, t) + 14), 20.0f);

    g.setColour (alpha (black, 0x8c));
    g.fillRoundedRectangle (box, 3.0f);
    g.setFont (font);
    g.setColour (alpha (white, 0xf2));
    text (g, t, { (int) box.getX(), (int) box.getY(), (int) box.getWidth(), (int) box.getHeight() });
}

void SpectrumEQ::paintFrame (juce::Graphics& g, const Plot& p) const
{
    g.setColour (juce::Colour (cachedLightTheme ? 0xffc8c8c8 : 0xff242424));

    // The top edge is drawn only when W is positive.
    if (p.W + 2.0f > 2.0f)
        g.drawHorizontalLine ((int) p.top, 2.0f, p.W + 2.0f);

    // The side edges are drawn at x = 2 and x = W + 1, down the plot's height.
    g.drawVerticalLine (2, p.top, p.top + p.H);
    g.drawVerticalLine ((int) (p.W + 1.0f), p.top, p.top + p.H);
}
