// Pulling control values straight from the parameters: after a recall the
// main knob and the main row are right at once instead of a tick later, and
// the delay page's tempo labels and the IN icon's colour are computed here
// for the page build and the timer alike. Nothing here writes a parameter.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    // Clamps to the 0 to 1 range the rings and faders draw, so a raw value of 1.3 shows as 1.0 and
    // -0.2 as 0.
    float unit (float v) { return juce::jlimit (0.0f, 1.0f, v); }

    // Halves away from zero, as the captions round.
    juce::String roundedText (float v) { return juce::String ((long long) std::llround ((double) v)); }
}

// Builds the main knob's delay caption. For example, 120 BPM and 500 ms give "120 BPM  |  500 ms".
// The timer builds its caption through this function too, so both paths produce the same text and
// the timer's string comparison finds no change when nothing moved.
juce::String VarnuEditor::delayCaptionText (float bpm, float ms)
{
    return roundedText (bpm) + " BPM  |  " + roundedText (ms) + " ms";
}

// Pushes the main row and the main knob straight from the parameters in one pass, so the screen is
// right before the next tick. The knob's rings mostly read raw values. The icons' faders read
// normalised values, and a missing parameter falls back to 0 (an empty ring).
void VarnuEditor::syncFromParameters()
{
    // Drive is on unless bypass reads above 0.5. Because of the negated comparison, a NaN bypass
    // value also counts as on.
    const bool driveOn = ! (rawValue ("bypass") > 0.5f);
    driveIcon.setLit (driveOn);
    mainKnob.setActive (driveOn);
    mainKnob.setDriveValue (unit (rawValue ("bias")));
    // The master volume is halved before clamping: a raw 1.0 fills half the ring, and 2.0 or more
    // fills all of it.
    mainKnob.setVolumeValue (unit (rawValue ("master_vol") * 0.5f));
    mainKnob.setGateValue (unit (rawValue ("gate_thresh")));
    mainKnob.setDoublingSpread (unit (rawValue ("dbl_spread")));
    doublerButton.setToggleState (rawValue ("dbl_on") > 0.5f, juce::dontSendNotification);
    mainKnob.barsOutward = rawValue ("phase_inv") > 0.5f;
    mainKnob.repaint();

    compIcon.setLit (rawValue ("comp_on") > 0.5f);
    compIcon.setValue (unit (normalisedValue ("comp_blend").value_or (0.0f)));
    mainKnob.setCompValue (unit (rawValue ("comp_thresh")));
    // The compressor highlight is set unconditionally here, just as the timer sets it each tick.
    mainKnob.setCompHighlight (true);

    ampIcon.setLit (rawValue ("amp_on") > 0.5f);
    ampIcon.setValue (unit (normalisedValue ("amp_volume").value_or (0.0f)));
    mainKnob.setAmpValue (unit (rawValue ("amp_mix")));

    delayIcon.setLit (rawValue ("dly_on") > 0.5f);
    delayIcon.setValue (unit (normalisedValue ("dly_mix").value_or (0.0f)));
    // The ring position comes from the normalised time and the caption from the milliseconds. For
    // example, 500 ms gives 60000 / 500 = 120 BPM. A zero or negative time gives 0 BPM instead of
    // dividing by zero.
    mainKnob.setDelayValue (unit (normalisedValue ("dly_time").value_or (0.0f)));
    const float ms = rawValue ("dly_time");
    mainKnob.setDelayText (delayCaptionText (ms > 0.0f ? 60000.0f / ms : 0.0f, ms));

    reverbIcon.setLit (rawValue ("rev_on") > 0.5f);
    reverbIcon.setValue (unit (normalisedValue ("rev_mix").value_or (0.0f)));
    mainKnob.setReverbValue (unit (rawValue ("rev_mix")));

    // The accent is read once and then given to every icon, meter and display listed below. The IN
    // icon is the exception: it takes getInputIconColour, which matches the accent only while its
    // face reads IN.
    const auto accent = accentColour();
    for (auto* icon : { &tunerIcon, &compIcon, &driveIcon, &chainSwapIcon, &ampIcon, &delayIcon, &reverbIcon,
                        &outIcon })
        icon->setAccentColour (accent);
    inputIcon.setAccentColour (getInputIconColour());

    for (auto* icon : { &creamyIcon, &tightIcon, &focusIcon, &preVolIcon, &preampGainIcon, &powerDriveIcon,
                        &bassIcon, &midIcon, &trebleIcon, &springTypeIcon, &hallTypeIcon, &plateTypeIcon,
                        &revStereoIcon, &revPredelayIcon, &revHighCutIcon, &revLowCutIcon, &revShimmerIcon,
                        &dlyCharacterIcon, &dlyStereoIcon, &dlyPingPongIcon, &dlyDuckIcon, &dlyTapIcon })
        icon->setAccentColour (accent);
    for (auto& icon : noteDivIcons)
        icon.setAccentColour (accent);
    compTypeIcon.setAccentColour (accent);
    // The meter's accent is a plain field rather than a setter, so the meter is repainted
    // explicitly.
    gainReductionMeter.accentColour = accent;
    gainReductionMeter.repaint();
    for (auto* icon : { &skipHighIcon, &skipLowIcon, &clipTypeIcon, &ampMatchIcon })
        icon->setAccentColour (accent);

    inputMeter.setAccentColour (accent);
    outputMeter.setAccentColour (accent);

    pad.setAccentColour (accent);
    tunerGraph.setAccentColour (accent);
    gateSpectrum.setAccentColour (accent);
}

