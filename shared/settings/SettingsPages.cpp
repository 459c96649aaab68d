// The COMP, AMP, DELAY, REVERB and I/O pages: their rows, section switches
// and "Default" buttons, and where each goes on its page.

#include "shared/settings/SettingsPanel.h"

#include "shared/processor/VarnuProcessor.h"

namespace
{
    // Text colour of the Default buttons on the COMP, AMP, REVERB and I/O pages. The DELAY page
    // passes its own colour instead.
    const juce::Colour defaultButtonText (0xffbbbbbb);
    // The compressor's amount row keeps its own colour through every accent.
    const juce::Colour compGreen (0xff40c040);
}

//==============================================================================
void SettingsPanel::addParamRowCompact (SliderRow& row, const char* titleText, const char* descriptionText,
                                        const char* parameterId)
{
    // Always adds to the COMP page, with a 52-pixel value box and no suffix. The 52 is unscaled
    // here; setScale later resizes the box to r (52) by r (18).
    addSliderRow (compPage.content, row.title, titleText, row.description, descriptionText, row.slider, parameterId,
                  row.attachment, 52, "");
}

// Every row this builds lands on the DELAY page. An empty suffix leaves the slider without one,
// because styleSlider skips it.
void SettingsPanel::addParamRowWithSuffix (SliderRow& row, const char* titleText, const char* descriptionText,
                                           const char* parameterId, const char* suffix)
{
    addSliderRow (delayPage.content, row.title, titleText, row.description, descriptionText, row.slider, parameterId,
                  row.attachment, 52, suffix);
}

// Passes no description text, so the description label is never styled or added.
// layoutInputOutputPage must place these rows without a description, or an empty m.D gap opens
// under each title.
void SettingsPanel::addEqRow (SliderRow& row, const char* titleText, const char* parameterId)
{
    addSliderRow (ioPage.content, row.title, titleText, row.description, nullptr, row.slider, parameterId,
                  row.attachment, 52, " dB");
}

// Builds on the I/O page, which also holds the TUNER and DOUBLING rows, so those rows use it too.
void SettingsPanel::addDescribedRow (SliderRow& row, const char* titleText, const char* descriptionText,
                                     const char* parameterId, const char* suffix)
{
    addSliderRow (ioPage.content, row.title, titleText, row.description, descriptionText, row.slider, parameterId,
                  row.attachment, 52, suffix);
}

// The only row builder that takes its page as an argument, used by AMP and REVERB. A row built
// here with a null description must be placed with withDescription false, as with addEqRow.
void SettingsPanel::addInlineRow (juce::Component& page, SliderRow& row, const char* titleText,
                                  const char* descriptionText, const char* parameterId)
{
    addSliderRow (page, row.title, titleText, row.description, descriptionText, row.slider, parameterId,
                  row.attachment, 52, "");
}

// Overwrites the accent colours styleSlider gave the COMP amount row. It has to run after
// addParamRowCompact has built that row; run earlier, styleSlider would put the accent back on the
// value text.
void SettingsPanel::restyleCompRow()
{
    // Value text, thumb and track all take the fixed green, while the blend row keeps what
    // styleSlider gave it.
    for (auto id : { juce::Slider::textBoxTextColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId })
        compRow.slider.setColour (id, compGreen);
    compRow.title.setColour (juce::Label::textColourId, compGreen);
}

//==============================================================================
void SettingsPanel::buildCompressorPage()
{
    auto& page = compPage.content;
    addHeading (page, compHeading, "COMPRESSOR");
    // Bound to "comp_on" only when the tree holds that ID; otherwise the switch shows but writes
    // nothing.
    addSectionSwitch (page, compSwitch, compSwitchAttachment, "comp_on");
    addParamRowCompact (compRow, "Comp", "Compression amount (threshold + auto makeup)", "comp_thresh");
    addParamRowCompact (blendRow, "Blend", "Dry/wet mix - 0: clean, 1: full compression", "comp_blend");
    addDefaultButton (page, compDefaultButton, defaultButtonText, [this] { compressorDefaultOnClick(); });
    // Must follow the addParamRowCompact call for compRow above.
    restyleCompRow();
    // Called last on each page, once every child is on the content component. The viewport shows
    // that content without taking ownership of it.
    setUpScrollPage (compPage);
}

