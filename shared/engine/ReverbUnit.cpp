/*
 * Runs a four-line feedback delay network reverb on a mono block in place, voiced per block as
 * spring, hall or plate. process turns the parameter record into a BlockConstants of per-block
 * coefficients and lengths. run<Type> then walks the block in stretches short enough that no line
 * read touches a sample written in the same stretch, so runStretch can batch its sines and tanh
 * calls through the vector math. Each stretch feeds predelay, early reflections and per-type input
 * diffusion into the lines, and mixes the line outputs through a sign matrix with damping and
 * saturation. An octave-up shimmer return is optional, and the wet signal and the spring's chirp
 * outputs go into two histories for the stereo section. prepare sizes every ring from the sample
 * rate and must run before process.
 */
#include "shared/engine/ReverbUnit.h"

#include "shared/engine/dsp/VectorMath.h"
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double kPi = dsp::pi;
constexpr float kTwoPi = (float) (2.0 * dsp::pi);
constexpr float kPiF = (float) dsp::pi;

// Type indices. process maps any rev_type other than spring or hall, including -1, to the plate.
constexpr int kSpring = 0, kHall = 1, kPlate = 2;

// Base line lengths in seconds per type: spring, hall, plate.
constexpr double kLineLengthFactors[3][4] = { { 0.0137, 0.0227, 0.0371, 0.0533 },
                                              { 0.0293, 0.0437, 0.0671, 0.0891 },
                                              { 0.0191, 0.0311, 0.0479, 0.0647 } };
// Per-line LFO rates in Hz. process turns each into a per-sample phase increment rate / fs.
constexpr float kHallLfoRates[4] = { 0.3f, 0.37f, 0.43f, 0.53f };
// Spring line rates. runStretch also reads each line's phase at 1.618 and 2.618 times its base, so
// each spring line's modulation is a sum of three sines.
constexpr float kSpringLineLfoRates[4] = { 0.67f, 1.084f, 1.753f, 2.837f };
// The four lines start their LFOs a quarter cycle apart.
constexpr float kInitialLinePhases[4] = { 0.0f, 0.25f, 0.5f, 0.75f };

// Early reflections: tap times (s) and gains.
constexpr double kEarlyTimes[6] = { 0.007, 0.013, 0.019, 0.029, 0.041, 0.057 };
// Scaled by erGain each block; the tap sum is scaled again by 0.3 in runStretch.
constexpr float kEarlyGains[6] = { 0.8f, 0.7f, 0.6f, 0.5f, 0.35f, 0.25f };
// Allpass times in seconds, truncated to samples per block; the plate delays are also clamped to
// 1..255.
constexpr double kPlateAllpassTimes[4] = { 0.0020, 0.0027, 0.0034, 0.0047 };
constexpr double kShimmerAllpassTimes[4] = { 0.0031, 0.0047, 0.0073, 0.0111 };

// The longest positions the rings are built to serve.
constexpr int kLongestLine = 143999;
// Upper clamp on a modulated read position. lineReadLimit also keeps it three short of the ring
// size so the Lagrange neighbours stay inside the ring.
constexpr int kLongestLineRead = 143997;
// Cap on the per-line allpass delays, which are 8 % and 13 % of each line length.
constexpr int kLongestLineAllpass = 2399;
// The predelay ring is sized one above this because it is read at delay + 1.
constexpr int kLongestPredelay = 9599;
constexpr int kLongestEarlyTap = 4799;
constexpr int kLongestShimmerDelay = 65535;
constexpr int kLongestShimmerAllpass = 4095;
// Must stay a power of two: pitchVoice masks the write index with kPitchRing - 1.
constexpr std::size_t kPitchRing = 16384;
// Floor on each history side, so a tiny or zero prepared block size still gets usable rings.
constexpr std::size_t kHistoryMinimum = 4096;
// The line rings hold the longest line at the prepared rate plus this much
// modulation (ms), more than the largest modulation depth in range.
constexpr double kLineModulationHeadroomMs = 1.5;

// Returns fallback for NaN or infinity.
float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

// Wraps at most once, which is enough because the increments are rate / fs; for example 0.53 /
// 48000 is far below 1.
inline void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    if (phase >= 1.0f)
        phase -= 1.0f;
}

// One head of the octave-up pitch shifter: a linear read `phase` windows back
// from the slot just written, weighted by the half-sine window's value
// sin (pi phase), worked out ahead.
inline float pitchHead (const dsp::DelayRing& ring, float index, float phase, float window, float weight) noexcept
{
    // phase lies in [0, 1), so the head reaches back up to one window. For example, index 10,
    // phase 0.5 and window 2256 give -1118, which wraps to 15266.
    float position = index - phase * window;
    while (position < 0.0f)
        position += (float) kPitchRing;
    // Linear interpolation between slots i0 and i0 + 1, with frac as the fractional part of
    // position.
    const auto i0 = (std::int64_t) position;
    const float frac = position - (float) i0;
    const float a = ring.at (i0);
    const float b = ring.at (i0 + 1);
    return (a + frac * (b - a)) * weight;
}

