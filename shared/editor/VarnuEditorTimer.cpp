// The 120 Hz refresh: the editor's only link from the running processor to
// the screen. Each tick expires the short deadlines, advances the animation,
// feeds the displays from what the audio and tuner threads publish (relaxed
// atomics, no lock), keeps a few derived parameters in step and repaints only
// what changed: the whole window only in live mode, on page 7, when a
// deadline passes or when the set of lit icons (and so their glows) changes.

#include "shared/editor/VarnuEditor.h"

#include "shared/editor/DisplayConnection.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
    // Exact change test for the values the timer pushes (NaN-safe and free
    // of float-equality warnings).
    bool differs (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) != 0; }

    // Writes the field only when the new value differs and reports whether it wrote. Callers OR
    // these results into a single flag that decides one repaint.
    template <typename T>
    bool assign (T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    // Compares floats by their bits. A NaN that persists therefore counts as unchanged and does
    // not force a repaint every tick, while a switch between 0.0 and -0.0 does count as a change.
    // This non-template overload is chosen for float fields.
    bool assign (float& field, float value)
    {
        if (! differs (field, value))
            return false;
        field = value;
        return true;
    }

    // Clamps to 0–1, as the icons, the pad and the knob rings expect.
    float unit (float v) { return juce::jlimit (0.0f, 1.0f, v); }

    // Cents by which the sweetened tuning moves each pitch class, C to B.
    constexpr float kSweetenedOffsets[12] = { 0, 0, -2, 0, -2, 0, 0, -4, 0, 0, 0, 2 };

    // The display's own auto-mic positions: [voicing][drive off, drive on].
    constexpr float kAutoMicX[4][2] = { { 0.75f, 0.4f }, { 0.7f, 0.45f }, { 0.65f, 0.4f }, { 0.6f, 0.35f } };
    constexpr float kAutoMicY[4][2] = { { 0.72f, 0.25f }, { 0.64f, 0.25f }, { 0.6f, 0.2f }, { 0.55f, 0.15f } };
    // The row index is the voicing, clamped to 0–3, and the column is 1 when drive is on. For
    // example, voicing 3 with drive on places the pad at (0.35, 0.15, 1.0).
    constexpr float kAutoMicZ[4][2] = { { 0.0f, 0.333f }, { 0.0f, 0.333f }, { 0.0f, 0.667f }, { 0.1f, 1.0f } };

    // Uses one decimal below ten seconds, as in "Decay 4.0s". From ten seconds up, the number uses
    // juce::String's default formatting for a double.
    juce::String decayText (float seconds)
    {
        return "Decay " + (seconds < 10.0f ? juce::String (seconds, 1) : juce::String ((double) seconds)) + "s";
    }
}

// Writes an icon's value, lamp and accent, repainting only on a change.
void VarnuEditor::refreshIcon (IconFader& icon, std::optional<float> value, std::optional<bool> lit,
                               std::optional<juce::Colour> accent)
{
    // An empty optional leaves that field untouched. This lets one call set only the value and
    // another only the lamp or accent without the calls overwriting each other. The value is
    // clamped before it is compared.
    bool changed = false;
    if (value) changed |= assign (icon.value, unit (*value));
    if (lit) changed |= assign (icon.lit, *lit);
    if (accent) changed |= assign (icon.accentColour, *accent);
    if (changed)
        icon.repaint();
}