// Runs at the end of each timer tick as well as after a recall. The chain order and the IN face
// are refreshed on every call. The page details are refreshed only in matrix view and only for
// pages 1, 2, 3, 4 and 7. Any other page gets nothing here.
void VarnuEditor::refreshControlsFromParameters()
{
    refreshChainOrder();
    refreshInputIconFace();

    // Only the page on screen: the page build brings a page up to date when
    // it shows it, so hidden pages cost nothing per tick.
    if (! matrixView)
        return;

    switch (lowerPage)
    {
        case 1: refreshCompressorDetails(); break;
        case 2: refreshAmpPageControls(); break;
        case 3: refreshReverbDetails(); break;
        case 4: refreshDelayDetails(); break;
        case 7: refreshInputStageDetails(); break;
        default: break;
    }
}

// Has three outcomes. A face reading "IN" takes the accent, "Boost" takes one fixed colour, and
// any other word takes the second fixed colour.
juce::Colour VarnuEditor::getInputIconColour() const
{
    // The colour goes with the face, so both follow one rule.
    const auto word = inputIconWord();
    if (word == "IN")
        return accentColour();

    return word == "Boost" ? juce::Colour (0xffe04a3c) : juce::Colour (0xff3a9ec0);
}

// Returns the delay ring's normalised position. A missing time parameter gives the centre, 0.5. In
// free time the position is the parameter's own value. When synced, the time is derived from the
// tempo and mapped back onto the time parameter's range. The host tempo is used only when it is
// selected and the host reports more than 1 BPM. The tempo is clamped to 40–300, so 120 BPM gives
// 500 ms and 30 BPM is treated as 40, giving 1500 ms.
float VarnuEditor::getDelayKnobPosition() const
{
    auto* time = lookupParameter ("dly_time");
    if (time == nullptr)
        return 0.5f;

    if (! (rawValue ("dly_sync") > 0.5f))
        return time->getValue();

    const float hostBpm = processorRef.MeterReadings.hostBpm.load (std::memory_order_relaxed);
    const float bpm = rawValue ("dly_host_bpm") > 0.5f && hostBpm > 1.0f ? hostBpm : rawValue ("dly_bpm");
    const float ms = juce::jlimit (20.0f, 2000.0f, 60000.0f / juce::jlimit (40.0f, 300.0f, bpm));
    return normalisedForReal (*time, ms);
}

