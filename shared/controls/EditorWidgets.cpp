/*
 * Implements behaviour for the editor's small widgets, each building on a framework base class. A
 * preset row button forwards double clicks and reports no hit inside a chosen rectangle. A timed
 * button exposes the mouse event's time and kind only while the base class handles that event. A
 * label reports releases that land inside it. A look-and-feel draws the input-level slider with a
 * decibel readout under its thumb.
 */
#include "shared/controls/EditorWidgets.h"

#include "shared/controls/VarnuFonts.h"

#include <cmath>

namespace EditorWidgets
{
void PresetRowButton::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

bool PresetRowButton::hitTest (int x, int y)
{
    // A zero-width or zero-height rectangle turns the pass-through off. Returning false inside it
    // sends the click to whatever lies beneath the button.
    if (passThroughArea.getWidth() > 0 && passThroughArea.getHeight() > 0 && passThroughArea.contains (x, y))
        return false;

    return juce::TextButton::hitTest (x, y);
}

//==============================================================================
void EventTimedButton::mouseDown (const juce::MouseEvent& e)
{
    // The setter puts the previous value, normally nullopt, back when this method returns. So
    // handledEvent() holds this press only while the base handler and the callbacks it fires are
    // running.
    const juce::ScopedValueSetter<std::optional<HandledEvent>> scope (handling,
                                                                      HandledEvent { e.eventTime.toMilliseconds(), true });
    juce::TextButton::mouseDown (e);
}

void EventTimedButton::mouseUp (const juce::MouseEvent& e)
{
    const juce::ScopedValueSetter<std::optional<HandledEvent>> scope (handling,
                                                                      HandledEvent { e.eventTime.toMilliseconds(), false });
    juce::TextButton::mouseUp (e);
}

//==============================================================================
void ClickLabel::mouseUp (const juce::MouseEvent& e)
{
    juce::Label::mouseUp (e);

    // The position is relative to this label, so a press that is dragged off and released outside
    // does not fire onClick.
    const auto p = e.getPosition();

    if (onClick && p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight())
        onClick();
}

//==============================================================================
juce::String ThinDotSliderLNF::readoutText (double v)
{
    // The input level's curve: a power law below the middle, then up to +12 dB.
    const double level = v < 0.5 ? std::pow (2.0 * v, 2.5) : std::pow (10.0, (v - 0.5) * 1.2);
    // At v = 0.5 the level is 1, which gives 0 dB. At v = 1 it is 10^0.6, which gives +12 dB. At v
    // = 0.25 it is 0.5^2.5 ≈ 0.177, about -15.1 dB.
    const double dB = level > 0.0001 ? 20.0 * std::log10 (level) : -60.0;

    // Any level at or below -60 dB, including the -60 fallback above, reads as silence.
    if (dB <= -60.0)
        return "-inf dB";

    // Snaps values that would round to zero, so the readout never shows a signed zero.
    if (std::abs (dB) < 0.05)
        return "0.0 dB";

    return (dB > 0.0 ? "+" : "") + juce::String (dB, 1) + " dB";
}

void ThinDotSliderLNF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float, float, juce::Slider::SliderStyle,
                                         juce::Slider& slider)
{
    const float h = (float) height;
    const auto trackColour = slider.findColour (juce::Slider::trackColourId).withAlpha ((juce::uint8) 0x8c);
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    // The track is at least 1.5 px thick. It sits at 35 % of the height, leaving room for the
    // readout below.
    const float t = std::max (0.05f * h, 1.5f);
    const float cy = (float) y + 0.35f * h;
    g.setColour (trackColour);
    g.fillRect ((float) x, cy - t / 2.0f, (float) width, t);

    // With a height of 40, the radius is 8.8. The clamp keeps the dot between 7 and 14 px for any
    // height.
    const float r = juce::jlimit (7.0f, 14.0f, 0.22f * h);
    g.setColour (thumbColour);
    g.fillEllipse (sliderPos - r, cy - r, 2.0f * r, 2.0f * r);

    const float fh = juce::jlimit (10.0f, 14.0f, 0.4f * h);
    g.setFont (VarnuFonts::bold (fh));
    // The readout is a 120 px box centred on the thumb, placed just under the dot.
    g.drawText (readoutText (slider.getValue()),
                juce::Rectangle<float> (sliderPos - 60.0f, cy + r + 2.0f, 120.0f, 1.4f * fh),
                juce::Justification::centred, false);
}
}
