/*
 * Keeps a ring buffer of pitch readings in cents and draws it as a fading trace across the left 82
 * % of the width, with a note panel in the remaining 18 %. pushReading writes one slot per call,
 * advances writeIndex and eases range toward a fine or a coarse zoom. paint reads the same public
 * fields and walks the buffer from writeIndex, so the oldest entry lands at the left and the
 * newest at the right. Gap entries break the trace, and `valid` decides whether the dot, note ring
 * and arrow or "OK" appear. refreshTheme copies the global lightTheme flag into cachedLightTheme,
 * which paint uses to pick colours.
 */
#include "shared/controls/TunerGraph.h"

#include "shared/controls/ControlValues.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <cmath>
#include <iterator>

namespace
{
    // Marks "in tune": below inTuneCents the dot, the note ring and "OK" switch to this green.
    const juce::Colour inTuneGreen (0xff40ff40);

    // Range used for drawing: the editor only ever moves `range` between
    // 15 and 50, but a zero or NaN must not reach the divisions below.
    float drawableRange (float range)
    {
        // For example, a range of 0 or NaN is drawn as 50 cents.
        return (range > 0.0f && std::isfinite (range)) ? range : TunerGraph::coarseRange;
    }
}

TunerGraph::TunerGraph()
{
    // A fresh graph holds only gaps, so it draws no trace until readings arrive.
    history.fill (gap);
}

TunerGraph::~TunerGraph() = default;

void TunerGraph::setAccentColour (juce::Colour newAccent)
{
    accentColour = newAccent;
}

void TunerGraph::refreshTheme()
{
    // lightTheme is the process-wide flag defined alongside VarnuLookAndFeel.
    if (lightTheme != cachedLightTheme)
    {
        cachedLightTheme = lightTheme;
        repaint();
    }
}

void TunerGraph::pushReading (bool readingValid, int32_t readingNote, float readingCents)
{
    // Normalised twice because writeIndex is public and may hold any value: -1 maps to slot 255
    // and 300 to slot 44.
    const auto slot = (size_t) (((writeIndex % historySize) + historySize) % historySize);

    // A reading at or beyond 80 cents counts as none; note and cents then keep the last usable
    // values.
    if (readingValid && std::abs (readingCents) < usableCents)
    {
        history[slot] = readingCents;
        note = readingNote;
        cents = readingCents;
        valid = true;
    }
    else
    {
        history[slot] = gap;
        valid = false;
    }

    // Slot 255 wraps to 0, so writeIndex stays in range and points at the oldest entry.
    writeIndex = (int32_t) ((slot + 1) % (size_t) historySize);

    const float target = (valid && std::abs (cents) < zoomInCents) ? fineRange : coarseRange;
    // An exponential approach: going from 50 toward 15, the first step gives 50 + (15 - 50) * 0.08
    // = 47.2, and the remaining distance shrinks by 8 % each push.
    range += (target - range) * rangeSmoothing;
    repaint();
}

