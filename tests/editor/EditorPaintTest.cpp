// The editor's own painting, through the software renderer: backgrounds,
// glows, the overlay panel and the input calibration view.

#include "tests/editor/EditorTestSupport.h"

namespace
{
    juce::Image paintEditor (VarnuEditor& e)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        juce::Graphics g (image);
        e.paint (g);
        return image;
    }

    int pixelsNotOf (const juce::Image& image, juce::uint32 argb)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                n += image.getPixelAt (x, y).getARGB() != argb ? 1 : 0;
        return n;
    }
}

TEST_F (EditorTest, BackgroundAndGlowsFollowTheTheme)
{
    setReal ("comp_on", 1.0f);
    auto& e = open (1000);
    e.timerCallback();

    const auto standard = paintEditor (e);
    EXPECT_EQ (standard.getPixelAt (999, 0).getARGB(), 0xff000000u);
    // A lit icon glows around itself in the Standard theme.
    const auto comp = e.compIcon.getBounds();
    EXPECT_NE (standard.getPixelAt (comp.getX() - 10, comp.getCentreY()).getARGB(), 0xff000000u);

    processor->uiTheme = 1;
    lightTheme = true;
    const auto pop = paintEditor (e);
    EXPECT_EQ (pop.getPixelAt (999, 0).getARGB(), 0xffffffffu);
    EXPECT_EQ (pop.getPixelAt (comp.getX() - 10, comp.getCentreY()).getARGB(), 0xffffffffu) << "no glow in POP";

    // POP has no breathing glows in live mode either: only the logo is drawn.
    e.liveMode = true;
    e.rebuildPage();
    const auto livePop = paintEditor (e);
    const auto tap = e.dlyTapIcon.getBounds();
    EXPECT_EQ (livePop.getPixelAt (tap.getX() - 8, tap.getCentreY()).getARGB(), 0xffffffffu);
}

TEST_F (EditorTest, TheLogoIsAnAccentMask)
{
    auto& e = open (1000);
    const auto image = paintEditor (e);
    // t = 55, the logo is 132 px square at (35, 5): its ring passes through
    // its left middle.
    const auto pixel = image.getPixelAt (35 + 4, 5 + 66);
    EXPECT_GT (pixel.getRed(), pixel.getBlue()) << "amber accent";

    processor->accentR = 68;
    processor->accentG = 153;
    processor->accentB = 255;
    const auto blue = paintEditor (e).getPixelAt (35 + 4, 5 + 66);
    EXPECT_GT (blue.getBlue(), blue.getRed());
}

TEST_F (EditorTest, SettingsPanelDimsTheEditorWithoutLogoOrGlow)
{
    auto& e = open (1000);
    e.settingsOpen = true;
    const auto image = paintEditor (e);
    EXPECT_EQ (pixelsNotOf (image, 0xff000000u), 0) << "dim black over black, no logo, no glow";
}

TEST_F (EditorTest, OverlayPanelPixelsAtOneThousand)
{
    auto& e = open (1000);
    e.togglePresetOverlay();
    const auto image = paintEditor (e);
    EXPECT_EQ (image.getPixelAt (40, 500).getARGB(), 0xff0d0d0du) << "outside the panel";
    EXPECT_EQ (image.getPixelAt (500, 112).getARGB(), 0xff202020u) << "inside the panel";
}

TEST_F (EditorTest, CalibrationVerdictFollowsThePeak)
{
    const juce::Colour accent (0xffe8872a);
    struct Case { float peakDb; const char* word; juce::uint32 colour; int arrow; bool inBand; };
    const Case cases[] = {
        { -12.0f, "SWEET", 0xffe8872a, 0, true },         { -18.0f, "SWEET", 0xffe8872a, 0, true },
        { -10.0f, "SWEET", 0xffe8872a, 0, true },         { -20.0f, "PICK HARDER", 0xfff0c040, 1, false },
        { -6.0f, "TOO HOT", 0xffe65a3a, -1, false },      { -18.01f, "PICK HARDER", 0xfff0c040, 1, false },
    };
    for (const auto& c : cases)
    {
        const auto v = VarnuEditor::calibrationVerdict (c.peakDb, accent);
        EXPECT_EQ (v.word, c.word) << c.peakDb;
        EXPECT_EQ (v.colour.getARGB(), c.colour);
        EXPECT_EQ (v.arrow, c.arrow);
        EXPECT_EQ (v.inBand, c.inBand);
    }
    EXPECT_EQ (VarnuEditor::calibrationVerdict (-20.0f, accent).hint, "Raise INPUT or pick harder to enter the band");
    EXPECT_EQ (VarnuEditor::calibrationVerdict (-6.0f, accent).hint, "Lower INPUT or pick softer to enter the band");
    EXPECT_EQ (VarnuEditor::calibrationVerdict (-12.0f, accent).hint, "Locked in. Play normally.");

    EXPECT_FLOAT_EQ (VarnuEditor::levelDb (0.0f), -120.0f);
    EXPECT_FLOAT_EQ (VarnuEditor::levelDb (1.0e-7f), -120.0f);
    EXPECT_EQ (VarnuEditor::calibrationReadout ("Peak", -12.04f), "Peak: -12.0 dB");
}

