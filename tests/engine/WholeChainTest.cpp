#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "tests/support/PluckedStrings.h"

#include <cmath>

using chaintest::PluckedStrings;

TEST (WholeChain, EveryModuleOnGivesFiniteAudibleOutputBelowFullScale)
{
    enum class Outputs { doubler, stereoDelayAndReverb, pingPong };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (auto outputs : { Outputs::doubler, Outputs::stereoDelayAndReverb, Outputs::pingPong })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, output setting " << (int) outputs);
            chaintest::Rig rig;
            chaintest::switchEverythingOn (rig.p);
            if (outputs != Outputs::doubler)
            {
                rig.set (ParamId::dbl_on, 0.0f);
                rig.set (ParamId::dly_stereo, 0.8f);
                rig.set (ParamId::rev_stereo, 0.8f);
                rig.set (ParamId::dly_pingpong, outputs == Outputs::pingPong ? 1.0f : 0.0f);
            }
            // One setting drives the output well past full scale into the limiter.
            if (outputs == Outputs::pingPong)
                rig.set (ParamId::io_output_gain, 18.0f);
            rig.set (ParamId::io_lp_freq, 9000.0f);
            rig.set (ParamId::io_eq_low_shoulder_r, 3.0f);
            rig.set (ParamId::io_eq_low, 3.0f);
            rig.prepare (rate, 512);

            PluckedStrings guitar (rate);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            const int blocks = (int) (3.0 * rate / 512.0);
            double energy[2] = {};
            float peak = 0.0f;
            for (int b = 0; b < blocks; ++b)
            {
                for (int i = 0; i < 512; ++i)
                {
                    buffer.setSample (0, i, guitar.next());
                    buffer.setSample (1, i, 0.0f);
                }
                rig.p.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        const float y = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (y)) << "block " << b;
                        peak = std::max (peak, std::abs (y));
                        if (b >= blocks / 2)
                            energy[ch] += (double) y * y;
                    }
            }
            EXPECT_LT (peak, 1.0f);
            for (double e : energy)
                EXPECT_GT (std::sqrt (e / (512.0 * (blocks - blocks / 2))), 0.01);
        }
}

// An idle instance lets its amp rest once the silence has settled. The delay
// and reverb tails ring out as they would with the amp working, and the next
// notes sound the same within what the length of the pause already changes
// (the amp's feedback solver leaves tolerance noise circling in its loop,
// and where that stands when the next note comes shows at about -90 dB).
TEST (WholeChain, TheAmpRestsInSilenceWithoutChangingTailsOrTheNextNotes)
{
    constexpr double rate = 44100.0;
    constexpr int block = 256;
    chaintest::Rig resting, working;
    for (auto* rig : { &resting, &working })
    {
        rig->set (ParamId::dly_on, 1.0f);
        rig->set (ParamId::rev_on, 1.0f);
        rig->prepare (rate, block);
    }
    working.p.ampModel.allowRest (false);

    PluckedStrings guitarA (rate), guitarB (rate);
    juce::AudioBuffer<float> a (2, block), b (2, block);
    juce::MidiBuffer midi;
    const int phrase = (int) (1.5 * rate / block), silence = (int) (16.0 * rate / block);
    bool rested = false;
    double errorEnergy = 0.0, signalEnergy = 0.0;
    for (int n = 0; n < 2 * phrase + silence; ++n)
    {
        const bool second = n >= phrase + silence;
        const bool playing = n < phrase || second;
        for (int i = 0; i < block; ++i)
        {
            a.setSample (0, i, playing ? guitarA.next() : 0.0f);
            b.setSample (0, i, playing ? guitarB.next() : 0.0f);
        }
        a.clear (1, 0, block);
        b.clear (1, 0, block);
        resting.p.processBlock (a, midi);
        working.p.processBlock (b, midi);
        rested = rested || resting.p.ampModel.isResting();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const double d = (double) a.getSample (ch, i) - b.getSample (ch, i);
                if (! second)
                {
                    // Up to the next notes: only the amp's settled wander is missing.
                    ASSERT_LT (std::abs (d), 1.0e-6) << "block " << n;
                    continue;
                }
                errorEnergy += d * d;
                signalEnergy += (double) b.getSample (ch, i) * b.getSample (ch, i);
            }
    }
    EXPECT_TRUE (rested);
    EXPECT_LT (10.0 * std::log10 (errorEnergy / signalEnergy), -80.0);
}
