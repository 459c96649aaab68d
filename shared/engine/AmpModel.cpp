/*
 * Models a valve guitar amp on a mono block, with a soft output limiter and a check that stops
 * processing once the amp has settled into silence. process() rebuilds a Coefficients set from the
 * parameters at the running rate for every block. runStretches() then splits the (possibly
 * oversampled) block into kStretch-long stretches. For each stretch, valveStages() runs input,
 * preamp, tone stack, sag, the feedback-solved power stage and output transformer, followed by the
 * cabinet and the dry/wet mix. All filter and envelope memories live in the single `state` member,
 * so the stages must run in this fixed order and prepare() must be called before process(). After
 * the block, antiAliasAndLimit() runs at the base rate, a non-finite state forces reset(), and
 * watchForRest() decides whether later silent blocks can be skipped outright.
 */
#include "shared/engine/AmpModel.h"
#include "shared/engine/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Passed as the third argument to the state-variable filter's process call for the coupling, bloom
// 3 kHz and pre-power splits; the tone stack at 24 uses its own smaller value.
constexpr float kSvfButterworthK = 1.41442716f;
constexpr float kToneStackK = 0.707213581f;

inline bool finite (float x) noexcept { return std::isfinite (x); }

// Soft knee above a threshold: t + w tanh((v - t) / w).
inline float softAbove (float v, float threshold, float width) noexcept
{
    // Continuous with slope 1 at the threshold, and never above threshold + width. Example: v 1.0,
    // threshold 0.8, width 0.15 gives 0.8 + 0.15 tanh(1.333) ≈ 0.9305. Callers only call it when v
    // is above the threshold.
    return threshold + width * std::tanh ((v - threshold) / width);
}

// The feedback biquad's output for x from its stored states, leaving them
// untouched (a non-finite state reads as 0).
inline float peekGuarded (const dsp::Biquad& b, float x) noexcept
{
    // feedbackTrial uses this so that solver trials read the reactive-load filter without
    // advancing it; only runFeedbackFilters advances it, through processGuarded.
    return b.c.b0 * x + (finite (b.s1) ? b.s1 : 0.0f);
}

// Channel-2 preamp cascade: one row per voicing, the last for "extreme".
struct Channel2Voicing
{
    // Number of cascaded stages preampChain runs, at most 6 to match the six per-stage states and
    // kChannel2StageMultipliers.
    int stages;
    float stageGain, interStage, firstHpHz, laterHpHz, lowPassHz, outputLevel, alternatingBias;
    // Stage index whose input also gets extraBias; -1 never matches a stage index.
    int extraBiasStage; // -1: none
    float extraBias;
};

// Rows 0..3 are picked by the clamped voicing; row 4 replaces them whenever p.ch2Extreme is set,
// whatever the voicing.
constexpr Channel2Voicing kChannel2Voicings[5] = {
    { 2, 1.3f, 1.0f, 90.0f, 90.0f, 8500.0f, 0.95f, 0.0f, -1, 0.0f },     // 0 Black
    { 3, 3.0f, 0.8f, 35.0f, 35.0f, 11000.0f, 0.55f, 0.05f, -1, 0.0f },   // 1 Thirty
    { 4, 7.0f, 0.3f, 120.0f, 55.0f, 6500.0f, 0.85f, 0.06f, 2, 0.15f },   // 2 Plexi
    { 6, 10.0f, 0.25f, 140.0f, 50.0f, 5800.0f, 0.5f, 0.06f, 3, 0.3f },   // 3 Modern
    { 6, 7.0f, 1.0f, 150.0f, 60.0f, 5500.0f, 0.45f, 0.0f, -1, 0.0f },    // extreme
};
// Extra per-stage factor on ch2StageGain, indexed by the stage number in preampChain.
constexpr float kChannel2StageMultipliers[6] = { 1.0f, 1.25f, 0.85f, 0.9f, 0.8f, 0.8f };

// By voicing 0..3.
constexpr float kInputHpHz[4] = { 50.0f, 65.0f, 75.0f, 85.0f };
// These four tables are indexed by the voicing after it is clamped to 0..3 in computeCoefficients.
constexpr float kBrightByVoicing[4] = { 2.0f, 1.7f, 0.7f, 0.3f };
constexpr float kMidScoopDb[4] = { -8.0f, -4.0f, -2.0f, -1.0f };
constexpr float kOtMemoryByVoicing[4] = { 0.08f, 0.16f, 0.4f, 0.36f };
constexpr float kPrePiHpHz[4] = { 120.0f, 90.0f, 70.0f, 50.0f };

// Presence / depth share of the feedback that stays: 1 at 0, 10^-1.2 at 1.
float feedbackShare (float amount) noexcept
{
    // floor is about 0.0631. Example: amount 0.5 gives 1 - 0.9369 * 0.5 ≈ 0.532. Amounts outside
    // 0..1 are clamped first, so the result always stays in floor..1.
    const float floor = std::pow (10.0f, -1.2f);
    return std::clamp (1.0f - (1.0f - floor) * std::clamp (amount, 0.0f, 1.0f), floor, 1.0f);
}
} // namespace

//==============================================================================
struct AmpModel::Coefficients
{
    int voicing = 0;

    float inputHp = 0.0f;
    float excursionAttack = 0.0f, excursionRelease = 0.0f;

    // classic preamp
    float preampGain = 1.0f, amount[3] {}, stageGain[3] {};
    float bright = 0.0f, brightPole = 0.0f;
    float coupling = 0.0f, stageLp = 0.0f, millerAttack = 0.0f, millerRelease = 0.0f;
    int millerMode = 0;
    const TubeTable* stageTables[3] {}; // per classic stage, null for the polynomial shape
    // Compared by address in classicPreamp to choose an inlined call, so it may only hold one of
    // the three triode curve functions.
    float (*stageCurves[3]) (float) {};
    bool stageIsTube[3] {};

    // channel-2 preamp
    const Channel2Voicing* ch2 = nullptr;
    bool ch2Extreme = false;
    const TubeTable* stageCurveTable = nullptr; // channel-2 stages

    // phase inverter
    const TubeTable* pairTable = nullptr;
    const TubeTable* biasedTable = nullptr;
    // Channel-2 input and per-stage gains, plus the one-pole coefficients for its first and later
    // high-passes and its low-pass.
    float ch2InputGain = 1.0f, ch2StageGain = 1.0f, ch2FirstHp = 0.0f, ch2LaterHp = 0.0f, ch2Lp = 0.0f;

    // g180 and g2800 are the tone stack's prewarped SVF gains; the three band gains are linear.
    float g180 = 0.0f, g2800 = 0.0f, bassGain = 1.0f, midGain = 1.0f, trebleGain = 1.0f;
    float dcPole = 0.0f;
    float bloomAttack = 0.0f, bloomRelease = 0.0f, g90 = 0.0f, g3000 = 0.0f, bloomLift = 0.0f;
    // cutGain and cutGainInverse multiply to 1, so the de-emphasis after the power amp undoes the
    // pre-power cut.
    float gPrePower = 0.0f, cutGain = 1.0f, cutGainInverse = 1.0f;
    float drive = 1.0f, sagAttack = 0.0f, sagRelease = 0.0f;
    float springStiffness = 0.0f, springDamping = 0.0f, invRate = 0.0f;
    float prePiHp = 0.0f;

