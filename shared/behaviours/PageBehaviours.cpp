// The lower page: turns the page number and the view state into a screen
// (the XY pad configured for the page, the page's details shown and filled,
// its displays fed, the layout redone), and the XY pad's per-page callbacks,
// which write the page's parameters while the pad's drag holds their gestures.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    // Clamps a value into the 0..1 range used by the pad and the icons: -0.2 becomes 0 and 1.3
    // becomes 1.
    float unit (float v) { return juce::jlimit (0.0f, 1.0f, v); }

    // Shows or hides every member together. Each shown member is brought to the front in list
    // order, so the last one listed ends on top.
    void showGroup (std::initializer_list<juce::Component*> group, bool visible)
    {
        for (auto* c : group)
        {
            c->setVisible (visible);
            if (visible)
                c->toFront (false);
        }
    }
}

// Closes an open preset overlay and calls commitPresetRename before anything else changes. It then
// resets and configures the pad for the page, sets every group's visibility and runs one layout
// pass.
void VarnuEditor::rebuildPage()
{
    if (presetOverlayOpen)
        togglePresetOverlay();
    commitPresetRename();

    // Every page starts from the pad's plain state.
    pad.setZEnabled (true);
    // The pad's info lines, Z label, formatter and mic mode are reset here, so a setting made for
    // one page, such as the amp page's angle formatter, does not carry into the next.
    pad.clearInfoLines();
    pad.setZLabel ("Vol");
    pad.setZValueFormatter (nullptr);
    pad.micMode = false;
    pad.repaint();

    const Page page = lowerPage;
    switch (page)
    {
        case 0:
            pad.setAxisLabels ("Overdrive", "Fuzz", "Soft", "Hard");
            pad.onXYChange = [this] (float x, float y) { drivePadOnXYChange (x, y); };
            pad.onZChange = [this] (float z) { drivePadOnZChange (z); };
            // Each value falls back to the pad's current position when the lookup yields nothing,
            // and is clamped to 0..1 before use.
            pad.x = unit (normalisedValue ("c_input_nf").value_or (pad.x));
            pad.repaint();
            pad.y = unit (normalisedValue ("bias").value_or (pad.y));
            pad.repaint();
            pad.z = unit (normalisedValue ("volume").value_or (pad.z));
            pad.repaint();
            // The gate display's rate is updated only above 1000 Hz, so a processor reporting 0
            // before playback starts leaves the previous rate in place.
            if (processorRef.getSampleRate() > 1000.0)
                gateSpectrum.setSampleRate (processorRef.getSampleRate());
            if (auto t = normalisedValue ("gate_thresh"))
                gateSpectrum.setThreshold (unit (*t));
            break;

        case 1:
            pad.setAxisLabels ("Ambient", "Cutting", "Even", "Solo");
            pad.setZLabel ("Mix");
            pad.onXYChange = [this] (float x, float y) { compPadOnXYChange (x, y); };
            pad.onZChange = [this] (float z) { compPadOnZChange (z); };
            if (auto v = normalisedValue ("comp_thresh")) pad.setXValue (*v);
            if (auto v = normalisedValue ("comp_sustain")) pad.setYValue (*v);
            if (auto v = normalisedValue ("comp_blend")) pad.setZValue (*v);
            break;

        // The amp page loads no pad position here; it only turns on mic mode and the angle
        // formatter, whose text comes from ampPadAngleText.
        case 2:
            pad.setAxisLabels ("Edge", "Centre", "Dry", "Roomy");
            pad.setZLabel ("Angle");
            pad.setZValueFormatter ([] (float z) { return ampPadAngleText (z); });
            pad.onXYChange = [this] (float x, float y) { ampPadOnXYChange (x, y); };
            pad.onZChange = [this] (float z) { ampPadOnZChange (z); };
            pad.micMode = true;
            pad.repaint();
            break;

        case 3:
            pad.setAxisLabels ("Short", "Long", "Dark", "Air");
            pad.setZLabel ("Mix");
            pad.onXYChange = [this] (float x, float y) { reverbPadOnXYChange (x, y); };
            pad.onZChange = [this] (float z) { reverbPadOnZChange (z); };
            if (auto v = normalisedValue ("rev_decay")) pad.setXValue (*v);
            if (auto v = normalisedValue ("rev_color")) pad.setYValue (*v);
            if (auto v = normalisedValue ("rev_mix")) pad.setZValue (*v);
            break;

        case 4:
            pad.setAxisLabels ("Quick", "Slow", "Few", "Many");
            pad.setZLabel ("Mix");
            pad.onXYChange = [this] (float x, float y) { delayPadOnXYChange (x, y); };
            pad.onZChange = [this] (float z) { delayPadOnZChange (z); };
            // X is taken from getDelayKnobPosition instead of a parameter lookup, and it is set
            // even when the lookups for Y and Z fail.
            pad.setXValue (getDelayKnobPosition());
            if (auto v = normalisedValue ("dly_feedback")) pad.setYValue (*v);
            if (auto v = normalisedValue ("dly_mix")) pad.setZValue (*v);
            break;

        case 5:
            // Page 5 feeds the output equaliser instead of the pad, so the pad keeps whatever
            // settings the previous page left.
            pushEqualiserFiltersAndBands();
            break;

        default:
            break;
    }

    if (page >= 0 && page <= 4)
        pad.setZEnabled (true);

    // The matrix view must be on and live mode off for any page display to show; some groups below
    // also require the settings panel to be closed.
    const bool allowed = matrixView && ! liveMode;
    const bool panelClosed = ! settingsOpen;

    pad.setVisible (page >= 0 && page <= 4 && allowed);
    tunerGraph.setVisible (page == 6 && allowed);
    gateSpectrum.setVisible (page == 0 && allowed);
    // Bringing these forward in this order leaves the gate display above the pad on page 0, the
    // one page where both show.
    if (pad.isVisible()) pad.toFront (false);
    if (tunerGraph.isVisible()) tunerGraph.toFront (false);
    if (gateSpectrum.isVisible()) gateSpectrum.toFront (false);

    // The input page also needs the settings panel closed, and its icons are recoloured to the
    // current accent each time it is shown.
    const bool inputGroup = page == 7 && allowed && panelClosed;
    showGroup ({ &studioBoostIcon, &boostBrightIcon, &boostFatIcon, &virtualGuitarVolumeIcon, &inputLevelSlider },
               inputGroup);
    if (inputGroup)
    {
        refreshInputStageDetails();
        const auto accent = accentColour();
        for (auto* icon : { &studioBoostIcon, &boostBrightIcon, &boostFatIcon, &virtualGuitarVolumeIcon })
            icon->setAccentColour (accent);
    }

    const bool driveGroup = page == 0 && allowed;
    showGroup ({ &creamyIcon, &tightIcon, &focusIcon, &clipTypeIcon, &ampMatchIcon }, driveGroup);
    // The amp-match icon is lit when the raw value is above 0.5, treating the value as an on/off
    // switch.
    if (driveGroup)
        ampMatchIcon.setLit (rawValue ("drive_amp_match") > 0.5f);

    const bool ampGroup = page == 2 && allowed;
    showGroup ({ &preVolIcon, &preampGainIcon, &powerDriveIcon, &voicingIcon, &cabSizeIcon, &micTypeIcon, &bassIcon,
                 &midIcon, &trebleIcon, &presenceIcon, &depthIcon, &midScoopIcon, &channelButton, &autoMicButton },
               ampGroup);
    if (ampGroup)
    {
        refreshAmpPageControls();
        voicingIcon.repaint();
        cabSizeIcon.repaint();
        micTypeIcon.repaint();
        // The presence and depth icons show the clamped raw value and light for anything above
        // 0.001, so 0 stays dark while 0.002 lights.
        const float presence = rawValue ("amp_presence");
        presenceIcon.setValue (unit (presence));
        presenceIcon.setLit (presence > 0.001f);
        const float depth = rawValue ("amp_depth");
        depthIcon.setValue (unit (depth));
        depthIcon.setLit (depth > 0.001f);
    }

    // The equaliser shows on page 5 in the matrix view, and in live mode on every page while the
    // settings panel is closed.
    const bool eqShown = (page == 5 && allowed) || (liveMode && panelClosed);
    showGroup ({ &outputEq }, eqShown);
    if (eqShown)
    {
        const bool live = liveMode && panelClosed;
        // liveView is set, and the display repainted, only when the view actually changes.
        if (outputEq.liveView != live)
        {
            outputEq.liveView = live;
            outputEq.repaint();
        }
    }

    const bool compGroup = page == 1 && allowed;
    showGroup ({ &compTypeIcon, &skipHighIcon, &skipLowIcon, &gainReductionMeter }, compGroup);
    if (compGroup)
    {
        if (auto v = normalisedValue ("comp_knee_soft")) compTypeIcon.setValue (unit (*v));
        // The skip-high icon runs opposite to its parameter: a normalised low-pass frequency of
        // 0.8 shows as 0.2.
        if (auto v = normalisedValue ("comp_sc_lp_freq")) skipHighIcon.setValue (unit (1.0f - *v));
        if (auto v = normalisedValue ("comp_sc_hp_freq")) skipLowIcon.setValue (unit (*v));
        refreshCompressorDetails();
        compTypeIcon.repaint();
        skipHighIcon.repaint();
        skipLowIcon.repaint();
    }

    const bool reverbGroup = page == 3 && allowed;
    showGroup ({ &springTypeIcon, &hallTypeIcon, &plateTypeIcon, &revStereoIcon, &revPredelayIcon, &revHighCutIcon,
                 &revLowCutIcon, &revShimmerIcon },
               reverbGroup);
    if (reverbGroup)
        refreshReverbDetails();

    const bool delayGroup = page == 4 && allowed;
    showGroup ({ &dlyCharacterIcon, &dlyStereoIcon, &dlyPingPongIcon, &dlyDuckIcon, &noteDivIcons[0],
                 &noteDivIcons[1], &noteDivIcons[2], &noteDivIcons[3], &noteDivIcons[4], &bpmLabel, &msLabel,
                 &hostLabel },
               delayGroup);
    if (delayGroup)
    {
        refreshDelayDetails();
        refreshDelaySyncDisplay();
    }

    // The tap icon ignores the allowed flag. It shows in live mode on any page, or on the delay
    // page in the matrix view, provided the settings panel is closed.
    showGroup ({ &dlyTapIcon }, panelClosed && (liveMode || (page == 4 && matrixView)));

    resized();
}

