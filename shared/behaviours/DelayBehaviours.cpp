// The delay page: character, ducking, stereo, ping-pong, tap tempo, note
// divisions and the tempo, time and host-tempo labels.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    constexpr float minBpm = 40.0f, maxBpm = 300.0f;
    constexpr float minTimeMs = 20.0f, maxTimeMs = 2000.0f;

    juce::String characterCaption (float v) { return v < 0.5f ? "Digital" : "Analog"; }
}

void VarnuEditor::bindDelayDetails()
{
    bindDetailIconGestures (dlyCharacterIcon, "dly_character");
    dlyCharacterIcon.onValueChange = [this] (float v) { dlyCharacterIconOnValueChange (v); };
    dlyCharacterIcon.onClick = [this] { dlyCharacterIconOnClick(); };

    // The ring sets how deep the ducking goes; a click switches it.
    bindDetailIconGestures (dlyDuckIcon, "dly_duck_amount");
    dlyDuckIcon.onValueChange = [this] (float v) { dragWriteNormalised ("dly_duck_amount", v); };
    dlyDuckIcon.onClick = [this] { dlyDuckIconOnClick(); };

    bindDetailIconGestures (dlyStereoIcon, "dly_stereo");
    dlyStereoIcon.onValueChange = [this] (float v) { stereoIconOnValueChange (dlyStereoIcon, "dly_stereo", v); };
    dlyStereoIcon.onClick = [this] { stereoIconOnClick (dlyStereoIcon, "dly_stereo"); };
    dlyStereoIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool)
    { paintStereoFan (g, a, c, dlyStereoIcon.value); };

    dlyPingPongIcon.onClick = [this] { dlyPingPongIconOnClick(); };
    dlyPingPongIcon.paintIcon = dlyPingPongIconPaintIcon;

    dlyTapIcon.onClick = [this] { dlyTapIconOnClick(); };

    for (int j = 0; j < 5; ++j)
    {
        auto& icon = noteDivIcons[(size_t) j];
        icon.onClick = [this, j] { noteDivIconOnClick (j); };
        icon.paintIcon = [j] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool)
        { noteDivIconPaintIcon (g, a, c, j); };
    }

    bpmLabel.onTextChange = [this] { bpmLabelOnTextChange(); };
    msLabel.onTextChange = [this] { msLabelOnTextChange(); };
    hostLabel.onClick = [this] { hostLabelOnClick(); };
}

//==============================================================================
void VarnuEditor::dlyCharacterIconOnValueChange (float v)
{
    dragWriteNormalised ("dly_character", v);
    dlyCharacterIcon.setName (characterCaption (v));
}

void VarnuEditor::dlyCharacterIconOnClick()
{
    // Snaps to the far end: digital below the middle, analog from it on.
    const float target = dlyCharacterIcon.value < 0.5f ? 1.0f : 0.0f;
    dlyCharacterIcon.setValue (target);
    dlyCharacterIcon.setName (characterCaption (target));
    oneShotNormalised ("dly_character", target);
}

void VarnuEditor::dlyDuckIconOnClick()
{
    // The lamp decides, so a click always does what the icon shows it will.
    const bool wasLit = dlyDuckIcon.lit;
    dlyDuckIcon.setLit (! wasLit);
    oneShotNormalised ("dly_duck_on", wasLit ? 0.0f : 1.0f);
}

void VarnuEditor::dlyPingPongIconOnClick()
{
    const bool wasLit = dlyPingPongIcon.lit;
    dlyPingPongIcon.setLit (! wasLit);
    oneShotNormalised ("dly_pingpong", wasLit ? 0.0f : 1.0f);
}