// Knob changes from steps 5, 7, 10, 12, 14 and 16 accumulate in one flag, so the main knob
// repaints at most once per tick. The order of the steps matters: the lower page is refreshed
// before the knob values, and the input handover runs last.
void VarnuEditor::timerCallback()
{
    auto& p = processorRef;
    const auto& meters = p.MeterReadings;
    bool knobChanged = false;

    // 1. Deadlines of the preset overlay.
    {
        // A deadline of 0 means idle. Each flash deadline that has passed is zeroed and triggers
        // one window repaint. An armed factory reset that expires gets its button text and colour
        // back.
        const auto now = clocks.wallMs();
        for (auto& until : presetSaveFlashUntil)
        {
            if (until != 0 && now >= until)
            {
                until = 0;
                repaint();
            }
        }
        if (factoryResetArmedUntil != 0 && now >= factoryResetArmedUntil)
        {
            factoryResetArmedUntil = 0;
            factoryResetButton.setButtonText ("Factory Reset");
            factoryResetButton.setColour (juce::TextButton::textColourOffId, overlayButtonTextColour());
            factoryResetButton.repaint();
        }
    }

    // 2. Animation phase: the delay's own phase on its page, else free running.
    if (lowerPage == 4 && matrixView)
    {
        // On the delay page, the phase comes from the processor's published delay phase, so the
        // pad pulses with the repeats.
        animationPhase = meters.delayPhase.load (std::memory_order_relaxed);
        pad.phaseIsPulse = true;
    }
    else
    {
        // Otherwise the phase advances by 1/105 each tick, completing one cycle every 105 ticks,
        // and is wrapped back into [0, 1).
        animationPhase += 0.00952381f;
        animationPhase -= std::floor (animationPhase);
        pad.phaseIsPulse = false;
    }
    // Wrapped again so the pad receives a value in [0, 1) whichever source set the phase.
    pad.animationPhase = animationPhase - std::floor (animationPhase);
    pad.repaint();

    // 3. The amp-match icon's glow breathes.
    if (ampMatchIcon.isVisible() && ampMatchIcon.lit)
        ampMatchIcon.repaint();

    // 4. Whole-window repaints.
    if (liveMode && ! settingsOpen)
    {
        // Live mode repaints the whole window every tick unless the settings are open.
        repaint();
    }
    else if (! liveMode && ! settingsOpen && p.uiTheme != 1)
    {
        // Holds one bit per IconFader child, in child order. The counter advances for hidden icons
        // too, so each bit stays tied to the same child. Icons beyond the 64th never set a bit.
        // This path is skipped when uiTheme is 1.
        std::uint64_t mask = 0;
        int i = 0;
        for (auto* child : getChildren())
        {
            if (auto* icon = dynamic_cast<IconFader*> (child))
            {
                if (i < 64 && icon->isVisible() && icon->lit)
                    mask |= std::uint64_t (1) << i;
                ++i;
            }
        }
        // The window repaints only when a lamp turns on or off or an icon's visibility changes.
        if (mask != litIconMask)
        {
            litIconMask = mask;
            repaint();
        }
    }

    // 5. The main knob's ring and visualiser.
    {
        // The ring is lit when drive is on, or whatever the bypass when the target is 1–5 or 7.
        // For example, bypass on with target 0 leaves the ring unlit, while target 3 keeps it lit.
        const int target = knobTarget();
        const bool lit = ! (rawValue ("bypass") > 0.5f) || (target >= 1 && target <= 5) || target == 7;
        std::array<float, ScopeFifo::size> scope;
        p.outputScope.copyTo (scope);
        // Works on a copy of the processor's output scope. updateSpectrum reports whether anything
        // changed.
        knobChanged |= mainKnob.updateSpectrum (scope.data(), lit);
    }

    // 6. Matrix view: the lower page and its displays.
    if (matrixView)
        refreshLowerPage();

    // 7. Main knob values.
    knobChanged |= assign (mainKnob.driveValue, unit (normalisedValue ("bias").value_or (mainKnob.driveValue)));
    // The bias line above falls back to the knob's current value, so a missing parameter leaves
    // the value unchanged. The volume is halved as in syncFromParameters, so 2.0 fills the ring.
    knobChanged |= assign (mainKnob.volumeValue, unit (rawValue ("master_vol") * 0.5f));
    knobChanged |= assign (mainKnob.gateValue, unit (rawValue ("gate_thresh")));
    // The gate gain is the live reading published by the audio thread, not a parameter.
    knobChanged |= assign (mainKnob.gateGain, unit (meters.gateGain.load (std::memory_order_relaxed)));
    // The amp target shows its internal cell as the other targets show theirs.
    knobChanged |= assign (mainKnob.ampValue, unit (rawValue ("amp_mix")));

    // 8. Icon values with the editor accent.
    const auto accent = accentColour();
    // Here the icons get only their value and the accent, and their lamps are left alone. The IN
    // icon is forced lit and takes its own colour.
    refreshIcon (driveIcon, normalisedValue ("volume"), {}, accent);
    refreshIcon (outIcon, normalisedValue ("io_output_gain"), {}, accent);
    refreshIcon (inputIcon, normalisedValue ("io_input_level"), true, getInputIconColour());
    refreshIcon (creamyIcon, normalisedValue ("circuit_creamy"), {}, accent);
    refreshIcon (tightIcon, normalisedValue ("circuit_tight"), {}, accent);
    refreshIcon (focusIcon, normalisedValue ("circuit_mid_gain"), {}, accent);
    refreshIcon (preVolIcon, normalisedValue ("amp_preamp_vol"), {}, accent);
    refreshIcon (preampGainIcon, normalisedValue ("amp_preamp_gain"), {}, accent);
    refreshIcon (powerDriveIcon, normalisedValue ("amp_power_drive"), {}, accent);
    refreshIcon (bassIcon, normalisedValue ("amp_bass"), {}, accent);
    refreshIcon (midIcon, normalisedValue ("amp_mid"), {}, accent);
    refreshIcon (trebleIcon, normalisedValue ("amp_treble"), {}, accent);
    // Presence and depth are updated only when the parameter exists. Their lamps go out at a value
    // of 0.001 or below, so a zero setting shows as unlit.
    if (auto presence = normalisedValue ("amp_presence"))
        refreshIcon (presenceIcon, *presence, *presence > 0.001f, accent);
    if (auto depth = normalisedValue ("amp_depth"))
        refreshIcon (depthIcon, *depth, *depth > 0.001f, accent);
    refreshIcon (midScoopIcon, {}, true, accent);
    refreshIcon (springTypeIcon, normalisedValue ("rev_spring_lfo_depth"), {}, accent);

    // 9. The amp selectors, COMP, meters, AMP, DELAY, REVERB.
    voicingIcon.repaint();
    cabSizeIcon.repaint();
    micTypeIcon.repaint();
    // Only the value is set here; the lamps of these section icons are set in step 13.
    refreshIcon (compIcon, normalisedValue ("comp_blend"), {}, {});
    {
        auto& gr = gainReductionMeter;
        if (assign (gr.gainDb, meters.compGainDb.load (std::memory_order_relaxed)))
            gr.repaint();
        // The detector and threshold assignments are held in separate variables so that both run.
        // With || in one expression, a change in the first would skip the second assignment.
        const bool detector = assign (gr.detectorDb, meters.compDetectorDb.load (std::memory_order_relaxed));
        const bool threshold = assign (gr.thresholdDb, meters.compThresholdDb.load (std::memory_order_relaxed));
        if (detector || threshold)
            gr.repaint();
    }
    inputMeter.setLevels (meters.inputRms.load (std::memory_order_relaxed),
                          meters.inputPeak.load (std::memory_order_relaxed));
    outputMeter.setLevels (meters.outputRms.load (std::memory_order_relaxed),
                           meters.outputPeak.load (std::memory_order_relaxed));
    refreshIcon (ampIcon, normalisedValue ("amp_volume"), {}, {});
    refreshIcon (delayIcon, normalisedValue ("dly_mix"), {}, {});
    refreshIcon (reverbIcon, normalisedValue ("rev_mix"), {}, {});

    // 10. The knob's delay caption and value.
    const float delayMs = rawValue ("dly_time");
    // Synced delays show the set tempo. Free delays show the tempo their time implies: 375 ms
    // gives 160 BPM, and times of 1 ms or less give 0.
    const float delayBpm = rawValue ("dly_sync") > 0.5f ? rawValue ("dly_bpm")
                                                         : (delayMs > 1.0f ? 60000.0f / delayMs : 0.0f);
    // Compares the caption strings, so the knob repaints only when the rounded text actually
    // changes.
    knobChanged |= assign (mainKnob.delayText, delayCaptionText (delayBpm, delayMs));
    knobChanged |= assign (mainKnob.delayValue, unit (normalisedValue ("dly_time").value_or (mainKnob.delayValue)));

    // 11. The delay page's info lines.
    if (lowerPage == 4 && matrixView)
    {
        const float fb = rawValue ("dly_feedback");
        // -3 / log10(fb) is the number of repeats n for which fb^n reaches 0.001. Multiplied by
        // the delay in seconds, it gives the decay time. For example, fb 0.5 at 400 ms gives 9.97
        // × 0.4 = 3.99 s, shown as "Decay 4.0s". Feedback outside (0.001, 0.999), or a zero time,
        // leaves the third line empty.
        const float decay = fb > 0.001f && fb < 0.999f && delayMs > 0.0f
                                ? (-3.0f / std::log10 (fb)) * delayMs * 0.001f
                                : 0.0f;
        const juce::String lines[3] = { juce::String ((long long) std::llround ((double) delayBpm)) + " BPM",
                                        juce::String ((long long) std::llround ((double) delayMs)) + " ms",
                                        decay > 0.0f ? decayText (decay) : juce::String() };
        // The lines are set only when one of them differs.
        if (pad.infoLines[0] != lines[0] || pad.infoLines[1] != lines[1] || pad.infoLines[2] != lines[2])
            pad.setInfoLines (lines[0], lines[1], lines[2]);
    }

    // 12. Colours.
    {
        const AccentColourSettings colours { p.accentR, p.accentG, p.accentB, p.levelColor };
        const auto& c = mainKnob.colours;
        // The knob's colours are replaced, and a repaint flagged, only when a channel or the level
        // colours differ from the processor's values.
        if (c.red != colours.red || c.green != colours.green || c.blue != colours.blue
            || c.levelColours != colours.levelColours)
        {
            mainKnob.colours = colours;
            knobChanged = true;
        }

        // The look-and-feel colours are set on every tick. The costlier push into the controls,
        // and the repaint of the pad, tuner graph and spectrum, happen only when the accent
        // differs from the last one pushed.
        const auto newAccent = processorAccent();
        editorLookAndFeel.accent = newAccent;
        editorLookAndFeel.setColour (juce::Slider::thumbColourId, newAccent);
        editorLookAndFeel.setColour (juce::Slider::trackColourId, newAccent);
        editorLookAndFeel.setColour (juce::ToggleButton::tickColourId, newAccent);
        editorLookAndFeel.setColour (juce::TextButton::textColourOnId, newAccent);
        editorLookAndFeel.setColour (juce::TextButton::buttonOnColourId, newAccent.withAlpha ((juce::uint8) 0x4c));
        editorLookAndFeel.setColour (juce::TabbedButtonBar::frontTextColourId, newAccent);
        updateABButtonColours();

        if (newAccent != lastPushedAccent)
        {
            pushAccentToControls (newAccent);
            outputEq.setAccentColour (newAccent);
            for (juce::Component* c2 : { (juce::Component*) &pad, (juce::Component*) &tunerGraph,
                                         (juce::Component*) &gateSpectrum })
                c2->repaint();
            lastPushedAccent = newAccent;
        }
    }

    // 13. On/off states.
    refreshIcon (driveIcon, {}, ! (rawValue ("bypass") > 0.5f), {});
    // The section lamps follow their on switches. The drive lamp, set just above, is the inverse
    // of bypass.
    refreshIcon (compIcon, {}, rawValue ("comp_on") > 0.5f, {});
    refreshIcon (ampIcon, {}, rawValue ("amp_on") > 0.5f, {});
    refreshIcon (delayIcon, {}, rawValue ("dly_on") > 0.5f, {});
    refreshIcon (reverbIcon, {}, rawValue ("rev_on") > 0.5f, {});
    refreshIcon (studioBoostIcon, {}, rawValue ("io_input_studio_boost") > 0.5f, {});
    {
        const bool doublerOn = rawValue ("dbl_on") > 0.5f;
        // Compared first so that an unchanged state is not written again.
        if (doublerButton.getToggleState() != doublerOn)
            doublerButton.setToggleState (doublerOn, juce::dontSendNotification);
    }
    // The tuner lamp shows the mute state only in live mode. Otherwise it is left as it is.
    if (liveMode)
        refreshIcon (tunerIcon, {}, p.tunerMute.load (std::memory_order_relaxed), {});

    // 14. The knob's display flags.
    knobChanged |= assign (mainKnob.barsOutward, rawValue ("phase_inv") > 0.5f);
    knobChanged |= assign (mainKnob.robot, rawValue ("circuit_robot") > 0.5f);
    // The spread ring is clamped like the others.
    knobChanged |= assign (mainKnob.spreadValue, unit (rawValue ("dbl_spread")));

    // 15. The doubler needs a stereo output. Before the processor has run a
    // block since its preparation the output's width is unknown: the button
    // is disabled, but a saved doubler setting is kept.
    {
        const bool stereo = p.stereoOutput.load (std::memory_order_relaxed);
        doublerButton.setEnabled (stereo);
        // Once the processor has run and reported a mono output, a doubler that is on is switched
        // off both on screen and in the parameter. After that the toggle reads off, so the write
        // happens once per transition.
        if (! stereo && p.hasRunBlockSincePrepare() && doublerButton.getToggleState())
        {
            doublerButton.setToggleState (false, juce::dontSendNotification);
            ungesturedNormalised ("dbl_on", 0.0f);
        }
    }

    // 16. The knob's reverb and compressor fields.
    knobChanged |= assign (mainKnob.reverbTailOn, rawValue ("rev_on") > 0.5f);
    knobChanged |= assign (mainKnob.reverbValue, unit (rawValue ("rev_mix")));
    // The decay is passed in raw units and not clamped, unlike the mix and threshold around it.
    knobChanged |= assign (mainKnob.reverbDecay, rawValue ("rev_decay"));
    knobChanged |= assign (mainKnob.compValue, unit (rawValue ("comp_thresh")));
    knobChanged |= assign (mainKnob.compHighlight, true);

    // This is the single knob repaint for every change gathered in this tick.
    if (knobChanged)
        mainKnob.repaint();

    // The main row's chain order and IN face, the details of the page on screen.
    refreshControlsFromParameters();

    // 17. Tuner readout, 18. strobe, 19. delay blink.
    const double nowHiRes = clocks.hiResMs();
    // The tuner readout and the delay blink share one high-resolution timestamp, so both see the
    // same moment within a tick.
    refreshTunerReadout (nowHiRes);
    refreshDelayBlink (nowHiRes);

    // 20. The input calibration view is drawn by the editor itself.
    if (lowerPage == 7 && matrixView && ! liveMode && ! presetOverlayOpen && ! settingsOpen)
        repaint();

    // 21. Software painting if the OpenGL context never starts; while it runs,
    // the input its render thread left in Xlib's queue is handed on. Last, as
    // that input may do anything a click can.
    watchOpenGLStart (nowHiRes);
    // Runs only while the OpenGL context is attached.
    if (openGLContext.isAttached())
        DisplayConnection::handOnQueuedInput();
}

