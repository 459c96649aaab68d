#pragma once

// Vacuum-tube transfer curves of the amplifier model and the antiderivative
// tables that let the model anti-alias them (first-order ADAA).
//
// The curves are Koren's tube equations with a softplus in place of the
// log-of-exp term, evaluated in single precision. Tables and antiderivative
// arithmetic are in double precision.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "shared/engine/dsp/LibmFloat.h"

//==============================================================================
// Curves

// Below this, exp(a) < 2^-24 and 1 + exp(a) rounds to exactly 1 in float, so
// log(1 + exp(a)) is exactly 0: the tube is cut off and its current is 0
// without evaluating exp and log.
constexpr float kSoftplusZeroBelow = -17.0f;

// Koren's tube current from its softplus argument a: E = softplus(a) * b
// (a * b above 50, 0 below -17), current E^ex * k when E > 0, else 0, with the
// C library's float exp, log and pow. Those are evaluated inline
// (dsp/LibmFloat.h) where they give the library's very bits, which is
// everywhere the valve curves reach; anything else goes to the library.
inline float korenCurrent (float a, float b, float ex, float k) noexcept
{
    float e;
    if (a > 50.0f)
        e = a * b;
    else if (a >= kSoftplusZeroBelow)
        e = dsp::libm::logf (1.0f + dsp::libm::expf (a)) * b;
    else
        return 0.0f; // cut off, or not a number
    if (! (e > 0.0f))
        return 0.0f;
    return (dsp::libm::powfInRange (e, ex) ? dsp::libm::powf (e, ex) : std::pow (e, ex)) * k;
}

// Koren's triode plate current at grid voltage v: E = softplus(kp (1/mu +
// kvb v)) * plate / kp, current E^ex * k, where softplus(a) = log(1 + exp(a)).
inline float korenArgument (float v, float kp, float invMu, float kvb) noexcept { return kp * (invMu + kvb * v); }

inline float korenTriodeCurrent (float v, float kp, float invMu, float kvb, float plateOverKp, float ex,
                                 float k) noexcept
{
    return korenCurrent (korenArgument (v, kp, invMu, kvb), plateOverKp, ex, k);
}

// Plate current of the mu-100 triode at grid voltage v (plate at 250 V):
// mu 100, Kp 600, Kvb 300, Ex 1.4, Kg1 1060.
inline float triodeCurrent (float v) noexcept
{
    return korenTriodeCurrent (v, 600.0f, 0.01f, 0.00399043318f, 0.416666657f, 1.4f, 0.00188679248f);
}

// mu 60, Kp 300, Kvb 300, Ex 1.35, 2 / Kg1 = 1 / 290.
inline float triodeCurrentMu60 (float v) noexcept
{
    return korenTriodeCurrent (v, 300.0f, 0.0166666675f, 0.00399043318f, 0.833333313f, 1.35f, 0.00344827585f);
}

// mu 44, Kp 380, Kvb 400, Ex 1.5.
inline float triodeCurrentMu44 (float v) noexcept
{
    return korenTriodeCurrent (v, 380.0f, 0.0227272734f, 0.00398726296f, 0.657894731f, 1.5f, 0.0005f);
}

// Biased single stage of the phase inverter, shifted so that 0 maps to 0.
inline float triodeStageBiased (float x) noexcept
{
    return (triodeCurrent (1.5f * (x + 0.05f) - 1.2f) - 0.002774f) * 197.784821f
         - (triodeCurrent (-1.125f) - 0.002774f) * 197.784821f;
}

// Push-pull triode pair (odd-symmetric).
inline float triodePairCurve (float x) noexcept
{
    return (triodeCurrent (1.5f * x - 1.2f) - triodeCurrent (-1.2f - 1.5f * x)) * 178.030975f;
}

//==============================================================================
// Several independent points at once: each point goes through exactly the
// float operations of the single-point curves (the results are the same bits),
// but the exp, log and pow calls are issued stage by stage across the points,
// so their long dependency chains run side by side instead of one after another.