void VarnuEditor::refreshDelayDetails()
{
    // The duck and ping-pong clicks decide by their lamps, so the lamps must
    // say what the parameters hold whoever changed them last.
    const float character = rawValue ("dly_character");
    refreshIcon (dlyCharacterIcon, character, {}, {});
    const auto caption = characterCaption (character);
    if (dlyCharacterIcon.caption != caption)
        dlyCharacterIcon.setName (caption);

    refreshStereoIcon (dlyStereoIcon, "dly_stereo");
    refreshIcon (dlyPingPongIcon, {}, rawValue ("dly_pingpong") > 0.5f, {});
    refreshIcon (dlyDuckIcon, rawValue ("dly_duck_amount"), rawValue ("dly_duck_on") > 0.5f, {});
}

void VarnuEditor::dlyTapIconOnClick()
{
    // The tap counts when the hand released it, not when the release was
    // handled: input can wait before it reaches the editor.
    processorRef.tapTempo ((double) (clocks.wallMs() - dlyTapIcon.clickTime.toMilliseconds()));
}

void VarnuEditor::noteDivIconOnClick (int division)
{
    const bool synced = rawValue ("dly_sync") > 0.5f;
    const int stored = juce::roundToInt (rawValue ("dly_note_div"));

    // The lit division turns sync off and stays stored; any other click picks
    // its division and syncs. The page refresh relights the buttons.
    if (synced && stored == division)
    {
        oneShotNormalised ("dly_sync", 0.0f);
        return;
    }

    oneShotRealUnits ("dly_note_div", (float) division);
    oneShotNormalised ("dly_sync", 1.0f);
}

float VarnuEditor::typedEntryValue (const juce::String& text, float lowest, float highest)
{
    // The framework's reading takes "nan" for a number: it is none, and counts
    // as a text without one. Infinity clamps like any other large number.
    const double typed = text.getDoubleValue();
    if (std::isnan (typed))
        return lowest;
    return (float) juce::jlimit ((double) lowest, (double) highest, typed);
}

void VarnuEditor::bpmLabelOnTextChange()
{
    const float bpm = typedEntryValue (bpmLabel.getText(), minBpm, maxBpm);
    oneShotRealUnits ("dly_bpm", bpm);
    oneShotNormalised ("dly_sync", 1.0f);
    bpmLabel.setText (juce::String (bpm, 1), juce::dontSendNotification);
}

void VarnuEditor::msLabelOnTextChange()
{
    // A typed time is a free time: it always leaves tempo sync.
    const float ms = typedEntryValue (msLabel.getText(), minTimeMs, maxTimeMs);
    oneShotRealUnits ("dly_time", ms);
    oneShotNormalised ("dly_sync", 0.0f);
    msLabel.setText (juce::String (std::llround ((double) ms)), juce::dontSendNotification);
}

void VarnuEditor::hostLabelOnClick()
{
    // Following the host only makes sense synced, so turning it on syncs;
    // turning it off leaves sync as it is.
    const bool wasOn = rawValue ("dly_host_bpm") > 0.5f;
    oneShotNormalised ("dly_host_bpm", wasOn ? 0.0f : 1.0f);
    if (! wasOn)
        oneShotNormalised ("dly_sync", 1.0f);
}

//==============================================================================
void VarnuEditor::dlyPingPongIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (colour);
    g.setFont (VarnuFonts::bold (juce::jmax (7.0f, 0.283f * w)));
    g.drawText ("Ping", PaintHelpers::snapped ({ x, y, w, h / 2.0f }), juce::Justification::centredBottom, false);
    g.drawText ("Pong", PaintHelpers::snapped ({ x, y + h / 2.0f, w, h - h / 2.0f }), juce::Justification::centredTop,
                false);
}

void VarnuEditor::noteDivIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                        int division)
{
    const int j = juce::jlimit (0, 4, division);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The glyph sits in a box above a strip that holds the label.
    const float s = 0.4f * h;
    const juce::Rectangle<float> strip (x, y + h - s, w, s);
    drawNoteValueIcon (g, { x, y, w, 0.6f * h }, colour, j);

    g.setColour (colour);
    g.setFont (VarnuFonts::bold (juce::jmax (7.0f, 0.52f * s)));
    g.drawFittedText (kNoteDivisionLabels[j], PaintHelpers::snapped (strip), juce::Justification::centred, 1, 0.5f);
}
