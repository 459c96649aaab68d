#include <gtest/gtest.h>

#include "shared/engine/PitchTracker.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLoopSamples = 288; // 6 ms of audio at 48 kHz between tuner loops

double centsBetween (double f, double reference) { return 1200.0 * std::log2 (f / reference); }

// A plucked string: eight harmonics at 1/h, the higher ones dying faster.
std::vector<float> pluck (double hz, double seconds, double fs = kRate, double amplitude = 0.3)
{
    std::vector<float> x ((size_t) (seconds * fs));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / fs;
        double s = 0.0;
        for (int h = 1; h <= 8; ++h)
            s += std::exp (-t * (1.5 + 0.8 * h)) * std::sin (2.0 * dsp::pi * hz * h * t + 0.3 * h) / h;
        x[i] = (float) (amplitude * s);
    }
    return x;
}

std::vector<float> sine (double hz, double seconds, double fs = kRate, double amplitude = 0.2)
{
    std::vector<float> x ((size_t) (seconds * fs));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (amplitude * std::sin (2.0 * dsp::pi * hz * (double) i / fs));
    return x;
}

std::vector<float> operator+ (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

std::vector<float> silence (double seconds, double fs = kRate) { return std::vector<float> ((size_t) (seconds * fs), 0.0f); }

// Runs a signal through a tracker in blocks, as the audio thread would.
void track (PitchTracker& tracker, TunerHandoff& handoff, const std::vector<float>& x, double fs = kRate,
            bool mpmEnabled = false, int block = 256)
{
    for (size_t i = 0; i < x.size(); i += (size_t) block)
        tracker.process (x.data() + i, (int) std::min ((size_t) block, x.size() - i), fs, handoff, mpmEnabled);
}

double trackedHz (const TunerHandoff& h) { return h.trackerValid.load() ? (double) h.trackerFrequency.load() : 0.0; }
} // namespace

//==============================================================================
// The audio-thread front end on its own.

TEST (PitchTracker, FollowsPluckedStringsAcrossTheGuitarsRange)
{
    struct Case { double hz; double fs; };
    const Case cases[] = { { 82.41, 48000 }, { 110.0, 44100 }, { 146.83, 48000 }, { 196.0, 96000 },
                           { 246.94, 44100 }, { 329.63, 48000 }, { 440.0, 48000 }, { 880.0, 48000 } };
    for (const auto& c : cases)
    {
        PitchTracker tracker;
        TunerHandoff handoff;
        tracker.prepare();
        track (tracker, handoff, pluck (c.hz, 0.8, c.fs), c.fs);
        ASSERT_TRUE (handoff.trackerValid.load()) << c.hz;
        EXPECT_NEAR (centsBetween (handoff.trackerFrequency.load(), c.hz), 0.0, 1.0) << c.hz << " Hz at " << c.fs;
        EXPECT_TRUE (tracker.isLocked());
    }
}

TEST (PitchTracker, FillsTheRingWithTheDcBlockedInputAndPublishesTheCount)
{
    PitchTracker tracker;
    TunerHandoff handoff;
    tracker.prepare();

    // A constant input decays through the DC blocker: y[0] = 1, y[k] = R^k.
    const std::vector<float> dc (1000, 1.0f);
    track (tracker, handoff, dc, kRate, false, 300);
    EXPECT_EQ (handoff.publishedCount.load(), 1000u);
    EXPECT_EQ (handoff.writeCount, 1000u);
    const float r = (float) (1.0 - 2.0 * dsp::pi * 20.0 / kRate);
    EXPECT_FLOAT_EQ (handoff.ring[0].load(), 1.0f);
    EXPECT_NEAR (handoff.ring[1].load(), r, 1.0e-6f);
    EXPECT_NEAR (handoff.ring[999].load(), std::pow (r, 999.0f), 1.0e-4f);

    // Counts keep running past the ring's length and wrap into it.
    track (tracker, handoff, silence (0.2), kRate);
    EXPECT_EQ (handoff.publishedCount.load(), 1000u + 9600u);
}

