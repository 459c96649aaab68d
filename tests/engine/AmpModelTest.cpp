/*
 * Exercises AmpModel on its own by feeding it sine blocks through the helper run and comparing
 * outputs sample for sample, often against a second, freshly prepared model given the same input.
 * Each test calls prepare first, except where the unprepared case is the point, then calls process
 * once per block with an AmpParams record and an on/off smoother whose current value is the wet
 * share. Power tables are built with prebuildPowerTable and read back through powerTables and
 * currentPowerTable. The rest section feeds silence until isResting reports true, then checks what
 * wakes the model.
 */
#include <gtest/gtest.h>

#include "shared/engine/AmpModel.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

// The record a voicing-0 amp with the parameters' defaults would get.
AmpParams typicalParams()
{
    // Fields not set here keep whatever a plain AmpParams gives them, and tests that tweak one
    // field compare against this baseline.
    AmpParams p;
    p.preampGain = 0.3f;
    p.powerDrive = 0.3f;
    p.cabLpfMax = 11500.0f;
    p.ampAdaa = true;
    p.pentodeAdaa = true;
    p.otMagneticMemory = true;
    p.millerMode = 2;
    p.ltpImbalance = true;
    p.swellBloom = true;
    p.biasExcursion = true;
    p.powerGridClamp = true;
    p.otLeakage = true;
    p.microCrossover = true;
    p.nfbHfRolloff = true;
    p.midScoop = true;
    p.prePiHpf = true;
    p.nfbSolver = 1;
    p.presence = 0.3f;
    p.depth = 0.4f;
    p.reactiveLoadOn = true;
    p.reactiveLoadHz = 131.6f;
    p.reactiveLoadDepthDb = -18.9f;
    p.reactiveLoadQ = 1.76f;
    p.firstStageCurve = 0;
    return p;
}

// A voicing's heaviest settings: Modern, curve 4 at 350 V, seven Newton steps.
AmpParams modernParams()
{
    // Starts from the typical record, so only the six fields below differ; 350 V is the unclamped
    // value the power-table test looks up.
    AmpParams p = typicalParams();
    p.voicing = 3;
    p.powerCurve = 4;
    p.pentodeVsg = 350.0f;
    p.nfbIterations = 7;
    p.nfbAmount = 0.22f;
    p.preampGain = 0.8f;
    return p;
}

std::vector<float> sine (int n, double freq, float amplitude, int offset = 0)
{
    // offset continues the phase of an earlier call, so sine (n, f, a, k) gives samples k to k + n
    // - 1 of the same wave; the switching-off test uses kBlock * 20 to pick up right after a
    // 20-block run.
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * 3.14159265358979 * freq * (i + offset) / kRate);
    return x;
}

juce::SmoothedValue<float> settledSmoother (float value)
{
    juce::SmoothedValue<float> s;
    // 0.015 s at 48 kHz is 720 samples of ramp, the length the switching-off test counts blocks
    // against; setting current and target together leaves the smoother settled with nothing
    // pending.
    s.reset ((int) std::floor (0.015 * kRate));
    s.setCurrentAndTargetValue (value);
    return s;
}

// Runs the signal through the model in blocks; returns the output.
std::vector<float> run (AmpModel& m, const AmpParams& p, juce::SmoothedValue<float>& onOff, bool on,
                        std::vector<float> x, int block = kBlock)
{
    // x is taken by value and processed in place, so the caller's vector is left alone and the
    // return is the output; the last block is shortened when the size is not a multiple of block,
    // e.g. 100 samples in blocks of 64 run as 64 then 36.
    for (size_t i = 0; i < x.size(); i += (size_t) block)
        m.process (x.data() + i, (int) std::min<size_t> ((size_t) block, x.size() - i), p, onOff, on);
    return x;
}

float peakOf (const std::vector<float>& x, size_t from = 0)
{
    // from skips the start so a test can measure only the settled part, e.g. from kRate / 2 for
    // the second half of a one-second tone.
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (! std::isfinite (v))
            return false;
    return true;
}
} // namespace

