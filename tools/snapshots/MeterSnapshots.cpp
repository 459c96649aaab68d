// The icon fader in its roles, the XY pad, the tuner graph and the meters.

#include "tools/snapshots/Snapshots.h"

#include "shared/controls/GainReductionMeter.h"
#include "shared/controls/IconFader.h"
#include "shared/controls/LevelMeter.h"
#include "shared/controls/MatrixPad.h"
#include "shared/controls/TunerGraph.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <cmath>

namespace
{
    // Builds an IconFader and sets its caption through setName, then its lit state and value.
    std::unique_ptr<IconFader> fader (const juce::String& caption, bool lit, float value)
    {
        auto f = std::make_unique<IconFader>();
        f->setName (caption);
        f->setLit (lit);
        f->setValue (value);
        return f;
    }

    // A painter like the editor's: two doubler figures from the look-and-feel.
    void paintFigures (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour, bool)
    {
        VarnuLookAndFeel lnf;
        const float s = 0.6f * box.getWidth();
        g.setColour (colour);
        lnf.drawButtonIcon (g, box.getCentreX() - 0.17f * s, box.getCentreY() + 0.02f * s, 0.78f, s);
        lnf.drawButtonIcon (g, box.getCentreX() + 0.17f * s, box.getCentreY() + 0.02f * s, 0.78f, s);
    }

    // Adds twelve faders to a 6 by 4 gallery. These cover captions of different lengths, custom
    // painters, non-draggable buttons, two flash levels, strobe and locked.
    std::unique_ptr<juce::Component> faderGallery (juce::Point<int>)
    {
        auto gallery = std::make_unique<GridGallery> (6, 4);

        gallery->add (fader ("Spring", false, 0.3f));
        gallery->add (fader ("Hall", true, 0.7f));
        // add returns the gallery's own fader, so the painter is set on it. One painted fader is
        // unlit at 0 and the other lit at 1.
        gallery->add (fader ("", false, 0.0f)).paintIcon = paintFigures;
        gallery->add (fader ("", true, 1.0f)).paintIcon = paintFigures;
        gallery->add (fader ("Compressor Release Time", false, 0.5f));
        gallery->add (fader (VarnuFonts::utf8 ("Pr\xc3\xa9\xc2\xb7" "Dly"), true, 0.45f));

        auto& button = gallery->add (fader ("Plate", true, 0.5f));
        button.setDraggable (false);
        auto& off = gallery->add (fader ("Plate", false, 0.5f));
        off.setDraggable (false);

        // The two DLY faders differ only in flashLevel, 1.0 against 0.2.
        auto& flash = gallery->add (fader ("DLY", true, 0.5f));
        flash.setDraggable (false);
        flash.flashOn = true;
        flash.flashLevel = 1.0f;

        auto& dim = gallery->add (fader ("DLY", true, 0.5f));
        dim.setDraggable (false);
        dim.flashOn = true;
        dim.flashLevel = 0.2f;

        // This fader sets a strobe phase of 0.1, while the next one sets strobe and locked with no
        // phase.
        auto& strobe = gallery->add (fader ("A", true, 0.5f));
        strobe.strobe = true;
        strobe.strobePhase = 0.1f;

        auto& locked = gallery->add (fader ("E", true, 0.5f));
        locked.strobe = true;
        locked.locked = true;

        return gallery;
    }

    // mic switches the pad's axis labels, z label and z formatter. info adds three info lines, the
    // middle one empty.
    std::unique_ptr<juce::Component> pad (bool mic, bool info)
    {
        auto p = std::make_unique<MatrixPad>();
        p->refreshTheme();
        p->setXValue (0.68f);
        p->setYValue (0.35f);
        p->setZValue (0.6f);
        p->animationPhase = 0.3f;

        if (mic)
        {
            p->micMode = true;
            p->setAxisLabels ("Centre", "Edge", "Far", "Close");
            p->setZLabel ("Mic");
            // Maps z from 0..1 to -6..+6 dB with one decimal. The 0.6 set above gives 0.6·12 − 6 =
            // 1.2, shown as "1.2 dB".
            p->setZValueFormatter ([] (float z) { return juce::String (z * 12.0f - 6.0f, 1) + " dB"; });
        }

        if (info)
            p->setInfoLines ("AUTO MIC", "", "LOCKED");

        return p;
    }

