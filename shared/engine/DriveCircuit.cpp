#include "shared/engine/DriveCircuit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = dsp::pi;

// Limits v to [lo, hi]: upper bound first, then the lower one, so a NaN lands on lo.
template <typename T>
T clampRange (T v, T lo, T hi) noexcept
{
    return std::max (lo, std::min (v, hi));
}

// How fast the nonlinear stage runs relative to the host rate.
double rateFactor (int rate) noexcept
{
    if (rate == 0) return 0.5;
    if (rate == 2) return 2.0;
    if (rate >= 3) return 4.0;
    return 1.0;
}

struct DiodeModel
{
    float threshold, drive, ideality, saturationCurrent, robotGain;
    DriveCircuit::ClipCurve curve;
};

DiodeModel diodeModelFor (int model) noexcept
{
    using C = DriveCircuit::ClipCurve;
    switch (model)
    {
        case 0: return { 0.65f, 12.0f, 1.2f, 1.0e-12f, 4.0f, C::tanh };       // silicon
        case 1: return { 0.3f, 8.0f, 1.8f, 1.0e-7f, 3.2f, C::arctangent };    // germanium
        case 2: return { 1.8f, 14.0f, 2.0f, 1.0e-18f, 5.0f, C::tanh };       // no clip type picks it
        case 3: return { 0.45f, 6.0f, 2.5f, 1.0e-6f, 2.8f, C::algebraic };    // MOSFET
        default: return { 0.65f, 10.0f, 1.5f, 1.0e-9f, 4.0f, C::none };      // no diodes
    }
}

// High-pass corner of a coupling capacitor (nF) into a 1 megohm load.
double couplingCorner (double capacitanceNf) noexcept
{
    return 1.0 / (2.0 * kPi * 1.0e6 * capacitanceNf * 1.0e-9);
}

// ln cosh z, switching to its asymptote before cosh overflows.
float logCosh (float z) noexcept
{
    const float a = std::abs (z);
    return a < 18.0f ? std::log (std::cosh (z)) : a - 0.69314718f;
}

// The diode clip curves c(v) at scale r and their antiderivatives F(v).
float clipCurveAt (DriveCircuit::ClipCurve curve, float v, float r) noexcept
{
    switch (curve)
    {
        case DriveCircuit::ClipCurve::arctangent:
        {
            const float k = 1.57079633f / r, t = 2.0f * r / 3.14159265f;
            return t * std::atan (k * v);
        }
        case DriveCircuit::ClipCurve::algebraic:
            return v / std::sqrt (1.0f + (v / r) * (v / r));
        case DriveCircuit::ClipCurve::none: // never asked for: the clipper runs only with a curve
        case DriveCircuit::ClipCurve::tanh:
        default:
            return r * std::tanh (v / r);
    }
}

float clipAntiderivative (DriveCircuit::ClipCurve curve, float v, float r) noexcept
{
    switch (curve)
    {
        case DriveCircuit::ClipCurve::arctangent:
        {
            const float k = 1.57079633f / r, t = 2.0f * r / 3.14159265f;
            return t * v * std::atan (k * v) - (t * r / 3.14159265f) * std::log (1.0f + (k * v) * (k * v));
        }
        case DriveCircuit::ClipCurve::algebraic:
            return r * r * std::sqrt (1.0f + (v / r) * (v / r));
        case DriveCircuit::ClipCurve::none:
        case DriveCircuit::ClipCurve::tanh:
        default:
            return r * r * logCosh (v / r);
    }
}

// Envelope follower with separate attack and release steps.
inline void follow (float& envelope, float level, float attack, float release) noexcept
{
    envelope += (level - envelope) * (level > envelope ? attack : release);
}
} // namespace

//==============================================================================
DriveCircuit::DriveCircuit() = default;
DriveCircuit::~DriveCircuit() = default;

