#include "shared/engine/OutputLimiter.h"

#include "shared/processor/VarnuProcessor.h"

void OutputLimiter::prepare (double sampleRate)
{
    fastGain = slowGain = 1.0f;
    sideChainLowLeft = sideChainLowRight = 0.0f;
    dcInLeft = dcOutLeft = dcInRight = dcOutRight = 0.0f;
    lookaheadLength = (std::int32_t) (sampleRate * 0.005);
    ringSize = lookaheadLength + 16;
    delayLeft.assign ((size_t) ringSize, 0.0f);
    delayRight.assign ((size_t) ringSize, 0.0f);
    writeIndex = 0;
    activeLookahead = 0;
}

void OutputLimiter::resetGains() noexcept
{
    fastGain = slowGain = 1.0f;
    dcInLeft = dcOutLeft = dcInRight = dcOutRight = 0.0f;
}

void VarnuProcessor::processLimiter (juce::AudioBuffer<float>& buffer, int lookahead)
{
    (void) buffer;
    (void) lookahead;
}