TEST (AmpModel, SkippedBlocksPassUnchangedAndFreezeTheModel)
{
    // Eight blocks, split into four that warm both models and four that are compared.
    const auto input = sine (kBlock * 8, 220.0, 0.3f);

    for (int oversampling : { 0, 3 })
    {
        auto p = typicalParams();
        p.oversampling = oversampling;

        // Mix below 0.001 with the amp on: the block is untouched.
        AmpModel a, b;
        a.prepare (kRate, kBlock);
        b.prepare (kRate, kBlock);
        auto onA = settledSmoother (1.0f), onB = settledSmoother (1.0f);

        // a and b get the same first half, so any later difference between them can only come from
        // the quiet block that a alone receives.
        const std::vector<float> first (input.begin(), input.begin() + kBlock * 4);
        const std::vector<float> last (input.begin() + kBlock * 4, input.end());
        run (a, p, onA, true, first);
        run (b, p, onB, true, first);

        auto quiet = p;
        quiet.mix = 0.0005f;
        EXPECT_EQ (run (a, quiet, onA, true, last), last) << oversampling;

        // ... and the model resumes exactly where it stopped.
        EXPECT_EQ (run (a, p, onA, true, last), run (b, p, onB, true, last)) << oversampling;

        // Switched off with the ramp finished: untouched, the smoother stays at 0.
        auto off = settledSmoother (0.0f);
        // on is false and the smoother already sits at 0, so nothing is left to ramp and the block
        // must come back bit for bit equal.
        EXPECT_EQ (run (a, p, off, false, last), last) << oversampling;
        EXPECT_EQ (off.getCurrentValue(), 0.0f);
        EXPECT_FALSE (off.isSmoothing());
    }
}

TEST (AmpModel, SwitchingOffCrossfadesToTheDryInputOverTheRamp)
{
    for (int oversampling : { 0, 1 })
    {
        AmpModel m;
        m.prepare (kRate, kBlock);
        auto p = typicalParams();
        p.oversampling = oversampling;
        auto onOff = settledSmoother (1.0f);
        // Twenty blocks at full wet level put the model in a running state before it is switched
        // off.
        run (m, p, onOff, true, sine (kBlock * 20, 220.0, 0.3f));

        // 720 samples of ramp: blocks 1 to 11 are mixed, the rest pass dry.
        const auto x = sine (kBlock * 16, 220.0, 0.3f, kBlock * 20);
        const auto y = run (m, p, onOff, false, x);
        // The 720-sample ramp ends at sample 719, inside the block spanning 704 to 767, so sample
        // 700 is surely mixed and 768, the next block's start, is the first surely dry.
        EXPECT_NE (std::vector<float> (y.begin(), y.begin() + 700), std::vector<float> (x.begin(), x.begin() + 700));
        EXPECT_EQ (std::vector<float> (y.begin() + 768, y.end()), std::vector<float> (x.begin() + 768, x.end()));
        // 16 blocks are 1024 samples, longer than the 720-sample ramp, so the smoother has
        // finished.
        EXPECT_FALSE (onOff.isSmoothing());

        // On again: it fades back in from its old states.
        const auto back = run (m, p, onOff, true, x);
        EXPECT_NE (back, x);
        EXPECT_TRUE (allFinite (back));
    }
}

TEST (AmpModel, ChoosesItsOversamplerAndFallsBackToTheBaseRate)
{
    // x serves only the unprepared model; the prepared cases build their own sine of the case's
    // block length.
    const auto x = sine (kBlock * 4, 220.0, 0.3f);
    auto p = typicalParams();

    {
        // Before preparation there are no oversamplers.
        AmpModel m;
        auto onOff = settledSmoother (1.0f);
        p.oversampling = 3;
        EXPECT_TRUE (allFinite (run (m, p, onOff, true, x)));
        // Unprepared, setting 3 still runs and reports a factor of 1, the base rate.
        EXPECT_EQ (m.lastOversamplingFactor(), 1);
    }

    AmpModel m;
    m.prepare (kRate, kBlock);
    auto onOff = settledSmoother (1.0f);
    struct Case { int setting; int block; int factor; };
    // Settings 0 to 3 give factors 1, 2, 4 and 8, two to the setting, when the block fits the
    // prepared 64; a 128-sample block or a negative setting gives the base rate. One model serves
    // every case, so changing the factor between blocks is exercised too.
    const Case cases[] = {
        { 0, kBlock, 1 }, { 1, kBlock, 2 }, { 2, kBlock, 4 }, { 3, kBlock, 8 },
        { 3, kBlock * 2, 1 }, // longer than prepared: base rate
        { -1, kBlock, 1 },
    };
    for (const auto& c : cases)
    {
        p.oversampling = c.setting;
        const auto y = run (m, p, onOff, true, sine (c.block, 220.0, 0.3f), c.block);
        EXPECT_EQ (m.lastOversamplingFactor(), c.factor) << c.setting << " / " << c.block;
        EXPECT_TRUE (allFinite (y));
    }
}

