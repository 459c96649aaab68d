#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "shared/engine/CabinetSection.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Runs a sine of `seconds` through a freshly reset cabinet; returns the
// outputs and, through kOut, the compression gains.
std::vector<float> runSine (CabinetSection& cab, double rate, double hz, float amplitude, double seconds,
                            std::vector<float>* kOut = nullptr)
{
    cab.reset();
    const int n = (int) (rate * seconds);
    std::vector<float> y ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        float k = 0.0f;
        y[(size_t) i] = cab.process (amplitude * (float) std::sin (kTwoPi * hz * i / rate), k);
        if (kOut != nullptr)
            kOut->push_back (k);
    }
    return y;
}

float peakFrom (const std::vector<float>& x, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

AmpParams cabinetParams (float cabMic, float cabLpfMax)
{
    AmpParams p;
    p.cabMic = cabMic;
    p.cabLpfMax = cabLpfMax;
    return p;
}
} // namespace

TEST (Cabinet, DelaysInSamplesOfTheProcessingRate)
{
    struct Case
    {
        double rate;
        float mic;
        CabinetSection::Delays expected;
    };
    const Case cases[] = {
        // 96 kHz: 0.39 and 0.7 ms diffusion, 0.05 ms and 0.3 ms comb taps, 1, 3, 5 ms reflections.
        { 96000.0, 0.5f, { 37, 67, 4.8f, 28.8f, { 96, 288, 480 } } },
        { 44100.0, 0.0f, { 17, 30, 2.205f, 4.41f, { 44, 132, 220 } } },
        // 8x of 48 kHz: the longest reflection and comb tap.
        { 384000.0, 1.0f, { 149, 268, 19.2f, 192.0f, { 384, 1152, 1920 } } },
        // Far above: the diffusion delays and reflections stop at their rings.
        { 1536000.0, 1.0f, { 511, 511, 76.8f, 768.0f, { 1536, 2048, 2048 } } },
    };
    for (const auto& c : cases)
    {
        CabinetSection cab;
        cab.setCoefficients (cabinetParams (c.mic, 11500.0f), c.rate);
        const auto d = cab.delays();
        EXPECT_EQ (d.diffusionA, c.expected.diffusionA) << c.rate;
        EXPECT_EQ (d.diffusionB, c.expected.diffusionB) << c.rate;
        EXPECT_NEAR (d.combTap1, c.expected.combTap1, 1.0e-3f) << c.rate;
        EXPECT_NEAR (d.combTap2, c.expected.combTap2, 1.0e-3f) << c.rate;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (d.reflections[i], c.expected.reflections[i]) << c.rate << " reflection " << i;
    }
}

TEST (Cabinet, EarlyReflectionsAloneStaySilentUntilTheFirstOneArrives)
{
    // With the early mix at 1 only the reflections reach the output: an
    // impulse appears exactly at the first reflection's delay (1 ms).
    for (double rate : { 96000.0, 44100.0 })
    {
        auto p = cabinetParams (0.5f, 11500.0f);
        p.earlyRefMix = 1.0f;
        CabinetSection cab;
        cab.setCoefficients (p, rate);
        cab.reset();
        int first = -1;
        for (int i = 0; i < 4000 && first < 0; ++i)
        {
            float k;
            if (std::abs (cab.process (i == 0 ? 1.0f : 0.0f, k)) > 0.0f)
                first = i;
        }
        EXPECT_EQ (first, cab.delays().reflections[0]) << rate;
    }
}

TEST (Cabinet, CompressionGainFollowsTheLevelDownToItsFloor)
{
    CabinetSection cab;
    auto p = cabinetParams (0.5f, 11500.0f);

    // 0 dB of compression: the gain is exactly 1 whatever the level.
    p.cabCompMaxDb = 0.0f;
    cab.setCoefficients (p, 48000.0);
    std::vector<float> k;
    runSine (cab, 48000.0, 200.0, 2.0f, 0.5, &k);
    EXPECT_EQ (*std::min_element (k.begin(), k.end()), 1.0f);
    EXPECT_EQ (*std::max_element (k.begin(), k.end()), 1.0f);

    // 3 dB: starts at 1 and settles at 10^(-3/20) under a loud sustained signal.
    p.cabCompMaxDb = 3.0f;
    cab.setCoefficients (p, 48000.0);
    k.clear();
    runSine (cab, 48000.0, 200.0, 4.0f, 1.0, &k);
    const float floor = std::pow (10.0f, -3.0f / 20.0f);
    EXPECT_EQ (k.front(), 1.0f);
    EXPECT_NEAR (k.back(), floor, 1.0e-4f);
    EXPECT_GE (*std::min_element (k.begin(), k.end()), floor - 1.0e-6f);
}

