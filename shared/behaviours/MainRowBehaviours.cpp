// The main knob and the main row: drags with host gestures, section clicks
// that switch effects and pages, and the faces of the TUNE, IN, AMP and
// chain-swap icons.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

//==============================================================================
// Main knob: each target writes its parameter while the knob's drag holds the
// gesture open.

void VarnuEditor::mainKnobOnBiasChange (float v) { dragWriteNormalised ("bias", v); }

// A knob value of 0.5 writes 1.0 and a value of 1 writes 2.0. If master_vol is missing, nothing is
// written.
void VarnuEditor::mainKnobOnMasterChange (float v)
{
    // The knob shows half of master_vol's 0..2 range.
    if (auto* p = lookupParameter ("master_vol"))
        writeRealUnits (*p, 2.0f * v);
}

void VarnuEditor::mainKnobOnGateChange (float v) { dragWriteNormalised ("gate_thresh", v); }
void VarnuEditor::mainKnobOnDoublerChange (float v) { dragWriteNormalised ("dbl_spread", v); }
void VarnuEditor::mainKnobOnCompChange (float v) { dragWriteNormalised ("comp_thresh", v); }

void VarnuEditor::mainKnobOnAmpChange (float v)
{
    // amp_mix is an internal cell that hosts never see: it is set through the
    // processor by ID, without host notification or gesture.
    processorRef.setParameterValue (ParamId::amp_mix, v);
}

void VarnuEditor::mainKnobOnDelayChange (float v) { dragWriteNormalised ("dly_time", v); }
void VarnuEditor::mainKnobOnReverbChange (float v) { dragWriteNormalised ("rev_mix", v); }

// When the current target has no parameter ID, no gesture is opened.
void VarnuEditor::mainKnobOnDragStart()
{
    if (auto* id = getKnobTargetParamId())
        beginGesture (id);
}

// The end resolves the target again, so changing the knob target mid-drag would close a different
// gesture than the one opened.
void VarnuEditor::mainKnobOnDragEnd()
{
    if (auto* id = getKnobTargetParamId())
        endGesture (id);
}

//==============================================================================
// Icon drags: set and notify while the drag holds the gesture.

void VarnuEditor::driveIconOnValueChange (float v) { dragWriteNormalised ("volume", v); }
void VarnuEditor::driveIconOnDragStart() { beginGesture ("volume"); }
void VarnuEditor::driveIconOnDragEnd() { endGesture ("volume"); }

void VarnuEditor::outIconOnValueChange (float v) { dragWriteNormalised ("io_output_gain", v); }
void VarnuEditor::outIconOnDragStart() { beginGesture ("io_output_gain"); }
void VarnuEditor::outIconOnDragEnd() { endGesture ("io_output_gain"); }

void VarnuEditor::inputIconOnValueChange (float v)
{
    dragWriteNormalised ("io_input_level", v);
    inputIcon.repaint();   // the face shows "Boost" or "Virtual" by the level
}
void VarnuEditor::inputIconOnDragStart() { beginGesture ("io_input_level"); }
void VarnuEditor::inputIconOnDragEnd() { endGesture ("io_input_level"); }

void VarnuEditor::compIconOnValueChange (float v) { dragWriteNormalised ("comp_blend", v); }
void VarnuEditor::compIconOnDragStart() { beginGesture ("comp_blend"); }
void VarnuEditor::compIconOnDragEnd() { endGesture ("comp_blend"); }

void VarnuEditor::ampIconOnValueChange (float v) { dragWriteNormalised ("amp_volume", v); }
void VarnuEditor::ampIconOnDragStart() { beginGesture ("amp_volume"); }
void VarnuEditor::ampIconOnDragEnd() { endGesture ("amp_volume"); }

void VarnuEditor::delayIconOnValueChange (float v) { dragWriteNormalised ("dly_mix", v); }
void VarnuEditor::delayIconOnDragStart() { beginGesture ("dly_mix"); }
void VarnuEditor::delayIconOnDragEnd() { endGesture ("dly_mix"); }

