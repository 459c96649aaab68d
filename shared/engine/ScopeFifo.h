#pragma once

#include <array>
#include <atomic>

// The last 512 samples of a signal, written once per block by the audio thread
// and read by the editor's timer without a lock (a read may see a block that is
// only partly written; the displays tolerate that). The slots are relaxed
// atomics, plain moves on x86, so the two threads never race on a sample.
struct ScopeFifo
{
    static constexpr int size = 512;

    std::array<std::atomic<float>, size> samples {};
    std::atomic<int> writePos { 0 };

    // The 512 slots in buffer order (not from the write position).
    void copyTo (std::array<float, size>& out) const noexcept
    {
        for (size_t i = 0; i < (size_t) size; ++i)
            out[i] = samples[i].load (std::memory_order_relaxed);
    }

    void push (const float* x, int n) noexcept
    {
        int p = writePos.load (std::memory_order_relaxed);
        const int first = n > size ? n - size : 0; // only the last 512 survive
        p = (p + first) % size;
        for (int i = first; i < n; ++i)
        {
            samples[(size_t) p].store (x[i], std::memory_order_relaxed);
            p = (p + 1) % size;
        }
        writePos.store (p, std::memory_order_release);
    }
};