// The second head of a voice runs half a window behind the first.
inline float secondHead (float phase) noexcept
{
    // Two heads half a cycle apart: as one head's window weight falls toward zero the other's
    // rises, which hides the jump when a head wraps.
    float second = phase + 0.5f;
    if (second >= 1.0f)
        second -= 1.0f;
    return second;
}

inline float pitchVoice (const dsp::DelayRing& ring, float phase, float window, float weight1, float weight2) noexcept
{
    // The slot most recently pushed. The heads measure their delay back from it.
    const auto index = (float) ((ring.getWriteIndex() - 1) & (kPitchRing - 1));
    return pitchHead (ring, index, phase, window, weight1) + pitchHead (ring, index, secondHead (phase), window, weight2);
}

// Each sample the write slot moves on by 1 while the delay phase * window shrinks by step * window
// = 1 sample. The read point therefore moves 2 samples per sample, which plays the signal back at
// double speed, one octave up.
inline void advanceHead (float& phase, float step) noexcept
{
    phase -= step;
    if (phase < 0.0f)
        phase += 1.0f;
}
} // namespace

//==============================================================================
bool isPrime (int n) noexcept
{
    // Zero, one and negatives are not prime; 2 and 3 are.
    if (n <= 1)
        return false;
    if (n <= 3)
        return true;
    if (n % 2 == 0 || n % 3 == 0)
        return false;
    // Trial division by 6k - 1 and 6k + 1 only. b is 64-bit so b * b cannot overflow for n near
    // INT32_MAX.
    for (std::int64_t b = 5; b * b <= n; b += 6)
        if (n % b == 0 || n % (b + 2) == 0)
            return false;
    return true;
}

// Searches outward from n and checks the lower candidate first, so ties go down. For 9: d = 1
// gives 8 and 10, neither prime; d = 2 gives 7 before 11, so the result is 7.
int nearestPrime (int n) noexcept
{
    if (n < 2)
        return 2;
    if (isPrime (n))
        return n;
    for (int d = 1;; ++d)
    {
        if (n - d > 1 && isPrime (n - d))
            return n - d;
        // Skips the upper candidate when n + d would overflow int.
        if (n <= INT32_MAX - d && isPrime (n + d))
            return n + d;
    }
}

// The record from the parameters; a non-finite stored value keeps the default.
void VarnuProcessor::fillReverbParams (ReverbParams& r)
{
    // Starts from the defaults, so a field not read below keeps its default value.
    r = ReverbParams();
    const auto get = [this] (ParamId id, float fallback) { return finiteOr (param (id), fallback); };
    const auto getInt = [this] (ParamId id, int fallback, int lo, int hi) {
        const float v = param (id);
        // Rounds and clamps to [lo, hi]; a non-finite stored value yields the fallback.
        return std::isfinite (v) ? dsp::roundClamped (v, lo, hi) : fallback;
    };
    r.mix = get (ParamId::rev_mix, r.mix);
    // Range -1..3, although process only tells spring (0) and hall (1) apart and treats everything
    // else as plate.
    r.type = getInt (ParamId::rev_type, r.type, -1, 3);
    r.decay = get (ParamId::rev_decay, r.decay);
    r.color = get (ParamId::rev_color, r.color);
    r.lowCut = get (ParamId::rev_lowcut, r.lowCut);
    r.highCut = get (ParamId::rev_highcut, r.highCut);
    r.predelayMs = get (ParamId::rev_predelay, r.predelayMs);
    r.dispCoeff = get (ParamId::rev_disp_coeff, r.dispCoeff);
    r.dispCoeffSpread = get (ParamId::rev_disp_coeff_spread, r.dispCoeffSpread);
    r.boingDepthMs = get (ParamId::rev_boing_depth, r.boingDepthMs);
    r.chirpLpf = get (ParamId::rev_chirp_lpf, r.chirpLpf);
    r.fdnDamp = get (ParamId::rev_fdn_damp, r.fdnDamp);
    r.hallLfoDepthMs = get (ParamId::rev_hall_lfo_depth, r.hallLfoDepthMs);
    r.springDelayAMs = get (ParamId::rev_spring_delay_a, r.springDelayAMs);
    r.springDelayBMs = get (ParamId::rev_spring_delay_b, r.springDelayBMs);
    r.springLfoDepthMs = get (ParamId::rev_spring_lfo_depth, r.springLfoDepthMs);
    r.springDrive = get (ParamId::rev_spring_drive, r.springDrive);
    r.springEmph = get (ParamId::rev_spring_emph, r.springEmph);
    r.chirpPredelayMs = get (ParamId::rev_chirp_predelay, r.chirpPredelayMs);
    r.fdnApCoeff = get (ParamId::rev_fdn_ap_coeff, r.fdnApCoeff);
    r.erGain = get (ParamId::rev_er_gain, r.erGain);
    r.springFdnModMs = get (ParamId::rev_spring_fdn_mod, r.springFdnModMs);
    r.shimmer = get (ParamId::rev_shimmer, r.shimmer);
    r.shimmerMakeup = get (ParamId::rev_shimmer_makeup, r.shimmerMakeup);
    r.shimmerReturnGain = get (ParamId::rev_shimmer_return_gain, r.shimmerReturnGain);
    r.dispStages = getInt (ParamId::rev_disp_stages, r.dispStages, 0, SpringInputNetwork::kMaxStages);
    r.chirpMix = get (ParamId::rev_chirp_mix, r.chirpMix);
    r.chirpLevel = get (ParamId::rev_chirp_level, r.chirpLevel);
    r.emphBlend = get (ParamId::rev_emph_blend, r.emphBlend);
    r.boingReleaseMs = get (ParamId::rev_boing_release, r.boingReleaseMs);
    r.boingGain = get (ParamId::rev_boing_gain, r.boingGain);
    r.boingHoldMs = get (ParamId::rev_boing_hold, r.boingHoldMs);
    r.boingCurve = get (ParamId::rev_boing_curve, r.boingCurve);
    r.chirpLpfPoles = getInt (ParamId::rev_chirp_lpf_poles, r.chirpLpfPoles, 0, 2);
    r.chirpLpfPeak = get (ParamId::rev_chirp_lpf_peak, r.chirpLpfPeak);
    r.bodyLpf = get (ParamId::rev_body_lpf, r.bodyLpf);
    r.xducerFreq = get (ParamId::rev_xducer_freq, r.xducerFreq);
    r.xducerQ = get (ParamId::rev_xducer_q, r.xducerQ);
}