void VarnuEditor::reverbIconOnValueChange (float v) { dragWriteNormalised ("rev_mix", v); }
void VarnuEditor::reverbIconOnDragStart() { beginGesture ("rev_mix"); }
void VarnuEditor::reverbIconOnDragEnd() { endGesture ("rev_mix"); }

void VarnuEditor::gateSpectrumOnThresholdChange (float t) { dragWriteNormalised ("gate_thresh", t); }
void VarnuEditor::gateSpectrumOnDragStart() { beginGesture ("gate_thresh"); }
void VarnuEditor::gateSpectrumOnDragEnd() { endGesture ("gate_thresh"); }

//==============================================================================
// Section clicks.

void VarnuEditor::sectionIconClick (IconFader& icon, const char* switchId, Page page, const char* pageKey,
                                    KnobTarget target)
{
    // An open preset overlay is closed first, whichever branch follows.
    if (presetOverlayOpen)
        togglePresetOverlay();

    // The lit state is taken before any change, so the toggle and the parameter write agree.
    const bool wasLit = icon.lit;

    // On its own page, or in live mode, the icon only switches its section.
    if ((liveMode && &icon != &ampIcon) || lowerPage == page)
    {
        // The light and the switch parameter flip together, as one one-shot write.
        icon.setLit (! wasLit);
        oneShotNormalised (switchId, wasLit ? 0.0f : 1.0f);
        return;
    }

    // Otherwise it opens the section, which is always switched on.
    if (! wasLit)
    {
        icon.setLit (true);
        oneShotNormalised (switchId, 1.0f);
    }
    // The modes are left and the knob target set before lowerPage changes. rebuildPage comes last
    // so it builds the new page.
    leaveModesForPage (pageKey);
    setKnobTarget (target);
    lowerPage = page;
    rebuildPage();
}

// The arguments are the icon, its switch, the page number, the page key and the knob target. Amp
// uses page 2 and target 5 below.
void VarnuEditor::compIconOnClick() { sectionIconClick (compIcon, "comp_on", 1, "comp", 4); }
void VarnuEditor::delayIconOnClick() { sectionIconClick (delayIcon, "dly_on", 4, "dly", 6); }
void VarnuEditor::reverbIconOnClick() { sectionIconClick (reverbIcon, "rev_on", 3, "rev", 7); }

void VarnuEditor::ampIconOnClick()
{
    if (liveMode)
    {
        if (presetOverlayOpen)
            togglePresetOverlay();

        // Live mode steps through the voicings instead of switching the amp.
        const int next = (juce::roundToInt (rawValue ("amp_voicing")) + 1) % 4;
        processorRef.applyAmpVoicing (next, true);
        return;
    }

    sectionIconClick (ampIcon, "amp_on", 2, "amp", 5);
}

void VarnuEditor::outIconOnClick()
{
    if (presetOverlayOpen)
        togglePresetOverlay();

    // On the output page or in live mode, the click toggles the mute instead of opening a page.
    if (liveMode || lowerPage == 5)
    {
        const bool muted = ! processorRef.outputMuted.load (std::memory_order_relaxed);
        processorRef.outputMuted.store (muted, std::memory_order_relaxed);
        outIcon.setLit (! muted);   // lit means the sound passes
        return;
    }

    // Otherwise the output page opens with knob target 1.
    leaveModesForPage ("vol");
    setKnobTarget (1);
    lowerPage = 5;
    rebuildPage();
}