TEST (PitchTracker, OnsetsRequestDetectionOnlyWhenTheEngineIsOn)
{
    for (const bool mpm : { false, true })
    {
        PitchTracker tracker;
        TunerHandoff handoff;
        tracker.prepare();
        track (tracker, handoff, silence (0.1) + pluck (330.0, 0.05), kRate, mpm);
        EXPECT_TRUE (tracker.isNoteActive());
        EXPECT_EQ (handoff.mpmRequest.load(), mpm);
        if (mpm)
        {
            // The onset lies just after the silence, inside the pluck's first block.
            const auto onset = handoff.onsetPosition.load();
            EXPECT_GT (onset, 4800);
            EXPECT_LT (onset, 4800 + 256);
        }
        else
        {
            EXPECT_EQ (handoff.onsetPosition.load(), -1);
        }
    }
}

TEST (PitchTracker, InvalidatesAboutOneHundredFiftyMillisecondsAfterTheInputStops)
{
    PitchTracker tracker;
    TunerHandoff handoff;
    tracker.prepare();
    track (tracker, handoff, pluck (196.0, 0.5), kRate, false, 48);
    ASSERT_TRUE (handoff.trackerValid.load());

    // Count 1 ms blocks of silence until the tracker lets go.
    int ms = 0;
    const auto quiet = silence (0.001);
    while (handoff.trackerValid.load() && ms < 1000)
    {
        track (tracker, handoff, quiet, kRate, false, 48);
        ++ms;
    }
    EXPECT_GE (ms, 140);
    EXPECT_LE (ms, 165);
    EXPECT_FALSE (tracker.isLocked());
    EXPECT_EQ (tracker.trackedPeriod(), 0.0f);
}

TEST (PitchTracker, DetectorResultCorrectsThePeriodAndUnlocksOnABigDisagreement)
{
    PitchTracker tracker;
    TunerHandoff handoff;
    tracker.prepare();
    track (tracker, handoff, pluck (220.0, 0.4), kRate, true);
    ASSERT_TRUE (tracker.isLocked());
    const float period = tracker.trackedPeriod();
    EXPECT_NEAR (period, kRate / 220.0, 0.5);

    // Within 12 %: the period is replaced, the lock stays.
    handoff.mpmResult = 225.0f;
    handoff.mpmReady = true;
    track (tracker, handoff, std::vector<float> (1, 0.0f), kRate, true);
    EXPECT_FALSE (handoff.mpmReady.load());
    EXPECT_TRUE (tracker.isLocked());

    // Ignored while the engine is off for this block.
    handoff.mpmResult = 110.0f;
    handoff.mpmReady = true;
    track (tracker, handoff, std::vector<float> (1, 0.0f), kRate, false);
    EXPECT_TRUE (handoff.mpmReady.load());
    EXPECT_TRUE (tracker.isLocked());

    // An octave away: unlocked, period taken from the detector.
    track (tracker, handoff, std::vector<float> (1, 0.0f), kRate, true);
    EXPECT_FALSE (handoff.mpmReady.load());
    EXPECT_FALSE (tracker.isLocked());
    EXPECT_FLOAT_EQ (tracker.trackedPeriod(), (float) (kRate / 110.0));
}

TEST (PitchTracker, RelocksQuicklyWhenPeriodsJumpOutsideTheLockedRange)
{
    // A steady tone that changes pitch without a new attack (no onset): a
    // period 1.5 times the locked one relocks after three periods, where the
    // median alone would need half the ring to turn over.
    const double from = 300.0, to = 200.0;
    auto x = sine (from, 0.5);
    const double phase = 2.0 * dsp::pi * from * (double) x.size() / kRate;
    const size_t changeAt = x.size();
    for (int i = 0; i < (int) (0.3 * kRate); ++i)
        x.push_back ((float) (0.2 * std::sin (phase + 2.0 * dsp::pi * to * i / kRate)));

    PitchTracker tracker;
    TunerHandoff handoff;
    tracker.prepare();
    track (tracker, handoff, std::vector<float> (x.begin(), x.begin() + (long) changeAt), kRate, true, 1);
    ASSERT_NEAR (trackedHz (handoff), from, 0.5);
    handoff.mpmRequest = false;

    int samples = 0;
    for (size_t i = changeAt; i < x.size() && std::abs (trackedHz (handoff) - to) > 1.0; ++i, ++samples)
        tracker.process (&x[i], 1, kRate, handoff, true);
    EXPECT_FALSE (handoff.mpmRequest.load()); // no onset was seen
    EXPECT_NEAR (trackedHz (handoff), to, 1.0);
    EXPECT_LT (samples, (int) (8 * kRate / to)); // within eight of the new periods
}

