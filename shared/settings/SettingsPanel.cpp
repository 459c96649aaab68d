// The settings panel's frame: construction, tabs, painting, the layout frame,
// scaling, the refresh on opening, the accent presets, and the styles and row
// builders that every page shares.

#include "shared/settings/SettingsPanel.h"

#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"
#include "shared/settings/AccentPresets.h"

namespace
{
    // The build-time accent that the style helpers give headings, value text, combo text and ticks
    // when a row is created.
    const juce::Colour defaultAccent (0xffe8872a);
    const juce::Colour titleGrey (0xffbbbbbb);
    const juce::Colour descriptionGrey (0xff555555);
    const juce::Colour buttonBlack (0xff1a1a1a);
}

// The pages are built first, while scale is still 1, so every r () call during building returns
// its number unchanged. buildTabs runs last because it hands the finished viewports to the tab
// component.
SettingsPanel::SettingsPanel (VarnuProcessor& p, VarnuLookAndFeel& lnf)
    : processor (p), lookAndFeel (lnf)
{
    buildDrivePage();
    buildViewPage();
    buildCompressorPage();
    buildAmpPage();
    buildDelayPage();
    buildReverbPage();
    buildInputOutputPage();

    // The DRIVE page uses its own viewport and content rather than a ScrollPage, so it is wired
    // here by hand. Passing false leaves ownership of the content with the panel.
    driveViewport.setViewedComponent (&driveContent, false);
    driveViewport.setScrollBarsShown (true, false);

    buildTabs();
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::setUpScrollPage (ScrollPage& page)
{
    // false tells the viewport not to delete the content, which is a member of the ScrollPage.
    // Only the vertical bar is shown.
    page.viewport.setViewedComponent (&page.content, false);
    page.viewport.setScrollBarsShown (true, false);
}

void SettingsPanel::buildTabs()
{
    tabs.setColour (juce::TabbedComponent::backgroundColourId, juce::Colour (0xff0e0e0e));
    tabs.setColour (juce::TabbedButtonBar::tabTextColourId, titleGrey);
    // The tab bar depth is a fixed 42 pixels and does not follow setScale.
    tabs.setTabBarDepth (42);
    tabs.setOrientation (juce::TabbedButtonBar::TabsAtTop);

    // Clearing first means a second call rebuilds the tabs instead of adding seven more.
    tabs.clearTabs();
    const juce::Colour tabColour (0xff0e0e0e);
    // Must hold one component per entry of settingsTabs, in the same order, because the loop
    // indexes both arrays with the same i. For example, entry 5 is the I/O viewport for the tab
    // "I/O".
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
    // The outline is inset half a pixel so the one-pixel stroke falls on whole pixels. jmax keeps
    // the size from going negative while the panel has no size yet; the corner radius is 12.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) getWidth() - 1.0f),
                            juce::jmax (0.0f, (float) getHeight() - 1.0f), 12.0f, 1.0f);
}

//==============================================================================
SettingsPanel::Metrics SettingsPanel::metricsForWidth (int contentWidth) const
{
    // A page narrower than its margins gets no width rather than a negative one.
    return { r (12), juce::jmax (0, contentWidth), r (11), r (10), r (18), r (20) };
}

// Subtracts both r (12) margins plus 8 pixels. A 400-pixel viewport at scale 1 gives a content
// width of 400 - 32 = 368.
SettingsPanel::Metrics SettingsPanel::metricsFor (const juce::Viewport& viewport) const
{
    // Room is left for the vertical scroll bar.
    return metricsForWidth (viewport.getWidth() - (2 * r (12) + 8));
}

void SettingsPanel::resized()
{
    // The tabs sit 4 pixels inside each edge. jmax keeps their size at zero rather than negative
    // for a panel under 8 pixels.
    tabs.setBounds (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));

    // Every page, showing or not, with the width it has now; the tab change
    // that brings a page up calls this again once that page has its size.
    layoutDrivePage();
    layoutCompressorPage();
    layoutAmpPage();
    layoutDelayPage();
    layoutReverbPage();
    layoutInputOutputPage();
    layoutViewPage();
}

