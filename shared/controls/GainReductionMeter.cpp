/*
 * Paints a vertical gain-reduction meter. A bar grows down from the top of its track in proportion
 * to the reduction and is coloured by depth, with 3 dB ticks, a title, the value and a detector
 * dot. paint reads only cachedLightTheme, so a change to lightTheme shows after refreshTheme
 * copies it over and repaints.
 */
#include "shared/controls/GainReductionMeter.h"

#include "shared/controls/ControlValues.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/controls/VarnuLookAndFeel.h"

void GainReductionMeter::refreshTheme()
{
    // Repaints only when the theme flag has actually changed.
    if (lightTheme != cachedLightTheme)
    {
        cachedLightTheme = lightTheme;
        repaint();
    }
}

float GainReductionMeter::depthFor (float db)
{
    // Reduction arrives as negative dB. Zero or positive gain and NaN give 0, and anything beyond
    // fullScaleDb clamps to 1.
    return ControlValues::unit (-db / fullScaleDb);
}

juce::Colour GainReductionMeter::barColourFor (float depth)
{
    // Three bands by depth: under 0.4, from 0.4 to under 0.75, and 0.75 or more.
    if (depth < 0.4f)
        return juce::Colour (0xf2ffd054);

    if (depth < 0.75f)
        return juce::Colour (0xf2ff8a3c);

    return juce::Colour (0xf2ff5050);
}

juce::String GainReductionMeter::valueText (float db)
{
    return juce::String (db, 1) + "dB";
}

bool GainReductionMeter::detectorActive() const
{
    // The 0.5 dB margin counts a detector at -20.4 dB as active against a -20 dB threshold.
    return detectorDb >= thresholdDb - 0.5f;
}

void GainReductionMeter::paint (juce::Graphics& g)
{
    const bool light = cachedLightTheme;
    // These are the frame's inner size after a 2 px inset on each side, floored at 0 so a tiny
    // meter never goes negative.
    const float W = std::max (0.0f, (float) getWidth() - 4.0f);
    const float H = std::max (0.0f, (float) getHeight() - 4.0f);
    // A meter too small for its track draws no track rather than a negative one.
    const float Wt = std::max (0.0f, W - 8.0f);
    const float Ht = std::max (0.0f, H - 28.0f);
    const juce::Rectangle<float> track (6.0f, 16.0f, Wt, Ht);

    g.fillAll (juce::Colour (light ? 0xfff2f2f2 : 0xff0a0a0a));
    g.setColour (juce::Colour (light ? 0xffd0d0d0 : 0xff444444));
    g.drawRect (juce::Rectangle<float> (2.0f, 2.0f, W, H), 1.0f);

    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (track, 2.0f);

    // Ticks every 3 dB on the right 35 % of the track.
    g.setColour (juce::Colour (0xff444444));
    for (const float v : { -3.0f, -6.0f, -9.0f, -12.0f, -15.0f })
        g.drawHorizontalLine ((int) (16.0f + Ht * depthFor (v)), 0.65f * Wt + 6.0f, Wt + 6.0f);

    const float d = depthFor (gainDb);
    const float L = d * Ht;

    // A bar shorter than half a pixel is skipped.
    if (L > 0.5f)
    {
        g.setColour (barColourFor (d));
        // withHeight keeps the track's top edge, so the bar grows downward.
        g.fillRoundedRectangle (track.withHeight (L), 2.0f);
    }

    g.setColour (accentColour);
    g.setFont (VarnuFonts::bold (10.0f));
    g.drawText ("GR", juce::Rectangle<float> (2.0f, 2.0f, W, 14.0f), juce::Justification::centred, false);
    g.drawText (valueText (gainDb), juce::Rectangle<float> (2.0f, H + 2.0f - 14.0f, W, 14.0f),
                juce::Justification::centred, false);

    g.setColour (detectorActive() ? accentColour : juce::Colour (0xff333333));
    // The dot sits at the top right, just under the title.
    g.fillEllipse (W - 6.0f, 15.0f, 6.0f, 6.0f);
}
