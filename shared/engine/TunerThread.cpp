/*
 * Runs the tuner's background pitch work on a thread that wakes about every 6 ms. Each loop reads
 * the audio thread's tracker frequency. When MPM is on and the tuner is active, it also runs
 * McLeod detection over the shared input ring, either on a requested onset window or as a periodic
 * recheck of a held pitch. Detection averages 4096 ring samples down to 1024, computes the
 * normalised square difference, picks a key maximum and refines its lag. Accepted results go back
 * through mpmResult and mpmReady. The tracker frequency itself is passed through octave
 * suppression, a median, smoothing and a hold before being published to tunerReading as note and
 * cents.
 */
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int mpmWindow = 1024;        // decimated samples the detector reads
// 1024 decimated samples times 4 ring samples each gives the 4096 samples of
// TunerHandoff::analysisWindow; the 0.25 in step and decimateFromRing is the same factor.
constexpr int decimation = 4;          // ring samples per decimated sample
// With the 6 ms wait per loop, this is roughly 150 ms.
constexpr int recheckLoops = 25;       // loops between detector checks of a held pitch
constexpr std::int32_t holdLoops = 200; // about 1.2 s of loops

// Reference pitch of A4; a stored value that is not a positive number falls
// back to the default rather than poisoning every reading.
double referencePitch (const VarnuProcessor& p)
{
    const double ref = p.param (ParamId::tuner_ref_pitch);
    return (std::isfinite (ref) && ref > 0.0) ? ref : 440.0;
}

double semitonesFromA4 (double hz, double ref)
{
    // Returns A4 as 69: 440 Hz against 440 gives 69.0, and 880 Hz gives 81.0.
    return 12.0 * std::log2 (hz / ref) + 69.0;
}

// Nearest integer, halves to even, clamped so a wild value cannot overflow.
std::int32_t nearestNote (double t)
{
    return (std::int32_t) std::nearbyint (std::clamp (t, -1.0e6, 1.0e6));
}
} // namespace

//==============================================================================
float detectPitchMpm (float* nsdfOut, const float* samples, float sampleRate, float& clarity)
{
    // clarity stays 0 on every return taken before a peak is chosen.
    clarity = 0.0f;
    const double r = sampleRate;
    if (! (std::isfinite (r) && r > 0.0))
        return 0.0f;

    // Example: a decimated rate of 12000 (48 kHz input) gives lags 12..171, which covers about
    // 1000 Hz down to 70 Hz.
    const double minimumLagD = std::max (2.0, std::trunc (r / 1000.0));
    const double maximumLagD = std::min (512.0, std::trunc (r / 70.0));
    // There must be a few lags in range, and neighbours on each side of a peak for the parabola.
    if (minimumLagD + 2.0 >= maximumLagD)
        return 0.0f;
    const int minimumLag = (int) minimumLagD, maximumLag = (int) maximumLagD;

    // Normalised square difference function.
    for (int k = 0; k <= maximumLag; ++k)
    {
        double acf = 0.0, m = 0.0;
        // Larger lags overlap fewer samples. The sum of squares m normalises the result to -1..1,
        // so lag 0 gives 1 for any non-silent window.
        for (int i = 0; i < mpmWindow - k; ++i)
        {
            const double a = samples[i], b = samples[i + k];
            acf += a * b;
            m += a * a + b * b;
        }
        nsdfOut[k] = m > 1.0e-9 ? (float) (2.0 * acf / m) : 0.0f;
    }

    // Key maxima: the highest point of each positive region after the first
    // zero crossing.
    struct Peak
    {
        int lag;
        float value;
    };
    constexpr int maxPeaks = 64;
    std::array<Peak, maxPeaks> peaks {};
    int numPeaks = 0;
    bool open = false;
    Peak current { 0, 0.0f };

    for (int k = 1; k <= maximumLag && numPeaks < maxPeaks; ++k)
    {
        const float previous = nsdfOut[k - 1], value = nsdfOut[k];
        // A region opens only on a rise from <= 0 to > 0, so the positive region that starts at
        // lag 0 is never recorded.
        if (! open && previous <= 0.0f && value > 0.0f)
        {
            open = true;
            current = { k, value };
        }
        else if (open && value > current.value)
        {
            current = { k, value };
        }

        if (open && previous > 0.0f && value <= 0.0f)
        {
            peaks[(size_t) numPeaks++] = current;
            open = false;
        }
    }
    // A region still positive at maximumLag is kept with the highest point seen so far.
    if (open && numPeaks < maxPeaks)
        peaks[(size_t) numPeaks++] = current;

    if (numPeaks == 0)
        return 0.0f;

    float highest = peaks[0].value;
    for (int i = 1; i < numPeaks; ++i)
        highest = std::max (highest, peaks[(size_t) i].value);
    if (! (highest > 0.0f))
        return 0.0f;

    int lag = -1;
    for (int i = 0; i < numPeaks; ++i)
    {
        // The first peak within 90% of the highest is taken, which prefers the shortest lag over a
        // slightly higher peak at a multiple of it.
        if (peaks[(size_t) i].value >= 0.9f * highest)
        {
            lag = peaks[(size_t) i].lag;
            break;
        }
    }
    // This keeps lag - 1 and lag + 1 inside the computed entries 0..maximumLag.
    if (lag < minimumLag || lag >= maximumLag)
        return 0.0f;

    // Parabolic refinement of the peak's lag.
    const float a = nsdfOut[lag - 1], b = nsdfOut[lag], c = nsdfOut[lag + 1];
    const float h = a - 2.0f * b + c;
    // This is the vertex of the parabola through the three points. Example: a 0.8, b 0.9, c 0.85
    // gives h -0.15 and offset +0.167, toward the larger neighbour.
    const float offset = std::abs (h) > 1.0e-9f ? std::clamp ((a - c) * 0.5f / h, -1.0f, 1.0f) : 0.0f;
    // Clarity is the unrefined value at the chosen lag.
    clarity = b;

    const float refinedLag = (float) lag + offset;
    if (refinedLag < 1.0f)
        return 0.0f;
    // Example: rate 12000 and refined lag 109.1 give about 110 Hz.
    return (float) (r / (double) refinedLag);
}