TEST (AmpModel, SustainedLoudInputStaysBelowFullScale)
{
    // Every pairing of three oversampling settings with both channels, on the heaviest voicing.
    for (int oversampling : { 0, 1, 3 })
        for (bool channel2 : { false, true })
        {
            AmpModel m;
            m.prepare (kRate, kBlock);
            auto p = modernParams();
            p.oversampling = oversampling;
            p.channel2 = channel2;
            p.volume = 7.0f; // amp_volume at its top
            p.preampVolume = 2.0f;
            p.mix = 1.0f;
            auto onOff = settledSmoother (1.0f);

            // One second of a full-scale 110 Hz tone; the peak is read from sample 24000 on, after
            // the level has settled.
            const auto y = run (m, p, onOff, true, sine ((int) kRate, 110.0, 1.0f));
            const float steady = peakOf (y, (size_t) kRate / 2);
            EXPECT_LE (steady, 1.0f) << oversampling << " ch2 " << channel2;
            EXPECT_GT (steady, 0.85f) << oversampling << " ch2 " << channel2; // the limiter is working
        }
}

TEST (AmpModel, EveryPreampAndSolverGivesAFiniteAudibleOutput)
{
    // Each case names itself and edits a copy of the typical record; tweak is a plain function
    // pointer, so the lambdas capture nothing.
    struct Case { const char* what; void (*tweak) (AmpParams&); };
    const Case cases[] = {
        { "typical", [] (AmpParams&) {} },
        { "fixed-point solver", [] (AmpParams& p) { p.nfbSolver = 0; } },
        { "one-sample feedback", [] (AmpParams& p) { p.nfbMethod = 0; } },
        { "no ADAA", [] (AmpParams& p) { p.ampAdaa = false; p.pentodeAdaa = false; } },
        { "polynomial preamp and tanh PI", [] (AmpParams& p) { p.preCurve = 0; p.piCurve = 0; p.preampGain = 0.9f; } },
        { "mu44 / mu60 first stage", [] (AmpParams& p) { p.firstStageCurve = 1; p.preampGain = 0.9f; p.legacyDc = true; } },
        { "mu60 first stage", [] (AmpParams& p) { p.firstStageCurve = 2; p.millerMode = 1; } },
        { "biased PI", [] (AmpParams& p) { p.piCurve = 2; } },
        { "soft-clip power curve", [] (AmpParams& p) { p.powerCurve = 0; } },
        { "channel 2 Black", [] (AmpParams& p) { p.channel2 = true; p.voicing = 0; } },
        { "channel 2 Thirty", [] (AmpParams& p) { p.channel2 = true; p.voicing = 1; } },
        { "channel 2 Plexi", [] (AmpParams& p) { p.channel2 = true; p.voicing = 2; } },
        { "channel 2 Modern", [] (AmpParams& p) { p.channel2 = true; p.voicing = 3; } },
        { "channel 2 extreme", [] (AmpParams& p) { p.channel2 = true; p.ch2Extreme = true; } },
        { "anti-alias filter", [] (AmpParams& p) { p.antiAliasHz = 9000.0f; p.oversampling = 2; } },
        { "voicing out of range", [] (AmpParams& p) { p.voicing = 17; } },
    };
    // The voicing-17 case lies past the four voicings the other cases use and must still come out
    // finite and audible.
    for (const auto& c : cases)
    {
        AmpModel m;
        m.prepare (kRate, kBlock);
        auto p = typicalParams();
        c.tweak (p);
        auto onOff = settledSmoother (1.0f);
        // 200 blocks are 12800 samples; the peak over the second half must pass 0.01, so a case
        // that runs but falls silent also fails.
        const auto y = run (m, p, onOff, true, sine (kBlock * 200, 196.0, 0.3f));
        EXPECT_TRUE (allFinite (y)) << c.what;
        EXPECT_GT (peakOf (y, y.size() / 2), 0.01f) << c.what;
    }
}

