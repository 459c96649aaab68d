#include "shared/engine/DriveCircuit.h"

void DriveCircuit::prepare (double sampleRate, int largestBlockSize)
{
    (void) sampleRate;
    (void) largestBlockSize;
    dirty = true;
    reset();
}

void DriveCircuit::reset() {}

void DriveCircuit::process (float* samples, int count)
{
    (void) samples;
    (void) count;
    dirty = false;
}

int DriveCircuit::getLatencySamples() const { return 0; }