TEST (Cabinet, ShapesTheBandLikeASpeakerCabinet)
{
    // Relative to 1 kHz: the cabinet low-pass removes the top, the speaker's
    // resonance the deepest lows, and a bigger cabinet reaches lower.
    const double rate = 96000.0;
    const auto levelDb = [rate] (int cabSize, double hz)
    {
        auto p = cabinetParams (1.0f, 8000.0f);
        p.cabSize = cabSize;
        p.micType = 0;
        CabinetSection cab;
        cab.setCoefficients (p, rate);
        const auto y = runSine (cab, rate, hz, 0.05f, 1.0);
        return 20.0 * std::log10 (peakFrom (y, y.size() / 2) / 0.05);
    };
    const double ref = levelDb (1, 1000.0);
    EXPECT_NEAR (ref, 0.0, 3.0);
    EXPECT_LT (levelDb (1, 20000.0) - ref, -20.0);
    EXPECT_LT (levelDb (1, 10.0) - ref, -6.0);
    EXPECT_GT (levelDb (0, 20.0) - levelDb (2, 20.0), 6.0); // "4x12" against "1x12"
}

TEST (Cabinet, TheLowPassStaysStableAtEveryCornerAndRate)
{
    // Corners near or past the Nyquist frequency of the processing rate, a
    // loud input and rates far below the usual ones: always a bounded output.
    struct Case { double rate; float mic, corner; };
    const Case cases[] = {
        { 48000.0, 1.0f, 16000.0f }, { 44100.0, 1.0f, 16000.0f }, { 44100.0, 0.0f, 16000.0f },
        { 22050.0, 1.0f, 16000.0f }, { 8000.0, 0.5f, 16000.0f },  { 48000.0, 0.7f, 16000.0f },
    };
    for (const auto& c : cases)
    {
        CabinetSection cab;
        cab.setCoefficients (cabinetParams (c.mic, c.corner), c.rate);
        for (float amplitude : { 0.1f, 3.0f })
        {
            const auto y = runSine (cab, c.rate, 440.0, amplitude, 0.5);
            EXPECT_TRUE (allFinite (y)) << c.rate << " " << c.mic;
            EXPECT_LT (peakFrom (y, 0), 20.0f * amplitude) << c.rate << " " << c.mic;
            EXPECT_GT (peakFrom (y, y.size() / 2), 0.1f * amplitude) << c.rate << " " << c.mic;
            EXPECT_TRUE (cab.statesAreFinite());
        }
    }

    // Every voicing's corner (at most 11500 Hz) keeps its unlimited response
    // even at 44.1 kHz without oversampling, whatever the microphone position.
    for (double k : { 1.0 / 2.3, 1.0 / 1.5 })
        EXPECT_GT (std::atan (dsp::ExplicitSvf::maxStableG (k)), dsp::pi * 11500.0 / 44100.0) << k;
}

TEST (Cabinet, AHighCornerWithoutOversamplingKeepsTheAmpSounding)
{
    // amp_cab_hi at its top with the microphone placed by hand and no
    // oversampling at 48 kHz: the amp keeps sounding, about as loud as with
    // voicing 0's corner.
    const auto rmsWith = [] (float cabHi, float mic)
    {
        chaintest::Rig rig;
        rig.set (ParamId::amp_oversample, 0.0f);
        rig.set (ParamId::amp_auto_mic, 0.0f);
        rig.set (ParamId::amp_cab_mic, mic);
        rig.set (ParamId::amp_cab_hi, cabHi);
        rig.prepare (48000.0, 512);
        return rig.runSine (100, 330.0, 0.3f);
    };
    for (float mic : { 1.0f, 0.5f })
    {
        const float reference = rmsWith (11500.0f, mic);
        const float high = rmsWith (16000.0f, mic);
        ASSERT_GT (reference, 0.01f);
        EXPECT_TRUE (std::isfinite (high)) << mic;
        EXPECT_GT (high, 0.5f * reference) << mic;
        EXPECT_LT (high, 2.0f * reference) << mic;
    }
}