TEST (AmpModel, LowPreampGainBypassesTheStageCurves)
{
    // At a preamp gain of 0.25 or less the stage amounts are 0: the curve
    // choice makes no difference at all.
    const auto x = sine (kBlock * 40, 330.0, 0.4f);
    // Indexed by curve, so outputs[0] and outputs[1] hold curves 0 and 1.
    std::vector<float> outputs[2];
    for (int curve : { 0, 1 })
    {
        AmpModel m;
        m.prepare (kRate, kBlock);
        auto p = typicalParams();
        p.preampGain = 0.2f;
        p.preCurve = curve;
        auto onOff = settledSmoother (1.0f);
        outputs[curve] = run (m, p, onOff, true, x);
    }
    EXPECT_EQ (outputs[0], outputs[1]);
}

TEST (AmpModel, UsesOnlyPrebuiltPowerTablesAndNeverBuildsOne)
{
    // modernParams asks for curve 4 at 350 V with pentode ADAA on, so every block looks up the (4,
    // 350) table.
    auto p = modernParams();
    const auto x = sine (kBlock * 4, 220.0, 0.3f);

    {
        // Prebuilt for the unclamped 350 V the block looks up.
        AmpModel m;
        m.prepare (kRate, kBlock);
        m.prebuildPowerTable (4, 350.0f);
        // ASSERT stops this scope if prebuilding did not add exactly one entry, since the later
        // counts compare against 1.
        ASSERT_EQ (m.powerTables().size(), 1);
        auto onOff = settledSmoother (1.0f);
        run (m, p, onOff, true, x);
        EXPECT_EQ (m.currentPowerTable(), m.powerTables().find (4, 350));
        EXPECT_NE (m.currentPowerTable(), nullptr);
        // The size staying at 1 is the check that process built nothing of its own.
        EXPECT_EQ (m.powerTables().size(), 1);
    }
    {
        // Missing: the block evaluates the curve directly and builds nothing.
        AmpModel m;
        m.prepare (kRate, kBlock);
        // 300 is not the 350 the block looks up, so the lookup misses.
        m.prebuildPowerTable (4, 300.0f);
        auto onOff = settledSmoother (1.0f);
        const auto y = run (m, p, onOff, true, x);
        EXPECT_EQ (m.currentPowerTable(), nullptr);
        EXPECT_EQ (m.powerTables().size(), 1);
        EXPECT_TRUE (allFinite (y));

        // ... and pentode ADAA off holds no table either.
        m.prebuildPowerTable (4, 350.0f);
        p.pentodeAdaa = false;
        run (m, p, onOff, true, x);
        EXPECT_EQ (m.currentPowerTable(), nullptr);
    }

    // Curves without a table and voltages without a slot build nothing.
    AmpModel m;
    // This model is never prepared; the four inputs are two curve numbers and two voltages that
    // must all leave the collection empty.
    for (auto [curve, vsg] : { std::pair { 0, 250.0f }, { 5, 250.0f }, { 2, std::numeric_limits<float>::quiet_NaN() },
                               { 2, 5000.0f } })
        m.prebuildPowerTable (curve, vsg);
    EXPECT_EQ (m.powerTables().size(), 0);
}

TEST (AmpModel, ABlockThatPoisonsTheStateResetsTheModel)
{
    for (int oversampling : { 0, 2 })
    {
        auto p = typicalParams();
        p.oversampling = oversampling;

        AmpModel m;
        m.prepare (kRate, kBlock);
        auto onOff = settledSmoother (1.0f);
        run (m, p, onOff, true, sine (kBlock * 10, 220.0, 0.3f));

        auto poisoned = sine (kBlock, 220.0, 0.3f);
        // One NaN and one infinity inside an otherwise normal block.
        poisoned[10] = std::numeric_limits<float>::quiet_NaN();
        poisoned[20] = std::numeric_limits<float>::infinity();
        const auto y = run (m, p, onOff, true, poisoned);
        // The poisoned block's own output must already be finite, not just the blocks after it.
        EXPECT_TRUE (allFinite (y)) << oversampling;

        // The next blocks are those of a freshly prepared model.
        AmpModel fresh;
        fresh.prepare (kRate, kBlock);
        auto freshOnOff = settledSmoother (1.0f);
        const auto x = sine (kBlock * 20, 220.0, 0.3f);
        const auto after = run (m, p, onOff, true, x);
        // Exact equality with a fresh model shows that every state was cleared, in both the plain
        // and the oversampled run.
        EXPECT_EQ (after, run (fresh, p, freshOnOff, true, x)) << oversampling;
        EXPECT_GT (peakOf (after), 0.01f) << oversampling;
    }
}