//==============================================================================
void ReverbHistory::setCapacity (std::size_t entries)
{
    // Both sides get at least kHistoryMinimum entries.
    left.setSize (std::max (entries, kHistoryMinimum));
    right.setSize (std::max (entries, kHistoryMinimum));
    written = false; // sizing clears the rings
}

void ReverbHistory::clear() noexcept
{
    left.clear();
    right.clear();
    written = false;
}

//==============================================================================
struct ReverbUnit::BlockConstants
{
    // Equal-power mix weights, cos and sin of mix * pi / 2.
    float dryWeight, wetWeight;
    // Predelay in samples, at least 1.
    std::size_t predelay;
    LineLengths length, allpassA, allpassB;
    // Per-line decay gains, each at most 0.9995.
    std::array<float, kNumLines> feedbackGain;
    float outputGain;
    // One-pole coefficients of the form exp (-2 pi f / fs). A value nearer 1 means a lower cutoff.
    float damping, colour, lowCut, highCut;
    // Line modulation depths in samples, already scaled down by the shimmer amount.
    float hallDepth, springDepth;
    bool hallModulated, springModulated; // a zero depth reads the lines at their plain lengths
    std::array<float, kNumLines> hallIncrement, springIncrement;
    std::array<std::size_t, 6> earlyTap;
    std::array<float, 6> earlyGain;
    std::array<std::size_t, 4> plateDelay;
    float lineAllpassCoeff;
    bool shimmerOn;
    float shimmerAmount, shimmerMakeup, shimmerReturnGain;
    // Pitch-shifter windows in samples, with head steps of 1 / window per sample.
    float window1, window2, headStep1, headStep2;
    std::array<std::size_t, 4> shimmerAllpassDelay;
    float duckAttack, duckRelease, shimmerHighPass, shimmerLowPass;
    int stretch; // samples the lines can be read ahead of their writes
};

ReverbUnit::LineLengths ReverbUnit::lineLengthsFor (double fs, int type) noexcept
{
    // Any type other than spring or hall takes the plate row.
    const auto& factors = kLineLengthFactors[type == kSpring ? 0 : (type == kHall ? 1 : 2)];
    LineLengths lengths {};
    for (size_t i = 0; i < kNumLines; ++i)
        lengths[i] = nearestPrime (dsp::truncClamped (fs * factors[i], 1, kLongestLine));
    return lengths;
}

ReverbUnit::ReverbUnit()
{
    // A default preparation at 44.1 kHz, so the unit has sized rings before the host prepares it.
    prepare (44100.0, (int) kHistoryMinimum);
}