// Runs on each tick while the delay page shows. It sets the five note-division buttons, the BPM
// and ms labels and the host label. Which label is emphasised depends on whether the delay is
// synced and whether the host tempo is actually in use.
void VarnuEditor::refreshDelaySyncDisplay()
{
    const bool synced = rawValue ("dly_sync") > 0.5f;
    // The division is clamped to 0–4, one value per note button, so an out-of-range value still
    // selects a real button.
    const int division = juce::jlimit (0, 4, juce::roundToInt (rawValue ("dly_note_div")));
    const float timeMs = rawValue ("dly_time");
    const bool hostSelected = rawValue ("dly_host_bpm") > 0.5f;
    const float hostBpm = processorRef.MeterReadings.hostBpm.load (std::memory_order_relaxed);
    const bool hostInUse = synced && hostSelected && hostBpm > 1.0f;
    const auto accent = accentColour();
    const bool light = lightTheme;

    float tempo;
    if (hostInUse)
    {
        // While the host tempo drives the delay, the BPM label cannot be edited, because a typed
        // tempo would be overridden on the next tick.
        bpmLabel.setEditable (false, false, false);
        tempo = hostBpm;
    }
    else
    {
        bpmLabel.setEditable (true, false, false);
        // A free delay shows the tempo implied by its time. For example, 250 ms shows as 240.0,
        // and a zero time shows as 0.0.
        tempo = synced ? rawValue ("dly_bpm") : (timeMs > 0.0f ? 60000.0f / timeMs : 0.0f);
    }

    // Every tick while the page shows: each button repaints only on a change.
    for (int j = 0; j < 5; ++j)
        refreshIcon (noteDivIcons[(size_t) j], {}, synced && division == j, accent);

    // Skipped while the user is typing, so the tick does not overwrite a half-entered value.
    if (! bpmLabel.isBeingEdited())
        bpmLabel.setText (juce::String (tempo, 1), juce::dontSendNotification);

    const juce::Colour grey (light ? 0xff999999 : 0xff888888);
    const juce::Colour background (light ? 0xfff0f0f0 : 0xff1c1c1c);
    const juce::Colour dimOutline (light ? 0xffc8c8c8 : 0xff555555);
    const auto litOutline = accent.withAlpha ((juce::uint8) 0xb2);

    // The active field takes the accent text and the lit outline: BPM when synced, ms when free.
    // The other field is greyed, so the two labels swap emphasis when sync is toggled.
    bpmLabel.setColour (juce::Label::textColourId, synced ? accent : grey);
    bpmLabel.setColour (juce::Label::backgroundColourId, background);
    bpmLabel.setColour (juce::Label::outlineColourId, synced ? litOutline : dimOutline);

    if (! msLabel.isBeingEdited())
        msLabel.setText (roundedText (timeMs) + " ms", juce::dontSendNotification);
    msLabel.setColour (juce::Label::textColourId, synced ? grey : accent);
    msLabel.setColour (juce::Label::backgroundColourId, background);
    msLabel.setColour (juce::Label::outlineColourId, synced ? dimOutline : litOutline);

    // Has three text states. It takes the accent when the host tempo is in use. It takes a middle
    // grey when the host tempo is selected but unusable, for example when the delay is unsynced or
    // the host reports 1 BPM or less. It takes plain grey when the host tempo is not selected. The
    // outline is lit whenever the host tempo is selected.
    const juce::Colour hostText = hostInUse      ? accent
                                  : hostSelected ? juce::Colour (light ? 0xff777777 : 0xffaaaaaa)
                                                 : grey;
    hostLabel.setColour (juce::Label::textColourId, hostText);
    hostLabel.setColour (juce::Label::backgroundColourId, background);
    hostLabel.setColour (juce::Label::outlineColourId, hostSelected ? litOutline : dimOutline);
}
