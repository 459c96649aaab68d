#include "shared/processor/VarnuProcessor.h"

void VarnuProcessor::processOutputEqualiser (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    eqAutoGainSmoother.skip (n);
    eqBypassSmoother.setTargetValue (paramOn (ParamId::io_eq_bypass) ? 0.0f : 1.0f);
    eqBypassSmoother.skip (n);
}