// Stacks title, optional description and control at x = m.X with full width m.W, and moves y past
// them. The control height and the step are separate, so step minus controlHeight is the gap below
// the control.
void SettingsPanel::placeRow (int& y, const Metrics& m, juce::Label& title, juce::Label* description,
                              juce::Component& control, int controlHeight, int step) const
{
    title.setBounds (m.X, y, m.W, m.T);
    y += m.T;

    // With no description, nothing is placed here and y skips only the title, so the row is m.D
    // shorter.
    if (description != nullptr)
    {
        description->setBounds (m.X, y, m.W, m.D);
        y += m.D;
    }

    control.setBounds (m.X, y, m.W, controlHeight);
    // At scale 1, a described slider row starting at y 26 puts the title at 26, the description at
    // 37 and the slider at 47 with height 18, leaving y at 67.
    y += step;
}

void SettingsPanel::placeSliderRow (int& y, const Metrics& m, SliderRow& row, bool withDescription) const
{
    // Slider rows always use m.S for the slider height and m.N for the step: 18 and 20 at scale 1,
    // a 2-pixel gap.
    placeRow (y, m, row.title, withDescription ? &row.description : nullptr, row.slider, m.S, m.N);
}

void SettingsPanel::layoutKnobGroup (std::initializer_list<SliderRow*> rows, int& y, const Metrics& m) const
{
    // A row whose slider is not visible is skipped and takes no space; every row that is placed
    // gets its description.
    for (auto* row : rows)
        if (row->slider.isVisible())
            placeSliderRow (y, m, *row, true);
}

void SettingsPanel::placeSectionHeader (const Metrics& m, juce::Label& heading, juce::ToggleButton* sectionSwitch) const
{
    // The switch starts 10 pixels before the right edge of the content width and is 30 wide, so it
    // reaches 20 pixels into the right margin. Its offsets and size are unscaled; only its top, r
    // (8), follows the scale.
    if (sectionSwitch != nullptr)
        sectionSwitch->setBounds (m.X + m.W - 10, r (8), 30, 14);
    // The heading spans the full width at the same top, so it overlaps the switch's left part.
    heading.setBounds (m.X, r (8), m.W, 14);
}

//==============================================================================
void SettingsPanel::setScale (float newScale)
{
    // Stored first, because every r () call below reads scale.
    scale = newScale;
    lookAndFeel.scale = newScale;

    // Heading, title and description fonts are the build-time sizes 8, 7 and 6.5 times the scale,
    // so calling this with 1 restores the sizes the style helpers set.
    for (auto* heading : { &driveHeading, &clippingHeading, &delayHeading, &presetHeading, &colourHeading,
                           &compHeading, &ampHeading, &reverbHeading, &ioHeading, &tunerHeading, &doublingHeading })
        heading->setFont (VarnuFonts::bold (8.0f * newScale));

    auto scaleLabels = [newScale] (juce::Label& title, juce::Label& description)
    {
        title.setFont (VarnuFonts::plain (7.0f * newScale));
        description.setFont (VarnuFonts::plain (6.5f * newScale));
    };

    // The generated DRIVE rows hold their labels through unique_ptr, hence the dereference.
    for (auto& row : driveRows)
        scaleLabels (*row.title, *row.description);
    scaleLabels (diodeTypeRow.title, diodeTypeRow.description);

    // Named because it is walked twice, once for the labels and once for the value boxes. Its
    // pointers refer to members, so they stay valid for the whole call.
    std::initializer_list<SliderRow*> pageSliderRows {
        &compRow,        &blendRow,     &preampGainRow,   &preampVolumeRow, &powerDriveRow,     &bassRow,
        &midRow,         &trebleRow,    &cabMicRow,       &ampVolumeRow,    &delayTimeRow,      &feedbackRow,
        &delayMixRow,    &delayCharacterRow, &decayRow,   &colourRow,       &lowCutRow,         &highCutRow,
        &preDelayRow,    &reverbMixRow, &inputGainRow,    &outputGainRow,   &limiterRow,        &highPassRow,
        &lowPassRow,     &eqLowRow,     &eqMidRow,        &eqHighRow,       &referencePitchRow, &dblSpreadRow,
        &dblDelayRow,
    };

    for (auto* row : pageSliderRows)
        scaleLabels (row->title, row->description);
    // For combo and toggle rows, only the labels are resized here.
    for (auto* row : { &characterRow, &reverbTypeRow })
        scaleLabels (row->title, row->description);
    for (auto* row : { &dblOnRow, &dblSideRow })
        scaleLabels (row->title, row->description);

    // The preset help text starts from size 9 at scale 1.
    presetHelpLabel.setFont (VarnuFonts::plain (9.0f * newScale));

    // The value boxes follow the scale, except on the four hand-built DRIVE
    // rows, which keep the sizes they were built with.
    for (auto* row : pageSliderRows)
        row->slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, r (52), r (18));
    // At scale 1.5 each value box becomes 78 by 27, where styleSlider built it at 52 by 18.
    for (auto& row : driveRows)
        row.slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, r (52), r (18));
}

