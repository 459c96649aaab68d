#include "shared/processor/VarnuProcessor.h"

VarnuProcessor::TunerThread::TunerThread (VarnuProcessor& p)
    : juce::Thread ("VarnuTuner"), processor (p)
{
}

VarnuProcessor::TunerThread::~TunerThread() = default;

void VarnuProcessor::TunerThread::run()
{
    while (! threadShouldExit())
        wait (6);
}
