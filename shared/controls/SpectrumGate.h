#pragma once

#include "shared/controls/SpectrumAnalysis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The noise gate's display: the spectrum after the input stage, the gate
// threshold as a horizontal line with its level in dB, and a vertical drag
// that sets the threshold. The editor feeds it the input scope, keeps the
// threshold in step with the gate parameter and binds the callbacks; the
// display owns no parameter.
class SpectrumGate : public juce::Component
{
public:
    SpectrumGate();
    ~SpectrumGate() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void setAccentColour (juce::Colour colour) { accentColour = colour; }
    void setSampleRate (double hz);
    void setThreshold (float t);

    // Exactly 512 samples: the input scope's slots in order.
    void pushSamples (const float* samples);

    // The readout, e.g. "Gate: -42.5 dB".
    static juce::String readoutText (float threshold);

    std::function<void (float)> onThresholdChange;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    SpectrumAnalysis analysis;
    std::array<float, SpectrumAnalysis::numBins> smoothedDb;
    double sampleRate = 44100.0;
    float threshold = 0.0f;                 // level: 80 * threshold - 80 dB
    juce::Colour accentColour { 0xffe8872a };
    bool cachedLightTheme = false;

private:
    void setThresholdFromY (int y);

    // Too small for a plot (the threshold mapping divides by its height):
    // the mouse is ignored and only the background is painted.
    bool tooSmall() const noexcept { return getWidth() - 4 <= 0 || getHeight() - 4 <= 0; }

    // Whether the press that this release ends announced a drag start, so
    // that starts and ends stay paired even if the size changes between them.
    bool pressAnnounced = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumGate)
};
