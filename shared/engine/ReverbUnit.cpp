#include "shared/engine/ReverbUnit.h"

#include "shared/processor/VarnuProcessor.h"

void ReverbUnit::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
}

void ReverbUnit::reset()
{
    tapHistory = History();
    wetHistory = History();
}

void ReverbUnit::process (float* samples, int count, ReverbParams& params, juce::SmoothedValue<float>& onOff, bool on)
{
    (void) samples;
    (void) params;
    onOff.setTargetValue (on ? 1.0f : 0.0f);
    onOff.skip (count);
}

void VarnuProcessor::fillReverbParams (ReverbParams& params)
{
    params = ReverbParams();
    params.mix = param (ParamId::rev_mix);
}
