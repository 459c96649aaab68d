#include "shared/engine/AmpModel.h"

void AmpModel::prepare (double sampleRate, int maxBlock)
{
    (void) sampleRate;
    (void) maxBlock;
    reset();
}

void AmpModel::reset() {}

void AmpModel::process (float* samples, int numSamples, const AmpParams& params, juce::SmoothedValue<float>& onOff,
                        bool ampOn)
{
    (void) samples;
    (void) params;
    onOff.setTargetValue (ampOn ? 1.0f : 0.0f);
    onOff.skip (numSamples);
}

void AmpModel::prebuildPowerTable (int powerCurve, int screenVolts)
{
    (void) powerCurve;
    (void) screenVolts;
}
