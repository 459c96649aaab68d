#include "shared/engine/CabinetSection.h"

#include "shared/engine/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// By cabinet size ("4x12", "2x12", "1x12").
constexpr float kSpeakerResonanceHz[3] = { 55.0f, 100.0f, 170.0f };
constexpr float kSizePeakScale[3] = { 0.88f, 1.0f, 1.2f };
constexpr float kThumpScale[3] = { 1.4f, 1.0f, 0.45f };
constexpr float kConeCornerHz[3] = { 120.0f, 150.0f, 200.0f };
constexpr float kConeAmount[3] = { 0.12f, 0.15f, 0.2f };

// By microphone type ("Dynamic", "Condenser", "Ribbon").
constexpr float kMicPeakScale[3] = { 1.0f, 1.18f, 0.8f };
constexpr float kMicFirstPeakDb[3] = { 1.5f, 0.5f, 0.0f };
constexpr float kMicSecondPeak[3] = { 1.0f, 1.55f, 0.45f };
constexpr float kMicShelfDb[3] = { 0.0f, 3.5f, -5.0f };

constexpr float kPeakCornersHz[3] = { 2500.0f, 3800.0f, 5000.0f };
constexpr float kPeakK[3] = { 1.0f / 3.0f, 0.25f, 1.0f / 3.0f };
constexpr float kResonanceK = 1.41442716f;
constexpr float kThumpK = 0.25f;
constexpr float kDispersionHz[2] = { 1200.0f, 2800.0f };
constexpr float kDispersionK = 1.6666666f;
constexpr float kDiffusion = 0.3f;

// The first three rows of the size table take the first column for any
// size but 1 and 2; the cone rows clamp the size.
int sizeColumn (int cabSize) noexcept { return cabSize == 1 || cabSize == 2 ? cabSize : 0; }
int micColumn (int micType) noexcept { return micType == 1 || micType == 2 ? micType : 0; }

double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }
} // namespace

CabinetSection::CabinetSection()
{
    diffusionA.setSize (kDiffusionRingLength);
    diffusionB.setSize (kDiffusionRingLength);
    micRing.setSize (kMicRingLength);
    reflectionRing.setSize (kReflectionRingLength);
}

void CabinetSection::reset() noexcept
{
    state = State();
    diffusionA.clear();
    diffusionB.clear();
    micRing.clear();
    reflectionRing.clear();
}