void DriveCircuit::prepare (double newSampleRate, int largestBlockSize)
{
    sampleRate = newSampleRate;
    dirty = true;
    maxBlock = std::max (1, largestBlockSize);

    const auto make = [this] (size_t exponent, Oversampler::FilterType type)
    {
        auto os = std::make_unique<Oversampler> (1, exponent, type);
        os->initProcessing ((size_t) maxBlock);
        return os;
    };
    fir2x = make (1, Oversampler::filterHalfBandFIREquiripple);
    iir2x = make (1, Oversampler::filterHalfBandPolyphaseIIR);
    fir4x = make (2, Oversampler::filterHalfBandFIREquiripple);
    iir4x = make (2, Oversampler::filterHalfBandPolyphaseIIR);

    selectOversamplers (params.osFilterType);
    selectedFilterType = params.osFilterType;

    if (workBuffer.getNumChannels() != 1 || workBuffer.getNumSamples() != maxBlock)
        workBuffer.setSize (1, maxBlock);

    prepared = true;
    reset();
}

void DriveCircuit::reset()
{
    for (auto& f : preFilters)
        f.reset();
    stagePrevInput = 0.0f;
    millerState = millerEnvelope = 0.0f;
    tameState = 0.0f;
    sagEnvelope = 0.0f;
    sagGain = 1.0f;
    wobblePhase = 0.0;
    dcBlocker.reset();
    holdToggle = false;
    heldValue = 0.0f;
    restoreShelf.reset();
    idleEnvelope = 0.0f;
    // diodePrevInput is left as it is: the clipper's memory survives a reset.
    resetOversamplers();
}

void DriveCircuit::selectOversamplers (int filterType) noexcept
{
    const bool iir = filterType == 1;
    selected2x = iir ? iir2x.get() : fir2x.get();
    selected4x = iir ? iir4x.get() : fir4x.get();
}

void DriveCircuit::resetOversamplers() noexcept
{
    for (auto* os : { fir2x.get(), iir2x.get(), fir4x.get(), iir4x.get() })
        if (os != nullptr)
            os->reset();
}

DriveCircuit::Oversampler* DriveCircuit::oversamplerForRate() const noexcept
{
    if (! prepared)
        return nullptr;
    if (params.rate == 2) return selected2x;
    if (params.rate == 3) return selected4x;
    return nullptr;
}

int DriveCircuit::getLatencySamples() const noexcept
{
    if (! prepared || (params.rate != 2 && params.rate != 3))
        return 0;

    // The pair the record asks for is the one the next block runs through
    // (the coefficient update selects it), so the figure is true from the
    // block the record changes in, whether or not the circuit has run since.
    const bool iir = params.osFilterType == 1;
    const Oversampler* os = params.rate == 2 ? (iir ? iir2x.get() : fir2x.get())
                                             : (iir ? iir4x.get() : fir4x.get());
    return os != nullptr ? (int) std::nearbyint (os->getLatencyInSamples()) : 0;
}

int DriveCircuit::getMaxLatencySamples() const noexcept
{
    int most = 0;
    for (auto* os : { fir2x.get(), iir2x.get(), fir4x.get(), iir4x.get() })
        if (os != nullptr)
            most = std::max (most, (int) std::nearbyint (os->getLatencyInSamples()));
    return most;
}