void ReverbUnit::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    const double fs = newSampleRate;

    // Every length depends only on the rate, so the rings are sized here for
    // the longest reads the three types make at it.
    int longestLine = 1, longestAllpass = 1;
    // All three types are sized here, so switching type between blocks needs no allocation.
    for (int type = 0; type < 3; ++type)
    {
        auto& set = lineSets[(size_t) type];
        set.length = lineLengthsFor (fs, type);
        for (size_t i = 0; i < kNumLines; ++i)
        {
            // Allpass delays at 8 % and 13 % of each line length, rounded to primes and capped.
            set.allpassA[i] = nearestPrime (dsp::truncClamped (0.08 * set.length[i], 1, kLongestLineAllpass));
            set.allpassB[i] = nearestPrime (dsp::truncClamped (0.13 * set.length[i], 1, kLongestLineAllpass));
            longestLine = std::max (longestLine, set.length[i]);
            longestAllpass = std::max ({ longestAllpass, set.allpassA[i], set.allpassB[i] });
        }
    }
    // Modulation headroom of 1.5 ms plus 4 samples. At 48 kHz that is 72 + 4 = 76.
    const int headroom = dsp::truncClamped (fs * kLineModulationHeadroomMs / 1000.0, 0, kLongestLine) + 4;
    const auto lineRing = (std::size_t) std::min (longestLine + headroom, kLongestLine + 4);
    for (auto& line : lines)
        line.setSize (std::max (lineRing, (std::size_t) longestLine + 4));
    // Keeps every modulated read three samples inside the ring for the Lagrange neighbours.
    lineReadLimit = std::min (kLongestLineRead, (int) lines[0].size() - 3);
    for (size_t i = 0; i < kNumLines; ++i)
    {
        lineAllpassA[i].setSize ((std::size_t) longestAllpass + 1);
        lineAllpassB[i].setSize ((std::size_t) longestAllpass + 1);
    }

    predelay.setSize (kLongestPredelay + 1);
    early.setSize (kLongestEarlyTap + 1);
    // A 0.15 s shimmer delay, for example 7200 samples at 48 kHz. The ring is one longer because
    // it is read at length + 1.
    shimmerDelayLength = dsp::truncClamped (0.15 * fs, 1, kLongestShimmerDelay);
    shimmerDelay.setSize ((std::size_t) shimmerDelayLength + 1);
    for (auto& ap : shimmerAllpass)
        ap.setSize (kLongestShimmerAllpass + 1);
    pitchRing1.setSize (kPitchRing);
    pitchRing2.setSize (kPitchRing);

    // Clamped to 0..2^24 entries; setCapacity then raises anything below kHistoryMinimum.
    const auto blockEntries = (std::size_t) std::clamp (maxBlockSize, 0, 1 << 24);
    tapHistory.setCapacity (blockEntries);
    wetHistory.setCapacity (blockEntries);

    spring.fillNoiseTable();
    reset();
}

void ReverbUnit::reset()
{
    for (auto& line : lines)
        line.clear();
    lineDamping.fill (0.0f);
    for (size_t i = 0; i < kNumLines; ++i)
    {
        lineAllpassA[i].clear();
        lineAllpassB[i].clear();
        // Restores the quarter-cycle stagger of the line LFOs.
        springLinePhase[i] = kInitialLinePhases[i];
        hallLinePhase[i] = kInitialLinePhases[i];
    }
    predelay.clear();
    early.clear();
    colourL = colourR = lowCutL = lowCutR = highCutL = highCutR = 0.0f;
    reverbActive = false;
    spring.reset();
    for (auto& ap : plateAllpass)
        ap.clear();

    pitchRing1.clear();
    pitchPhase1 = 0.0f;
    shimmerHighPass = shimmerLowPass = 0.0f;
    for (auto& ap : shimmerAllpass)
        ap.clear();
    shimmerDelay.clear();
    duckEnvelope = 0.0f;
    pitchRing2.clear();
    // The second pitch voice starts at a different phase from the first, so their window wraps do
    // not line up.
    pitchPhase2 = 0.37f;
    shimmerReturn = 0.0f;

    tapHistory.clear();
    wetHistory.clear();
    // With these false, clearIdleState skips clearing rings that are already silent.
    linesHoldSignal = false;
    historiesHoldSignal = false;
}

// Runs on every idle block. The large rings are cleared only once after processing stops, while
// the small filter states are zeroed each time.
void ReverbUnit::clearIdleState() noexcept
{
    if (linesHoldSignal)
    {
        for (auto& line : lines)
            line.clear();
        linesHoldSignal = false;
    }
    lineDamping.fill (0.0f);
    colourL = colourR = lowCutL = lowCutR = 0.0f;
    spring.clearTransientState();

    // The stereo section reads the histories after every block: an idle block
    // leaves them silent rather than repeating the last processed block.
    if (historiesHoldSignal)
    {
        tapHistory.clear();
        wetHistory.clear();
        historiesHoldSignal = false;
    }
}