//==============================================================================
void VarnuEditor::padOnXYChange (float x, float y)
{
    // Both generic pad callbacks forward to the drive page's handlers, whatever page is showing.
    drivePadOnXYChange (x, y);
}

void VarnuEditor::padOnZChange (float z)
{
    drivePadOnZChange (z);
}

// Opens a gesture for each id from getPadParamIds; padOnDragEnd closes the ids it returns then.
// The per-page callbacks write inside that bracket without gestures of their own.
void VarnuEditor::padOnDragStart()
{
    for (auto* id : getPadParamIds())
        beginGesture (id);
}

void VarnuEditor::padOnDragEnd()
{
    for (auto* id : getPadParamIds())
        endGesture (id);
}

void VarnuEditor::drivePadOnXYChange (float x, float y)
{
    ungesturedNormalised ("c_input_nf", x);
    ungesturedNormalised ("bias", y);
}

void VarnuEditor::drivePadOnZChange (float z)
{
    ungesturedNormalised ("volume", z);
}

void VarnuEditor::compPadOnXYChange (float x, float y)
{
    ungesturedNormalised ("comp_thresh", x);
    ungesturedNormalised ("comp_sustain", y);
}

void VarnuEditor::compPadOnZChange (float z)
{
    ungesturedNormalised ("comp_blend", z);
}

