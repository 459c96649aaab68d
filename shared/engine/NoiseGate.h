#pragma once

#include "shared/engine/dsp/Filters.h"

#include <cstdint>

// The noise gate. It listens to the signal as it left the input stage (the
// key) and gates the chain signal: fully and quickly with the drive on, as a
// soft dip of at most 15 dB with a closing low-pass with the drive off.
struct NoiseGateState
{
    float envelope = 0.0f;
    float gain = 1.0f;
    bool open = false;
    std::int32_t holdCounter = 0;
    float keyLowpass = 0.0f;
    float softMix = 0.0f;
    dsp::OnePole closeLowpass;

    // Back to the state of a fresh gate before audio starts.
    void prepare() noexcept;

    // Gates x in place, keyed from key. threshold01 is gate_thresh (0..1,
    // -80..0 dBFS); driveOff selects the soft behaviour.
    void process (float* x, const float* key, int n, float sampleRate, float threshold01, bool driveOff) noexcept;
};