//==============================================================================
void ReverbUnit::process (float* samples, int numSamples, const ReverbParams& params,
                          juce::SmoothedValue<float>& onOff, bool on)
{
    juce::ScopedNoDenormals noDenormals;

    // Quiet means the switch is off and the on/off ramp has finished.
    const bool quiet = ! on && ! onOff.isSmoothing();
    // Only the change from active to quiet pays for a full reset.
    if (quiet && reverbActive)
        reset();
    reverbActive = ! quiet;

    // The negated comparison also idles on a NaN mix. onOff.skip moves the ramp past this block so
    // it does not resume partway.
    if (! reverbActive || ! (params.mix > 0.001f))
    {
        onOff.skip (std::max (0, numSamples));
        clearIdleState();
        return;
    }
    // An active unit with an empty block returns with its state untouched.
    if (numSamples <= 0)
        return;

    // A block longer than the prepared size: grow the histories (the chain's
    // own buffers grow for such a block too) so the reader still finds it whole.
    if ((std::size_t) numSamples > wetHistory.capacity())
    {
        tapHistory.setCapacity ((std::size_t) numSamples);
        wetHistory.setCapacity ((std::size_t) numSamples);
    }

    const double fs = sampleRate;
    // Same mapping as lineLengthsFor: anything but spring or hall runs as plate.
    const int type = params.type == kSpring ? kSpring : (params.type == kHall ? kHall : kPlate);
    const auto& set = lineSets[(size_t) type];

    BlockConstants k {};
    // Mix 0 gives dry 1 and wet 0; mix 0.5 gives about 0.707 for both, so the total power stays
    // level.
    const double angle = params.mix * kPi / 2.0;
    k.dryWeight = (float) std::cos (angle);
    k.wetWeight = (float) std::sin (angle);
    k.predelay = (std::size_t) dsp::truncClamped (fs * params.predelayMs / 1000.0, 1, kLongestPredelay);
    k.length = set.length;
    k.allpassA = set.allpassA;
    k.allpassB = set.allpassB;
    double gainSum = 0.0;
    for (size_t i = 0; i < kNumLines; ++i)
    {
        k.feedbackGain[i] = (float) std::min (0.9995, std::pow (0.001, set.length[i] / (fs * params.decay)));
        gainSum += k.feedbackGain[i];
    }
    // Output gain is 4 * (1 - gainSum / 8). Four gains of 0.9 give 4 * (1 - 0.45) = 2.2, and gains
    // near 0 give up to 4.
    k.outputGain = (float) std::min (4.0, 4.0 * (1.0 - 0.5 * gainSum / 4.0));
    k.damping = (float) std::exp (-2.0 * kPi * params.fdnDamp / fs);
    // The colour cutoff runs from 800 Hz at color 0 to 12000 Hz at color 1, rising with the square
    // of the control.
    k.colour = (float) std::exp (-2.0 * kPi * (800.0 + 11200.0 * params.color * params.color) / fs);
    k.lowCut = (float) std::exp (-2.0 * kPi * params.lowCut / fs);
    // High cut is capped at 0.49 fs, so the coefficient stays positive.
    k.highCut = (float) std::exp (-2.0 * kPi * std::min ((double) params.highCut, 0.49 * fs) / fs);

    // Full shimmer removes the line modulation entirely.
    const double s = dsp::clampOrLow ((double) params.shimmer, 0.0, 1.0);
    k.hallDepth = (float) ((1.0 - s) * fs * params.hallLfoDepthMs / 1000.0);
    k.springDepth = (float) ((1.0 - s) * fs * params.springFdnModMs / 1000.0);
    k.hallModulated = std::abs (k.hallDepth) > 0.0f;
    k.springModulated = std::abs (k.springDepth) > 0.0f;
    for (size_t i = 0; i < kNumLines; ++i)
    {
        k.hallIncrement[i] = (float) (kHallLfoRates[i] / fs);
        k.springIncrement[i] = (float) (kSpringLineLfoRates[i] / fs);
    }
    for (size_t t = 0; t < 6; ++t)
    {
        // Tap times in samples. At 48 kHz the first tap is 336 samples.
        k.earlyTap[t] = (std::size_t) dsp::truncClamped (fs * kEarlyTimes[t], 0, kLongestEarlyTap);
        k.earlyGain[t] = params.erGain * kEarlyGains[t];
    }
    for (size_t t = 0; t < 4; ++t)
    {
        k.plateDelay[t] = (std::size_t) dsp::truncClamped (fs * kPlateAllpassTimes[t], 1, 255);
        k.shimmerAllpassDelay[t] = (std::size_t) dsp::truncClamped (fs * kShimmerAllpassTimes[t], 1, kLongestShimmerAllpass);
    }
    k.lineAllpassCoeff = params.fdnApCoeff;

    // A line read reaches back at least its length less the modulation depth,
    // less one for the Lagrange neighbour: a stretch no longer than that reads
    // only samples written before the stretch (a small margin covers rounding).
    {
        double depth = 0.0;
        if (type == kHall && k.hallModulated)
            depth = std::abs ((double) k.hallDepth);
        else if (type == kSpring && k.springModulated)
            depth = std::abs ((double) k.springDepth);
        const double shortest = *std::min_element (set.length.begin(), set.length.end());
        // For example, a shortest line of 1409 with a depth of 24 samples gives floor (1409 -
        // 24.024 - 0.01) - 2 = 1382, so the stretch takes the kStretch cap. The result is never
        // below 1.
        const double reach = std::floor (shortest - depth * 1.001 - 0.01) - 2.0;
        k.stretch = reach >= (double) kStretch ? kStretch : (reach >= 1.0 ? (int) reach : 1);
    }

    k.shimmerOn = params.shimmer > 0.001f;
    k.shimmerAmount = params.shimmer;
    k.shimmerMakeup = params.shimmerMakeup;
    k.shimmerReturnGain = params.shimmerReturnGain;
    // About 2256 samples at 48 kHz. The clamp keeps each window inside the 16384-slot pitch ring.
    k.window1 = dsp::clampOrLow ((float) (0.047 * fs), 16.0f, 16380.0f);
    k.window2 = dsp::clampOrLow ((float) (0.061 * fs), 16.0f, 16380.0f);
    k.headStep1 = 1.0f / k.window1;
    k.headStep2 = 1.0f / k.window2;
    // A ducking follower with a 10 ms attack and a 500 ms release.
    k.duckAttack = (float) (1.0 - std::exp (-1.0 / (0.01 * fs)));
    k.duckRelease = (float) (1.0 - std::exp (-1.0 / (0.5 * fs)));
    // One-pole coefficients at 1 kHz and 3.5 kHz. The 1 kHz one is used as a high pass by
    // subtracting its low-passed state.
    k.shimmerHighPass = (float) (1.0 - std::exp (-2.0 * kPi * 1000.0 / fs));
    k.shimmerLowPass = (float) (1.0 - std::exp (-2.0 * kPi * 3500.0 / fs));
    // A return left over from before the shimmer was turned down must not keep
    // feeding the lines.
    if (! k.shimmerOn)
        shimmerReturn = 0.0f;

    if (type == kSpring)
    {
        // The spring's input network takes its per-block settings before any stretch runs.
        spring.setBlockParameters (params, fs);
        run<kSpring> (samples, numSamples, k, onOff);
    }
    else if (type == kHall)
    {
        run<kHall> (samples, numSamples, k, onOff);
    }
    else
    {
        run<kPlate> (samples, numSamples, k, onOff);
    }

    // Tells clearIdleState that the rings and histories now hold signal.
    linesHoldSignal = true;
    historiesHoldSignal = true;
}

