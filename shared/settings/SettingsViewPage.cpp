// The VIEW page: saving into the A/B slots behind a confirmation line, the
// accent colour, the theme and the one-knob display; and the panel's own
// accent recolouring.

#include "shared/settings/SettingsPanel.h"

#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"
#include "shared/settings/AccentPresets.h"

namespace
{
    // These two colours are the unselected look that the slot, accent and theme buttons all share.
    // A selected accent or theme button instead shows accent-coloured text on a translucent accent
    // fill.
    const juce::Colour buttonBlack (0xff1a1a1a);
    const juce::Colour buttonTextGrey (0xffbbbbbb);
    // Supplies the slot button captions and the upper bound that saveToSlotOnClick checks. Its two
    // entries line up with the indices 0 and 1 that confirmSaveOnClick accepts.
    const std::array<const char*, 2> slotNames { "A", "B" };

    // An alpha of 0x26 out of 0xff is about 15% opacity. A selected button therefore shows a faint
    // tint of its colour behind text in the full colour.
    juce::Colour selectedBackground (juce::Colour accent) { return accent.withAlpha ((juce::uint8) 0x26); }
}

void SettingsPanel::buildViewPage()
{
    addHeading (viewPage, presetHeading, "PRESET");

    presetHelpLabel.setText ("Top A/B: click to load. Right-click (or hold) to save.\nBelow buttons also save to A/B.",
                             juce::dontSendNotification);
    presetHelpLabel.setFont (VarnuFonts::plain (9.0f));
    presetHelpLabel.setColour (juce::Label::textColourId, juce::Colour (0xff888888));
    presetHelpLabel.setJustificationType (juce::Justification::topLeft);
    viewPage.addAndMakeVisible (presetHelpLabel);

    for (size_t i = 0; i < saveToSlotButtons.size(); ++i)
    {
        auto& button = saveToSlotButtons[i];
        button.setButtonText (juce::String ("Save to ") + slotNames[i]);
        styleTextButton (button, buttonBlack, buttonTextGrey);
        // Each button captures its own index by value, so the handler knows which slot was
        // clicked. A click only opens the confirmation line; nothing is stored yet.
        button.onClick = [this, i] { saveToSlotOnClick ((int) i); };
        viewPage.addAndMakeVisible (button);
    }

    // The confirmation line gets its size only when a save is asked for.
    saveConfirmLabel.setFont (VarnuFonts::plain (10.0f));
    saveConfirmLabel.setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
    saveConfirmLabel.setJustificationType (juce::Justification::centred);
    viewPage.addAndMakeVisible (saveConfirmLabel);

    // Confirm and cancel share one styling helper with the slot buttons but use their own colours:
    // a green fill for confirm and a dark red fill for cancel.
    styleTextButton (saveConfirmButton, juce::Colour (0xff2a5a2a), juce::Colour (0xffdddddd));
    saveConfirmButton.onClick = [this] { confirmSaveOnClick(); };
    viewPage.addAndMakeVisible (saveConfirmButton);
    styleTextButton (saveCancelButton, juce::Colour (0xff3a2020), buttonTextGrey);
    saveCancelButton.onClick = [this] { cancelSaveOnClick(); };
    viewPage.addAndMakeVisible (saveCancelButton);

    addHeading (viewPage, colourHeading, "COLOR");

    for (size_t i = 0; i < accentPresets.size(); ++i)
    {
        // Accent buttons are kept in accentButtons in preset order. The vector index, the captured
        // i and accentPresets[i] therefore all name the same preset, and layoutViewPage places
        // these buttons three to a row.
        auto button = std::make_unique<juce::TextButton> (accentPresets[i].name);
        styleTextButton (*button, buttonBlack, buttonTextGrey);
        button->onClick = [this, i] { accentButtonOnClick ((int) i); };
        viewPage.addAndMakeVisible (*button);
        accentButtons.push_back (std::move (button));
    }

    addHeading (viewPage, themeHeading, "THEME");
    // The modes 0 and 1 given here are the values themeChoiceOnClick writes into
    // processor.uiTheme. Mode 1 is the one that also sets lightTheme.
    addThemeButton (standardThemeButton, 0);
    addThemeButton (popThemeButton, 1);

    addHeading (viewPage, displayHeading, "DISPLAY");

    // The toggle is seeded from the processor without notification, so building the page does not
    // run oneKnobModeOnClick.
    oneKnobToggle.setToggleState (processor.oneKnobMode, juce::dontSendNotification);
    oneKnobToggle.onClick = [this] { oneKnobModeOnClick(); };
    oneKnobToggle.setColour (juce::ToggleButton::textColourId, buttonTextGrey);
    viewPage.addAndMakeVisible (oneKnobToggle);
}

