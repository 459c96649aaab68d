#pragma once

#include "shared/engine/TunerTypes.h"

// The audio-thread half of the tuner: follows the guitar's period in every
// block and feeds the tuner thread. Until the tracker lands it publishes nothing.
struct PitchTracker
{
    // Clears the filter history, the DC blocker, the onset envelopes and the
    // onset lockout before audio starts.
    void prepare();

    // One block of the signal as it leaves the input stage. mpmActive: the
    // tuner thread's detector is wanted (tuner shown and its detector enabled).
    void process (const float* samples, int numSamples, double sampleRate, TunerHandoff& handoff, bool mpmActive);
};
