/*
 * Builds the processor with a mono input bus, a stereo output bus and a parameter tree from the
 * catalogue layout, then registers it as listener for the listed IDs. The destructor removes those
 * listeners and stops the tuner thread. The constructor resolves the parameter cells before
 * anything reads param(), applies the first voicing, then brings drive_on into line with bypass.
 */
#include "shared/processor/VarnuProcessor.h"

#include "shared/editor/VarnuEditor.h"

namespace
{
// The IDs whose changes the processor reacts to, in registration order.
const char* const kListenedIds[] = { "bypass",           "drive_on",         "tuner_mute_on",    "dly_tap_trigger",
                                     "dly_bpm",          "preset_trigger_1", "preset_trigger_2", "preset_trigger_3",
                                     "preset_trigger_4", "preset_trigger_5" };
} // namespace

VarnuProcessor::VarnuProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::mono(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Varnu_APVTS", createParameterLayout())
{
    // Must come before any param() or hostParameters read below, since the cell and parameter
    // pointers start out null.
    initialiseParameterCells();

    // Voicing 0 is Black; no reset is requested.
    applyAmpVoicing (0, false);

    for (auto* id : kListenedIds)
        apvts.addParameterListener (id, this);

    // drive_on follows the inverse of bypass; the listener must not react here.
    const float target = param (ParamId::bypass) > 0.5f ? 0.0f : 1.0f;
    // Example: bypass at 1.0 gives a target of 0, so a drive_on of 1.0 is rewritten; the 0.001
    // tolerance skips values that already match.
    if (std::abs (param (ParamId::drive_on) - target) > 0.001f)
    {
        const ReentryGuard::Scope guard (inParameterChanged);
        // A hidden parameter has a null entry, and then the write is skipped.
        if (auto* p = hostParameters[(size_t) toIndex (ParamId::drive_on)])
            p->setValueNotifyingHost (p->convertTo0to1 (target));
    }
}

VarnuProcessor::~VarnuProcessor()
{
    for (auto* id : kListenedIds)
        apvts.removeParameterListener (id, this);

    stopTunerThread();
}

void VarnuProcessor::stopTunerThread()
{
    if (tunerThread != nullptr)
    {
        // Waits up to 500 ms for the thread to leave run() before reset destroys it.
        tunerThread->stopThread (500);
        tunerThread.reset();
    }
}

//==============================================================================
const juce::String VarnuProcessor::getName() const { return "Varnu"; }
double VarnuProcessor::getTailLengthSeconds() const { return 5.0; }
bool VarnuProcessor::acceptsMidi() const { return true; }
bool VarnuProcessor::producesMidi() const { return false; }
juce::AudioProcessorEditor* VarnuProcessor::createEditor() { return new VarnuEditor (*this); }
bool VarnuProcessor::hasEditor() const { return true; }
int VarnuProcessor::getNumPrograms() { return 1; }
int VarnuProcessor::getCurrentProgram() { return 0; }
void VarnuProcessor::setCurrentProgram (int) {}
const juce::String VarnuProcessor::getProgramName (int) { return "Default"; }
void VarnuProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host takes ownership of the returned processor.
    return new VarnuProcessor();
}