void SettingsPanel::addThemeButton (juce::TextButton& button, int mode)
{
    styleTextButton (button, buttonBlack, buttonTextGrey);
    button.onClick = [this, mode] { themeChoiceOnClick (mode); };
    viewPage.addAndMakeVisible (button);
}

void SettingsPanel::styleThemeButton (juce::TextButton& button, bool selected)
{
    // The accent is read when this is called, so a selected button keeps that colour until it is
    // styled again.
    const auto accent = processorAccent();
    if (selected)
        styleTextButton (button, selectedBackground (accent), accent);
    else
        styleTextButton (button, buttonBlack, buttonTextGrey);
    button.repaint();
}

//==============================================================================
void SettingsPanel::colourSaveToSlotButtons()
{
    // The text colour shows which slots hold a save: accent where processor.presetSlotFilled[i] is
    // set, grey otherwise. This runs on every layout and after each confirmed save.
    for (size_t i = 0; i < saveToSlotButtons.size(); ++i)
    {
        auto& button = saveToSlotButtons[i];
        button.setColour (juce::TextButton::textColourOffId,
                          processor.presetSlotFilled[i] ? lookAndFeel.accent : buttonTextGrey);
        button.repaint();
    }
}

void SettingsPanel::hideSaveConfirmation()
{
    // Clears the flag that layoutViewPage tests and hides all three controls. Every caller then
    // runs resized() so the sections below move back up.
    saveConfirmVisible = false;
    saveConfirmLabel.setVisible (false);
    saveConfirmButton.setVisible (false);
    saveCancelButton.setVisible (false);
}

void SettingsPanel::saveToSlotOnClick (int slot)
{
    // The cast to unsigned turns a negative slot into a huge value, so this single comparison
    // rejects values below 0 as well as above 1.
    if ((unsigned) slot >= slotNames.size())
        return;

    // Only the slot is recorded here. Clicking A and then B before confirming leaves
    // pendingSaveSlot at 1, and the label is rewritten to name B.
    pendingSaveSlot = slot;
    saveConfirmVisible = true;
    saveConfirmLabel.setText (slotNames[(size_t) slot] + VarnuFonts::utf8 (" \xe2\x80\x94 save current settings?"),
                              juce::dontSendNotification);
    saveConfirmLabel.setVisible (true);
    saveConfirmButton.setVisible (true);
    saveCancelButton.setVisible (true);
    // Relayout gives the confirmation row its bounds and pushes the COLOR section and everything
    // below it down by r(54).
    resized();
}

void SettingsPanel::confirmSaveOnClick()
{
    // Any other pending value skips the store, and the click only closes the row.
    if (pendingSaveSlot == 0 || pendingSaveSlot == 1)
    {
        processor.storePresetSlot (pendingSaveSlot);
        // Recolouring at once turns the saved slot's caption to the accent colour.
        colourSaveToSlotButtons();
    }

    // pendingSaveSlot is not cleared; the row is hidden and laid out again whether or not a store
    // happened.
    hideSaveConfirmation();
    resized();
}

void SettingsPanel::cancelSaveOnClick()
{
    hideSaveConfirmation();
    resized();
}

void SettingsPanel::accentButtonOnClick (int index)
{
    setAccentPreset (index);

    // Every accent button is restyled, so only the clicked one looks selected. That button uses
    // its own preset colour rather than processorAccent(). An index that matches no button leaves
    // all of them unselected.
    for (size_t j = 0; j < accentButtons.size(); ++j)
    {
        auto& button = *accentButtons[j];
        if ((int) j == index)
        {
            const auto colour = accentPresets[j].colour();
            styleTextButton (button, selectedBackground (colour), colour);
        }
        else
        {
            styleTextButton (button, buttonBlack, buttonTextGrey);
        }
        button.repaint();
    }
}

void SettingsPanel::themeChoiceOnClick (int mode)
{
    // uiTheme is written before onThemeChange runs, so the callback sees the new mode. lightTheme
    // is true only for mode 1.
    processor.uiTheme = mode;
    lightTheme = mode == 1;

    if (onThemeChange)
        onThemeChange();

    // Both buttons are styled from the stored mode, so at most one is highlighted; a mode other
    // than 0 or 1 highlights neither.
    styleThemeButton (standardThemeButton, processor.uiTheme == 0);
    styleThemeButton (popThemeButton, processor.uiTheme == 1);
}

void SettingsPanel::oneKnobModeOnClick()
{
    // By the time onClick runs, the click has already flipped the toggle, so its current state is
    // the new setting. That setting is stored before the callback fires.
    processor.oneKnobMode = oneKnobToggle.getToggleState();

    if (onKnobModeChange)
        onKnobModeChange();
}

