#include <gtest/gtest.h>

#include "tests/engine/StageTestSupport.h"
#include "shared/engine/DelayUnit.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
using stagetest::impulse;
using stagetest::settledSmoother;

// A clean, fully wet echo: character 0 switches every colouring off.
DelayParams cleanEcho (float feedback)
{
    DelayParams p;
    p.character = 0.0f;
    p.feedback = feedback;
    p.mix = 1.0f;
    return p;
}

// Runs `input` through the unit in blocks of `block` samples.
std::vector<float> run (DelayUnit& unit, std::vector<float> input, const DelayParams& params,
                        juce::SmoothedValue<float>& onOff, bool on, int block = 512)
{
    for (size_t start = 0; start < input.size(); start += (size_t) block)
    {
        const int n = (int) std::min<size_t> ((size_t) block, input.size() - start);
        unit.process (input.data() + start, n, params, onOff, on);
    }
    return input;
}

// Indices whose magnitude exceeds the threshold.
std::vector<size_t> peaks (const std::vector<float>& y, float threshold)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < y.size(); ++i)
        if (std::abs (y[i]) > threshold)
            at.push_back (i);
    return at;
}
using DelayUnitAt48k = stagetest::PreparedAt48k<DelayUnit>;
} // namespace

TEST (DelayUnit, RingHoldsTwoSecondsAtEveryRate)
{
    EXPECT_EQ (DelayUnit::ringSizeFor (44100.0), 131072u);
    EXPECT_EQ (DelayUnit::ringSizeFor (48000.0), 131072u);
    EXPECT_EQ (DelayUnit::ringSizeFor (96000.0), 262144u);
    EXPECT_EQ (DelayUnit::ringSizeFor (176400.0), 524288u);
    EXPECT_EQ (DelayUnit::ringSizeFor (192000.0), 524288u);
    EXPECT_EQ (DelayUnit::ringSizeFor (0.0), 256u);
    EXPECT_EQ (DelayUnit::ringSizeFor (std::numeric_limits<double>::quiet_NaN()), 256u);

    DelayUnit unit;
    unit.prepare (96000.0, 512);
    EXPECT_EQ (unit.getRingSize(), 262144);
}

TEST (DelayUnit, EchoesArriveAtTheDelayThenOneSampleLaterEachRepeat)
{
    // 350 ms at 48 kHz is 16800 samples. Each repeat is fed back on the sample
    // after it was read, so echo k lands at k * 16800 + (k - 1).
    for (const int interp : { 0, 1 })
    {
        DelayUnit unit;
        unit.prepare (48000.0, 512);
        auto onOff = settledSmoother (48000.0, 1.0f);
        auto params = cleanEcho (0.5f);
        params.interpMode = interp;

        const auto y = run (unit, impulse (60000), params, onOff, true);
        EXPECT_EQ (peaks (y, 0.01f), (std::vector<size_t> { 16800, 33601, 50402 })) << "interp " << interp;

        // The first echo is clean apart from the start-up fade (30 ms plus one
        // delay); the second is the limited 0.95-scaled feedback.
        const float u = 16800.0f / 18240.0f;
        EXPECT_NEAR (y[16800], u * u * (3.0f - 2.0f * u), 1.0e-5f);
        const float f = 0.25f * 0.95f;
        EXPECT_NEAR (y[33601], f / (1.0f + f), 1.0e-5f);
    }
}

TEST (DelayUnit, TwoSecondsPlayInFullAtHighRates)
{
    // Both rates used to play a 2000 ms time at the length of a 192000-sample ring.
    for (const double fs : { 176400.0, 192000.0 })
    {
        DelayUnit unit;
        unit.prepare (fs, 4096);
        auto onOff = settledSmoother (fs, 1.0f);
        auto params = cleanEcho (0.0f);
        params.timeMs = 2000.0f;

        const auto target = (size_t) (2.0 * fs);
        const auto y = run (unit, impulse (target + 2000), params, onOff, true, 4096);
        // The echo (spread over two neighbouring samples by the fractional
        // read) within half a millisecond: the 20 ms glide from the start time
        // settles to within float resolution of the target.
        const auto at = peaks (y, 0.01f);
        ASSERT_FALSE (at.empty()) << fs;
        EXPECT_LE (at.back() - at.front(), 1u) << fs;
        EXPECT_NEAR ((double) at[0], (double) target, 0.0005 * fs) << fs;
    }
}