//==============================================================================
void DriveCircuit::updateCoefficients() noexcept
{
    const auto& p = params;
    const double fs = sampleRate;
    const double fmax = 0.49 * fs;
    const double rho = rateFactor (p.rate);
    const double rateFs = rho * fs;

    // 1. Idle squelch.
    idleAttack = (float) std::exp (-1.0 / (0.001 * fs));
    idleRelease = (float) std::exp (-1.0 / (0.15 * fs));

    // 2. Resistances.
    const double bias = clampRange ((double) p.bias, 0.0, 1.0);
    const double rc = (double) p.rCollK * 1000.0;
    const double rb = (1.0 - bias) * 2200.0;

    // 3. Pre-filter cascade, rebuilt in order; states stay with their slots.
    numPreFilters = 0;
    const auto append = [this] (const dsp::BiquadCoeffs& c) { preFilters[numPreFilters++].c = c; };

    append (dsp::design::firstOrderHighPass (clampRange (couplingCorner (p.cInputNf), 0.5, fmax), fs));

    {
        const double gainDb = std::min (30.0, std::max (0.0, 20.0 * std::log10 ((rc / std::max (0.1, rb + 47.0))
                                                                                / std::max (0.01, rc / std::max (0.1, rb + 377.0)))));
        if (gainDb > 0.3)
        {
            const double fc = clampRange (1.0 / (2.0 * kPi * 330.0 * (double) p.cBypassUf * 1.0e-6), 1.0, fmax);
            append (dsp::design::highShelf (fc, fs, 0.7, gainDb));
        }
    }

    {
        const double fc = std::min (3000.0 * std::pow (20.0 / 3.0, clampRange ((double) p.preclipLpf, 0.0, 1.0)), fmax);
        if (fc < 0.48 * fs)
            append (dsp::design::firstOrderLowPass (std::max (fc, 1.0), fs));
    }

    {
        // Gains in single precision: a mid of +-0.025 gives exactly the 0.3 dB floor and stays out.
        const float gainDb = 12.0f * clampRange (p.midGain, -1.0f, 1.0f);
        if (std::abs (gainDb) > 0.3f)
        {
            const double fc = std::max (20.0, clampRange ((double) p.midFreq, 200.0, fmax));
            append (dsp::design::peaking (fc, fs, 0.85, gainDb));
        }
    }

    {
        const double target = std::max (std::min ((double) p.tightHpFreq, fmax), 30.0);
        const double fc = 20.0 * std::pow (target / 20.0, clampRange ((double) p.tight, 0.0, 1.0));
        if (fc > 25.0)
            append (dsp::design::firstOrderHighPass (clampRange (fc, 0.5, fmax), fs));
    }

    append (dsp::design::firstOrderHighPass (clampRange (couplingCorner (p.cOutputNf), 0.5, fmax), fs));
    append (dsp::design::lowPass (clampRange (800.0 * std::pow (25.0, clampRange ((double) p.creamy, 0.0, 1.0)), 20.0, fmax),
                                  fs, 0.707));

    // 4. Bass-restore shelf.
    {
        const float gainDb = 12.0f * clampRange (p.restoreAmount, 0.0f, 1.0f);
        restoreOn = gainDb > 0.3f;
        const double fc = std::max (1.0, std::min (std::max (40.0, std::min ((double) p.postLowFreq, fmax)), fmax));
        restoreShelf.c = dsp::design::lowShelf (fc, fs, 0.7, gainDb);
    }

    // 5. Transistor stage.
    stageGain = (float) (rc / std::max (0.1, rb + 47.0));
    const double ic = ((double) p.vcc - 0.65) / (rc + 47.0 + 330.0 + rb);
    const double vc = (double) p.vcc - std::max (1.0e-6, ic) * rc;
    double hPos = std::max (0.1, vc - 0.2);
    double hNeg = std::max (0.1, (double) p.vcc - vc);

    // 6. Make-up gain.
    {
        const double m = clampRange ((double) p.autoMakeup, 0.0, 1.0);
        const double c = clampRange (0.5 * std::log10 (std::max ((double) p.cInputNf, 0.1) / 0.1), 0.0, 1.0);
        makeupGain = (float) std::pow (10.0, (-8.0 * m * bias - 5.0 * m * c) / 20.0);
    }

    // 7. Miller mode moves the operating point.
    millerModeInUse = clampRange ((int) p.millerMode, 0, 3);
    if (p.millerMode > 0)
    {
        const double b2 = (double) p.bias * (double) p.bias;
        hPos *= 1.0 + b2 / 8.0;
        hNeg = std::max (0.05, (1.0 - b2 / 4.0) * hNeg);
    }
    headroomPos = (float) hPos;
    headroomNeg = (float) hNeg;

    // 8. Envelope coefficients at the rate the nonlinear stage runs at.
    millerAttack = (float) (1.0 - std::exp (-1.0 / (0.0015 * rateFs)));
    millerRelease = (float) (1.0 - std::exp (-1.0 / (0.025 * rateFs)));
    sagAttack = (float) (1.0 - std::exp (-1.0 / ((double) p.sagAttackMs * 0.001 * rateFs)));
    sagRelease = (float) (1.0 - std::exp (-1.0 / ((double) p.sagReleaseMs * 0.001 * rateFs)));

    // 9. Asymmetry, with the slow wobble stepped once per update (standing for 256 samples).
    double asym = (double) p.asymmetry;
    if (p.wobbleOn)
    {
        wobbleIncrement = 2.0 * kPi * (double) p.wobbleRate / fs;
        const double s = std::sin (wobblePhase);
        wobblePhase += 256.0 * wobbleIncrement;
        if (wobblePhase > 2.0 * kPi)
            wobblePhase -= 2.0 * kPi;
        asym = clampRange (asym + s * (double) p.wobbleDepth, 0.0, 1.0);
    }

    // 10. Knee and switches.
    kneeFactor = (float) (1.0 + 2.0 * clampRange ((double) p.softKnee, 0.0, 1.0));
    robotOn = p.robot;
    diodeAdaaOn = p.diodeAdaa;
    diodeScale = clampRange (p.diodeSoftness, 0.3f, 3.0f);
    invDiodeScale = 1.0f / diodeScale;

    // 11. Diode pair.
    {
        const auto d = diodeModelFor (p.diodeModel);
        diodeClipOn = d.curve != ClipCurve::none;
        clipCurve = d.curve;
        diodeDrive = d.drive;
        ideality = d.ideality;
        saturationCurrent = d.saturationCurrent;
        robotGain = d.robotGain;
        const double s = 0.8 * (asym - 0.5);
        diodeThresholdNeg = (float) std::max (0.05, (1.0 - s) * d.threshold);
        diodeThresholdPos = (float) std::max (0.05, (1.0 + s) * d.threshold);
    }

    // 12. Miller low-pass: the stage gain multiplies the parasitic capacitance.
    {
        double fc = 20000.0 * std::pow (0.1, (double) p.parasiticCap);
        if (millerModeInUse >= 1)
            fc /= 1.0 + (double) stageGain * 0.03 * (double) p.parasiticCap;
        fc = std::max (500.0, fc);
        millerCoeff = (float) std::min (0.99, 2.0 * kPi * fc / rateFs);
    }

    // 13. HF tame.
    tameCoeff = (float) std::min (0.99, 2.0 * kPi * 5000.0 / rateFs);
    tameMix = (float) (1.0 - 0.5 * clampRange ((double) p.hfTame, 0.0, 1.0));

    // 14. Oversamplers follow the rate and the filter type.
    if (p.rate != lastRate)
    {
        resetOversamplers();
        lastRate = p.rate;
    }
    if (p.osFilterType != selectedFilterType && prepared)
    {
        selectOversamplers (p.osFilterType);
        selected2x->reset();
        selected4x->reset();
        selectedFilterType = p.osFilterType;
    }

    // 15. Done until the record is written again.
    dirty = false;
    diodePrevAntiderivativeValid = false; // the clip scale may have moved
    dcPole = (float) std::max (0.99, 1.0 - 2.0 * kPi * 5.0 / fs);
}

