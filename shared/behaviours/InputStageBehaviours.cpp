// The input calibration page's studio boost amount and virtual guitar volume.
// The boost icon is a switch and a knob at once: its click (bound with the
// other input switches) turns the boost on and off, its drag and wheel set
// only the amount.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

void VarnuEditor::refreshInputStageDetails()
{
    refreshIcon (studioBoostIcon, rawValue ("io_boost_amount"), rawValue ("io_input_studio_boost") > 0.5f, {});
    refreshIcon (boostBrightIcon, {}, rawValue ("io_input_boost_bright") > 0.5f, {});
    refreshIcon (boostFatIcon, {}, rawValue ("io_input_boost_fat") > 0.5f, {});
    refreshIcon (virtualGuitarVolumeIcon, rawValue ("io_vgv_amount"), {}, {});
}

void VarnuEditor::studioBoostIconOnValueChange (float v)
{
    dragWriteNormalised ("io_boost_amount", v);
}

void VarnuEditor::studioBoostIconOnDragStart()
{
    beginGesture ("io_boost_amount");
}

void VarnuEditor::studioBoostIconOnDragEnd()
{
    endGesture ("io_boost_amount");
}

void VarnuEditor::virtualGuitarVolumeIconOnValueChange (float v)
{
    dragWriteNormalised ("io_vgv_amount", v);
}

void VarnuEditor::virtualGuitarVolumeIconOnDragStart()
{
    beginGesture ("io_vgv_amount");
}

void VarnuEditor::virtualGuitarVolumeIconOnDragEnd()
{
    endGesture ("io_vgv_amount");
}

// "Virtual" over "Gt Vol", the two words meeting at the icon's middle.
void VarnuEditor::virtualGuitarVolumeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area,
                                                    juce::Colour colour, bool)
{
    const float h = area.getHeight();
    const float upper = juce::jmin (h, 0.5f * h);

    g.setColour (colour);
    g.setFont (VarnuFonts::bold (juce::jmax (8.0f, 0.26f * h)));
    g.drawFittedText ("Virtual", PaintHelpers::snapped (area.withHeight (upper)), juce::Justification::centredBottom,
                      1, 0.6f);
    g.drawFittedText ("Gt Vol", PaintHelpers::snapped (area.withTrimmedTop (upper)), juce::Justification::centredTop,
                      1, 0.6f);
}