constexpr int kMaxCurvePoints = 2;

// korenCurrent for n arguments.
inline void korenCurrents (const float* a, int n, float b, float ex, float k, float* current) noexcept
{
    for (int j = 0; j < n; ++j)
        current[j] = korenCurrent (a[j], b, ex, k);
}

// triodePairCurve at m <= kMaxCurvePoints points.
inline void triodePairCurves (const float* x, int m, float* out) noexcept
{
    float a[2 * kMaxCurvePoints], current[2 * kMaxCurvePoints];
    for (int j = 0; j < m; ++j)
    {
        a[2 * j] = korenArgument (1.5f * x[j] - 1.2f, 600.0f, 0.01f, 0.00399043318f);
        a[2 * j + 1] = korenArgument (-1.2f - 1.5f * x[j], 600.0f, 0.01f, 0.00399043318f);
    }
    korenCurrents (a, 2 * m, 0.416666657f, 1.4f, 0.00188679248f, current);
    for (int j = 0; j < m; ++j)
        out[j] = (current[2 * j] - current[2 * j + 1]) * 178.030975f;
}

// Single preamp stage.
inline float triodeStageCurve (float x) noexcept
{
    return (triodeCurrent (1.5f * x - 1.2f) - 0.002774f) * 197.784821f;
}

// These two are not zero at 0; the filters after them remove the offset.
inline float triodeCurveMu60 (float x) noexcept
{
    return (triodeCurrentMu60 (1.7f * x - 1.5f) - 0.00538f) * 105.042015f;
}

inline float triodeCurveMu44 (float x) noexcept
{
    return (triodeCurrentMu44 (2.5f * x - 2.0f) - 0.000841f) * 534.188049f;
}

// Constants of the four push-pull pentode curves.
struct PentodeConstants
{
    float bias, invMu, kp, ex, k, scale;
};

inline const PentodeConstants& pentodeConstants (int curve) noexcept
{
    static constexpr PentodeConstants table[4] = {
        { 0.1f, 0.0909090936f, 60.0f, 1.35f, 0.00153846154f, 9.56388664f },
        { 0.05f, 0.114942528f, 48.0f, 1.31f, 0.000598086102f, 23.7586136f },
        { 0.03f, 0.0522739179f, 56.0f, 1.36f, 0.00066666666f, 53.219799f },
        { 0.1f, 0.114942528f, 48.0f, 1.31f, 0.000684931525f, 11.8906059f },
    };
    return table[(curve >= 1 && curve <= 3) ? curve - 1 : 3];
}

// Push-pull power curve 1..4 (any other number is curve 4) at screen voltage s.
// Tube A's grid sits at b s (x - 1), tube B's at -b s (x + 1); odd in x.
inline float pentodePairCurve (int curve, float x, float s) noexcept
{
    const auto& c = pentodeConstants (curve);
    const float a[2] = { c.kp * (c.bias * (x - 1.0f) + c.invMu), c.kp * (-c.bias * (x + 1.0f) + c.invMu) };
    float current[2];
    korenCurrents (a, 2, s / c.kp, c.ex, c.k, current);
    return (current[0] - current[1]) * c.scale;
}

// pentodePairCurve at m <= kMaxCurvePoints points.
inline void pentodePairCurves (int curve, const float* x, int m, float s, float* out) noexcept
{
    const auto& c = pentodeConstants (curve);
    const float scaleE = s / c.kp;
    float a[2 * kMaxCurvePoints], current[2 * kMaxCurvePoints];
    for (int j = 0; j < m; ++j)
    {
        a[2 * j] = c.kp * (c.bias * (x[j] - 1.0f) + c.invMu);
        a[2 * j + 1] = c.kp * (-c.bias * (x[j] + 1.0f) + c.invMu);
    }
    korenCurrents (a, 2 * m, scaleE, c.ex, c.k, current);
    for (int j = 0; j < m; ++j)
        out[j] = (current[2 * j] - current[2 * j + 1]) * c.scale;
}

