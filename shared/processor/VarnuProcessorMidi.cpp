#include "shared/processor/VarnuProcessor.h"

#include "shared/processor/StateBlock.h"

#include <cmath>

namespace
{
constexpr double kTapSeriesGapMs = 2000.0;  // a longer pause starts a new series
constexpr int kMaxTaps = 4;
constexpr double kMidiTapHoldOffMs = 100.0; // MIDI taps closer together are bounces
constexpr double kMinBpm = 40.0, kMaxBpm = 300.0;

bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

//==============================================================================
void VarnuProcessor::handleMidiMessages (const juce::MidiBuffer& midi)
{
    bool programRequested = false;

    for (const auto event : midi)
    {
        if (event.numBytes < 2)
            continue;

        const int status = event.data[0] & 0xf0;
        if (status == 0xb0 && event.numBytes >= 3)
        {
            handleMidiController (event.data[1] & 0x7f, event.data[2] & 0x7f);
        }
        else if (status == 0xc0)
        {
            const int program = event.data[1] & 0x7f;
            if (program >= 1 && program <= StateBlock::numUserPresets)
            {
                pendingPresetRecall.store (program);
                programRequested = true;
            }
        }
    }

    if (programRequested)
        triggerAsyncUpdate();

    applyPendingDriveLink();
}

// drive_on and bypass stay inverse. A change made off the message thread
// (the MIDI map, host automation) is not answered inside its own parameter
// callback: that would take the partner's listener lock while holding the
// changed one's, in the opposite order to a change on the message thread, and
// the two threads could deadlock. The partner is written here instead, once
// the callback has returned: after a block's MIDI and before its audio (or on
// the message thread, whichever comes first).
void VarnuProcessor::applyPendingDriveLink()
{
    const int changed = pendingDriveLink.exchange (0);
    if (changed == 0)
        return;

    const auto source = changed == 1 ? ParamId::drive_on : ParamId::bypass;
    const auto partner = changed == 1 ? ParamId::bypass : ParamId::drive_on;
    if (paramOn (partner) == paramOn (source))
        setParameterValue (partner, paramOn (source) ? 0.0f : 1.0f);
}

void VarnuProcessor::handleMidiController (int controller, int value)
{
    const bool on = value >= 64;
    const float onOff = on ? 1.0f : 0.0f;

    switch (controller)
    {
        case 20: setParameterValue (ParamId::amp_voicing, (float) juce::jlimit (0, 3, value / 32)); break;
        case 21: setParameterValue (ParamId::drive_on, onOff); break;
        case 22: setParameterValue (ParamId::comp_on, onOff); break;
        case 23: setParameterValue (ParamId::dly_on, onOff); break;
        case 24: setParameterValue (ParamId::rev_on, onOff); break;

        case 25:
        {
            if (! on)
                break;
            const double now = tapClock();
            if (now - lastTapControllerTime < kMidiTapHoldOffMs)
                break;
            lastTapControllerTime = now;
            tapPending.store (true);
            triggerAsyncUpdate();
            break;
        }

        case 26:
            tunerMute.store (on, std::memory_order_relaxed);
            tunerActive.store (true, std::memory_order_relaxed);
            setParameterValue (ParamId::tuner_mute_on, onOff);
            break;

        case 27: case 28: case 29: case 30: case 31:
            if (on)
            {
                pendingPresetRecall.store (controller - 26);
                triggerAsyncUpdate();
            }
            break;

        case 102: setParameterValue (ParamId::io_input_studio_boost, onOff); break;
        default: break;
    }
}

//==============================================================================
void VarnuProcessor::tapTempo (double msAgo)
{
    // The lag may be below zero: a click's own time can stand a fixed offset
    // from the wall clock, which the intervals between taps cancel.
    if (! std::isfinite (msAgo) || std::abs (msAgo) > kTapSeriesGapMs)
        msAgo = 0.0;
    const double now = tapClock() - msAgo;

    if (! tapTimes.isEmpty() && now - tapTimes.getLast() > kTapSeriesGapMs)
        tapTimes.clearQuick();

    tapTimes.add (now);
    while (tapTimes.size() > kMaxTaps)
        tapTimes.remove (0);

    if (tapTimes.size() < 2)
        return;

    const double interval = std::max (1.0, (tapTimes.getLast() - tapTimes.getFirst()) / (tapTimes.size() - 1));
    const double bpm = juce::jlimit (kMinBpm, kMaxBpm, 60000.0 / interval);

    setParameterValue (ParamId::dly_bpm, (float) bpm);
    setParameterValue (ParamId::dly_sync, 1.0f);
}

void VarnuProcessor::handleAsyncUpdate()
{
    applyPendingDriveLink();

    if (tapPending.exchange (false))
        tapTempo();

    const int preset = pendingPresetRecall.exchange (-1);
    if (preset >= 1 && preset <= StateBlock::numUserPresets)
        recallUserPreset (preset - 1);
}

void VarnuProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Echoes of this thread's own writes below end here; another thread's
    // change is still handled.
    if (inParameterChanged.isActiveOnThisThread())
        return;

    const int index = ParameterCatalogue::indexOf (parameterID);
    if (index < 0)
        return;

    const auto id = static_cast<ParamId> (index);
    const bool on = newValue > 0.5f;
    int presetToRecall = -1;

    {
        const ReentryGuard::Scope guard (inParameterChanged);

        if (id == ParamId::drive_on || id == ParamId::bypass)
        {
            const auto partner = id == ParamId::drive_on ? ParamId::bypass : ParamId::drive_on;
            if (onMessageThread())
            {
                setParameterValue (partner, on ? 0.0f : 1.0f);
            }
            else
            {
                pendingDriveLink.store (id == ParamId::drive_on ? 1 : 2);
                triggerAsyncUpdate();
            }
        }
        else if (id == ParamId::tuner_mute_on)
        {
            tunerMute.store (on, std::memory_order_relaxed);
            tunerActive.store (true, std::memory_order_relaxed);
        }
        else if (id == ParamId::dly_tap_trigger)
        {
            if (on)
            {
                // Off the message thread (host automation on the audio thread)
                // the tap is timed later on the message thread, as a MIDI tap is.
                if (onMessageThread())
                {
                    tapTempo();
                }
                else
                {
                    tapPending.store (true);
                    triggerAsyncUpdate();
                }
                setParameterValue (ParamId::dly_tap_trigger, 0.0f);
            }
        }
        else if (id == ParamId::dly_bpm)
        {
            if (param (ParamId::dly_sync) < 0.5f)
                setParameterValue (ParamId::dly_sync, 1.0f);
        }
        else if (const int n = StateBlock::presetTriggerNumber (id); n > 0 && on)
        {
            // A recall replaces the whole tree: never on the audio thread,
            // where it would race the editor and allocate.
            if (onMessageThread())
            {
                presetToRecall = n - 1;
            }
            else
            {
                pendingPresetRecall.store (n);
                triggerAsyncUpdate();
            }
            setParameterValue (id, 0.0f);
        }
    }

    // Outside the guard, so that the recalled values get the listener's usual
    // reactions (tuner flags, drive and bypass), as with any other recall.
    if (presetToRecall >= 0)
        recallUserPreset (presetToRecall);
}
