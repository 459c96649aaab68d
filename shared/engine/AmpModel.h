#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "shared/engine/AmpParams.h"

// The valve amplifier with cabinet and microphone. Until the model lands it
// passes the chain signal through and only keeps its on/off ramp in time.
class AmpModel
{
public:
    AmpModel() = default;

    void prepare (double sampleRate, int maxBlock);
    void reset();
    void process (float* samples, int numSamples, const AmpParams& params, juce::SmoothedValue<float>& onOff,
                  bool ampOn);

    // Builds the power-stage table of a curve and screen voltage ahead of the
    // first block that needs it.
    void prebuildPowerTable (int powerCurve, int screenVolts);
};