    // A note tuned up from flat, with a dropout on the way.
    std::unique_ptr<TunerGraph> graph (float finalCents, bool valid)
    {
        auto g = std::make_unique<TunerGraph>();
        g->refreshTheme();

        // Pushes 300 readings. The offset from finalCents starts at -45 plus a sine wobble of ±6
        // and shrinks linearly towards zero as t nears 1, so reading 0 is finalCents − 45.
        for (int i = 0; i < 300; ++i)
        {
            const float t = (float) i / 300.0f;
            const float cents = finalCents + (1.0f - t) * (-45.0f + 6.0f * std::sin (0.3f * (float) i));
            // Readings 121 to 134, fourteen in all, are pushed as invalid. When valid is false,
            // every reading is invalid.
            const bool dropout = i > 120 && i < 135;
            g->pushReading (valid && ! dropout, 52, cents);
        }

        return g;
    }

    // Three graphs ending at 1.5 and 12 cents with valid readings, and one at -20 cents where
    // every reading is invalid.
    std::unique_ptr<juce::Component> graphGallery (juce::Point<int>)
    {
        auto gallery = std::make_unique<GridGallery> (1, 4);
        gallery->add (graph (1.5f, true));
        gallery->add (graph (12.0f, true));
        gallery->add (graph (-20.0f, false));
        return gallery;
    }

    std::unique_ptr<juce::Component> meterGallery (juce::Point<int>)
    {
        auto gallery = std::make_unique<GridGallery> (8, 4);

        // Four compressor meters share a -20 dB threshold, with gain reductions of 0, -3, -9 and
        // -18 dB and detector levels rising from -60 to -5 dB.
        const struct { float gain, detector, threshold; } reductions[] = {
            { 0.0f, -60.0f, -20.0f }, { -3.0f, -20.0f, -20.0f }, { -9.0f, -12.0f, -20.0f }, { -18.0f, -5.0f, -20.0f },
        };

        for (const auto& r : reductions)
        {
            auto& m = gallery->add (std::make_unique<GainReductionMeter>());
            m.refreshTheme();
            m.gainDb = r.gain;
            m.detectorDb = r.detector;
            m.thresholdDb = r.threshold;
        }

        // Four level meters: the first two get a -18 to -10 target band, the third has a peak of
        // 1.0, and the last is at zero.
        const struct { float rms, peak; bool band; } levels[] = {
            { 0.18f, 0.42f, true }, { 0.02f, 0.05f, true }, { 0.5f, 1.0f, false }, { 0.0f, 0.0f, false },
        };

        for (const auto& l : levels)
        {
            auto& m = gallery->add (std::make_unique<LevelMeter>());
            m.refreshTheme();
            m.setLevels (l.rms, l.peak);
            if (l.band)
                m.setTargetBand (-18.0f, -10.0f);
        }

        return gallery;
    }

    // Registers five snapshots when the static entries object is constructed. matrix_pad is taken
    // at three sizes, down to 40x40.
    struct MeterEntries
    {
        MeterEntries()
        {
            RegisterSnapshot ("icon_fader", { { 360, 130 }, { 720, 260 } }, faderGallery);
            RegisterSnapshot ("matrix_pad", { { 320, 300 }, { 160, 120 }, { 40, 40 } },
                              [] (juce::Point<int>) { return pad (false, true); });
            RegisterSnapshot ("matrix_pad_mic", { { 320, 300 } }, [] (juce::Point<int>) { return pad (true, false); });
            RegisterSnapshot ("tuner_graph", { { 480, 420 }, { 120, 60 } }, graphGallery);
            RegisterSnapshot ("meters", { { 320, 180 }, { 120, 40 } }, meterGallery);
        }
    };

    const MeterEntries entries;
}
