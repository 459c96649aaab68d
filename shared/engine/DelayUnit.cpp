#include "shared/engine/DelayUnit.h"

#include "shared/engine/dsp/DelayRing.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>

void DelayUnit::prepare (double newSampleRate, int maxBlockSize)
{
    (void) maxBlockSize;
    sampleRate = newSampleRate;
    // Two seconds of echo plus headroom, never more than 192000 samples asked for.
    const double wanted = std::min (256.0 + std::trunc (2.0 * sampleRate), 192000.0);
    size = (std::int32_t) dsp::nextPowerOfTwo ((std::size_t) std::max (1.0, wanted));
    mask = size - 1;
    ring.assign ((size_t) size, 0.0f);
    reset();
}

void DelayUnit::reset()
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    writeIndex = 0;
}

void DelayUnit::process (float* samples, int numSamples, const DelayParams& params, juce::SmoothedValue<float>& onOff,
                         bool on)
{
    (void) samples;
    (void) params;
    onOff.setTargetValue (on ? 1.0f : 0.0f);
    onOff.skip (numSamples);
}

void VarnuProcessor::fillDelayParams (DelayParams& params)
{
    params = DelayParams();
    params.mix = param (ParamId::dly_mix);
}

void VarnuProcessor::runDelayTiming (DelayParams& params, int numSamples)
{
    params.timeMs = param (ParamId::dly_time);
    phaseClock += (std::uint64_t) numSamples;
}
