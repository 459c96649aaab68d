#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "shared/engine/dsp/Filters.h"

#include <cstdint>
#include <memory>

// Everything one drive circuit needs to know for a block. The processor fills
// a fresh record every block; the defaults are the circuit's own.
struct DriveCircuitParams
{
    float bias = 0.2f;
    float volume = 0.3f;
    float vcc = 9.0f;
    float rCollK = 4.7f;
    float beta = 400.0f; // carried for completeness; the model has no use for it
    float cInputNf = 0.1f;
    float cOutputNf = 100.0f;
    float cBypassUf = 47.0f;
    std::int32_t diodeModel = 0;
    float asymmetry = 0.5f;
    float creamy = 0.346f;
    float preclipLpf = 0.346f;
    float midGain = 0.05f;
    float midFreq = 749.0f;
    float tight = 0.0f;
    float tightHpFreq = 223.0f;
    float restoreAmount = 0.0f;
    float postLowFreq = 150.0f;
    float softKnee = 0.0f;
    float parasiticCap = 0.05f;
    std::int32_t millerMode = 2;
    bool robot = false;
    bool diodeAdaa = false;
    float diodeSoftness = 1.0f;
    std::int32_t rate = 1; // 0 half rate with hold, 1 native, 2 twice, 3 four times
    bool dcBlock = false;
    std::int32_t osFilterType = 1; // 1 polyphase IIR, anything else FIR equiripple
    bool sagOn = false;
    float sagDepth = 0.4f;
    float sagAttackMs = 4.0f;
    float sagReleaseMs = 90.0f;
    bool wobbleOn = false;
    float wobbleDepth = 0.01f;
    float wobbleRate = 0.13f;
    float autoMakeup = 1.0f;
    float hfTame = 0.0f;
    bool idleSquelch = true;
};

// The diode model of each clip type the user picks: silicon, germanium, MOSFET.
inline constexpr std::int32_t kClipAlgorithmForType[3] = { 0, 1, 3 };

// A one-transistor overdrive: input coupling and emitter-bypass filtering, a
// soft-clipping gain stage, a clipping-diode pair, Miller and HF low-passes,
// supply sag, then DC blocker, bass-restore shelf, make-up and idle squelch.
// It runs on one mono channel in place, at half rate with hold, native, or
// inside a 2x or 4x oversampler.
//
// The state is public: the processor writes `params` and `dirty` straight
// before each block, and the derived values can be read back as they are.
// Only the audio thread touches it between prepare() calls.
class DriveCircuit
{
public:
    static constexpr int kMaxPreFilters = 10;

    DriveCircuit();
    ~DriveCircuit();

    // Message or host thread, audio stopped: sizes everything, creates the
    // oversamplers and resets the state.
    void prepare (double newSampleRate, int largestBlockSize);
    void reset();

    // Audio thread: count samples in place.
    void process (float* samples, int count) noexcept;

    // Samples of delay added at the record's current rate and filter type.
    int getLatencySamples() const noexcept;

    // The longest delay any rate and filter type can add at this preparation.
    int getMaxLatencySamples() const noexcept;

    // Runs when `dirty` is set, once per processed block.
    void updateCoefficients() noexcept;
    float processSample (float x) noexcept;
    // processSample over n samples in place, the same steps in stretches.
    void processSamples (float* x, int n) noexcept;

    enum class ClipCurve { none, tanh, arctangent, algebraic };

    float idleEnvelope = 0.0f;
    float idleAttack = 0.0f, idleRelease = 0.0f;

    double sampleRate = 44100.0;

    DriveCircuitParams params;
    bool dirty = true;

    dsp::Biquad preFilters[kMaxPreFilters];
    int numPreFilters = 0;

    float stageGain = 1.0f, makeupGain = 1.0f;
    float headroomPos = 1.0f, headroomNeg = 1.0f;
    float diodeThresholdPos = 0.65f, diodeThresholdNeg = 0.65f;
    float diodeDrive = 12.0f;
    bool diodeClipOn = true, robotOn = false;
    float ideality = 1.2f, saturationCurrent = 1.0e-12f, robotGain = 4.0f;
    float stagePrevInput = 0.0f;
    bool diodeAdaaOn = false;
    float diodeScale = 1.0f, invDiodeScale = 1.0f;
    float diodePrevInput = 0.0f;
    float diodePrevAntiderivative = 0.0f; // F(diodePrevInput), when valid
    bool diodePrevAntiderivativeValid = false;
    ClipCurve clipCurve = ClipCurve::tanh;
    int millerModeInUse = 1;
    int selectedFilterType = -1;

    float sagEnvelope = 0.0f, sagAttack = 0.0f, sagRelease = 0.0f, sagGain = 1.0f;
    double wobblePhase = 0.0, wobbleIncrement = 0.0;

    float millerEnvelope = 0.0f, millerAttack = 0.0f, millerRelease = 0.0f;
    static constexpr float kMillerDepth = 1.5f;
    float kneeFactor = 1.0f;
    float millerState = 0.0f, millerCoeff = 0.99f;
    float tameState = 0.0f, tameCoeff = 0.99f, tameMix = 1.0f;

    dsp::Biquad restoreShelf;
    bool restoreOn = false;

    using Oversampler = juce::dsp::Oversampling<float>;
    std::unique_ptr<Oversampler> fir2x, iir2x, fir4x, iir4x;
    Oversampler* selected2x = nullptr;
    Oversampler* selected4x = nullptr;

    juce::AudioBuffer<float> workBuffer;
    int maxBlock = 0;
    int lastRate = 1;
    bool prepared = false;

    dsp::DcBlocker dcBlocker;
    float dcPole = 0.99f;

    bool holdToggle = false;
    float heldValue = 0.0f;

    float transistorStage (float u) noexcept;
    float diodeClipper (float y) noexcept;

private:
    void selectOversamplers (int filterType) noexcept;
    void resetOversamplers() noexcept;
    Oversampler* oversamplerForRate() const noexcept;
    float outputStep (float y) noexcept;
    // processSample's steps after the transistor stage, and after the diodes.
    float afterTransistor (float y) noexcept;
    float afterDiode (float y) noexcept;
    // diodeClipper's antiderivative form over up to 64 samples in place.
    void diodeClipperStretch (float* y, int n) noexcept;

    JUCE_DECLARE_NON_COPYABLE (DriveCircuit)
};
