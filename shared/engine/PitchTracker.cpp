#include "shared/engine/PitchTracker.h"

#include "shared/engine/dsp/VectorMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float envelopeFloor = 0.0001f;

// Truncation toward zero into int32, saturating instead of overflowing for
// absurd sample rates.
std::int32_t truncToInt (double v) noexcept
{
    constexpr double lo = (double) std::numeric_limits<std::int32_t>::min();
    constexpr double hi = (double) std::numeric_limits<std::int32_t>::max();
    return (std::int32_t) std::clamp (std::trunc (v), lo, hi);
}

// Peak follower: fast 0.7/0.3 attack, exponential release d, floored.
float followPeak (float envelope, float a, float release) noexcept
{
    envelope = a > envelope ? 0.7f * envelope + 0.3f * a : release * envelope;
    return std::max (envelope, envelopeFloor);
}

float followSmooth (float envelope, float a, float speed) noexcept
{
    return std::max (envelope + (a - envelope) * speed, envelopeFloor);
}

} // namespace

void PitchTracker::prepare() noexcept
{
    lowPass.reset();
    fastEnvelope = envelopeFloor;
    slowEnvelope = envelopeFloor;
    onsetLockout = 0;
}

void PitchTracker::clearOctaveGuard() noexcept
{
    octaveRun = 0;
    octaveFlags.fill (false);
    octaveFlagSum = 0;
    relockCooldown = 0;
}

void PitchTracker::unlock() noexcept
{
    locked = false;
    ringIndex = 0;
    ringCount = 0;
    clearOctaveGuard();
}

void PitchTracker::updateLowPass (double fs) noexcept
{
    const double fc = period > 1.0f ? std::clamp (1.7 * fs / (double) period, 100.0, 800.0) : 1200.0;
    if (! juce::exactlyEqual (fs, filterRate) || cutoff <= 0.0f
        || std::abs (fc - (double) cutoff) > 0.05 * (double) cutoff)
    {
        // Second-order Butterworth: alpha = sin w / 1.4142, i.e. Q = 0.7071.
        lowPassCoeffs = dsp::design::lowPass (fc, fs, 0.7071);
        filterRate = fs;
        cutoff = (float) fc;
    }
}

void PitchTracker::acceptPeriod (float v, double fs, TunerHandoff& handoff) noexcept
{
    if (locked)
    {
        // Octave guard: a run of periods well above the tracked one means the
        // tracker has been following an overtone.
        const bool up = v > 1.25f * period && v < 1.85f * period;
        const bool same = v >= 0.85f * period && v <= 1.15f * period;
        octaveFlagSum += (up ? 1 : 0) - (octaveFlags[(size_t) octaveFlagIndex] ? 1 : 0);
        octaveFlags[(size_t) octaveFlagIndex] = up;
        octaveFlagIndex = (octaveFlagIndex + 1) % octaveFlagCount;

        if (up)
            ++octaveRun;
        else if (same)
            octaveRun = 0;

        if (relockCooldown > 0)
        {
            --relockCooldown;
        }
        else if (octaveRun >= 3 || octaveFlagSum >= 3)
        {
            unlock();
            period = v;
            relockCooldown = 20;
        }
    }

    if (! locked)
        period = period < 1.0f ? v : 0.7f * period + 0.3f * v;

    periodRing[(size_t) ringIndex] = v;
    ringIndex = (ringIndex + 1) % periodRingSize;
    ringCount = std::min (ringCount + 1, periodRingSize);

    if (ringCount >= 3)
    {
        std::array<float, periodRingSize> sorted;
        std::copy (periodRing.begin(), periodRing.begin() + ringCount, sorted.begin());
        const auto middle = sorted.begin() + ringCount / 2;
        std::nth_element (sorted.begin(), middle, sorted.begin() + ringCount);
        const float median = *middle;

        if (locked)
            period = 0.7f * period + 0.3f * median;

        handoff.trackerFrequency.store ((float) (fs / (double) median), std::memory_order_release);
        handoff.trackerValid.store (true, std::memory_order_release);
        locked = true;
    }
}

