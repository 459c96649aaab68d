// Pages, knob targets and the editor's view modes (live, tuner, settings,
// matrix view). None of this is saved: every editor starts on page 0 with the
// knob on bias (or on the doubler when it is on).

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

namespace
{
    // The six section keys that leave the knob target to their caller.
    bool keepsKnobTarget (const juce::String& key)
    {
        return key == "vol" || key == "dbl" || key == "comp" || key == "amp" || key == "dly" || key == "rev";
    }
}

VarnuEditor::KnobTarget VarnuEditor::knobTarget() const
{
    return mainKnob.mode;
}

void VarnuEditor::setKnobTarget (KnobTarget target)
{
    mainKnob.setMode (target);
    mainKnob.repaint();
}

const char* VarnuEditor::knobTargetParamId (KnobTarget target)
{
    static constexpr const char* ids[] = { "bias", "master_vol", "gate_thresh", "dbl_spread",
                                           "comp_thresh", "amp_mix", "dly_time", "rev_mix" };
    return (unsigned) target < 8u ? ids[target] : nullptr;
}

const char* VarnuEditor::getKnobTargetParamId() const
{
    return knobTargetParamId (knobTarget());
}

std::vector<const char*> VarnuEditor::padParamIdsFor (Page page)
{
    switch (page)
    {
        case 0: return { "c_input_nf", "bias", "volume" };
        case 1: return { "comp_sustain", "comp_thresh", "comp_blend" };
        case 2: return { "amp_cab_mic", "amp_early_mix", "amp_mic_angle" };
        case 3: return { "rev_color", "rev_decay", "rev_mix" };
        case 4: return { "dly_time", "dly_bpm", "dly_sync", "dly_feedback", "dly_mix" };
        default: return {};
    }
}

std::vector<const char*> VarnuEditor::getPadParamIds() const
{
    return padParamIdsFor (lowerPage);
}

VarnuEditor::Page VarnuEditor::pageForKnobTarget (KnobTarget target, Page current)
{
    switch (target)
    {
        case 0: return 0;
        case 1: return 5;
        case 2: return 0;
        case 4: return 1;
        case 5: return 2;
        case 6: return 4;
        case 7: return 3;
        default: return current;   // the doubler (3) has no page of its own
    }
}

void VarnuEditor::leaveTunerMode()
{
    // A mute set from live mode lives in the parameter too; leaving the tuner
    // clears it, so a saved state never starts the next session muted. The
    // parameter's listener activates the tuner, so the flags follow after it.
    if (rawValue ("tuner_mute_on") > 0.5f)
        oneShotNormalised ("tuner_mute_on", 0.0f);

    tunerMode = false;
    processorRef.tunerActive.store (false, std::memory_order_relaxed);
    processorRef.tunerMute.store (false, std::memory_order_relaxed);

    tunerIcon.setLit (true);
    tunerIcon.repaint();
    mainKnob.setTunerMode (false);
    mainKnob.repaint();
    mainKnob.setTunerData ("--", 0.0f, 0.0f, false);
}

void VarnuEditor::leaveModesForPage (const juce::String& pageKey)
{
    if (pageKey != "tuner" && tunerMode)
    {
        leaveTunerMode();
        tunerHold.noteText = "--";
        tunerHold.holdUntilMs = 0.0;
    }

    if (pageKey != "gear" && settingsOpen)
    {
        settingsOpen = false;
        settingsPanel.setVisible (false);
        resized();
    }

    if (! keepsKnobTarget (pageKey))
        setKnobTarget (0);
}

void VarnuEditor::toggleTuner()
{
    if (presetOverlayOpen)
        togglePresetOverlay();

    if (liveMode)
    {
        const bool newMute = ! processorRef.tunerMute.load (std::memory_order_relaxed);
        oneShotNormalised ("tuner_mute_on", newMute ? 1.0f : 0.0f);
        // The parameter's listener runs only on a real change; set the flags
        // here as well so they never drift from the parameter.
        processorRef.tunerMute.store (newMute, std::memory_order_relaxed);
        processorRef.tunerActive.store (true, std::memory_order_relaxed);
        tunerMode = true;
        tunerIcon.setLit (newMute);
        tunerIcon.repaint();
        return;
    }

    if (tunerMode)
    {
        const bool newMute = ! processorRef.tunerMute.load (std::memory_order_relaxed);
        processorRef.tunerMute.store (newMute, std::memory_order_relaxed);
        tunerIcon.setLit (! newMute);   // lit means the sound passes
    }
    else
    {
        leaveModesForPage ("tuner");
        tunerMode = true;
        processorRef.tunerActive.store (true, std::memory_order_relaxed);
        processorRef.tunerMute.store (false, std::memory_order_relaxed);
        tunerIcon.setLit (true);
        lowerPage = 6;
        rebuildPage();
    }

    tunerIcon.repaint();
    mainKnob.setTunerMode (tunerMode);
    mainKnob.repaint();
}

void VarnuEditor::showInputCalibrationPage()
{
    if (presetOverlayOpen)
        togglePresetOverlay();

    if (lowerPage == 7)
        return;

    if (tunerMode)
        leaveTunerMode();

    lowerPage = 7;
    rebuildPage();
}
