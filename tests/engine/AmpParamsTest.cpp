/*
 * Checks how a processor's parameter values become an AmpParams record, and how AmpResetState runs
 * its fade-out, silence, model reset and fade-in. fillAmpParams reads a VarnuProcessor's
 * parameters into the record, bending tone controls through pivotCurve and rounding integer
 * settings with nearestParamInt. Channel 2, the drive match, auto mic and the reactive-load modes
 * override raw values, and its return follows amp_on. The sequence tests call takeRequest and then
 * apply once per block on blocks of ones, so the block shows the gain directly, and the model
 * handed to apply is reset when the silence ends.
 */
#include <gtest/gtest.h>

#include "shared/engine/AmpModel.h"
#include "shared/engine/AmpParams.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>
#include <limits>
#include <vector>

TEST (AmpParams, PivotCurveAndIntegerRounding)
{
    // pivotCurve maps 0, 0.5 and 1 to 0, the pivot and 1, straight between them: 0.25 gives half
    // the pivot, 0.417 / 2 = 0.2085, and 0.75 gives 0.786 + (1 - 0.786) / 2 = 0.893.
    EXPECT_NEAR (pivotCurve (0.25f, 0.417f), 0.2085f, 1.0e-6f);
    EXPECT_NEAR (pivotCurve (0.75f, 0.786f), 0.893f, 1.0e-6f);
    EXPECT_NEAR (pivotCurve (0.5f, 0.786f), 0.786f, 1.0e-6f);
    // Inputs outside 0 to 1 are clamped to the ends, and NaN reads as 0.
    EXPECT_EQ (pivotCurve (-1.0f, 0.417f), 0.0f);
    EXPECT_EQ (pivotCurve (2.0f, 0.417f), 1.0f);
    EXPECT_EQ (pivotCurve (std::numeric_limits<float>::quiet_NaN(), 0.417f), 0.0f);

    // nearestParamInt rounds halves to the even neighbour (2.5 to 2, 3.5 to 4, -0.5 to 0), maps
    // NaN and infinity to 0 and limits finite values to one million either way.
    struct Case { float value; int expected; };
    const Case cases[] = {
        { 2.5f, 2 }, { 3.5f, 4 }, { -0.5f, 0 }, { 1.49f, 1 }, { 2.51f, 3 },
        { std::numeric_limits<float>::quiet_NaN(), 0 }, { std::numeric_limits<float>::infinity(), 0 },
        { 1.0e12f, 1000000 }, { -1.0e12f, -1000000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nearestParamInt (c.value), c.expected) << c.value;
}

TEST (AmpParams, FillsEveryFieldFromItsParameter)
{
    VarnuProcessor p;
    // A cap of 3 lets the oversampling setting of 2 through unchanged.
    p.ampRateCap = 3;
    const std::pair<ParamId, float> writes[] = {
        { ParamId::amp_mix, 0.8f }, { ParamId::amp_volume, 2.0f }, { ParamId::amp_preamp_gain, 0.6f },
        { ParamId::amp_bass, 0.25f }, { ParamId::amp_mid, 0.75f }, { ParamId::amp_treble, 1.0f },
        { ParamId::amp_character, 2.0f }, { ParamId::amp_cab_size, 1.0f }, { ParamId::amp_oversample, 2.0f },
        { ParamId::amp_pentode_vsg, 350.0f }, { ParamId::amp_nfb_iterations, 6.5f }, { ParamId::amp_auto_mic, 0.0f },
        { ParamId::amp_cab_mic, 0.3f }, { ParamId::amp_early_mix, 0.05f }, { ParamId::amp_bright_cap, 1.0f },
    };
    for (auto [id, v] : writes)
        p.setParameterValue (id, v);
    // amp_on at 1 is what makes fillAmpParams return true below.
    p.setParameterValue (ParamId::amp_on, 1.0f);

    AmpParams a;
    EXPECT_TRUE (fillAmpParams (p, a));
    EXPECT_FLOAT_EQ (a.mix, 0.8f);
    // Several fields are derived, not copied: volume 2.0 reads 1.4, bass and mid match pivotCurve
    // with pivots 0.417 and 0.786 as in the test above, and character 2.0 reads 0.934.
    EXPECT_FLOAT_EQ (a.volume, 1.4f);
    EXPECT_FLOAT_EQ (a.preampGain, 0.6f);
    EXPECT_FLOAT_EQ (a.bass, 0.2085f);
    EXPECT_FLOAT_EQ (a.mid, 0.893f);
    EXPECT_FLOAT_EQ (a.treble, 1.0f);
    EXPECT_FLOAT_EQ (a.character, 0.934f);
    // amp_auto_mic is 0 here, so cabMic and earlyRefMix come straight from their parameters.
    EXPECT_EQ (a.cabSize, 1);
    EXPECT_EQ (a.oversampling, 2);
    EXPECT_FLOAT_EQ (a.pentodeVsg, 350.0f); // hidden: as stored, past its range
    EXPECT_EQ (a.nfbIterations, 6);          // halves to even
    EXPECT_FLOAT_EQ (a.cabMic, 0.3f);
    EXPECT_FLOAT_EQ (a.earlyRefMix, 0.05f);
    EXPECT_TRUE (a.brightCap);

    // The processor's oversampling cap wins.
    p.ampRateCap = 1;
    // With the cap lowered to 1, a setting of 3 comes out as 1.
    p.setParameterValue (ParamId::amp_oversample, 3.0f);
    fillAmpParams (p, a);
    EXPECT_EQ (a.oversampling, 1);

    p.setParameterValue (ParamId::amp_on, 0.0f);
    EXPECT_FALSE (fillAmpParams (p, a));
}

TEST (AmpParams, ChannelTwoForcesItsAntiAliasingExcursionAndDriveFloor)
{
    VarnuProcessor p;
    // Voicing 2 is the one whose channel-2 drive floor of 0.45 is checked; the three switches are
    // written off so that channel 2 forcing them on is visible.
    p.setParameterValue (ParamId::amp_voicing, 2.0f);
    p.setParameterValue (ParamId::amp_power_drive, 0.2f);
    for (auto id : { ParamId::amp_adaa, ParamId::amp_pentode_adaa, ParamId::amp_bias_excursion })
        p.setParameterValue (id, 0.0f);
    // ch2Extreme is written on but reaches the record only with channel 2 selected.
    p.setParameterValue (ParamId::amp_ch2_extreme, 1.0f);

    AmpParams a;
    p.setParameterValue (ParamId::amp_channel, 0.0f);
    fillAmpParams (p, a);
    EXPECT_FALSE (a.channel2);
    EXPECT_FALSE (a.ch2Extreme);
    EXPECT_FALSE (a.slowExcursionAttack);
    EXPECT_FALSE (a.ampAdaa);
    EXPECT_FALSE (a.pentodeAdaa);
    EXPECT_FALSE (a.biasExcursion);
    // On channel 1 the stored drive of 0.2 passes as it is.
    EXPECT_FLOAT_EQ (a.powerDrive, 0.2f);

    p.setParameterValue (ParamId::amp_channel, 1.0f);
    fillAmpParams (p, a);
    EXPECT_TRUE (a.channel2);
    EXPECT_TRUE (a.ch2Extreme);
    EXPECT_TRUE (a.slowExcursionAttack);
    EXPECT_TRUE (a.ampAdaa);
    EXPECT_TRUE (a.pentodeAdaa);
    EXPECT_TRUE (a.biasExcursion);
    // On channel 2 a drive of 0.2 is raised to 0.45, while 0.9 below stays.
    EXPECT_FLOAT_EQ (a.powerDrive, 0.45f);

    // A drive above the floor stays.
    p.setParameterValue (ParamId::amp_power_drive, 0.9f);
    fillAmpParams (p, a);
    EXPECT_FLOAT_EQ (a.powerDrive, 0.9f);
}

TEST (AmpParams, DriveMatchAutoMicAndReactiveLoadReplaceTheirParameters)
{
    VarnuProcessor p;
    // The imbalance the record holds per voicing when the drive match does not apply, indexed by
    // voicing 0 to 3.
    const float perVoicing[4] = { 0.02f, 0.04f, 0.12f, 0.03f };
    p.setParameterValue (ParamId::amp_ltp_imb_match, 0.2f);
    p.setParameterValue (ParamId::amp_mid_scoop, 1.0f);
    // Drive match on with bypass at 0 is the drive-on case; bypass at 1 is drive off.
    p.setParameterValue (ParamId::drive_amp_match, 1.0f);
    AmpParams a;

    // Drive on: one imbalance for all and no mid scoop.
    p.setParameterValue (ParamId::bypass, 0.0f);
    fillAmpParams (p, a);
    EXPECT_FALSE (a.midScoop);
    // All four voicing slots get the 0.2 written to amp_ltp_imb_match.
    for (float v : a.ltpImbalanceByVoicing)
        EXPECT_FLOAT_EQ (v, 0.2f);

    // Drive off: the per-voicing values and the scoop switch apply.
    p.setParameterValue (ParamId::bypass, 1.0f);
    fillAmpParams (p, a);
    EXPECT_TRUE (a.midScoop);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (a.ltpImbalanceByVoicing[i], perVoicing[i]);

    // Auto mic, voicing 0, drive off: position 0.75, early mix 0.8 of 0..0.3.
    p.setParameterValue (ParamId::amp_voicing, 0.0f);
    // With auto mic on, voicing 0 and drive off, the written mic position and early mix are
    // replaced, and brightCap and micAngle end up off and 0 although 1 and 0.9 were written; the
    // early mix is 0.8 × 0.3 = 0.24.
    p.setParameterValue (ParamId::amp_auto_mic, 1.0f);
    p.setParameterValue (ParamId::amp_bright_cap, 1.0f);
    p.setParameterValue (ParamId::amp_mic_angle, 0.9f);
    fillAmpParams (p, a);
    EXPECT_FLOAT_EQ (a.cabMic, 0.75f);
    EXPECT_NEAR (a.earlyRefMix, 0.24f, 1.0e-6f);
    EXPECT_FLOAT_EQ (a.micAngle, 0.0f);
    EXPECT_FALSE (a.brightCap);

    // Voicing 3 with the drive on: the angle is used unconverted.
    p.setParameterValue (ParamId::amp_voicing, 3.0f);
    p.setParameterValue (ParamId::bypass, 0.0f);
    fillAmpParams (p, a);
    // Voicing 3 with drive on gives position 0.35 and an early mix of 0.045, that is 0.15 of the 0
    // to 0.3 range.
    EXPECT_FLOAT_EQ (a.cabMic, 0.35f);
    EXPECT_NEAR (a.earlyRefMix, 0.045f, 1.0e-6f);
    EXPECT_FLOAT_EQ (a.micAngle, 1.0f);

    // Reactive load modes: 0 off, 1 by voicing and cabinet, 2 the parameters.
    p.setParameterValue (ParamId::amp_rl_freq, 150.0f);
    p.setParameterValue (ParamId::amp_rl_depth_db, -6.0f);
    p.setParameterValue (ParamId::amp_rl_q, 4.0f);
    // Mode 1 takes its values from voicing 2 with cabinet size 1, giving 99.8 Hz, -25 dB and Q
    // 2.38; modes 0 and 2 both report the written 150 Hz, -6 dB and Q 4, mode 0 only switching the
    // load off.
    p.setParameterValue (ParamId::amp_voicing, 2.0f);
    p.setParameterValue (ParamId::amp_cab_size, 1.0f);
    struct Case { float mode; bool on; float hz, db, q; };
    const Case cases[] = {
        { 0.0f, false, 150.0f, -6.0f, 4.0f },
        { 1.0f, true, 99.8f, -25.0f, 2.38f },
        { 2.0f, true, 150.0f, -6.0f, 4.0f },
    };
    for (const auto& c : cases)
    {
        p.setParameterValue (ParamId::amp_rl_mode, c.mode);
        fillAmpParams (p, a);
        EXPECT_EQ (a.reactiveLoadOn, c.on) << c.mode;
        EXPECT_NEAR (a.reactiveLoadHz, c.hz, 1.0e-4f) << c.mode;
        EXPECT_NEAR (a.reactiveLoadDepthDb, c.db, 1.0e-4f) << c.mode;
        EXPECT_NEAR (a.reactiveLoadQ, c.q, 1.0e-4f) << c.mode;
    }
}

//==============================================================================
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

// Drives the reset sequence on blocks of ones, as the chain does around the amp.
struct Sequence
{
    AmpResetState state;
    // Handed to apply so it can be reset at the end of the silence; only the last test prepares
    // it.
    AmpModel model;
    // Ones in, so after apply each sample equals the gain the sequence put there.
    std::vector<float> block = std::vector<float> (kBlock, 1.0f);

    // The state is set up for 48 kHz before any step.
    Sequence() { state.prepare (kRate); }

    // One block; returns the phase after it.
    int step()
    {
        // Refilled every step because apply scales the block in place.
        std::fill (block.begin(), block.end(), 1.0f);
        // takeRequest runs before apply, so a request set between steps already shapes that step's
        // block.
        state.takeRequest (kRate);
        state.apply (block.data(), kBlock, kRate, model);
        return state.phase;
    }

    // Blocks until the phase differs from the current one.
    int blocksInPhase()
    {
        const int phase = state.phase;
        int blocks = 0;
        // The 1000-block cap ends the loop if a phase never changes, so a stuck phase fails the
        // count instead of hanging.
        while (state.phase == phase && blocks < 1000)
        {
            step();
            ++blocks;
        }
        // The count includes the block in which the phase changed.
        return blocks;
    }
};
} // namespace