void PitchTracker::process (const float* samples, int numSamples, double sampleRate, TunerHandoff& handoff,
                            bool mpmActive) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int n = samples != nullptr ? std::max (0, numSamples) : 0;
    const double fs = (std::isfinite (sampleRate) && sampleRate >= 1.0) ? sampleRate : 48000.0;
    handoff.sampleRate.store (fs, std::memory_order_relaxed);
    handoff.writeLimit.store (handoff.writeCount + (std::uint64_t) n, std::memory_order_relaxed);

    // The detector's answer corrects the period; a big disagreement with a
    // locked period restarts the lock.
    if (mpmActive && handoff.mpmReady.load (std::memory_order_acquire))
    {
        const float u = handoff.mpmResult.load (std::memory_order_relaxed);
        if (u > 20.0f)
        {
            const float v = (float) (fs / (double) u);
            if (locked && std::abs (v - period) > 0.12f * period)
                unlock();
            period = v;
        }
        handoff.mpmReady.store (false, std::memory_order_release);
    }

    updateLowPass (fs);

    const float dcR = (float) (1.0 - 2.0 * dsp::pi * 20.0 / fs);
    const float release = (float) std::exp (-1.0 / (0.02 * fs));
    const float fastSpeed = (float) (1.0 - std::exp (-1.0 / (0.025 * fs)));
    const float slowSpeed = (float) (1.0 - std::exp (-1.0 / (0.2 * fs)));
    const std::int32_t lockoutLength = truncToInt (0.15 * fs);
    const double shortestPeriod = fs / 1500.0, longestPeriod = fs / 40.0;

    // The per-sample state lives in locals for the loop: members would have
    // to go back to memory at every ring store and library call.
    auto dc = dcBlocker;
    auto lp = lowPass;
    const auto coeffs = lowPassCoeffs;
    float peak = peakEnvelope, filtered = filteredEnvelope, fast = fastEnvelope, slow = slowEnvelope;
    float previous = previousFiltered, since = sinceCrossing;
    std::int32_t lockout = onsetLockout;
    bool active = noteActive, arm = armed;
    std::uint64_t count = handoff.writeCount;
    auto* const ring = handoff.ring.data();

    // In stretches: the DC blocker and its saturated copy for the whole
    // stretch first (the saturation through the vector tanh), then the
    // followers and the crossing search sample by sample.
    constexpr int kStretch = 64;
    float blocked[kStretch], saturated[kStretch];
    for (int start = 0; start < n; start += kStretch)
    {
        const int m = std::min (kStretch, n - start);
        for (int j = 0; j < m; ++j)
        {
            const float x = std::isfinite (samples[start + j]) ? samples[start + j] : 0.0f;
            const float y = dc.process (x, dcR);
            ring[(count + (std::uint64_t) j) & (std::uint64_t) TunerHandoff::ringMask].store (y, std::memory_order_release);
            blocked[j] = y;
            saturated[j] = 100.0f * y;
        }
        vmath::tanhArray (saturated, saturated, m);

        for (int j = 0; j < m; ++j)
        {
            const float y = blocked[j];
            ++count;

            const float a = std::abs (y);
            peak = followPeak (peak, a, release);
            fast = followSmooth (fast, a, fastSpeed);
            slow = followSmooth (slow, a, slowSpeed);
            if (lockout > 0)
                --lockout;

            if (fast > 0.0025f && fast > 1.4f * slow && lockout == 0)
            {
                lockout = lockoutLength;
                active = true;
                unlock();
                period = 0.0f;
                // The next crossing belongs to the new note: it only sets the
                // phase (a candidate beyond the longest period is not stored), so
                // no period is measured across the onset from the old note.
                since = (float) longestPeriod + 1.0f;
                handoff.trackerValid.store (false, std::memory_order_release);
                if (mpmActive)
                {
                    handoff.onsetPosition.store ((std::int64_t) count, std::memory_order_release);
                    handoff.mpmRequest.store (true, std::memory_order_release);
                }
            }
            else if (active && peak < 0.0002f)
            {
                active = false;
            }

            const float f = lp.process (saturated[j], coeffs);
            filtered = followPeak (filtered, std::abs (f), release);

            since += 1.0f;

            if (peak >= (active ? 0.0002f : 0.001f))
            {
                if (f < std::min (-0.001f, -0.06f * filtered))
                    arm = true;

                // An upward crossing after a clear negative swing.
                if (arm && previous <= 0.0f && f > 0.0f)
                {
                    arm = false;
                    const std::int32_t minimum =
                        period > 0.0f ? truncToInt ((locked ? 0.87 : 0.8) * (double) period) : 30;
                    const float frac = -previous / (f - previous);
                    const float v = since - 1.0f + frac;
                    if (v > (float) minimum)
                    {
                        since = 1.0f - frac;
                        if ((double) v >= shortestPeriod && (double) v <= longestPeriod)
                            acceptPeriod (v, fs, handoff);
                    }
                }
            }

            previous = f;
        }
    }

    dcBlocker = dc;
    lowPass = lp;
    peakEnvelope = peak;
    filteredEnvelope = filtered;
    fastEnvelope = fast;
    slowEnvelope = slow;
    previousFiltered = previous;
    sinceCrossing = since;
    onsetLockout = lockout;
    noteActive = active;
    armed = arm;
    handoff.writeCount = count;

    // No accepted crossing for 150 ms: the pitch is gone. The period ring
    // restarts from its first slot too, so the next note's median is built
    // from that note's periods only.
    if ((double) sinceCrossing > 0.15 * fs)
    {
        handoff.trackerValid.store (false, std::memory_order_release);
        unlock();
        period = 0.0f;
    }

    // At sample rates far below audio rates the filters can run away; never
    // let a non-finite state stall the tracker for good.
    if (! (std::isfinite (dcBlocker.y1) && std::isfinite (peakEnvelope) && std::isfinite (fastEnvelope)
           && std::isfinite (slowEnvelope)))
    {
        dcBlocker.reset();
        peakEnvelope = fastEnvelope = slowEnvelope = envelopeFloor;
    }
    if (! (std::isfinite (lowPass.y1) && std::isfinite (lowPass.y2) && std::isfinite (previousFiltered)
           && std::isfinite (filteredEnvelope)))
    {
        lowPass.reset();
        previousFiltered = 0.0f;
        filteredEnvelope = 0.001f;
    }

    handoff.publishedCount.store (handoff.writeCount, std::memory_order_release);
}