void CabinetSection::setCoefficients (const AmpParams& p, double r) noexcept
{
    // Each explicit section's g is kept where that section is stable; at
    // ordinary rates every corner here lies far below that ceiling.
    const auto g = [r] (double f, double k)
    { return (float) std::min (std::tan (dsp::pi * f / r), dsp::ExplicitSvf::maxStableG (k)); };
    const auto cf = [r] (double f) { return dsp::onePoleCoeff (f, r); };
    const auto samples = [r] (double seconds) { return (int) (seconds * r); }; // truncated

    const float mic = std::clamp (p.cabMic, 0.0f, 1.0f);
    const int size = sizeColumn (p.cabSize);
    const int coneSize = std::clamp (p.cabSize, 0, 2);
    const int type = micColumn (p.micType);

    // 1-2. Peaks: every corner 15 % lower with the microphone at the edge.
    const float peakScale = (1.0f - (1.0f - mic) * 0.15f) * kSizePeakScale[size] * kMicPeakScale[type];
    for (int i = 0; i < 3; ++i)
        c.gPeak[i] = g (std::min ((double) (peakScale * kPeakCornersHz[i]), 0.49 * r), kPeakK[i]);
    c.peakLevel[0] = std::max (0.0f, ((float) std::pow (10.0, kMicFirstPeakDb[type] / 40.0) - 1.0f) * 0.5f) + 0.08f;
    c.peakLevel[1] = -0.12f * kMicSecondPeak[type];
    c.peakLevel[2] = 0.04f;

    // 3. Cabinet low-pass between the two corners by microphone position.
    // Its g follows the level per sample; the angle whose tangent it is stays
    // below the section's stable ceiling, so a high corner at a low
    // processing rate (or one past the Nyquist frequency, where the tangent
    // would turn negative) cannot make it diverge. Below the ceiling the
    // response is the unlimited one.
    const float corner = (p.cabLpfMax - p.cabLpfMin) * mic + p.cabLpfMin;
    c.lowPassK = 1.0f / ((1.0f - mic) * 0.8f + 1.5f);
    c.lowPassMaxAngle = (float) std::atan (dsp::ExplicitSvf::maxStableG (c.lowPassK));
    c.lowPassAngle = std::max (0.0f, (float) (dsp::pi * corner / r));
    c.lowPassTan = std::tan (c.lowPassAngle);
    c.lowPassMaxTan = std::tan (c.lowPassMaxAngle);
    c.levelFollower = cf (30.0);

    // 4. Speaker resonance and thump.
    c.gResonance = g (kSpeakerResonanceHz[size], kResonanceK);
    c.gThump = g (100.0, kThumpK);
    c.thump = kThumpScale[size] * p.thumpMix;

    // 5. Diffusion.
    c.diffusionA = std::clamp (samples (0.00039), 1, kDiffusionRingLength - 1);
    c.diffusionB = std::clamp (samples (0.0007), 1, kDiffusionRingLength - 1);

    // 6. Dispersion.
    for (int i = 0; i < 2; ++i)
        c.gDispersion[i] = g (std::min ((double) kDispersionHz[i], 0.49 * r), kDispersionK);

    // 7. Cone breakup.
    c.coneOn = p.coneBreakup;
    c.coneCoeff = cf (kConeCornerHz[coneSize]);
    c.coneAmount = kConeAmount[coneSize];
    c.coneOffset = std::tanh (0.02f);

    // 8. Microphone comb: taps from the cone's distance, fractional.
    c.combDelay[0] = (float) (0.00005 * r);
    c.combDelay[1] = (float) ((mic * 0.0004 + 0.0001) * r);
    for (int i = 0; i < 2; ++i)
    {
        const float whole = std::trunc (c.combDelay[i]);
        c.combWhole[i] = (int) std::min (whole, (float) (kMicRingLength - 2));
        c.combFraction[i] = c.combDelay[i] - whole;
    }
    c.micPole = (float) std::exp (-2.0 * dsp::pi * 900.0 / r);

    // 9. Early reflections at 1, 3 and 5 ms; at rates above about 400 kHz the
    // later ones stop at the ring's length rather than wrapping round it.
    const double reflectionSeconds[3] = { 0.001, 0.003, 0.005 };
    for (int i = 0; i < 3; ++i)
        c.reflections[i] = std::clamp (samples (reflectionSeconds[i]), 1, kReflectionRingLength);
    c.earlyMix = p.earlyRefMix;

    // 10. Microphone shelf and off-axis loss, skipped at unity gain.
    c.shelfGain = (float) dbToGain (kMicShelfDb[type]);
    c.shelfOn = std::abs (c.shelfGain - 1.0f) > 0.001f;
    c.shelfCoeff = cf (6000.0);
    const float angle = std::clamp (p.micAngle, 0.0f, 1.0f);
    c.angleGain = (float) dbToGain (-8.0 * angle * angle);
    c.angleOn = std::abs (c.angleGain - 1.0f) > 0.001f;
    c.angleCoeff = cf (4500.0);

    // 11. Compression.
    c.attack = dsp::timeConstantCoeff (0.005, r);
    // A release time at or below zero (never within the parameter's range)
    // must not give a coefficient above 1, which would let the envelope run away.
    c.release = std::clamp (dsp::timeConstantCoeff (p.cabCompReleaseMs * 0.001, r), 0.0f, 1.0f);
    c.compressionFloor = (float) dbToGain (-p.cabCompMaxDb);
}

CabinetSection::Delays CabinetSection::delays() const noexcept
{
    return { c.diffusionA, c.diffusionB, c.combDelay[0], c.combDelay[1],
             { c.reflections[0], c.reflections[1], c.reflections[2] } };
}

float CabinetSection::combTap (int which) const noexcept
{
    // Written this sample: delay 1 is the newest value.
    const float a = micRing.read ((size_t) c.combWhole[which] + 1);
    const float b = micRing.read ((size_t) c.combWhole[which] + 2);
    return a + (b - a) * c.combFraction[which];
}

float CabinetSection::lowPassG (float m) const noexcept
{
    // tan of the lowered angle a - d from the block's tan(a) and the tan of the
    // small step d = a - angle (at most a tenth of a, below 0.09): its series to
    // the ninth power is exact to far below a float step there, so this equals
    // the tangent taken directly within a few float steps, at the cost of one
    // division. a - angle is exact, angle lying between 0.9 a and a.
    const float angle = (1.0f - 0.1f * m) * c.lowPassAngle;
    if (angle >= c.lowPassMaxAngle)
        return c.lowPassMaxTan;
    const float d = c.lowPassAngle - angle;
    const float d2 = d * d;
    const float t = d + d * d2 * (1.0f / 3.0f + d2 * (2.0f / 15.0f + d2 * (17.0f / 315.0f + d2 * (62.0f / 2835.0f))));
    return (c.lowPassTan - t) / (1.0f + c.lowPassTan * t);
}