TEST (DelayUnit, ColouringActsOnlyOnTheRepeatsFedBack)
{
    // Character 1 with the pitch wobble and the noise at zero: the first echo
    // must be the clean one; only what is fed back is saturated, filtered and
    // bumped, so the two runs diverge at the second echo (16800 + 16801).
    auto clean = cleanEcho (0.7f);
    auto worn = clean;
    worn.character = 1.0f;
    worn.wowDepthMs = worn.flutterDepthMs = worn.modDepthMs = worn.noise = 0.0f;

    std::vector<std::vector<float>> outputs;
    for (const auto& params : { clean, worn })
    {
        DelayUnit unit;
        unit.prepare (48000.0, 512);
        auto onOff = settledSmoother (48000.0, 1.0f);
        outputs.push_back (run (unit, impulse (40000), params, onOff, true));
    }
    for (size_t i = 0; i <= 33600; ++i)
        ASSERT_EQ (outputs[0][i], outputs[1][i]) << i;
    // Low-passed, high-passed and softly clipped, the worn second repeat is
    // smeared out: a lower peak than the clean repeat's.
    const auto peakFrom = [] (const std::vector<float>& y) {
        float peak = 0.0f;
        for (size_t i = 33601; i < y.size(); ++i)
            peak = std::max (peak, std::abs (y[i]));
        return peak;
    };
    EXPECT_LT (peakFrom (outputs[1]), 0.5f * peakFrom (outputs[0]));
    EXPECT_GT (peakFrom (outputs[1]), 0.0f);
}