void ReverbUnit::shimmerStretch (const float* lineSum, const float* duck, float* returns, int n,
                                 const BlockConstants& k) noexcept
{
    // The pitch heads' phases run on their own, so their window weights are
    // worked out for the whole stretch first.
    float weights[4][kStretch];
    {
        // Local copies advance exactly as pitchPhase1 and pitchPhase2 do in the loop below, so
        // weights[..][j] match each head's phase at sample j.
        float p1 = pitchPhase1, p2 = pitchPhase2;
        for (int j = 0; j < n; ++j)
        {
            weights[0][j] = kPiF * p1;
            weights[1][j] = kPiF * secondHead (p1);
            weights[2][j] = kPiF * p2;
            weights[3][j] = kPiF * secondHead (p2);
            advanceHead (p1, k.headStep1);
            advanceHead (p2, k.headStep2);
        }
        for (auto& w : weights)
            vmath::sinArray (w, w, n);
    }

    float drive[kStretch];
    for (int j = 0; j < n; ++j)
    {
        // A quarter of the line sum, high-passed at 1 kHz, then delayed before it is
        // pitch-shifted.
        const float u = 0.25f * lineSum[j];
        shimmerHighPass += (u - shimmerHighPass) * k.shimmerHighPass;
        shimmerDelay.push (u - shimmerHighPass);
        const float delayed = shimmerDelay.read ((std::size_t) shimmerDelayLength + 1);

        // Both rings take the same signal; the two voices differ only in window length and
        // starting phase.
        pitchRing1.push (delayed);
        pitchRing2.push (delayed);
        const float voice1 = pitchVoice (pitchRing1, pitchPhase1, k.window1, weights[0][j], weights[1][j]);
        const float voice2 = pitchVoice (pitchRing2, pitchPhase2, k.window2, weights[2][j], weights[3][j]);
        advanceHead (pitchPhase1, k.headStep1);
        advanceHead (pitchPhase2, k.headStep2);
        // The makeup-scaled average of the two voices is soft-clipped by the tanh below.
        drive[j] = 0.5f * (voice1 + voice2) * k.shimmerMakeup;
    }
    vmath::tanhArray (drive, drive, n);

    for (int j = 0; j < n; ++j)
    {
        shimmerLowPass += (drive[j] - shimmerLowPass) * k.shimmerLowPass;
        float y = shimmerLowPass;
        for (size_t i = 0; i < shimmerAllpass.size(); ++i)
            y = dsp::allpass (shimmerAllpass[i], shimmerAllpass[i].read (k.shimmerAllpassDelay[i]), y, -0.6f);
        // Loud input ducks the return. An envelope of 0.15 gives duck 1 - 0.9 = 0.1, and the 0.9
        // clamp keeps at least 10 % of the return.
        const float ret = duck[j] * y * k.shimmerAmount * k.shimmerReturnGain;
        // A non-finite return is dropped, so it cannot circulate through the feedback.
        returns[j] = std::isfinite (ret) ? ret : 0.0f;
    }
}

