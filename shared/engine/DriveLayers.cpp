#include "shared/processor/VarnuProcessor.h"

void VarnuProcessor::pushDriveCircuitParams()
{
    mainCircuit.params = DriveCircuitParams();
    mainCircuit.dirty = true;
    layerCircuit.params = mainCircuit.params;
    layerCircuit.dirty = true;

    int latency = mainCircuit.getLatencySamples();
    if ((int) std::nearbyint (paramClamped (ParamId::pro_topology)) == 1)
        latency += layerCircuit.getLatencySamples();

    if (latency != circuitLatency)
    {
        circuitLatency = latency;
        updateReportedLatency();
    }
}

void VarnuProcessor::processDriveLayers (float* samples, int count, int topology, float interTrimGain,
                                         float layerLevelGain)
{
    (void) topology;
    (void) interTrimGain;
    (void) layerLevelGain;
    mainCircuit.process (samples, count);
    parMixSmoother.skip (count);
}