// Runs only in matrix view. It keeps the lower page in step with the knob target and feeds the
// displays on the page that is showing. The shared fields (the delay time, the auto-gain
// parameter) are written only through the paths below.
void VarnuEditor::refreshLowerPage()
{
    auto& p = processorRef;
    const auto& meters = p.MeterReadings;
    const auto accent = accentColour();

    // 6.1 The page follows the knob target (the tuner keeps page 6).
    {
        // The page moves only when the knob target has changed since the last tick, so a page
        // chosen some other way stays put. Tuner mode overrides both and forces page 6.
        // rebuildPage runs only when the page actually changes.
        const int target = knobTarget();
        Page page = lowerPage;
        if (target != lastKnobTarget)
            page = pageForKnobTarget (target, lowerPage);
        lastKnobTarget = target;
        if (tunerMode)
            page = 6;
        if (page != lowerPage)
        {
            lowerPage = page;
            rebuildPage();
        }
    }

    // 6.2 The gate spectrum on the drive page.
    if (lowerPage == 0 && gateSpectrum.isVisible())
    {
        // The gate spectrum is fed from a copy of the input scope on each tick while it shows. The
        // threshold is updated only if the parameter exists.
        gateSpectrum.setAccentColour (accent);
        std::array<float, ScopeFifo::size> scope;
        p.inputScope.copyTo (scope);
        gateSpectrum.pushSamples (scope.data());
        if (auto t = normalisedValue ("gate_thresh"))
            gateSpectrum.setThreshold (*t);
    }

    // 6.3 The tuner graph at half the timer rate.
    if (lowerPage == 6)
    {
        tunerGraph.setAccentColour (accent);
        // The counter advances on every tick on page 6, and a reading is pushed on even counts,
        // which is every second tick. A reading counts as valid only when flagged valid and within
        // ±80 cents, so 85 cents is pushed as invalid along with its note and cents.
        if ((++tunerGraphTicks % 2u) == 0u)
        {
            const auto& reading = p.tunerReading;
            const bool valid = reading.valid.load (std::memory_order_relaxed)
                               && std::abs (reading.rawCents.load (std::memory_order_relaxed)) < 80.0f;
            tunerGraph.pushReading (valid, reading.noteNumber.load (std::memory_order_relaxed),
                                    reading.rawCents.load (std::memory_order_relaxed));
        }
    }

    // 6.4 The clip icon's ring and wave; the amp-match lamp.
    refreshIcon (clipTypeIcon, normalisedValue ("circuit_asymmetry"), {}, {});
    // The clip icon's value is refreshed on every page, but its wave animates only on page 0. At
    // 0.012 per tick, one cycle takes about 83 ticks.
    if (lowerPage == 0)
    {
        if (clipTypeIcon.isVisible())
        {
            clipWavePhase += 0.012f;
            if (clipWavePhase >= 1.0f)
                clipWavePhase -= 1.0f;
            clipTypeIcon.repaint();
        }
        if (ampMatchIcon.isVisible())
        {
            // The amp-match lamp and accent are written directly, and the icon is repainted every
            // tick while page 0 shows it.
            ampMatchIcon.lit = rawValue ("drive_amp_match") > 0.5f;
            ampMatchIcon.accentColour = accent;
            ampMatchIcon.repaint();
        }
    }

    // 6.5 The compressor page's rings.
    if (lowerPage == 1 && compTypeIcon.isVisible())
    {
        // The sidechain low-pass ring is inverted: a normalised 0.8 shows as 0.2, so lowering the
        // low-pass fills the ring.
        refreshIcon (compTypeIcon, normalisedValue ("comp_knee_soft"), {}, {});
        if (auto lp = normalisedValue ("comp_sc_lp_freq"))
            refreshIcon (skipHighIcon, 1.0f - *lp, {}, {});
        refreshIcon (skipLowIcon, normalisedValue ("comp_sc_hp_freq"), {}, {});
    }

    // 6.6 The output equaliser display and its automatic make-up gain.
    if (outputEq.isVisible())
        refreshOutputEqualiser();

    // 6.7 A synced delay's time follows the engine's. Until the processor
    // has run a block since its preparation the published time is only its
    // start-up value, which must not reach the host (stopped transport,
    // recorded automation) or a later switch to free time.
    if (p.hasRunBlockSincePrepare())
    {
        // A synced delay's time parameter is rewritten only when it differs from the engine's time
        // by more than 0.05 ms. For example, a parameter of 500.03 against 500.0 is left alone,
        // which avoids a write on every tick.
        const float effective = meters.delayTimeMs.load (std::memory_order_relaxed);
        if (rawValue ("dly_sync") > 0.5f && std::abs (rawValue ("dly_time") - effective) > 0.05f)
            ungesturedRealUnits ("dly_time", effective);
    }

    // 6.8 The delay page's labels and divisions.
    if (lowerPage == 4)
        refreshDelaySyncDisplay();

    // 6.9 The pad's values.
    if (pad.isVisible())
        refreshPadValues();
}