void VarnuEditor::driveIconOnClick()
{
    if (presetOverlayOpen)
        togglePresetOverlay();

    if (liveMode)
    {
        auto* driveOn = lookupParameter ("drive_on");
        // The switch flips from its normalised value. A missing drive_on is treated as off, so the
        // click turns it on.
        oneShotNormalised ("drive_on", driveOn != nullptr && driveOn->getValue() > 0.5f ? 0.0f : 1.0f);
        // The processor keeps bypass the inverse of drive_on.
        driveIcon.setLit (! (rawValue ("bypass") > 0.5f));
        return;
    }

    if (settingsOpen)
    {
        settingsOpen = false;
        settingsPanel.setVisible (false);
    }

    // This is decided before the tuner is left. In the knob view a click during tuner mode
    // therefore opens the drive page rather than toggling drive. In the matrix view, lowerPage
    // alone decides.
    const bool shown = matrixView ? lowerPage == 0 : (knobTarget() == 0 && ! tunerMode);

    if (tunerMode)
    {
        leaveTunerMode();
        // Leaving the tuner resets the held note display to "--" and drops its hold time.
        tunerHold.noteText = "--";
        tunerHold.holdUntilMs = 0.0;
    }

    if (shown)
    {
        // The light, the parameter and the main knob's active state all follow the new drive
        // state.
        const bool on = ! driveIcon.lit;
        driveIcon.setLit (on);
        oneShotNormalised ("drive_on", on ? 1.0f : 0.0f);
        mainKnob.setActive (on);
        rebuildPage();
        return;
    }

    // When the drive page is not showing, the click opens it without switching drive.
    leaveModesForPage ("varnu");
    setKnobTarget (0);
    lowerPage = 0;
    rebuildPage();
}

void VarnuEditor::tunerIconOnClick() { toggleTuner(); }

void VarnuEditor::inputIconOnClick() { showInputCalibrationPage(); }

void VarnuEditor::chainSwapIconOnClick()
{
    auto* p = lookupParameter ("chain_comp_first");
    if (p == nullptr)
        return;

    // compFirst is the new order, the opposite of the stored one. It is written as a single
    // gesture.
    const bool compFirst = ! (rawValue ("chain_comp_first") > 0.5f);
    p->beginChangeGesture();
    writeNormalised (*p, compFirst ? 1.0f : 0.0f);
    p->endChangeGesture();

    // The arrow and the row layout are updated at once instead of waiting for the timer.
    refreshChainOrder();
}

void VarnuEditor::refreshChainOrder()
{
    // The arrow's direction and the places of DRIVE and COMP in the row.
    const bool compFirst = rawValue ("chain_comp_first") > 0.5f;
    // The icon's property holds the order last drawn, false by default. A repaint and a relayout
    // happen only when the order changes.
    if ((bool) chainSwapIcon.getProperties().getWithDefault ("compFirst", false) == compFirst)
        return;

    chainSwapIcon.getProperties().set ("compFirst", compFirst);
    chainSwapIcon.repaint();
    // resized moves DRIVE and COMP to their new places in the row.
    resized();
}

juce::String VarnuEditor::inputIconWord() const
{
    // Input mode 0 always shows IN, whatever the level.
    if (juce::roundToInt (rawValue ("io_input_mode")) == 0)
        return "IN";
    // The 0.001 margin makes a level equal to the pivot count as Virtual. With a pivot of 0.5, a
    // level of 0.5 shows Virtual and 0.502 shows Boost.
    return rawValue ("io_input_level") > rawValue ("io_input_pivot") + 0.001f ? "Boost" : "Virtual";
}

void VarnuEditor::refreshInputIconFace()
{
    // The face changes with the input mode and the level's side of the pivot;
    // the icon's colour usually changes with it, but not when the accent
    // happens to be the boost red.
    auto word = inputIconWord();
    // The word is compared with the last one painted, so the timer repaints only on a change.
    if (word != painted.inputWord)
    {
        painted.inputWord = std::move (word);
        inputIcon.repaint();
    }
}

//==============================================================================
// Icon faces.

void VarnuEditor::tunerIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    // The top 0.55 of the height holds TUNE and the remaining 0.45 holds the note. Both fonts have
    // a floor of 7.
    const float t = 0.55f * area.getHeight();
    const float b = area.getHeight() - t;

    g.setColour (colour);
    g.setFont (VarnuFonts::bold (juce::jmax (0.55f * t, 7.0f)));
    g.drawText ("TUNE", PaintHelpers::snapped ({ area.getX(), area.getY(), area.getWidth(), t }),
                juce::Justification::centredBottom, false);
    g.setFont (VarnuFonts::bold (juce::jmax (0.85f * b, 7.0f)));
    g.drawText (tunerNoteText, PaintHelpers::snapped ({ area.getX(), area.getY() + t, area.getWidth(), b }),
                juce::Justification::centredTop, false);
}

