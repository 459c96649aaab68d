// The gate's input spectrum and the output equaliser's display.

#include "tools/snapshots/Snapshots.h"

#include "shared/controls/SpectrumEQ.h"
#include "shared/controls/SpectrumGate.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <cmath>

namespace
{
    // A plucked A2 with its harmonics over a little noise, continuous across
    // blocks, pushed through a display's pushSamples.
    template <typename Display>
    void feedGuitar (Display& d, int blocks = 24, float level = 0.5f)
    {
        // One display block of SpectrumAnalysis::pushSize samples, refilled and reused for every
        // block.
        std::array<float, SpectrumAnalysis::pushSize> block {};
        // A fixed seed makes the noise, and so each image, the same on every run.
        juce::Random noise (7);
        // The sample counter runs across blocks, so the waveform continues without phase jumps at
        // block edges.
        long n = 0;

        for (int b = 0; b < blocks; ++b)
        {
            for (auto& x : block)
            {
                // Time at 44.1 kHz; for example n = 441 gives t = 0.01 s.
                const double t = (double) n++ / 44100.0;
                double v = 0.0;

                // Harmonics 1 to 24 of 110 Hz, each phase shifted by h radians, with amplitude
                // 1/(h√h): h = 1 gives 1 and h = 4 gives 1/8.
                for (int h = 1; h <= 24; ++h)
                    v += std::sin (juce::MathConstants<double>::twoPi * 110.0 * h * t + h) / (h * std::sqrt ((double) h));

                // The sum is scaled by 0.6, and noise within ±0.005 is added before the whole
                // sample is scaled by level.
                x = level * (0.6f * (float) v + 0.01f * (noise.nextFloat() - 0.5f));
            }

            // pushSamples reads one whole block from this pointer.
            d.pushSamples (block.data());
        }
    }

    const std::vector<juce::Point<int>> gateSizes { { 160, 90 }, { 300, 140 }, { 600, 260 }, { 4, 60 } };
    const std::vector<juce::Point<int>> eqSizes { { 470, 260 }, { 940, 420 }, { 1500, 640 }, { 80, 50 } };

    void registerGate (const char* name, std::function<void (SpectrumGate&)> setUp)
    {
        RegisterSnapshot (juce::String ("spectrum_gate_") + name, gateSizes,
                          [setUp] (juce::Point<int>)
                          {
                              // The gate is not sized here; Stage sets its bounds after the
                              // factory returns.
                              auto c = std::make_unique<SpectrumGate>();
                              // Read at creation, which is safe because main sets lightTheme
                              // before calling the factory.
                              c->cachedLightTheme = lightTheme;
                              setUp (*c);
                              return c;
                          });
    }

    void registerEq (const char* name, std::function<void (SpectrumEQ&)> setUp)
    {
        RegisterSnapshot (juce::String ("spectrum_eq_") + name, eqSizes,
                          [setUp] (juce::Point<int> size)
                          {
                              auto c = std::make_unique<SpectrumEQ>();
                              c->cachedLightTheme = lightTheme;
                              // Sized before setUp runs, so setups that use getWidth and
                              // getHeight, such as the hover positions below, see the real size.
                              c->setSize (size.x, size.y);
                              setUp (*c);
                              return c;
                          });
    }

    struct SpectrumEntries
    {
        SpectrumEntries()
        {
            // No samples are pushed, so the display holds no signal.
            registerGate ("empty", [] (auto& c) { c.setThreshold (0.0f); });
            registerGate ("signal", [] (auto& c) { feedGuitar (c); c.setThreshold (0.45f); });
            registerGate ("open", [] (auto& c) { feedGuitar (c); c.setThreshold (1.0f); });

            registerEq ("default", [] (auto&) {});
            registerEq ("signal", [] (auto& c) { feedGuitar (c); });
            registerEq ("edited", [] (auto& c)
            {
                c.setHpFreq (80.0f);
                c.setLpFreq (9000.0f);
                c.hpSlope = 2;
                c.lpSlope = 1;
                c.setLowGain (4.0f);
                c.setMidGain (-6.0f);
                c.setHighMidGain (3.0f);
                c.setHighGain (-2.0f);
                c.setMidQ (2.5f);
                c.bandShoulder[0][1] = 4.0f;
                c.bandShoulder[1][0] = 2.0f;
                c.bandShoulder[3][0] = 6.0f;   // flat enough to show the preview
                c.hpShoulder = 6.0f;
                c.lpShoulder = 2.0f;
                c.outputGain = -3.5f;
                c.selectedPreset = 3;
                c.autoGain = true;
                feedGuitar (c);
                // At 470 by 260 this puts the hover point at (156, 130).
                c.hoverPosition = { c.getWidth() / 3, c.getHeight() / 2 };
            });
            registerEq ("dynamic", [] (auto& c)
            {
                c.setMidGain (-9.0f);
                c.setHighMidGain (6.0f);
                c.setBandDynamic (1, true);
                c.setBandDynamic (2, true);
                c.setBandDynBaseline (1, 0.3f);
                c.setBandDynBaseline (2, 0.2f);
                c.setBandDynamicAmount (1, 0.7f);
                c.setBandDynamicAmount (2, 0.4f);
                c.grabbedHandle = SpectrumEQ::HandleType::midBand;
                feedGuitar (c);
            });
            registerEq ("bypassed_diff", [] (auto& c)
            {
                c.setLowGain (6.0f);
                c.setHighGain (-8.0f);
                c.bypassed = true;
                c.diffMode = true;
                c.peakHold = false;
                feedGuitar (c);
            });
            registerEq ("live", [] (auto& c)
            {
                c.liveView = true;
                c.animationPhase = 0.25f;
                c.setLowGain (5.0f);
                c.setHighMidGain (-4.0f);
                feedGuitar (c);
                // At 940 by 420 the hover point is (470, 140).
                c.hoverPosition = { c.getWidth() / 2, c.getHeight() / 3 };
            });
        }
    };

    // Constructing this object runs every registerGate and registerEq call above.
    const SpectrumEntries spectrumEntries;
}
