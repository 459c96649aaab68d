// The DRIVE page: the circuit's generated rows, the hand-built tone rows, the
// diode choice and the drive switch.

#include "shared/settings/SettingsPanel.h"

#include "shared/processor/VarnuProcessor.h"

namespace
{
    // Static text for one generated DRIVE row; the pointers refer to string literals and are never
    // owned.
    struct CircuitRow
    {
        const char* parameterId;
        const char* title;
        const char* description;
    };

    // The rows the DRIVE page generates, by index; the layout places them by
    // these indices.
    constexpr std::array<CircuitRow, 3> driveCircuitRows { {
        { "bias", "BIAS", "VR1 structure trimmer -- 0: clean boost, 1: max distortion" },
        { "volume", "VOLUME", "Output level after clipping stage" },
        { "circuit_asymmetry", "Asymmetry", "D1/D2 balance -- 0.5: symmetric, off-center: even harmonics" },
    } };

    // Indices into driveCircuitRows, in table order. Layout uses them out of that order: volume
    // before bias, and asymmetry later under the CLIPPING heading.
    constexpr size_t volumeRow = 1, biasRow = 0, asymmetryRow = 2;
}

void SettingsPanel::buildDrivePage()
{
    // The switch has no attachment: it shows the drive's state when the panel
    // is built or opened, and writes the drive's own switch when clicked.
    driveSwitch.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffe8872a));
    // The state is read from bypass, not drive_on, and relies on the processor keeping the two
    // inverse. It is set without notification so that building the page writes nothing.
    driveSwitch.setToggleState (processor.param (ParamId::bypass) < 0.5f, juce::dontSendNotification);
    driveSwitch.onClick = [this] { driveBypassToggleOnClick(); };
    driveContent.addAndMakeVisible (driveSwitch);

    // The heading lies over the switch; clicks must reach the switch.
    addHeading (driveContent, driveHeading, "DRIVE");
    driveHeading.setInterceptsMouseClicks (false, false);
    addHeading (driveContent, clippingHeading, "CLIPPING");

    // Rows are appended in table order, so driveRows[i] matches entry i of driveCircuitRows and
    // the indices above stay valid.
    for (const auto& entry : driveCircuitRows)
    {
        KnobRow row;
        row.slider = std::make_unique<juce::Slider>();
        row.title = std::make_unique<juce::Label>();
        row.description = std::make_unique<juce::Label>();
        addSliderRow (driveContent, *row.title, entry.title, *row.description, entry.description, *row.slider,
                      entry.parameterId, row.attachment, 52, "");
        driveRows.push_back (std::move (row));
    }

    addComboRow (driveContent, diodeTypeRow, "Diode Type",
                 "Clipping diode pair -- affects distortion character and compression", "circuit_clip_type",
                 { "Silicon - Classic hard clip", "Germanium - Warm, soft clip", "MOSFET - Smooth, tube-like" });

    addParamRow (fuzzyRow.title, "Fuzzy", fuzzyRow.description, "< 1.0 Overdrive | > 1.0 Fuzz", fuzzyRow.slider,
                 "c_input_nf", fuzzyRow.attachment);
    addParamRow (creamyRow.title, "Creamy", creamyRow.description,
                 "Post-clip tone. 0=dark, 1=bright(off). Controls high-freq rolloff after clipping",
                 creamyRow.slider, "circuit_creamy", creamyRow.attachment);
    addParamRow (focusRow.title, "Focus", focusRow.description, "-1=scoop, 0=flat, +1=punch. Pre-clip mid EQ @ 750Hz",
                 focusRow.slider, "circuit_mid_gain", focusRow.attachment);
    addTightRow();

    // The robot toggle's id starts with circuit_, so the DRIVE default resets it. The ch2 extreme
    // toggle falls to the AMP default instead.
    addTextToggle (driveContent, robotToggle, robotAttachment, "circuit_robot");
    addTextToggle (driveContent, ch2ExtremeToggle, ch2ExtremeAttachment, "amp_ch2_extreme");

    addDefaultButton (driveContent, driveDefaultButton, juce::Colour (0xffbbbbbb), [this] { driveDefaultOnClick(); });
}

void SettingsPanel::addParamRow (juce::Label& title, const char* titleText, juce::Label& description,
                                 const char* descriptionText, juce::Slider& slider, const char* parameterId,
                                 std::unique_ptr<SliderAttachment>& attachment)
{
    addSliderRow (driveContent, title, titleText, description, descriptionText, slider, parameterId, attachment, 70, "");
}

void SettingsPanel::addTightRow()
{
    addSliderRow (driveContent, tightRow.title, "Tight", tightRow.description,
                  "0=off, 1=max. Pre-cuts bass before clipping + restores clean bass after", tightRow.slider,
                  "circuit_tight", tightRow.attachment, 52, "");
}

// Writes drive_on only. If the tree has no drive_on parameter, the click changes nothing and the
// switch's shown state then disagrees with the processor until the page is rebuilt.
void SettingsPanel::driveBypassToggleOnClick()
{
    // The switch's own new state, whatever the drive's state meanwhile became
    // elsewhere; the processor keeps the bypass flag its inverse.
    if (auto* driveOn = processor.apvts.getParameter ("drive_on"))
        oneShotNormalised (*driveOn, driveSwitch.getToggleState() ? 1.0f : 0.0f);
}

//==============================================================================
void SettingsPanel::layoutRow (size_t index, int& y, const Metrics& m)
{
    // Out-of-range indices do nothing, so laying out before buildDrivePage has filled driveRows
    // places no generated rows.
    if (index < driveRows.size())
    {
        auto& row = driveRows[index];
        placeRow (y, m, *row.title, row.description.get(), *row.slider, m.S, m.N);
    }
}

void SettingsPanel::layoutDrivePage()
{
    const auto m = metricsFor (driveViewport);

    // Switch and heading share the same top band with the heading drawn over it, which is why the
    // heading lets clicks through.
    driveSwitch.setBounds (m.W - r (10), r (4), r (30), r (13));
    driveHeading.setBounds (m.X, r (4), m.W, r (13));
    // y is the running top edge; each place and layout call below adds its row's height to it
    // through the reference.
    int y = r (4) + r (15);

    // Volume comes first on screen although it is entry 1 of the table.
    layoutRow (volumeRow, y, m);
    layoutRow (biasRow, y, m);
    y += r (2);

    placeSliderRow (y, m, fuzzyRow, true);
    placeSliderRow (y, m, creamyRow, true);
    placeSliderRow (y, m, tightRow, true);
    // The focus row uses placeRow directly, unlike the three placeSliderRow calls above it.
    placeRow (y, m, focusRow.title, &focusRow.description, focusRow.slider, m.S, r (22));

    clippingHeading.setBounds (m.X, y, m.W, r (13));
    y += r (15);

    // The diode combo row and asymmetry sit below the CLIPPING heading, so both must follow its y
    // step.
    placeRow (y, m, diodeTypeRow.title, &diodeTypeRow.description, diodeTypeRow.box, r (22), r (24));
    layoutRow (asymmetryRow, y, m);
    y += r (2);

    driveDefaultButton.setBounds (m.X, y, r (70), r (22));
    y += r (30);
    robotToggle.setBounds (m.X, y, m.W, r (22));
    y += r (26);
    ch2ExtremeToggle.setBounds (m.X, y, m.W, r (22));
    y += r (26);

    // The content height is the final y plus a bottom margin, so the viewport can scroll down to
    // the last toggle.
    driveContent.setSize (driveViewport.getWidth(), y + r (44));
}
