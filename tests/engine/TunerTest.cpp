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

//==============================================================================
// The tuner thread's loop, stepped by hand: the processor's own thread is
// stopped after preparation, so every loop below is one deterministic step().

namespace
{
// A prepared processor whose tuner thread is stopped: the test plays the
// audio thread's side through processBlock and steps the loop by hand.
struct TunerRig
{
    TunerRig()
    {
        p.prepareToPlay (kRate, 512);
        if (p.tunerThread == nullptr)
            ADD_FAILURE() << "preparation started no tuner thread";
        else
            p.tunerThread->stopThread (10000);
    }

    VarnuProcessor::TunerThread& loop() { return *p.tunerThread; }
    TunerHandoff& handoff() { return p.tunerHandoff; }
    const TunerReading& reading() const { return p.tunerReading; }

    // One stereo block with the guitar on channel 0.
    void feed (const float* x, int n)
    {
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        buffer.copyFrom (0, 0, x, n);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }

    // Plays the signal in 6 ms blocks with one tuner loop after each;
    // afterLoop (loop index) runs after every loop.
    template <typename AfterLoop>
    void play (const std::vector<float>& x, AfterLoop&& afterLoop)
    {
        int index = 0;
        for (size_t i = 0; i + kLoopSamples <= x.size(); i += kLoopSamples)
        {
            feed (x.data() + i, kLoopSamples);
            loop().step();
            afterLoop (index++);
        }
    }
    void play (const std::vector<float>& x) { play (x, [] (int) {}); }

    VarnuProcessor p;
    juce::AudioBuffer<float> buffer { 2, kLoopSamples };
};

class TunerLoop : public ::testing::Test, public TunerRig
{
};
} // namespace

TEST (TunerReadings, NameTheNoteAndCentsAgainstTheReferencePitch)
{
    struct Case { double hz; float reference; int note; double cents; bool active; };
    const Case cases[] = {
        { 440.0, 440.0f, 69, 0.0, true },
        { 441.0, 440.0f, 69, 3.93, true },
        { 440.0, 432.0f, 69, 31.77, true },
        { 441.0, 440.0f, 69, 3.93, false },
        { 82.41, 440.0f, 40, 0.07, true },
        { 415.0, 440.0f, 68, -1.34, false },
        { 185.0, 450.0f, 54, -38.85, true }, // F#3 read against A4 = 450 Hz
    };
    for (const auto& c : cases)
    {
        TunerRig rig;
        rig.p.tunerActive = c.active;
        rig.p.setParameterValue (ParamId::tuner_ref_pitch, c.reference);
        rig.play (pluck (c.hz, 1.0));
        const auto& r = rig.reading();
        ASSERT_TRUE (r.valid.load()) << c.hz;
        EXPECT_EQ (r.noteNumber.load(), c.note) << c.hz;
        EXPECT_NEAR (r.rawCents.load(), c.cents, 1.0) << c.hz << " against " << c.reference;
        EXPECT_NEAR (centsBetween (r.frequencyHz.load(), c.hz), 0.0, 1.0) << c.hz;
    }
}

TEST (TunerReadings, FollowLegatoNoteChanges)
{
    // The new note is struck while the old one still sounds. Its first
    // crossing only sets the phase, so no period spans the two notes (which
    // used to lock the tracker an octave low on changes like these).
    struct Case { double from, to; bool active; };
    const Case cases[] = { { 82.41, 98.0, false },   { 146.83, 196.0, false }, { 196.0, 246.94, false },
                           { 293.66, 349.23, false }, { 98.0, 82.41, false },   { 110.0, 146.83, true },
                           { 261.63, 329.63, true },  { 174.61, 440.0, true },  { 329.63, 246.94, true },
                           { 440.0, 329.63, true } };
    for (const auto& c : cases)
    {
        TunerRig rig;
        rig.p.tunerActive = c.active;
        rig.play (pluck (c.from, 0.6) + pluck (c.to, 0.8));
        EXPECT_NEAR (centsBetween (trackedHz (rig.handoff()), c.to), 0.0, 1.0) << c.from << " -> " << c.to;
        EXPECT_NEAR (centsBetween (rig.reading().frequencyHz.load(), c.to), 0.0, 1.0) << c.from << " -> " << c.to;
    }
}

