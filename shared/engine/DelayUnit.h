#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "shared/engine/dsp/DelayRing.h"
#include "shared/engine/dsp/Filters.h"

#include <array>
#include <cstdint>

// Beats per echo for the note divisions 0..4: quarter, dotted eighth, eighth,
// eighth triplet, sixteenth.
inline constexpr std::array<float, 5> kNoteDivisionFactors { 1.0f, 0.75f, 0.5f, 1.0f / 3.0f, 0.25f };

// The delay's settings for one block, filled from the parameters every block.
struct DelayParams
{
    float timeMs = 350.0f;
    float feedback = 0.4f;
    float mix = 0.3f;
    float character = 0.5f;
    float wowDepthMs = 2.45f;
    float wowRateHz = 0.54f;
    float flutterDepthMs = 0.09f;
    float flutterRateHz = 6.8f;
    float saturation = 0.45f;
    float headBumpFreqHz = 100.0f;
    float headBumpDb = 3.0f;
    float hiCutHz = 3721.0f;
    float loCutHz = 127.0f;
    float modDepthMs = 0.05f;
    float modRateHz = 0.81f;
    float noise = 0.0001f;
    std::int32_t interpMode = 1;
    bool duckOn = false;
    float duckThreshold = 0.1f;
    float duckAmount = 0.8f;
    float duckAttackMs = 5.0f;
    float duckReleaseMs = 250.0f;
};

//==============================================================================
// Tempo sync: the effective echo time in ms. Without sync the raw time is used
// as it is; with sync it is one beat of the tempo (the host's when following
// it and it reports more than 1 BPM, else `bpm`, either clamped to 40..300)
// times the division's factor, clamped to 20..2000 ms.
float effectiveDelayTimeMs (float timeMs, bool sync, bool followHost, float hostBpm, float bpm, float noteDivision) noexcept;

// Position 0..1 within the current echo period after `clock` samples; the period
// counts at least 64 samples and at most four seconds.
float delayPhaseAt (std::uint64_t clock, float timeMs, double sampleRate) noexcept;

// The host's tempo from a play head, or 0 when there is none or it carries no tempo.
float hostTempoFrom (juce::AudioPlayHead* playHead);

//==============================================================================
// Tape-style echo of the mono chain: the character moves it from a clean
// digital repeat to a worn tape. Colouring acts on the fed-back signal only,
// so the first echo is clean and every later repeat is coloured once more.
class DelayUnit
{
public:
    DelayUnit() = default;

    // Sizes the ring for two seconds plus headroom at this rate and clears.
    void prepare (double sampleRate, int maxBlockSize);
    void reset();

    // In place on the audio thread; `onOff` is the processor's 15 ms on/off ramp.
    void process (float* samples, int numSamples, const DelayParams& params, juce::SmoothedValue<float>& onOff, bool on);

    // Fractional read (the current sample already written): linear for
    // interpMode <= 0, third-order Lagrange otherwise.
    float read (float delaySamples, int interpMode) const noexcept;

    // One xorshift step on the noise seed, mapped to -1..1.
    float nextNoise() noexcept;

    int getRingSize() const noexcept { return prepared ? (int) ring.size() : 0; }
    bool isActive() const noexcept { return active; }

    // Ring length for a rate: the next power of two at or above 256 + 2 fs.
    static std::size_t ringSizeFor (double sampleRate) noexcept;

private:
    void clearRunningState() noexcept;

    double sampleRate = 44100.0;
    dsp::DelayRing ring;
    bool prepared = false;
    bool active = false;
    float lastFeedback = 0.0f;
    float duckEnvelope = 0.0f;
    dsp::OnePole hiCut, loCut;    // repeat low-pass and the low-pass whose difference is the high-pass
    dsp::ExplicitSvf headBump;    // low and band states of the head-bump filter
    float wowPhase = 0.0f, flutterPhase = 0.0f, modPhase = 0.0f;
    std::uint32_t noiseSeed = 48271u;
    dsp::DcBlocker feedbackDc;    // previous input and output of the feedback DC blocker
    float smoothedTimeMs = 350.0f;
    std::int32_t fadeLength = 0, fadePosition = 0;
};