TEST (AmpModel, ResetClearsEveryStateAndKeepsTheTables)
{
    // fresh is the reference, a model that has never processed anything.
    AmpModel m, fresh;
    m.prepare (kRate, kBlock);
    fresh.prepare (kRate, kBlock);
    m.prebuildPowerTable (4, 350.0f);
    const auto p = modernParams();
    auto onOff = settledSmoother (1.0f), freshOnOff = settledSmoother (1.0f);
    run (m, p, onOff, true, sine (kBlock * 30, 220.0, 0.5f));

    m.reset();
    // The table count and sample rate survive reset, so processing resumes with no new prepare
    // call.
    EXPECT_EQ (m.powerTables().size(), 1);
    EXPECT_EQ (m.getSampleRate(), kRate);
    // fresh gets the same table so both models take the table path; without it fresh would
    // evaluate the curve directly and the outputs could differ.
    fresh.prebuildPowerTable (4, 350.0f);
    const auto x = sine (kBlock * 10, 150.0, 0.5f);
    EXPECT_EQ (run (m, p, onOff, true, x), run (fresh, p, freshOnOff, true, x));
}

//==============================================================================
// Rest: fed exact silence long enough, the amp holds its states and gives
// silence; anything that could make it sound wakes it in the same block.
namespace
{
// Feeds zero blocks until the model rests; returns the seconds it took, or -1.
double silenceUntilRest (AmpModel& m, const AmpParams& p, juce::SmoothedValue<float>& onOff, double limitSeconds)
{
    std::vector<float> zeros ((size_t) kBlock, 0.0f);
    // The limit is in samples: 30 s at 48 kHz is 1,440,000, or 22,500 blocks of 64.
    for (int b = 0; b * kBlock < (int) (limitSeconds * kRate); ++b)
    {
        // process writes its output into the buffer, so it is zeroed again before each block to
        // keep the input exact silence.
        std::fill (zeros.begin(), zeros.end(), 0.0f);
        m.process (zeros.data(), kBlock, p, onOff, true);
        // The time counts the block that brought rest, e.g. rest on the first block gives 64 /
        // 48000, about 1.3 ms.
        if (m.isResting())
            return (b + 1) * kBlock / kRate;
    }
    return -1.0;
}
} // namespace

TEST (AmpModelRest, SettlesAfterANoteAndWakesOnAnythingThatCouldSound)
{
    // The four kinds of change tried on a resting model: one tiny input sample, one parameter
    // nudged, a different oversampling setting, and switching the amp off.
    enum Wake
    {
        input,
        parameter,
        oversampling,
        switchedOff
    };
    for (const Wake wake : { input, parameter, oversampling, switchedOff })
    {
        // SCOPED_TRACE prints the enum's integer, so a failure shows which wake case it came from.
        SCOPED_TRACE (wake);
        AmpModel m;
        m.prepare (kRate, kBlock);
        AmpParams p = typicalParams();
        // The 1 to 5 s window checked below is set for this 100 ms release.
        p.cabCompReleaseMs = 100.0f;
        auto onOff = settledSmoother (1.0f);
        // 0.3 s of 110 Hz at half scale is the note the amp must settle after.
        const auto note = run (m, p, onOff, true, sine ((int) (0.3 * kRate), 110.0, 0.5f));
        ASSERT_GT (peakOf (note), 0.05f);

        // Quiet and settled: a few seconds after the note (the cabinet's
        // compression is the last envelope to settle).
        const double restedAfter = silenceUntilRest (m, p, onOff, 30.0);
        ASSERT_GT (restedAfter, 1.0);
        ASSERT_LT (restedAfter, 5.0);

        // Resting on silence gives silence and stays at rest.
        std::vector<float> block ((size_t) kBlock, 0.0f);
        // The block is already zero, and the amp at rest must leave it exactly zero, not merely
        // quiet.
        m.process (block.data(), kBlock, p, onOff, true);
        EXPECT_EQ (peakOf (block), 0.0f);
        EXPECT_TRUE (m.isResting());

        // q is a copy, so only the one field a case changes differs from p; a presence step from
        // 0.3 to 0.31 is small yet must still wake it.
        AmpParams q = p;
        bool on = true;
        if (wake == input)
            block[10] = 1.0e-3f;
        else if (wake == parameter)
            q.presence = 0.31f;
        else if (wake == oversampling)
            q.oversampling = 2;
        else
            on = false;
        // The same zero block, except for the one sample in the input case, goes through, and the
        // model must have left rest by the end of this block.
        m.process (block.data(), kBlock, q, onOff, on);
        EXPECT_FALSE (m.isResting());
        EXPECT_TRUE (allFinite (block));
    }
}