TEST (TunerReadings, APlayedOctaveUpWhileThePreviousNoteIsHeldReadsAtThePreviousPitch)
{
    // The loop cannot tell a played octave from an overtone lock: it holds
    // the previous pitch for four loops and then takes the new one at half.
    TunerRig rig;
    rig.p.tunerActive = true;
    rig.play (pluck (196.0, 0.6));
    bool alwaysLow = true;
    rig.play (pluck (392.0, 0.8), [&] (int) {
        alwaysLow = alwaysLow && std::abs (centsBetween (rig.reading().frequencyHz.load(), 196.0)) < 5.0;
    });
    EXPECT_TRUE (alwaysLow);
    EXPECT_NEAR (centsBetween (trackedHz (rig.handoff()), 392.0), 0.0, 1.0); // the tracker itself is right
}

TEST_F (TunerLoop, HoldsTheLastPitchForTwoHundredLoopsAfterTheInputStopsThenGoesInvalid)
{
    play (pluck (196.0, 0.8));
    ASSERT_TRUE (reading().valid.load());
    const float lastPitch = reading().frequencyHz.load();

    int trackerLostAt = -1, invalidAt = -1;
    bool heldSteady = true;
    play (silence (2.5), [&] (int i) {
        if (trackerLostAt < 0 && ! handoff().trackerValid.load())
            trackerLostAt = i;
        if (invalidAt < 0 && ! reading().valid.load())
            invalidAt = i;
        if (invalidAt < 0)
            heldSteady = heldSteady && std::abs (reading().frequencyHz.load() - lastPitch) < 0.05f;
    });
    ASSERT_GE (trackerLostAt, 0);
    EXPECT_LE (trackerLostAt * kLoopSamples, (int) (0.16 * kRate)); // the tracker lets go after about 150 ms
    EXPECT_EQ (invalidAt - trackerLostAt, 200);
    EXPECT_TRUE (heldSteady);
}

TEST_F (TunerLoop, ANewNoteNamesItselfAtOnceAndTurnsValidOnTheFifthLoop)
{
    auto& t = loop();
    for (int i = 0; i < 5; ++i)
        t.processPitch (0.0f);
    ASSERT_FALSE (reading().valid.load());

    for (int i = 1; i <= 5; ++i)
    {
        t.processPitch (196.0f);
        EXPECT_EQ (reading().noteNumber.load(), 55) << i;
        EXPECT_EQ (reading().valid.load(), i == 5) << i;
    }
}

TEST_F (TunerLoop, TakesAnOctaveJumpOnlyAfterFourLoopsAndThenAtHalfItsFrequency)
{
    auto& t = loop();
    for (int i = 0; i < 10; ++i)
        t.processPitch (220.0f);
    ASSERT_FLOAT_EQ (reading().frequencyHz.load(), 220.0f);

    // 444 Hz is an octave above 222 Hz: held off four loops, then halved; the
    // median turns over on the seventh loop and 222 Hz (15.6 cents away) is
    // taken at once.
    const float expected[] = { 220, 220, 220, 220, 220, 220, 222, 222 };
    for (int i = 0; i < 8; ++i)
    {
        t.processPitch (444.0f);
        EXPECT_FLOAT_EQ (reading().frequencyHz.load(), expected[i]) << "loop " << i + 1;
        EXPECT_TRUE (reading().valid.load());
    }

    // Not an octave: taken through the median without hold-off.
    for (int i = 0; i < 3; ++i)
        t.processPitch (330.0f);
    EXPECT_FLOAT_EQ (reading().frequencyHz.load(), 330.0f);
}

TEST_F (TunerLoop, SmallChangesGlideAndLargeOnesAreTakenAtOnce)
{
    auto& t = loop();
    for (int i = 0; i < 6; ++i)
        t.processPitch (440.0f);

    // 441 Hz is 3.9 cents away: once the median has turned, 35 % per loop.
    for (int i = 0; i < 3; ++i)
        t.processPitch (441.0f);
    EXPECT_NEAR (reading().frequencyHz.load(), 440.35f, 1.0e-3f);
    t.processPitch (441.0f);
    EXPECT_NEAR (reading().frequencyHz.load(), 440.35f + 0.65f * 0.35f, 1.0e-3f);

    // A semitone is more than 8 cents: taken as soon as the median has it.
    for (int i = 0; i < 3; ++i)
        t.processPitch (466.16f);
    EXPECT_FLOAT_EQ (reading().frequencyHz.load(), 466.16f);
}

