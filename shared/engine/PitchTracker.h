#pragma once

#include "shared/engine/TunerTypes.h"
#include "shared/engine/dsp/Filters.h"

#include <array>
#include <cstdint>

// The audio-thread half of the tuner. It follows the guitar's period sample by
// sample in every block, whether or not the tuner is shown: DC blocker, onset
// detector, tanh shaping into an adaptive low-pass, zero-crossing periods with
// an octave guard and a median. It publishes the pitch and fills the ring of
// the DC-blocked input through the TunerHandoff, and takes the tuner thread's
// detector result back as a correction.
class PitchTracker
{
public:
    // Restarts the filter history, the two onset envelopes and the onset
    // lockout; everything else carries over.
    void prepare() noexcept;

    // One block of the chain signal as it leaves the input stage. mpmActive:
    // tuner_mpm_on and the tuner being active, decided once for the block.
    void process (const float* samples, int numSamples, double sampleRate, TunerHandoff& handoff,
                  bool mpmActive) noexcept;

    float trackedPeriod() const noexcept { return period; }
    bool isLocked() const noexcept { return locked; }
    bool isNoteActive() const noexcept { return noteActive; }

private:
    static constexpr int periodRingSize = 32;
    static constexpr int octaveFlagCount = 10;

    void unlock() noexcept;
    void clearOctaveGuard() noexcept;
    void updateLowPass (double fs) noexcept;
    void acceptPeriod (float v, double fs, TunerHandoff& handoff) noexcept;

    std::array<float, periodRingSize> periodRing {};
    std::int32_t ringIndex = 0, ringCount = 0;

    float previousFiltered = 0.0f;
    float sinceCrossing = 0.0f;
    bool armed = false;

    dsp::BiquadDf1 lowPass; // x1, x2, y1, y2
    dsp::DcBlocker dcBlocker; // dcIn, dcOut

    float peakEnvelope = 0.0001f;
    float filteredEnvelope = 0.001f;
    bool noteActive = false;
    float fastEnvelope = 0.0001f, slowEnvelope = 0.0001f;
    std::int32_t onsetLockout = 0;

    float cutoff = 0.0f;
    double filterRate = 0.0;
    dsp::BiquadCoeffs lowPassCoeffs { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }; // b0, b1, b2, a1, a2

    float period = 0.0f;
    bool locked = false;

    std::int32_t octaveRun = 0;
    std::array<bool, octaveFlagCount> octaveFlags {};
    std::int32_t octaveFlagIndex = 0;
    std::int32_t octaveFlagSum = 0;
    std::int32_t relockCooldown = 0;
};