//==============================================================================
VarnuProcessor::TunerThread::TunerThread (VarnuProcessor& p)
    : juce::Thread ("VarnuTuner"), processor (&p)
{
}

VarnuProcessor::TunerThread::~TunerThread() = default;

void VarnuProcessor::TunerThread::run()
{
    while (! threadShouldExit())
    {
        wait (6); // interrupted early when the thread is asked to stop
        if (threadShouldExit())
            return;
        step();
    }
}

void VarnuProcessor::TunerThread::decimateFromRing (std::int64_t start)
{
    const auto& ring = processor->tunerHandoff.ring;
    for (int i = 0; i < mpmWindow; ++i)
    {
        // The count is made unsigned so the mask wraps it into the 8192-slot ring.
        const auto base = (std::uint64_t) (start + (std::int64_t) (decimation * i));
        float sum = 0.0f;
        for (int j = 0; j < decimation; ++j)
            sum += ring[(size_t) ((base + (std::uint64_t) j) & (std::uint64_t) TunerHandoff::ringMask)].load (
                std::memory_order_acquire);
        // The average of four neighbours acts as a light low-pass before only every fourth sample
        // is kept.
        decimated[(size_t) i] = sum * 0.25f;
    }
}

float VarnuProcessor::TunerThread::detectFromRing (std::int64_t start, float decimatedRate, float& clarity)
{
    decimateFromRing (start);
    const float hz = detectPitchMpm (nsdf.data(), decimated.data(), decimatedRate, clarity);
    // This check runs after the reads: if writeLimit is more than ringSize past start, some of the
    // window may have been overwritten mid-read, so the result is dropped.
    if (! processor->tunerHandoff.windowIntact (start))
    {
        clarity = 0.0f;
        return 0.0f;
    }
    return hz;
}

void VarnuProcessor::TunerThread::step()
{
    auto& p = *processor;
    auto& h = p.tunerHandoff;

    const bool valid = h.trackerValid.load (std::memory_order_acquire);
    const float a = valid ? h.trackerFrequency.load (std::memory_order_acquire) : 0.0f;

    if (p.paramOn (ParamId::tuner_mpm_on) && p.tunerActive.load (std::memory_order_relaxed))
    {
        const double fs = h.sampleRate.load (std::memory_order_relaxed);
        // The detector runs at a quarter of the input rate; until a rate has been stored, 48000 is
        // assumed, which gives 12000.
        const float r = (float) (0.25 * (fs >= 1.0 ? fs : 48000.0));

        if (h.mpmRequest.load (std::memory_order_acquire))
        {
            const std::int64_t onset = h.onsetPosition.load (std::memory_order_acquire);
            // Signed: the onset is stored mid-block, ahead of publishedCount.
            const auto published = (std::int64_t) h.publishedCount.load (std::memory_order_acquire);
            // This returns before processPitch, so this loop's tracker reading is not used either.
            // Example: onset 10000 waits until publishedCount reaches 14096.
            if (onset < 0 || published - onset < TunerHandoff::analysisWindow)
                return; // wait until the window after the onset has been written

            float clarity = 0.0f;
            const float hz = detectFromRing (onset, r, clarity);
            // A rejected result still clears the request and the onset below.
            if (hz > 20.0f && hz < 1500.0f && clarity > 0.5f)
            {
                h.mpmResult.store (hz, std::memory_order_relaxed);
                h.mpmReady.store (true, std::memory_order_release);
            }
            h.mpmRequest.store (false, std::memory_order_release);
            h.onsetPosition.store (-1, std::memory_order_release);
            // The recheck countdown restarts so that a periodic check does not follow right after
            // an onset detection.
            recheckCount = recheckLoops;
        }
        else if (a > 20.0f)
        {
            if (--recheckCount <= 0)
            {
                recheckCount = recheckLoops;
                const auto published = h.publishedCount.load (std::memory_order_acquire);
                if (published >= (std::uint64_t) TunerHandoff::analysisWindow)
                {
                    float clarity = 0.0f;
                    const float hz = detectFromRing ((std::int64_t) published - TunerHandoff::analysisWindow, r, clarity);
                    // A result is published only when it disagrees with the tracker by over half a
                    // semitone. Example: tracker 110 Hz, MPM 220 Hz is 12 semitones and is
                    // published; MPM 111 Hz is 0.16 and is not.
                    if (hz > 20.0f && hz < 1500.0f && clarity > 0.6f
                        && std::abs (12.0 * std::log2 ((double) hz / (double) a)) > 0.5)
                    {
                        h.mpmResult.store (hz, std::memory_order_relaxed);
                        h.mpmReady.store (true, std::memory_order_release);
                    }
                }
            }
        }
    }

    processPitch (a);
}