TEST (AmpResetSequence, FadesOutFallsSilentResetsAndFadesIn)
{
    Sequence s;
    // With no request the sequence stays idle and leaves the block at full level.
    EXPECT_EQ (s.step(), AmpResetState::idle);
    EXPECT_EQ (s.block, std::vector<float> (kBlock, 1.0f));

    s.state.request = true;
    // Called directly here to check that taking the request moves to fadingOut and clears the flag
    // at once.
    s.state.takeRequest (kRate);
    EXPECT_EQ (s.state.phase, AmpResetState::fadingOut);
    EXPECT_FALSE (s.state.request.load());

    // 384 samples of fade-out, 576 of silence, 2160 of fade-in.
    EXPECT_EQ (s.blocksInPhase(), 6);
    // At 48 kHz the three lengths are 8, 12 and 45 ms: 384 / 64 = 6 blocks, 576 / 64 = 9, and 2160
    // / 64 = 33.75, so the fade-in ends inside its 34th block.
    EXPECT_EQ (s.state.phase, AmpResetState::silent);
    // The silence count is still full, so the fade-out ended exactly on a block edge.
    EXPECT_EQ (s.state.silenceRemaining, 576);
    EXPECT_EQ (s.blocksInPhase(), 9);
    // The last block of silence is all zeros.
    EXPECT_EQ (s.block, std::vector<float> (kBlock, 0.0f));
    EXPECT_EQ (s.state.phase, AmpResetState::fadingIn);
    EXPECT_EQ (s.blocksInPhase(), 34);
    EXPECT_EQ (s.state.phase, AmpResetState::idle);
    // The fade-in reaches exactly 1 in the block where the phase returns to idle.
    EXPECT_EQ (s.block.back(), 1.0f);
    EXPECT_EQ (s.step(), AmpResetState::idle);
    EXPECT_EQ (s.block, std::vector<float> (kBlock, 1.0f));
}

