// Every control of the editor: its name, caption, tooltip, colours and first
// state, region by region in the order the constructor builds them. The
// component names are a contract with the look-and-feel, which draws a
// button by its exact name. Values set here are first values only: the page
// build, the refresh timer and syncFromParameters keep them current.

#include "shared/editor/VarnuEditor.h"
#include "shared/editor/VoicingStyles.h"

#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    // Alpha is zero in this ARGB value, so any colour slot set to it draws nothing; the preset
    // overlay uses it for all four colours of a button.
    const juce::Colour transparent (0x00000000);

    // Fills all four TextButton colour slots at once. Background and text each get separate off
    // and on values, so a caller that passes equal pairs gets a button that looks the same whether
    // toggled or not.
    void setButtonColours (juce::TextButton& b, juce::Colour button, juce::Colour buttonOn, juce::Colour textOff,
                           juce::Colour textOn)
    {
        b.setColour (juce::TextButton::buttonColourId, button);
        b.setColour (juce::TextButton::buttonOnColourId, buttonOn);
        b.setColour (juce::TextButton::textColourOffId, textOff);
        b.setColour (juce::TextButton::textColourOnId, textOn);
    }

    // Only the two background slots are cleared. The text colours stay whatever the button or its
    // look-and-feel already had, so captions set elsewhere still draw.
    void setTransparentBackground (juce::TextButton& b)
    {
        b.setColour (juce::TextButton::buttonColourId, transparent);
        b.setColour (juce::TextButton::buttonOnColourId, transparent);
    }

    // An icon as most rows of the editor start it: caption, ring and lamp.
    void setUpIcon (IconFader& icon, const juce::String& caption, bool draggable, bool lit)
    {
        icon.setName (caption);
        icon.setDraggable (draggable);
        icon.setLit (lit);
    }

    // Clamps to the closed range 0..1. For example, 1.3 gives 1.0, -0.2 gives 0.0, and 0.4 passes
    // through unchanged.
    float unit (float v) { return juce::jlimit (0.0f, 1.0f, v); }
}

// The knob's eight setters below run in the same order as its mode slots 0..7. The callback for
// slot 0 is wired here and slots 1..7 are wired in buildRemainingMainRow.
void VarnuEditor::buildMainKnob()
{
    addAndMakeVisible (mainKnob);

    // normalisedValue gives an optional. When it holds nothing, the drive reading falls back to
    // the centre, 0.5, instead of leaving the knob's own default.
    mainKnob.setDriveValue (normalisedValue ("bias").value_or (0.5f));
    // The raw volume is halved before display. For example, a raw value of 1.0 shows as 0.5 and a
    // raw 2.0 shows as 1.0.
    mainKnob.setVolumeValue (rawValue ("master_vol") * 0.5f);
    mainKnob.setGateValue (rawValue ("gate_thresh"));
    mainKnob.setDoublingSpread (rawValue ("dbl_spread"));
    mainKnob.setCompValue (rawValue ("comp_thresh"));
    mainKnob.setCompHighlight (true);
    mainKnob.setAmpValue (rawValue ("amp_mix"));
    mainKnob.setDelayValue (normalisedValue ("dly_time").value_or (0.5f));
    mainKnob.setReverbValue (rawValue ("rev_mix"));

    // Active only while bypass reads 0.5 or below. A raw 1.0 deactivates the knob, and the same
    // test decides the drive icon's lamp.
    mainKnob.setActive (! (rawValue ("bypass") > 0.5f));
    // The four colour values are read from the processor once here; pushAccentToControls does not
    // touch mainKnob.
    mainKnob.setColours ({ processorRef.accentR, processorRef.accentG, processorRef.accentB, processorRef.levelColor });
    // Mode 3 is the doubler slot: its callback, mainKnobOnDoublerChange, is assigned in
    // buildRemainingMainRow. With dbl_on off the knob keeps whatever mode it starts in.
    if (rawValue ("dbl_on") > 0.5f)
        mainKnob.setMode (3);

    mainKnob.onModeValueChange[0] = [this] (float v) { mainKnobOnBiasChange (v); };
    mainKnob.onDragStart = [this] { mainKnobOnDragStart(); };
    mainKnob.onDragEnd = [this] { mainKnobOnDragEnd(); };
}

