#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "shared/engine/AmpParams.h"
#include "shared/engine/CabinetSection.h"
#include "shared/engine/ValveTables.h"
#include "shared/engine/dsp/Filters.h"

#include <memory>

// The valve guitar amplifier: input high-pass and bias excursion, the classic
// three-stage preamp (channel 1) or the voicing cascade (channel 2), tone
// stack, mid scoop, bloom, pre-power cut, supply sag, phase inverter and
// push-pull power stage inside a feedback loop solved per sample, output
// transformer, cabinet and microphone, and a soft output limiter. Runs in
// place on the mono chain signal, optionally oversampled 2x, 4x or 8x.
class AmpModel
{
public:
    AmpModel();
    ~AmpModel();

    // Message thread, audio stopped: stores the rate, recreates the
    // oversamplers for blocks of up to maxBlock samples and resets.
    void prepare (double sampleRate, int maxBlock);

    // Clears every state, limiter gain back to 1, oversamplers reset. Keeps
    // the sample rate and the power tables.
    void reset();

    // Audio thread: processes one block in place. onOff is the chain's amp
    // on/off smoother; its target is set here from ampOn.
    void process (float* samples, int numSamples, const AmpParams& params, juce::SmoothedValue<float>& onOff,
                  bool ampOn);

    // Message thread: builds the power-stage table the audio thread will look
    // up for this power curve and screen voltage (amp_pentode_vsg as stored,
    // unclamped), so that no block has to go without it.
    void prebuildPowerTable (int powerCurve, float pentodeVsg);

    PowerTableCache& powerTables() noexcept { return powerTableCache; }