TEST (AmpResetSequence, TheFadesAreRampsWithoutJumps)
{
    Sequence s;
    s.state.request = true;
    // previous starts at 1, so the first sample is also compared with the full level before the
    // request.
    float previous = 1.0f;
    float largestStep = 0.0f;
    // Sixty blocks cover the whole 6 + 9 + 34 = 49-block sequence and some idle blocks after it.
    for (int b = 0; b < 60; ++b)
    {
        s.step();
        for (float v : s.block)
        {
            largestStep = std::max (largestStep, std::abs (v - previous));
            previous = v;
        }
    }
    // 1/384 per sample at most (the fade-out), never a jump.
    EXPECT_LE (largestStep, 1.0f / 384.0f + 1.0e-6f);
}

TEST (AmpResetSequence, ARequestDuringASequenceNeverJumpsBackToFullLevel)
{
    // While fading in: fade out again from the gain reached, over 8 ms.
    {
        Sequence s;
        s.state.request = true;
        while (s.state.phase != AmpResetState::fadingIn)
            s.step();
        // Ten blocks into the fade-in, on a straight ramp, the gain is about 640 / 2160 ≈ 0.296,
        // inside the window asserted below.
        for (int b = 0; b < 10; ++b)
            s.step();
        const float reached = s.block.back();
        ASSERT_GT (reached, 0.2f);
        ASSERT_LT (reached, 0.5f);

        s.state.request = true;
        // The request acts in the same step, and the first sample lies just below the reached
        // gain, so the level carries on downward from there.
        EXPECT_EQ (s.step(), AmpResetState::fadingOut);
        EXPECT_LT (s.block.front(), reached);
        EXPECT_GT (s.block.front(), reached - 0.01f);
        // The step above already spent one block, so five more make six, the full 384 samples, now
        // starting from the reached gain.
        EXPECT_EQ (s.blocksInPhase(), 5); // the rest of 384 samples
        EXPECT_EQ (s.state.phase, AmpResetState::silent);
    }

    // While fading out: the fade carries on from where it is.
    {
        Sequence s;
        s.state.request = true;
        s.step();
        // Two blocks, 128 of the 384 fade-out samples, have gone by.
        s.step();
        const float reached = s.block.back();
        s.state.request = true;
        s.step();
        EXPECT_LT (s.block.front(), reached);
        // One step plus three more make six blocks in all, the same as an uninterrupted fade-out,
        // so the second request leaves its timing as it was.
        EXPECT_EQ (s.blocksInPhase(), 3);
        EXPECT_EQ (s.state.phase, AmpResetState::silent);
    }

    // While silent: the silence starts over.
    {
        Sequence s;
        s.state.request = true;
        while (s.state.phase != AmpResetState::silent)
            s.step();
        for (int b = 0; b < 5; ++b)
            s.step();
        s.state.request = true;
        // Five blocks into the silence the request restarts it, so a full nine blocks follow
        // before the fade-in.
        EXPECT_EQ (s.blocksInPhase(), 9);
        EXPECT_EQ (s.state.phase, AmpResetState::fadingIn);
    }
}

