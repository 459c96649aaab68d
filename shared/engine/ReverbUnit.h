#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "shared/engine/SpringInputNetwork.h"
#include "shared/engine/dsp/DelayRing.h"
#include "shared/engine/dsp/Filters.h"

#include <array>
#include <cmath>

// The reverb's settings for one block, filled from the parameters every block.
struct ReverbParams
{
    float mix = 0.0f;
    int type = 0; // 0 spring, 1 hall, 2 plate
    float decay = 1.5f;
    float color = 0.5f;
    float lowCut = 100.0f;
    float highCut = 20000.0f;
    float predelayMs = 0.0f;
    float dispCoeff = -0.7f;
    float dispCoeffSpread = 0.15f;
    float boingDepthMs = 0.3f;
    float chirpLpf = 1200.0f;
    float fdnDamp = 3000.0f;
    float hallLfoDepthMs = 0.3f;
    float springDelayAMs = 0.05f;
    float springDelayBMs = 0.402f;
    float springLfoDepthMs = 0.014f;
    float springDrive = 1.04f;
    float springEmph = 2656.0f;
    float chirpPredelayMs = 3.0f;
    float fdnApCoeff = 0.5f;
    float erGain = 1.0f;
    float springFdnModMs = 0.0f;
    float shimmer = 0.0f;
    float shimmerMakeup = 2.5f;
    float shimmerReturnGain = 5.0f;
    int dispStages = 48;
    float chirpMix = 0.35f;
    float chirpLevel = 1.0f;
    float emphBlend = 0.6f;
    float boingReleaseMs = 50.0f;
    float boingGain = 3.0f;
    float boingHoldMs = 15.0f;
    float boingCurve = 2.0f;
    int chirpLpfPoles = 1;
    float chirpLpfPeak = 6000.0f;
    float bodyLpf = 2500.0f;
    float xducerFreq = 3200.0f;
    float xducerQ = 2.5f;
};

bool isPrime (int n) noexcept;
int nearestPrime (int n) noexcept;

//==============================================================================
// A stereo record the reverb writes once per processed sample, read by the
// stereo section after the block. It holds at least as many entries as the
// largest block, so the last n entries are always the block just processed.
class ReverbHistory
{
public:
    // Holds at least `entries` (and never fewer than 4096); clears.
    void setCapacity (std::size_t entries);
    std::size_t capacity() const noexcept { return left.size(); }
    void clear() noexcept;

    void write (float l, float r) noexcept
    {
        left.push (l);
        right.push (r);
        written = written || ! (std::abs (l) <= 0.0f) || ! (std::abs (r) <= 0.0f); // NaN counts as written
    }

    // True while nothing but zeros (of either sign) has been written since
    // the last clear: every entry reads as zero.
    bool isSilent() const noexcept { return ! written; }

    // Entry i (0 = oldest) of the last n written, for i in 0..n-1. Every index
    // is wrapped into the ring, so no argument reads outside it.
    float leftAt (int n, int i) const noexcept { return left.read ((std::size_t) (n - i)); }
    float rightAt (int n, int i) const noexcept { return right.read ((std::size_t) (n - i)); }

private:
    dsp::DelayRing left, right;
    bool written = false;
};

//==============================================================================
// The reverb stage of the mono chain: spring, hall or plate on one frame of
// predelay, early reflections, an input network for each type and four
// prime-length feedback lines mixed by a Hadamard matrix, with an optional
// octave-up shimmer fed back into the lines.
class ReverbUnit
{
public:
    static constexpr int kNumLines = 4;
    using LineLengths = std::array<int, kNumLines>;

    ReverbUnit();

    // Sizes the rings for this rate and block size, fills the noise table, resets.
    void prepare (double sampleRate, int maxBlockSize);
    void reset();

    // In place on the audio thread; `onOff` is the processor's 15 ms on/off ramp.
    void process (float* samples, int numSamples, const ReverbParams& params,
                  juce::SmoothedValue<float>& onOff, bool on);

    bool isActive() const noexcept { return reverbActive; }
    const SpringInputNetwork::NoiseTable& noiseTable() const noexcept { return spring.getNoiseTable(); }

    // The four line lengths of a type at a rate (type 0 spring, 1 hall, others plate).
    static LineLengths lineLengthsFor (double sampleRate, int type) noexcept;

    // The spring's delayed chirp pair and the wet pair of every processed sample;
    // both read as zero after blocks the unit does not process.
    ReverbHistory tapHistory, wetHistory;

private:
    struct LineSet
    {
        LineLengths length {}, allpassA {}, allpassB {};
    };

    struct BlockConstants;
    // The longest stretch run() handles at once.
    static constexpr int kStretch = 64;
    template <int Type>
    void run (float* samples, int numSamples, const BlockConstants& k, juce::SmoothedValue<float>& onOff) noexcept;
    template <int Type>
    void runStretch (float* samples, int n, const BlockConstants& k, juce::SmoothedValue<float>& onOff) noexcept;
    // The shimmer's returns for a stretch, from the line sums and duck gains.
    void shimmerStretch (const float* lineSum, const float* duck, float* returns, int n,
                         const BlockConstants& k) noexcept;
    void clearIdleState() noexcept;

    double sampleRate = 44100.0;
    std::array<dsp::DelayRing, kNumLines> lines;
    std::array<float, kNumLines> lineDamping {};
    std::array<dsp::DelayRing, kNumLines> lineAllpassA, lineAllpassB;
    dsp::DelayRing predelay, early;
    float colourL = 0.0f, colourR = 0.0f, lowCutL = 0.0f, lowCutR = 0.0f, highCutL = 0.0f, highCutR = 0.0f;
    bool reverbActive = false;
    SpringInputNetwork spring;
    std::array<float, kNumLines> springLinePhase {};
    std::array<dsp::FixedRing<256>, 4> plateAllpass {};
    std::array<float, kNumLines> hallLinePhase {};

    // Shimmer.
    dsp::DelayRing pitchRing1;
    float pitchPhase1 = 0.0f;
    float shimmerHighPass = 0.0f, shimmerLowPass = 0.0f;
    std::array<dsp::DelayRing, 4> shimmerAllpass;
    dsp::DelayRing shimmerDelay;
    float duckEnvelope = 0.0f;
    dsp::DelayRing pitchRing2;
    float pitchPhase2 = 0.37f;
    float shimmerReturn = 0.0f;

    // Line and allpass lengths of the three types at the prepared rate.
    std::array<LineSet, 3> lineSets {};
    int lineReadLimit = 1;
    int shimmerDelayLength = 1;
    // Whether the lines and the histories hold anything since they were last
    // cleared, so that an idle unit clears them once instead of every block.
    bool linesHoldSignal = false;
    bool historiesHoldSignal = false;
};
