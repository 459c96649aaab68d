#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "shared/engine/AmpModel.h"
#include "shared/engine/AmpParams.h"
#include "shared/engine/CabinetSection.h"
#include "shared/processor/VarnuProcessor.h"
#include "tests/support/ChainSetups.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;

// A guitar-like test signal: a plucked note with decaying harmonics, re-struck
// every half second, so the dynamics stages see attacks and decays.
std::vector<float> makeGuitar()
{
    std::vector<float> x (48000);
    for (size_t t = 0; t < x.size(); ++t)
    {
        const double local = (double) (t % 24000) / kSampleRate;
        const double env = std::exp (-3.0 * local);
        double s = 0.0;
        for (int h = 1; h <= 6; ++h)
            s += std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * h * local) / h;
        x[t] = (float) (0.25 * env * s);
    }
    return x;
}

// Copies the next block of the looped test signal into channel 0.
void fillGuitar (juce::AudioBuffer<float>& buffer, size_t& t)
{
    static const std::vector<float> source = makeGuitar();
    buffer.clear();
    for (int i = 0; i < buffer.getNumSamples(); ++i, t = (t + 1) % source.size())
        buffer.setSample (0, i, source[t]);
}

enum Setup
{
    defaults = 0,
    everythingOn = 1,
    // The drive switched on at each of its rates (IIR oversampling filters),
    // then four times with the FIR filters; everything else at its default.
    driveHalfRate = 2,
    driveNative = 3,
    driveTwice = 4,
    driveFourTimes = 5,
    driveFourTimesFir = 6,
    // Only the always-running stages, then one time-based stage on top of them.
    modulesOff = 7,
    delayOn = 8,
    springOn = 9,
    hallOn = 10,
    plateOn = 11,
    // The three reverb types again with the shimmer at half.
    springShimmer = 12,
    hallShimmer = 13,
    plateShimmer = 14,
    // The defaults fed silence long after the last note, once the reverb's
    // tail has died away: what an idle instance costs.
    silenceAfterTails = 15
};

void configure (VarnuProcessor& p, int setup)
{
    if (setup == silenceAfterTails)
        return;
    if (setup == everythingOn)
        chaintest::switchEverythingOn (p);

    if (setup >= driveHalfRate && setup <= driveFourTimesFir)
    {
        p.setParameterValue (ParamId::bypass, 0.0f);
        p.setParameterValue (ParamId::circuit_osrate, (float) std::min (setup - driveHalfRate, 3));
        p.setParameterValue (ParamId::circuit_os_filter_type, setup == driveFourTimesFir ? 0.0f : 1.0f);
    }

    if (setup >= modulesOff)
        chaintest::switchModulesOff (p);
    if (setup == delayOn)
        p.setParameterValue (ParamId::dly_on, 1.0f);
    if (setup >= springOn)
    {
        p.setParameterValue (ParamId::rev_on, 1.0f);
        p.setParameterValue (ParamId::rev_type, (float) ((setup - springOn) % 3));
    }
    if (setup >= springShimmer)
        p.setParameterValue (ParamId::rev_shimmer, 0.5f);
}

void BM_ProcessBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    VarnuProcessor p;
    configure (p, (int) state.range (1));
    p.setRateAndBufferSizeDetails (kSampleRate, blockSize);
    p.prepareToPlay (kSampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t t = 0;

    // Let the module fades settle before timing.
    for (int i = 0; i < 100; ++i)
    {
        fillGuitar (buffer, t);
        p.processBlock (buffer, midi);
    }

    // Silence: a few seconds of playing, then 30 s of nothing so that the
    // delay and reverb tails are gone before timing starts.
    const bool silent = state.range (1) == silenceAfterTails;
    if (silent)
    {
        for (int i = 0; i < (int) (3.0 * kSampleRate) / blockSize; ++i)
        {
            fillGuitar (buffer, t);
            p.processBlock (buffer, midi);
        }
        for (int i = 0; i < (int) (30.0 * kSampleRate) / blockSize; ++i)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
    }

    for (auto _ : state)
    {
        if (silent)
            buffer.clear();
        else
            fillGuitar (buffer, t);
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Audio seconds processed per CPU second.
    const double audioSeconds = (double) state.iterations() * blockSize / kSampleRate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    p.releaseResources();
}
} // namespace

