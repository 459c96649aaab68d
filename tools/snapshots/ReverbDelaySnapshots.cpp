// The reverb and delay pages' icons in their lit and unlit states: type
// buttons, stereo fans, pre-delay dials, cut curves, shimmer lettering,
// character, ducking, ping-pong, tap and the five note divisions.

#include "tools/snapshots/Snapshots.h"

#include "shared/editor/VarnuEditor.h"

#include <cmath>

namespace
{
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool)>;

    // Adds an IconFader to the gallery, sets it up, and moves the painter into paintIcon; an empty
    // painter is the default. It returns the gallery's fader so callers can change it further.
    IconFader& addIcon (GridGallery& gallery, const juce::String& caption, bool draggable, bool lit, float value,
                        Painter painter = {})
    {
        auto& icon = gallery.add (std::make_unique<IconFader>());
        icon.setName (caption);
        icon.setDraggable (draggable);
        icon.setLit (lit);
        icon.setValue (value);
        icon.paintIcon = std::move (painter);
        return icon;
    }

    // The painter captures the fader by reference and reads icon.value when it paints. The fan
    // therefore follows the fader's value at paint time, which starts at the value passed here.
    void addFan (GridGallery& gallery, bool lit, float value)
    {
        auto& icon = addIcon (gallery, "", true, lit, value);
        icon.paintIcon = [&icon] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool)
        { VarnuEditor::paintStereoFan (g, a, c, icon.value); };
    }

    // The ring position of a real value on a square-root skewed range.
    float skewedHalf (float value, float start, float end) { return std::sqrt ((value - start) / (end - start)); }

    // The ring position is the square root of the fraction of 0 to 200 ms. 20 ms gives about 0.316
    // and 150 ms about 0.866. The dial is lit only above 0.5 ms, so the 0 ms one is unlit.
    void addPredelay (GridGallery& gallery, float ms)
    {
        const float ring = skewedHalf (ms, 0.0f, 200.0f);
        addIcon (gallery, "", true, ms > 0.5f, ring, [ring, ms] (juce::Graphics& g, juce::Rectangle<float> a,
                                                                 juce::Colour c, bool)
                 { VarnuEditor::paintPredelayDial (g, a, c, ring, ms); });
    }

    // A high cut is lit below 19500 Hz and a low cut above 25 Hz, so 20000 and 20 are unlit while
    // 4000 and 150 are lit. For example, 4000 on the 1000 to 20000 range gives sqrt(3000/19000),
    // about 0.397.
    void addCut (GridGallery& gallery, bool highCut, float hz)
    {
        const bool lit = highCut ? hz < 19500.0f : hz > 25.0f;
        const float ring = highCut ? skewedHalf (hz, 1000.0f, 20000.0f) : skewedHalf (hz, 20.0f, 500.0f);
        addIcon (gallery, "", true, lit, ring, [highCut, hz] (juce::Graphics& g, juce::Rectangle<float> a,
                                                              juce::Colour c, bool)
                 { VarnuEditor::paintCutCurve (g, a, c, highCut, hz); });
    }

    // The reverb gallery gets fourteen icons and the delay gallery thirteen, both in galleries
    // built with 7.
    struct ReverbDelayEntries
    {
        ReverbDelayEntries()
        {
            RegisterSnapshot ("reverb_icons", { { 360, 120 }, { 900, 300 } }, [] (juce::Point<int>)
            {
                auto gallery = std::make_unique<GridGallery> (7);
                addIcon (*gallery, "Spring", true, true, 0.113f);
                addIcon (*gallery, "Hall", false, false, 0.5f);
                addIcon (*gallery, "Plate", false, false, 0.5f);
                addFan (*gallery, false, 0.0f);
                addFan (*gallery, true, 0.5f);
                addFan (*gallery, true, 1.0f);
                addIcon (*gallery, "", true, true, 0.35f, VarnuEditor::revShimmerIconPaintIcon);

                addPredelay (*gallery, 0.0f);
                addPredelay (*gallery, 20.0f);
                addPredelay (*gallery, 150.0f);
                addCut (*gallery, true, 20000.0f);
                addCut (*gallery, true, 4000.0f);
                addCut (*gallery, false, 20.0f);
                addCut (*gallery, false, 150.0f);
                return gallery;
            });

            RegisterSnapshot ("delay_icons", { { 420, 120 }, { 1050, 300 } }, [] (juce::Point<int>)
            {
                auto gallery = std::make_unique<GridGallery> (7);
                addIcon (*gallery, "Digital", true, true, 0.2f);
                addIcon (*gallery, "Analog", true, true, 0.8f);
                addIcon (*gallery, "DUCK", true, true, 0.8f);
                addIcon (*gallery, "DUCK", true, false, 0.4f);
                addFan (*gallery, true, 0.7f);
                addIcon (*gallery, "", false, true, 0.5f, VarnuEditor::dlyPingPongIconPaintIcon);
                addIcon (*gallery, "", false, false, 0.5f, VarnuEditor::dlyPingPongIconPaintIcon);

                addIcon (*gallery, "TAP", false, true, 0.5f);
                // Adds the five note divisions with only index 2 lit. Each painter captures its
                // own j by value.
                for (int j = 0; j < 5; ++j)
                    addIcon (*gallery, "", false, j == 2, 0.5f, [j] (juce::Graphics& g, juce::Rectangle<float> a,
                                                                    juce::Colour c, bool)
                             { VarnuEditor::noteDivIconPaintIcon (g, a, c, j); });
                return gallery;
            });
        }
    };

    // A namespace-scope object whose constructor registers both galleries during static
    // initialisation.
    const ReverbDelayEntries reverbDelayEntries;
}
