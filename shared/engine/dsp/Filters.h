#pragma once

// Varnu's one filter toolkit. Every stage builds its filters from these
// sections; a stage computes the coefficients its own design calls for (the
// designers below cover the common forms) and keeps the state here.

#include <cmath>
#include <cstring>
#include <type_traits>

namespace dsp
{
constexpr double pi = 3.14159265358979323846;

inline bool isFiniteValue (float x) noexcept { return std::isfinite (x); }

// Clamps that send NaN to the low bound (std::clamp would pass it through), and
// conversions to int that clamp first, so a stray parameter value can never
// turn into an out-of-range index or an undefined conversion.
// (Written as min and max with these argument orders they compile to the
// branch-free min/max instructions.)
inline float clampOrLow (float v, float lo, float hi) noexcept
{
    const float atLeastLo = lo < v ? v : lo;
    return atLeastLo < hi ? atLeastLo : hi;
}
inline double clampOrLow (double v, double lo, double hi) noexcept
{
    const double atLeastLo = lo < v ? v : lo;
    return atLeastLo < hi ? atLeastLo : hi;
}

// int(v) (toward zero) limited to lo..hi.
inline int truncClamped (double v, int lo, int hi) noexcept
{
    return v > (double) lo ? (v < (double) hi ? (int) v : hi) : lo;
}

// Nearest integer, halves to even, limited to lo..hi.
inline int roundClamped (double v, int lo, int hi) noexcept
{
    return (int) clampOrLow (std::nearbyint (v), (double) lo, (double) hi);
}

// True when every float of a plain record made only of floats (a stage's
// filter states) is finite: one pass, no branch per value.
template <typename Record>
bool allFloatsFinite (const Record& record) noexcept
{
    static_assert (std::is_trivially_copyable<Record>::value && sizeof (Record) % sizeof (float) == 0,
                   "the record is checked as a run of floats");
    float flat[sizeof (Record) / sizeof (float)];
    std::memcpy (flat, &record, sizeof (Record));
    float sum = 0.0f;
    for (float v : flat)
        sum += v * 0.0f; // NaN or infinity anywhere makes the sum NaN
    return ! std::isnan (sum);
}

// The largest change of any float between two snapshots of a plain record
// made only of floats, each change taken relative to 1 + the value's size: a
// settled state wanders in its last bits, a decaying one moves by much more.
// A NaN in either snapshot gives NaN (never "no more than" any bound).
template <typename Record>
float largestRelativeChange (const Record& now, const Record& before) noexcept
{
    static_assert (std::is_trivially_copyable<Record>::value && sizeof (Record) % sizeof (float) == 0,
                   "the record is compared as a run of floats");
    constexpr size_t count = sizeof (Record) / sizeof (float);
    float a[count], b[count];
    std::memcpy (a, &now, sizeof (Record));
    std::memcpy (b, &before, sizeof (Record));
    float largest = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const float change = std::abs (a[i] - b[i]) / (1.0f + std::abs (b[i]));
        if (! (change <= largest))
            largest = change;
    }
    return largest;
}

//==============================================================================
// One-pole coefficients: c = 1 - exp(-2 pi f / fs) for a corner frequency,
// exp(-1 / (t fs)) for a time constant t in seconds.
inline float onePoleCoeff (double f, double fs) noexcept { return (float) (1.0 - std::exp (-2.0 * pi * f / fs)); }
inline float timeConstantCoeff (double seconds, double fs) noexcept { return (float) std::exp (-1.0 / (seconds * fs)); }

// y += c (x - y): a one-pole low-pass / smoother.
struct OnePole
{
    float y = 0.0f;

    float process (float x, float c) noexcept
    {
        y += c * (x - y);
        return y;
    }
    void reset (float value = 0.0f) noexcept { y = value; }
};

// out = x - s; s += c out: the input minus a one-pole low-pass of itself, the
// state updated after the output is taken.
struct OnePoleHighPass
{
    float s = 0.0f;

    float process (float x, float c) noexcept
    {
        const float out = x - s;
        s += out * c;
        return out;
    }
    void reset() noexcept { s = 0.0f; }
};

// y = x - x1 + R y1: the classic DC blocker.
struct DcBlocker
{
    float x1 = 0.0f, y1 = 0.0f;

    float process (float x, float r) noexcept
    {
        const float y = x - x1 + r * y1;
        x1 = x;
        y1 = y;
        return y;
    }
    void reset() noexcept { x1 = y1 = 0.0f; }
};

