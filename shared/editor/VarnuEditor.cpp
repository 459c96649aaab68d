// The editor's construction, window size and destruction.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

#include <BinaryData.h>

// The default display query: the primary display's user area, or nullopt when the desktop reports
// no primary display.
std::function<std::optional<juce::Rectangle<int>>()> VarnuEditor::primaryDisplayUserArea =
    []() -> std::optional<juce::Rectangle<int>>
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return std::nullopt;
};

// Worked example: a 1920x1080 user area gives s = 1080 - 40 = 1040, so maximum = 1040 and the
// default is 1000. A stored size of 1200 is clamped to 1040, and a stored size of 0 takes the
// default. With no display, s = 1400, giving maximum 1400 and initial 1000.
VarnuEditor::WindowSides VarnuEditor::windowSidesFor (std::optional<juce::Rectangle<int>> userArea, int storedEditorSize)
{
    // Leave 40 px of the display for the host's or the window's frame.
    const int s = userArea.has_value() ? juce::jmax (400, juce::jmin (userArea->getWidth(), userArea->getHeight()) - 40)
                                       : 1400;
    WindowSides sides;
    sides.maximum = juce::jmin (1400, s);
    const int defaultSide = juce::jmin (1000, s);
    const int wanted = storedEditorSize > 0 ? storedEditorSize : defaultSide;
    // s is never below 400, so maximum is at least 400 and this range is never inverted.
    sides.initial = juce::jlimit (400, sides.maximum, wanted);
    return sides;
}

VarnuEditor::VarnuEditor (VarnuProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      settingsPanel (p, editorLookAndFeel)
{
    setLookAndFeel (&editorLookAndFeel);

    logoImage = juce::ImageCache::getFromMemory (BinaryData::varnu_logo_png, BinaryData::varnu_logo_pngSize);

    // Sizing runs before any control is built, so getWidth, and with it u(), already gives the
    // initial side.
    applyWindowSize();

    attachOpenGLWhereTheDisplayGivesIt();

    buildMainKnob();
    buildHeader();
    buildPresetOverlayControls();
    buildMainRowAndPages();
    buildMeterAndDisplayControls();
    buildDelayAndReverbDetails();
    buildRemainingMainRow();

    settingsPanel.onToggleRequest = [this] { settingsPanelOnToggle(); };
    settingsPanel.onRefreshRequest = [this] { settingsPanelOnRefresh(); };
    settingsPanel.onKnobModeChange = [this] { settingsPanelOnKnobModeChange(); };
    settingsPanel.onAccentChange = [this] { settingsPanelOnAccentChange(); };
    settingsPanel.onThemeChange = [this] { settingsPanelOnThemeChange(); };

    applyTheme();

    addChildComponent (settingsPanel);

    const auto accent = processorAccent();
    pushAccentToControls (accent);
    editorLookAndFeel.setAccentColour (accent.getRed(), accent.getGreen(), accent.getBlue());

    matrixView = ! processorRef.oneKnobMode;

    // Also records what the parameter-reading painters show, so the first
    // tick repaints nothing that has not changed.
    refreshControlsFromParameters();
    rebuildPage();

    // The timer starts last, after every control and the view state exist, because each tick reads
    // them.
    startTimerHz (120);
}

VarnuEditor::~VarnuEditor()
{
    inputLevelSlider.setLookAndFeel (nullptr);
    // The render thread must stop before any member it paints goes away.
    openGLContext.detach();
    // The look-and-feel is unhooked here because editorLookAndFeel is a member destroyed after
    // this body.
    setLookAndFeel (nullptr);
    stopTimer();
}

void VarnuEditor::applyWindowSize()
{
    const auto sides = windowSidesFor (primaryDisplayUserArea ? primaryDisplayUserArea() : std::nullopt,
                                       processorRef.editorSize);

    // A 1:1 ratio with equal limits on both sides keeps every resize square, from 400 up to the
    // display-derived maximum.
    sizeConstrainer.setFixedAspectRatio (1.0);
    sizeConstrainer.setSizeLimits (400, 400, sides.maximum, sides.maximum);
    setConstrainer (&sizeConstrainer);
    setResizable (true, true);
    setSize (sides.initial, sides.initial);
}

int VarnuEditor::u (float designUnits) const
{
    // Example: at 1000 px wide, u(10) = roundToInt(10 * 2.5) = 25.
    return juce::roundToInt (designUnits * ((float) getWidth() / 400.0f));
}

juce::Colour VarnuEditor::processorAccent() const
{
    return juce::Colour ((juce::uint8) processorRef.accentR, (juce::uint8) processorRef.accentG,
                         (juce::uint8) processorRef.accentB);
}
