#pragma once

#include "shared/engine/dsp/DelayRing.h"
#include "shared/engine/dsp/Filters.h"

#include <array>
#include <cstdint>

struct ReverbParams;

// The spring type's input network: two channels model the two ends of a spring.
// Each emphasises the highs, rings at the transducer, runs through a long chain
// of short allpasses whose delays spread across the chain and wobble slowly
// (the dispersion that makes the chirp), saturates every eighth stage, rings at
// the transducer again and is low-passed with a cut-off that opens on
// transients. A transient detector also starts a "boing" that pushes the
// allpass delays further. Owned by the reverb unit, which feeds it the
// predelayed input one sample at a time.
class SpringInputNetwork
{
public:
    static constexpr int kMaxStages = 128;
    static constexpr std::size_t kStageRing = 32;
    static constexpr std::size_t kChirpRing = 512;

    // Per channel and stage: the spread added to the stage's allpass coefficient.
    using NoiseTable = std::array<std::array<float, kMaxStages>, 2>;

    // Fills the noise table from its two fixed seeds (the same values every time).
    void fillNoiseTable() noexcept;
    const NoiseTable& getNoiseTable() const noexcept { return noiseTable; }

    // Clears every ring, filter and envelope; the noise table stays.
    void reset() noexcept;

    // What an idle reverb clears on every block: the boing envelope and its
    // hold, the transient peak and the body low-pass.
    void clearTransientState() noexcept;

    // Per-block constants from the parameters at sample rate fs.
    void setBlockParameters (const ReverbParams& params, double fs) noexcept;

    // n predelayed samples in; the feed for the reverb's lines to out, and
    // the chirp pairs, delayed by the chirp predelay, for the tap history.
    void process (const float* in, float* out, float* chirpLeft, float* chirpRight, int n) noexcept;

private:
    struct Channel
    {
        float emphasis = 0.0f;
        dsp::TptSvf transducerIn, transducerOut;
        std::array<dsp::FixedRing<kStageRing>, kMaxStages> stages {};
        float chirpLow1 = 0.0f, chirpLow2 = 0.0f;
        float phase = 0.0f;
        dsp::FixedRing<kChirpRing> chirp {};

        // Per-block: base delay (ms) is start + span[k]; fixed stages use whole
        // delays, every stage its allpass coefficient.
        float start = 0.0f;
        std::array<float, kMaxStages> span {};
        std::array<int, kMaxStages> fixedDelay {};
        std::array<float, kMaxStages> coeff {};
        float phaseIncrement = 0.0f, ratio2 = 0.0f, ratio3 = 0.0f;
    };

    // Samples worked together, stage by stage.
    static constexpr int kChunk = 32;
    struct Chunk
    {
        float peak[kChunk], boing[kChunk];
        float u[2][kChunk], m[2][kChunk]; // per channel: the chain's signal, the wobble (ms)
        float sines[2][3 * kChunk];
    };
    void processChunk (const float* in, float* out, float* chirpLeft, float* chirpRight, int n) noexcept;
    // Transients and boing; per channel the emphasis, the first transducer
    // and the wobble (ms, boing included).
    void transientsAndInputs (const float* in, int n, Chunk& w) noexcept;
    // The dispersion chains of both channels.
    void runStages (Chunk& w, int n) noexcept;
    void saturate (float* u, int n) const noexcept;
    // Second transducer and the chirp low-pass with its coefficient now.
    float channelOutput (Channel& ch, float u, float chirpCoeff) noexcept;

    NoiseTable noiseTable {};
    std::array<Channel, 2> channels;

    // Boing and transient detection, shared by both channels.
    float boingEnvelope = 0.0f;
    int holdCounter = 0;
    bool boingActive = false;
    float smoothedDepthMs = 0.0f;
    float transientPeak = 0.0f;
    float body = 0.0f;

    // Per-block constants.
    float emphasisCoeff = 0.0f, emphasisBlend = 0.0f;
    dsp::SvfCoeffs transducer;
    float chirpBaseCoeff = 0.0f, chirpPeakCoeff = 0.0f, bodyCoeff = 0.0f;
    float boingRelease = 0.0f, peakDecay = 0.0f, depthSmoothing = 0.0f;
    float boingGain = 0.0f, boingCurve = 1.0f, boingDepthCap = 0.0f;
    int holdLength = 0;
    std::size_t chirpDelay = 0;
    int stageCount = 0, fixedStages = 0;
    float lfoDepthMs = 0.0f, samplesPerMs = 0.0f;
    float saturationDrive = 1.0f, saturationOffset = 0.0f;
    bool twoPoleChirp = false;
    float chirpMix = 0.0f, chirpLevel = 0.0f;
};