void SettingsPanel::buildAmpPage()
{
    auto& page = ampPage.content;
    // Here the switch is added before the heading, unlike COMP and DELAY. placeSectionHeader makes
    // the two overlap at the right edge, and the child added later is the one in front there.
    addSectionSwitch (page, ampSwitch, ampSwitchAttachment, "amp_on");
    addHeading (page, ampHeading, "AMPLIFIER");

    addInlineRow (page, preampGainRow, "Preamp Gain", "Input stage saturation - adds harmonic content", "amp_preamp_gain");
    addInlineRow (page, preampVolumeRow, "Preamp Volume", "Clean level after gain stage - raise for louder clean tone",
            "amp_preamp_vol");
    addInlineRow (page, powerDriveRow, "Power Drive", "Power amp compression and breakup", "amp_power_drive");
    // Bass, Mid, Treble and Volume have no description, and layoutAmpPage places exactly these
    // four with withDescription false.
    addInlineRow (page, bassRow, "Bass", nullptr, "amp_bass");
    addInlineRow (page, midRow, "Mid", nullptr, "amp_mid");
    addInlineRow (page, trebleRow, "Treble", nullptr, "amp_treble");
    addInlineRow (page, cabMicRow, "Cab Mic Position", "0: dark (edge), 1: bright (center)", "amp_cab_mic");
    addInlineRow (page, ampVolumeRow, "Volume", nullptr, "amp_volume");
    // Built last but placed third by layoutAmpPage, after Preamp Volume. The items get IDs 1 to 3
    // in this order, and the attachment maps them to the parameter's choices.
    addComboRow (page, characterRow, "Character", nullptr, "amp_character", { "Vintage", "Standard", "Modern" });

    addDefaultButton (page, ampDefaultButton, defaultButtonText, [this] { ampDefaultOnClick(); });
    setUpScrollPage (ampPage);
}

void SettingsPanel::buildDelayPage()
{
    auto& page = delayPage.content;
    addHeading (page, delayHeading, "DELAY");
    addSectionSwitch (page, delaySwitch, delaySwitchAttachment, "dly_on");
    // Only Time gets a suffix; the empty suffixes on the next rows leave those sliders with none.
    addParamRowWithSuffix (delayTimeRow, "Time", "Delay time in ms (or use tap tempo)", "dly_time", " ms");
    addParamRowWithSuffix (feedbackRow, "Feedback", "Number of repeats - 0: single echo, max: long trails",
                           "dly_feedback", "");
    addParamRowWithSuffix (delayMixRow, "Mix", "Dry/wet balance", "dly_mix", "");
    addParamRowWithSuffix (delayCharacterRow, "Character", "< Digital (clean) | Analog (warm) >", "dly_character", "");
    // The DELAY Default button uses its own text colour rather than defaultButtonText.
    addDefaultButton (page, delayDefaultButton, juce::Colour (0xff888888), [this] { delayDefaultOnClick(); });
    setUpScrollPage (delayPage);
}

void SettingsPanel::buildReverbPage()
{
    auto& page = reverbPage.content;
    // Switch before heading, as on the AMP page.
    addSectionSwitch (page, reverbSwitch, reverbSwitchAttachment, "rev_on");
    addHeading (page, reverbHeading, "REVERB");
    // Items get IDs 1 to 3 in this order: Spring, Hall, Plate.
    addComboRow (page, reverbTypeRow, "Type", nullptr, "rev_type", { "Spring", "Hall", "Plate" });

    // Built in this order, but layoutReverbPage places Pre-Delay first, before Decay. A row's
    // place on the page comes from the layout alone.
    addInlineRow (page, decayRow, "Decay (sec)", "Reverb tail length", "rev_decay");
    addInlineRow (page, colourRow, "Color", "0: dark/warm, 1: bright/open", "rev_color");
    addInlineRow (page, lowCutRow, "Low Cut (Hz)", "High-pass filter to clean up bass", "rev_lowcut");
    addInlineRow (page, highCutRow, "High Cut (Hz)", "Low-pass filter to tame the tail HF", "rev_highcut");
    addInlineRow (page, preDelayRow, "Pre-Delay (ms)", "Gap before reverb onset - adds space and clarity", "rev_predelay");
    addInlineRow (page, reverbMixRow, "Mix", "Dry/wet blend (0: dry, 1: full reverb)", "rev_mix");

    addDefaultButton (page, reverbDefaultButton, defaultButtonText, [this] { reverbDefaultOnClick(); });
    setUpScrollPage (reverbPage);
}