TEST_F (TunerLoop, ShowsZeroCentsWithinOneCentButKeepsTheRawValue)
{
    struct Case { float hz; float raw; float shown; };
    const Case cases[] = { { 440.2f, 0.787f, 0.0f }, { 439.8f, -0.787f, 0.0f }, { 441.0f, 3.930f, 3.930f },
                           { 445.0f, 19.56f, 19.56f }, { 452.9f, -49.97f, -49.97f }, { 427.0f, 48.08f, 48.08f } };
    for (const auto& c : cases)
    {
        loop().publishReading (c.hz);
        EXPECT_NEAR (reading().rawCents.load(), c.raw, 0.01f) << c.hz;
        EXPECT_NEAR (reading().displayCents.load(), c.shown, 0.01f) << c.hz;
        EXPECT_EQ (reading().frequencyHz.load(), c.hz);
        EXPECT_TRUE (reading().valid.load());
    }
    EXPECT_EQ (reading().noteNumber.load(), 68); // 427 Hz is G#4 and 48 cents

    // A reference that is not a positive number falls back to 440 Hz.
    p.setParameterValue (ParamId::tuner_ref_pitch, std::numeric_limits<float>::quiet_NaN());
    loop().publishReading (440.0f);
    EXPECT_EQ (reading().noteNumber.load(), 69);
    EXPECT_NEAR (reading().rawCents.load(), 0.0f, 1.0e-3f);
}

TEST_F (TunerLoop, AnswersAnOnsetOnce4096SamplesLaterAndHandsTheResultToTheTracker)
{
    p.tunerActive = true;
    play (silence (0.1));

    std::int64_t onset = -1;
    int answeredAt = -1;
    float answer = 0.0f;
    const auto note = pluck (330.0, 0.5);
    play (note, [&] (int i) {
        if (onset < 0)
            onset = handoff().onsetPosition.load();
        if (answeredAt < 0 && ! handoff().mpmRequest.load())
        {
            answeredAt = i;
            answer = handoff().mpmReady.load() ? handoff().mpmResult.load() : 0.0f;
            EXPECT_EQ (handoff().onsetPosition.load(), -1);
            // Waiting loops skip the smoothing: nothing was published yet.
            EXPECT_FALSE (reading().valid.load());
            // The window after the onset is complete, and was not complete a loop earlier.
            const auto published = (std::int64_t) handoff().publishedCount.load();
            EXPECT_GE (published - onset, 4096);
            EXPECT_LT (published - kLoopSamples - onset, 4096);
        }
    });
    ASSERT_GE (onset, 0);
    ASSERT_GE (answeredAt, 0);
    EXPECT_NEAR (centsBetween (answer, 330.0), 0.0, 5.0);
    EXPECT_FALSE (handoff().mpmReady.load()); // taken by the next block
    EXPECT_TRUE (reading().valid.load());
    EXPECT_NEAR (centsBetween (reading().frequencyHz.load(), 330.0), 0.0, 1.0);
}

TEST_F (TunerLoop, WaitsForAnOnsetStoredAheadOfThePublishedCount)
{
    // The front end stores the onset mid-block, ahead of publishedCount;
    // the loop must wait rather than read slots not yet written.
    p.tunerActive = true;
    play (pluck (330.0, 0.3));
    handoff().mpmRequest = false;
    handoff().mpmReady = false;

    const auto published = (std::int64_t) handoff().publishedCount.load();
    handoff().onsetPosition = published + 100;
    handoff().mpmRequest = true;
    for (int i = 0; i < 3; ++i)
        loop().step();
    EXPECT_TRUE (handoff().mpmRequest.load());
    EXPECT_EQ (handoff().onsetPosition.load(), published + 100);
    EXPECT_FALSE (handoff().mpmReady.load());
}

TEST_F (TunerLoop, DropsADetectionWhoseWindowTheAudioThreadHasOverwritten)
{
    p.tunerActive = false; // fill the ring without requests of its own
    play (pluck (330.0, 1.0));
    p.tunerActive = true;
    const auto published = (std::int64_t) handoff().publishedCount.load();

    struct Case { const char* what; std::int64_t onset; bool answered; };
    const Case cases[] = { { "window still in the ring", published - 5000, true },
                           { "window overwritten since", published - 9000, false } };
    for (const auto& c : cases)
    {
        handoff().mpmReady = false;
        handoff().onsetPosition = c.onset;
        handoff().mpmRequest = true;
        loop().step();
        EXPECT_FALSE (handoff().mpmRequest.load()) << c.what;
        EXPECT_EQ (handoff().onsetPosition.load(), -1) << c.what;
        EXPECT_EQ (handoff().mpmReady.load(), c.answered) << c.what;
    }
}

