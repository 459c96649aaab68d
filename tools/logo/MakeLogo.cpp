// Renders Varnu's logo mark, the "Vn" of the power button inside a ring, as
// a 512 x 512 white-on-transparent PNG. The editor paints it as an alpha mask
// in the accent colour, so only the alpha channel matters.
//     build/tools/varnu_logo resources/varnu_logo.png

#include "shared/controls/VarnuFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: varnu_logo <output.png>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;

    constexpr int side = 512;
    juce::Image image (juce::Image::ARGB, side, side, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);

        const float c = side / 2.0f;
        const float ring = 26.0f;
        const float r = c - ring / 2.0f - 6.0f;
        g.drawEllipse (c - r, c - r, 2.0f * r, 2.0f * r, ring);

        g.setFont (VarnuFonts::bold (300.0f));
        g.drawText ("Vn", juce::Rectangle<float> (0.0f, 0.0f, (float) side, (float) side).reduced (40.0f, 60.0f),
                    juce::Justification::centred, false);
    }

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