//==============================================================================
// Biquad in transposed direct form II:
//   y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y
struct BiquadCoeffs
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

struct Biquad
{
    BiquadCoeffs c;
    float s1 = 0.0f, s2 = 0.0f;

    float process (float x) noexcept
    {
        const float y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    // The same step for filters whose states must never stay non-finite:
    // a non-finite state is cleared before use and stored as 0.
    float processGuarded (float x) noexcept
    {
        if (! std::isfinite (s1)) s1 = 0.0f;
        if (! std::isfinite (s2)) s2 = 0.0f;
        const float y = process (x);
        if (! std::isfinite (s1)) s1 = 0.0f;
        if (! std::isfinite (s2)) s2 = 0.0f;
        return y;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }
};

// Biquad in direct form I, for designs that keep the input and output
// histories and may change coefficients between blocks:
//   y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2
struct BiquadDf1
{
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    float process (float x, const BiquadCoeffs& c) noexcept
    {
        const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
};

// Coefficient designers (computed in double, stored as float). w = 2 pi fc / fs.
namespace design
{
    // First order via the bilinear transform, K = tan(pi fc / fs).
    inline BiquadCoeffs firstOrderLowPass (double fc, double fs) noexcept
    {
        const double k = std::tan (pi * fc / fs);
        const double n = 1.0 / (k + 1.0);
        return { (float) (k * n), (float) (k * n), 0.0f, (float) ((k - 1.0) * n), 0.0f };
    }

    inline BiquadCoeffs firstOrderHighPass (double fc, double fs) noexcept
    {
        const double k = std::tan (pi * fc / fs);
        const double n = 1.0 / (k + 1.0);
        return { (float) n, (float) -n, 0.0f, (float) ((k - 1.0) * n), 0.0f };
    }

    // Audio-EQ-cookbook second-order forms with alpha = sin(w) / (2 q).
    inline BiquadCoeffs lowPass (double fc, double fs, double q) noexcept
    {
        const double w = 2.0 * pi * fc / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return { (float) ((1.0 - cw) / 2.0 / a0), (float) ((1.0 - cw) / a0), (float) ((1.0 - cw) / 2.0 / a0),
                 (float) (-2.0 * cw / a0), (float) ((1.0 - alpha) / a0) };
    }

    inline BiquadCoeffs highPass (double fc, double fs, double q) noexcept
    {
        const double w = 2.0 * pi * fc / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return { (float) ((1.0 + cw) / 2.0 / a0), (float) (-(1.0 + cw) / a0), (float) ((1.0 + cw) / 2.0 / a0),
                 (float) (-2.0 * cw / a0), (float) ((1.0 - alpha) / a0) };
    }

    // Constant 0 dB peak gain band-pass.
    inline BiquadCoeffs bandPass (double fc, double fs, double q) noexcept
    {
        const double w = 2.0 * pi * fc / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return { (float) (alpha / a0), 0.0f, (float) (-alpha / a0), (float) (-2.0 * cw / a0), (float) ((1.0 - alpha) / a0) };
    }

    inline BiquadCoeffs allPass (double fc, double fs, double q) noexcept
    {
        const double w = 2.0 * pi * fc / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return { (float) ((1.0 - alpha) / a0), (float) (-2.0 * cw / a0), 1.0f,
                 (float) (-2.0 * cw / a0), (float) ((1.0 - alpha) / a0) };
    }

    // A = 10^(gainDb / 40).
    inline BiquadCoeffs peaking (double fc, double fs, double q, double gainDb) noexcept
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w = 2.0 * pi * fc / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha / a;
        return { (float) ((1.0 + alpha * a) / a0), (float) (-2.0 * cw / a0), (float) ((1.0 - alpha * a) / a0),
                 (float) (-2.0 * cw / a0), (float) ((1.0 - alpha / a) / a0) };
    }

    inline BiquadCoeffs lowShelf (double fc, double fs, double q, double gainDb) noexcept
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w = 2.0 * pi * fc / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double sa = 2.0 * std::sqrt (a) * alpha;
        const double a0 = (a + 1.0) + (a - 1.0) * cw + sa;
        return { (float) (a * ((a + 1.0) - (a - 1.0) * cw + sa) / a0), (float) (2.0 * a * ((a - 1.0) - (a + 1.0) * cw) / a0),
                 (float) (a * ((a + 1.0) - (a - 1.0) * cw - sa) / a0), (float) (-2.0 * ((a - 1.0) + (a + 1.0) * cw) / a0),
                 (float) (((a + 1.0) + (a - 1.0) * cw - sa) / a0) };
    }

