#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

class AmpModel;
class VarnuProcessor;

// Everything the amplifier model reads in one block, filled from the
// parameters once per block on the audio thread. The defaults are the values
// the record holds before filling.
struct AmpParams
{
    float mix = 1.0f;
    float volume = 1.0f;
    float preampGain = 0.5f;
    float preampVolume = 1.0f;
    float powerDrive = 0.0f;
    float bass = 0.5f;
    float mid = 0.5f;
    float treble = 0.5f;
    float cabMic = 0.5f;
    int cabSize = 0;
    int micType = 0;
    float cabLpfMin = 4230.0f;
    float cabLpfMax = 8190.0f;
    float piBiasOffset = 0.052f;
    float piDrive = 1.71f;
    float character = 0.391f;
    float powerTubeDrive = 0.97f;
    float sagDepth = 2.65f;
    float sagAttackMs = 3.0f;
    float sagReleaseMs = 120.0f;
    float dynBiasShift = 0.126f;
    float prePowerHpfHz = 104.0f;
    float prePowerCutDb = 5.8f;
    float nfbAmount = 0.15f;
    float nfbLpfHz = 4000.0f;
    float ptAsymmetry = 0.03f;
    float otHpfHz = 40.0f;
    float otLpfHz = 12000.0f;
    float cabCompMaxDb = 0.8f;
    float cabCompReleaseMs = 1000.0f;
    float hysteresisK = 0.2f;
    float thumpMix = 0.25f;
    float earlyRefMix = 0.12f;
    float micAngle = 0.0f;
    int oversampling = 1;
    bool antiAliasOn = true;
    float antiAliasHz = 0.0f;
    bool dcBlockOn = true;
    float dcBlockHz = 15.0f;
    int preCurve = 1;
    int powerCurve = 2;
    int firstStageCurve = 1;
    int piCurve = 1;
    float pentodeVsg = 230.0f;
    bool ampAdaa = false;
    bool pentodeAdaa = false;
    bool otMagneticMemory = false;
    int millerMode = 1;
    bool coneBreakup = false;
    bool ltpImbalance = false;
    float ltpImbalanceByVoicing[4] = { 0.02f, 0.04f, 0.12f, 0.03f };
    bool swellBloom = false;
    bool biasExcursion = false;
    bool slowExcursionAttack = false;
    bool channel2 = false;
    bool ch2Extreme = false;
    bool powerGridClamp = false;
    bool otLeakage = false;
    bool microCrossover = false;
    bool nfbHfRolloff = false;
    bool midScoop = false;
    bool prePiHpf = false;
    bool legacyDc = false;
    int nfbMethod = 1;
    int nfbSolver = 0;
    int nfbIterations = 5;
    float presence = 0.0f;
    float depth = 0.0f;
    bool reactiveLoadOn = false;
    float reactiveLoadHz = 90.0f;
    float reactiveLoadDepthDb = -12.0f;
    float reactiveLoadQ = 2.5f;
    int voicing = 0;
    bool brightCap = true;
    bool inputHp = true;
};

// amp_character 0, 1, 2.
// Every field equal (a NaN never equals anything, so it counts as a change).
bool operator== (const AmpParams& a, const AmpParams& b) noexcept;
inline bool operator!= (const AmpParams& a, const AmpParams& b) noexcept { return ! (a == b); }

constexpr float kAmpCharacterValues[3] = { 0.033f, 0.391f, 0.934f };

// Tone-control taper: v (clamped 0..1) maps 0.5 to pivot and 1 to 1, linear
// on each side.
float pivotCurve (float v, float pivot) noexcept;

// The nearest integer to a parameter value, halves to even. A value that is
// not finite counts as 0 and a huge one is held to +-1e6, so the conversion
// never leaves int's range.
int nearestParamInt (float value) noexcept;

// Fills the record from the processor's parameters (audio thread, once per
// block); returns whether the amplifier is switched on (amp_on).
bool fillAmpParams (const VarnuProcessor& processor, AmpParams& params);

//==============================================================================
// The click-free reset of the amplifier that a voicing change asks for:
// fade out (8 ms), silence (12 ms, the model is reset at its end), fade in
// (45 ms). The fade acts on the whole chain signal at the amp's place.
struct AmpResetState
{
    enum Phase
    {
        idle = 0,
        fadingOut = 1,
        silent = 2,
        fadingIn = 3,
    };

    // Raised by the message thread; taken by the audio thread.
    std::atomic<bool> request { false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fade { 1.0f };
    int phase = idle;
    int silenceRemaining = 0;

    // Idle at full level, fade ramp of 10 ms, no request pending.
    void prepare (double sampleRate);

    // Takes a pending request before the amplifier runs. A request while idle
    // starts the fade-out from full level; during a fade it fades out from
    // the current gain; while silent it restarts the silence.
    void takeRequest (double sampleRate);

    // Applies the sequence to the block after the amplifier ran; resets the
    // model at the end of the silence.
    void apply (float* samples, int numSamples, double sampleRate, AmpModel& model);
};