template <int Type>
void ReverbUnit::run (float* samples, int numSamples, const BlockConstants& k, juce::SmoothedValue<float>& onOff) noexcept
{
    // Each stretch is at most k.stretch samples; the last one takes the remainder.
    for (int start = 0; start < numSamples; start += k.stretch)
        runStretch<Type> (samples + start, std::min (k.stretch, numSamples - start), k, onOff);
}

// A stretch runs in passes: what the input alone decides, then every line
// read (none reaches a sample the stretch writes), the feedback gains and
// their saturation over the whole stretch at once, the shimmer, and last the
// line writes and the outputs, sample by sample.
template <int Type>
void ReverbUnit::runStretch (float* samples, int n, const BlockConstants& k, juce::SmoothedValue<float>& onOff) noexcept
{
    float earlyOut[kStretch], network[kStretch], chirpL[kStretch], chirpR[kStretch], duck[kStretch];
    for (int j = 0; j < n; ++j)
    {
        // A non-finite input never enters the rings; the frame removes it from the output.
        const float xs = std::isfinite (samples[j]) ? samples[j] : 0.0f;

        // The input is predelayed first; the early taps and the line input both come from the
        // predelayed signal.
        predelay.push (xs);
        const float p = predelay.read (k.predelay + 1);

        early.push (p);
        float earlySum = 0.0f;
        for (size_t t = 0; t < 6; ++t)
            earlySum += k.earlyGain[t] * early.read (k.earlyTap[t] + 1);
        earlyOut[j] = 0.3f * earlySum;

        float net = p;
        // Only the plate diffuses its input, through four allpasses at 0.5.
        if constexpr (Type == kPlate)
        {
            for (size_t i = 0; i < plateAllpass.size(); ++i)
                net = dsp::allpass (plateAllpass[i], plateAllpass[i].read (k.plateDelay[i]), net, 0.5f);
        }
        network[j] = net;
        chirpL[j] = chirpR[j] = 0.0f;

        // The duck values are computed, and later read, only while the shimmer is on.
        if (k.shimmerOn)
        {
            const float a = std::abs (xs);
            duckEnvelope += (a - duckEnvelope) * (a > duckEnvelope ? k.duckAttack : k.duckRelease);
            duck[j] = 1.0f - std::clamp (6.0f * duckEnvelope, 0.0f, 0.9f);
        }
    }
    // The spring's input network over the whole stretch of predelayed input.
    if constexpr (Type == kSpring)
        spring.process (network, network, chirpL, chirpR, n);

    // Line reads, the modulated ones from the sines of their phases.
    float o[kNumLines][kStretch];
    const float lineRead = (float) lineReadLimit;
    for (size_t i = 0; i < kNumLines; ++i)
    {
        const auto& line = lines[i];
        // Plate lines are read at their plain integer lengths, with no interpolation.
        if constexpr (Type == kPlate)
        {
            for (int j = 0; j < n; ++j)
                o[i][j] = line.readAhead ((std::size_t) j, (std::size_t) k.length[i]);
        }
        else
        {
            float position[kStretch];
            const auto length = (float) k.length[i];
            if constexpr (Type == kHall)
            {
                float& phase = hallLinePhase[i];
                if (k.hallModulated)
                {
                    float s[kStretch];
                    for (int j = 0; j < n; ++j)
                    {
                        s[j] = kTwoPi * phase;
                        advancePhase (phase, k.hallIncrement[i]);
                    }
                    vmath::sinArray (s, s, n);
                    for (int j = 0; j < n; ++j)
                        position[j] = length + k.hallDepth * s[j];
                }
                else
                {
                    // The phase keeps running at zero depth, so turning the modulation back on
                    // resumes it without a jump.
                    for (int j = 0; j < n; ++j)
                    {
                        position[j] = length;
                        advancePhase (phase, k.hallIncrement[i]);
                    }
                }
            }
            else
            {
                float& phase = springLinePhase[i];
                if (k.springModulated)
                {
                    // Three sine arguments per sample share one array: the base in [0, n), 1.618
                    // times it in [n, 2n) and 2.618 times it in [2n, 3n). The 0.5 / 0.3 / 0.2
                    // weights sum to 1, so the excursion never exceeds springDepth.
                    float s[3 * kStretch];
                    for (int j = 0; j < n; ++j)
                    {
                        const float b = kTwoPi * phase;
                        s[j] = b;
                        s[n + j] = 1.618f * b;
                        s[2 * n + j] = 2.618f * b;
                        advancePhase (phase, k.springIncrement[i]);
                    }
                    vmath::sinArray (s, s, 3 * n);
                    for (int j = 0; j < n; ++j)
                        position[j] = length + k.springDepth * (0.5f * s[j] + 0.3f * s[n + j] + 0.2f * s[2 * n + j]);
                }
                else
                {
                    for (int j = 0; j < n; ++j)
                    {
                        position[j] = length;
                        advancePhase (phase, k.springIncrement[i]);
                    }
                }
            }
            for (int j = 0; j < n; ++j)
            {
                // Clamped to [1, lineReadLimit]. For example, 1409.37 reads at whole 1409 with a
                // fraction of 0.37, offset by j within the stretch.
                const float pos = dsp::clampOrLow (position[j], 1.0f, lineRead);
                const auto whole = (std::size_t) pos;
                o[i][j] = line.readLagrangeAhead ((std::size_t) j, whole, pos - (float) whole);
            }
        }
    }

    // Mixing matrix, damping and the saturation of every line's feedback.
    const float oneMinusDamping = 1.0f - k.damping;
    float feedback[kStretch * kNumLines];
    for (int j = 0; j < n; ++j)
    {
        // A four-by-four sign matrix scaled by 0.5. Its rows are orthonormal, so mixing keeps the
        // total energy of the line outputs.
        const float m[kNumLines] = { 0.5f * (o[0][j] + o[1][j] + o[2][j] + o[3][j]),
                                     0.5f * (o[0][j] - o[1][j] + o[2][j] - o[3][j]),
                                     0.5f * (o[0][j] + o[1][j] - o[2][j] - o[3][j]),
                                     0.5f * (o[0][j] - o[1][j] - o[2][j] + o[3][j]) };
        for (size_t i = 0; i < kNumLines; ++i)
        {
            // One-pole damping per line, carried across stretches in lineDamping.
            lineDamping[i] = oneMinusDamping * m[i] + k.damping * lineDamping[i];
            feedback[(size_t) j * kNumLines + i] = k.feedbackGain[i] * lineDamping[i];
        }
    }
    // A single tanh call covers the whole stretch. The layout is sample-major: entry j * kNumLines
    // + i.
    vmath::tanhArray (feedback, feedback, n * kNumLines);

    float returns[kStretch];
    // returns is filled only when the shimmer is on, and it is read only under the same test.
    if (k.shimmerOn)
    {
        float lineSum[kStretch];
        for (int j = 0; j < n; ++j)
            lineSum[j] = o[0][j] + o[1][j] + o[2][j] + o[3][j];
        shimmerStretch (lineSum, duck, returns, n, k);
    }

    const float q = k.lineAllpassCoeff;
    for (int j = 0; j < n; ++j)
    {
        // The shimmer return added here is the one stored on the previous sample, since
        // shimmerReturn is updated after the line writes.
        const float in = network[j] + shimmerReturn;
        for (size_t i = 0; i < kNumLines; ++i)
        {
            float y = feedback[(size_t) j * kNumLines + i];
            // Hall and plate feedback passes through two allpasses per line; the spring skips
            // them.
            if constexpr (Type != kSpring)
            {
                y = dsp::allpass (lineAllpassA[i], lineAllpassA[i].read ((std::size_t) k.allpassA[i]), y, -q);
                y = dsp::allpass (lineAllpassB[i], lineAllpassB[i].read ((std::size_t) k.allpassB[i]), y, -q);
            }
            if (! std::isfinite (y))
                y = 0.0f;
            // Each line takes its feedback plus a quarter of the common input.
            lines[i].push (y + 0.25f * in);
        }

        if (k.shimmerOn)
            shimmerReturn = returns[j];

        const float leftIn = 0.5f * (o[0][j] + o[2][j]) + earlyOut[j];
        const float rightIn = 0.5f * (o[1][j] + o[3][j]) + earlyOut[j];
        // colour is a low pass. lowCut follows colour, so colour - lowCut is its high-passed part,
        // which highCut then low-passes.
        colourL = k.colour * colourL + (1.0f - k.colour) * leftIn;
        colourR = k.colour * colourR + (1.0f - k.colour) * rightIn;
        lowCutL = k.lowCut * lowCutL + (1.0f - k.lowCut) * colourL;
        lowCutR = k.lowCut * lowCutR + (1.0f - k.lowCut) * colourR;
        highCutL = k.highCut * highCutL + (1.0f - k.highCut) * (colourL - lowCutL);
        highCutR = k.highCut * highCutR + (1.0f - k.highCut) * (colourR - lowCutR);

        // The spring's chirp outputs go to their own history as well as into the wet signal, where
        // they are summed as mono.
        tapHistory.write (chirpL[j], chirpR[j]);
        const float t = 0.5f * (chirpL[j] + chirpR[j]);

        const float wetL = (t + highCutL) * k.outputGain;
        const float wetR = (t + highCutR) * k.outputGain;
        wetHistory.write (wetL, wetR);

        const float x = samples[j];
        // Only the mono average of the two wet sides reaches this in-place output.
        const float r = x * k.dryWeight + 0.5f * (wetL + wetR) * k.wetWeight;
        const float v = onOff.getNextValue();
        // The on/off ramp crossfades from the untouched input (v = 0) to the full dry-and-wet mix
        // (v = 1).
        samples[j] = x * (1.0f - v) + r * v;
    }
}