// Builds the two A/B slot buttons, then the live, colour, theme and preset buttons. Each button's
// name is what the look-and-feel matches on.
void VarnuEditor::buildHeader()
{
    const char* letters[] = { "A", "B" };
    for (int i = 0; i < 2; ++i)
    {
        auto& b = abButtons[(size_t) i];
        // The names become exactly "abA" and "abB".
        b.setName (juce::String ("ab") + letters[i]);
        b.setButtonText (letters[i]);
        b.setTooltip (juce::String ("Slot ") + letters[i]
                      + VarnuFonts::utf8 (":  Click = load   \xc2\xb7   Right-click = save   (or hold)"));
        setButtonColours (b, juce::Colour (0xff1a1a1a), juce::Colour (0xff1a1a1a), juce::Colour (0xff555555),
                          juce::Colour (0xff555555));
        // Registers the editor as a mouse listener on the button, so the editor's own mouse
        // callbacks also receive this button's events. The false flag leaves out events from the
        // button's children.
        b.addMouseListener (this, false);
        // i is captured by value, so each lambda keeps its own slot index (0 for A, 1 for B) after
        // the loop ends.
        b.onStateChange = [this, i] { abButtonOnStateChange (i); };
        b.onClick = [this, i] { abButtonOnClick (i); };
        addAndMakeVisible (b);
    }
    // Runs after both buttons exist, so it can restyle both; the grey set in the loop is only the
    // starting look.
    updateABButtonColours();

    liveButton.setName ("live");
    liveButton.setButtonText ("");
    liveButton.setTooltip ("Live mode - simplified ON/OFF UI");
    setTransparentBackground (liveButton);
    // Each click flips the toggle state itself before onClick runs. The state starts off without
    // notifying anyone.
    liveButton.setClickingTogglesState (true);
    liveButton.setToggleState (false, juce::dontSendNotification);
    liveButton.onClick = [this] { liveButtonOnClick(); };
    addAndMakeVisible (liveButton);

    colourButton.setName ("color");
    colourButton.setButtonText ("");
    colourButton.setTooltip ("Colour: click to cycle accent");
    setTransparentBackground (colourButton);
    colourButton.onClick = [this] { colourButtonOnClick(); };
    addAndMakeVisible (colourButton);

    themeButton.setName ("theme");
    themeButton.setButtonText ("");
    themeButton.setTooltip ("Theme: click to toggle Standard / POP");
    setTransparentBackground (themeButton);
    themeButton.onClick = [this] { themeButtonOnClick(); };
    addAndMakeVisible (themeButton);

    // Unlike the live, colour and theme buttons, the preset button keeps a solid dark background
    // and a light caption.
    presetButton.setName ("preset");
    presetButton.setButtonText ("");
    presetButton.setTooltip ("Preset slots - click to open");
    setButtonColours (presetButton, juce::Colour (0xff1a1a1a), juce::Colour (0xff1a1a1a), juce::Colour (0xffbbbbbb),
                      juce::Colour (0xffbbbbbb));
    presetButton.onClick = [this] { presetButtonOnClick(); };
    addAndMakeVisible (presetButton);
}

// Sets tooltip and colours only. The caller still wires onClick and adds the button, as the
// overlay code does for export, import and calibration.
void VarnuEditor::styleUtilityButton (juce::TextButton& button, const juce::String& tooltip)
{
    button.setTooltip (tooltip);
    setButtonColours (button, juce::Colour (0xff2a2a2a), juce::Colour (0xff2a2a2a), juce::Colour (0xffd0d0d0),
                      juce::Colour (0xffd0d0d0));
}

// Five overlay rows, each with a load row, a rename label and a save button sharing the index i.
// After them come the rename editor and the bundle and settings buttons. Everything is added
// hidden with addChildComponent.
void VarnuEditor::buildPresetOverlayControls()
{
    for (int i = 0; i < 5; ++i)
    {
        auto& row = presetRows[(size_t) i];
        row.setButtonText (" ");
        row.setTooltip ("Click to load this preset slot");
        setButtonColours (row, transparent, transparent, transparent, transparent);
        // With both focus flags off, clicking a row leaves keyboard focus where it is. So a click
        // on a row does not by itself take focus from renameEditor and fire its onFocusLost.
        row.setWantsKeyboardFocus (false);
        row.setMouseClickGrabsKeyboardFocus (false);
        row.addMouseListener (this, false);
        row.onClick = [this, i] { presetRowOnClick (i); };
        row.onDoubleClick = [this, i] { presetRowOnDoubleClick (i); };
        // addChildComponent adds the row hidden; it appears only once something makes it visible.
        addChildComponent (row);

        auto& label = presetLabelButtons[(size_t) i];
        // All five labels share one name, and so do all five save buttons. Which slot a button
        // belongs to comes only from the i captured in its lambda.
        label.setName ("presetLabel");
        label.setButtonText (" ");
        label.setTooltip ("Click to rename this preset slot");
        setButtonColours (label, transparent, transparent, transparent, transparent);
        label.setWantsKeyboardFocus (false);
        label.onClick = [this, i] { presetLabelButtonOnClick (i); };
        addChildComponent (label);

        auto& save = presetSaveButtons[(size_t) i];
        save.setName ("presetSave");
        save.setButtonText (" ");
        save.setTooltip ("Save the current state to this slot");
        setButtonColours (save, transparent, transparent, transparent, transparent);
        save.setWantsKeyboardFocus (false);
        save.onClick = [this, i] { presetSaveButtonOnClick (i); };
        addChildComponent (save);
    }

    renameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff181818));
    renameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe0e0e0));
    renameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffe8872a));
    renameEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffe8872a));
    renameEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x44e8872a));
    // Single-line and return does not insert a newline, so Return reaches onReturnKey instead of
    // editing the text.
    renameEditor.setMultiLine (false);
    renameEditor.setReturnKeyStartsNewLine (false);
    // Return and Escape stop at this editor rather than passing on to parent components once their
    // callbacks have run.
    renameEditor.setEscapeAndReturnKeysConsumed (true);
    renameEditor.setJustification (juce::Justification::centredLeft);
    // An 8-pixel left indent and a 4-pixel top indent inside the outline.
    renameEditor.setIndents (8, 4);
    renameEditor.onReturnKey = [this] { renameEditorOnReturnKey(); };
    renameEditor.onEscapeKey = [this] { renameEditorOnEscapeKey(); };
    // Return, Escape and loss of focus each have their own handler, so a rename can end in any of
    // these three ways.
    renameEditor.onFocusLost = [this] { renameEditorOnFocusLost(); };
    addChildComponent (renameEditor);

    // Styled like the utility buttons but written out by hand. Its off-state text colour is later
    // handled separately by styleOverlayButtons while a reset is armed.
    factoryResetButton.setTooltip ("Reset all 5 user preset slots to factory defaults");
    setButtonColours (factoryResetButton, juce::Colour (0xff2a2a2a), juce::Colour (0xff2a2a2a),
                      juce::Colour (0xffd0d0d0), juce::Colour (0xffd0d0d0));
    factoryResetButton.onClick = [this] { factoryResetButtonOnClick(); };
    addChildComponent (factoryResetButton);

    styleUtilityButton (exportButton, "Export all 5 slots as a single .varnu file");
    exportButton.onClick = [this] { exportButtonOnClick(); };
    addChildComponent (exportButton);

    styleUtilityButton (importButton, "Import a 5-slot bundle (.varnu file)");
    importButton.onClick = [this] { importButtonOnClick(); };
    addChildComponent (importButton);

    globalSettingsLabel.setText ("Global Settings", juce::dontSendNotification);
    globalSettingsLabel.setColour (juce::Label::textColourId, juce::Colour (0xff888888));
    // A 13-point bold face from the project's own font helper.
    globalSettingsLabel.setFont (VarnuFonts::bold (13.0f));
    globalSettingsLabel.setJustificationType (juce::Justification::centredLeft);
    addChildComponent (globalSettingsLabel);

    styleUtilityButton (inputCalibrationButton,
                        VarnuFonts::utf8 ("INPUT calibration \xe2\x80\x94 IN level is GLOBAL (shared across presets). "
                                          "Virtual Gt Vol & Studio Boost ARE saved per preset."));
    inputCalibrationButton.onClick = [this] { inputCalibrationButtonOnClick(); };
    addChildComponent (inputCalibrationButton);
}