void SettingsPanel::refreshOnOpen()
{
    // Re-applies the processor's stored accent, recolours the save-slot buttons and closes any
    // open save confirmation each time the panel opens.
    applyAccentColour();
    colourSaveToSlotButtons();
    hideSaveConfirmation();

    // The DRIVE switch has no attachment, so it is synced by hand and shows on when the bypass
    // parameter is off. dontSendNotification keeps this from notifying the button's listeners or
    // click handler.
    driveSwitch.setToggleState (! processor.paramOn (ParamId::bypass), juce::dontSendNotification);
}

juce::Colour SettingsPanel::processorAccent() const
{
    // Builds an opaque colour from the three components the processor stores; setAccentPreset
    // writes them.
    return juce::Colour ((juce::uint8) processor.accentR, (juce::uint8) processor.accentG,
                         (juce::uint8) processor.accentB);
}

void SettingsPanel::setAccentPreset (int index)
{
    // The unsigned cast turns a negative index into a huge one, so this single test rejects both
    // cases. For example, -1 becomes the largest unsigned value and fails just as an index past
    // the end does.
    if ((unsigned) index >= accentPresets.size())
        return;

    const auto& preset = accentPresets[(size_t) index];
    // The preset goes into the processor first, because processorAccent reads the accent back from
    // there.
    processor.accentR = preset.red;
    processor.accentG = preset.green;
    processor.accentB = preset.blue;
    processor.levelColor = false;

    // The look-and-feel gets the same three components, so the controls it draws follow the preset
    // too.
    lookAndFeel.setAccentColour (preset.red, preset.green, preset.blue);

    // Runs after the processor and look-and-feel are updated, so the panel's controls pick up the
    // new values.
    applyAccentColour();

    // The callback is optional; calling an empty std::function would throw, hence the check.
    if (onAccentChange)
        onAccentChange();
}

//==============================================================================
std::unique_ptr<SettingsPanel::ComboBoxAttachment>
    SettingsPanel::makeComboBoxAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                           juce::ComboBox& box)
{
    // An ID the tree does not hold yields an empty pointer and leaves the box unbound, in its
    // default state.
    if (tree.getParameter (parameterId) == nullptr)
        return {};
    return std::make_unique<ComboBoxAttachment> (tree, parameterId, box);
}

std::unique_ptr<SettingsPanel::ButtonAttachment>
    SettingsPanel::makeButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                         juce::Button& button)
{
    // The same rule for buttons: no parameter, no attachment.
    if (tree.getParameter (parameterId) == nullptr)
        return {};
    return std::make_unique<ButtonAttachment> (tree, parameterId, button);
}

void SettingsPanel::styleHeading (juce::Label& heading, const juce::String& text)
{
    heading.setText (text, juce::dontSendNotification);
    // Unscaled size 8; setScale replaces it with 8 times the scale.
    heading.setFont (VarnuFonts::bold (8.0f));
    heading.setColour (juce::Label::textColourId, defaultAccent);
}

void SettingsPanel::styleTitle (juce::Label& title, const juce::String& text)
{
    title.setText (text, juce::dontSendNotification);
    title.setColour (juce::Label::textColourId, titleGrey);
    // Size 7 here and 6.5 for descriptions below; setScale multiplies the same numbers.
    title.setFont (VarnuFonts::plain (7.0f));
}

void SettingsPanel::styleDescription (juce::Label& description, const juce::String& text)
{
    description.setText (text, juce::dontSendNotification);
    description.setColour (juce::Label::textColourId, descriptionGrey);
    description.setFont (VarnuFonts::plain (6.5f));
}

void SettingsPanel::styleSlider (juce::Slider& slider, int valueBoxWidth, const juce::String& suffix)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    // The value box height of 18 is unscaled here; setScale later resets it to r (18).
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, valueBoxWidth, 18);
    slider.setColour (juce::Slider::textBoxTextColourId, defaultAccent);
    // Zero alpha makes the value box background and outline transparent.
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    // An empty suffix is skipped, so the slider keeps whatever suffix it already had.
    if (suffix.isNotEmpty())
        slider.setTextValueSuffix (suffix);
}

