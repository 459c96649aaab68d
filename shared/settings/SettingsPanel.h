#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/controls/AutoResizeTabs.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VarnuProcessor;

// The tabbed panel of detailed controls: one scrollable page of parameter
// rows per section of the chain (DRIVE, COMP, AMP, DELAY, REVERB, I/O) and a
// VIEW page with the A/B save, accent colour, theme and one-knob options.
//
// The editor builds it once as a hidden child without a size. Its attachments
// keep its controls in step with the parameters all the same, setScale sets
// the look-and-feel's font scale for the whole editor, and setAccentPreset is
// how the editor's colour button changes the accent. The panel talks to the
// processor directly and to the editor only through the five callbacks.
// Message thread only (paint may also run on the render thread under the
// message-manager lock).
class SettingsPanel : public juce::Component
{
public:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    // Tabs in this order; the editor selects one by its index.
    static constexpr std::array<const char*, 7> settingsTabs { "DRIVE", "COMP", "AMP", "DELAY", "REVERB", "I/O", "VIEW" };

    SettingsPanel (VarnuProcessor& processor, VarnuLookAndFeel& lookAndFeel);
    ~SettingsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The editor's scale (width / 400), on every editor layout. It is also the
    // look-and-feel's font scale, for every control of the editor.
    void setScale (float newScale);
    // Brings the panel up to date when its owner opens it.
    void refreshOnOpen();
    // Gives every accent-coloured control of the panel the processor's accent.
    void applyAccentColour();
    // Makes accent preset 0..7 the accent everywhere; other indices do nothing.
    void setAccentPreset (int index);

    // A generated slider row: slider, title, description and the slider's
    // attachment (declared last, so it goes first).
    struct KnobRow
    {
        std::unique_ptr<juce::Slider> slider;
        std::unique_ptr<juce::Label> title;
        std::unique_ptr<juce::Label> description;
        std::unique_ptr<SliderAttachment> attachment;
    };

    // A scrollable page: a viewport showing a content component it does not own.
    struct ScrollPage
    {
        juce::Component content;
        juce::Viewport viewport;
    };

    //==========================================================================
    std::function<void()> onToggleRequest;
    std::function<void()> onRefreshRequest;
    std::function<void()> onKnobModeChange;
    std::function<void()> onAccentChange;
    std::function<void()> onThemeChange;

    VarnuProcessor& processor;
    VarnuLookAndFeel& lookAndFeel;
    float scale = 1.0f;

    std::vector<KnobRow> driveRows;

    // VIEW page.
    std::vector<std::unique_ptr<juce::TextButton>> accentButtons;
    std::array<juce::TextButton, 2> saveToSlotButtons;
    bool saveConfirmVisible = false;
    int pendingSaveSlot = -1;
    juce::Label saveConfirmLabel;
    juce::TextButton saveConfirmButton { "Save" }, saveCancelButton { "Cancel" };

    ScrollPage compPage, ampPage, delayPage, reverbPage, ioPage;

    AutoResizeTabs tabs;
    juce::Component driveContent;
    juce::Viewport driveViewport;
    juce::Component viewPage;

    juce::ToggleButton driveSwitch, compSwitch;
    std::unique_ptr<ButtonAttachment> compSwitchAttachment;
    juce::ToggleButton ampSwitch;
    std::unique_ptr<ButtonAttachment> ampSwitchAttachment;
    juce::ToggleButton reverbSwitch;
    std::unique_ptr<ButtonAttachment> reverbSwitchAttachment;
    juce::ToggleButton delaySwitch;
    std::unique_ptr<ButtonAttachment> delaySwitchAttachment;

private:
    int r (float n) const { return juce::roundToInt (n * scale); }
    void buildTabs();
    static void setUpScrollPage (ScrollPage& page);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};
