/*
 * Shows a smoothed spectrum on a logarithmic 20 Hz to 20 kHz axis against a -80 to 0 dB axis, with
 * the gate threshold drawn as a line that a vertical drag moves. pushSamples runs each block
 * through analysis and folds the result into smoothedDb. paint reads smoothedDb together with
 * sampleRate to place each bin. threshold is a 0..1 fraction mapped linearly onto the dB axis, so
 * one value drives the line, the readout and the drag. A press sends onDragStart only when the
 * display is big enough and records that in pressAnnounced, so mouseUp sends onDragEnd only for
 * those presses.
 */
#include "shared/controls/SpectrumGate.h"

#include "shared/controls/VarnuFonts.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The axis spans three decades, so 1 kHz sits at (3 - log10 20) / 3, about 0.566 of the plot
    // width.
    const float log20 = std::log10 (20.0f);
    const float logSpan = std::log10 (20000.0f) - std::log10 (20.0f);

    const SpectrumAnalysis::Scaling gateScaling { 1.0f, 1.0e-10f, -80.0f };
}

SpectrumGate::SpectrumGate()
{
    // Starting at -80 dB, the plot's floor, puts the curve on the bottom edge until samples
    // arrive.
    smoothedDb.fill (-80.0f);
}

SpectrumGate::~SpectrumGate() = default;

void SpectrumGate::setSampleRate (double hz)
{
    // Rates at or below 1 kHz, zero and negatives included, are ignored and the previous rate is
    // kept.
    if (hz > 1000.0)
        sampleRate = hz;
}

void SpectrumGate::setThreshold (float t)
{
    // Unlike a drag, this calls no onThresholdChange, so setting it from the gate parameter does
    // not echo back.
    threshold = juce::jlimit (0.0f, 1.0f, t);
    repaint();
}

void SpectrumGate::pushSamples (const float* samples)
{
    // Each bin takes a louder level at once but moves only 8 % toward a quieter one per push: a
    // stored -20 dB met by -60 becomes 0.08 * -60 + 0.92 * -20 = -23.2.
    const auto& levels = analysis.push (samples, gateScaling);

    // Rises at once, falls smoothly.
    for (size_t i = 0; i < smoothedDb.size(); ++i)
        smoothedDb[i] = levels[i] > smoothedDb[i] ? levels[i] : 0.08f * levels[i] + 0.92f * smoothedDb[i];

    repaint();
}

juce::String SpectrumGate::readoutText (float t)
{
    // t = 0 reads -80.0 dB, 0.5 reads -40.0 and 1 reads 0.0, with one decimal.
    return "Gate: " + juce::String (80.0f * t - 80.0f, 1) + " dB";
}

void SpectrumGate::setThresholdFromY (int y)
{
    const float Hh = (float) std::max (0, getHeight() - 4);
    // Inverts the drawing mapping: y = 2 gives 1 and y = 2 + Hh gives 0. With Hh = 100, a y of 52
    // gives 0.5. Positions outside the plot clamp.
    const float t = juce::jlimit (0.0f, 1.0f, 1.0f - ((float) y - 2.0f) / Hh);

    // Moves of 0.005 or less (0.4 dB) are dropped, so jitter neither fires onThresholdChange nor
    // repaints.
    if (std::abs (t - threshold) > 0.005f)
    {
        threshold = t;

        if (onThresholdChange)
            onThresholdChange (t);

        repaint();
    }
}

void SpectrumGate::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first so that a press on a too-small display leaves its release silent.
    pressAnnounced = false;

    if (tooSmall())
        return;

    pressAnnounced = true;

    if (onDragStart)
        onDragStart();

    // The press itself sets the threshold, so a click without dragging still moves it.
    setThresholdFromY (e.y);
}

void SpectrumGate::mouseDrag (const juce::MouseEvent& e)
{
    if (tooSmall())
        return;

    setThresholdFromY (e.y);
}

void SpectrumGate::mouseUp (const juce::MouseEvent&)
{
    // A release whose press was not announced sends no onDragEnd, which keeps starts and ends
    // paired.
    if (! pressAnnounced)
        return;

    pressAnnounced = false;

    if (onDragEnd)
        onDragEnd();
}

