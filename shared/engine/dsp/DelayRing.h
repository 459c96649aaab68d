#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dsp
{
// Smallest power of two at or above n (n >= 1).
inline std::size_t nextPowerOfTwo (std::size_t n) noexcept
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// A power-of-two ring of floats: sized off the audio thread, then written and
// read with a mask, so no index can leave the storage.
class DelayRing
{
public:
    // Sizes the ring to the next power of two at or above minLength and clears it.
    void setSize (std::size_t minLength)
    {
        const auto length = nextPowerOfTwo (minLength < 1 ? 1 : minLength);
        if (data.size() != length)
            data.assign (length, 0.0f);
        else
            clear();
        mask = length - 1;
        writeIndex = 0;
    }

    void clear() noexcept
    {
        std::fill (data.begin(), data.end(), 0.0f);
        writeIndex = 0;
    }

    std::size_t size() const noexcept { return data.size(); }
    std::size_t getWriteIndex() const noexcept { return writeIndex; }

    void push (float x) noexcept
    {
        data[writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // The sample written `delay` pushes ago (delay 1 is the newest).
    float read (std::size_t delay) const noexcept { return data[(writeIndex - delay) & mask]; }

    // Any index, wrapped into the ring.
    float at (std::int64_t index) const noexcept { return data[(std::size_t) index & mask]; }
    float& at (std::int64_t index) noexcept { return data[(std::size_t) index & mask]; }

    // Linear interpolation at a fractional delay (>= 1 for a written sample).
    float readLinear (float delay) const noexcept
    {
        const float whole = std::floor (delay);
        const float frac = delay - whole;
        const auto d = (std::size_t) whole;
        const float a = read (d), b = read (d + 1);
        return a + frac * (b - a);
    }

private:
    std::vector<float> data = std::vector<float> (1, 0.0f);
    std::size_t mask = 0;
    std::size_t writeIndex = 0;
};
} // namespace dsp
