#pragma once

// Reference renders of the whole chain, kept to prove that work on the
// engine's speed leaves its sound alone.
//
// Each case plays a few seconds of plucked strings through the chain with the
// drive and every module on, at one voicing, amplifier oversampling and rate,
// through the hall reverb (the default) or the spring or plate.
// A render is not stored sample by sample: each output channel is kept as its
// energy and 64 projections onto pseudo-random +-1 sequences. For any
// difference d between two renders, the mean of the squared differences of
// their projections is an unbiased estimate of |d|^2 (64 degrees of freedom,
// so within about +-1.5 dB), which is what the -100 dB criterion needs, in a
// few hundred bytes per case.

#include "shared/processor/VarnuProcessor.h"
#include "tests/support/ChainSetups.h"
#include "tests/support/PluckedStrings.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace golden
{
constexpr int kProjections = 64;
constexpr double kSeconds = 2.0;
constexpr int kBlock = 256;

struct Case
{
    int voicing;
    int oversampling; // amp_oversample: 0 none, 1 2x, 2 4x, 3 8x
    int channel;      // amp_channel
    double rate;
    int reverb = 1;   // rev_type: 0 spring, 1 hall, 2 plate
};

inline std::vector<Case> cases()
{
    std::vector<Case> all;
    for (double rate : { 44100.0, 96000.0 })
        for (int voicing = 0; voicing < 4; ++voicing)
            for (int os = 0; os < 4; ++os)
                all.push_back ({ voicing, os, 0, rate });
    for (int voicing = 0; voicing < 4; ++voicing)
        all.push_back ({ voicing, 1, 1, 44100.0 });
    for (double rate : { 44100.0, 96000.0 })
        for (int reverb : { 0, 2 })
            all.push_back ({ 0, 1, 0, rate, reverb });
    return all;
}

inline std::string caseName (const Case& c)
{
    return "voicing" + std::to_string (c.voicing) + "_os" + std::to_string (c.oversampling) + "_ch"
         + std::to_string (c.channel + 1) + "_" + std::to_string ((int) c.rate)
         + (c.reverb == 0 ? "_spring" : c.reverb == 2 ? "_plate" : "");
}

// Energy and projections of one output channel.
struct ChannelSummary
{
    double energy = 0.0;
    float projections[kProjections] {};
};

struct Summary
{
    ChannelSummary channels[2];
};

// Accumulates a channel's summary sample by sample. The signs of the 64
// sequences at one sample are the 64 bits of one xorshift64 step.
class Projector
{
public:
    explicit Projector (uint64_t seed) : state (seed) {}

    void add (float x) noexcept
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double v = x;
        energy += v * v;
        for (int j = 0; j < kProjections; ++j)
            sums[j] += ((state >> j) & 1u) != 0 ? v : -v;
    }

    ChannelSummary finish() const noexcept
    {
        ChannelSummary s;
        s.energy = energy;
        for (int j = 0; j < kProjections; ++j)
            s.projections[j] = (float) sums[j];
        return s;
    }

private:
    uint64_t state;
    double energy = 0.0;
    double sums[kProjections] {};
};

// Plays the case through a fresh processor and summarises both outputs.
inline Summary render (const Case& c)
{
    VarnuProcessor p;
    chaintest::switchEverythingOn (p);
    p.applyAmpVoicing (c.voicing, false);
    p.setParameterValue (ParamId::amp_oversample, (float) c.oversampling);
    p.setParameterValue (ParamId::amp_channel, (float) c.channel);
    p.setParameterValue (ParamId::rev_type, (float) c.reverb);
    p.setRateAndBufferSizeDetails (c.rate, kBlock);
    p.prepareToPlay (c.rate, kBlock);

    chaintest::PluckedStrings guitar (c.rate);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    Projector left (0x9E3779B97F4A7C15ull), right (0xD1B54A32D192ED03ull);
    const int blocks = (int) (kSeconds * c.rate / kBlock);
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            buffer.setSample (0, i, guitar.next());
            buffer.setSample (1, i, 0.0f);
        }
        p.processBlock (buffer, midi);
        for (int i = 0; i < kBlock; ++i)
        {
            left.add (buffer.getSample (0, i));
            right.add (buffer.getSample (1, i));
        }
    }
    p.releaseResources();
    return { { left.finish(), right.finish() } };
}

// The estimated energy of the difference between two renders over the
// energy of the reference, in dB (summed over both channels).
inline double differenceDb (const Summary& reference, const Summary& other)
{
    double difference = 0.0, energy = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& a = reference.channels[ch];
        const auto& b = other.channels[ch];
        double sum = 0.0;
        for (int j = 0; j < kProjections; ++j)
        {
            const double d = (double) a.projections[j] - (double) b.projections[j];
            sum += d * d;
        }
        difference += sum / kProjections;
        energy += a.energy;
    }
    return 10.0 * std::log10 (std::max (difference, 1.0e-300) / energy);
}

//==============================================================================
// File: "VGLD", then the number of cases (uint32), then per case its
// voicing, oversampling, channel and reverb type (int32 each), rate (double)
// and the two channel summaries (energy as double, 64 floats). Little-endian.
constexpr char kMagic[4] = { 'V', 'G', 'L', 'D' };

inline bool write (const std::string& path, const std::vector<Case>& cs, const std::vector<Summary>& summaries)
{
    std::ofstream out (path, std::ios::binary);
    const auto put = [&out] (const void* data, size_t size) { out.write ((const char*) data, (std::streamsize) size); };
    put (kMagic, 4);
    const uint32_t count = (uint32_t) cs.size();
    put (&count, 4);
    for (size_t i = 0; i < cs.size(); ++i)
    {
        const int32_t fields[4] = { cs[i].voicing, cs[i].oversampling, cs[i].channel, cs[i].reverb };
        put (fields, sizeof (fields));
        put (&cs[i].rate, sizeof (double));
        for (const auto& ch : summaries[i].channels)
        {
            put (&ch.energy, sizeof (double));
            put (ch.projections, sizeof (ch.projections));
        }
    }
    return (bool) out;
}

// Reads the file; false when it is missing, truncated or not such a file.
inline bool read (const std::string& path, std::vector<Case>& cs, std::vector<Summary>& summaries)
{
    std::ifstream in (path, std::ios::binary);
    const auto get = [&in] (void* data, size_t size) { return (bool) in.read ((char*) data, (std::streamsize) size); };
    char magic[4];
    uint32_t count = 0;
    if (! get (magic, 4) || std::memcmp (magic, kMagic, 4) != 0 || ! get (&count, 4) || count > 1000)
        return false;
    cs.assign (count, {});
    summaries.assign (count, {});
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t fields[4];
        if (! get (fields, sizeof (fields)) || ! get (&cs[i].rate, sizeof (double)))
            return false;
        cs[i].voicing = fields[0];
        cs[i].oversampling = fields[1];
        cs[i].channel = fields[2];
        cs[i].reverb = fields[3];
        for (auto& ch : summaries[i].channels)
            if (! get (&ch.energy, sizeof (double)) || ! get (ch.projections, sizeof (ch.projections)))
                return false;
    }
    return true;
}
} // namespace golden
