#include "shared/engine/AmpParams.h"

#include "shared/processor/VarnuProcessor.h"

bool fillAmpParams (const VarnuProcessor& processor, AmpParams& params)
{
    params = AmpParams();
    return processor.paramOn (ParamId::amp_on);
}

void AmpResetState::prepare (double sampleRate)
{
    fade.reset ((int) std::floor (0.01 * sampleRate));
    fade.setCurrentAndTargetValue (1.0f);
    phase = 0;
    silenceRemaining = 0;
    request.store (false);
}

void AmpResetState::takeRequest (double sampleRate)
{
    (void) sampleRate;
    request.exchange (false);
}

void AmpResetState::apply (float* samples, int numSamples, double sampleRate, AmpModel& model)
{
    (void) samples;
    (void) sampleRate;
    (void) model;
    fade.skip (numSamples);
}