//==============================================================================
// Antiderivative tables

// Entries 0..4095: F at x_i = -3 + i * 6/4095, F(-3) = 0. Entry 4096: f(-3),
// entry 4097: f(3), the slopes that extend F beyond the table.
constexpr int kTubeTablePoints = 4096;
using TubeTable = std::array<double, kTubeTablePoints + 2>;

// Integrates a curve with the trapezoid rule (4096 curve evaluations).
template <typename Curve>
TubeTable buildTubeTable (Curve&& curve)
{
    TubeTable t {};
    float fPrev = curve (-3.0f);
    t[0] = 0.0;
    t[kTubeTablePoints] = fPrev;
    for (int i = 1; i < kTubeTablePoints; ++i)
    {
        const double x = i * (6.0 / 4095.0) - 3.0;
        const float f = curve ((float) x);
        t[(size_t) i] = t[(size_t) i - 1] + ((double) f + (double) fPrev) * (3.0 / 4095.0);
        fPrev = f;
    }
    t[kTubeTablePoints + 1] = fPrev;
    return t;
}

// F(x) read from the table with linear interpolation, extended linearly
// beyond -3 and +3. A non-finite x reads as 0.
inline double tubeTableAntiderivative (const TubeTable& t, double x) noexcept
{
    if (! std::isfinite (x))
        x = 0.0;
    if (x <= -3.0)
        return (x + 3.0) * t[kTubeTablePoints] + t[0];
    if (x >= 3.0)
        return (x - 3.0) * t[kTubeTablePoints + 1] + t[kTubeTablePoints - 1];

    const double a = (x + 3.0) * 682.5;
    int i = (int) a;
    // Just below 3 the product can round up to the last point.
    i = i < 0 ? 0 : (i > kTubeTablePoints - 2 ? kTubeTablePoints - 2 : i);
    return t[(size_t) i] + (t[(size_t) i + 1] - t[(size_t) i]) * (a - i);
}

// What one ADAA site (one curve in the signal path) remembers between its
// steps, so that work whose inputs have not changed is not done again:
// - the antiderivative at the newest input and at the remembered input: the
//   next step's remembered input is this step's input, and the feedback
//   solver's trials all start from the same remembered input;
// - the last midpoint it evaluated the curve at: a settled input (silence, a
//   held level) then costs no curve evaluation at all.
// Reused values are the very values a fresh evaluation would give, so a site
// changes nothing but the time taken. forget() when the curve or table changes.
class AdaaSite
{
public:
    void forget() noexcept
    {
        previousValid = latestValid = midpointValid = false;
    }

    // F at the remembered input x1.
    double antiderivativeAtPrevious (const TubeTable& t, double x1) noexcept
    {
        const uint64_t key = bitsOf (x1);
        if (previousValid && key == previousX)
            return previousF;
        if (latestValid && key == latestX)
            previousF = latestF;
        else
            previousF = tubeTableAntiderivative (t, x1);
        previousX = key;
        previousValid = true;
        return previousF;
    }

    // F at a new input x.
    double antiderivativeAt (const TubeTable& t, double x) noexcept
    {
        const uint64_t key = bitsOf (x);
        if (! (latestValid && key == latestX))
        {
            latestF = tubeTableAntiderivative (t, x);
            latestX = key;
            latestValid = true;
        }
        return latestF;
    }

    // curve (mid), reused when mid has the same bits as the last one.
    template <typename Curve>
    float curveAt (Curve&& curve, float mid) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &mid, sizeof (bits));
        if (! (midpointValid && bits == midpointBits))
        {
            midpointValue = curve (mid);
            midpointBits = bits;
            midpointValid = true;
        }
        return midpointValue;
    }

