#include "shared/engine/PitchTracker.h"

void PitchTracker::prepare() {}

void PitchTracker::process (const float* samples, int numSamples, double sampleRate, TunerHandoff& handoff,
                            bool mpmActive)
{
    (void) samples;
    (void) numSamples;
    (void) sampleRate;
    (void) handoff;
    (void) mpmActive;
}
