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
