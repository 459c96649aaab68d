/*
 * Paints a vertical meter over -60..0 dB. The setters store the RMS and held peak (both linear),
 * the accent colour and an optional target band, and repaint only on change. paint fills the body,
 * draws the band with edge lines, then the RMS bar from the bottom and a thin peak line. levelDb
 * converts a linear level to dB and fractionFor maps dB to height, so 0 dB reaches the top of the
 * body.
 */
#include "shared/controls/LevelMeter.h"

#include "shared/controls/ControlValues.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <cmath>

void LevelMeter::setLevels (float newRms, float newPeak)
{
    if (juce::exactlyEqual (newRms, rms) && juce::exactlyEqual (newPeak, peak))
        return;

    rms = newRms;
    peak = newPeak;
    repaint();
}

void LevelMeter::setAccentColour (juce::Colour newAccent)
{
    if (newAccent == accentColour)
        return;

    accentColour = newAccent;
    repaint();
}

void LevelMeter::setTargetBand (float lowDb, float highDb)
{
    if (juce::exactlyEqual (lowDb, targetLowDb) && juce::exactlyEqual (highDb, targetHighDb))
        return;

    targetLowDb = lowDb;
    targetHighDb = highDb;
    repaint();
}

void LevelMeter::refreshTheme()
{
    if (lightTheme != cachedLightTheme)
    {
        cachedLightTheme = lightTheme;
        repaint();
    }
}

float LevelMeter::levelDb (float linear)
{
    // The negated test also sends a NaN to the floor.
    if (! (linear > 0.0f))
        return floorDb;   // silence, and a NaN, sit at the floor

    // A level of 0.5 gives about -6.02 dB. A level of 1e-4 gives -80 dB, which is raised to -60.
    return std::max (floorDb, 20.0f * std::log10 (linear));
}

float LevelMeter::fractionFor (float db)
{
    // -12 dB maps to (-12 + 60) / 60 = 0.8 of the height.
    return ControlValues::unit ((db - floorDb) / -floorDb);
}

void LevelMeter::paint (juce::Graphics& g)
{
    const bool light = cachedLightTheme;
    const float W = std::max (0.0f, (float) getWidth() - 2.0f);
    const float H = std::max (0.0f, (float) getHeight() - 2.0f);
    // 0 dB maps to y = 1, the top of the body, and -60 dB maps to H + 1, its bottom.
    const auto yOf = [H] (float db) { return H + 1.0f - H * fractionFor (db); };
    const juce::Rectangle<float> body (1.0f, 1.0f, W, H);

    g.setColour (juce::Colour (light ? 0xfff2f2f2 : 0xff0a0a0a));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (juce::Colour (light ? 0xffc8c8c8 : 0xff444444));
    g.drawRoundedRectangle (body, 2.0f, 1.0f);

    const float inner = std::max (0.0f, W - 2.0f);

    // An empty or reversed band draws nothing, which is how the output meter shows no band.
    if (targetLowDb < targetHighDb)
    {
        const float top = yOf (targetHighDb), bottom = yOf (targetLowDb);

        g.setColour (accentColour.withAlpha (light ? 0.16f : 0.13f));
        g.fillRect (juce::Rectangle<float> (2.0f, top, inner, bottom - top));

        g.setColour (accentColour.withAlpha (light ? 0.42f : 0.34f));
        g.fillRect (juce::Rectangle<float> (2.0f, top, inner, 1.0f));
        g.fillRect (juce::Rectangle<float> (2.0f, bottom - 1.0f, inner, 1.0f));
    }

    const float f = fractionFor (levelDb (rms));

    // A bar under a thousandth of the height is skipped rather than drawn as a sliver.
    if (f > 0.001f)
    {
        g.setColour (accentColour.brighter (0.1f).withAlpha (light ? 0.55f : 0.48f));
        g.fillRoundedRectangle (juce::Rectangle<float> (2.0f, H + 1.0f - f * H, inner, f * H), 1.5f);
    }

    if (peak > 1.0e-4f)
    {
        const float p = fractionFor (levelDb (peak));
        g.setColour (peak >= 0.999f ? juce::Colour (0xffff3030) : accentColour.brighter (0.45f));
        // The peak line is 2 px tall, spans the full body width and is kept inside the body.
        g.fillRect (juce::Rectangle<float> (1.0f, ControlValues::clampTo (H - p * H, 1.0f, H - 1.0f), W, 2.0f));
    }
}
