// The settings panel on each of its seven tabs, at the sizes it would have
// in a 400 and a 1000 pixel editor, with the VIEW page's confirmation row
// and a chosen colour and theme.

#include "tools/snapshots/Snapshots.h"

#include "shared/processor/VarnuProcessor.h"
#include "shared/settings/SettingsPanel.h"

namespace
{
    // The panel's size in a 400 and in a 1000 pixel editor.
    const std::vector<juce::Point<int>> panelSizes { { 376, 348 }, { 940, 870 } };

    // Owns a processor, the look-and-feel and the panel on one tab.
    class PanelHolder : public juce::Component
    {
    public:
        PanelHolder (int tab, std::function<void (VarnuProcessor&, SettingsPanel&)> setUpToUse)
            : setUp (std::move (setUpToUse)), tabIndex (tab)
        {
            processor.uiTheme = lightTheme ? 1 : 0;
            setLookAndFeel (&lookAndFeel);
            addAndMakeVisible (panel);
        }

        ~PanelHolder() override { setLookAndFeel (nullptr); }

        void resized() override
        {
            panel.setScale ((float) getWidth() / 376.0f);
            panel.setBounds (getLocalBounds());
            panel.tabs.setCurrentTabIndex (tabIndex);
            if (setUp != nullptr)
                std::exchange (setUp, nullptr) (processor, panel);
        }

    private:
        VarnuProcessor processor;
        VarnuLookAndFeel lookAndFeel;
        SettingsPanel panel { processor, lookAndFeel };
        std::function<void (VarnuProcessor&, SettingsPanel&)> setUp;
        int tabIndex;
    };

    void registerPanel (const juce::String& name, int tab,
                        std::function<void (VarnuProcessor&, SettingsPanel&)> setUp = nullptr)
    {
        RegisterSnapshot (juce::String ("settings_") + name, panelSizes,
                          [tab, setUp] (juce::Point<int>) { return std::make_unique<PanelHolder> (tab, setUp); });
    }

    struct SettingsPanelEntries
    {
        SettingsPanelEntries()
        {
            for (int tab = 0; tab < (int) SettingsPanel::settingsTabs.size(); ++tab)
                registerPanel (juce::String (SettingsPanel::settingsTabs[(size_t) tab]).replace ("/", "").toLowerCase(),
                               tab);

            registerPanel ("view_confirm_blue_pop", 6, [] (VarnuProcessor& processor, SettingsPanel& panel)
            {
                processor.storePresetSlot (0);
                panel.accentButtonOnClick (2);
                panel.themeChoiceOnClick (lightTheme ? 1 : 0);
                panel.saveToSlotOnClick (1);
            });

            registerPanel ("drive_blue_switched_on", 0, [] (VarnuProcessor& processor, SettingsPanel& panel)
            {
                processor.apvts.getParameter ("drive_on")->setValueNotifyingHost (1.0f);
                panel.setAccentPreset (2);
                panel.refreshOnOpen();
            });
        }
    } settingsPanelEntries;
}
