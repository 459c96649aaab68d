#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

class AmpModel;
class VarnuProcessor;

// Everything the amplifier model reads in one block, filled from the
// parameters once per block on the audio thread.
struct AmpParams
{
};

// Fills the record from the processor's parameters; returns whether the
// amplifier is switched on.
bool fillAmpParams (const VarnuProcessor& processor, AmpParams& params);

// The click-free reset of the amplifier that a voicing change asks for:
// fade out, a short silence with the model reset, fade in.
struct AmpResetState
{
    std::atomic<bool> request { false };
    juce::SmoothedValue<float> fade { 1.0f };
    int phase = 0; // 0 idle, 1 fading out, 2 silent, 3 fading in
    int silenceRemaining = 0;

    // Back to idle at full level with a 10 ms fade ramp.
    void prepare (double sampleRate);

    // Takes a pending request (before the amplifier runs).
    void takeRequest (double sampleRate);

    // Runs the sequence over the chain signal after the amplifier.
    void apply (float* samples, int numSamples, double sampleRate, AmpModel& model);
};