//==============================================================================
float DriveCircuit::transistorStage (float u) noexcept
{
    const float kp = kneeFactor * headroomPos;
    const float kn = kneeFactor * headroomNeg;

    if (! robotOn)
        return u >= 0.0f ? headroomPos * std::tanh (u / kp) : -headroomNeg * std::tanh (-u / kn);

    // Antiderivative form whose integral is odd rather than even: negative
    // half-waves come out positive and big swings fold back towards zero,
    // which is the robot voice.
    const auto g = [kp, kn] (float v)
    {
        return v >= 0.0f ? kp * kp * std::log (std::cosh (std::min (10.0f, v / kp)))
                         : -kn * kn * std::log (std::cosh (std::min (10.0f, -v / kn)));
    };
    const float up = stagePrevInput;
    float d;
    if (std::abs (u - up) > 1.0e-5f)
        d = (g (u) - g (up)) / (u - up);
    else
        d = u >= 0.0f ? kp * std::tanh (u / kp) : -kn * std::tanh (-u / kn);
    stagePrevInput = u;
    return u >= 0.0f ? d * headroomPos / kp : d * headroomNeg / kn;
}

float DriveCircuit::diodeClipper (float y) noexcept
{
    const float vp = diodeThresholdPos;
    const float vn = diodeThresholdNeg;

    if (diodeAdaaOn)
    {
        const float r = diodeScale * vp;
        const float yp = diodePrevInput;
        diodePrevInput = y;

        float result;
        if (std::abs (y - yp) > 1.0e-5f)
        {
            // The antiderivative at the previous input was this sample's
            // predecessor's: reuse it while the curve and its scale are unchanged.
            const float fp = diodePrevAntiderivativeValid ? diodePrevAntiderivative : clipAntiderivative (clipCurve, yp, r);
            const float fy = clipAntiderivative (clipCurve, y, r);
            diodePrevAntiderivative = fy;
            diodePrevAntiderivativeValid = true;
            result = (fy - fp) / (y - yp);
        }
        else
        {
            diodePrevAntiderivativeValid = false;
            result = clipCurveAt (clipCurve, y, r);
        }
        return result * invDiodeScale;
    }

    if (robotOn)
    {
        // Exponential diode pair: the Shockley current past 0.3 of the threshold pulls the swing back.
        const float nvt = ideality * 0.026f;
        if (y > 0.3f * vp)
        {
            const float e = std::exp (std::min (15.0f, (y - 0.3f * vp) / nvt));
            y -= std::tanh ((e - 1.0f) * saturationCurrent * 0.01f) * (vp / 2.0f) * y / std::max (0.001f, std::abs (y));
            y = std::min (y, 1.2f * vp);
        }
        if (y < -0.3f * vn)
        {
            const float e = std::exp (std::min (15.0f, (-y - 0.3f * vn) / nvt));
            y -= std::tanh ((e - 1.0f) * saturationCurrent * 0.01f) * (vn / 2.0f) * y / std::max (0.001f, std::abs (y));
            y = std::max (y, -1.2f * vn);
        }
        return y;
    }

    if (y >= 0.0f)
        y = vp * std::tanh (y * diodeDrive / vp);
    if (y <= 0.0f)
        y = -vn * std::tanh (-y * diodeDrive / vn);
    return y;
}