//==============================================================================
void SettingsPanel::applyAccentColour()
{
    // The accent is read once and then pushed into the headings, sliders, toggle ticks and combo
    // box text listed below, including those of the other pages, followed by one repaint.
    const auto a = processorAccent();

    for (auto* heading : { &driveHeading, &clippingHeading, &compHeading, &ampHeading, &delayHeading, &reverbHeading,
                           &ioHeading, &tunerHeading, &doublingHeading, &presetHeading, &colourHeading, &themeHeading,
                           &displayHeading })
        heading->setColour (juce::Label::textColourId, a);

    auto colourSlider = [a] (juce::Slider& slider)
    {
        // A slider's text box, thumb and track all take the same accent.
        for (auto id : { juce::Slider::textBoxTextColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId })
            slider.setColour (id, a);
    };

    // driveRows reach their sliders through a pointer, while the rows listed next hold theirs
    // directly, which is why the two loops dereference differently.
    for (auto& row : driveRows)
        colourSlider (*row.slider);
    for (auto* row : { &fuzzyRow, &creamyRow, &focusRow, &tightRow, &dblDelayRow, &dblSpreadRow, &blendRow,
                       &preampGainRow, &preampVolumeRow, &powerDriveRow, &bassRow, &midRow, &trebleRow, &cabMicRow,
                       &ampVolumeRow, &delayTimeRow, &feedbackRow, &delayMixRow, &delayCharacterRow, &decayRow,
                       &colourRow, &lowCutRow, &highCutRow, &preDelayRow, &reverbMixRow, &inputGainRow,
                       &outputGainRow, &limiterRow, &highPassRow, &lowPassRow, &eqLowRow, &eqMidRow, &eqHighRow,
                       &referencePitchRow })
        colourSlider (row->slider);

    for (auto* toggle : { &driveSwitch, &compSwitch, &ampSwitch, &reverbSwitch, &delaySwitch, &robotToggle,
                          &ch2ExtremeToggle, &sweetenedToggle, &dblOnRow.toggle, &dblSideRow.toggle })
        toggle->setColour (juce::ToggleButton::tickColourId, a);

    for (auto* row : { &diodeTypeRow, &characterRow, &reverbTypeRow })
        row->box.setColour (juce::ComboBox::textColourId, a);

    restyleCompRow();
    repaint();
}

//==============================================================================
void SettingsPanel::layoutViewPage()
{
    // Metrics are taken for the page width less r(12) on each side, and r() scales every spacing
    // value used below.
    const auto m = metricsForWidth (viewPage.getWidth() - 2 * r (12));
    const int X = m.X, W = m.W;

    presetHeading.setBounds (X, r (8), W, 14);
    presetHelpLabel.setBounds (X, r (8) + r (18), W, r (34));
    // The first button row starts below the heading and the help label: r(8) + r(18) + r(38).
    int y = r (8) + r (18) + r (38);

    // Recolouring on every layout keeps the slot captions in step with the processor's filled
    // flags.
    colourSaveToSlotButtons();
    saveToSlotButtons[0].setBounds (X, y, r (80), r (28));
    saveToSlotButtons[1].setBounds (X + r (80) + r (6), y, r (80), r (28));
    y += r (28) + r (8);

    if (saveConfirmVisible)
    {
        // bx centres two buttons of width r(70) with an r(10) gap between them. For example, if W
        // is 300 and r leaves values unchanged, bx is X + (300 - 150) / 2 = X + 75.
        const int bx = X + (W - 2 * r (70) - r (10)) / 2;
        saveConfirmLabel.setBounds (X, y, W, 18);
        saveConfirmButton.setBounds (bx, y + r (22), r (70), r (24));
        saveCancelButton.setBounds (bx + r (70) + r (10), y + r (22), r (70), r (24));
        // The step of r(54) covers the buttons' r(22) offset, their r(24) height and r(8) of space
        // below.
        y += r (54);
    }

    colourHeading.setBounds (X, y + r (4), W, 14);
    y += r (4) + r (18);

    for (size_t i = 0; i < accentButtons.size(); ++i)
        accentButtons[i]->setBounds (X + (int) (i % 3) * (r (80) + r (6)), y + (int) (i / 3) * (r (28) + r (6)),
                                     r (80), r (28));
    // (n + 2) / 3 rounds the row count up, so 7 buttons take 3 rows.
    y += ((int) (accentButtons.size() + 2) / 3) * (r (28) + r (6)) + r (12);

    themeHeading.setBounds (X, y, W, 14);
    y += r (18);
    // The two theme buttons split the width evenly with an r(6) gap between them.
    const int h = (W - r (6)) / 2;
    standardThemeButton.setBounds (X, y, h, r (28));
    popThemeButton.setBounds (X + h + r (6), y, h, r (28));
    y += r (28) + r (12);

    displayHeading.setBounds (X, y, W, 14);
    y += r (18);
    oneKnobToggle.setBounds (X, y, W, r (22));
}
