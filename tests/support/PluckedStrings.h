#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>
#include <vector>

namespace chaintest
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
} // namespace chaintest
