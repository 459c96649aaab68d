#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The tuner's published reading: written by the tuner thread, read by the
// editor. Each field is a relaxed atomic so the two threads never race on it;
// no reader relies on the five fields being consistent with each other.
struct TunerReading
{
    std::atomic<float> frequencyHz { 0.0f };
    std::atomic<bool> valid { false };
    std::atomic<std::int32_t> noteNumber { 0 };
    std::atomic<float> displayCents { 0.0f };
    std::atomic<float> rawCents { 0.0f };
};

// What the audio thread and the tuner thread share.
//
// The ring holds the DC-blocked input; the sample with count c sits at
// c & ringMask. Its slots are atomics stored with release order (a plain move
// on x86) so that a tuner thread which falls behind reads stale or newer
// samples, never a torn value, and can tell from writeLimit afterwards that
// its window was overwritten while it read it.
struct TunerHandoff
{
    static constexpr int ringSize = 8192;
    static constexpr int ringMask = ringSize - 1;
    static constexpr int analysisWindow = 4096; // ring samples one detection reads

    std::atomic<float> trackerFrequency { 0.0f };
    std::atomic<bool> trackerValid { false };
    std::array<std::atomic<float>, ringSize> ring {};
    std::uint64_t writeCount = 0;                     // audio thread only
    std::atomic<std::uint64_t> publishedCount { 0 };  // writeCount at the end of the last block
    std::atomic<std::int64_t> onsetPosition { -1 };
    std::atomic<bool> mpmRequest { false };
    std::atomic<float> mpmResult { 0.0f };
    std::atomic<bool> mpmReady { false };

    // The count the audio thread writes up to in its current block, stored
    // before the block's first ring write.
    std::atomic<std::uint64_t> writeLimit { 0 };
    // The sample rate the audio thread tracks at, stored every block, so the
    // tuner thread never reads the processor's rate while a preparation writes it.
    std::atomic<double> sampleRate { 0.0 };

    // True when a window of analysisWindow samples starting at count start,
    // read before this call, cannot have been overwritten during the read.
    bool windowIntact (std::int64_t start) const noexcept
    {
        const auto limit = (std::int64_t) writeLimit.load (std::memory_order_relaxed);
        return start >= 0 && limit - start <= ringSize;
    }
};

// McLeod pitch detection on 1024 samples at the given rate: the normalised
// square difference for lags up to 512 goes to nsdfOut (1024 floats), the
// clarity of the chosen peak to clarity. Returns Hz, or 0 when nothing is found.
float detectPitchMpm (float* nsdfOut, const float* samples, float sampleRate, float& clarity);