void VarnuEditor::inputIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    const auto word = inputIconWord();
    // The font is 17/60 of the height, so a 60-tall icon uses 17, with a floor of 7.
    const float f = juce::jmax (area.getHeight() * 17.0f / 60.0f, 7.0f);

    g.setColour (colour);
    // IN and Boost fit on one line. Only Virtual splits into two.
    if (word != "Virtual")
    {
        g.setFont (VarnuFonts::bold (f));
        g.drawFittedText (word, PaintHelpers::snapped (area), juce::Justification::centred, 1, 0.7f);
        return;
    }

    g.setFont (VarnuFonts::bold (juce::jmax (0.85f * f, 7.0f)));
    const float cy = area.getCentreY();
    // The two lines are each 0.42 of the height and meet at the vertical centre.
    const float l = 0.42f * area.getHeight();
    g.drawFittedText ("Virtual", PaintHelpers::snapped ({ area.getX(), cy - l, area.getWidth(), l }),
                      juce::Justification::centredBottom, 1, 0.6f);
    g.drawFittedText ("Gt Vol", PaintHelpers::snapped ({ area.getX(), cy, area.getWidth(), l }),
                      juce::Justification::centredTop, 1, 0.6f);
}

void VarnuEditor::ampIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit)
{
    if (liveMode)
    {
        // Live mode draws the voicing badge in place of the word, with the voicing clamped to
        // 0..3.
        drawVoicingBadge (g, area, juce::jlimit (0, 3, juce::roundToInt (rawValue ("amp_voicing"))), lit);
        return;
    }

    g.setColour (colour);
    g.setFont (VarnuFonts::bold (juce::jmax (area.getHeight() * 17.0f / 60.0f, 7.0f)));
    g.drawText ("AMP", area, juce::Justification::centred, false);
}

void VarnuEditor::chainSwapIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour, bool)
{
    // The colour passed in is ignored. The arrows use the icon's accent at 0.82 brightness.
    g.setColour (PaintHelpers::withBrightnessScaled (chainSwapIcon.accentColour, 0.82f));

    const bool compFirst = (bool) chainSwapIcon.getProperties().getWithDefault ("compFirst", false);
    // u is 0.44 of the smaller side. The arrows run 2u wide, at 0.45u above and below the centre.
    const float u = 0.44f * juce::jmin (area.getWidth(), area.getHeight());
    const float thickness = juce::jmax (0.2f * u, 1.6f);
    const float cx = area.getCentreX(), cy = area.getCentreY();
    const float xL = cx - u, xR = cx + u;
    const float y1 = cy - 0.45f * u, y2 = cy + 0.45f * u;

    // When compressor-first is set, the top arrow points left and the bottom one right; otherwise
    // both are reversed.
    if (compFirst)
    {
        drawChainArrow (g, xR, xL, y1, u, thickness);
        drawChainArrow (g, xL, xR, y2, u, thickness);
    }
    else
    {
        drawChainArrow (g, xL, xR, y1, u, thickness);
        drawChainArrow (g, xR, xL, y2, u, thickness);
    }
}

void VarnuEditor::drawChainArrow (juce::Graphics& g, float x1, float x2, float y, float u, float thickness)
{
    // d is +1 for an arrow pointing right and -1 for one pointing left, so the same offsets work
    // both ways.
    const float d = x2 > x1 ? 1.0f : -1.0f;
    // The shaft stops 0.18u short of the tip so its thick end stays inside the head. With u = 10
    // it stops 1.8 short.
    g.drawLine (x1, y, x2 - 0.18f * u * d, y, thickness);

    juce::Path head;
    // The head's tip sits at x2 and its base lies 0.55u back, 0.77u tall. With u = 10 that is 5.5
    // back and 7.7 tall.
    head.addTriangle (x2, y, x2 - 0.55f * u * d, y - 0.385f * u, x2 - 0.55f * u * d, y + 0.385f * u);
    g.fillPath (head);
}