// Sets up the drive icon, the view toggle and the XY pad, then every page's icons, the five live
// preset buttons and the input slider. Most page controls are added hidden and only the main-row
// controls are made visible.
void VarnuEditor::buildMainRowAndPages()
{
    // Lit when bypass reads 0.5 or below, the same test mainKnob uses for setActive. The value
    // comes from "volume", not from a drive parameter.
    setUpIcon (driveIcon, "DRIVE", true, ! (rawValue ("bypass") > 0.5f));
    driveIcon.setValue (normalisedValue ("volume").value_or (0.5f));
    driveIcon.onClick = [this] { driveIconOnClick(); };
    driveIcon.onValueChange = [this] (float v) { driveIconOnValueChange (v); };
    driveIcon.onDragStart = [this] { driveIconOnDragStart(); };
    driveIcon.onDragEnd = [this] { driveIconOnDragEnd(); };
    addAndMakeVisible (driveIcon);

    matrixToggleButton.setName ("matrixToggle");
    matrixToggleButton.setButtonText ("");
    matrixToggleButton.setTooltip ("Switch Knob / Matrix view");
    setTransparentBackground (matrixToggleButton);
    // Clicking does not flip the toggle state on its own; matrixToggleButtonOnClick decides what
    // changes.
    matrixToggleButton.setClickingTogglesState (false);
    matrixToggleButton.onClick = [this] { matrixToggleButtonOnClick(); };
    addAndMakeVisible (matrixToggleButton);

    // Each axis is set only when its parameter yields a value; otherwise the pad keeps its own
    // default, unlike the 0.5 fallbacks used elsewhere.
    if (auto x = normalisedValue ("c_input_nf")) pad.setXValue (*x);
    if (auto y = normalisedValue ("bias")) pad.setYValue (*y);
    if (auto z = normalisedValue ("volume")) pad.setZValue (*z);
    pad.onXYChange = [this] (float x, float y) { padOnXYChange (x, y); };
    pad.onZChange = [this] (float z) { padOnZChange (z); };
    pad.onDragStart = [this] { padOnDragStart(); };
    pad.onDragEnd = [this] { padOnDragEnd(); };
    addAndMakeVisible (pad);

    // Drive page and amplifier page knobs, then the input stage switches.
    bindParameterKnob (creamyIcon, "circuit_creamy", "Creamy");
    // Each call links an icon to the named parameter with a caption; the binding itself lives in
    // bindParameterKnob.
    bindParameterKnob (tightIcon, "circuit_tight", "Tight");
    bindParameterKnob (focusIcon, "circuit_mid_gain", "Focus");
    bindParameterKnob (preVolIcon, "amp_preamp_vol", "PreVol");
    bindParameterKnob (preampGainIcon, "amp_preamp_gain", "Gain");
    bindParameterKnob (powerDriveIcon, "amp_power_drive", "Power");
    bindParameterKnob (bassIcon, "amp_bass", "Bass");
    bindParameterKnob (midIcon, "amp_mid", "Mid");
    bindParameterKnob (trebleIcon, "amp_treble", "Treble");

    // These three switches go through bindParameterToggle instead of the knob binder.
    bindParameterToggle (studioBoostIcon, "io_input_studio_boost", "BOOST");
    bindParameterToggle (boostBrightIcon, "io_input_boost_bright", "BRIGHT");
    bindParameterToggle (boostFatIcon, "io_input_boost_fat", "FAT");

    // The studio boost is also the knob of its amount.
    studioBoostIcon.setDraggable (true);
    // These lines run after bindParameterToggle, so any draggable flag, value or onValueChange
    // that the binder gave studioBoostIcon is replaced here by the boost amount.
    studioBoostIcon.setValue (rawValue ("io_boost_amount"));
    studioBoostIcon.onValueChange = [this] (float v) { studioBoostIconOnValueChange (v); };
    studioBoostIcon.onDragStart = [this] { studioBoostIconOnDragStart(); };
    studioBoostIcon.onDragEnd = [this] { studioBoostIconOnDragEnd(); };

    setUpIcon (virtualGuitarVolumeIcon, "", true, true);
    virtualGuitarVolumeIcon.setValue (rawValue ("io_vgv_amount"));
    // The lambda captures nothing, so the painter works only from its four arguments: graphics,
    // bounds, colour and lamp state.
    virtualGuitarVolumeIcon.paintIcon = [] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { virtualGuitarVolumeIconPaintIcon (g, a, c, lit); };
    virtualGuitarVolumeIcon.onValueChange = [this] (float v) { virtualGuitarVolumeIconOnValueChange (v); };
    virtualGuitarVolumeIcon.onDragStart = [this] { virtualGuitarVolumeIconOnDragStart(); };
    virtualGuitarVolumeIcon.onDragEnd = [this] { virtualGuitarVolumeIconOnDragEnd(); };
    // Clearing onClick makes a click on this icon do nothing; only dragging changes it.
    virtualGuitarVolumeIcon.onClick = nullptr;
    addChildComponent (virtualGuitarVolumeIcon);

    // Amplifier page selectors, shelves and pills.
    setUpIcon (voicingIcon, "", false, true);
    // Sets the voicing icon's colour from amp_voicing before it is first shown.
    updateVoicingColour();
    voicingIcon.onClick = [this] { voicingIconOnClick(); };
    voicingIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { voicingIconPaintIcon (g, a, c, lit); };
    addChildComponent (voicingIcon);

    setUpIcon (cabSizeIcon, "", false, true);
    cabSizeIcon.onClick = [this] { cabSizeIconOnClick(); };
    cabSizeIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { cabSizeIconPaintIcon (g, a, c, lit); };
    addChildComponent (cabSizeIcon);

    setUpIcon (micTypeIcon, "", false, true);
    micTypeIcon.onClick = [this] { micTypeIconOnClick(); };
    micTypeIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { micTypeIconPaintIcon (g, a, c, lit); };
    addChildComponent (micTypeIcon);

    const float presence = rawValue ("amp_presence");
    // The lamp lights only above 0.001. For example, 0 or 0.0005 leaves it dark and 0.01 lights
    // it. depthIcon below uses the same threshold.
    setUpIcon (presenceIcon, "", true, presence > 0.001f);
    presenceIcon.setValue (presence);
    presenceIcon.paintIcon = [] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { presenceIconPaintIcon (g, a, c, lit); };
    presenceIcon.onValueChange = [this] (float v) { presenceIconOnValueChange (v); };
    presenceIcon.onDragStart = [this] { presenceIconOnDragStart(); };
    presenceIcon.onDragEnd = [this] { presenceIconOnDragEnd(); };
    presenceIcon.onClick = [this] { presenceIconOnClick(); };
    addChildComponent (presenceIcon);

    const float depth = rawValue ("amp_depth");
    setUpIcon (depthIcon, "", true, depth > 0.001f);
    depthIcon.setValue (depth);
    depthIcon.paintIcon = [] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { depthIconPaintIcon (g, a, c, lit); };
    depthIcon.onValueChange = [this] (float v) { depthIconOnValueChange (v); };
    depthIcon.onDragStart = [this] { depthIconOnDragStart(); };
    depthIcon.onDragEnd = [this] { depthIconOnDragEnd(); };
    depthIcon.onClick = [this] { depthIconOnClick(); };
    addChildComponent (depthIcon);

    setUpIcon (midScoopIcon, "", false, true);
    midScoopIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { midScoopIconPaintIcon (g, a, c, lit); };
    midScoopIcon.onClick = [this] { midScoopIconOnClick(); };
    addChildComponent (midScoopIcon);

    // Both pills get the name "amppill" and the same off and on text colour, so their caption
    // colour does not change with toggle state.
    for (auto* pill : { &channelButton, &autoMicButton })
    {
        pill->setName ("amppill");
        pill->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1a1a));
        pill->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff111111));
        pill->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff111111));
    }
    channelButton.setTooltip ("Amp channel: CH1 Clean / CH2 Drive (tube lead)");
    channelButton.onClick = [this] { channelButtonOnClick(); };
    addChildComponent (channelButton);
    autoMicButton.setTooltip ("Auto Mic: auto-set mic position / cab / Early-Ref / angle (changes with Drive on/off)");
    autoMicButton.onClick = [this] { autoMicButtonOnClick(); };
    addChildComponent (autoMicButton);

    for (int i = 0; i < 5; ++i)
    {
        auto& b = livePresetButtons[(size_t) i];
        b.setName ("livePreset");
        // Captions and tooltips count from 1 while the handler receives the zero-based index. For
        // example, i = 0 shows "Preset 1" and calls livePresetButtonOnClick(0).
        b.setButtonText ("Preset " + juce::String (i + 1));
        b.setTooltip ("Load user preset slot " + juce::String (i + 1));
        setButtonColours (b, transparent, transparent, transparent, transparent);
        b.setClickingTogglesState (false);
        b.onClick = [this, i] { livePresetButtonOnClick (i); };
        addChildComponent (b);
    }

    // Reverb types, then the compressor and drive page icons.
    bindReverbTypeButton (springTypeIcon, "Spring", 0);
    // The third argument is the reverb type's index: 0 Spring, 1 Hall, 2 Plate.
    bindReverbTypeButton (hallTypeIcon, "Hall", 1);
    bindReverbTypeButton (plateTypeIcon, "Plate", 2);
    // Only the spring button becomes draggable. Its ring then shows the spring LFO depth when that
    // parameter yields a value.
    springTypeIcon.setDraggable (true);
    if (auto depthValue = normalisedValue ("rev_spring_lfo_depth"))
        springTypeIcon.setValue (*depthValue);

    setUpIcon (compTypeIcon, "", true, true);
    // The ring shows the soft-knee amount while a click goes to compTypeIconOnClick, so one icon
    // carries both a drag value and a click action.
    if (auto knee = normalisedValue ("comp_knee_soft"))
        compTypeIcon.setValue (*knee);
    compTypeIcon.onClick = [this] { compTypeIconOnClick(); };
    compTypeIcon.onValueChange = [this] (float v) { compTypeIconOnValueChange (v); };
    compTypeIcon.onDragStart = [this] { compTypeIconOnDragStart(); };
    compTypeIcon.onDragEnd = [this] { compTypeIconOnDragEnd(); };
    compTypeIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { compTypeIconPaintIcon (g, a, c, lit); };
    addChildComponent (compTypeIcon);

    bindSidechainSkipKnob (skipHighIcon, "Skip High", "comp_sc_lp_freq", true);
    // The two skip knobs differ in their sidechain filter parameter and in the final flag, which
    // bindSidechainSkipKnob interprets.
    bindSidechainSkipKnob (skipLowIcon, "Skip Low", "comp_sc_hp_freq", false);

    setUpIcon (clipTypeIcon, "", true, true);
    if (auto asym = normalisedValue ("circuit_asymmetry"))
        clipTypeIcon.setValue (*asym);
    clipTypeIcon.onClick = [this] { clipTypeIconOnClick(); };
    clipTypeIcon.onValueChange = [this] (float v) { clipTypeIconOnValueChange (v); };
    clipTypeIcon.onDragStart = [this] { clipTypeIconOnDragStart(); };
    clipTypeIcon.onDragEnd = [this] { clipTypeIconOnDragEnd(); };
    clipTypeIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { clipTypeIconPaintIcon (g, a, c, lit); };
    addChildComponent (clipTypeIcon);

    // Not draggable; its lamp starts on only when drive_amp_match reads above 0.5.
    setUpIcon (ampMatchIcon, "", false, rawValue ("drive_amp_match") > 0.5f);
    ampMatchIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { ampMatchIconPaintIcon (g, a, c, lit); };
    ampMatchIcon.onClick = [this] { ampMatchIconOnClick(); };
    addChildComponent (ampMatchIcon);

    // Global settings page: the input level slider, the editor's only attachment.
    inputLevelSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // No value box is drawn; the read-only flag and zero width and height apply only to that
    // hidden box.
    inputLevelSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    inputLevelSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff808080));
    inputLevelSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffe8872a));
    inputLevelSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff2a2a2a));
    // The slider keeps a pointer to inputLevelLookAndFeel. JUCE requires that this look-and-feel
    // outlive the slider or be detached first.
    inputLevelSlider.setLookAndFeel (&inputLevelLookAndFeel);
    inputLevelSlider.setTooltip ("INPUT level (0..1 around 0.5 = unity; same param as the IN icon ring)");
    addChildComponent (inputLevelSlider);
    // From here the attachment moves the slider and io_input_level in both directions. It refers
    // to the slider, so it must be destroyed before inputLevelSlider is.
    inputLevelAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.apvts, "io_input_level", inputLevelSlider);
}