// Sets the pad's three axes from the page's parameters. A missing parameter leaves that axis
// untouched, and the pad repaints only when an axis moved. Pages other than 0–4 leave the pad
// alone.
void VarnuEditor::refreshPadValues()
{
    auto setPad = [this] (std::optional<float> x, std::optional<float> y, std::optional<float> z)
    {
        bool changed = false;
        if (x) changed |= assign (pad.x, unit (*x));
        if (y) changed |= assign (pad.y, unit (*y));
        if (z) changed |= assign (pad.z, unit (*z));
        if (changed)
            pad.repaint();
    };

    switch (lowerPage)
    {
        case 0: setPad (normalisedValue ("c_input_nf"), normalisedValue ("bias"), normalisedValue ("volume")); break;
        case 1: setPad (normalisedValue ("comp_thresh"), normalisedValue ("comp_sustain"), normalisedValue ("comp_blend")); break;
        case 3: setPad (normalisedValue ("rev_decay"), normalisedValue ("rev_color"), normalisedValue ("rev_mix")); break;
        case 4: setPad (getDelayKnobPosition(), normalisedValue ("dly_feedback"), normalisedValue ("dly_mix")); break;
        case 2:
        {
            // With the automatic mic off, the pad follows the mic parameters. Any auto-mic lines
            // are cleared and the lock countdown is reset.
            if (! (rawValue ("amp_auto_mic") > 0.5f))
            {
                setPad (normalisedValue ("amp_cab_mic"), normalisedValue ("amp_early_mix"),
                        normalisedValue ("amp_mic_angle"));
                if (pad.infoLines[0].isNotEmpty() || pad.infoLines[1].isNotEmpty() || pad.infoLines[2].isNotEmpty())
                    pad.clearInfoLines();
                autoMicLockTicks = 0;
                break;
            }

            const int v = juce::jlimit (0, 3, juce::roundToInt (rawValue ("amp_voicing")));
            // Drive counts as on only when bypass reads below 0.5. This column picks between the
            // tables' two positions.
            const int d = rawValue ("bypass") < 0.5f ? 1 : 0;
            setPad (kAutoMicX[v][d], kAutoMicY[v][d], kAutoMicZ[v][d]);

            juce::String second;
            // "LOCKED" shows while the countdown is positive. It drops by one on each call, so the
            // line clears once the count runs out.
            if (autoMicLockTicks >= 1)
            {
                second = "LOCKED";
                --autoMicLockTicks;
            }
            if (pad.infoLines[0] != "AUTO MIC" || pad.infoLines[1] != second || pad.infoLines[2].isNotEmpty())
                pad.setInfoLines ("AUTO MIC", second, {});
            break;
        }
        default: break;
    }
}

