#include <gtest/gtest.h>

#include "shared/controls/SpectrumAnalysis.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr int N = SpectrumAnalysis::pushSize;

    // A sine that completes a whole number of cycles in the 1024-sample
    // window, continuous from push to push.
    std::vector<float> binCentredSine (int bin, int pushes, float amplitude = 1.0f)
    {
        std::vector<float> s ((size_t) (pushes * N));

        for (size_t i = 0; i < s.size(); ++i)
            s[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * bin * (double) i / 1024.0);

        return s;
    }

    const SpectrumAnalysis::Scaling gateScale { 1.0f, 1.0e-10f, -80.0f };
    const SpectrumAnalysis::Scaling eqScale { 16.0f, 1.0e-7f, -100.0f };
}

TEST (SpectrumAnalysis, WindowHoldsTheLastTwoPushesUnwindowed)
{
    SpectrumAnalysis a;
    std::vector<float> first ((size_t) N), second ((size_t) N);

    for (int i = 0; i < N; ++i)
    {
        first[(size_t) i] = (float) i;
        second[(size_t) i] = (float) (1000 + i);
    }

    a.push (first.data(), gateScale);
    EXPECT_EQ (a.window()[0], 0.0f);
    EXPECT_EQ (a.window()[511], 0.0f);
    EXPECT_EQ (a.window()[512], 0.0f);
    EXPECT_EQ (a.window()[1023], 511.0f);

    a.push (second.data(), gateScale);
    EXPECT_EQ (a.window()[0], 0.0f);
    EXPECT_EQ (a.window()[511], 511.0f);
    EXPECT_EQ (a.window()[512], 1000.0f);
    EXPECT_EQ (a.window()[1023], 1511.0f);
}

// A full-scale sine centred on bin k reads 0 dB there once it fills the
// window (the Hann table is normalised to sum 1024), half as much in the two
// neighbours and almost nothing further out; each display adds its own gain.
TEST (SpectrumAnalysis, FullScaleBinCentredSine)
{
    struct Case { int bin; SpectrumAnalysis::Scaling scale; float expectedDb; };
    const float eqPeak = 20.0f * std::log10 (16.0f);   // 24.08 dB

    for (const auto& c : { Case { 8, gateScale, 0.0f }, Case { 64, gateScale, 0.0f }, Case { 300, gateScale, 0.0f },
                           Case { 64, eqScale, eqPeak }, Case { 500, eqScale, eqPeak } })
    {
        SCOPED_TRACE (c.bin);
        SpectrumAnalysis a;
        const auto s = binCentredSine (c.bin, 2);
        a.push (s.data(), c.scale);
        const auto& levels = a.push (s.data() + N, c.scale);

        EXPECT_NEAR (levels[(size_t) c.bin], c.expectedDb, 0.01f);
        EXPECT_NEAR (levels[(size_t) c.bin - 1], c.expectedDb - 6.02f, 0.05f);
        EXPECT_NEAR (levels[(size_t) c.bin + 1], c.expectedDb - 6.02f, 0.05f);
        EXPECT_LT (levels[(size_t) c.bin - 6], c.expectedDb - 60.0f);
        EXPECT_LT (levels[(size_t) c.bin + 6], c.expectedDb - 60.0f);
    }
}

TEST (SpectrumAnalysis, SilenceSitsOnTheFloor)
{
    const std::vector<float> silence ((size_t) N, 0.0f);

    for (const auto& scale : { gateScale, eqScale })
    {
        SpectrumAnalysis a;
        const auto& levels = a.push (silence.data(), scale);

        for (const float level : levels)
            ASSERT_EQ (level, scale.floorDb);
    }
}