TEST_F (EditorTest, CalibrationBarAndBandAtOneThousand)
{
    auto& e = open (1000);
    e.showInputCalibrationPage();

    // Peak of -12 dB: SWEET, band highlighted; RMS of -24 dB.
    processor->MeterReadings.inputPeak = std::pow (10.0f, -12.0f / 20.0f);
    processor->MeterReadings.inputRms = std::pow (10.0f, -24.0f / 20.0f);
    const auto image = paintEditor (e);

    // D = 1000 - 20 - 220 = 760; bar at x 30 + 70, y 110 + 80 + 45, width 940 - 140,
    // height roundToInt (0.42 * 319) = 134.
    const int barX = 100, barY = 235, barW = 800, barH = 134;
    const auto accent = e.processorAccent();
    auto near = [] (juce::Colour a, juce::Colour b) { return std::abs (a.getRed() - b.getRed()) < 40; };

    // The band (-18..-10 dB) spans 0.625..0.79 of the bar; the RMS bar ends at 0.5.
    const auto inBand = image.getPixelAt (barX + (int) (0.70f * barW), barY + barH / 2);
    const auto beyond = image.getPixelAt (barX + (int) (0.90f * barW), barY + barH / 2);
    EXPECT_NE (inBand.getARGB(), beyond.getARGB());
    const auto rms = image.getPixelAt (barX + (int) (0.45f * barW), barY + barH / 2);
    EXPECT_TRUE (near (rms, accent)) << rms.toDisplayString (true);
    // The peak strip reaches 0.75 of the bar near its top.
    EXPECT_GT (image.getPixelAt (barX + (int) (0.74f * barW), barY + (int) (0.1f * barH)).getRed(), 200);
    EXPECT_LT (image.getPixelAt (barX + (int) (0.77f * barW), barY + (int) (0.1f * barH)).getRed(), 120);
}

namespace
{
    // Mean brightness 0..255 of the middle half of an image.
    float meanBrightnessInside (const juce::Image& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        double sum = 0.0;
        int n = 0;
        for (int y = h / 4; y < 3 * h / 4; ++y)
            for (int x = w / 4; x < 3 * w / 4; ++x, ++n)
                sum += 255.0 * image.getPixelAt (x, y).getBrightness();
        return n > 0 ? (float) (sum / n) : 0.0f;
    }
}

// The spectra draw their own background, so they must be told the theme: one
// click on the theme button turns the gate spectrum, the output equaliser and
// the equaliser of live mode light.
TEST_F (EditorTest, TheThemeButtonTurnsTheSpectraLight)
{
    auto& e = open (1000);

    struct View { const char* name; int page; bool live; SpectrumEQ* eq; };
    const View views[] = { { "gate spectrum", 0, false, nullptr }, { "output equaliser", 5, false, &e.outputEq },
                           { "live equaliser", 0, true, &e.outputEq } };
    for (const auto& view : views)
    {
        SCOPED_TRACE (view.name);
        processor->uiTheme = 0;
        e.applyTheme();
        e.lowerPage = view.page;
        e.liveMode = view.live;
        e.rebuildPage();
        e.timerCallback();
        juce::Component& display = view.eq != nullptr ? (juce::Component&) *view.eq : (juce::Component&) e.gateSpectrum;
        ASSERT_TRUE (display.isVisible());
        ASSERT_FALSE (display.getLocalBounds().isEmpty());
        EXPECT_LT (meanBrightnessInside (ControlTest::render (display)), 60.0f) << "Standard is dark";

        e.themeButtonOnClick();
        ASSERT_EQ (processor->uiTheme, 1);
        EXPECT_GT (meanBrightnessInside (ControlTest::render (display)), 150.0f) << "POP is light";
    }
}

// In POP the overlay's bottom row (the only way to import and export) is
// drawn dark on the light panel, not in the dark theme's pale grey.
TEST_F (EditorTest, OverlayBottomRowIsReadableInPop)
{
    processor->uiTheme = 1;
    auto& e = open (1000);
    e.togglePresetOverlay();

    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    {
        juce::Graphics g (image);
        e.paintEntireComponent (g, true);
    }

    for (auto* button : { &e.inputCalibrationButton, &e.exportButton, &e.importButton, &e.factoryResetButton })
    {
        SCOPED_TRACE (button->getButtonText());
        ASSERT_TRUE (button->isVisible());
        float darkest = 255.0f;
        const auto area = button->getBounds();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                darkest = juce::jmin (darkest, 255.0f * image.getPixelAt (x, y).getBrightness());
        EXPECT_LT (darkest, 100.0f) << "text dark enough to read on the light panel";
    }
}

// The panel is painted over exactly the rows the layout places and the
// clicks test, also at the heights where 0.65 of the height in floats falls
// just short of the whole-number percentage.
TEST_F (EditorTest, OverlayPanelIsPaintedWhereItIsLaidOut)
{
    auto& e = open (1000);
    e.togglePresetOverlay();

    std::vector<int> sides { 400, 1000, 1400 };
    for (int side = 400; side <= 1400; ++side)
        if ((int) (0.65f * (float) side) != side * 65 / 100 || (int) (0.1f * (float) side) != side * 10 / 100)
            sides.push_back (side);
    ASSERT_GT (sides.size(), 3u) << "some heights do differ";

    for (const int side : sides)
    {
        SCOPED_TRACE (side);
        e.setSize (side, side);
        ASSERT_EQ (e.getHeight(), side);
        const auto panel = e.presetOverlayPanelBounds();
        const auto image = paintEditor (e);

        // Inside the panel the fill (0x20) or its outline, outside the darker
        // background (0x0d) with at most a quarter of the outline's fringe.
        const int x = panel.getCentreX();
        auto level = [&] (int y) { return image.getPixelAt (x, y).getRed(); };
        EXPECT_GE (level (panel.getY()), 0x20);
        EXPECT_GE (level (panel.getBottom() - 1), 0x20);
        EXPECT_LT (level (panel.getY() - 1), 0x20);
        EXPECT_LT (level (panel.getBottom()), 0x20);
    }
}
