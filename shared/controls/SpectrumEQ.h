#pragma once

#include "shared/controls/SpectrumAnalysis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The output equaliser's page: a live spectrum of the final output with the
// equaliser's response drawn over it, and handles through which the user
// edits the equaliser. It owns no parameter and never reads the processor:
// the editor writes the equaliser's state in, feeds it the output scope and
// binds the callbacks, which report what the user did in display units (Hz,
// dB, Q, indices, flags).
class SpectrumEQ : public juce::Component,
                   public juce::TooltipClient
{
public:
    // What a press grabbed. Band b (0 Low, 1 Low-Mid, 2 High-Mid, 3 High) has
    // its centre at 3 + 3b, its Q handles at 4 + 3b and 5 + 3b and its
    // dynamic baseline at 18 + b.
    enum class HandleType : int32_t
    {
        none = 0,
        hpFreq, lpFreq,
        lowBand, lowQLeft, lowQRight,
        midBand, midQLeft, midQRight,
        highMidBand, highMidQLeft, highMidQRight,
        highBand, highQLeft, highQRight,
        hpShoulder, lpShoulder,
        outputGain,
        lowDynBaseline, midDynBaseline, highMidDynBaseline, highDynBaseline
    };

    struct Handle
    {
        HandleType kind = HandleType::none;
        float x = 0.0f, y = 0.0f;
        float radiusSquared = 0.0f;
    };

    // The four switches above the plot's right end.
    enum class Switch { none, autoGain, diff, bypass, peak };

    SpectrumEQ();
    ~SpectrumEQ() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String getTooltip() override;

    // Setters the editor calls.
    void setSampleRate (double hz);
    void setAccentColour (juce::Colour colour);
    void setHpFreq (float hz);
    void setLpFreq (float hz);
    void setLowGain (float dB);
    void setMidGain (float dB);
    void setHighMidGain (float dB);
    void setHighGain (float dB);
    void setLowQ (float q);
    void setMidQ (float q);
    void setHighMidQ (float q);
    void setHighQ (float q);
    void setBandDynamic (int band, bool on);
    void setBandDynamicAmount (int band, float amount);
    void setBandDynBaseline (int band, float baseline);

    // Exactly 512 samples: the output scope's slots in order.
    void pushSamples (const float* samples);

    // The modelled magnitude response in dB at one frequency, from the
    // members alone. The editor's automatic make-up gain uses it with all
    // flags false, as does the main curve.
    float responseDbAt (float frequencyHz, bool fixedShoulders, bool ignoreDynamics, bool liveDynamics) const;

    // Helpers shared by the response, the handles and the painting.
    static float qToBandwidthOctaves (float q);
    static float snapToSemitone (float hz);
    static int shoulderLevelIndex (float amount);
    static float nextShoulderAmount (float amount);   // 0 -> 2 -> 4 -> 6 -> 0
    static juce::String frequencyText (float hz);      // "120 Hz", "1.50 kHz", "12.3 kHz"
    static juce::String noteText (float hz);           // "A4", "C#3 +12¢", "E2 -7¢", "—"
    static juce::String hoverText (float hz);          // frequency and note

    // Where the mouse would act, for the current size and view.
    std::vector<Handle> buildHandles() const;
    HandleType handleAt (int x, int y) const;
    Switch switchAt (int x, int y) const;
    juce::Rectangle<int> switchBounds (Switch which) const;
    juce::String tooltipAt (juce::Point<int> position) const;

    static constexpr int numBands = 4;
    static constexpr int numPresets = 6;

    // Callbacks, each skipped while empty; none fires from a setter.
    std::function<void (float)> onHpFreqChange;
    std::function<void (float)> onLpFreqChange;
    std::function<void (float)> onLowGainChange;
    std::function<void (float)> onMidGainChange;
    std::function<void (float)> onHighMidGainChange;
    std::function<void (float)> onHighGainChange;
    std::function<void (float)> onLowQChange;
    std::function<void (float)> onMidQChange;
    std::function<void (float)> onHighMidQChange;
    std::function<void (float)> onHighQChange;
    std::function<void (float)> onLowFreqChange;
    std::function<void (float)> onMidFreqChange;
    std::function<void (float)> onHighMidFreqChange;
    std::function<void (float)> onHighFreqChange;
    std::function<void (int)> onHpSlopeChange;
    std::function<void (int)> onLpSlopeChange;
    std::function<void (float)> onOutputGainChange;
    std::function<void (int)> onPresetSelected;
    std::function<void (int band, int side, float amount)> onBandShoulderChange;
    std::function<void (int which, float amount)> onFilterShoulderChange;
    std::function<void (int band, bool on)> onBandDynamicChange;
    std::function<void (int band, float baseline)> onBandDynBaselineChange;
    std::function<void (bool)> onBypassChange;
    std::function<void (bool)> onPeakHoldChange;
    std::function<void (bool)> onDiffChange;
    std::function<void (bool)> onAutoGainChange;
    std::function<void (HandleType)> onHandleDragStart;
    std::function<void (HandleType)> onHandleDragEnd;

    SpectrumAnalysis analysis;
    std::array<float, SpectrumAnalysis::numBins> smoothedDb {};
    std::array<float, SpectrumAnalysis::numBins> peakDb {};
    bool peakHold = true;
    float animationPhase = 0.0f;            // cycles; only its sine is used
    bool bypassed = false;
    bool diffMode = false;
    bool autoGain = false;
    bool liveView = false;
    bool cachedLightTheme = false;
    juce::Point<int> hoverPosition { -1, -1 };
    double sampleRate = 44100.0;
    float hpFreq = 20.0f;
    float lpFreq = 20000.0f;
    float bandGain[numBands] { 0.0f, 0.0f, 0.0f, 0.0f };
    float bandQ[numBands] { 1.0f, 1.4f, 1.4f, 1.0f };
    float bandFreq[numBands] { 120.0f, 400.0f, 1500.0f, 4500.0f };
    int32_t hpSlope = 0;                    // 0..4: 12, 24, 48, 72, 96 dB/oct
    int32_t lpSlope = 0;
    float outputGain = 0.0f;
    float bandShoulder[numBands][2] {};     // per band: lower edge, upper edge
    float hpShoulder = 0.0f;
    float lpShoulder = 0.0f;
    bool bandDynamic[numBands] { false, false, false, false };
    float bandDynAmount[numBands] { 0.0f, 0.0f, 0.0f, 0.0f };
    float bandDynBaseline[numBands] { 0.0f, 0.0f, 0.0f, 0.0f };
    HandleType grabbedHandle = HandleType::none;
    int32_t selectedPreset = 0;
    juce::Colour accentColour { 0xffe8872a };
    juce::Point<int> mouseDownPosition { 0, 0 };
    bool dragStarted = false;

private:
    // The plot in component pixels for the current size and view. The live
    // view has no preset row or label band, and the mouse follows the plot
    // that is painted there.
    struct Plot
    {
        float W = 0, Hh = 0;     // inner size
        float Wp = 0;            // plot width
        float top = 0, H = 0;    // plot top and height
        float right() const noexcept { return W - 76.0f; }
        bool usable() const noexcept { return Wp > 0.0f && H > 0.0f; }
        float xOf (float hz) const;
        float yOf (float dB) const;
        float frequencyAtX (float x) const;
        float dbAtY (float y) const;
    };

    Plot plot() const;
    void setBandGain (int band, float dB);
    void setBandQ (int band, float q);
    void stepSlope (bool lowPass);

    void paintPresetRow (juce::Graphics&, const Plot&, float s) const;
    void paintGrid (juce::Graphics&, const Plot&, float s) const;
    void paintSpectrum (juce::Graphics&, const Plot&) const;
    void paintCurves (juce::Graphics&, const Plot&) const;
    void paintFilterHandles (juce::Graphics&, const Plot&, float s) const;
    void paintBand (juce::Graphics&, const Plot&, float s, int band) const;
    void paintOutputHandle (juce::Graphics&, const Plot&, float s) const;
    void paintSwitches (juce::Graphics&, float s) const;
    void paintHover (juce::Graphics&, const Plot&, float s) const;
    void paintFrame (juce::Graphics&, const Plot&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumEQ)
};
