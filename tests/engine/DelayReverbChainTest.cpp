#include <gtest/gtest.h>

#include "tests/engine/ChainTestSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
// Processes `input` (channel 0) in blocks and returns output channel 0.
std::vector<float> runSignal (chaintest::Rig& rig, const std::vector<float>& input)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, rig.blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += (size_t) rig.blockSize)
    {
        buffer.clear();
        for (int i = 0; i < rig.blockSize && start + (size_t) i < input.size(); ++i)
            buffer.setSample (0, i, input[start + (size_t) i]);
        rig.p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + rig.blockSize);
    }
    return out;
}

// Runs silent blocks so that module fades (and the delay's start-up fade) are over.
void settle (chaintest::Rig& rig, int blocks)
{
    runSignal (rig, std::vector<float> ((size_t) (blocks * rig.blockSize), 0.0f));
}

size_t loudestIn (const std::vector<float>& y, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < to; ++i)
        if (std::abs (y[i]) > std::abs (y[best]))
            best = i;
    return best;
}

bool historySilent (const ReverbHistory& h, int n)
{
    for (int i = 0; i < n; ++i)
        if (std::abs (h.leftAt (n, i)) > 0.0f || std::abs (h.rightAt (n, i)) > 0.0f)
            return false;
    return true;
}
} // namespace

TEST (DelayInChain, EchoFollowsTheDryClickByTheSetTime)
{
    chaintest::Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.set (ParamId::dly_on, 1.0f);
    rig.set (ParamId::dly_character, 0.0f);
    rig.set (ParamId::dly_feedback, 0.0f);
    rig.set (ParamId::dly_mix, 0.5f);
    rig.prepare (48000.0, 512);
    settle (rig, 40);

    std::vector<float> x (20000, 0.0f);
    x[100] = 0.5f;
    const auto y = runSignal (rig, x);
    const size_t dry = loudestIn (y, 0, 1000);
    const size_t echo = loudestIn (y, 1000, y.size());
    EXPECT_EQ (echo - dry, 16800u); // 350 ms at 48 kHz
    // Mix 0.5 weighs dry and wet alike; the clean first echo matches the dry click.
    EXPECT_NEAR (std::abs (y[echo]) / std::abs (y[dry]), 1.0f, 0.05f);
    EXPECT_FLOAT_EQ (rig.p.MeterReadings.delayTimeMs.load(), 350.0f);
}

TEST (DelayInChain, SyncedTimeAndPhaseArePublishedEveryBlock)
{
    chaintest::Rig rig;
    rig.set (ParamId::dly_sync, 1.0f);
    rig.set (ParamId::dly_bpm, 120.0f);
    rig.set (ParamId::dly_note_div, 2.0f);
    rig.prepare (48000.0, 500);
    settle (rig, 3); // the timing runs whether or not the delay is on

    EXPECT_FLOAT_EQ (rig.p.MeterReadings.delayTimeMs.load(), 250.0f);
    EXPECT_FLOAT_EQ (rig.p.MeterReadings.hostBpm.load(), 0.0f);
    EXPECT_FLOAT_EQ (rig.p.MeterReadings.delayPhase.load(), 1500.0f / 12000.0f);
}

