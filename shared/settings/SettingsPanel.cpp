#include "shared/settings/SettingsPanel.h"

#include "shared/processor/VarnuProcessor.h"
#include "shared/settings/AccentPresets.h"

SettingsPanel::SettingsPanel (VarnuProcessor& p, VarnuLookAndFeel& lnf)
    : processor (p), lookAndFeel (lnf)
{
    for (auto* page : { &compPage, &ampPage, &delayPage, &reverbPage, &ioPage })
        setUpScrollPage (*page);

    driveViewport.setViewedComponent (&driveContent, false);
    driveViewport.setScrollBarsShown (true, false);

    buildTabs();
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::setUpScrollPage (ScrollPage& page)
{
    page.viewport.setViewedComponent (&page.content, false);
    page.viewport.setScrollBarsShown (true, false);
}

void SettingsPanel::buildTabs()
{
    tabs.setColour (juce::TabbedComponent::backgroundColourId, juce::Colour (0xff0e0e0e));
    tabs.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xffbbbbbb));
    tabs.setTabBarDepth (42);
    tabs.setOrientation (juce::TabbedButtonBar::TabsAtTop);

    tabs.clearTabs();
    const juce::Colour tabColour (0xff0e0e0e);
    juce::Component* pages[] = { &driveViewport, &compPage.viewport, &ampPage.viewport, &delayPage.viewport,
                                 &reverbPage.viewport, &ioPage.viewport, &viewPage };
    for (size_t i = 0; i < settingsTabs.size(); ++i)
        tabs.addTab (settingsTabs[i], tabColour, pages[i], false);
    tabs.setCurrentTabIndex (0);

    addAndMakeVisible (tabs);
}

void SettingsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xf50e0e0e));
    g.setColour (juce::Colour (0xff333333));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) getWidth() - 1.0f),
                            juce::jmax (0.0f, (float) getHeight() - 1.0f), 12.0f, 1.0f);
}

void SettingsPanel::resized()
{
    tabs.setBounds (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));
}

void SettingsPanel::setScale (float newScale)
{
    scale = newScale;
    lookAndFeel.scale = newScale;
}

void SettingsPanel::refreshOnOpen()
{
    applyAccentColour();

    for (size_t i = 0; i < saveToSlotButtons.size(); ++i)
    {
        auto& button = saveToSlotButtons[i];
        button.setColour (juce::TextButton::textColourOffId,
                          processor.presetSlotFilled[i] ? lookAndFeel.accent : juce::Colour (0xffbbbbbb));
        button.repaint();
    }

    saveConfirmVisible = false;
    saveConfirmLabel.setVisible (false);
    saveConfirmButton.setVisible (false);
    saveCancelButton.setVisible (false);

    driveSwitch.setToggleState (! processor.paramOn (ParamId::bypass), juce::dontSendNotification);
}

void SettingsPanel::applyAccentColour()
{
    repaint();
}

void SettingsPanel::setAccentPreset (int index)
{
    if ((unsigned) index >= accentPresets.size())
        return;

    const auto& preset = accentPresets[(size_t) index];
    processor.accentR = preset.red;
    processor.accentG = preset.green;
    processor.accentB = preset.blue;
    processor.levelColor = false;

    lookAndFeel.setAccentColour (preset.red, preset.green, preset.blue);

    applyAccentColour();

    if (onAccentChange)
        onAccentChange();
}