//==============================================================================
void TunerGraph::paint (juce::Graphics& g)
{
    const bool light = cachedLightTheme;
    const float w = (float) getWidth(), h = (float) getHeight();
    // With w = 500, the trace area is 410 px wide and the panel 90 px.
    const float Wt = 0.82f * w, P = 0.18f * w;
    const float y0 = h / 2.0f;
    const float shownRange = drawableRange (range);
    // +shownRange maps to the top edge, -shownRange to the bottom and 0 to the centre, so sharp
    // readings rise.
    const auto yOf = [=] (float c) { return y0 - (h / 2.0f) * c / shownRange; };

    const juce::Colour labelColour (light ? 0xff444444 : 0xffbbbbbb);

    // 1. Background and the trace area's frame.
    g.fillAll (juce::Colour (light ? 0xffe6e6e6 : 0xff0a0a0a));
    g.setColour (juce::Colour (light ? 0xffc8c8c8 : 0xff2a2a2a));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, Wt, h), 1.0f);

    // 2. In-tune band, +-4 cents.
    g.setColour (juce::Colour (light ? 0xffa8e0a8 : 0xff2c6a2c));
    // The band reaches (h / 2) * 4 / shownRange above and below y0, which is 16 px tall in all for
    // h = 200 at 50 cents.
    g.fillRect (juce::Rectangle<float> (0.0f, y0 - 2.0f * h / shownRange, Wt, 4.0f * h / shownRange));

    // 3. Centre line.
    g.setColour (accentColour.withAlpha (0.4f));
    g.drawHorizontalLine ((int) y0, 0.0f, Wt);

    // 4. Cents lines with their labels; a finer set once the range closes in.
    static constexpr float coarseLines[] = { -50.0f, -25.0f, -10.0f, 10.0f, 25.0f, 50.0f };
    static constexpr float fineLines[] = { -15.0f, -10.0f, -5.0f, -2.0f, 2.0f, 5.0f, 10.0f, 15.0f };
    // The fine set takes over once the shown range falls to 30 cents or below.
    const bool coarse = shownRange > 30.0f;

    g.setFont (VarnuFonts::bold (11.0f));

    const float* const lines = coarse ? coarseLines : fineLines;
    const size_t numLines = coarse ? std::size (coarseLines) : std::size (fineLines);

    for (size_t k = 0; k < numLines; ++k)
    {
        const float c = lines[k];

        // Lines beyond the range would fall off the plot; at a shown range of 40, the coarse +-50
        // lines are skipped.
        if (std::abs (c) > shownRange)
            continue;

        const int lineY = (int) yOf (c);
        g.setColour (juce::Colour (light ? 0xffd0d0d0 : 0xff1a1a1a));
        g.drawHorizontalLine (lineY, 0.0f, Wt);

        g.setColour (labelColour);
        g.drawText ((c > 0.0f ? "+" : "") + juce::String ((int) c), juce::Rectangle<int> (3, (int) (yOf (c) - 7.0f), 36, 14),
                    juce::Justification::centredLeft, false);
    }

    g.setColour (labelColour);
    g.drawText ("0", juce::Rectangle<int> (3, (int) (y0 - 7.0f), 36, 14), juce::Justification::centredLeft, false);

    // 5. Trace, oldest first; gaps break it into sub-paths.
    juce::Path trace;
    int segments = 0;
    bool penDown = false;

    // The slot written next holds the oldest entry, so the walk starts there.
    const int oldest = ((writeIndex % historySize) + historySize) % historySize;

    for (int i = 0; i < historySize; ++i)
    {
        const float v = history[(size_t) ((oldest + i) % historySize)];

        // gapLimit sits just above gap, so stored gaps are caught by a plain comparison;
        // non-finite values lift the pen as well.
        if (v <= gapLimit || ! std::isfinite (v))
        {
            penDown = false;
            continue;
        }

        // The oldest entry is at x = 0 and the newest lands at 255 / 256 of Wt.
        const float px = (float) i * Wt / (float) historySize;
        const float py = ControlValues::clampTo (yOf (v), 1.0f, h - 1.0f);

        if (penDown)
        {
            trace.lineTo (px, py);
            // Only joined points are counted, so a lone reading between gaps is not enough to
            // stroke the trace.
            ++segments;
        }
        else
        {
            trace.startNewSubPath (px, py);
            penDown = true;
        }
    }

    if (segments > 0 && Wt > 0.0f)
    {
        // Each stroke's alpha runs left to right from oldAlpha to newAlpha, fading older readings.
        // The wide faint pass under the narrow one makes a glow.
        const auto strokeFaded = [&] (float thickness, juce::uint8 oldAlpha, juce::uint8 newAlpha)
        {
            g.setGradientFill (juce::ColourGradient (accentColour.withAlpha (oldAlpha), 0.0f, 0.0f,
                                                     accentColour.withAlpha (newAlpha), Wt, 0.0f, false));
            g.strokePath (trace, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };

        strokeFaded (4.5f, 0x03, 0x40);
        strokeFaded (2.2f, 0x14, 0xf2);
    }

    // A non-finite cents value is shown as centred.
    const float shownCents = std::isfinite (cents) ? cents : 0.0f;
    const bool inTune = std::abs (shownCents) < inTuneCents;

    // 6. The current reading's dot, held 3 px inside the edges.
    if (valid)
    {
        const float dotX = Wt - 4.0f;
        // The dot sits at the right end of the trace, beside the newest reading, and is kept 3 px
        // inside the top and bottom.
        const float dotY = ControlValues::clampTo (yOf (shownCents), 3.0f, h - 3.0f);

        g.setColour (accentColour.withAlpha (0.2f));
        g.fillEllipse (dotX - 12.0f, dotY - 12.0f, 24.0f, 24.0f);
        g.setColour (inTune ? inTuneGreen : accentColour);
        g.fillEllipse (dotX - 6.0f, dotY - 6.0f, 12.0f, 12.0f);
    }

    // 7. Panel: note name in a ring, then an arrow toward pitch or "OK".
    const float cx = Wt + P / 2.0f;

    // Without a usable reading, the panel shows "--" and nothing below is drawn.
    if (! valid)
    {
        g.setColour (juce::Colour (0xff444444));
        g.setFont (VarnuFonts::plain (11.0f));
        g.drawText ("--", juce::Rectangle<int> ((int) Wt, (int) (0.4f * h), (int) P, 20), juce::Justification::centred, false);
        return;
    }

    const juce::Colour c1 = inTune ? inTuneGreen : accentColour;
    // The ring of radius 0.35 P is centred horizontally in the panel, with its centre P / 2 below
    // the top.
    const float A = 0.35f * P;

    g.setColour (c1);
    g.drawEllipse (cx - A, P / 2.0f - A, 2.0f * A, 2.0f * A, 2.0f);
    g.setFont (VarnuFonts::bold (std::max (10.0f, 0.8f * A)));
    // The double modulo keeps negative notes in 0..11, so note -1 picks index 11.
    g.drawText (kNoteNames[(size_t) (((note % 12) + 12) % 12)],
                juce::Rectangle<int> ((int) (cx - 1.2f * A), (int) (P / 2.0f - A), (int) (2.4f * A), (int) (2.0f * A)),
                juce::Justification::centred, false);

    if (! inTune)
    {
        const float G = 0.3f * P;
        const bool sharp = shownCents > 0.0f;
        // Screen y grows downward, so when sharp the tip at y0 + dir * G lies below the centre,
        // with the base 0.3 G on the other side.
        const float dir = sharp ? 1.0f : -1.0f;   // sharp points down, flat points up

        juce::Path arrow;
        arrow.addTriangle (cx, y0 + dir * G, cx - 0.6f * G, y0 - dir * 0.3f * G, cx + 0.6f * G, y0 - dir * 0.3f * G);
        g.setColour (juce::Colour (sharp ? 0xffff6644 : 0xff4488ff));
        g.fillPath (arrow);
        return;
    }

    // The "OK" font is at least 22 px, however narrow the panel.
    const float F = std::max (22.0f, 0.4f * P);
    const int boxH = (int) (1.4f * F);

    g.setColour (inTuneGreen);
    g.setFont (VarnuFonts::bold (F));
    g.drawText ("OK", juce::Rectangle<int> ((int) Wt, (int) (y0 - (float) boxH / 2.0f), (int) P, boxH),
                juce::Justification::centred, false);
}