TEST (TunerReadings, OnlySmoothTheTrackerWhenTheEngineIsOffOrTheTunerInactive)
{
    struct Case { bool active; float mpm; };
    for (const auto& c : { Case { false, 1.0f }, Case { true, 0.0f } })
    {
        TunerRig rig;
        rig.p.tunerActive = c.active;
        rig.p.setParameterValue (ParamId::tuner_mpm_on, c.mpm);
        const auto note = pluck (247.0, 1.0);
        const auto half = note.begin() + (long) (note.size() / 2);
        rig.play (std::vector<float> (note.begin(), half));
        // A request left over from before: not served.
        rig.handoff().onsetPosition = 0;
        rig.handoff().mpmRequest = true;
        rig.play (std::vector<float> (half, note.end()));
        EXPECT_TRUE (rig.handoff().mpmRequest.load());
        EXPECT_FALSE (rig.handoff().mpmReady.load());
        EXPECT_TRUE (rig.reading().valid.load());
        EXPECT_NEAR (centsBetween (rig.reading().frequencyHz.load(), 247.0), 0.0, 1.0);
    }
}

TEST_F (TunerLoop, RechecksAHeldPitchEveryTwentyFiveLoopsAndCorrectsOnlyClearDisagreements)
{
    p.tunerActive = true;
    play (pluck (330.0, 0.6));
    handoff().mpmReady = false;

    struct Case { float trackerHz; bool corrected; };
    for (const auto& c : { Case { 311.13f, true }, Case { 329.0f, false } })
    {
        // Hold the tracker's pitch still and let the loop run on its own.
        handoff().trackerFrequency = c.trackerHz;
        handoff().trackerValid = true;
        int checks = 0;
        for (int i = 0; i < 75; ++i)
        {
            loop().step();
            if (handoff().mpmReady.exchange (false))
            {
                ++checks;
                EXPECT_NEAR (centsBetween (handoff().mpmResult.load(), 330.0), 0.0, 5.0);
            }
        }
        EXPECT_EQ (checks, c.corrected ? 3 : 0) << c.trackerHz;
    }
}

TEST_F (TunerLoop, UsesFortyEightKilohertzWhenNoRateIsKnownYet)
{
    VarnuProcessor fresh; // never prepared, never processed: the shared rate is 0
    VarnuProcessor::TunerThread t (fresh);
    fresh.tunerActive = true;
    auto& h = fresh.tunerHandoff;
    const auto tone = pluck (330.0, 8192.0 / 48000.0);
    for (size_t i = 0; i < tone.size(); ++i)
        h.ring[i].store (tone[i]);
    h.writeLimit = 8192;
    h.publishedCount = 8192;
    h.onsetPosition = 0;
    h.mpmRequest = true;
    t.step();
    ASSERT_TRUE (h.mpmReady.load());
    EXPECT_NEAR (centsBetween (h.mpmResult.load(), 330.0), 0.0, 5.0);
}

TEST (TunerThread, RunsBesideTheAudioThreadAndKeepsReading)
{
    // The real thread runs while the test thread plays the audio side; what
    // it managed to do is timing-dependent, so only the state after stopping
    // it and stepping on by hand is checked.
    VarnuProcessor p;
    p.prepareToPlay (kRate, 512);
    p.tunerActive = true;
    ASSERT_TRUE (p.isTunerThreadRunning());

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    const auto play = [&] (const std::vector<float>& x, bool stepAfterEachBlock) {
        for (size_t i = 0; i + 128 <= x.size(); i += 128)
        {
            buffer.clear();
            buffer.copyFrom (0, 0, x.data() + i, 128);
            p.processBlock (buffer, midi);
            (void) p.tunerReading.frequencyHz.load(); // the editor's side of the reading
            if (stepAfterEachBlock && (i / 128) % 2 == 1)
                p.tunerThread->step();
        }
    };
    play (pluck (146.83, 1.5) + silence (0.2) + pluck (220.0, 1.0), false);

    p.tunerThread->stopThread (10000);
    play (pluck (220.0, 0.5), true);
    EXPECT_TRUE (p.tunerReading.valid.load());
    EXPECT_NEAR (centsBetween (p.tunerReading.frequencyHz.load(), 220.0), 0.0, 1.0);
    p.releaseResources();
    EXPECT_FALSE (p.isTunerThreadRunning());
}