TEST (PitchTracker, ANoteAfterTheTrackerLetGoIsMeasuredFromItsOwnPeriods)
{
    // A 330 Hz note, silence until the tracker lets go, then a 196 Hz note
    // too quiet to count as an onset (its fast envelope stays under 0.0025):
    // no onset clears the period ring, so the new median must not come from
    // the old note's periods.
    PitchTracker tracker;
    TunerHandoff handoff;
    tracker.prepare();
    track (tracker, handoff, sine (330.0, 0.5), kRate, true);
    ASSERT_NEAR (trackedHz (handoff), 330.0, 0.5);
    handoff.mpmRequest = false;

    track (tracker, handoff, silence (0.3), kRate, true);
    ASSERT_FALSE (handoff.trackerValid.load());

    bool sawOldPitch = false;
    const auto next = sine (196.0, 0.3, kRate, 0.003);
    for (size_t i = 0; i < next.size(); i += 64)
    {
        tracker.process (&next[i], 64, kRate, handoff, true);
        sawOldPitch = sawOldPitch || std::abs (trackedHz (handoff) - 330.0) < 5.0;
    }
    EXPECT_FALSE (handoff.mpmRequest.load());
    EXPECT_FALSE (sawOldPitch);
    EXPECT_NEAR (trackedHz (handoff), 196.0, 0.5);
}

TEST (PitchTracker, SurvivesNonFiniteInputAndAbsurdSampleRates)
{
    PitchTracker tracker;
    TunerHandoff handoff;
    tracker.prepare();
    std::vector<float> bad (512, std::numeric_limits<float>::quiet_NaN());
    bad[3] = std::numeric_limits<float>::infinity();
    track (tracker, handoff, bad);
    for (const double fs : { 0.0, -1.0, 1.0, 100.0, 1.0e12, std::numeric_limits<double>::quiet_NaN() })
        track (tracker, handoff, pluck (110.0, 0.02), fs);

    // And still tracks afterwards.
    track (tracker, handoff, silence (0.3) + pluck (146.83, 0.6));
    EXPECT_NEAR (centsBetween (trackedHz (handoff), 146.83), 0.0, 1.0);
    for (int i = 0; i < TunerHandoff::ringSize; ++i)
        ASSERT_TRUE (std::isfinite (handoff.ring[(size_t) i].load())) << i;
}

//==============================================================================
// The McLeod detector.

TEST (PitchDetector, FindsTheFundamentalOfPluckedTonesAtTheDecimatedRate)
{
    std::array<float, 1024> nsdf {};
    for (const double hz : { 82.41, 110.0, 196.0, 329.63, 440.0, 659.26 })
    {
        const auto x = pluck (hz, 1024.0 / 12000.0, 12000.0);
        float clarity = 0.0f;
        const float found = detectPitchMpm (nsdf.data(), x.data(), 12000.0f, clarity);
        EXPECT_NEAR (centsBetween (found, hz), 0.0, 5.0) << hz;
        EXPECT_GT (clarity, 0.9f) << hz;
        EXPECT_FLOAT_EQ (nsdf[0], 1.0f);
    }
}

TEST (PitchDetector, ReturnsZeroWhenThereIsNothingToFind)
{
    std::array<float, 1024> nsdf {};
    const std::vector<float> quiet (1024, 0.0f);
    const auto tone = sine (440.0, 1024.0 / 12000.0, 12000.0);
    const auto low = sine (40.0, 1024.0 / 12000.0, 12000.0); // period 300 lags, beyond the longest of 171
    struct Case { const char* what; const float* x; float rate; };
    const Case cases[] = {
        { "silence", quiet.data(), 12000.0f },
        { "pitch below the lag range", low.data(), 12000.0f },
        { "rate too low for any lag range", tone.data(), 100.0f },
        { "zero rate", tone.data(), 0.0f },
        { "non-finite rate", tone.data(), std::numeric_limits<float>::infinity() },
    };
    for (const auto& c : cases)
    {
        float clarity = 1.0f;
        EXPECT_EQ (detectPitchMpm (nsdf.data(), c.x, c.rate, clarity), 0.0f) << c.what;
        EXPECT_EQ (clarity, 0.0f) << c.what;
    }
}