// The three meters and the output equaliser are made visible directly, unlike the hidden page
// controls.
void VarnuEditor::buildMeterAndDisplayControls()
{
    addAndMakeVisible (gainReductionMeter);
    inputMeter.setTargetBand (-18.0f, -10.0f);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);

    // The rate is read once at build time; this call does not follow later sample-rate changes.
    outputEq.setSampleRate (processorRef.getSampleRate());
    // Pushes the current filter and band values into the display first, then bindOutputEqualiser
    // wires it up.
    pushEqualiserFiltersAndBands();
    bindOutputEqualiser();
    addAndMakeVisible (outputEq);
}

// Sets up the reverb and delay detail icons and the tempo labels, binds their handlers, then adds
// them. Ten icons are made visible, while the note-division icons and the three labels start
// hidden.
void VarnuEditor::buildDelayAndReverbDetails()
{
    const float stereo = rawValue ("rev_stereo");
    setUpIcon (revStereoIcon, "", true, stereo > 0.001f);
    revStereoIcon.setValue (stereo);

    setUpIcon (revPredelayIcon, "", true, false);
    setUpIcon (revHighCutIcon, "", true, false);
    setUpIcon (revLowCutIcon, "", true, false);
    // The three filters light only once their parameter is known.
    if (auto v = normalisedValue ("rev_predelay"))
    {
        revPredelayIcon.setValue (*v);
        // Predelay lights above a raw 0.5, highcut below 19500 and lowcut above 25. For example, a
        // highcut of 20000 stays dark and 8000 lights.
        revPredelayIcon.setLit (rawValue ("rev_predelay") > 0.5f);
    }
    if (auto v = normalisedValue ("rev_highcut"))
    {
        revHighCutIcon.setValue (*v);
        revHighCutIcon.setLit (rawValue ("rev_highcut") < 19500.0f);
    }
    if (auto v = normalisedValue ("rev_lowcut"))
    {
        revLowCutIcon.setValue (*v);
        revLowCutIcon.setLit (rawValue ("rev_lowcut") > 25.0f);
    }

    const float shimmer = rawValue ("rev_shimmer");
    setUpIcon (revShimmerIcon, "", true, shimmer > 0.001f);
    revShimmerIcon.setValue (shimmer);

    const float character = rawValue ("dly_character");
    // The caption follows the character value at build time. For example, 0.3 gives "Digital", and
    // 0.5 and above give "Analog".
    setUpIcon (dlyCharacterIcon, character < 0.5f ? "Digital" : "Analog", true, true);
    dlyCharacterIcon.setValue (character);

    setUpIcon (dlyDuckIcon, "DUCK", true, rawValue ("dly_duck_on") > 0.5f);
    dlyDuckIcon.setValue (rawValue ("dly_duck_amount"));

    const float dlyStereo = rawValue ("dly_stereo");
    setUpIcon (dlyStereoIcon, "", true, dlyStereo > 0.001f);
    dlyStereoIcon.setValue (dlyStereo);

    // Not draggable, so ping-pong is click-only; its lamp follows dly_pingpong.
    setUpIcon (dlyPingPongIcon, "", false, rawValue ("dly_pingpong") > 0.5f);
    setUpIcon (dlyTapIcon, "TAP", false, true);

    // Every note-division icon starts with no caption, no drag and its lamp off.
    for (auto& icon : noteDivIcons)
        setUpIcon (icon, "", false, false);

    bpmLabel.setText ("120", juce::dontSendNotification);
    bpmLabel.setTooltip (VarnuFonts::utf8 ("Delay BPM \xe2\x80\x94 type 40-300 to set tempo + engage sync"));
    msLabel.setText ("350", juce::dontSendNotification);
    msLabel.setTooltip (VarnuFonts::utf8 ("Delay time (ms) \xe2\x80\x94 actual repeat interval; type 20-2000 for a "
                                          "free time (disengages BPM sync)"));
    for (auto* label : { &bpmLabel, &msLabel })
    {
        // Editing starts on a single click and not on a double click. Losing focus keeps the typed
        // text rather than discarding it.
        label->setEditable (true, false, false);
        label->setJustificationType (juce::Justification::centred);
    }
    hostLabel.setText ("HOST", juce::dontSendNotification);
    hostLabel.setTooltip (VarnuFonts::utf8 ("Follow the DAW tempo \xe2\x80\x94 synced delay time tracks the host "
                                            "playhead BPM instead of the typed BPM"));
    // HOST cannot be edited by typing, unlike the BPM and ms labels.
    hostLabel.setEditable (false, false, false);
    hostLabel.setJustificationType (juce::Justification::centred);

    // Binding runs before the icons are added, so their handlers are in place before any of them
    // is shown.
    bindReverbDetails();
    bindDelayDetails();

    for (auto* icon : { &revStereoIcon, &revPredelayIcon, &revHighCutIcon, &revLowCutIcon, &revShimmerIcon,
                        &dlyCharacterIcon, &dlyStereoIcon, &dlyPingPongIcon, &dlyDuckIcon, &dlyTapIcon })
        addAndMakeVisible (*icon);
    for (auto& icon : noteDivIcons)
        addChildComponent (icon);
    addChildComponent (bpmLabel);
    addChildComponent (msLabel);
    addChildComponent (hostLabel);

    addAndMakeVisible (tunerGraph);

    gateSpectrum.setSampleRate (processorRef.getSampleRate());
    // The threshold is passed through unit, so a value outside 0..1 is clamped. For example, 1.2
    // becomes 1.0.
    if (auto t = normalisedValue ("gate_thresh"))
        gateSpectrum.setThreshold (unit (*t));
    gateSpectrum.onThresholdChange = [this] (float t) { gateSpectrumOnThresholdChange (t); };
    gateSpectrum.onDragStart = [this] { gateSpectrumOnDragStart(); };
    gateSpectrum.onDragEnd = [this] { gateSpectrumOnDragEnd(); };
    addAndMakeVisible (gateSpectrum);
}

