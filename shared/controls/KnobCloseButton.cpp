/*
 * Paints the settings panel's close button as a dark disc with concentric grooves, a soft
 * top-to-bottom shade, a thin rim and a cross. The rim brightens while the pointer is over the
 * button, and the cross switches from cream to the accent orange. The pressed state is ignored.
 */
#include "shared/controls/KnobCloseButton.h"

KnobCloseButton::KnobCloseButton (const juce::String& name)
    : juce::Button (name)
{
}

void KnobCloseButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // A 2 px margin on each side, floored at zero so that a tiny button yields a zero-size disc
    // rather than a negative one.
    const float w = std::max ((float) getWidth() - 4.0f, 0.0f);
    const float hh = std::max ((float) getHeight() - 4.0f, 0.0f);
    const float cx = w / 2.0f + 2.0f;
    const float cy = hh / 2.0f + 2.0f;
    const float R = 0.45f * std::min (w, hh);

    auto circle = [cx, cy] (float r) { return juce::Rectangle<float> (cx - r, cy - r, 2.0f * r, 2.0f * r); };

    g.setColour (juce::Colour (0xff2e2e2e));
    g.fillEllipse (circle (R));

    // About one groove per pixel of radius, held to 4..14. A radius of 10 gives 9 grooves. The
    // minimum of 4 keeps n - 1 from being zero below.
    const int n = juce::jlimit (4, 14, (int) (0.9f * R));

    for (int i = 0; i < n; ++i)
    {
        // The grooves are spread evenly from 0.1 R to 0.92 R.
        const float r = 0.1f * R + (float) i / (float) (n - 1) * 0.82f * R;
        g.setColour (juce::Colour (0x32000000));
        g.drawEllipse (circle (r), 0.4f);

        // A faint highlight sits just outside every even groove except the last, giving the ridged
        // look.
        if (i % 2 == 0 && i < n - 1)
        {
            g.setColour (juce::Colour (0x1effffff));
            g.drawEllipse (circle (r + 0.5f * 0.82f * R / (float) n), 0.3f);
        }
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x10ffffff), cx, cy - R,
                                             juce::Colour (0x10000000), cx, cy + R, false));
    g.fillEllipse (circle (R));

    g.setColour (juce::Colour (highlighted ? 0x28ffffff : 0x12ffffff));
    g.drawEllipse (cx - R + 0.5f, cy - R + 0.5f, 2.0f * R - 1.0f, 2.0f * R - 1.0f, 0.5f);

    const float s = 0.35f * R;
    auto cross = [&] (float offset, float thickness)
    {
        g.drawLine (cx - s + offset, cy - s + offset, cx + s + offset, cy + s + offset, thickness);
        g.drawLine (cx + s + offset, cy - s + offset, cx - s + offset, cy + s + offset, thickness);
    };

    // A dark copy of the cross, offset 0.4 px down and right, acts as its shadow.
    g.setColour (juce::Colour (0x40000000));
    cross (0.4f, 1.8f);
    g.setColour (juce::Colour (highlighted ? 0xffe8872a : 0xffe8e0c8));
    cross (0.0f, 1.3f);
}