void VarnuEditor::ampPadOnXYChange (float x, float y)
{
    // With the automatic microphone on, the pad only shows where it is.
    if (rawValue ("amp_auto_mic") > 0.5f)
    {
        // Each move while the automatic microphone is on resets autoMicLockTicks to 60 and writes
        // neither mic parameter.
        autoMicLockTicks = 60;
        return;
    }
    ungesturedNormalised ("amp_cab_mic", x);
    ungesturedNormalised ("amp_early_mix", y);
}

void VarnuEditor::ampPadOnZChange (float z)
{
    if (rawValue ("amp_auto_mic") > 0.5f)
    {
        autoMicLockTicks = 60;
        return;
    }
    ungesturedNormalised ("amp_mic_angle", z);
}

void VarnuEditor::reverbPadOnXYChange (float x, float y)
{
    ungesturedNormalised ("rev_decay", x);
    ungesturedNormalised ("rev_color", y);
}

void VarnuEditor::reverbPadOnZChange (float z)
{
    ungesturedNormalised ("rev_mix", z);
}

void VarnuEditor::delayPadOnXYChange (float x, float y)
{
    auto* sync = lookupParameter ("dly_sync");
    auto* time = lookupParameter ("dly_time");

    // Synced mode needs both parameters to be found and the sync value to be above 0.5; otherwise
    // X writes the delay time directly.
    if (sync != nullptr && sync->getValue() > 0.5f && time != nullptr)
    {
        // Synced: X picks a tempo; the engine derives the time from it.
        const float bpm = juce::jlimit (40.0f, 300.0f, rawValue ("dly_bpm"));
        // This is the pad position the current tempo already implies: at 120 bpm that is 60000 /
        // 120 = 500 ms, converted to the time parameter's normalised value.
        const float synced = normalisedForReal (*time, juce::jlimit (20.0f, 2000.0f, 60000.0f / bpm));
        // The tempo is rewritten only when X has moved off that position, so a pad sitting where
        // the tempo puts it leaves the tempo alone.
        if (std::abs (x - synced) > 0.0001f)
        {
            const auto& range = time->getNormalisableRange();
            // X is turned back into milliseconds and then into a tempo: 250 ms gives 240 bpm,
            // while 2000 ms gives 30 bpm, which is clamped up to 40.
            const float ms = juce::jlimit (20.0f, 2000.0f, range.snapToLegalValue (range.convertFrom0to1 (x)));
            ungesturedRealUnits ("dly_bpm", juce::jlimit (40.0f, 300.0f, 60000.0f / ms));
        }
    }
    else
    {
        ungesturedNormalised ("dly_time", x);
    }

    ungesturedNormalised ("dly_feedback", y);
}

void VarnuEditor::delayPadOnZChange (float z)
{
    ungesturedNormalised ("dly_mix", z);
}

juce::String VarnuEditor::ampPadAngleText (float z)
{
    // The angle text is z times 45, rounded (0.4 gives 18), followed by the VarnuFonts::utf8
    // suffix.
    return juce::String (juce::roundToInt (z * 45.0f)) + VarnuFonts::utf8 ("\xc2\xb0");
}