// Builds the rest of the main row and fills mainKnob's mode slots 1 to 7. The comp, amp, delay and
// reverb slots are each assigned right after their icon.
void VarnuEditor::buildRemainingMainRow()
{
    setUpIcon (tunerIcon, "TUNE", false, true);
    tunerIcon.onClick = [this] { tunerIconOnClick(); };
    tunerIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { tunerIconPaintIcon (g, a, c, lit); };
    addAndMakeVisible (tunerIcon);

    setUpIcon (outIcon, "OUT", true, true);
    if (auto v = normalisedValue ("io_output_gain"))
        outIcon.setValue (*v);
    outIcon.onClick = [this] { outIconOnClick(); };
    outIcon.onValueChange = [this] (float v) { outIconOnValueChange (v); };
    outIcon.onDragStart = [this] { outIconOnDragStart(); };
    outIcon.onDragEnd = [this] { outIconOnDragEnd(); };
    addAndMakeVisible (outIcon);

    setUpIcon (inputIcon, "", true, true);
    // Raw io_input_level, the same parameter the global-settings slider is attached to.
    inputIcon.setValue (rawValue ("io_input_level"));
    inputIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { inputIconPaintIcon (g, a, c, lit); };
    inputIcon.onValueChange = [this] (float v) { inputIconOnValueChange (v); };
    inputIcon.onDragStart = [this] { inputIconOnDragStart(); };
    inputIcon.onDragEnd = [this] { inputIconOnDragEnd(); };
    inputIcon.onClick = [this] { inputIconOnClick(); };
    addAndMakeVisible (inputIcon);

    doublerButton.setName ("dbl");
    doublerButton.setButtonText ("");
    // Starts from the same dbl_on test that picks the knob's doubler mode. No onClick is set for
    // this button in this file.
    doublerButton.setToggleState (rawValue ("dbl_on") > 0.5f, juce::dontSendNotification);
    setTransparentBackground (doublerButton);
    addAndMakeVisible (doublerButton);

    // Slots 1 to 3 go with master volume, gate and doubler, matching the setter order in
    // buildMainKnob.
    mainKnob.onModeValueChange[1] = [this] (float v) { mainKnobOnMasterChange (v); };
    mainKnob.onModeValueChange[2] = [this] (float v) { mainKnobOnGateChange (v); };
    mainKnob.onModeValueChange[3] = [this] (float v) { mainKnobOnDoublerChange (v); };

    setUpIcon (compIcon, "COMP", true, rawValue ("comp_on") > 0.5f);
    if (auto v = normalisedValue ("comp_blend"))
        compIcon.setValue (*v);
    compIcon.onClick = [this] { compIconOnClick(); };
    compIcon.onValueChange = [this] (float v) { compIconOnValueChange (v); };
    compIcon.onDragStart = [this] { compIconOnDragStart(); };
    compIcon.onDragEnd = [this] { compIconOnDragEnd(); };
    addAndMakeVisible (compIcon);
    mainKnob.onModeValueChange[4] = [this] (float v) { mainKnobOnCompChange (v); };

    setUpIcon (chainSwapIcon, "", false, false);
    // The chain order is stored as a bool in the icon's property set under "compFirst". Code
    // holding the icon can read it there without looking up the parameter.
    chainSwapIcon.getProperties().set ("compFirst", rawValue ("chain_comp_first") > 0.5f);
    chainSwapIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { chainSwapIconPaintIcon (g, a, c, lit); };
    chainSwapIcon.onClick = [this] { chainSwapIconOnClick(); };
    addAndMakeVisible (chainSwapIcon);

    setUpIcon (ampIcon, "AMP", true, rawValue ("amp_on") > 0.5f);
    if (auto v = normalisedValue ("amp_volume"))
        ampIcon.setValue (*v);
    ampIcon.paintIcon = [this] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c, bool lit)
    { ampIconPaintIcon (g, a, c, lit); };
    ampIcon.onClick = [this] { ampIconOnClick(); };
    ampIcon.onValueChange = [this] (float v) { ampIconOnValueChange (v); };
    ampIcon.onDragStart = [this] { ampIconOnDragStart(); };
    ampIcon.onDragEnd = [this] { ampIconOnDragEnd(); };
    addAndMakeVisible (ampIcon);
    mainKnob.onModeValueChange[5] = [this] (float v) { mainKnobOnAmpChange (v); };

    setUpIcon (delayIcon, "DELAY", true, rawValue ("dly_on") > 0.5f);
    if (auto v = normalisedValue ("dly_mix"))
        delayIcon.setValue (*v);
    delayIcon.onClick = [this] { delayIconOnClick(); };
    delayIcon.onValueChange = [this] (float v) { delayIconOnValueChange (v); };
    delayIcon.onDragStart = [this] { delayIconOnDragStart(); };
    delayIcon.onDragEnd = [this] { delayIconOnDragEnd(); };
    addAndMakeVisible (delayIcon);
    mainKnob.onModeValueChange[6] = [this] (float v) { mainKnobOnDelayChange (v); };

    setUpIcon (reverbIcon, "REVERB", true, rawValue ("rev_on") > 0.5f);
    if (auto v = normalisedValue ("rev_mix"))
        reverbIcon.setValue (*v);
    reverbIcon.onClick = [this] { reverbIconOnClick(); };
    reverbIcon.onValueChange = [this] (float v) { reverbIconOnValueChange (v); };
    reverbIcon.onDragStart = [this] { reverbIconOnDragStart(); };
    reverbIcon.onDragEnd = [this] { reverbIconOnDragEnd(); };
    addAndMakeVisible (reverbIcon);
    mainKnob.onModeValueChange[7] = [this] (float v) { mainKnobOnReverbChange (v); };
}