TEST (AmpResetSequence, TheModelIsResetAtTheEndOfTheSilence)
{
    // A slow sine at 0.03 rad per sample, indexed by offset so consecutive blocks join.
    const auto signal = [] (int offset)
    {
        std::vector<float> x (kBlock);
        for (int i = 0; i < kBlock; ++i)
            x[(size_t) i] = 0.4f * (float) std::sin (0.03 * (i + offset));
        return x;
    };
    AmpParams params;
    juce::SmoothedValue<float> onOff;
    // A 720-sample ramp settled at full wet level; both models below can share it because it is
    // not ramping.
    onOff.reset (720);
    onOff.setCurrentAndTargetValue (1.0f);

    Sequence s;
    s.model.prepare (kRate, kBlock);
    // Twenty blocks leave state in the model that only a reset would clear.
    for (int b = 0; b < 20; ++b)
    {
        auto x = signal (b * kBlock);
        s.model.process (x.data(), kBlock, params, onOff, true);
    }

    s.state.request = true;
    // Phase fadingIn means the silence has ended, which is when the sequence resets the model.
    while (s.state.phase != AmpResetState::fadingIn)
        s.step();

    AmpModel fresh;
    fresh.prepare (kRate, kBlock);
    auto a = signal (0), b = signal (0);
    s.model.process (a.data(), kBlock, params, onOff, true);
    fresh.process (b.data(), kBlock, params, onOff, true);
    // Bit-for-bit equality with a freshly prepared model is what shows the reset happened.
    EXPECT_EQ (a, b);
}