TEST (AmpModelRest, PlaysOnAfterRestAsIfItHadNeverStopped)
{
    // Two amps given the same note, silence and note again; one may rest.
    // Flat out, the solver's tolerance noise wanders through the feedback
    // loop's filters at rest; the amp rests all the same.
    AmpParams loudest = modernParams();
    // Top settings with setting 2, four times oversampling, for the flat-out run.
    loudest.preampGain = 1.0f;
    loudest.powerDrive = 1.0f;
    loudest.volume = 10.0f;
    loudest.oversampling = 2;
    for (AmpParams p : { typicalParams(), loudest })
    {
        SCOPED_TRACE (p.volume > 9.0f ? "flat out" : "typical");
        p.cabCompReleaseMs = 100.0f; // settles in a few seconds
        AmpModel resting, working;
        resting.prepare (kRate, kBlock);
        working.prepare (kRate, kBlock);
        // working never rests, so it shows what the amp would have produced had it kept running.
        working.allowRest (false);
        auto onOffA = settledSmoother (1.0f);
        auto onOffB = settledSmoother (1.0f);

        // Note, silence up to 6 s, then the note again: 14,400 + 273,600 + 14,400 = 302,400
        // samples, exactly 4,725 blocks, so the loop's whole-block condition drops nothing.
        const auto note = sine ((int) (0.3 * kRate), 110.0, 0.5f);
        std::vector<float> x = note;
        x.resize ((size_t) (6.0 * kRate), 0.0f);
        x.insert (x.end(), note.begin(), note.end());

        std::vector<float> a ((size_t) kBlock), b ((size_t) kBlock);
        bool rested = false;
        double errorEnergy = 0.0, signalEnergy = 0.0;
        for (size_t i = 0; i + kBlock <= x.size(); i += kBlock)
        {
            std::copy (x.begin() + (long) i, x.begin() + (long) i + kBlock, a.begin());
            // Both models get their own copy of the input block, since each processes in place.
            b = a;
            resting.process (a.data(), kBlock, p, onOffA, true);
            working.process (b.data(), kBlock, p, onOffB, true);
            // Stays true once any block ended at rest; the model leaves rest again when the second
            // note arrives.
            rested = rested || resting.isResting();
            for (int j = 0; j < kBlock; ++j)
            {
                errorEnergy += ((double) a[(size_t) j] - b[(size_t) j]) * ((double) a[(size_t) j] - b[(size_t) j]);
                signalEnergy += (double) b[(size_t) j] * b[(size_t) j];
                // What rest drops is the settled amp's wander in its last bits.
                EXPECT_LT (std::abs (a[(size_t) j] - b[(size_t) j]), 1.0e-3f) << "sample " << i + (size_t) j;
            }
        }
        EXPECT_TRUE (rested);
        EXPECT_FALSE (working.isResting());
        // The whole-run error must lie below -110 dB of the working amp's energy; an error energy
        // of one hundred-billionth of the signal's gives exactly -110.
        EXPECT_LT (10.0 * std::log10 (errorEnergy / signalEnergy), -110.0);
    }
}