void CabinetSection::process (const float* in, float* out, float* gains, int len) noexcept
{
    for (int start = 0; start < len; start += kChunk)
        processChunk (in + start, out + start, gains + start, std::min (kChunk, len - start));
}

void CabinetSection::processChunk (const float* in, float* out, float* gains, int len) noexcept
{
    auto& st = state;
    float cone[kChunk], share[kChunk];

    // Steps 1-7 up to the cone's curve: recursive, sample by sample.
    for (int i = 0; i < len; ++i)
    {
        float q = in[i];

        // 1. Peaks, in series.
        for (int j = 0; j < 3; ++j)
            q += c.peakLevel[j] * st.peaks[j].process (q, c.gPeak[j], kPeakK[j]).band;

        // 2. Cabinet low-pass, its corner up to 10 % lower when loud.
        st.level += (q * q - st.level) * c.levelFollower;
        const float m = std::min (std::sqrt (st.level), 1.0f);
        const float gc = lowPassG (m);
        const float y = st.lowPass.process (q, gc, c.lowPassK).low;

        // 3-4. Speaker resonance as a high-pass, and its thump.
        float h = y - st.resonance.process (y, c.gResonance, kResonanceK).low;
        h = h + c.thump * st.thump.process (h, c.gThump, kThumpK).band;

        // 5. Diffusion: two all-passes in series.
        const float dA = diffusionA.read ((size_t) c.diffusionA);
        const float vA = h + kDiffusion * dA;
        diffusionA.push (vA);
        const float u = dA - kDiffusion * vA;
        const float dB = diffusionB.read ((size_t) c.diffusionB);
        const float vB = u + kDiffusion * dB;
        diffusionB.push (vB);
        float w = dB - kDiffusion * vB;

        // 6. Dispersion.
        for (int j = 0; j < 2; ++j)
            w = w - 3.3333333f * st.dispersion[j].process (w, c.gDispersion[j], kDispersionK).band;
        out[i] = w;

        // 7. Cone breakup, by the level of the cone's low-frequency motion:
        // its share now, its curve for the whole stretch below.
        if (c.coneOn)
        {
            st.cone += (w - st.cone) * c.coneCoeff;
            share[i] = std::min (0.5f * c.coneAmount, 2.0f * std::abs (st.cone));
            cone[i] = 1.4f * w + 0.02f;
        }
    }

    if (c.coneOn)
    {
        vmath::tanhArray (cone, cone, len);
        for (int i = 0; i < len; ++i)
            out[i] = (cone[i] - c.coneOffset) * share[i] + (1.0f - share[i]) * out[i];
    }

    // Steps 8-13, recursive again.
    for (int i = 0; i < len; ++i)
    {
        const float w = out[i];

        // 8. Microphone comb.
        st.micLp = (1.0f - c.micPole) * w + c.micPole * st.micLp;
        micRing.push (w - st.micLp);
        const float z = w - 0.1f * combTap (0) + 0.15f * combTap (1);

        // 9-10. Early reflections, read before this sample is written.
        for (int j = 0; j < 3; ++j)
            st.reflections[j] = 0.18f * reflectionRing.read ((size_t) c.reflections[j]) + 0.82f * st.reflections[j];
        reflectionRing.push (z);
        const float er = (0.5f * st.reflections[0] + 0.35f * st.reflections[1] + 0.25f * st.reflections[2]) * c.earlyMix;
        float o = er + (1.0f - c.earlyMix) * z;

        // 11-12. Microphone shelf and angle.
        if (c.shelfOn)
        {
            st.shelfLp += (o - st.shelfLp) * c.shelfCoeff;
            o = (o - st.shelfLp) * c.shelfGain + st.shelfLp;
        }
        if (c.angleOn)
        {
            st.angleLp += (o - st.angleLp) * c.angleCoeff;
            o = (o - st.angleLp) * c.angleGain + st.angleLp;
        }

        // 13. Slow compression of the cabinet output.
        const float level = std::abs (o);
        const float K = level > st.compression ? c.attack : c.release;
        st.compression = (1.0f - K) * level + K * st.compression;
        gains[i] = 1.0f - (1.0f - c.compressionFloor) * std::min (st.compression, 1.0f);
        out[i] = o;
    }
}