TEST (ReverbInChain, IdleReverbLeavesNothingForTheCrossFeed)
{
    chaintest::Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.set (ParamId::rev_on, 1.0f);
    rig.set (ParamId::rev_type, 0.0f);
    rig.set (ParamId::rev_mix, 0.5f);
    rig.set (ParamId::rev_stereo, 0.0f); // the mono path, where the unit uses its own mix
    rig.prepare (48000.0, 512);
    settle (rig, 4);

    // A short plucked burst, loud enough to pass the input stage and the gate.
    std::vector<float> click (2048, 0.0f); // the taps start after 20 ms predelay and 2.6 ms chirp delay
    for (size_t i = 0; i < 480; ++i)
        click[i] = 0.5f * std::sin (0.06f * (float) i) * std::exp (-0.01f * (float) i);
    runSignal (rig, click);
    ASSERT_FALSE (historySilent (rig.p.reverbUnit.tapHistory, 512));

    // Mix at the floor: the unit does not process, and the histories the
    // stereo section reads are silent rather than the last processed block.
    rig.set (ParamId::rev_mix, 0.0f);
    runSignal (rig, std::vector<float> (512, 0.1f));
    EXPECT_TRUE (rig.p.reverbUnit.isActive());
    EXPECT_TRUE (historySilent (rig.p.reverbUnit.tapHistory, 512));
    EXPECT_TRUE (historySilent (rig.p.reverbUnit.wetHistory, 512));

    // Switched off: after its fade the unit resets and stays silent too.
    rig.set (ParamId::rev_mix, 0.5f);
    runSignal (rig, click);
    rig.set (ParamId::rev_on, 0.0f);
    runSignal (rig, std::vector<float> (2048, 0.0f));
    EXPECT_FALSE (rig.p.reverbUnit.isActive());
    EXPECT_TRUE (historySilent (rig.p.reverbUnit.tapHistory, 512));
    EXPECT_TRUE (historySilent (rig.p.reverbUnit.wetHistory, 512));
}

TEST (ReverbInChain, HistoriesCoverThePreparedAndLongerBlocks)
{
    chaintest::Rig rig;
    rig.set (ParamId::rev_on, 1.0f);
    rig.set (ParamId::rev_type, 0.0f);
    rig.prepare (48000.0, 10000);
    EXPECT_GE (rig.p.reverbUnit.wetHistory.capacity(), 10000u);
    EXPECT_GE (rig.p.reverbUnit.tapHistory.capacity(), 10000u);

    // A block beyond even that size (and far over the rings' old 4096 and
    // 8192 limits) grows them, and the stereo path reads the whole block.
    juce::AudioBuffer<float> large (2, 20000);
    rig.run (large, 220.0, 0.3f);
    const auto& wet = rig.p.reverbUnit.wetHistory;
    EXPECT_GE (wet.capacity(), 20000u);
    EXPECT_GE (rig.p.reverbUnit.tapHistory.capacity(), 20000u);
    float tail = 0.0f;
    for (int i = 19000; i < 20000; ++i)
        tail = std::max (tail, std::abs (wet.leftAt (20000, i)));
    EXPECT_GT (tail, 1.0e-3f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 20000; ++i)
            ASSERT_TRUE (std::isfinite (large.getSample (ch, i))) << ch << " at " << i;
}

TEST (ReverbInChain, StereoPathPlaysTheWetPairOfTheBlock)
{
    // Fully wet and fully wide: the stereo section's two channels are the
    // reverb's own left and right of this block, read as its last n history
    // entries. (The cross-feed, equaliser and limiter shape them afterwards,
    // so the section is replayed on the block's histories.)
    chaintest::Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.set (ParamId::rev_on, 1.0f);
    rig.set (ParamId::rev_type, 0.0f);
    rig.set (ParamId::rev_mix, 1.0f);
    rig.set (ParamId::rev_stereo, 1.0f);
    rig.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256), section (2, 256);
    bool heard = false, outputStereo = false;
    for (int b = 0; b < 40; ++b)
    {
        rig.run (buffer, 330.0, b < 4 ? 0.5f : 0.0f);
        rig.p.processStereoReverb (section, rig.p.chainBuffer.getReadPointer (0), 256);
        const auto& wet = rig.p.reverbUnit.wetHistory;
        for (int i = 0; i < 256; i += 17)
        {
            ASSERT_NEAR (section.getSample (0, i), juce::jlimit (-1.0f, 1.0f, wet.leftAt (256, i)), 1.0e-6f) << b;
            ASSERT_NEAR (section.getSample (1, i), juce::jlimit (-1.0f, 1.0f, wet.rightAt (256, i)), 1.0e-6f) << b;
            heard = heard || std::abs (wet.leftAt (256, i) - wet.rightAt (256, i)) > 1.0e-4f;
            outputStereo = outputStereo || std::abs (buffer.getSample (0, i) - buffer.getSample (1, i)) > 1.0e-4f;
        }
    }
    EXPECT_TRUE (heard);        // the pair really is stereo
    EXPECT_TRUE (outputStereo); // and so is what leaves the processor
}