private:
    static uint64_t bitsOf (double x) noexcept
    {
        uint64_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    uint64_t previousX = 0, latestX = 0;
    double previousF = 0.0, latestF = 0.0;
    uint32_t midpointBits = 0;
    float midpointValue = 0.0f;
    bool previousValid = false, latestValid = false, midpointValid = false;
};

// True when an ADAA step from x1 to x is too small to divide by, or close
// enough to zero, that the curve is evaluated at the midpoint instead.
inline bool adaaUsesMidpoint (double x, double x1) noexcept
{
    return std::abs (x - x1) < 0.001 || std::max (std::abs (x), std::abs (x1)) < 0.005;
}

// One anti-aliased step of a curve: the antiderivative difference quotient,
// or the curve at the midpoint when the step is too small to divide by.
// x1 is the caller's remembered previous input; it becomes x.
template <typename Curve>
inline float adaaEvaluate (Curve&& curve, const TubeTable& table, float x, float& x1) noexcept
{
    const double xd = x, x1d = x1;
    const double d = xd - x1d;
    double out;
    if (adaaUsesMidpoint (xd, x1d))
        out = curve ((float) ((xd + x1d) * 0.5));
    else
        out = (tubeTableAntiderivative (table, xd) - tubeTableAntiderivative (table, x1d)) / d;
    x1 = x;
    return (float) out;
}

// The same step through a site that remembers what it computed (the results
// are the same bits).
template <typename Curve>
inline float adaaEvaluate (Curve&& curve, const TubeTable& table, float x, float& x1, AdaaSite& site) noexcept
{
    const double xd = x, x1d = x1;
    const double d = xd - x1d;
    double out;
    if (adaaUsesMidpoint (xd, x1d))
        out = site.curveAt (curve, (float) ((xd + x1d) * 0.5));
    else
        out = (site.antiderivativeAt (table, xd) - site.antiderivativeAtPrevious (table, x1d)) / d;
    x1 = x;
    return (float) out;
}

// adaaEvaluate for n <= kMaxCurvePoints independent inputs, each with its own
// memory x1[j]; the midpoint evaluations go to curves (points, m, out) together.
// With a site, the points share it for their antiderivative reads.
template <typename Curves>
inline void adaaEvaluatePoints (Curves&& curves, const TubeTable& table, const float* x, float* x1, int n,
                                float* out, AdaaSite* site = nullptr) noexcept
{
    float mid[kMaxCurvePoints], curve[kMaxCurvePoints];
    int lane[kMaxCurvePoints];
    int m = 0;
    for (int j = 0; j < n; ++j)
    {
        const double xd = x[j], x1d = x1[j];
        const double d = xd - x1d;
        if (adaaUsesMidpoint (xd, x1d))
        {
            mid[m] = (float) ((xd + x1d) * 0.5);
            lane[m++] = j;
        }
        else if (site != nullptr)
        {
            out[j] = (float) ((site->antiderivativeAt (table, xd) - site->antiderivativeAtPrevious (table, x1d)) / d);
        }
        else
        {
            out[j] = (float) ((tubeTableAntiderivative (table, xd) - tubeTableAntiderivative (table, x1d)) / d);
        }
        x1[j] = x[j];
    }
    if (m > 0)
        curves (mid, m, curve);
    for (int i = 0; i < m; ++i)
        out[lane[i]] = curve[i];
}