TEST (DelayUnit, DuckingLowersTheEchoWhileTheInputIsLoud)
{
    // A steady 0.5 input, fully wet without feedback: the echo is the input
    // one delay late, scaled by 1 - min(1, 25 (envelope - threshold)) x amount
    // once the envelope has reached the input level.
    struct Case { const char* what; bool on; float threshold, amount, echo; };
    const Case cases[] = {
        { "ducking off", false, 0.1f, 0.8f, 0.5f },
        { "far above the threshold", true, 0.1f, 0.8f, 0.5f * 0.2f },
        { "just above the threshold", true, 0.48f, 0.8f, 0.5f * (1.0f - 0.5f * 0.8f) },
        { "below the threshold", true, 0.6f, 0.8f, 0.5f },
        { "amount 0", true, 0.1f, 0.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        DelayUnit unit;
        unit.prepare (48000.0, 512);
        auto onOff = settledSmoother (48000.0, 1.0f);
        auto params = cleanEcho (0.0f);
        params.timeMs = 100.0f;
        params.duckOn = c.on;
        params.duckThreshold = c.threshold;
        params.duckAmount = c.amount;
        const auto y = run (unit, std::vector<float> (24000, 0.5f), params, onOff, true);
        EXPECT_NEAR (y.back(), c.echo, 1.0e-4f) << c.what;
    }
}

TEST_F (DelayUnitAt48k, MixEndsGiveDryOrOnlyTheEcho)
{
    auto params = cleanEcho (0.6f);
    params.mix = 0.0f;
    std::vector<float> x (20000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * std::sin (0.01f * (float) i);
    EXPECT_EQ (run (unit, x, params, onOff, true), x);


    // Fully wet from a fresh unit: nothing until the first echo, then the
    // input one delay earlier (the start-up fade is over by 18240 samples).
    DelayUnit fresh;
    fresh.prepare (48000.0, 512);
    params.mix = 1.0f;
    const auto wet = run (fresh, x, params, onOff, true);
    for (size_t i = 0; i < 16800; ++i)
        ASSERT_NEAR (wet[i], 0.0f, 1.0e-6f) << i;
    for (size_t i = 18300; i < x.size(); i += 97)
        EXPECT_NEAR (wet[i], x[i - 16800], 1.0e-6f) << i;
}

TEST_F (DelayUnitAt48k, SwitchingOffFadesToDryThenClears)
{
    const auto params = cleanEcho (0.5f);

    run (unit, impulse (1000), params, onOff, true);
    ASSERT_TRUE (unit.isActive());

    // Off: the 15 ms ramp runs (720 samples), then the next block clears once
    // and passes the signal through untouched.
    std::vector<float> x (1024, 0.25f);
    run (unit, x, params, onOff, false);
    EXPECT_TRUE (unit.isActive());
    const auto after = run (unit, x, params, onOff, false, 1024);
    EXPECT_FALSE (unit.isActive());
    EXPECT_EQ (after, x);

    // On again from the cleared state: the old impulse is gone.
    const auto restarted = run (unit, std::vector<float> (20000, 0.0f), params, onOff, true);
    EXPECT_TRUE (peaks (restarted, 1.0e-6f).empty());
}

TEST_F (DelayUnitAt48k, QuickOffAndOnKeepsTheEchoes)
{
    const auto params = cleanEcho (0.5f);

    auto y = impulse (17000);
    unit.process (y.data(), 512, params, onOff, true);
    unit.process (y.data() + 512, 64, params, onOff, false); // within the ramp
    for (size_t start = 576; start < y.size(); start += 512)
        unit.process (y.data() + start, (int) std::min<size_t> (512, y.size() - start), params, onOff, true);
    EXPECT_EQ (peaks ({ y.begin() + 1, y.end() }, 0.01f), (std::vector<size_t> { 16799 }));
}

TEST_F (DelayUnitAt48k, NonFiniteInputNeverCirculates)
{
    auto params = cleanEcho (0.9f);
    params.character = 1.0f;

    std::vector<float> x (48000, 0.0f);
    x[10] = std::numeric_limits<float>::quiet_NaN();
    x[20] = std::numeric_limits<float>::infinity();
    x[30] = 0.5f;
    const auto y = run (unit, x, params, onOff, true);
    for (size_t i = 2000; i < y.size(); ++i)
        ASSERT_TRUE (std::isfinite (y[i])) << i;
    // The finite click still echoes about 350 ms later (wow moves it a little).
    float echo = 0.0f;
    for (size_t i = 16700; i < 16960; ++i)
        echo = std::max (echo, std::abs (y[i]));
    EXPECT_GT (echo, 0.01f);
}

TEST (DelayUnit, UnpreparedUnitLeavesTheSignal)
{
    DelayUnit unit;
    auto onOff = settledSmoother (44100.0, 1.0f);
    std::vector<float> x (256, 0.3f);
    EXPECT_EQ (run (unit, x, DelayParams {}, onOff, true), x);
    EXPECT_EQ (unit.getRingSize(), 0);
}

//==============================================================================
TEST (DelayTiming, SyncedTimesFollowTheDivisionsAndTempo)
{
    struct Case { const char* what; float time; bool sync; bool follow; float host; float bpm; float division; float ms; };
    const Case cases[] = {
        { "unsynced time is used as set", 350.0f, false, false, 0.0f, 120.0f, 0.0f, 350.0f },
        { "unsynced time is not clamped", 5000.0f, false, true, 90.0f, 120.0f, 2.0f, 5000.0f },
        { "quarter at 120", 350.0f, true, false, 0.0f, 120.0f, 0.0f, 500.0f },
        { "dotted eighth at 120", 350.0f, true, false, 0.0f, 120.0f, 1.0f, 375.0f },
        { "eighth at 120", 350.0f, true, false, 0.0f, 120.0f, 2.0f, 250.0f },
        { "eighth triplet at 120", 350.0f, true, false, 0.0f, 120.0f, 3.0f, 500.0f / 3.0f },
        { "sixteenth at 120", 350.0f, true, false, 0.0f, 120.0f, 4.0f, 125.0f },
        { "division rounds halves to even", 350.0f, true, false, 0.0f, 120.0f, 2.5f, 250.0f },
        { "division above range clamps", 350.0f, true, false, 0.0f, 120.0f, 9.0f, 125.0f },
        { "division below range clamps", 350.0f, true, false, 0.0f, 120.0f, -3.0f, 500.0f },
        { "slow tempo clamps to 40", 350.0f, true, false, 0.0f, 10.0f, 0.0f, 1500.0f },
        { "fast tempo clamps to 300", 350.0f, true, false, 0.0f, 900.0f, 4.0f, 50.0f },
        { "host tempo followed", 350.0f, true, true, 90.0f, 120.0f, 0.0f, 60000.0f / 90.0f },
        { "host tempo of 1 or less ignored", 350.0f, true, true, 1.0f, 120.0f, 0.0f, 500.0f },
        { "host tempo ignored unless followed", 350.0f, true, false, 90.0f, 120.0f, 0.0f, 500.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (effectiveDelayTimeMs (c.time, c.sync, c.follow, c.host, c.bpm, c.division), c.ms) << c.what;
}

TEST (DelayTiming, PhaseCountsWithinTheEchoPeriod)
{
    EXPECT_FLOAT_EQ (delayPhaseAt (6000, 250.0f, 48000.0), 0.5f);
    EXPECT_FLOAT_EQ (delayPhaseAt (12000, 250.0f, 48000.0), 0.0f);
    EXPECT_FLOAT_EQ (delayPhaseAt (100, 1.0f, 48000.0), 36.0f / 64.0f);             // at least 64 samples
    EXPECT_FLOAT_EQ (delayPhaseAt (96000, 10000.0f, 48000.0), 0.5f);                // at most four seconds
}

namespace
{
struct FixedTempoPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};
} // namespace

TEST (DelayTiming, ProcessorPublishesHostTempoTimeAndPhase)
{
    VarnuProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.setParameterValue (ParamId::dly_sync, 1.0f);
    p.setParameterValue (ParamId::dly_bpm, 120.0f);
    p.setParameterValue (ParamId::dly_note_div, 2.0f);

    // No play head (the standalone program): the parameter's tempo applies.
    DelayParams params;
    p.phaseClock = 0;
    p.runDelayTiming (params, 6000);
    EXPECT_FLOAT_EQ (params.timeMs, 250.0f);
    EXPECT_FLOAT_EQ (p.MeterReadings.hostBpm.load(), 0.0f);
    EXPECT_FLOAT_EQ (p.MeterReadings.delayTimeMs.load(), 250.0f);
    EXPECT_FLOAT_EQ (p.MeterReadings.delayPhase.load(), 0.5f);
    EXPECT_EQ (p.phaseClock, 6000u);

    FixedTempoPlayHead head;
    head.bpm = 90.0;
    p.setPlayHead (&head);
    p.runDelayTiming (params, 0);
    EXPECT_FLOAT_EQ (params.timeMs, 250.0f); // not following the host
    EXPECT_FLOAT_EQ (p.MeterReadings.hostBpm.load(), 90.0f);
    p.setParameterValue (ParamId::dly_host_bpm, 1.0f);
    p.runDelayTiming (params, 0);
    EXPECT_FLOAT_EQ (params.timeMs, 60000.0f / 90.0f * 0.5f);

    head.bpm.reset(); // a position without tempo
    p.runDelayTiming (params, 0);
    EXPECT_FLOAT_EQ (params.timeMs, 250.0f);
    EXPECT_FLOAT_EQ (p.MeterReadings.hostBpm.load(), 0.0f);
    p.setPlayHead (nullptr);
    p.releaseResources();
}
