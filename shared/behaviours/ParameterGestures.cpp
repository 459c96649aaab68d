// The one write path of every control: look the parameter up by its ID at
// the moment of the event, bracket the edit in a change gesture so the host
// records it as one, and set the value with host notification. Also the two
// generic binders that turn an icon into a knob or a switch for one parameter.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

// The parameter is looked up in the processor's state tree on every call rather than held as a
// pointer. Each writer below does nothing at all when the ID names no parameter, because
// getParameter then returns nullptr.
juce::RangedAudioParameter* VarnuEditor::lookupParameter (juce::StringRef parameterId) const
{
    return processorRef.apvts.getParameter (parameterId);
}

// Opens no gesture of its own. Callers either bracket it (the one-shot writers and the toggle
// click) or rely on a drag's begin and end.
void VarnuEditor::writeNormalised (juce::RangedAudioParameter& parameter, float normalised)
{
    // The tree's raw value, which the audio thread reads, follows the
    // notification: setValue alone would leave the engine's view unchanged.
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
}

float VarnuEditor::normalisedForReal (const juce::RangedAudioParameter& parameter, float realValue)
{
    const auto& range = parameter.getNormalisableRange();
    // The real value is snapped to the range's interval and clamped to its ends before mapping, so
    // the result stays within 0..1. On a linear 0..100 range with interval 1, 20.4 snaps to 20 and
    // maps to 0.2.
    return range.convertTo0to1 (range.snapToLegalValue (realValue));
}

void VarnuEditor::writeRealUnits (juce::RangedAudioParameter& parameter, float realValue)
{
    writeNormalised (parameter, normalisedForReal (parameter, realValue));
}

void VarnuEditor::oneShotNormalised (juce::StringRef parameterId, float normalised)
{
    // Begin and end are paired only inside the successful lookup, so an unknown ID never leaves a
    // gesture half open.
    if (auto* p = lookupParameter (parameterId))
    {
        p->beginChangeGesture();
        writeNormalised (*p, normalised);
        p->endChangeGesture();
    }
}

void VarnuEditor::oneShotRealUnits (juce::StringRef parameterId, float realValue)
{
    if (auto* p = lookupParameter (parameterId))
    {
        p->beginChangeGesture();
        writeRealUnits (*p, realValue);
        p->endChangeGesture();
    }
}

void VarnuEditor::beginGesture (juce::StringRef parameterId)
{
    // Called at drag start. The matching endGesture repeats the lookup, so both ends agree when
    // the ID is unknown.
    if (auto* p = lookupParameter (parameterId))
        p->beginChangeGesture();
}

void VarnuEditor::endGesture (juce::StringRef parameterId)
{
    if (auto* p = lookupParameter (parameterId))
        p->endChangeGesture();
}

void VarnuEditor::dragWriteNormalised (juce::StringRef parameterId, float normalised)
{
    // Writes inside an already open drag gesture. It is called once per move between beginGesture
    // and endGesture.
    if (auto* p = lookupParameter (parameterId))
        writeNormalised (*p, normalised);
}

void VarnuEditor::ungesturedNormalised (juce::StringRef parameterId, float normalised)
{
    // Same write as during a drag, kept as its own name for writes that no gesture brackets.
    dragWriteNormalised (parameterId, normalised);
}

void VarnuEditor::ungesturedRealUnits (juce::StringRef parameterId, float realValue)
{
    if (auto* p = lookupParameter (parameterId))
        writeRealUnits (*p, realValue);
}

float VarnuEditor::rawValue (juce::StringRef parameterId) const
{
    // The value is in real units, not 0..1, and is the same atomic the audio thread reads. Relaxed
    // order is used because only this one value is read.
    return processorRef.getRawParameterValue (parameterId)->load (std::memory_order_relaxed);
}

std::optional<float> VarnuEditor::normalisedValue (juce::StringRef parameterId) const
{
    // An unknown ID gives nullopt, so each caller picks its own fallback, as the shimmer click
    // does with value_or.
    if (auto* p = lookupParameter (parameterId))
        return p->getValue();
    return std::nullopt;
}

//==============================================================================
void VarnuEditor::bindParameterKnob (IconFader& fader, const char* parameterId, const char* label)
{
    fader.setName (label);
    fader.setDraggable (true);
    fader.setLit (true);
    // Seeds the ring from the parameter so the knob does not show 0 before the first refresh. The
    // clamp keeps it within the fader's 0..1.
    if (auto v = normalisedValue (parameterId))
        fader.setValue (juce::jlimit (0.0f, 1.0f, *v));

    // A drag opens a gesture on start, writes on every move and closes it on end, so the whole
    // drag reaches the host as one edit.
    fader.onValueChange = [this, parameterId] (float v) { boundKnobOnValueChange (parameterId, v); };
    fader.onDragStart = [this, parameterId] { boundKnobOnDragStart (parameterId); };
    fader.onDragEnd = [this, parameterId] { boundKnobOnDragEnd (parameterId); };

    // Attached to the editor but left hidden; this binder never shows it.
    addAndMakeVisible (fader);
    fader.setVisible (false);
}

void VarnuEditor::boundKnobOnValueChange (const char* parameterId, float v)
{
    dragWriteNormalised (parameterId, v);
}

void VarnuEditor::boundKnobOnDragStart (const char* parameterId)
{
    beginGesture (parameterId);
}

void VarnuEditor::boundKnobOnDragEnd (const char* parameterId)
{
    endGesture (parameterId);
}

void VarnuEditor::bindParameterToggle (IconFader& fader, const juce::String& parameterId, const juce::String& label)
{
    // The label is drawn by paintIcon rather than through the name, and a toggle reacts only to
    // clicks.
    fader.setName ("");
    fader.setDraggable (false);
    // Above 0.5 counts as on, the same threshold the click uses.
    fader.setLit (rawValue (parameterId) > 0.5f);

    fader.paintIcon = [label] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool)
    { boundTogglePaintIcon (g, area, colour, label); };
    fader.onClick = [this, parameterId, &fader] { boundToggleOnClick (parameterId, fader); };

    addAndMakeVisible (fader);
    fader.setVisible (false);
}

void VarnuEditor::boundToggleOnClick (const juce::String& parameterId, IconFader& fader)
{
    auto* p = lookupParameter (parameterId);
    if (p == nullptr)
        return;

    // The state is judged from the parameter, not the lamp, so a value moved by automation still
    // flips correctly. A stored 0.3 counts as off and writes 1.
    const bool wasOn = p->getValue() > 0.5f;
    p->beginChangeGesture();
    writeNormalised (*p, wasOn ? 0.0f : 1.0f);
    p->endChangeGesture();

    fader.setLit (! wasOn);
}

// The font height is 0.32 times the area height, but at least 9. A 20 px tall area gives 6.4,
// which is raised to 9.
void VarnuEditor::boundTogglePaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                        const juce::String& label)
{
    g.setColour (colour);

    // A label wider than 85 % of the area is drawn in a proportionally smaller font.
    g.setFont (PaintHelpers::fittedToWidth (VarnuFonts::bold (juce::jmax (9.0f, 0.32f * area.getHeight())), label,
                                            0.85f * area.getWidth()));
    g.drawText (label, area, juce::Justification::centred, false);
}