// adaaEvaluate over a run of len inputs x, each step from the input before
// it (the first from x1, which becomes the last input): the same values as
// len single steps. The antiderivative reads and the midpoint curves are
// independent across the run, so they overlap instead of queueing.
template <typename Curve>
inline void adaaStretch (Curve&& curve, const TubeTable& table, const float* x, int len, float& x1, float* out) noexcept
{
    if (len <= 0)
        return;
    constexpr int kMaxRun = 64;
    double f[kMaxRun + 1];
    int mid[kMaxRun];
    int mids = 0;
    float memoMid = 0.0f, memoValue = 0.0f;
    bool memoValid = false;
    f[0] = tubeTableAntiderivative (table, (double) x1);
    for (int start = 0; start < len; start += kMaxRun)
    {
        const int n = std::min (kMaxRun, len - start);
        const float* xs = x + start;
        float* outs = out + start;
        mids = 0;
        for (int j = 0; j < n; ++j)
            f[j + 1] = tubeTableAntiderivative (table, (double) xs[j]);
        for (int j = 0; j < n; ++j)
        {
            const double xd = xs[j], x1d = j == 0 ? (double) x1 : (double) xs[j - 1];
            if (adaaUsesMidpoint (xd, x1d))
            {
                outs[j] = (float) ((xd + x1d) * 0.5); // the midpoint, evaluated below
                mid[mids++] = j;
            }
            else
            {
                outs[j] = (float) ((f[j + 1] - f[j]) / (xd - x1d));
            }
        }
        // A held input (silence) repeats its midpoint: evaluated once.
        for (int m = 0; m < mids; ++m)
        {
            float& o = outs[mid[m]];
            if (! (memoValid && std::memcmp (&o, &memoMid, sizeof (float)) == 0))
            {
                memoMid = o;
                memoValue = curve (o);
                memoValid = true;
            }
            o = memoValue;
        }
        x1 = xs[n - 1];
        f[0] = f[n];
    }
}

inline float adaaPowerCurve (int curve, float screenVolts, const TubeTable& table, float x, float& x1) noexcept
{
    return adaaEvaluate ([curve, screenVolts] (float v) { return pentodePairCurve (curve, v, screenVolts); },
                         table, x, x1);
}

// The five fixed triode curves that have a process-wide table.
enum class TriodeTable
{
    stageBiased,
    pair,
    mu60,
    mu44,
    stage,
};

// Built on first use (thread-safe) and kept until the process ends. The
// amplifier touches all five when it is constructed, so the audio thread
// never builds one.
const TubeTable& staticTubeTable (TriodeTable which);

//==============================================================================
// One antiderivative table per (power curve, screen voltage), owned by the
// amplifier model. Entries are never changed or removed while the cache lives.
//
// Builders (message thread: preparation, voicing changes) are serialised by a
// lock. The audio thread never takes that lock and never builds: it reads a
// published pointer with one atomic load and gets null when the table is not
// built yet, in which case the model evaluates the curve directly.
class PowerTableCache
{
public:
    PowerTableCache();
    ~PowerTableCache();

    // Screen voltages that have a slot the audio thread can read.
    static constexpr int kMaxScreenVolts = 999;

    static int keyFor (int powerCurve, int screenVolts) noexcept { return powerCurve * 1000 + screenVolts; }

    // The whole-volt screen voltage the model looks its table up with,
    // truncate(vsg + 0.5); -1 when vsg is not finite or outside 0..999 volts,
    // where the model holds no table.
    static int lookupVolts (float pentodeVsg) noexcept;

    // Finds or builds the table of a power curve (1..4; any other number
    // builds curve 4's table under its own key) at a whole screen voltage
    // 0..999. Not for the audio thread.
    const TubeTable& get (int powerCurve, int screenVolts);

    // Audio thread: the published table of power curve 1..4 at screenVolts,
    // or null. Never waits, never builds.
    const TubeTable* find (int powerCurve, int screenVolts) const noexcept;

    // Number of tables built so far.
    int size() const;

private:
    static int slotFor (int powerCurve, int screenVolts) noexcept;

    mutable std::mutex buildLock;
    std::map<int, std::unique_ptr<TubeTable>> tables;
    std::unique_ptr<std::atomic<const TubeTable*>[]> published;

    PowerTableCache (const PowerTableCache&) = delete;
    PowerTableCache& operator= (const PowerTableCache&) = delete;
};