void SettingsPanel::buildInputOutputPage()
{
    auto& page = ioPage.content;
    // One page holds three sections, INPUT / OUTPUT, TUNER and DOUBLING, each with a heading. All
    // but TUNER have a Default button, and the page has no section switch.
    addHeading (page, ioHeading, "INPUT / OUTPUT");

    // The ranges written in the descriptions are text only. The slider's real range comes from the
    // parameter once the attachment binds it.
    addDescribedRow (inputGainRow, "Input Gain", "Gain applied before all processing (-24 to +24 dB)",
                     "io_input_gain", " dB");
    addDescribedRow (outputGainRow, "Output Gain", "Gain applied after all processing (-24 to +24 dB)",
                     "io_output_gain", " dB");
    addDescribedRow (limiterRow, "Limiter SC HPF",
                     "Limiter sidechain high-pass: lower=open low-end response, higher=tighter on heavy distortion",
                     "io_limiter_sc_hp", " Hz");
    addDescribedRow (highPassRow, "High-Pass", "Remove low frequencies below this point (20-1000 Hz)", "io_hp_freq",
                     " Hz");
    addDescribedRow (lowPassRow, "Low-Pass", "Remove high frequencies above this point (1-20 kHz)", "io_lp_freq",
                     " Hz");
    // The EQ rows carry no description and a fixed " dB" suffix.
    addEqRow (eqLowRow, "EQ Low (300 Hz)", "io_eq_low");
    addEqRow (eqMidRow, "EQ Mid (3 kHz)", "io_eq_mid");
    addEqRow (eqHighRow, "EQ High (3 kHz+)", "io_eq_high");
    addDefaultButton (page, ioDefaultButton, defaultButtonText, [this] { inputOutputDefaultOnClick(); });

    addHeading (page, tunerHeading, "TUNER");
    addDescribedRow (referencePitchRow, "Reference Pitch (A4)", "Standard pitch reference (430-450 Hz, default 440)",
                     "tuner_ref_pitch", " Hz");
    // This toggle has no title label; its only text is the "Sweetened" caption it was constructed
    // with.
    addTextToggle (page, sweetenedToggle, sweetenedAttachment, "tuner_sweet");

    addHeading (page, doublingHeading, "DOUBLING");
    // The caption beside the tick is the ToggleRow's own "On" text. The title and description
    // strings are UTF-8 and go through VarnuFonts::utf8 like every row text.
    addToggleRow (page, dblOnRow, "Doubling", "Master on/off \xe2\x80\x94 also wired to the Doubling button on the bottom row",
                  "dbl_on");
    addDescribedRow (dblSpreadRow, "Spread", "Stereo width amount \xe2\x80\x94 0 = mono, 1 = full split", "dbl_spread",
                     "");
    addToggleRow (page, dblSideRow, "Delayed Side",
                  "Which channel gets the delay - ON = Right delayed, OFF = Left delayed", "dbl_side");
    addDescribedRow (dblDelayRow, "Delay Time (ms)",
                     "Delay applied to the selected side - subtle offsets create natural width", "dbl_delay", "");
    addDefaultButton (page, doublerDefaultButton, defaultButtonText, [this] { doublerDefaultOnClick(); });

    setUpScrollPage (ioPage);
}

//==============================================================================
void SettingsPanel::layoutCompressorPage()
{
    // y starts below the header row: the heading sits at r (8) and the rows begin r (18) under it.
    // That gives y = 26 at scale 1 and 52 at scale 2.
    const auto m = metricsFor (compPage.viewport);
    placeSectionHeader (m, compHeading, &compSwitch);
    int y = r (8) + r (18);

    // Only rows whose sliders are visible take space. Each described row advances y by m.T + m.D +
    // m.N, which is 11 + 10 + 20 = 41 at scale 1, so both rows take y from 26 to 108.
    layoutKnobGroup ({ &compRow, &blendRow }, y, m);
    // An extra r (4) + r (6) gap before the Default button, so at scale 1 the button lands at 118.
    y += r (4) + r (6);
    compDefaultButton.setBounds (m.X, y, r (70), r (22));
    y += r (28);

    // The content is as wide as the viewport and tall enough for the button plus an r (44) margin.
    // At scale 1 that is 146 + 44 = 190, which sets how far the page scrolls.
    compPage.content.setSize (compPage.viewport.getWidth(), y + r (44));
}

void SettingsPanel::layoutAmpPage()
{
    const auto m = metricsFor (ampPage.viewport);
    placeSectionHeader (m, ampHeading, &ampSwitch);
    int y = r (8) + r (18);

    placeSliderRow (y, m, preampGainRow, true);
    placeSliderRow (y, m, preampVolumeRow, true);
    // The combo has no description. Its title takes m.T, the box is r (22) tall, and y then steps
    // r (4) + r (22), which is 26 at scale 1 and leaves a 4-pixel gap.
    placeRow (y, m, characterRow.title, nullptr, characterRow.box, r (22), r (4) + r (22));
    placeSliderRow (y, m, powerDriveRow, true);
    // Rows built without a description are placed with false so that no empty m.D gap opens.
    placeSliderRow (y, m, bassRow, false);
    placeSliderRow (y, m, midRow, false);
    placeSliderRow (y, m, trebleRow, false);
    placeSliderRow (y, m, cabMicRow, true);
    placeSliderRow (y, m, ampVolumeRow, false);
    // The button takes the final y. The r (30) added below covers its r (22) height plus a gap
    // before the r (44) bottom margin.
    ampDefaultButton.setBounds (m.X, y, r (70), r (22));

    ampPage.content.setSize (ampPage.viewport.getWidth(), y + r (30) + r (44));
}