    // The power table the last processed block used (null when it evaluated
    // the power curve directly).
    const TubeTable* currentPowerTable() const noexcept { return powerTable; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getPreparedMaxBlock() const noexcept { return maxBlockSize; }

    // Oversampling factor of the last processed block (1, 2, 4 or 8).
    int lastOversamplingFactor() const noexcept { return lastFactor; }

    // True while the amp rests: fed exact silence long enough to settle, it
    // holds its states and gives silence without working (see RestWatch).
    bool isResting() const noexcept { return rest.resting; }

    // Rest is allowed unless switched off here (to compare renders).
    void allowRest (bool allowed) noexcept;

private:
    struct Coefficients;

    // Every float state of the model; a reset assigns a fresh one.
    struct State
    {
        dsp::ExplicitSvf tone180, tone2800;
        float preampX1[3] {}, piX1 = 0.0f, powerX1 = 0.0f;
        float otMemory = 0.0f;
        float millerEnv[3] {};
        float swellPosition = 0.0f, swellVelocity = 0.0f;
        float excursionEnv = 0.0f;
        dsp::Biquad otLeakage;
        float nfbHfState = 0.0f;
        dsp::Biquad midScoop;
        float prePiLp = 0.0f;
        dsp::DcBlocker dcBlocker;
        dsp::TptSvf antiAlias[2];
        float limiterGain = 1.0f;
        float brightLp = 0.0f;
        float hystPrev = 0.0f, hystDeriv = 0.0f, hystLevel = 0.0f;
        float previousOutput = 0.0f, nfbLp = 0.0f, presenceLp = 0.0f, depthLp = 0.0f;
        dsp::Biquad reactiveLoad;
        float inputLp = 0.0f;
        float otHighLp = 0.0f, otLowLp = 0.0f;
        float sagEnv = 0.0f;
        dsp::ExplicitSvf prePowerCut, deEmphasis;
        dsp::ExplicitSvf coupling[3];
        float preampLp[3] {};
        float ch2Hp[6] {}, ch2Lp[6] {}, ch2X1[6] {};
        dsp::ExplicitSvf bloom90, bloom3k;
        float bloomEnv = 0.0f;
    };

    // Samples processed together by the passes below.
    static constexpr int kStretch = 32;

    // A stretch of len <= kStretch samples through the valve stages, up to
    // the cabinet's input.
    void valveStages (const float* x, float* out, int len, const AmpParams& p, const Coefficients& c) noexcept;
    template <typename NextGain>
    void runStretches (float* x, int n, NextGain&& nextGain, const AmpParams& p, const Coefficients& c) noexcept;
    void classicPreamp (float* s, int len, const AmpParams& p, const Coefficients& c) noexcept;
    float preampChain (float s, const Coefficients& c) noexcept;
    float powerAmp (float n, float sagGain, float piBias, const AmpParams& p, const Coefficients& c) noexcept;
    float powerStage (float u, float sagGain, float piBias, const AmpParams& p, const Coefficients& c) noexcept;
    // The power stage for n <= kMaxCurvePoints independent inputs, each with
    // its own ADAA memories (phase inverter, power tubes).
    void powerStages (const float* u, int n, float sagGain, float piBias, const AmpParams& p, const Coefficients& c,
                      float* piX1, float* powerX1, float* out) noexcept;
    float feedbackTrial (float y, const AmpParams& p, const Coefficients& c) const noexcept;
    void updateFeedback (float y, const AmpParams& p, const Coefficients& c) noexcept;
    void runFeedbackFilters (float v, const Coefficients& c) noexcept;

    void computeCoefficients (const AmpParams& p, double rate, Coefficients& c) noexcept;
    void antiAliasAndLimit (float* x, int n, const AmpParams& p) noexcept;
    bool stateIsFinite() const noexcept;

    // Forgets what the ADAA sites remember (per block, since
    // coefficients, curves and tables may change between blocks).
    void forgetRememberedWork() noexcept;

    // Fed exact silence, the amp settles far below hearing, yet its float
    // states never quite come to rest: the feedback solver stops within its
    // tolerance, and what it leaves wanders round the feedback loop and on
    // through the output side, so the solver and the valve curves would go on
    // working for nothing. After a whole watch window of silent input with
    // the output below kRestLevel, once the states before the loop have
    // stopped moving (kRestDriftInput: held that still, the next note starts
    // as it would have) and those after it have settled within their wander
    // (kRestDriftOutput), the amp rests: it holds its states and gives silence
    // until the input, a parameter, the oversampling or the on/off fade
    // changes. The loop's own states are not watched: at rest they carry the
    // solver's tolerance noise, and where that noise stands when the next
    // note comes matters no more than how long the pause was.
    struct OutputSideStates
    {
        float hystPrev, hystDeriv, hystLevel, otMemory, otHighLp, otLowLp;
        dsp::Biquad otLeakage;
        dsp::TptSvf antiAlias[2];
        float limiterGain;
        CabinetSection::State cabinet;
    };
    struct SettlingStates
    {
        State input; // with the loop's and the output side's states cleared
        OutputSideStates output;
    };
    SettlingStates settlingStates() const noexcept;

    struct RestWatch
    {
        bool allowed = true, resting = false;
        int quietSamples = 0; // since the window began
        SettlingStates windowStart {};
        AmpParams params;
        int factor = 1;
    };
    static constexpr float kRestLevel = 1.0e-6f; // -120 dB
    static constexpr float kRestDriftInput = 1.0e-8f;
    static constexpr float kRestDriftOutput = 1.0e-6f;
    static constexpr double kRestWindowSeconds = 0.25;
    void watchForRest (bool silentInput, const float* output, int n, const AmpParams& p, int factor,
                       bool fading) noexcept;

    double sampleRate = 44100.0;
    int maxBlockSize = 1;
    int lastFactor = 1;
    State state;
    RestWatch rest;
    CabinetSection cabinet;
    PowerTableCache powerTableCache;
    const TubeTable* powerTable = nullptr;
    AdaaSite channel2Sites[6], piSite, powerSite;
    const float excursionDepth = -0.05f;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversamplers[3];
    juce::AudioBuffer<float> workBuffer;

    JUCE_DECLARE_NON_COPYABLE (AmpModel)
};
