#pragma once

#include "shared/engine/AmpParams.h"
#include "shared/engine/dsp/DelayRing.h"
#include "shared/engine/dsp/Filters.h"

// The loudspeaker cabinet and microphone at the end of the amplifier: three
// resonant peaks that follow the cabinet size, microphone type and position;
// a cabinet low-pass whose corner drops with level; the speaker's resonance
// as a high-pass with a thump; diffusion and dispersion all-passes; cone
// breakup; the comb of the microphone's distance to the cone; three early
// reflections; the microphone's shelf and off-axis loss; and a slow
// compression whose gain the amplifier applies to the output.
//
// Runs per sample at the amplifier's processing rate; all delays are in
// samples of that rate, so their durations do not change with oversampling.
class CabinetSection
{
public:
    static constexpr int kDiffusionRingLength = 512;
    static constexpr int kMicRingLength = 256;
    static constexpr int kReflectionRingLength = 2048;

    CabinetSection();

    // Once per block: coefficients from the block's parameters at the
    // processing rate.
    void setCoefficients (const AmpParams& p, double rate) noexcept;

    // A stretch of len samples of the output stage's signal in; the cabinet
    // output to out and the cabinet compression gain per sample to gains.
    void process (const float* in, float* out, float* gains, int len) noexcept;

    // One sample: returns the cabinet output and sets k to the gain.
    float process (float q, float& k) noexcept
    {
        float z;
        process (&q, &z, &k, 1);
        return z;
    }

    // Clears the rings, their write positions and every filter state.
    void reset() noexcept;

    // False when a non-finite value sits in a filter state (a ring value
    // always reaches one of them in the sample it is written).
    bool statesAreFinite() const noexcept { return dsp::allFloatsFinite (state); }

    // Every float state but the rings; a reset assigns a fresh one.
    struct State
    {
        dsp::ExplicitSvf peaks[3];
        float level = 0.0f;
        dsp::ExplicitSvf lowPass, resonance, thump;
        dsp::ExplicitSvf dispersion[2];
        float cone = 0.0f;
        float micLp = 0.0f;
        float reflections[3] {};
        float shelfLp = 0.0f, angleLp = 0.0f;
        float compression = 0.0f;
    };

    // The filter states (not the rings), as a record to compare over time.
    const State& filterStates() const noexcept { return state; }

    // The delays in use since the last setCoefficients, in samples.
    struct Delays
    {
        int diffusionA, diffusionB;
        float combTap1, combTap2; // fractional
        int reflections[3];
    };
    Delays delays() const noexcept;

private:
    struct Coefficients
    {
        float gPeak[3] {}, peakLevel[3] {};
        float levelFollower = 0.0f;
        float lowPassAngle = 0.0f, lowPassMaxAngle = 0.0f, lowPassK = 1.0f; // g = tan(angle)
        float lowPassTan = 0.0f, lowPassMaxTan = 0.0f; // tan of the two angles
        float gResonance = 0.0f, gThump = 0.0f, thump = 0.0f;
        int diffusionA = 1, diffusionB = 1;
        float gDispersion[2] {};
        bool coneOn = false;
        float coneCoeff = 0.0f, coneAmount = 0.15f, coneOffset = 0.0f;
        int combWhole[2] {};
        float combFraction[2] {}, combDelay[2] {};
        float micPole = 0.0f;
        int reflections[3] { 1, 1, 1 };
        float earlyMix = 0.0f;
        bool shelfOn = false, angleOn = false;
        float shelfGain = 1.0f, shelfCoeff = 0.0f, angleGain = 1.0f, angleCoeff = 0.0f;
        float attack = 0.0f, release = 0.0f, compressionFloor = 1.0f;
    };

    // Samples a stretch is worked in (the cone's curve over them at once).
    static constexpr int kChunk = 32;
    void processChunk (const float* in, float* out, float* gains, int len) noexcept;

    float combTap (int which) const noexcept;
    // The cabinet low-pass's g at level m (0..1).
    float lowPassG (float m) const noexcept;

    Coefficients c;
    State state;
    dsp::DelayRing diffusionA, diffusionB, micRing, reflectionRing;
};