// The amplifier alone, on the parameter record processBlock would fill:
// voicing 0 or 3 (curve 4 at 350 V, seven Newton iterations), at each
// oversampling setting (0 none, 1 2x, 2 4x, 3 8x), channel 1 or 2.
void BM_AmpModel (benchmark::State& state)
{
    const int blockSize = 64;
    const int oversampling = (int) state.range (0);
    const int voicing = (int) state.range (1);
    const int channel = (int) state.range (2);

    VarnuProcessor p;
    p.applyAmpVoicing (voicing, false);
    p.setParameterValue (ParamId::amp_oversample, (float) oversampling);
    p.setParameterValue (ParamId::amp_channel, (float) channel);
    p.ampRateCap = 3;
    AmpParams params;
    fillAmpParams (p, params);

    AmpModel amp;
    amp.prepare (kSampleRate, blockSize);
    amp.prebuildPowerTable (params.powerCurve, params.pentodeVsg);
    juce::SmoothedValue<float> onOff;
    onOff.reset ((int) (0.015 * kSampleRate));
    onOff.setCurrentAndTargetValue (1.0f);

    juce::AudioBuffer<float> buffer (1, blockSize);
    size_t t = 0;
    for (int i = 0; i < 100; ++i)
    {
        fillGuitar (buffer, t);
        amp.process (buffer.getWritePointer (0), blockSize, params, onOff, true);
    }

    for (auto _ : state)
    {
        fillGuitar (buffer, t);
        amp.process (buffer.getWritePointer (0), blockSize, params, onOff, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * blockSize / kSampleRate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

// The cabinet and microphone alone, per sample at the amplifier's processing
// rate (48 kHz times 1 or 8), with voicing 0's cabinet.
void BM_CabinetSection (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    const int blockSize = 64 * factor;
    AmpParams params;
    params.cabSize = 2;
    params.micType = 2;
    params.cabMic = 0.75f;
    params.earlyRefMix = 0.24f;
    params.cabLpfMax = 11500.0f;
    params.coneBreakup = state.range (1) != 0;
    CabinetSection cabinet;
    cabinet.setCoefficients (params, kSampleRate * factor);
    cabinet.reset();

    juce::AudioBuffer<float> buffer (1, blockSize);
    size_t t = 0;
    for (auto _ : state)
    {
        fillGuitar (buffer, t);
        float* x = buffer.getWritePointer (0);
        for (int i = 0; i < blockSize; ++i)
        {
            float k;
            x[i] = k * cabinet.process (x[i], k);
        }
        benchmark::DoNotOptimize (x);
    }

    const double audioSeconds = (double) state.iterations() * 64 / kSampleRate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK (BM_AmpModel)
    ->ArgNames ({ "os", "voicing", "channel" })
    ->Args ({ 0, 0, 0 })
    ->Args ({ 1, 0, 0 })
    ->Args ({ 2, 0, 0 })
    ->Args ({ 3, 0, 0 })
    ->Args ({ 0, 3, 0 })
    ->Args ({ 1, 3, 0 })
    ->Args ({ 2, 3, 0 })
    ->Args ({ 3, 3, 0 })
    ->Args ({ 3, 3, 1 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_CabinetSection)->ArgNames ({ "factor", "cone" })->Args ({ 1, 0 })->Args ({ 8, 0 })->Args ({ 8, 1 })->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_ProcessBlock)
    ->ArgNames ({ "block", "setup" })
    ->Args ({ 64, defaults })
    ->Args ({ 512, defaults })
    ->Args ({ 64, silenceAfterTails })
    ->Args ({ 512, silenceAfterTails })
    ->Args ({ 64, everythingOn })
    ->Args ({ 512, everythingOn })
    ->Args ({ 512, driveHalfRate })
    ->Args ({ 512, driveNative })
    ->Args ({ 512, driveTwice })
    ->Args ({ 512, driveFourTimes })
    ->Args ({ 64, driveFourTimes })
    ->Args ({ 512, driveFourTimesFir })
    ->Args ({ 512, modulesOff })
    ->Args ({ 512, delayOn })
    ->Args ({ 512, springOn })
    ->Args ({ 512, hallOn })
    ->Args ({ 512, plateOn })
    ->Args ({ 512, springShimmer })
    ->Args ({ 512, hallShimmer })
    ->Args ({ 512, plateShimmer })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
