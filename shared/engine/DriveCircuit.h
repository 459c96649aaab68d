#pragma once

// One transistor overdrive circuit. Until the circuit model lands this passes
// its block through unchanged and adds no latency.

// The circuit's per-block parameter record, written by the processor before
// each block the circuit processes.
struct DriveCircuitParams
{
};

class DriveCircuit
{
public:
    DriveCircuit() = default;

    void prepare (double sampleRate, int largestBlockSize);
    void reset();
    void process (float* samples, int count);
    int getLatencySamples() const;

    DriveCircuitParams params;
    bool dirty = true;
};