// Passes raw parameter values, not normalised ones, so the display receives frequencies, gains and
// Q values in the parameters' own units.
void VarnuEditor::pushEqualiserFiltersAndBands()
{
    outputEq.setHpFreq (rawValue ("io_hp_freq"));
    outputEq.setLpFreq (rawValue ("io_lp_freq"));
    outputEq.setLowGain (rawValue ("io_eq_low"));
    outputEq.setMidGain (rawValue ("io_eq_mid"));
    outputEq.setHighMidGain (rawValue ("io_eq_himid"));
    outputEq.setHighGain (rawValue ("io_eq_high"));
    outputEq.setLowQ (rawValue ("io_eq_low_q"));
    outputEq.setMidQ (rawValue ("io_eq_mid_q"));
    outputEq.setHighMidQ (rawValue ("io_eq_himid_q"));
    outputEq.setHighQ (rawValue ("io_eq_high_q"));
}

void VarnuEditor::updateVoicingColour()
{
    // Rounds and clamps to an index from 0 to 3. For example, 2.6 gives 3, 5 gives 3 and -1 gives
    // 0.
    const int i = juce::jlimit (0, 3, juce::roundToInt (rawValue ("amp_voicing")));
    // The two empty arguments are passed as {}; only the colour is given, from kVoicingColours.
    refreshIcon (voicingIcon, {}, {}, juce::Colour (kVoicingColours[(size_t) i]));
}

