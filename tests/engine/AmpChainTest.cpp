#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <cmath>

namespace
{
// Phases seen after each block until the sequence is idle again.
std::vector<int> runSequence (chaintest::Rig& rig, int maxBlocks = 200)
{
    std::vector<int> phases;
    juce::AudioBuffer<float> buffer (2, rig.blockSize);
    for (int b = 0; b < maxBlocks; ++b)
    {
        rig.run (buffer, 220.0, 0.3f);
        phases.push_back (rig.p.ampResetState.phase);
        if (phases.back() == AmpResetState::idle)
            break;
    }
    return phases;
}

int count (const std::vector<int>& phases, int phase)
{
    return (int) std::count (phases.begin(), phases.end(), phase);
}
} // namespace

TEST (AmpInChain, AVoicingChangeWithResetRunsTheSequenceAtTheAmp)
{
    chaintest::Rig rig;
    rig.prepare (48000.0, 64);
    rig.runSine (40, 220.0, 0.3f);
    EXPECT_EQ (rig.p.ampResetState.phase, AmpResetState::idle);

    // Writing a voicing without a reset (construction, preset seeding) never starts it.
    rig.p.applyAmpVoicing (2, false);
    rig.runSine (2, 220.0, 0.3f);
    EXPECT_EQ (rig.p.ampResetState.phase, AmpResetState::idle);

    // The selector asks for one: fade-out 6 blocks (the phase turns silent at
    // the end of the 6th), silence 9, fade-in 34.
    rig.p.applyAmpVoicing (3, true);
    EXPECT_TRUE (rig.p.ampResetState.request.load());
    const auto phases = runSequence (rig);
    EXPECT_EQ (count (phases, AmpResetState::fadingOut), 5);
    EXPECT_EQ (count (phases, AmpResetState::silent), 9);
    EXPECT_EQ (count (phases, AmpResetState::fadingIn), 34);
    EXPECT_EQ (phases.back(), AmpResetState::idle);
    EXPECT_EQ (phases.size(), 5u + 9u + 34u + 1u);
    EXPECT_FALSE (rig.p.ampResetState.request.load());
}

TEST (AmpInChain, PreparationResetsTheSequenceToIdle)
{
    chaintest::Rig rig;
    rig.prepare (48000.0, 64);
    rig.p.applyAmpVoicing (1, true);
    rig.runSine (8, 220.0, 0.3f);
    EXPECT_EQ (rig.p.ampResetState.phase, AmpResetState::silent);

    rig.prepare (48000.0, 64);
    EXPECT_EQ (rig.p.ampResetState.phase, AmpResetState::idle);
    EXPECT_EQ (rig.p.ampResetState.fade.getCurrentValue(), 1.0f);
    EXPECT_FALSE (rig.p.ampResetState.request.load());
}

TEST (AmpInChain, TheAudioThreadFindsThePowerTableItLooksUpPrebuilt)
{
    // Voicing 3 stores 350 V, past the parameter's range: the voicing builds
    // the table for the range's end (300 V) and the one the amp looks up,
    // both on the message thread; preparation builds the latter too.
    chaintest::Rig rig;
    rig.p.applyAmpVoicing (3, false);
    auto& tables = rig.p.ampModel.powerTables();
    EXPECT_NE (tables.find (4, 350), nullptr);
    EXPECT_NE (tables.find (4, 300), nullptr);

    rig.prepare (48000.0, 64);
    const int built = tables.size();
    rig.runSine (20, 220.0, 0.3f);
    EXPECT_EQ (rig.p.ampModel.currentPowerTable(), tables.find (4, 350));
    EXPECT_EQ (tables.size(), built);

    // A screen voltage written behind the voicing's back: preparation builds it.
    rig.p.setParameterValue (ParamId::amp_pentode_vsg, 287.4f);
    rig.runSine (2, 220.0, 0.3f);
    EXPECT_EQ (rig.p.ampModel.currentPowerTable(), nullptr); // direct curve, nothing built
    EXPECT_EQ (tables.size(), built);
    rig.prepare (48000.0, 64);
    rig.runSine (2, 220.0, 0.3f);
    EXPECT_EQ (rig.p.ampModel.currentPowerTable(), tables.find (4, 287));
}

TEST (AmpInChain, OversamplingFollowsTheParameterUnderTheRateCap)
{
    struct Case { double rate; float setting; int factor; };
    const Case cases[] = {
        { 48000.0, 0.0f, 1 }, { 48000.0, 1.0f, 2 }, { 48000.0, 3.0f, 8 },
        { 96000.0, 3.0f, 4 }, { 192000.0, 3.0f, 2 },
    };
    for (const auto& c : cases)
    {
        chaintest::Rig rig;
        rig.p.setParameterValue (ParamId::amp_oversample, c.setting);
        rig.prepare (c.rate, 128);
        const float rms = rig.runSine (10, 220.0, 0.3f);
        EXPECT_EQ (rig.p.ampModel.lastOversamplingFactor(), c.factor) << c.rate << " / " << c.setting;
        EXPECT_TRUE (std::isfinite (rms));
        EXPECT_GT (rms, 0.001f);
    }
}
