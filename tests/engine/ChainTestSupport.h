#pragma once

#include "shared/processor/VarnuProcessor.h"
#include "tests/support/ChainSetups.h"

#include <cmath>
#include <vector>

namespace chaintest
{
constexpr double twoPi = 6.283185307179586;

// A prepared processor and a running sine source for block-level tests.
struct Rig
{
    VarnuProcessor p;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double phase = 0.0;

    void prepare (double fs = 48000.0, int block = 512)
    {
        sampleRate = fs > 0.0 ? fs : 48000.0;
        blockSize = block;
        p.setRateAndBufferSizeDetails (sampleRate, block);
        p.prepareToPlay (fs, block);
    }

    // Fills channel 0 with the next n samples of a sine (other channels hold
    // garbage the processor must overwrite), processes it and returns the block.
    juce::AudioBuffer<float>& run (juce::AudioBuffer<float>& buffer, double hz, float amplitude)
    {
        for (int ch = 1; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.75f, buffer.getNumSamples());
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, amplitude * (float) std::sin (phase));
            phase += twoPi * hz / sampleRate;
        }
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return buffer;
    }

    // Runs `blocks` blocks of a sine and returns the RMS of channel 0 over the last one.
    float runSine (int blocks, double hz, float amplitude, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, blockSize);
        for (int b = 0; b < blocks; ++b)
            run (buffer, hz, amplitude);
        return buffer.getRMSLevel (0, 0, blockSize);
    }

    void set (ParamId id, float value) { p.setParameterValue (id, value); }
};

} // namespace chaintest
