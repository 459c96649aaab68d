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
//
// A control is bound to its parameter only when the parameter tree holds the
// ID (the host-visible parameters); any other control keeps the framework's
// default state and writes nothing. Every attachment is declared after the
// control it binds, so it is always destroyed first.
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

    // The attachments, or nothing when the tree does not hold the ID.
    static std::unique_ptr<ComboBoxAttachment> makeComboBoxAttachment (juce::AudioProcessorValueTreeState& tree,
                                                                       const juce::String& parameterId,
                                                                       juce::ComboBox& box);
    static std::unique_ptr<ButtonAttachment> makeButtonAttachment (juce::AudioProcessorValueTreeState& tree,
                                                                   const juce::String& parameterId,
                                                                   juce::Button& button);

    //==========================================================================
    // Click callbacks.
    void driveBypassToggleOnClick();
    void driveDefaultOnClick();
    void compressorDefaultOnClick();
    void ampDefaultOnClick();
    void delayDefaultOnClick();
    void reverbDefaultOnClick();
    void inputOutputDefaultOnClick();
    void doublerDefaultOnClick();
    void saveToSlotOnClick (int slot);
    void confirmSaveOnClick();
    void cancelSaveOnClick();
    void accentButtonOnClick (int index);
    void themeChoiceOnClick (int mode);
    void oneKnobModeOnClick();

    // One entry of a reset list: a value in the parameter's real units.
    struct ResetValue
    {
        const char* parameterId;
        float value;
        bool normalised = false;   // written as it stands, without the range
    };

    //==========================================================================
    // A generated slider row: slider, title, description and the slider's
    // attachment (declared last, so it goes first).
    struct KnobRow
    {
        std::unique_ptr<juce::Slider> slider;
        std::unique_ptr<juce::Label> title;
        std::unique_ptr<juce::Label> description;
        std::unique_ptr<SliderAttachment> attachment;
    };

    // A hand-built slider row, held by value. Rows without a description
    // never show theirs.
    struct SliderRow
    {
        juce::Slider slider;
        juce::Label title, description;
        std::unique_ptr<SliderAttachment> attachment;
    };

    // A titled combo box (its description shown only where the page has one).
    struct ComboRow
    {
        juce::ComboBox box;
        juce::Label title, description;
        std::unique_ptr<ComboBoxAttachment> attachment;
    };

    // Title and description over a text toggle.
    struct ToggleRow
    {
        explicit ToggleRow (const juce::String& toggleText) : toggle (toggleText) {}

        juce::Label title, description;
        juce::ToggleButton toggle;
        std::unique_ptr<ButtonAttachment> attachment;
    };

    // A scrollable page: a viewport showing a content component it does not own.
    struct ScrollPage
    {
        juce::Viewport viewport;
        juce::Component content;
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

    // DRIVE page.
    std::vector<KnobRow> driveRows;
    ComboRow diodeTypeRow;
    SliderRow fuzzyRow, creamyRow, focusRow, tightRow;
    juce::ToggleButton robotToggle { "Robot" };
    std::unique_ptr<ButtonAttachment> robotAttachment;
    juce::ToggleButton ch2ExtremeToggle { "CH2 Extreme" };
    std::unique_ptr<ButtonAttachment> ch2ExtremeAttachment;
    juce::TextButton driveDefaultButton { "Default" };
    juce::Label driveHeading, clippingHeading;

    // VIEW page.
    std::vector<std::unique_ptr<juce::TextButton>> accentButtons;
    juce::Label colourHeading, themeHeading;
    juce::TextButton standardThemeButton { "Standard" }, popThemeButton { "POP" };
    juce::Label displayHeading;
    juce::ToggleButton oneKnobToggle { "1-Knob mode (legacy)" };
    juce::Label presetHeading, presetHelpLabel;
    std::array<juce::TextButton, 2> saveToSlotButtons;
    bool saveConfirmVisible = false;
    int pendingSaveSlot = -1;
    juce::Label saveConfirmLabel;
    juce::TextButton saveConfirmButton { "Save" }, saveCancelButton { "Cancel" };

    // I/O page, DOUBLING section.
    juce::Label doublingHeading;
    SliderRow dblDelayRow;
    ToggleRow dblSideRow { "Delay Right" };
    ToggleRow dblOnRow { "On" };
    SliderRow dblSpreadRow;
    juce::TextButton doublerDefaultButton { "Default" };

    // COMP page.
    ScrollPage compPage;
    juce::Label compHeading;
    SliderRow compRow, blendRow;
    juce::TextButton compDefaultButton { "Default" };

    // AMP page.
    ScrollPage ampPage;
    juce::Label ampHeading;
    SliderRow preampGainRow, preampVolumeRow, powerDriveRow, bassRow, midRow, trebleRow, cabMicRow, ampVolumeRow;
    ComboRow characterRow;
    juce::TextButton ampDefaultButton { "Default" };

    // DELAY page.
    ScrollPage delayPage;
    juce::Label delayHeading;
    SliderRow delayTimeRow, feedbackRow, delayMixRow, delayCharacterRow;
    juce::TextButton delayDefaultButton { "Default" };

    // REVERB page: its rows come before its viewport.
    ComboRow reverbTypeRow;
    SliderRow decayRow, colourRow, lowCutRow, highCutRow, preDelayRow, reverbMixRow;
    ScrollPage reverbPage;
    juce::Label reverbHeading;
    juce::TextButton reverbDefaultButton { "Default" };

    // I/O page, INPUT / OUTPUT and TUNER sections.
    ScrollPage ioPage;
    juce::Label ioHeading;
    SliderRow inputGainRow, outputGainRow, limiterRow, highPassRow, lowPassRow, eqLowRow, eqMidRow, eqHighRow;
    juce::TextButton ioDefaultButton { "Default" };
    juce::Label tunerHeading;
    SliderRow referencePitchRow;
    juce::ToggleButton sweetenedToggle { "Sweetened" };
    std::unique_ptr<ButtonAttachment> sweetenedAttachment;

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
    // The metrics of one page at the current scale (X, W, T, D, S, N).
    struct Metrics
    {
        int X, W, T, D, S, N;
    };

    int r (float n) const { return juce::roundToInt (n * scale); }
    Metrics metricsForWidth (int contentWidth) const;
    Metrics metricsFor (const juce::Viewport& viewport) const;
    juce::Colour processorAccent() const;

    void buildTabs();
    static void setUpScrollPage (ScrollPage& page);

    // Page builders, in the order the constructor runs them.
    void buildDrivePage();
    void buildViewPage();
    void buildCompressorPage();
    void buildAmpPage();
    void buildDelayPage();
    void buildReverbPage();
    void buildInputOutputPage();

    // Row builders: each styles and adds the title, the description (where
    // there is one) and the slider to its page, then binds the slider. Texts
    // are UTF-8.
    void addParamRow (juce::Label& title, const char* titleText, juce::Label& description, const char* descriptionText,
                      juce::Slider& slider, const char* parameterId, std::unique_ptr<SliderAttachment>& attachment);
    void addTightRow();
    void addParamRowCompact (SliderRow& row, const char* titleText, const char* descriptionText,
                             const char* parameterId);
    void addParamRowWithSuffix (SliderRow& row, const char* titleText, const char* descriptionText,
                                const char* parameterId, const char* suffix);
    void addEqRow (SliderRow& row, const char* titleText, const char* parameterId);
    void addDescribedRow (SliderRow& row, const char* titleText, const char* descriptionText, const char* parameterId,
                          const char* suffix);
    // The AMP and REVERB rows: no suffix.
    void addInlineRow (juce::Component& page, SliderRow& row, const char* titleText, const char* descriptionText,
                       const char* parameterId);
    // What every slider row shares; a null description text means none.
    void addSliderRow (juce::Component& page, juce::Label& title, const char* titleText, juce::Label& description,
                       const char* descriptionText, juce::Slider& slider, const char* parameterId,
                       std::unique_ptr<SliderAttachment>& attachment, int valueBoxWidth, const char* suffix);
    void addComboRow (juce::Component& page, ComboRow& row, const char* titleText, const char* descriptionText,
                      const char* parameterId, const juce::StringArray& items);
    void addToggleRow (juce::Component& page, ToggleRow& row, const char* titleText, const char* descriptionText,
                       const char* parameterId);
    void addSectionSwitch (juce::Component& page, juce::ToggleButton& sectionSwitch,
                           std::unique_ptr<ButtonAttachment>& attachment, const char* parameterId);
    void addTextToggle (juce::Component& page, juce::ToggleButton& toggle, std::unique_ptr<ButtonAttachment>& attachment,
                        const char* parameterId);
    void addDefaultButton (juce::Component& page, juce::TextButton& button, juce::Colour textColour,
                           std::function<void()> onClick);
    void addHeading (juce::Component& page, juce::Label& heading, const juce::String& text);

    static void styleHeading (juce::Label& heading, const juce::String& text);
    static void styleTitle (juce::Label& title, const juce::String& text);
    static void styleDescription (juce::Label& description, const juce::String& text);
    static void styleSlider (juce::Slider& slider, int valueBoxWidth, const juce::String& suffix);
    static void styleTextButton (juce::TextButton& button, juce::Colour background, juce::Colour text);

    void addThemeButton (juce::TextButton& button, int mode);
    void styleThemeButton (juce::TextButton& button, bool selected);
    void colourSaveToSlotButtons();
    void hideSaveConfirmation();
    void restyleCompRow();

    // Layout, run for every page by resized.
    void placeRow (int& y, const Metrics& m, juce::Label& title, juce::Label* description, juce::Component& control,
                   int controlHeight, int step) const;
    void placeSliderRow (int& y, const Metrics& m, SliderRow& row, bool withDescription) const;
    void layoutRow (size_t index, int& y, const Metrics& m);
    void layoutKnobGroup (std::initializer_list<SliderRow*> rows, int& y, const Metrics& m) const;
    void placeSectionHeader (const Metrics& m, juce::Label& heading, juce::ToggleButton* sectionSwitch) const;
    void layoutDrivePage();
    void layoutCompressorPage();
    void layoutAmpPage();
    void layoutDelayPage();
    void layoutReverbPage();
    void layoutInputOutputPage();
    void layoutViewPage();

    // The two kinds of reset: every host parameter whose ID starts with one
    // of the prefixes back to its own default, or a list of real values.
    // One complete change gesture around a normalised write, as every
    // control of the editor writes.
    static void oneShotNormalised (juce::RangedAudioParameter& parameter, float normalised);
    void resetByPrefixes (std::initializer_list<const char*> prefixes);
    void resetToValues (const ResetValue* values, size_t count);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};