// voicingIcon is in none of these lists; its colour comes from updateVoicingColour instead.
void VarnuEditor::pushAccentToControls (juce::Colour accent)
{
    for (auto* icon : { &tunerIcon, &compIcon, &driveIcon, &chainSwapIcon, &ampIcon, &delayIcon, &reverbIcon,
                        &outIcon, &creamyIcon, &tightIcon, &focusIcon, &preVolIcon, &preampGainIcon,
                        &powerDriveIcon, &bassIcon, &midIcon, &trebleIcon, &cabSizeIcon, &micTypeIcon,
                        &presenceIcon, &depthIcon, &springTypeIcon, &hallTypeIcon, &plateTypeIcon, &revStereoIcon,
                        &revPredelayIcon, &revHighCutIcon, &revLowCutIcon, &revShimmerIcon, &dlyCharacterIcon,
                        &dlyDuckIcon, &dlyTapIcon, &dlyStereoIcon, &dlyPingPongIcon })
        icon->setAccentColour (accent);
    for (auto& icon : noteDivIcons)
        icon.setAccentColour (accent);
    for (auto* icon : { &compTypeIcon, &skipHighIcon, &skipLowIcon })
        icon->setAccentColour (accent);

    // This meter's colour is a plain field, so it needs the explicit repaint; the other meters
    // take it through setAccentColour.
    gainReductionMeter.accentColour = accent;
    gainReductionMeter.repaint();
    inputMeter.setAccentColour (accent);
    outputMeter.setAccentColour (accent);

    for (auto* icon : { &clipTypeIcon, &ampMatchIcon, &studioBoostIcon, &boostBrightIcon, &boostFatIcon,
                        &virtualGuitarVolumeIcon })
        icon->setAccentColour (accent);

    pad.setAccentColour (accent);
    tunerGraph.setAccentColour (accent);
    gateSpectrum.setAccentColour (accent);

    // The input icon gets getInputIconColour rather than the accent passed in.
    inputIcon.setAccentColour (getInputIconColour());
}