void SettingsPanel::styleTextButton (juce::TextButton& button, juce::Colour background, juce::Colour text)
{
    button.setColour (juce::TextButton::buttonColourId, background);
    button.setColour (juce::TextButton::textColourOffId, text);
}

void SettingsPanel::addHeading (juce::Component& page, juce::Label& heading, const juce::String& text)
{
    styleHeading (heading, text);
    page.addAndMakeVisible (heading);
}

// Styles, then adds, then binds. The description label is styled and added only when there is
// text, so with a null text it stays an unused member.
void SettingsPanel::addSliderRow (juce::Component& page, juce::Label& title, const char* titleText,
                                  juce::Label& description, const char* descriptionText, juce::Slider& slider,
                                  const char* parameterId, std::unique_ptr<SliderAttachment>& attachment,
                                  int valueBoxWidth, const char* suffix)
{
    styleTitle (title, VarnuFonts::utf8 (titleText));
    if (descriptionText != nullptr)
        styleDescription (description, VarnuFonts::utf8 (descriptionText));
    styleSlider (slider, valueBoxWidth, VarnuFonts::utf8 (suffix));

    page.addAndMakeVisible (title);
    if (descriptionText != nullptr)
        page.addAndMakeVisible (description);
    page.addAndMakeVisible (slider);

    // Any earlier attachment is dropped first, so the slider is bound to at most one parameter.
    // With an unknown ID it stays unbound, in the slider's default range.
    attachment.reset();
    if (processor.apvts.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<SliderAttachment> (processor.apvts, parameterId, slider);
}

void SettingsPanel::addComboRow (juce::Component& page, ComboRow& row, const char* titleText,
                                 const char* descriptionText, const char* parameterId, const juce::StringArray& items)
{
    styleTitle (row.title, VarnuFonts::utf8 (titleText));
    page.addAndMakeVisible (row.title);

    if (descriptionText != nullptr)
    {
        styleDescription (row.description, VarnuFonts::utf8 (descriptionText));
        page.addAndMakeVisible (row.description);
    }

    row.box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    row.box.setColour (juce::ComboBox::textColourId, defaultAccent);
    row.box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff333333));
    // Item IDs start at 1 because a ComboBox reserves ID 0 for no selection. Calling this twice on
    // one row would add the items again.
    row.box.addItemList (items, 1);
    page.addAndMakeVisible (row.box);

    row.attachment = makeComboBoxAttachment (processor.apvts, parameterId, row.box);
}

void SettingsPanel::addTextToggle (juce::Component& page, juce::ToggleButton& toggle,
                                   std::unique_ptr<ButtonAttachment>& attachment, const char* parameterId)
{
    // The toggle's caption comes from its constructor; only its colours are set here.
    toggle.setColour (juce::ToggleButton::textColourId, titleGrey);
    toggle.setColour (juce::ToggleButton::tickColourId, defaultAccent);
    page.addAndMakeVisible (toggle);
    attachment = makeButtonAttachment (processor.apvts, parameterId, toggle);
}

void SettingsPanel::addToggleRow (juce::Component& page, ToggleRow& row, const char* titleText,
                                  const char* descriptionText, const char* parameterId)
{
    styleTitle (row.title, VarnuFonts::utf8 (titleText));
    // Unlike addSliderRow, the description is always styled and added, so every toggle row is
    // built with one.
    styleDescription (row.description, VarnuFonts::utf8 (descriptionText));
    page.addAndMakeVisible (row.title);
    page.addAndMakeVisible (row.description);
    addTextToggle (page, row.toggle, row.attachment, parameterId);
}

void SettingsPanel::addSectionSwitch (juce::Component& page, juce::ToggleButton& sectionSwitch,
                                      std::unique_ptr<ButtonAttachment>& attachment, const char* parameterId)
{
    // The section switch has no caption, only an accent-coloured tick.
    sectionSwitch.setColour (juce::ToggleButton::tickColourId, defaultAccent);
    page.addAndMakeVisible (sectionSwitch);
    attachment = makeButtonAttachment (processor.apvts, parameterId, sectionSwitch);
}

void SettingsPanel::addDefaultButton (juce::Component& page, juce::TextButton& button, juce::Colour textColour,
                                      std::function<void()> onClick)
{
    styleTextButton (button, buttonBlack, textColour);
    button.onClick = std::move (onClick);
    page.addAndMakeVisible (button);
}