    inline BiquadCoeffs highShelf (double fc, double fs, double q, double gainDb) noexcept
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w = 2.0 * pi * fc / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double sa = 2.0 * std::sqrt (a) * alpha;
        const double a0 = (a + 1.0) - (a - 1.0) * cw + sa;
        return { (float) (a * ((a + 1.0) + (a - 1.0) * cw + sa) / a0), (float) (-2.0 * a * ((a - 1.0) + (a + 1.0) * cw) / a0),
                 (float) (a * ((a + 1.0) + (a - 1.0) * cw - sa) / a0), (float) (2.0 * ((a - 1.0) - (a + 1.0) * cw) / a0),
                 (float) (((a + 1.0) - (a - 1.0) * cw - sa) / a0) };
    }
} // namespace design

//==============================================================================
// Trapezoidal (zero-delay) state-variable section, g = tan(pi f / fs), k = 1/Q:
//   a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2
//   v3 = x - ic2; v1 = a1 ic1 + a2 v3; v2 = ic2 + a2 ic1 + a3 v3
//   ic1 = 2 v1 - ic1; ic2 = 2 v2 - ic2; low = v2, band = v1, high = x - k v1 - v2
struct SvfCoeffs
{
    float g = 0.0f, k = 1.0f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;

    static SvfCoeffs make (double f, double fs, double k) noexcept
    {
        const double g = std::tan (pi * f / fs);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        return { (float) g, (float) k, (float) a1, (float) a2, (float) (g * a2) };
    }
};

struct SvfOutputs
{
    float low, band, high;
};

struct TptSvf
{
    float ic1 = 0.0f, ic2 = 0.0f;

    SvfOutputs process (float x, const SvfCoeffs& c) noexcept
    {
        const float v3 = x - ic2;
        const float v1 = c.a1 * ic1 + c.a2 * v3;
        const float v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        return { v2, v1, x - c.k * v1 - v2 };
    }
    void reset() noexcept { ic1 = ic2 = 0.0f; }
};

// Explicit state-variable section S(g, k) with states low and band:
//   high = x - low - k band (old states); band += g high; low += g band (new band)
struct ExplicitSvf
{
    float low = 0.0f, band = 0.0f;

    SvfOutputs process (float x, float g, float k) noexcept
    {
        const float high = x - low - k * band;
        band += g * high;
        low += g * band;
        return { low, band, high };
    }
    void reset() noexcept { low = band = 0.0f; }

    // Unlike the trapezoidal section, this one is stable only while
    // g^2 + 2 g k < 4; towards that bound its low output grows a resonance at
    // the Nyquist frequency. This is the largest g at which the low output
    // passes no more at the Nyquist frequency than at DC
    // (|H(-1)| = g^2 / (4 - 2 g k - g^2) = 1): a safe ceiling for g.
    static double maxStableG (double k) noexcept { return 0.5 * (std::sqrt (k * k + 8.0) - k); }
};

//==============================================================================
// First-order allpass with coefficient k: y = s - k x; s = k y + x.
// (The same section with -k gives y = s + k x; s = -k y + x.)
struct FirstOrderAllpass
{
    float s = 0.0f;

    float process (float x, float k) noexcept
    {
        const float y = s - k * x;
        s = k * y + x;
        return y;
    }
    void reset() noexcept { s = 0.0f; }
};

//==============================================================================
// Butterworth cascades of second-order sections: order 2, 4, 8, 12 or 16 by
// slope index 0..4 (12 to 96 dB per octave), the sections' Q values lowest
// first. Two values are kept as tuned, slightly off the exact ones (0.9 for
// 0.89998, 0.566999 for 0.56694).
constexpr int butterworthSectionCount[5] = { 1, 2, 4, 6, 8 };
constexpr float butterworthSectionQ[5][8] = {
    { 0.7071068f },
    { 0.5411961f, 1.3065630f },
    { 0.5097955f, 0.6013446f, 0.9000000f, 2.5629153f },
    { 0.5043146f, 0.5411961f, 0.6302362f, 0.8213363f, 1.3065630f, 3.8306489f },
    { 0.5024194f, 0.5224986f, 0.5669990f, 0.6468218f, 0.7881546f, 1.0606776f, 1.7224472f, 5.1011486f },
};
} // namespace dsp