float DriveCircuit::processSample (float x) noexcept
{
    return afterTransistor (transistorStage (x * stageGain));
}

void DriveCircuit::processSamples (float* x, int n) noexcept
{
    // The robot's stage remembers its previous input: it runs sample by sample.
    if (robotOn)
    {
        for (int i = 0; i < n; ++i)
            x[i] = processSample (x[i]);
        return;
    }

    // Otherwise the stage's tanh takes a stretch at once, each half-wave
    // scaled by its own knee: the library calls no longer wait on one another
    // behind the clipper and filters. (The C library's tanh stays: the amp
    // downstream turns even a float step's difference here into an audible
    // change in its solver's iterations.) Then the rest, sample by sample.
    const float kp = kneeFactor * headroomPos;
    const float kn = kneeFactor * headroomNeg;
    constexpr int kStretch = 64;
    float shaped[kStretch];
    for (int start = 0; start < n; start += kStretch)
    {
        const int m = std::min (kStretch, n - start);
        float* xs = x + start;
        for (int j = 0; j < m; ++j)
        {
            const float u = xs[j] * stageGain;
            shaped[j] = u >= 0.0f ? u / kp : -u / kn;
        }
        for (int j = 0; j < m; ++j)
            shaped[j] = std::tanh (shaped[j]);
        for (int j = 0; j < m; ++j)
        {
            const float u = xs[j] * stageGain;
            shaped[j] = u >= 0.0f ? headroomPos * shaped[j] : -headroomNeg * shaped[j];
        }
        if (diodeClipOn && diodeAdaaOn)
            diodeClipperStretch (shaped, m);
        else if (diodeClipOn)
            for (int j = 0; j < m; ++j)
                shaped[j] = diodeClipper (shaped[j]);
        for (int j = 0; j < m; ++j)
            xs[j] = afterDiode (shaped[j]);
    }
}

void DriveCircuit::diodeClipperStretch (float* y, int n) noexcept
{
    // diodeClipper's antiderivative form over a stretch: the antiderivatives
    // every difference needs are taken first, in one run of independent
    // library calls, then the differences in order. An antiderivative the
    // per-sample form would remember and one it would work out again are the
    // same value, so the samples are the same.
    const float r = diodeScale * diodeThresholdPos;
    constexpr int kStretch = 64;
    float previous[kStretch], antiderivative[kStretch];
    bool apart[kStretch + 1];
    n = std::min (n, kStretch);
    if (n <= 0)
        return;
    const float lastInput = y[n - 1];
    for (int j = 0; j < n; ++j)
    {
        previous[j] = j == 0 ? diodePrevInput : y[j - 1];
        apart[j] = std::abs (y[j] - previous[j]) > 1.0e-5f;
    }
    apart[n] = false;
    for (int j = 0; j < n; ++j)
        if (apart[j] || apart[j + 1])
            antiderivative[j] = clipAntiderivative (clipCurve, y[j], r);

    for (int j = 0; j < n; ++j)
    {
        float result;
        if (apart[j])
        {
            float before;
            if (j > 0)
                before = antiderivative[j - 1];
            else
                before = diodePrevAntiderivativeValid ? diodePrevAntiderivative
                                                      : clipAntiderivative (clipCurve, previous[0], r);
            result = (antiderivative[j] - before) / (y[j] - previous[j]);
        }
        else
        {
            result = clipCurveAt (clipCurve, y[j], r);
        }
        y[j] = result * invDiodeScale;
    }

    diodePrevInput = lastInput;
    diodePrevAntiderivativeValid = apart[n - 1];
    if (apart[n - 1])
        diodePrevAntiderivative = antiderivative[n - 1];
}

