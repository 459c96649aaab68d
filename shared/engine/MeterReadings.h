/*
 * Holds lock-free values the editor reads while the audio thread stores them. For example,
 * processOutputEqualiser stores dynEqAmount with relaxed ordering, one slot per equaliser band,
 * Low to High.
 */
#pragma once

#include <array>
#include <atomic>

// Single values the audio thread overwrites once per block for the editor.
struct MeterReadings
{
    std::atomic<float> gateGain { 0.0f };
    std::atomic<float> inputRms { 0.0f };
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputRms { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> compGainDb { 0.0f };
    std::atomic<float> compDetectorDb { -60.0f };
    std::atomic<float> compThresholdDb { 0.0f };
    std::array<std::atomic<float>, 4> dynEqAmount { { { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f } } };
    std::atomic<float> delayPhase { 0.0f };
    std::atomic<float> delayTimeMs { 350.0f };
    std::atomic<float> hostBpm { 0.0f };
};
