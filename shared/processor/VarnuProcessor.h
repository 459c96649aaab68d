#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "shared/engine/AmpModel.h"
#include "shared/engine/AmpParams.h"
#include "shared/engine/AutoGain.h"
#include "shared/engine/Compressor.h"
#include "shared/engine/DelayUnit.h"
#include "shared/engine/DriveCircuit.h"
#include "shared/engine/InputBoost.h"
#include "shared/engine/LevelDetector.h"
#include "shared/engine/MeterReadings.h"
#include "shared/engine/NoiseGate.h"
#include "shared/engine/OutputEqualiser.h"
#include "shared/engine/OutputLimiter.h"
#include "shared/engine/PitchTracker.h"
#include "shared/engine/ReverbUnit.h"
#include "shared/engine/ScopeFifo.h"
#include "shared/engine/StereoSection.h"
#include "shared/engine/TunerTypes.h"
#include "shared/engine/dsp/DelayRing.h"
#include "shared/engine/dsp/Filters.h"
#include "shared/processor/InputOutputSettings.h"
#include "shared/processor/ParameterCatalogue.h"
#include "shared/processor/ReentryGuard.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class VarnuProcessor : public juce::AudioProcessor,
                       public juce::AudioProcessorValueTreeState::Listener,
                       public juce::AsyncUpdater
{
public:
    VarnuProcessor();
    ~VarnuProcessor() override;

    //==========================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    //==========================================================================
    // Parameters by ID. The cell pointers never change for the life of the
    // processor; an ID that names no parameter gives a shared fallback cell.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    std::atomic<float>* getRawParameterValue (juce::StringRef parameterId) const noexcept;
    void setParameterValue (juce::StringRef parameterId, float value);

    // The same access through the catalogue index: no string, no search.
    std::atomic<float>& cell (ParamId id) const noexcept { return *parameterCells[(size_t) toIndex (id)]; }
    float param (ParamId id) const noexcept { return cell (id).load (std::memory_order_relaxed); }
    bool paramOn (ParamId id) const noexcept { return param (id) > 0.5f; }
    // A value limited to the parameter's catalogue range (NaN reads as the
    // range's start): for values whose formulas break outside the range.
    float paramClamped (ParamId id) const noexcept;
    // The tree's parameter object of a host-visible parameter, null for a hidden one.
    juce::RangedAudioParameter* hostParameter (ParamId id) const noexcept { return hostParameters[(size_t) toIndex (id)]; }
    void setParameterValue (ParamId id, float value);

    // MIDI control map and tap tempo, run at the start of every block.
    void handleMidiMessages (const juce::MidiBuffer& midi);
    void handleMidiController (int controller, int value);
    // A tap now, or one that happened msAgo before now (a click handled late);
    // an msAgo that is not finite or further off than a series' pause counts
    // as now.
    void tapTempo (double msAgo = 0.0);
    void applyPendingDriveLink();

    // A/B slots and user presets: deep copies of the parameter tree. A recall
    // keeps the input and output settings.
    InputOutputSettings getInputOutputSettings() const;
    void setInputOutputSettings (const InputOutputSettings& settings);
    bool applyPresetState (juce::ValueTree tree); // false when the tree is no parameter tree
    void storePresetSlot (int slot);
    void recallPresetSlot (int slot);
    void storeUserPreset (int index);
    void recallUserPreset (int index);
    void clearUserPresets();
    bool hasAnyUserPreset() const;

    // Writes the tuning values of an amp voicing (0 Black, 1 Thirty, 2 Plexi, 3 Modern).
    void applyAmpVoicing (int voicing, bool requestReset);

    //==========================================================================
    // The block chain's stages, in the order processBlock runs them.

    // Hands the circuit latency plus the limiter's lookahead to the host when it changed.
    void updateReportedLatency();
    // Refreshes both drive circuits' parameters and the circuit latency.
    void pushDriveCircuitParams();
    // Trim, level, virtual guitar volume, studio boost, high-pass and its shoulder.
    void processInputStage (float* samples, int numSamples, float sampleRate);
    void processCompressor (float* samples, int numSamples, float sampleRate);
    // The drive section in the chosen topology (0 main circuit, 1 serial, 2 parallel).
    void processDriveLayers (float* samples, int count, int topology, float interTrimGain, float layerLevelGain);
    // The path around the drive carries the drive's reported latency: sized after
    // the circuits are prepared, then delayed (drive off or fading) or just fed (drive on).
    void prepareDriveDryDelay();
    void delayDriveDryPath (float* samples, int count) noexcept;
    void feedDriveDryPath (const float* samples, int count) noexcept;
    void fillDelayParams (DelayParams& params);
    // Tempo sync, the published delay time, tempo and phase, and the phase clock.
    void runDelayTiming (DelayParams& params, int numSamples);
    void fillReverbParams (ReverbParams& params);
    // The output channels: doubler, stereo delay, stereo reverb, and the
    // reverb's cross-feed after any of them.
    void processDoubler (juce::AudioBuffer<float>& buffer, const float* chain, int numSamples);
    void processStereoDelay (juce::AudioBuffer<float>& buffer, const float* wet, int numSamples, bool pingPong,
                             float delayTimeMs);
    void processStereoReverb (juce::AudioBuffer<float>& buffer, const float* chain, int numSamples);
    void applyReverbCrossFeed (juce::AudioBuffer<float>& buffer, int numSamples);
    void processOutputEqualiser (juce::AudioBuffer<float>& buffer);
    void processAutoGain (juce::AudioBuffer<float>& buffer);
    void processLimiter (juce::AudioBuffer<float>& buffer, int lookahead);

    // Writes the mono chain signal into every channel of the block.
    static void copyChainToChannels (juce::AudioBuffer<float>& buffer, const float* chain, int numSamples) noexcept;

    //==========================================================================
    // "VarnuTuner": wakes every 6 ms, runs the pitch detector on the tracker's
    // ring when asked, smooths and holds the tracker's pitch and publishes
    // tunerReading.
    class TunerThread : public juce::Thread
    {
    public:
        explicit TunerThread (VarnuProcessor& owner);
        ~TunerThread() override;
        void run() override;

        // One pass of the loop, everything but the sleep. run() calls it every
        // 6 ms; a test may call it directly on a thread that is not running.
        void step();

        void processPitch (float trackerHz);
        float pushMedian (float hz);
        void publishReading (float hz);
        void decimateFromRing (std::int64_t start);

    private:
        // Decimates the window at start and runs the detector on it; 0 when
        // the audio thread overwrote the window while it was being read.
        float detectFromRing (std::int64_t start, float decimatedRate, float& clarity);

        VarnuProcessor* processor;
        float smoothed = 0.0f;
        std::array<float, 5> medianRing {};
        std::int32_t medianIndex = 0, medianCount = 0;
        float held = 0.0f;
        std::int32_t holdCount = 0;
        std::int32_t octaveCount = 0;
        std::array<float, 1024> decimated {};
        std::array<float, 1024> nsdf {};
        std::int32_t recheckCount = 0;

        JUCE_DECLARE_NON_COPYABLE (TunerThread)
    };

    bool isTunerThreadRunning() const noexcept { return tunerThread != nullptr && tunerThread->isThreadRunning(); }

    //==========================================================================
    juce::AudioProcessorValueTreeState apvts;
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> hiddenParameters;

    ScopeFifo outputScope;
    ScopeFifo inputScope;
    ::MeterReadings MeterReadings;
    std::atomic<bool> outputMuted { false };
    std::uint64_t phaseClock = 0;
    std::atomic<bool> tunerActive { false };
    std::atomic<bool> tunerMute { false };
    TunerReading tunerReading;
    TunerHandoff tunerHandoff;

    int accentR = 232, accentG = 135, accentB = 42;
    bool levelColor = false;
    int editorSize = 1000;
    int uiTheme = 0;
    bool oneKnobMode = false;

    juce::ValueTree presetSlots[2];
    bool presetSlotFilled[2] = { false, false };
    int currentPresetSlot = -1;
    juce::ValueTree userPresets[5];
    bool userPresetFilled[5] = { false, false, false, false, false };
    juce::String userPresetNames[5] { "Preset 1", "Preset 2", "Preset 3", "Preset 4", "Preset 5" };
    int currentUserPreset = -1;

    std::atomic<bool> stereoOutput { false };
    // Set by the first block after a preparation: only then does
    // stereoOutput say what the output really is.
    std::atomic<bool> outputWidthKnown { false };
    bool hasRunBlockSincePrepare() const noexcept { return outputWidthKnown.load (std::memory_order_acquire); }

    AmpModel ampModel;
    DelayUnit delayUnit;
    ReverbUnit reverbUnit;
    InputBoost inputBoost;

    juce::Array<double> tapTimes;
    std::atomic<int> pendingPresetRecall { -1 };
    ReentryGuard inParameterChanged;
    std::atomic<bool> tapPending { false };
    double lastTapControllerTime = 0.0;
    // Which of drive_on (1) or bypass (2) changed last off the message thread,
    // 0 none: its partner follows at the start of the next block.
    std::atomic<int> pendingDriveLink { 0 };
    // Milliseconds for tap timing; tests hand in their own clock.
    std::function<double()> tapClock { [] { return juce::Time::getMillisecondCounterHiRes(); } };

    DriveCircuit mainCircuit;
    DriveCircuit layerCircuit;

    //==========================================================================
    // Engine working state. Everything the chain needs is held here by value
    // and sized by prepareToPlay, so a block allocates nothing.
    juce::AudioBuffer<float> layerParallelBuffer;
    juce::SmoothedValue<float> parMixSmoother;
    PitchTracker pitchTracker;
    double currentSampleRate = 44100.0;
    std::int32_t circuitRateCap = 2;
    std::int32_t ampRateCap = 1;
    std::int32_t circuitLatency = -1;
    std::int32_t lastReportedLatency = -1;
    std::unique_ptr<TunerThread> tunerThread;
    DoublerState doublerState;
    juce::AudioBuffer<float> reverbDryCopy;
    juce::AudioBuffer<float> delayDryCopy;
    juce::AudioBuffer<float> inputStageCopy;
    juce::AudioBuffer<float> chainBuffer;
    juce::AudioBuffer<float> driveDryCopy;
    dsp::DelayRing driveDryDelay;
    StereoWidenState stereoWidenState;
    double pingPongPhase = 0.0;
    juce::SmoothedValue<float> driveOnOffSmoother;
    juce::SmoothedValue<float> compOnOffSmoother;
    juce::SmoothedValue<float> ampOnOffSmoother;
    juce::SmoothedValue<float> delayOnOffSmoother;
    juce::SmoothedValue<float> reverbOnOffSmoother;
    juce::SmoothedValue<float> doublerOnOffSmoother;
    AmpResetState ampResetState;
    CompressorState compressorState;
    NoiseGateState noiseGateState;
    dsp::OnePole vgvLowpass;
    std::array<dsp::TptSvf, 8> hpSections {};
    OutputEqState outputEqState;
    dsp::TptSvf hpShoulderState;
    juce::AudioBuffer<float> eqPreCopy;
    OutputLimiter outputLimiter;
    juce::SmoothedValue<float> eqAutoGainSmoother;
    juce::SmoothedValue<float> eqBypassSmoother;
    AutoGainState autoGainState;
    LevelDetector inputMeter;
    LevelDetector outputMeter;
    float meterMsCoeff = 0.0f;
    float meterReleaseCoeff = 0.0f;
    std::int32_t meterHoldSamples = 0;

private:
    void initialiseParameterCells();
    // After a restore: each host-visible parameter reports exactly the value it now holds.
    void reportRestoredValues();
    void stopTunerThread();

    // Cell of every catalogue parameter, in creation order, resolved once.
    std::array<std::atomic<float>*, kNumParameters> parameterCells {};
    // The tree's parameter object of each host-visible row (null when hidden).
    std::array<juce::RangedAudioParameter*, kNumParameters> hostParameters {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnuProcessor)
};