void VarnuProcessor::TunerThread::processPitch (float x)
{
    auto& reading = processor->tunerReading;

    // A NaN frequency also lands here.
    if (! (x > 20.0f))
    {
        // For holdLoops loops after the last pitch, the held value keeps being republished before
        // the reading goes invalid.
        if (holdCount <= 0)
        {
            smoothed = 0.0f;
            reading.valid.store (false, std::memory_order_relaxed);
        }
        else
        {
            --holdCount;
            publishReading (held);
        }
        return;
    }

    // A smoothed value below 20 Hz, including the 0 set on release, means no note is being
    // followed.
    if (smoothed < 20.0f)
    {
        // A new note.
        smoothed = x;
        medianIndex = medianCount = octaveCount = 0;
        pushMedian (x);
    }
    else
    {
        const double semitones = 12.0 * std::abs (std::log2 ((double) x / (double) smoothed));
        // Example: smoothed 110 Hz and x 219 Hz is about 11.9 semitones up.
        if (semitones > 11.5 && semitones < 12.5 && x > smoothed)
        {
            // An octave up: held off for four loops, then taken an octave down.
            if (++octaveCount <= 4)
            {
                held = smoothed;
                holdCount = holdLoops;
                publishReading (smoothed);
                return;
            }
            // From the fifth consecutive octave-up reading on, the value is halved and treated as
            // the same note.
            x = x / 2.0f;
        }
        else
        {
            octaveCount = 0;
        }

        const float m = pushMedian (x);
        // This is the distance in cents between the median and the smoothed value; the max with 1
        // keeps the log argument positive.
        const double change = 1200.0 * std::abs (std::log2 ((double) std::max (m, 1.0f) / (double) std::max (smoothed, 1.0f)));
        // Example: smoothed 110 and median 110.2 is about 3 cents, so smoothed moves 35% of the
        // way to 110.07; median 112 is about 31 cents, so smoothed jumps straight there.
        smoothed += (m - smoothed) * (change > 8.0 ? 1.0f : 0.35f);
    }

    held = smoothed;
    holdCount = holdLoops;
    // The note number updates from a note's first reading, while the full reading waits until the
    // median holds five entries.
    reading.noteNumber.store (nearestNote (semitonesFromA4 (smoothed, referencePitch (*processor))),
                              std::memory_order_relaxed);
    if (medianCount < 5)
        return;
    publishReading (smoothed);
}

// Stores hz and returns the median of the first medianCount ring entries. Example: 110, 111 and
// 220 give 111.
float VarnuProcessor::TunerThread::pushMedian (float hz)
{
    medianRing[(size_t) medianIndex] = hz;
    medianIndex = (medianIndex + 1) % (int) medianRing.size();
    medianCount = std::min (medianCount + 1, (std::int32_t) medianRing.size());

    // Insertion sort of the first medianCount entries.
    std::array<float, 5> sorted {};
    for (int i = 0; i < medianCount; ++i)
    {
        const float v = medianRing[(size_t) i];
        int j = i;
        for (; j > 0 && sorted[(size_t) (j - 1)] > v; --j)
            sorted[(size_t) j] = sorted[(size_t) (j - 1)];
        sorted[(size_t) j] = v;
    }
    // For an even count, this takes the upper of the two middle values.
    return sorted[(size_t) (medianCount / 2)];
}

void VarnuProcessor::TunerThread::publishReading (float f)
{
    auto& reading = processor->tunerReading;
    const double t = semitonesFromA4 (f, referencePitch (*processor));
    const std::int32_t note = nearestNote (t);
    // cents lies in -50..50. Example: 445 Hz against 440 gives t 69.196, so note 69 and +19.6
    // cents.
    const float cents = (float) ((t - (double) note) * 100.0);

    reading.noteNumber.store (note, std::memory_order_relaxed);
    reading.rawCents.store (cents, std::memory_order_relaxed);
    // Readings within 1 cent are shown as exactly in tune, while rawCents keeps the true value.
    reading.displayCents.store (std::abs (cents) < 1.0f ? 0.0f : cents, std::memory_order_relaxed);
    reading.frequencyHz.store (f, std::memory_order_relaxed);
    reading.valid.store (true, std::memory_order_relaxed);
}
