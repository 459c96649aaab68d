#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The spectrum behind the gate and equaliser displays. Each push brings the
// 512 samples of one scope block; the last two pushes (the earlier one first)
// form a 1024-sample window whose Hann-weighted copy goes through a forward
// real FFT. The displays read the 512 lower bins as levels in dB, each with
// its own scaling and floor, and smooth them their own way.
class SpectrumAnalysis
{
public:
    static constexpr int fftOrder = 10;
    static constexpr int fftSize = 1 << fftOrder;   // 1024
    static constexpr int pushSize = fftSize / 2;    // samples per push
    static constexpr int numBins = fftSize / 2;     // bins 0..511

    // How a display turns a bin's magnitude into decibels:
    // m = |X| / 512 * gain; 20 log10 (m) when m > minMagnitude, else floorDb.
    struct Scaling
    {
        float gain = 1.0f;
        float minMagnitude = 1.0e-10f;
        float floorDb = -80.0f;
    };

    SpectrumAnalysis();

    // Takes exactly pushSize new samples, analyses the window and returns the
    // level of every bin. The history itself stays unwindowed.
    const std::array<float, numBins>& push (const float* samples, const Scaling& scaling);

    const std::array<float, fftSize>& window() const noexcept { return sampleWindow; }
    const std::array<float, numBins>& levels() const noexcept { return levelsDb; }

private:
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> hannWindow { (size_t) fftSize,
                                                     juce::dsp::WindowingFunction<float>::hann, true };
    std::array<float, fftSize> sampleWindow {};
    std::array<float, 2 * fftSize> fftBuffer {};
    std::array<float, numBins> levelsDb {};

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalysis)
};
