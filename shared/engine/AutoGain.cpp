#include "shared/engine/AutoGain.h"

#include "shared/processor/VarnuProcessor.h"

#include <cmath>

void AutoGainState::prepare (float fs) noexcept
{
    meanSquareCoeff = 1.0f - std::exp (-1.0f / (3.0f * fs));
    trackCoeff = 1.0f - std::exp (-1.0f / (8.0f * fs));
    returnCoeff = 1.0f - std::exp (-1.0f / (5.0f * fs));
    silenceHold = (std::int32_t) (0.1f * fs);
    inputMeanSquare = outputMeanSquare = 0.0f;
    gain = 1.0f;
    silenceCount = 0;
}

void VarnuProcessor::processAutoGain (juce::AudioBuffer<float>& buffer)
{
    (void) buffer;
}
