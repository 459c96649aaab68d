/*
 * Keeps a two-push history of samples and turns it into per-bin decibel levels. Each push shifts
 * the history, copies it into a zero-padded buffer, applies the Hann table in place, runs a
 * forward real FFT, then converts each lower bin's magnitude with the caller's Scaling.
 */
#include "shared/controls/SpectrumAnalysis.h"

#include <algorithm>
#include <cmath>

SpectrumAnalysis::SpectrumAnalysis() = default;

const std::array<float, SpectrumAnalysis::numBins>& SpectrumAnalysis::push (const float* samples,
                                                                              const Scaling& scaling)
{
    // Slide the history by one push; the new block lands in the second half.
    std::copy (sampleWindow.begin() + pushSize, sampleWindow.end(), sampleWindow.begin());
    std::copy (samples, samples + pushSize, sampleWindow.begin() + pushSize);

    // The transform works in place on a buffer of twice fftSize, so the upper half is zeroed each
    // time rather than left holding output from the previous push.
    std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
    std::copy (sampleWindow.begin(), sampleWindow.end(), fftBuffer.begin());
    hannWindow.multiplyWithWindowingTable (fftBuffer.data(), (size_t) fftSize);

    fft.performRealOnlyForwardTransform (fftBuffer.data(), false);

    for (int i = 0; i < numBins; ++i)
    {
        const float re = fftBuffer[(size_t) (2 * i)];
        const float im = fftBuffer[(size_t) (2 * i + 1)];
        // Dividing by 512, half the FFT size, scales the raw bin magnitude before the display's
        // gain is applied.
        const float m = std::sqrt (re * re + im * im) / 512.0f * scaling.gain;

        levelsDb[(size_t) i] = m > scaling.minMagnitude ? 20.0f * std::log10 (m) : scaling.floorDb;
    }

    return levelsDb;
}