// Runs only while the output equaliser is visible. It mirrors the EQ parameters and meter readings
// into the display with change tracking. The sample rate, scope samples and per-band dynamic
// settings are handed over on every call. It then derives the automatic make-up gain from the
// display's own response curve.
void VarnuEditor::refreshOutputEqualiser()
{
    auto& p = processorRef;
    const auto& meters = p.MeterReadings;
    auto& eq = outputEq;
    bool changed = false;

    if (assign (eq.accentColour, accentColour()))
        changed = true;
    changed |= assign (eq.animationPhase, animationPhase);
    eq.setSampleRate (p.getSampleRate());

    std::array<float, ScopeFifo::size> scope;
    p.outputScope.copyTo (scope);
    eq.pushSamples (scope.data());

    changed |= assign (eq.hpFreq, rawValue ("io_hp_freq"));
    changed |= assign (eq.lpFreq, rawValue ("io_lp_freq"));
    const char* gains[] = { "io_eq_low", "io_eq_mid", "io_eq_himid", "io_eq_high" };
    const char* qs[] = { "io_eq_low_q", "io_eq_mid_q", "io_eq_himid_q", "io_eq_high_q" };
    const char* freqs[] = { "io_eq_low_freq", "io_eq_mid_freq", "io_eq_himid_freq", "io_eq_high_freq" };
    const char* dynamics[] = { "io_eq_low_dynamic", "io_eq_mid_dynamic", "io_eq_himid_dynamic", "io_eq_high_dynamic" };
    const char* baselines[] = { "io_eq_low_dyn_baseline", "io_eq_mid_dyn_baseline", "io_eq_himid_dyn_baseline",
                                "io_eq_high_dyn_baseline" };
    const char* shoulders[4][2] = { { "io_eq_low_shoulder_l", "io_eq_low_shoulder_r" },
                                    { "io_eq_mid_shoulder_l", "io_eq_mid_shoulder_r" },
                                    { "io_eq_himid_shoulder_l", "io_eq_himid_shoulder_r" },
                                    { "io_eq_high_shoulder_l", "io_eq_high_shoulder_r" } };
    for (size_t b = 0; b < 4; ++b)
    {
        changed |= assign (eq.bandGain[b], rawValue (gains[b]));
        changed |= assign (eq.bandQ[b], rawValue (qs[b]));
        changed |= assign (eq.bandFreq[b], rawValue (freqs[b]));
        changed |= assign (eq.bandShoulder[b][0], rawValue (shoulders[b][0]));
        changed |= assign (eq.bandShoulder[b][1], rawValue (shoulders[b][1]));
        eq.setBandDynamic ((int) b, rawValue (dynamics[b]) > 0.5f);
        eq.setBandDynamicAmount ((int) b, meters.dynEqAmount[b].load (std::memory_order_relaxed));
        eq.setBandDynBaseline ((int) b, rawValue (baselines[b]));
    }
    // The slopes are rounded and clamped to 0–4, so a stray value still picks a drawable slope.
    changed |= assign (eq.hpSlope, (int32_t) juce::jlimit (0, 4, juce::roundToInt (rawValue ("io_hp_slope"))));
    changed |= assign (eq.lpSlope, (int32_t) juce::jlimit (0, 4, juce::roundToInt (rawValue ("io_lp_slope"))));
    changed |= assign (eq.outputGain, rawValue ("io_output_gain"));
    changed |= assign (eq.hpShoulder, rawValue ("io_hp_shoulder"));
    changed |= assign (eq.lpShoulder, rawValue ("io_lp_shoulder"));
    changed |= assign (eq.bypassed, rawValue ("io_eq_bypass") > 0.5f);
    changed |= assign (eq.diffMode, rawValue ("io_eq_diff") > 0.5f);
    if (changed)
        eq.repaint();

    // Automatic make-up gain: the mean response over 256 log-spaced points.
    if (eq.autoGain)
    {
        double sum = 0.0;
        for (int i = 0; i < 256; ++i)
        {
            // Spans 20 Hz to 20 kHz on a log scale: i = 0 gives 20 Hz, i = 255 gives 20 kHz, and i
            // = 128 gives about 640 Hz.
            const float f = 20.0f * std::pow (1000.0f, (float) i / 255.0f);
            sum += (double) eq.responseDbAt (f, false, false, false);
        }
        // The make-up gain is the negated mean response, clamped to ±12 dB. For example, a mean of
        // +3 dB gives -3 dB.
        const float g = juce::jlimit (-12.0f, 12.0f, (float) (-sum / 256.0));
        // The parameter is written only when its normalised value differs by more than 0.001, so a
        // steady curve does not write to the host on every tick.
        if (auto* autoGain = lookupParameter ("io_eq_auto_gain"))
            if (std::abs (autoGain->getValue() - normalisedForReal (*autoGain, g)) > 0.001f)
                writeRealUnits (*autoGain, g);
    }
}