float DriveCircuit::afterTransistor (float y) noexcept
{
    return afterDiode (diodeClipOn ? diodeClipper (y) : y);
}

float DriveCircuit::afterDiode (float y) noexcept
{
    if (robotOn)
        y *= robotGain;

    if (millerCoeff < 0.99f)
    {
        float c = millerCoeff;
        if (millerModeInUse == 2 || millerModeInUse == 3)
        {
            follow (millerEnvelope, std::abs (y), millerAttack, millerRelease);
            const float g = std::min (1.0f, millerEnvelope);
            c = millerModeInUse == 2 ? c / (1.0f + kMillerDepth * g) : c / std::max (0.5f, 1.0f - 0.75f * g);
        }
        millerState += (y - millerState) * c;
        y = millerState;
    }

    if (tameMix < 0.999f)
    {
        tameState += (y - tameState) * tameCoeff;
        y = (1.0f - tameMix) * tameState + tameMix * y;
    }

    if (params.sagOn)
    {
        follow (sagEnvelope, std::abs (y), sagAttack, sagRelease);
        sagGain = 1.0f - std::min (1.0f, sagEnvelope) * params.sagDepth * 0.06f;
        y *= sagGain;
    }
    return y;
}

float DriveCircuit::outputStep (float y) noexcept
{
    if (params.dcBlock)
        y = dcBlocker.process (y, dcPole);
    if (restoreOn)
        y = restoreShelf.process (y);
    y *= makeupGain * params.volume;

    if (params.idleSquelch)
    {
        const float level = std::abs (y);
        const float a = level > idleEnvelope ? idleAttack : idleRelease;
        idleEnvelope = a * idleEnvelope + (1.0f - a) * level;
        if (idleEnvelope < 0.001f)
            y *= 0.2f + 0.8f * clampRange ((idleEnvelope - 0.0001f) / 0.0009f, 0.0f, 1.0f);
    }
    return y;
}

void DriveCircuit::process (float* samples, int count) noexcept
{
    if (samples == nullptr || count <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    if (dirty)
        updateCoefficients();

    const auto preFilter = [this] (float x)
    {
        for (int s = 0; s < numPreFilters; ++s)
            x = preFilters[s].process (x);
        return x;
    };

    auto* os = oversamplerForRate();
    if (os != nullptr && count <= maxBlock)
    {
        float* work = workBuffer.getWritePointer (0);
        for (int i = 0; i < count; ++i)
            work[i] = preFilter (samples[i]);

        auto block = juce::dsp::AudioBlock<float> (workBuffer).getSubBlock (0, (size_t) count);
        auto up = os->processSamplesUp (block);
        processSamples (up.getChannelPointer (0), (int) up.getNumSamples());
        os->processSamplesDown (block);

        for (int i = 0; i < count; ++i)
            samples[i] = outputStep (work[i]);
        return;
    }

    const bool halfRate = os == nullptr && params.rate == 0;
    if (! halfRate)
    {
        // Each step keeps its own state, so step by step over the block gives
        // the same samples as sample by sample.
        for (int i = 0; i < count; ++i)
            samples[i] = preFilter (samples[i]);
        processSamples (samples, count);
        for (int i = 0; i < count; ++i)
            samples[i] = outputStep (samples[i]);
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        float y = preFilter (samples[i]);
        holdToggle = ! holdToggle;
        if (holdToggle)
            heldValue = processSample (y);
        samples[i] = outputStep (heldValue);
    }
}