void SettingsPanel::layoutDelayPage()
{
    const auto m = metricsFor (delayPage.viewport);
    placeSectionHeader (m, delayHeading, &delaySwitch);
    int y = r (8) + r (18);

    // All four delay rows have descriptions, so each advances 41 at scale 1 and the button lands
    // at 26 + 4 × 41 = 190.
    for (auto* row : { &delayTimeRow, &feedbackRow, &delayMixRow, &delayCharacterRow })
        placeSliderRow (y, m, *row, true);
    delayDefaultButton.setBounds (m.X, y, r (70), r (22));

    delayPage.content.setSize (delayPage.viewport.getWidth(), y + r (30) + r (44));
}

void SettingsPanel::layoutReverbPage()
{
    const auto m = metricsFor (reverbPage.viewport);
    placeSectionHeader (m, reverbHeading, &reverbSwitch);
    int y = r (8) + r (18);

    // The type combo comes first and steps r (4) + r (22) after its title, like the AMP character
    // combo.
    placeRow (y, m, reverbTypeRow.title, nullptr, reverbTypeRow.box, r (22), r (4) + r (22));
    // All six rows have descriptions. This order, with Pre-Delay first, is the order shown on
    // screen.
    for (auto* row : { &preDelayRow, &decayRow, &colourRow, &lowCutRow, &highCutRow, &reverbMixRow })
        placeSliderRow (y, m, *row, true);
    reverbDefaultButton.setBounds (m.X, y, r (70), r (22));

    reverbPage.content.setSize (reverbPage.viewport.getWidth(), y + r (30) + r (44));
}

void SettingsPanel::layoutInputOutputPage()
{
    const auto m = metricsFor (ioPage.viewport);
    // I/O has no section switch, so only the heading is placed.
    placeSectionHeader (m, ioHeading, nullptr);
    int y = r (8) + r (18);

    // These described rows each take m.T + m.D + m.N. The EQ rows below skip m.D, matching
    // addEqRow's missing description.
    for (auto* row : { &inputGainRow, &outputGainRow, &limiterRow, &highPassRow, &lowPassRow })
        placeSliderRow (y, m, *row, true);
    for (auto* row : { &eqLowRow, &eqMidRow, &eqHighRow })
        placeSliderRow (y, m, *row, false);
    ioDefaultButton.setBounds (m.X, y, r (70), r (22));
    // r (32) moves past the r (22) button to the TUNER heading, leaving 10 pixels at scale 1.
    y += r (32);

    // The heading height of 14 is unscaled, as in placeSectionHeader; only the r (18) step below
    // follows the scale.
    tunerHeading.setBounds (m.X, y, m.W, 14);
    y += r (18);
    // This row has a description but steps r (26) instead of m.N, so it is 6 pixels taller at
    // scale 1 than a placeSliderRow row.
    placeRow (y, m, referencePitchRow.title, &referencePitchRow.description, referencePitchRow.slider, m.S, r (26));
    // The toggle has no labels of its own. It sits directly at the current y, r (18) tall, and y
    // then steps r (24).
    sweetenedToggle.setBounds (m.X, y, m.W, r (18));
    y += r (24);

    doublingHeading.setBounds (m.X, y, m.W, 14);
    y += r (18);
    // Toggle rows use an r (22) control height, and all four DOUBLING rows step r (26) whether the
    // control is a toggle or a slider.
    placeRow (y, m, dblOnRow.title, &dblOnRow.description, dblOnRow.toggle, r (22), r (26));
    placeRow (y, m, dblSpreadRow.title, &dblSpreadRow.description, dblSpreadRow.slider, m.S, r (26));
    placeRow (y, m, dblSideRow.title, &dblSideRow.description, dblSideRow.toggle, r (22), r (26));
    placeRow (y, m, dblDelayRow.title, &dblDelayRow.description, dblDelayRow.slider, m.S, r (26));
    doublerDefaultButton.setBounds (m.X, y, r (70), r (22));

    // The same bottom allowance as the other pages: r (30) for the button plus an r (44) margin.
    ioPage.content.setSize (ioPage.viewport.getWidth(), y + r (30) + r (44));
}