// Turns the tuner thread's reading into note text, cents and an in-tune flag. The last reading is
// held for 600 ms after the signal drops. The strobe phase is advanced from the raw cents.
void VarnuEditor::refreshTunerReadout (double now)
{
    auto& p = processorRef;
    const auto& reading = p.tunerReading;
    const bool valid = reading.valid.load (std::memory_order_relaxed);

    juce::String text;
    float cents = 0.0f, raw = 0.0f;
    bool inTune = false;

    if (valid)
    {
        const int note = reading.noteNumber.load (std::memory_order_relaxed);
        // Keeps negative note numbers in 0–11: -1 gives (-1 + 12) % 12 = 11.
        const int pitchClass = ((note % 12) + 12) % 12;
        cents = reading.displayCents.load (std::memory_order_relaxed);
        raw = reading.rawCents.load (std::memory_order_relaxed);
        if (rawValue ("tuner_sweet") > 0.5f)
        {
            // Subtracting the offset shifts the reading toward the sweetened target. For example,
            // 3 cents on pitch class 7, whose offset is -4, reads as 7 cents.
            cents -= kSweetenedOffsets[pitchClass];
            raw -= kSweetenedOffsets[pitchClass];
        }

        auto& hold = tunerHold;
        // The in-tune flag needs the display cents to stay within ±2 for 250 ms without a break.
        // Any reading of 2 cents or more restarts the wait.
        if (std::abs (cents) >= 2.0f)
        {
            hold.lockStartMs = 0.0;
            hold.inTune = false;
        }
        else
        {
            if (hold.lockStartMs <= 0.0)
                hold.lockStartMs = now;
            if (now - hold.lockStartMs >= 250.0)
                hold.inTune = true;
        }

        text = kNoteNames[(size_t) pitchClass];
        inTune = hold.inTune;
        hold.noteText = text;
        hold.displayCents = cents;
        hold.rawCents = raw;
        // Each valid reading extends the hold, so a gap shorter than 600 ms still shows the last
        // note.
        hold.holdUntilMs = now + 600.0;
    }
    else if (tunerHold.holdUntilMs > 0.0 && now < tunerHold.holdUntilMs)
    {
        text = tunerHold.noteText;
        cents = tunerHold.displayCents;
        raw = tunerHold.rawCents;
        inTune = tunerHold.inTune;
    }
    else
    {
        // Once the hold has expired, the readout blanks and the lock state resets, so the next
        // note has to earn its lock again.
        text = "--";
        tunerHold.holdUntilMs = 0.0;
        tunerHold.lockStartMs = 0.0;
        tunerHold.inTune = false;
    }

    // Repaints only when the note text changes.
    if (text != tunerNoteText)
    {
        tunerNoteText = text;
        tunerIcon.repaint();
    }
    if (assign (tunerIcon.locked, inTune))
        tunerIcon.repaint();
    // The knob receives tuner data only in tuner mode.
    if (tunerMode)
        mainKnob.setTunerData (text, cents, raw, inTune);

    // 18. The strobe turns with the raw (unsweetened) cents.
    const double dt = strobeLastMs > 0.0 ? (now - strobeLastMs) / 1000.0 : 0.0;
    strobeLastMs = now;
    if (valid)
    {
        // The strobe advances by the raw cents × 0.03 cycles per second: 10 cents turns at 0.3
        // cycles a second. The first call has dt = 0, and invalid readings leave the phase frozen.
        const float phase = strobePhase + reading.rawCents.load (std::memory_order_relaxed) * 0.03f * (float) dt;
        strobePhase = phase - std::floor (phase);
    }
    bool strobeChanged = assign (tunerIcon.strobe, true);
    strobeChanged |= assign (tunerIcon.strobePhase, strobePhase);
    if (strobeChanged)
        tunerIcon.repaint();
}

