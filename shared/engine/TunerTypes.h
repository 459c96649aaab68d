#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The tuner's published reading: written by the tuner thread, read by the
// editor. Each field is a relaxed atomic so the two threads never race on it.
struct TunerReading
{
    std::atomic<float> frequencyHz { 0.0f };
    std::atomic<bool> valid { false };
    std::atomic<std::int32_t> noteNumber { 0 };
    std::atomic<float> displayCents { 0.0f };
    std::atomic<float> rawCents { 0.0f };
};

// What the audio thread and the tuner thread share.
struct TunerHandoff
{
    static constexpr int ringSize = 8192;
    static constexpr int ringMask = ringSize - 1;

    std::atomic<float> trackerFrequency { 0.0f };
    std::atomic<bool> trackerValid { false };
    std::array<float, ringSize> ring {};
    std::uint64_t writeCount = 0;
    std::atomic<std::uint64_t> publishedCount { 0 };
    std::atomic<std::int64_t> onsetPosition { -1 };
    std::atomic<bool> mpmRequest { false };
    std::atomic<float> mpmResult { 0.0f };
    std::atomic<bool> mpmReady { false };
};