void SpectrumGate::paint (juce::Graphics& g)
{
    const bool light = cachedLightTheme;
    const juce::Colour background (light ? 0xffe6e6e6 : 0xff0a0a0a);
    const juce::Colour grid (light ? 0xffc8c8c8 : 0xff242424);
    const juce::Colour labels (light ? 0xff444444 : 0xffcccccc);

    g.fillAll (background);

    // Past this check W and Hh are at least one pixel.
    if (tooSmall())
        return;

    const float W = (float) (getWidth() - 4);
    const float Hh = (float) (getHeight() - 4);

    auto xOf = [&] (float f) { return 2.0f + (std::log10 (juce::jlimit (20.0f, 20000.0f, f)) - log20) / logSpan * W; };
    // -80 dB lands on the bottom edge (2 + Hh), 0 dB on the top (2) and -40 dB halfway; levels
    // outside that range clamp to the edges.
    auto yOf = [&] (float dB) { return 2.0f + (1.0f - juce::jlimit (0.0f, 1.0f, (dB + 80.0f) / 80.0f)) * Hh; };

    g.setColour (grid);
    g.drawRect (juce::Rectangle<float> (2.0f, 2.0f, W, Hh), 1.0f);

    // Frequency grid, labelled more sparsely as the plot narrows.
    g.setFont (VarnuFonts::bold (9.0f));
    // Every line is labelled above 240 px and every second one above 140 px. Below that, every
    // third is labelled: 50, 500 and 5k.
    const int every = W > 240.0f ? 1 : (W > 140.0f ? 2 : 3);
    const float gridFrequencies[] { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };

    for (int i = 0; i < 8; ++i)
    {
        const float f = gridFrequencies[i];
        const float x = xOf (f);
        g.setColour (grid);
        g.drawVerticalLine ((int) x, 2.0f, Hh + 2.0f);

        if (i % every == 0)
        {
            // Thousands are shortened, so 2000 and 10000 become "2k" and "10k".
            const auto text = f >= 1000.0f ? juce::String ((int) (f / 1000.0f)) + "k" : juce::String ((int) f);
            g.setColour (labels);
            g.drawText (text, juce::Rectangle<int> ((int) (x - 14.0f), (int) (Hh + 2.0f - 13.0f), 28, 12),
                        juce::Justification::centred, false);
        }
    }

    // Level grid.
    for (const int dB : { -60, -40, -20, 0 })
    {
        const float y = yOf ((float) dB);
        g.setColour (grid);
        g.drawHorizontalLine ((int) y, 2.0f, 2.0f + W);
        g.setColour (labels);
        // The top is held at 2 so the 0 dB label stays inside the plot rather than starting at y =
        // -4.
        g.drawText (juce::String (dB), juce::Rectangle<int> (4, std::max (2, (int) (y - 6.0f)), 28, 12),
                    juce::Justification::centredLeft, false);
    }

    // Spectrum, from 20 Hz to 20 kHz.
    juce::Path spectrum;
    int points = 0;
    // Each bin covers Nyquist / numBins Hz, so bin i sits at i * binWidth; the loop skips bin 0.
    const float binWidth = (float) (sampleRate / 2.0) / (float) SpectrumAnalysis::numBins;

    for (int i = 1; i < SpectrumAnalysis::numBins; ++i)
    {
        const float f = (float) i * binWidth;

        // Bins outside the axis are left out rather than piled on its edges.
        if (f < 20.0f || f > 20000.0f)
            continue;

        const juce::Point<float> p (xOf (f), juce::jlimit (2.0f, Hh + 2.0f, yOf (smoothedDb[(size_t) i])));

        // The first kept bin starts the path and later ones join it.
        if (points++ == 0)
            spectrum.startNewSubPath (p);
        else
            spectrum.lineTo (p);
    }

    // A fill needs at least two points. The area is closed along the bottom edge, from the right
    // corner to the left.
    if (points >= 2)
    {
        juce::Path area (spectrum);
        area.lineTo (W + 2.0f, Hh + 2.0f);
        area.lineTo (2.0f, Hh + 2.0f);
        area.closeSubPath();
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x1f));
        g.fillPath (area);

        g.setColour (accentColour.withAlpha ((juce::uint8) 0x99));
        g.strokePath (spectrum, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    }

    // Threshold line and the region it gates.
    const float yT = 2.0f + (1.0f - threshold) * Hh;
    g.setColour (accentColour.withAlpha ((juce::uint8) 0x8c));
    g.drawHorizontalLine ((int) yT, 2.0f, 2.0f + W);
    g.setColour (accentColour.withAlpha ((juce::uint8) 0x14));
    // The tinted band runs from the threshold line down to the bottom edge.
    g.fillRect (juce::Rectangle<float> (2.0f, yT, W, Hh + 2.0f - yT));

    g.setColour (accentColour.brighter (0.15f));
    g.setFont (VarnuFonts::bold (13.0f));
    g.drawText (readoutText (threshold), juce::Rectangle<int> ((int) (W + 2.0f - 110.0f), (int) (yT - 18.0f), 108, 16),
                juce::Justification::centredRight, false);
}
