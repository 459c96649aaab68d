#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dsp
{
// Third-order Lagrange interpolation at fraction f between x0 and x1, from the
// four neighbours xm1, x0, x1, x2 taken in order of increasing age. The weights
// can be worked out ahead (many at once) and applied later with the same result.
// (The sixths are taken as a product with 1/6: reverbs run dozens of these per
// sample, and a division per term costs more than the rest of the read.)
struct LagrangeWeights
{
    float wm1, w0, w1, w2;
};

inline LagrangeWeights lagrangeWeights (float f) noexcept
{
    constexpr float sixth = 1.0f / 6.0f;
    return { -f * (f - 1.0f) * (f - 2.0f) * sixth, (f + 1.0f) * (f - 1.0f) * (f - 2.0f) * 0.5f,
             (f + 1.0f) * f * (f - 2.0f) * 0.5f, (f + 1.0f) * f * (f - 1.0f) * sixth };
}

inline float lagrangeApply (const LagrangeWeights& w, float xm1, float x0, float x1, float x2) noexcept
{
    return w.wm1 * xm1 + w.w0 * x0 - w.w1 * x1 + w.w2 * x2;
}

inline float lagrange3 (float xm1, float x0, float x1, float x2, float f) noexcept
{
    return lagrangeApply (lagrangeWeights (f), xm1, x0, x1, x2);
}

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

    // Fractional reads with the whole and fractional parts already split
    // (frac in 0..1): linear between `whole` and `whole` + 1, or third-order
    // Lagrange over `whole` - 1 .. `whole` + 2 (whole >= 1 for written samples).
    float readLinear (std::size_t whole, float frac) const noexcept
    {
        const float a = read (whole);
        return a + frac * (read (whole + 1) - a);
    }

    float readLagrange (std::size_t whole, float frac) const noexcept
    {
        return lagrange3 (read (whole - 1), read (whole), read (whole + 1), read (whole + 2), frac);
    }

    // The reads above as they will be `ahead` pushes from now, taken before
    // those pushes: the same value as long as delay > ahead (for a Lagrange
    // read, whole - 1 > ahead), so a stretch of reads can run ahead of its writes.
    float readAhead (std::size_t ahead, std::size_t delay) const noexcept
    {
        return data[(writeIndex + ahead - delay) & mask];
    }

    float readLagrangeAhead (std::size_t ahead, std::size_t whole, float frac) const noexcept
    {
        return lagrange3 (readAhead (ahead, whole - 1), readAhead (ahead, whole), readAhead (ahead, whole + 1),
                          readAhead (ahead, whole + 2), frac);
    }

private:
    std::vector<float> data = std::vector<float> (1, 0.0f);
    std::size_t mask = 0;
    std::size_t writeIndex = 0;
};

// A ring of fixed power-of-two length N held inside its owner (no heap), for
// the many short rings of allpass chains. Same reads as DelayRing.
template <std::size_t N>
class FixedRing
{
    static_assert (N > 0 && (N & (N - 1)) == 0, "FixedRing length must be a power of two");

public:
    static constexpr std::size_t size() noexcept { return N; }

    void clear() noexcept
    {
        data.fill (0.0f);
        writeIndex = 0;
    }

    void push (float x) noexcept
    {
        data[writeIndex] = x;
        writeIndex = (writeIndex + 1) & (N - 1);
    }

    // The sample written `delay` pushes ago (delay 1 is the newest, 0 the slot
    // the next push overwrites).
    float read (std::size_t delay) const noexcept { return data[(writeIndex - delay) & (N - 1)]; }

    float readLagrange (std::size_t whole, float frac) const noexcept
    {
        return lagrange3 (read (whole - 1), read (whole), read (whole + 1), read (whole + 2), frac);
    }

    float readLagrange (std::size_t whole, const LagrangeWeights& w) const noexcept
    {
        return lagrangeApply (w, read (whole - 1), read (whole), read (whole + 1), read (whole + 2));
    }

private:
    std::array<float, N> data {};
    std::size_t writeIndex = 0;
};

// Schroeder allpass around a ring, z being the ring's delayed value read before
// this sample's write: v = x - g z is written and z + g v returned. A section
// written as v = x + q z, y = z - q v is the same with g = -q.
template <typename Ring>
inline float allpass (Ring& ring, float z, float x, float g) noexcept
{
    const float v = x - g * z;
    ring.push (v);
    return z + g * v;
}
} // namespace dsp