// Blinks the delay icon once per delay period, timed from the high-resolution clock rather than
// from the processor. The icon is dark when the delay is off, and the flash is cleared for times
// of 10 ms or less.
void VarnuEditor::refreshDelayBlink (double now)
{
    auto& icon = delayIcon;
    if (! (rawValue ("dly_on") > 0.5f))
    {
        bool changed = assign (icon.flashOn, false);
        changed |= assign (icon.flashLevel, 0.0f);
        if (changed)
            icon.repaint();
        return;
    }

    const float t = rawValue ("dly_time");
    if (t <= 10.0f)
    {
        if (icon.flashOn || differs (icon.flashLevel, 0.0f))
            icon.clearFlash();
        return;
    }

    // This is the position within the current delay period, from 0 to 1.
    const double p = std::fmod (now / (double) t, 1.0);
    // The level is full for the first 12% of the period, falls linearly from 1 to 0.2 up to 22%,
    // then holds at 0.2. For example, p = 0.17 gives 1 - 0.5 × 0.8 = 0.6.
    const float level = p < 0.12 ? 1.0f : p < 0.22 ? 1.0f - (float) ((p - 0.12) / 0.1) * 0.8f : 0.2f;
    bool changed = assign (icon.flashOn, true);
    changed |= assign (icon.flashLevel, level);
    if (changed)
        icon.repaint();
}