void VarnuEditor::applyTheme()
{
    // Only uiTheme 1 gives the light theme; 0 or any other value gives the dark one. The flag is
    // set first because both calls below read it.
    lightTheme = processorRef.uiTheme == 1;
    pushThemeToDisplays();
    styleOverlayButtons();
}

void VarnuEditor::pushThemeToDisplays()
{
    // The two spectra keep their copy of the flag as a plain member; the
    // others take it through their own refreshTheme. Each repaints only when
    // its copy changed.
    auto takeFlag = [] (auto& display)
    {
        // The lambda takes any type, so one body serves both spectra. Calling applyTheme twice
        // with the same theme causes no second repaint.
        if (display.cachedLightTheme != lightTheme)
        {
            display.cachedLightTheme = lightTheme;
            display.repaint();
        }
    };

    pad.refreshTheme();
    gainReductionMeter.refreshTheme();
    takeFlag (gateSpectrum);
    takeFlag (outputEq);
    tunerGraph.refreshTheme();
    inputMeter.refreshTheme();
    outputMeter.refreshTheme();
}

juce::Colour VarnuEditor::overlayButtonTextColour()
{
    // Pale grey on the dark panel; on the light panel the row titles' dark grey.
    return juce::Colour (lightTheme ? 0xff333333 : 0xffd0d0d0);
}

void VarnuEditor::styleOverlayButtons()
{
    const auto text = overlayButtonTextColour();
    // On and off text get the same colour, so these three buttons look the same in either toggle
    // state.
    for (auto* button : { &exportButton, &importButton, &inputCalibrationButton })
    {
        button->setColour (juce::TextButton::textColourOffId, text);
        button->setColour (juce::TextButton::textColourOnId, text);
    }

    // An armed reset keeps its warning red in both themes.
    if (factoryResetArmedUntil == 0)
        factoryResetButton.setColour (juce::TextButton::textColourOffId, text);
    factoryResetButton.setColour (juce::TextButton::textColourOnId, text);
}
