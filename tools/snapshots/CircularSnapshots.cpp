// The circular main control in each mode and on its tuner face.

#include "tools/snapshots/Snapshots.h"

#include "shared/controls/CircularComponent.h"
#include "shared/controls/VarnuFonts.h"

#include <cmath>

namespace
{
    // The three square sizes at which every circular snapshot is rendered; each entry below is
    // registered with all of them.
    const std::vector<juce::Point<int>> circularSizes { { 200, 200 }, { 400, 400 }, { 800, 800 } };

    // A guitar-like scope block: a few partials under a swelling envelope.
    void feedSignal (CircularComponent& c, int blocks = 12)
    {
        // Zero-initialised once, then overwritten in full for every block, so each block fed has
        // exactly numScopeSamples samples.
        std::array<float, CircularComponent::numScopeSamples> samples {};

        // Twelve blocks by default; the envelope's phase moves by 0.4 per block, so no two blocks
        // are the same.
        for (int b = 0; b < blocks; ++b)
        {
            for (size_t i = 0; i < samples.size(); ++i)
            {
                // t runs from 0 to just under 1 across the block, so the three partials make 5, 13
                // and 29 whole cycles per block.
                const float t = (float) i / (float) samples.size();
                // The envelope stays between 0.35 and 1.0: for b = 0 at t = 0 it is 0.35 + 0.65 *
                // |sin 0.4|, about 0.60.
                const float env = 0.35f + 0.65f * std::abs (std::sin (3.0f * t + 0.4f * (float) b));
                // The partials' weights sum to 0.95, so with the envelope at most 1 every sample
                // stays within -0.95 to 0.95.
                samples[i] = env * (0.55f * std::sin (juce::MathConstants<float>::twoPi * 5.0f * t)
                                    + 0.25f * std::sin (juce::MathConstants<float>::twoPi * 13.0f * t + 1.0f)
                                    + 0.15f * std::sin (juce::MathConstants<float>::twoPi * 29.0f * t));
            }

            c.setSpectrum (samples.data(), true);
        }
    }

    // Prefixes "circular_" to the name; setUp is copied into the factory and runs on a fresh
    // component each time a snapshot is made.
    void registerCircular (const char* name, std::function<void (CircularComponent&)> setUp)
    {
        RegisterSnapshot (juce::String ("circular_") + name, circularSizes,
                          [setUp] (juce::Point<int>)
                          {
                              auto c = std::make_unique<CircularComponent>();
                              setUp (*c);
                              return c;
                          });
    }

    // Its constructor does all of this file's registering, run when the constant at the end of the
    // namespace is initialised.
    struct CircularEntries
    {
        CircularEntries()
        {
            registerCircular ("drive", [] (auto& c) { feedSignal (c); });
            registerCircular ("drive_inactive", [] (auto& c) { feedSignal (c); c.setActive (false); });
            // A single silent block of 512 samples.
            registerCircular ("drive_flash", [] (auto& c) { c.setSpectrum (std::array<float, 512> {}.data(), true); });
            registerCircular ("drive_inward_robot", [] (auto& c)
            {
                // Set before the signal is fed, so the blocks arrive with the bars drawn inward
                // and the robot option on.
                c.barsOutward = false;
                c.robot = true;
                feedSignal (c);
            });
            registerCircular ("drive_level_colours", [] (auto& c)
            {
                c.setColours ({ 232, 135, 42, true });
                feedSignal (c);
            });
            // Each later entry picks its mode with setMode and sets that mode's value before the
            // signal arrives.
            registerCircular ("vol", [] (auto& c) { c.setMode (1); feedSignal (c); });
            registerCircular ("vol_level_colours", [] (auto& c)
            {
                c.setColours ({ 232, 135, 42, true });
                c.setMode (1);
                c.setVolumeValue (0.83f);
                feedSignal (c);
            });
            registerCircular ("gate", [] (auto& c) { c.setMode (2); c.setGateValue (0.3f); feedSignal (c); });
            registerCircular ("doubling", [] (auto& c) { c.setMode (3); c.setDoublingSpread (0.4f); feedSignal (c); });
            registerCircular ("comp", [] (auto& c)
            {
                c.setMode (4);
                c.setCompHighlight (true);
                c.setCompValue (0.45f);
                feedSignal (c);
            });
            registerCircular ("amp_blue_accent", [] (auto& c)
            {
                c.setColours ({ 60, 140, 230, false });
                c.setMode (5);
                c.setAmpValue (1.0f);
                feedSignal (c);
            });
            registerCircular ("delay_text", [] (auto& c)
            {
                c.setMode (6);
                // The label is given as raw UTF-8 bytes and passed through VarnuFonts::utf8 before
                // it reaches the component.
                c.setDelayText (VarnuFonts::utf8 ("1/8 \xc2\xb7 120 BPM"));
                feedSignal (c);
            });
            registerCircular ("reverb_tail", [] (auto& c)
            {
                c.setMode (7);
                c.setReverbValue (0.8f);
                c.reverbTailOn = true;
                c.reverbDecay = 3.0f;
                // Only six loud blocks here, then four quiet ones, so the quiet blocks come last.
                feedSignal (c, 6);
                // Quieter blocks leave the tail above the bars.
                std::array<float, 512> quiet {};
                // A sine of amplitude 0.1 stepping 0.2 per sample, about 31 samples per cycle, far
                // below the loud blocks' level of up to 0.95.
                for (size_t i = 0; i < quiet.size(); ++i)
                    quiet[i] = 0.1f * std::sin (0.2f * (float) i);
                for (int b = 0; b < 4; ++b)
                    c.setSpectrum (quiet.data(), true);
            });
            registerCircular ("tuner_flat", [] (auto& c)
            {
                c.setTunerMode (true);
                // The same reading is fed ten times, where the other tuner entries feed theirs
                // only once.
                for (int i = 0; i < 10; ++i)
                    c.setTunerData ("A", -12.0f, -12.0f, false);
            });
            registerCircular ("tuner_in_tune", [] (auto& c)
            {
                c.setTunerMode (true);
                // The note name is raw UTF-8 bytes passed through VarnuFonts::utf8; 0.5 and true
                // mark this reading as the in-tune case.
                c.setTunerData (VarnuFonts::utf8 ("C\xe2\x99\xaf"), 0.5f, 0.5f, true);
            });
            registerCircular ("tuner_far", [] (auto& c)
            {
                c.setTunerMode (true);
                // A reading of 60 in both values, far beyond the -12 of the flat entry.
                c.setTunerData ("E", 60.0f, 60.0f, false);
            });
        }
    };

    const CircularEntries circularEntries;
}