    // feedback
    float nfbLp = 0.0f, feedbackGain = 0.0f, hfRolloff = 0.0f;
    bool presenceOn = false, depthOn = false, reactiveOn = false;
    float presenceLp = 0.0f, presenceShare = 1.0f, depthLp = 0.0f, depthShare = 1.0f;
    // Feedback solver iterations, clamped to 1..8.
    int iterations = 1;

    // power stage
    float imbalancePositive = 1.0f, imbalanceNegative = 1.0f;
    float asymPositive = 1.0f, asymNegative = 1.0f;

    float hystDeriv = 0.0f, hystLevel = 0.0f;
    float otMemory = 0.0f, otHpPole = 0.0f, otLp = 0.0f;
};

//==============================================================================
AmpModel::AmpModel()
{
    // Build the fixed curves' tables here, off the audio thread.
    for (auto which : { TriodeTable::stageBiased, TriodeTable::pair, TriodeTable::mu60, TriodeTable::mu44,
                        TriodeTable::stage })
        staticTubeTable (which);
}

AmpModel::~AmpModel() = default;

void AmpModel::prepare (double newSampleRate, int maxBlock)
{
    // A non-positive rate falls back to 44.1 kHz, so the coefficient helpers never divide by zero.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxBlockSize = std::max (1, maxBlock);

    // Entry i has i + 1 halving stages, i.e. 2x, 4x and 8x; process() indexes them by
    // params.oversampling - 1.
    for (size_t i = 0; i < 3; ++i)
    {
        // One channel, half-band polyphase IIR filters, maximum quality, no integer-latency
        // alignment.
        oversamplers[i] = std::make_unique<juce::dsp::Oversampling<float>> (
            1, i + 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversamplers[i]->initProcessing ((size_t) maxBlockSize);
    }
    // Holds the block while it is upsampled; process() only takes the oversampling path when the
    // block is no longer than this.
    workBuffer.setSize (1, maxBlockSize);
    reset();
}

// Called from reset() and at every block after the coefficients are rebuilt, so no ADAA site
// carries work from one block into the next.
void AmpModel::forgetRememberedWork() noexcept
{
    for (auto& site : channel2Sites)
        site.forget();
    piSite.forget();
    powerSite.forget();
}

void AmpModel::reset()
{
    // Value-initialises every filter, envelope and ADAA memory at once. rest.allowed is left as it
    // was.
    state = State();
    rest.resting = false;
    rest.quietSamples = 0;
    forgetRememberedWork();
    cabinet.reset();
    for (auto& os : oversamplers)
        if (os != nullptr)
            os->reset();
}

// Builds the table with get(), whereas computeCoefficients only calls find(). Calling this ahead
// of time is what lets pentode ADAA find a table; an out-of-range curve or an unknown voltage does
// nothing.
void AmpModel::prebuildPowerTable (int powerCurve, float pentodeVsg)
{
    const int volts = PowerTableCache::lookupVolts (pentodeVsg);
    if (powerCurve >= 1 && powerCurve <= 4 && volts >= 0)
        powerTableCache.get (powerCurve, volts);
}

//==============================================================================
void AmpModel::computeCoefficients (const AmpParams& p, double r, Coefficients& c) noexcept
{
    // g is the prewarped SVF gain tan(pi f / r), cf a one-pole coefficient, and ms a time-constant
    // coefficient taking seconds, all at the running rate r.
    const auto g = [r] (double f) { return (float) std::tan (dsp::pi * f / r); };
    const auto cf = [r] (double f) { return dsp::onePoleCoeff (f, r); };
    const auto ms = [r] (double t) { return dsp::timeConstantCoeff (t, r); };

    // Every per-voicing table below has four rows, so the voicing is clamped before any lookup.
    const int v = std::clamp (p.voicing, 0, 3);
    c.voicing = v;

    // A coefficient of 0 disables the input high-pass: inputLp never moves from its reset value of
    // 0, so the input passes unchanged.
    c.inputHp = p.inputHp ? cf (kInputHpHz[v]) : 0.0f;
    // Stored as 1 - ms, because valveStages uses it as the fraction followed per sample; bloom and
    // sag below store ms itself as the fraction kept.
    c.excursionAttack = 1.0f - ms (p.slowExcursionAttack ? 0.025 : 0.005);
    c.excursionRelease = 1.0f - ms (0.2);

    // Classic preamp.
    const float gain = p.preampGain;
    // Gain 0 gives ×1 and gain 1 gives ×16.
    c.preampGain = gain * gain * 15.0f + 1.0f;
    // The curve share is 0 up to gain 0.25 and rises quadratically after that. Example: gain 0.625
    // gives a0 0.5, a 0.25, and stage amounts 0.075, 0.15 and 0.25.
    const float a0 = std::max (0.0f, (gain - 0.25f) / 0.75f);
    const float a = a0 * a0;
    c.amount[0] = 0.3f * a;
    c.amount[1] = 0.6f * a;
    c.amount[2] = a;
    c.stageGain[0] = 1.0f;
    c.stageGain[1] = 0.3f * gain + 0.8f;
    c.stageGain[2] = 0.3f * gain + 0.7f;
    // The bright boost fades out as gain reaches 0.7. Example: at gain 0, voicing 0 gives 0.35 *
    // 2.0 = 0.7.
    c.bright = p.brightCap ? std::max (0.0f, 1.0f - gain / 0.7f) * 0.35f * kBrightByVoicing[v] : 0.0f;
    // Pole of a one-pole low-pass at 2200 Hz; classicPreamp adds the part of the signal above it,
    // scaled by bright.
    c.brightPole = (float) std::exp (-2.0 * dsp::pi * 2200.0 / r);
    c.coupling = g (100.0);
    c.stageLp = cf (7000.0);
    c.millerAttack = 1.0f - ms (0.001);
    c.millerRelease = 1.0f - ms (0.08);
    c.millerMode = std::clamp (p.millerMode, 0, 2);
    for (int i = 0; i < 3; ++i)
    {
        // A nonzero firstStageCurve overrides stage 0 only, mapped to 101 (mu44) or 102 (mu60);
        // otherwise preCurve applies, with 1 meaning the triode stage. Any other value, such as
        // firstStageCurve 3 or preCurve 0, selects the polynomial shape.
        const int curve = (i == 0 && p.firstStageCurve != 0) ? p.firstStageCurve + 100 : p.preCurve;
        c.stageIsTube[i] = true;
        if (curve == 1)
        {
            c.stageCurves[i] = triodeStageCurve;
            c.stageTables[i] = &staticTubeTable (TriodeTable::stage);
        }
        else if (curve == 101)
        {
            c.stageCurves[i] = triodeCurveMu44;
            c.stageTables[i] = &staticTubeTable (TriodeTable::mu44);
        }
        else if (curve == 102)
        {
            c.stageCurves[i] = triodeCurveMu60;
            c.stageTables[i] = &staticTubeTable (TriodeTable::mu60);
        }
        else
        {
            // The curve and table for this stage stay null, because c is a fresh Coefficients
            // built for each block.
            c.stageIsTube[i] = false;
        }
    }

    // Channel-2 preamp.
    c.ch2 = &kChannel2Voicings[p.ch2Extreme ? 4 : v];
    c.ch2Extreme = p.ch2Extreme;
    c.stageCurveTable = &staticTubeTable (TriodeTable::stage);
    c.pairTable = &staticTubeTable (TriodeTable::pair);
    c.biasedTable = &staticTubeTable (TriodeTable::stageBiased);
    {
        const float t = std::clamp (gain, 0.0f, 1.0f);
        // Input gain runs from 1.5 at gain 0 to 5.5 at gain 1.
        c.ch2InputGain = 4.0f * t + 1.5f;
        // Interpolates between 30 % and 100 % of the row's gain above unity. Example: Plexi's 7 at
        // gain 0 gives 0.3 * 6 + 1 = 2.8.
        c.ch2StageGain = (0.7f * t + 0.3f) * (c.ch2->stageGain - 1.0f) + 1.0f;
        c.ch2FirstHp = cf (c.ch2->firstHpHz);
        c.ch2LaterHp = cf (c.ch2->laterHpHz);
        c.ch2Lp = cf (c.ch2->lowPassHz);
    }

    // Tone stack.
    c.g180 = g (180.0);
    c.g2800 = g (2800.0);
    // Bass 0.5 gives +3 dB (×1.41), with a range of -15..+21 dB. Mid at 0.5 is -8 dB, with a range
    // of -22..+6 dB. Treble follows the bass law.
    c.bassGain = (float) std::pow (10.0, ((p.bass - 0.5f) * 36.0f + 3.0f) / 20.0);
    c.midGain = (float) std::pow (10.0, ((p.mid - 0.5f) * 28.0f - 8.0f) / 20.0);
    c.trebleGain = (float) std::pow (10.0, ((p.treble - 0.5f) * 36.0f + 3.0f) / 20.0);

    const double dcHz = p.dcBlockHz > 1.0f ? (double) p.dcBlockHz : 1.0;
    // The DC frequency has a 1 Hz floor. Example: 1 Hz at 44.1 kHz gives a pole of about 0.99986;
    // the pole is clamped so it never goes below 0.
    c.dcPole = (float) std::max (0.0, 1.0 - 2.0 * dsp::pi * dcHz / r);

    // The design is written straight into the state filter; when the scoop is off the filter is
    // neither redesigned nor run.
    if (p.midScoop)
        state.midScoop.c = dsp::design::peaking (450.0, r, 0.7, kMidScoopDb[v]);

    c.bloomAttack = ms (0.005);
    c.bloomRelease = ms (0.2);
    c.g90 = g (90.0);
    c.g3000 = g (3000.0);
    // A +1.5 dB amplitude lift minus 1, about 0.413, scaled by the bloom envelope.
    c.bloomLift = (float) (std::pow (10.0, 0.15) - 1.0);

    c.gPrePower = g (p.prePowerHpfHz);
    c.cutGain = (float) std::pow (10.0, -p.prePowerCutDb / 20.0);
    c.cutGainInverse = (float) std::pow (10.0, p.prePowerCutDb / 20.0);

    c.drive = 4.0f * p.powerDrive + 1.0f;
    c.sagAttack = ms (p.sagAttackMs / 1000.0);
    c.sagRelease = ms (p.sagReleaseMs / 1000.0);
    // Together with the damping, these make a 5 Hz spring (ω = 10π) with damping ratio 6π / (2 ·
    // 10π) = 0.3.
    c.springStiffness = (float) ((10.0 * dsp::pi) * (10.0 * dsp::pi));
    c.springDamping = (float) (6.0 * dsp::pi);
    c.invRate = (float) (1.0 / r);
    c.prePiHp = p.prePiHpf ? cf (kPrePiHpHz[v]) : 0.0f;

    // Feedback.
    c.nfbLp = cf (p.nfbLpfHz);
    // Feedback shrinks as power drive rises and is gone at drive 1. Example: nfbAmount 0.5 with
    // powerDrive 0.4 gives 0.3.
    c.feedbackGain = p.nfbAmount * std::max (0.0f, 1.0f - p.powerDrive);
    c.hfRolloff = p.nfbHfRolloff ? cf (8000.0) : 0.0f;
    // Presence or depth at 0.001 or below skips that filter entirely in both the trial and the
    // real feedback paths.
    c.presenceOn = p.presence > 0.001f;
    c.presenceLp = cf (1000.0);
    c.presenceShare = feedbackShare (p.presence);
    c.depthOn = p.depth > 0.001f;
    c.depthLp = cf (200.0);
    c.depthShare = feedbackShare (p.depth);
    // The peak is only designed and run when its depth is audible; its frequency is kept within 20
    // Hz..0.45 r and its Q within 0.1..16.
    c.reactiveOn = p.reactiveLoadOn && std::abs (p.reactiveLoadDepthDb) > 0.05f;
    if (c.reactiveOn)
        state.reactiveLoad.c = dsp::design::peaking (std::clamp ((double) p.reactiveLoadHz, 20.0, 0.45 * r), r,
                                                     std::clamp ((double) p.reactiveLoadQ, 0.1, 16.0),
                                                     p.reactiveLoadDepthDb);
    c.iterations = std::clamp (p.nfbIterations, 1, 8);

    const float imbalance = p.ltpImbalanceByVoicing[v];
    c.imbalancePositive = 1.0f + imbalance;
    c.imbalanceNegative = 1.0f - imbalance;
    c.asymPositive = 1.0f + p.ptAsymmetry;
    c.asymNegative = 1.0f - p.ptAsymmetry;

    c.hystDeriv = cf (2000.0);
    c.hystLevel = cf (200.0);
    c.otMemory = p.otMagneticMemory ? kOtMemoryByVoicing[v] : 0.0f;
    // Pole of a one-pole low-pass whose output valveStages subtracts, turning it into the
    // transformer's high-pass.
    c.otHpPole = (float) std::exp (-2.0 * dsp::pi * p.otHpfHz / r);
    c.otLp = cf (p.otLpfHz);
    // Peak of +6 dB at Q 2, at 11 kHz or 0.45 r, whichever is lower, so it stays below Nyquist at
    // low rates.
    if (p.otLeakage)
        state.otLeakage.c = dsp::design::peaking (std::min (0.45 * r, 11000.0), r, 2.0, 6.0);

    // The power table is only ever looked up here; a missing one means the
    // curve is evaluated directly for this block.
    powerTable = nullptr;
    // find() never builds a table, so this per-block path does no table construction.
    if (p.pentodeAdaa && p.powerCurve >= 1 && p.powerCurve <= 4)
        if (const int volts = PowerTableCache::lookupVolts (p.pentodeVsg); volts >= 0)
            powerTable = powerTableCache.find (p.powerCurve, volts);

    // The cabinet also runs at the oversampled rate r.
    cabinet.setCoefficients (p, r);
}

//==============================================================================
void AmpModel::classicPreamp (float* s, int len, const AmpParams& p, const Coefficients& c) noexcept
{
    auto& st = state;
    // kStretch-sized scratch buffers: len must not exceed kStretch, which runStretches guarantees.
    float o[kStretch];
    for (int j = 0; j < len; ++j)
    {
        const float x = s[j] * c.preampGain;
        // One-pole low-pass at 2200 Hz; the next line adds bright times the part above it.
        st.brightLp = (1.0f - c.brightPole) * x + c.brightPole * st.brightLp;
        o[j] = x + (x - st.brightLp) * c.bright;
    }

    for (int i = 0; i < 3; ++i)
    {
        // Coupling high-pass, stage gain and the grid's soft limit.
        float v[kStretch], w[kStretch];
        // The high output of each stage's own 100 Hz SVF, so each stage has its own coupling
        // memory.
        for (int j = 0; j < len; ++j)
            v[j] = st.coupling[i].process (o[j], c.coupling, kSvfButterworthK).high * c.stageGain[i];
        // Only values above 0.8 are bent, so the limit is continuous and leaves negative swings
        // alone.
        for (int j = 0; j < len; ++j)
            if (v[j] > 0.8f)
                v[j] = softAbove (v[j], 0.8f, 0.15f);

        // The valve curve: each sample's anti-aliased step needs only its
        // input and the one before, so the stretch's steps are independent.
        const float amount = c.amount[i];
        if (c.stageIsTube[i])
        {
            if (p.ampAdaa)
            {
                // The curve called directly, so that it is inlined.
                const auto run = [&] (auto curve) { adaaStretch (curve, *c.stageTables[i], v, len, st.preampX1[i], w); };
                // Only these three curves set stageIsTube, so the final branch is mu60.
                if (c.stageCurves[i] == triodeStageCurve)
                    run ([] (float in) { return triodeStageCurve (in); });
                else if (c.stageCurves[i] == triodeCurveMu44)
                    run ([] (float in) { return triodeCurveMu44 (in); });
                else
                    run ([] (float in) { return triodeCurveMu60 (in); });
            }
            else
                for (int j = 0; j < len; ++j)
                    w[j] = c.stageCurves[i] (v[j]);
            // The tube path only gets the DC offset with legacyDc; the polynomial path below
            // always subtracts it.
            if (p.legacyDc)
                for (int j = 0; j < len; ++j)
                    w[j] -= 0.02f * amount;
        }
        else
        {
            for (int j = 0; j < len; ++j)
            {
                // An asymmetric shape: the positive side saturates towards about 1.67 before the
                // squared term, the negative side towards -0.71. Example: x = 1 gives A 0.625 and
                // y ≈ 0.672; x = -1 gives B ≈ -0.417 and y ≈ -0.408.
                const float x = v[j];
                float y;
                if (x >= 0.0f)
                {
                    const float A = x / (0.6f * std::abs (x) + 1.0f);
                    y = A + 0.12f * A * A;
                }
                else
                {
                    const float B = x / (1.4f * std::abs (x) + 1.0f);
                    y = B + 0.05f * B * B;
                }
                w[j] = y - 0.02f * amount;
            }
        }

        // Mix, Miller envelope and the stage's low-pass.
        for (int j = 0; j < len; ++j)
        {
            // amount crossfades from the clean stage signal to the curve's output.
            const float y = (1.0f - amount) * v[j] + amount * w[j];
            float beta = c.stageLp;
            if (c.millerMode != 0)
            {
                const float ay = std::abs (y);
                float& env = st.millerEnv[i];
                env += (ay - env) * (ay > env ? c.millerAttack : c.millerRelease);
                const float e = std::min (env, 1.0f);
                // At e = 1, mode 1 divides the low-pass coefficient by 1.5 (darker) and mode 2
                // divides it by 0.75 (brighter). With e capped at 1, the 0.5 floor is never
                // reached.
                beta = c.millerMode == 1 ? c.stageLp / (0.5f * e + 1.0f)
                                         : c.stageLp / std::max (0.5f, 1.0f - 0.25f * e);
            }
            st.preampLp[i] += (y - st.preampLp[i]) * beta;
            o[j] = st.preampLp[i];
        }
    }
    // The stages work on o, and only the final result is written back into s.
    std::copy (o, o + len, s);
}

float AmpModel::preampChain (float s, const Coefficients& c) noexcept
{
    auto& st = state;
    const auto& v = *c.ch2;
    const auto& table = *c.stageCurveTable;
    // Runs per sample, because every stage's high-pass, ADAA memory and low-pass must advance in
    // order before the next sample.
    float w = c.ch2InputGain * s;

    for (int i = 0; i < v.stages; ++i)
    {
        // One-pole low-pass, with a 35–150 Hz corner depending on the row; d is its high-pass
        // complement.
        st.ch2Hp[i] += (w - st.ch2Hp[i]) * (i == 0 ? c.ch2FirstHp : c.ch2LaterHp);
        const float d = w - st.ch2Hp[i];
        float f = d * c.ch2StageGain * kChannel2StageMultipliers[i]
                + ((i & 1) == 0 ? v.alternatingBias : -v.alternatingBias);
        if (i == v.extraBiasStage)
            f += v.extraBias;
        // The extreme row skips the grid's soft limit and drives the triode curve directly.
        if (! c.ch2Extreme && f > 0.8f)
            f = softAbove (f, 0.8f, 0.15f);
        // Each stage has its own previous-input memory ch2X1[i] and its own ADAA site.
        const float y = adaaEvaluate (triodeStageCurve, table, f, st.ch2X1[i], channel2Sites[i]);
        st.ch2Lp[i] += (y - st.ch2Lp[i]) * c.ch2Lp;
        w = st.ch2Lp[i];
        // interStage scales only between stages; the last stage's output gets outputLevel instead.
        if (i < v.stages - 1)
            w *= v.interStage;
    }
    return w * v.outputLevel;
}

float AmpModel::powerStage (float u, float sagGain, float piBias, const AmpParams& p,
                            const Coefficients& c) noexcept
{
    float out;
    // A one-point call on the live ADAA memories, so every call advances piX1 and powerX1.
    powerStages (&u, 1, sagGain, piBias, p, c, &state.piX1, &state.powerX1, &out);
    return out;
}

void AmpModel::powerStages (const float* u, int n, float sagGain, float piBias, const AmpParams& p,
                            const Coefficients& c, float* piX1, float* powerX1, float* out) noexcept
{
    // n must not exceed kMaxCurvePoints; the callers in this file pass 1 or 2.
    float a[kMaxCurvePoints], e[kMaxCurvePoints], g[kMaxCurvePoints];
    for (int j = 0; j < n; ++j)
    {
        a[j] = u[j] * c.drive * p.piDrive * sagGain;
        if (p.powerGridClamp && a[j] > 0.8f)
            a[j] = softAbove (a[j], 0.8f, 0.15f);
    }

    // The triode curves take half the bias, the tanh fallback takes the full bias. The tanh form
    // subtracts tanh(piBias), so zero input always gives zero output whatever the bias.
    if (p.piCurve == 1)
    {
        float in[kMaxCurvePoints];
        for (int j = 0; j < n; ++j)
            in[j] = a[j] + 0.5f * piBias;
        if (p.ampAdaa)
            adaaEvaluatePoints (triodePairCurves, *c.pairTable, in, piX1, n, e, &piSite);
        else
            triodePairCurves (in, n, e);
    }
    else if (p.piCurve == 2)
    {
        for (int j = 0; j < n; ++j)
        {
            const float in = a[j] + 0.5f * piBias;
            // Each point keeps its own previous input piX1[j], but all points share piSite.
            e[j] = p.ampAdaa ? adaaEvaluate (triodeStageBiased, *c.biasedTable, in, piX1[j], piSite)
                             : triodeStageBiased (in);
        }
    }
    else
    {
        for (int j = 0; j < n; ++j)
            e[j] = std::tanh (a[j] + piBias) - std::tanh (piBias);
    }

    for (int j = 0; j < n; ++j)
    {
        if (p.ltpImbalance)
            e[j] = e[j] > 0.0f ? e[j] * c.imbalancePositive : e[j] * c.imbalanceNegative;

        if (p.microCrossover)
        {
            // Above 400 |e| = 18, f < 2^-25 and 1 - f is exactly 1 in float.
            const float x = 400.0f * std::abs (e[j]);
            const float f = x > 18.0f ? 0.0f : dsp::libm::expf (-x);
            // Scales e by 1 - 0.15 f, so gain is 0.85 near zero and 1 for large signals. Example:
            // |e| 0.005 gives f = e^-2 ≈ 0.135 and a gain of about 0.98.
            e[j] = 0.15f * (1.0f - f) * e[j] + 0.85f * e[j];
        }

        g[j] = p.powerTubeDrive * (e[j] > 0.0f ? c.asymPositive : c.asymNegative) * e[j];
        if (p.powerGridClamp && g[j] > 1.0f)
            g[j] = softAbove (g[j], 1.0f, 0.2f);
    }

    if (p.powerCurve >= 1 && p.powerCurve <= 4)
    {
        const auto curves = [&p] (const float* x, int m, float* y)
        { pentodePairCurves (p.powerCurve, x, m, p.pentodeVsg, y); };
        // ADAA runs only if computeCoefficients found a cached table; otherwise the pentode curve
        // is evaluated directly at each point.
        if (p.pentodeAdaa && powerTable != nullptr)
            adaaEvaluatePoints (curves, *powerTable, g, powerX1, n, out, &powerSite);
        else
            curves (g, n, out);
        return;
    }
    // character blends the algebraic sigmoid g/√(g²+1) with tanh.
    for (int j = 0; j < n; ++j)
        out[j] = p.character * g[j] / std::sqrt (g[j] * g[j] + 1.0f) + (1.0f - p.character) * std::tanh (g[j]);
}

// Applies the same chain as updateFeedback (HF roll-off, reactive load, presence, depth, feedback
// low-pass, gain) to a guessed output. It reads the states but writes none, so the solver can try
// many guesses per sample.
float AmpModel::feedbackTrial (float y, const AmpParams& p, const Coefficients& c) const noexcept
{
    const auto& st = state;
    float v = y;
    if (p.nfbHfRolloff)
        v = st.nfbHfState + (y - st.nfbHfState) * c.hfRolloff;
    if (c.reactiveOn)
        v = peekGuarded (st.reactiveLoad, v);
    if (c.presenceOn)
    {
        const float w = st.presenceLp + (v - st.presenceLp) * c.presenceLp;
        // Keeps the low-passed part and presenceShare of the part above 1 kHz.
        v = w + (v - w) * c.presenceShare;
    }
    if (c.depthOn)
    {
        const float w = st.depthLp + (v - st.depthLp) * c.depthLp;
        // Scales the part below 200 Hz by depthShare and keeps the rest.
        v = c.depthShare * w + (v - w);
    }
    return (st.nfbLp + (v - st.nfbLp) * c.nfbLp) * c.feedbackGain;
}

// The writing counterpart of feedbackTrial, without the HF roll-off, which updateFeedback applies
// first.
void AmpModel::runFeedbackFilters (float v, const Coefficients& c) noexcept
{
    auto& st = state;
    if (c.reactiveOn)
        v = st.reactiveLoad.processGuarded (v);
    if (c.presenceOn)
    {
        st.presenceLp = st.presenceLp + (v - st.presenceLp) * c.presenceLp;
        v = st.presenceLp + (v - st.presenceLp) * c.presenceShare;
    }
    if (c.depthOn)
    {
        st.depthLp = st.depthLp + (v - st.depthLp) * c.depthLp;
        v = c.depthShare * st.depthLp + (v - st.depthLp);
    }
    st.nfbLp = st.nfbLp + (v - st.nfbLp) * c.nfbLp;
}

void AmpModel::updateFeedback (float y, const AmpParams& p, const Coefficients& c) noexcept
{
    auto& st = state;
    float v = y;
    if (p.nfbHfRolloff)
    {
        st.nfbHfState = st.nfbHfState + (y - st.nfbHfState) * c.hfRolloff;
        v = st.nfbHfState;
    }
    runFeedbackFilters (v, c);

    // A non-finite feedback state is reset to 0 here, so it cannot poison every later sample.
    for (float* s : { &st.nfbHfState, &st.presenceLp, &st.depthLp, &st.nfbLp })
        if (! finite (*s))
            *s = 0.0f;
}

float AmpModel::powerAmp (float n, float sagGain, float piBias, const AmpParams& p, const Coefficients& c) noexcept
{
    auto& st = state;

    // Any method other than 1 advances the filters with the previous output and subtracts the
    // feedback from it in one pass. This path does not run through updateFeedback.
    if (p.nfbMethod != 1)
    {
        // One-sample feedback from the previous output, no HF roll-off.
        runFeedbackFilters (st.previousOutput, c);
        return powerStage (n - st.nfbLp * c.feedbackGain, sagGain, piBias, p, c);
    }

    float out;
    // The previous output is the solver's starting guess.
    float y = st.previousOutput;

    if (p.nfbSolver == 1)
    {
        // Newton's method on y = powerStage(n - fb(y)); trials leave the
        // ADAA memories where they were, only the final evaluation moves them.
        const float piX1 = st.piX1, powerX1 = st.powerX1;
        const auto trial = [&] (float guess)
        {
            st.piX1 = piX1;
            st.powerX1 = powerX1;
            return powerStage (n - feedbackTrial (guess, p, c), sagGain, piBias, p, c);
        };

        // The first trials at y and at y + 0.001 (for the slope) side by side:
        // the second is needed unless the first settles or runs away, and
        // evaluated together their valve curves overlap in time. Later
        // iterations mostly settle at their first trial, so their slope trial
        // waits until it is needed. The memories each trial leaves are kept
        // apart; only a settling trial's are taken.
        float pairOutput[2], pairPiX1[2], pairPowerX1[2];
        const auto trials = [&] (float guess, int count)
        {
            const float u[2] = { n - feedbackTrial (guess, p, c),
                                 count > 1 ? n - feedbackTrial (guess + 0.001f, p, c) : 0.0f };
            // Each of the two points gets its own copy of the memories, so one trial cannot
            // disturb the other.
            pairPiX1[0] = pairPiX1[1] = piX1;
            pairPowerX1[0] = pairPowerX1[1] = powerX1;
            powerStages (u, count, sagGain, piBias, p, c, pairPiX1, pairPowerX1, pairOutput);
        };
        const auto slopeTrial = [&] (float guess)
        {
            const float u = n - feedbackTrial (guess + 0.001f, p, c);
            float slopePiX1 = piX1, slopePowerX1 = powerX1, output;
            powerStages (&u, 1, sagGain, piBias, p, c, &slopePiX1, &slopePowerX1, &output);
            return output;
        };

        // The previous iteration's residual; the huge start means the first iteration always tries
        // a Newton step.
        float best = 1.0e30f;
        bool settled = false; // the last trial was at the final y
        float settledOutput = 0.0f;
        for (int it = 0; it < c.iterations; ++it)
        {
            trials (y, it == 0 ? 2 : 1);
            float w = pairOutput[0];
            if (! finite (w))
            {
                y = 0.0f;
                break;
            }
            // The residual of the fixed-point equation y = powerStage(n - fb(y)).
            const float r = std::abs (y - w);
            if (r < 0.0005f)
            {
                settled = true;
                settledOutput = w;
                st.piX1 = pairPiX1[0];
                st.powerX1 = pairPowerX1[0];
                break;
            }
            // A Newton step is only tried while the residual has not more than doubled; otherwise
            // the plain fixed-point update y = w is taken.
            if (r <= 2.0f * best)
            {
                const float w2 = it == 0 ? pairOutput[1] : slopeTrial (y);
                if (! finite (w2))
                {
                    y = w;
                    break;
                }
                // A finite-difference slope of F(y) = y - powerStage(...) with h = 0.001. Example:
                // y 0.2, w 0.3 and w2 0.2995 give F -0.1 and -0.0985, slope 1.5, and a step of
                // +0.067.
                const float slope = ((y + 0.001f - w2) - (y - w)) / 0.001f;
                if (std::abs (slope) >= 1.0e-6f)
                {
                    const float step = std::clamp (-(y - w) / slope, -0.5f, 0.5f);
                    y = y + step;
                    if (! finite (y))
                    {
                        y = 0.0f;
                        break;
                    }
                    // A step below tolerance ends the loop with y already updated by it.
                    if (std::abs (step) < 0.0005f)
                        break;
                    // Setting w to the Newton result makes the y = w assignment below keep it.
                    w = y;
                }
            }
            y = w;
            best = r;
        }

        // The final evaluation at y; when the last trial was already at y it
        // gave this very value and left the ADAA memories where it would.
        const float final = settled ? settledOutput : trial (y);
        // If the final evaluation is not finite, the last estimate is used instead.
        out = finite (final) ? final : y;
    }
    else
    {
        // Fixed-point iteration; every trial advances the ADAA memories.
        float w = y;
        for (int it = 0; it < c.iterations; ++it)
        {
            // Each trial goes through powerStage, so every iteration advances the ADAA memories.
            w = powerStage (n - feedbackTrial (y, p, c), sagGain, piBias, p, c);
            if (std::abs (w - y) < 0.0005f)
                break;
            y = w;
        }
        out = w;
    }

    if (! finite (out))
        out = 0.0f;
    // The feedback states advance once per sample, with the accepted output.
    updateFeedback (out, p, c);
    return out;
}

//==============================================================================
void AmpModel::valveStages (const float* x, float* out, int len, const AmpParams& p, const Coefficients& c) noexcept
{
    // The stages run in passes over the stretch, each stage's operations in
    // the same order per sample as one sample at a time would run them: only
    // the feedback solver depends on its own previous sample through a long
    // chain, and the passes around it no longer wait behind it.
    auto& st = state;
    // Per-stretch buffers for the preamp signal, the power-amp input, and each sample's sag gain
    // and bias.
    float s[kStretch], n[kStretch], sag[kStretch], bias[kStretch];

    // 1-2. Input high-pass and bias excursion.
    for (int i = 0; i < len; ++i)
    {
        st.inputLp += (x[i] - st.inputLp) * c.inputHp;
        float v = x[i] - st.inputLp;
        if (p.biasExcursion)
        {
            const float a = std::abs (v);
            st.excursionEnv += (a - st.excursionEnv) * (a > st.excursionEnv ? c.excursionAttack : c.excursionRelease);
            // The envelope, capped at 1, shifts the signal by up to excursionDepth.
            v += std::min (st.excursionEnv, 1.0f) * excursionDepth;
        }
        s[i] = v;
    }

    // 3. Preamp.
    if (p.channel2)
        for (int i = 0; i < len; ++i)
            s[i] = preampChain (s[i], c);
    else
        classicPreamp (s, len, p, c);

    // 4-10. DC blocker, tone stack, mid scoop, bloom, pre-power cut, sag and
    // the pre-PI high-pass.
    for (int i = 0; i < len; ++i)
    {
        float v = s[i];
        if (p.dcBlockOn)
            v = st.dcBlocker.process (v, c.dcPole);

        const float u = v * p.preampVolume;
        // Splits u into below 180 Hz, 180–2800 Hz and the remainder. The three bands add back to
        // u, so all gains at 1 leave the signal unchanged.
        const float lowA = st.tone180.process (u, c.g180, kToneStackK).low;
        const float lowB = st.tone2800.process (u - lowA, c.g2800, kToneStackK).low;
        const float high = u - lowA - lowB;
        float t = lowA * c.bassGain + lowB * c.midGain + high * c.trebleGain;

        if (p.midScoop)
            t = st.midScoop.processGuarded (t);

        // Bloom: level-dependent low-mid lift and presence.
        {
            const float at = std::abs (t);
            const float a = at > st.bloomEnv ? c.bloomAttack : c.bloomRelease;
            st.bloomEnv = (1.0f - a) * at + a * st.bloomEnv;
            const float e = std::min (st.bloomEnv, 1.0f);
            // Lifts the band around 90 Hz and then scales the part above 3 kHz by up to 1.4, both
            // in proportion to the capped envelope.
            const float band90 = st.bloom90.process (t, c.g90, 1.0f / 3.0f).band;
            t += c.bloomLift * band90 * e;
            const float low3k = st.bloom3k.process (t, c.g3000, kSvfButterworthK).low;
            t = (1.0f + 0.4f * e) * (t - low3k) + low3k;
        }

        const float lowP = st.prePowerCut.process (t, c.gPrePower, kSvfButterworthK).low;
        // Only the part below the pre-power split frequency is cut; the de-emphasis after the
        // power amp restores it.
        float nv = lowP * c.cutGain + (t - lowP);

        // Supply sag.
        float sagGain;
        {
            // The sag envelope follows the driven level; here a is the fraction of the old
            // envelope kept.
            const float a0 = std::abs (nv * c.drive);
            const float a = a0 > st.sagEnv ? c.sagAttack : c.sagRelease;
            st.sagEnv = (1.0f - a) * a0 + a * st.sagEnv;
            if (p.swellBloom)
            {
                // A damped spring chases sagDepth * sagEnv with semi-implicit Euler steps, so the
                // gain can overshoot. The clamp keeps it between 0.4 and 1.25.
                st.swellVelocity += ((p.sagDepth * st.sagEnv - st.swellPosition) * c.springStiffness
                                     - c.springDamping * st.swellVelocity)
                                  * c.invRate;
                if (! finite (st.swellVelocity))
                    st.swellVelocity = 0.0f;
                st.swellPosition += st.swellVelocity * c.invRate;
                if (! finite (st.swellPosition))
                    st.swellPosition = 0.0f;
                sagGain = std::clamp (1.0f / (st.swellPosition + 1.0f), 0.4f, 1.25f);
            }
            else
            {
                // Example: sagDepth 0.5 with the envelope at 1 gives a gain of 1 / 1.5 ≈ 0.667.
                sagGain = 1.0f / (p.sagDepth * st.sagEnv + 1.0f);
            }
        }
        bias[i] = p.dynBiasShift * st.sagEnv + p.piBiasOffset;
        sag[i] = sagGain;

        if (p.prePiHpf)
        {
            st.prePiLp += (nv - st.prePiLp) * c.prePiHp;
            nv -= st.prePiLp;
        }
        n[i] = nv;
    }

    // 11-12. Phase inverter and power tubes in the feedback loop; the
    // de-emphasis undoes the pre-power cut and feeds the next sample's loop.
    float o[kStretch];
    // This loop must run serially, because each sample's solver starts from the previous
    // de-emphasised output.
    for (int i = 0; i < len; ++i)
    {
        const float pw = powerAmp (n[i], sag[i], bias[i], p, c);
        const float lowD = st.deEmphasis.process (pw, c.gPrePower, kSvfButterworthK).low;
        // The low part is multiplied by the inverse cut gain at the same split frequency as the
        // pre-power cut.
        o[i] = lowD * c.cutGainInverse + (pw - lowD);
        st.previousOutput = o[i];
    }

    // 13-17. Hysteresis, output transformer and output stage.
    for (int i = 0; i < len; ++i)
    {
        const float ov = o[i];
        // The slope between samples is smoothed at 2 kHz and the level at 200 Hz; their product
        // adds a level-dependent lead to the signal.
        st.hystDeriv += ((ov - st.hystPrev) - st.hystDeriv) * c.hystDeriv;
        st.hystPrev = ov;
        st.hystLevel += (std::abs (ov) - st.hystLevel) * c.hystLevel;
        float q = (0.15f * st.hystLevel + p.hysteresisK) * st.hystDeriv + ov;
        // Gentle compression that stays below 10 in magnitude.
        q = q / (0.1f * std::abs (q) + 1.0f);

        if (c.otMemory > 0.0f)
        {
            if (! finite (st.otMemory))
                st.otMemory = 0.0f;
            // The previous memory feeds back through tanh; the output is scaled down by 1 -
            // otMemory.
            st.otMemory = vmath::tanhOne (c.otMemory * st.otMemory + q);
            q = (1.0f - c.otMemory) * st.otMemory;
        }

        // A one-pole low-pass subtracted to form a high-pass at otHpfHz, followed by a one-pole
        // low-pass at otLpfHz, giving a band-pass.
        st.otHighLp = (1.0f - c.otHpPole) * q + c.otHpPole * st.otHighLp;
        st.otLowLp += ((q - st.otHighLp) - st.otLowLp) * c.otLp;
        q = st.otLowLp;

        if (p.otLeakage)
            q = st.otLeakage.processGuarded (q);
        out[i] = q;
    }

    // 17. Output stage, sample by sample independent.
    float sat[kStretch], scaled[kStretch];
    for (int i = 0; i < len; ++i)
        scaled[i] = out[i] >= 0.0f ? out[i] / 0.8f : out[i];
    vmath::tanhArray (scaled, sat, len);
    for (int i = 0; i < len; ++i)
    {
        const float q = out[i];
        const float t = q >= 0.0f ? 0.8f * sat[i] : sat[i];
        // The blend towards saturation grows with level, capped at 25 %. Example: q 0.5 gives t ≈
        // 0.444, a blend of 0.15, and an output of about 0.492.
        out[i] = q + (t - q) * std::min (0.3f * std::abs (q), 0.25f);
    }
}

template <typename NextGain>
void AmpModel::runStretches (float* x, int n, NextGain&& nextGain, const AmpParams& p, const Coefficients& c) noexcept
{
    // The valve stages over a short stretch, then the cabinet over it (same
    // operations, same order per stage).
    float q[kStretch], z[kStretch], k[kStretch];
    // Every buffer here and in valveStages is kStretch long, so the block is cut into stretches no
    // longer than that.
    for (int start = 0; start < n; start += kStretch)
    {
        const int length = std::min (kStretch, n - start);
        float* xs = x + start;
        valveStages (xs, q, length, p, c);

        // 18. Cabinet and microphone.
        cabinet.process (q, z, k, length);

        // 19. Output with the dry share and the on/off crossfade.
        for (int i = 0; i < length; ++i)
        {
            // nextGain is called exactly once per sample; the oversampled path passes 1 and
            // crossfades after downsampling instead.
            const float h = nextGain();
            const float dry = xs[i];
            // The wet signal is the product of the cabinet's two outputs, times 1.2, volume and
            // mix. It is crossfaded with the unprocessed input by the on/off gain.
            xs[i] = (1.0f - h) * dry + h * (k[i] * z[i] * 1.2f * p.volume * p.mix + dry * (1.0f - p.mix));
        }
    }
}

//==============================================================================
void AmpModel::antiAliasAndLimit (float* x, int n, const AmpParams& p) noexcept
{
    auto& st = state;

    if (p.antiAliasOn && p.antiAliasHz > 1.0f)
    {
        // Fourth-order Butterworth at the base rate, on the downsampled block.
        const double fc = std::clamp ((double) p.antiAliasHz, 50.0, 0.49 * sampleRate);
        const auto s1 = dsp::SvfCoeffs::make (fc, sampleRate, 1.847759);
        const auto s2 = dsp::SvfCoeffs::make (fc, sampleRate, 0.765366912);
        for (int i = 0; i < n; ++i)
            x[i] = st.antiAlias[1].process (st.antiAlias[0].process (x[i], s1).low, s2).low;
    }

    // Soft output limiter: the gain follows the soft-knee target with a fast
    // attack (0.3 ms) and a slow release (30 ms). A peak sharper than the
    // attack (a transformer-ringing spike on a square edge) would pass above
    // full scale while the gain catches up, so a sample never gets more gain
    // than its own target: the output stays below 0.85 + 0.15.
    const float attack = dsp::timeConstantCoeff (0.0003, sampleRate);
    const float release = dsp::timeConstantCoeff (0.03, sampleRate);
    for (int i = 0; i < n; ++i)
    {
        const float a = std::abs (x[i]);
        // Above 0.85 the target maps the level onto 0.85 + 0.15 tanh(...). Example: |x| = 1 gives
        // 0.85 + 0.15 tanh(1) ≈ 0.964.
        const float target = a > 0.85f ? (0.85f + 0.15f * std::tanh ((a - 0.85f) * 6.666668f)) / a : 1.0f;
        // A falling gain uses the fast coefficient and a rising gain the slow one.
        const float k = target < st.limiterGain ? attack : release;
        st.limiterGain = (1.0f - k) * target + k * st.limiterGain;
        x[i] = std::min (st.limiterGain, target) * x[i];
    }
}

void AmpModel::allowRest (bool allowed) noexcept
{
    rest.allowed = allowed;
    // Disallowing rest also ends a rest in progress, and any call restarts the quiet count.
    rest.resting = rest.resting && allowed;
    rest.quietSamples = 0;
}

AmpModel::SettlingStates AmpModel::settlingStates() const noexcept
{
    const auto& st = state;
    // The input part starts as a full copy of the state. The fields zeroed below are the feedback
    // loop's and the output side's, so they are left out of the input comparison.
    SettlingStates s { st,
                       { st.hystPrev, st.hystDeriv, st.hystLevel, st.otMemory, st.otHighLp, st.otLowLp, st.otLeakage,
                         { st.antiAlias[0], st.antiAlias[1] }, st.limiterGain, cabinet.filterStates() } };
    auto& in = s.input;
    in.previousOutput = in.piX1 = in.powerX1 = 0.0f;
    in.deEmphasis = {};
    in.nfbHfState = in.presenceLp = in.depthLp = in.nfbLp = 0.0f;
    in.reactiveLoad = {};
    in.hystPrev = in.hystDeriv = in.hystLevel = in.otMemory = in.otHighLp = in.otLowLp = 0.0f;
    in.otLeakage = {};
    in.antiAlias[0] = in.antiAlias[1] = {};
    in.limiterGain = 0.0f;
    return s;
}

void AmpModel::watchForRest (bool silentInput, const float* output, int n, const AmpParams& p, int factor,
                             bool fading) noexcept
{
    // While playing, the input alone decides: the output is not even looked at.
    const auto quiet = [output, n]
    {
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
            peak = std::max (peak, std::abs (output[i]));
        return peak < kRestLevel;
    };
    if (! rest.allowed || ! silentInput || fading || ! quiet())
    {
        rest.quietSamples = 0;
        return;
    }
    // A window restarts whenever the rate factor or any parameter changes, since states settled
    // under other settings prove nothing.
    if (rest.quietSamples == 0 || factor != rest.factor || p != rest.params)
    {
        // A window begins: the states its end is compared with.
        rest.windowStart = settlingStates();
        rest.params = p;
        rest.factor = factor;
        rest.quietSamples = n;
        return;
    }
    rest.quietSamples += n;
    // The window length counts base-rate samples, because n is the base-rate block length.
    if (rest.quietSamples < (int) (kRestWindowSeconds * sampleRate))
        return;
    const auto now = settlingStates();
    // Rest begins only if both the input side and the output side drifted less than their limits
    // over the whole window.
    if (dsp::largestRelativeChange (now.input, rest.windowStart.input) <= kRestDriftInput
        && dsp::largestRelativeChange (now.output, rest.windowStart.output) <= kRestDriftOutput)
        rest.resting = true;
    else
        rest.quietSamples = 0; // still settling: the next quiet block begins a new window
}

bool AmpModel::stateIsFinite() const noexcept
{
    return dsp::allFloatsFinite (state) && cabinet.statesAreFinite();
}

void AmpModel::process (float* samples, int numSamples, const AmpParams& params, juce::SmoothedValue<float>& onOff,
                        bool ampOn)
{
    onOff.setTargetValue (ampOn ? 1.0f : 0.0f);
    // Returns before the length check: with the amp off and not fading, or with mix near 0, the
    // input is left as it is and only the on/off ramp advances.
    if ((! ampOn && ! onOff.isSmoothing()) || params.mix < 0.001f)
    {
        onOff.skip (numSamples);
        return;
    }
    if (numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    // Oversampling 1, 2, 3 pick the 2x, 4x, 8x oversampler when it exists and
    // the block fits what it was prepared for.
    juce::dsp::Oversampling<float>* os = nullptr;
    int factor = 1;
    // A block longer than the prepared size, or a missing oversampler, falls back to the base rate
    // with factor 1.
    if (params.oversampling >= 1 && params.oversampling <= 3 && numSamples <= maxBlockSize)
    {
        os = oversamplers[params.oversampling - 1].get();
        if (os != nullptr)
            factor = 1 << params.oversampling;
    }
    lastFactor = factor;

    // The input counts as silent only if every sample is exactly zero.
    const bool silentInput = std::all_of (samples, samples + numSamples, [] (float s) { return juce::exactlyEqual (s, 0.0f); });
    if (rest.resting)
    {
        // While resting, a silent block under the same settings is zero in and zero out, so it is
        // left untouched.
        if (silentInput && ! onOff.isSmoothing() && factor == rest.factor && params == rest.params)
        {
            // Silence in, silence out: the samples are already what the amp gives.
            onOff.skip (numSamples);
            return;
        }
        rest.resting = false;
        rest.quietSamples = 0;
    }

    const double rate = sampleRate * factor;

    // Built for each block at the oversampled rate; the ADAA memories are cleared right after.
    Coefficients c;
    computeCoefficients (params, rate, c);
    forgetRememberedWork();

    if (os != nullptr)
    {
        float* work = workBuffer.getWritePointer (0);
        // The upsampler reads from work and the downsampler writes back into it, so the input
        // stays in samples for the dry side of the crossfade.
        std::copy (samples, samples + numSamples, work);
        juce::dsp::AudioBlock<float> workBlock (workBuffer.getArrayOfWritePointers(), 1, (size_t) numSamples);

        auto up = os->processSamplesUp (juce::dsp::AudioBlock<const float> (workBlock));
        float* x = up.getChannelPointer (0);
        const int m = (int) up.getNumSamples();
        runStretches (x, m, [] { return 1.0f; }, params, c);
        os->processSamplesDown (workBlock);

        for (int i = 0; i < numSamples; ++i)
        {
            const float h = onOff.getNextValue();
            // The on/off crossfade happens here at the base rate, because runStretches ran with a
            // gain of 1.
            samples[i] = (1.0f - h) * samples[i] + h * work[i];
        }
    }
    else
    {
        runStretches (samples, numSamples, [&onOff] { return onOff.getNextValue(); }, params, c);
    }

    // Filtering and limiting run on the base-rate block in both paths.
    antiAliasAndLimit (samples, numSamples, params);

    // A non-finite value caught in a state would silence the amp until the
    // next reset: start afresh and keep this block's damage out of the chain.
    if (! stateIsFinite())
    {
        // The states restart from zero, and only this block's non-finite samples are replaced with
        // 0.
        reset();
        for (int i = 0; i < numSamples; ++i)
            if (! finite (samples[i]))
                samples[i] = 0.0f;
    }

    // A fade in progress blocks rest, because the output is still changing.
    watchForRest (silentInput, samples, numSamples, params, factor, onOff.isSmoothing());
}
