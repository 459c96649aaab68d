#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <cmath>
#include <random>

namespace
{
// A guitar-like test signal: plucked strings (a noise burst through a
// Karplus-Strong loop) struck in a changing pattern, with pauses between
// phrases, so every stage sees attacks, decays, chords and silence.
class PluckedStrings
{
public:
    explicit PluckedStrings (double sampleRate) : fs (sampleRate) {}

    float next()
    {
        const auto beatLength = (std::size_t) (0.25 * fs);
        if (t % beatLength == 0)
        {
            const std::size_t beat = t / beatLength;
            if (beat % 8 < 6) // six strokes, then a rest of two beats
                pluck (kNotes[beat % kNotes.size()]);
        }
        ++t;

        float sum = 0.0f;
        for (auto& s : strings)
        {
            if (s.line.empty())
                continue;
            const size_t next = (s.pos + 1) % s.line.size();
            const float y = 0.4985f * (s.line[s.pos] + s.line[next]);
            s.line[s.pos] = y;
            s.pos = next;
            sum += y;
        }
        return 0.35f * sum;
    }

private:
    struct String
    {
        std::vector<float> line;
        size_t pos = 0;
    };

    void pluck (double hz)
    {
        auto& s = strings[voice++ % strings.size()];
        s.line.assign ((size_t) std::max (2.0, fs / hz), 0.0f);
        s.pos = 0;
        for (auto& x : s.line)
            x = noise (rng);
    }

    static inline const std::array<double, 7> kNotes { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 164.81 };
    double fs;
    std::size_t t = 0;
    std::size_t voice = 0;
    std::array<String, 4> strings;
    std::mt19937 rng { 7 };
    std::uniform_real_distribution<float> noise { -1.0f, 1.0f };
};
} // namespace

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
