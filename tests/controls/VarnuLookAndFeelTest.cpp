/*
 * Tests VarnuLookAndFeel, the VarnuFonts helpers and drawNoteValueIcon, either by calling their
 * drawing and layout methods directly or by rendering buttons through them. The fixture builds a
 * TextButton with a given component name, toggle state and size and attaches the look-and-feel;
 * renderButton detaches it again after rendering. Many assertions depend on the name, which
 * selects what gets drawn. ThemeGuard resets the process-wide lightTheme flag when each fixture
 * test ends, so tests can switch it freely.
 */
#include <gtest/gtest.h>

#include "shared/controls/VarnuFonts.h"
#include "shared/controls/VarnuLookAndFeel.h"
#include "tests/controls/ControlTestSupport.h"

using ControlTest::render;

namespace
{
    // Restores the process-wide theme flag after a test that changes it.
    struct ThemeGuard
    {
        // Runs when the fixture is destroyed after the test body, so a test that stops early still
        // restores the dark theme.
        ~ThemeGuard() { lightTheme = false; }
    };

    struct LookAndFeelFixture : public ::testing::Test
    {
        VarnuLookAndFeel lnf;
        ThemeGuard theme;

        std::unique_ptr<juce::TextButton> button (const juce::String& name, const juce::String& text,
                                                  bool on = false, int w = 80, int h = 24)
        {
            auto b = std::make_unique<juce::TextButton> (text);
            b->setName (name);
            b->setToggleState (on, juce::dontSendNotification);
            b->setSize (w, h);
            // The button only refers to lnf. renderButton and the font-size test detach it once
            // they are done.
            b->setLookAndFeel (&lnf);
            return b;
        }

        juce::Image renderButton (const juce::String& name, const juce::String& text, bool on = false,
                                  int w = 80, int h = 24)
        {
            auto b = button (name, text, on, w, h);
            auto image = render (*b);
            b->setLookAndFeel (nullptr);
            return image;
        }

        // Counts every pixel with any coverage, antialiased edges included, so a button that draws
        // nothing scores 0.
        static int opaquePixels (const juce::Image& image)
        {
            int n = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            return n;
        }
    };
}

TEST_F (LookAndFeelFixture, ColourTableAndAccent)
{
    // Each row pairs a colour id with the ARGB value findColour must return for it.
    const std::pair<int, juce::uint32> table[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff0a0a0a },
        { juce::Slider::backgroundColourId, 0xff1c1c1c },
        { juce::Slider::thumbColourId, 0xffe8872a },
        { juce::Slider::trackColourId, 0xffe8872a },
        { juce::Label::textColourId, 0xffbbbbbb },
        { juce::TextButton::buttonColourId, 0xff1c1c1c },
        { juce::TextButton::buttonOnColourId, 0x4ce8872a },
        { juce::TextButton::textColourOffId, 0xffbbbbbb },
        { juce::TextButton::textColourOnId, 0xffe8872a },
        { juce::ToggleButton::textColourId, 0xffbbbbbb },
        { juce::ToggleButton::tickColourId, 0xffe8872a },
        { juce::TabbedButtonBar::tabTextColourId, 0xffbbbbbb },
        { juce::TabbedButtonBar::frontTextColourId, 0xffe8872a },
        { juce::TabbedComponent::backgroundColourId, 0xff111111 },
        { juce::ScrollBar::thumbColourId, 0xff383838 },
        { juce::ScrollBar::trackColourId, 0xff111111 },
    };

    for (const auto& [id, argb] : table)
        EXPECT_EQ (lnf.findColour (id).getARGB(), argb) << std::hex << id;

    EXPECT_EQ (lnf.accent.getARGB(), 0xffe8872au);
    EXPECT_EQ (lnf.scale, 1.0f);
    EXPECT_FALSE (lightTheme);

    // A new accent reaches the overrides but not the table.
    lnf.setAccentColour (10, 20, 30);
    // The arguments are 8-bit red, green and blue: 10, 20 and 30 become 0x0a, 0x14 and 0x1e, with
    // full alpha.
    EXPECT_EQ (lnf.accent.getARGB(), 0xff0a141eu);
    EXPECT_EQ (lnf.findColour (juce::TextButton::textColourOnId).getARGB(), 0xffe8872au);

    juce::Slider slider;
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (image);
        // A value of 60 on a 0..100 range across 100 pixels puts the thumb at x = 60. x = 20 falls
        // in the filled part and x = 90 on the bare track.
        lnf.drawLinearSlider (g, 0, 0, 100, 20, 60.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_EQ (image.getPixelAt (60, 10).getARGB(), 0xff0a141eu);    // thumb in the accent
    EXPECT_EQ (image.getPixelAt (90, 10).getARGB(), 0xff282828u);    // track beyond the thumb
    // Each accent channel is scaled by 0.625 and truncated: 10 to 6, 20 to 12 (0x0c) and 30 to 18
    // (0x12).
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), 0xff060c12u);    // filled part: accent x 0.625
}

TEST (VarnuFontsTest, FamilyFallsBackToMetricCompatibleSans)
{
    // The expected family depends on the typefaces installed: Arial first, then Liberation Sans,
    // then the framework's default sans.
    const auto installed = juce::Font::findAllTypefaceNames();

    if (installed.contains ("Arial"))
        EXPECT_EQ (VarnuFonts::familyName(), "Arial");
    else if (installed.contains ("Liberation Sans"))
        EXPECT_EQ (VarnuFonts::familyName(), "Liberation Sans");
    else
        EXPECT_EQ (VarnuFonts::familyName(), juce::Font::getDefaultSansSerifFontName());

    // plain() uses that same family at exactly the requested height.
    EXPECT_EQ (VarnuFonts::plain (12.0f).getTypefaceName(), VarnuFonts::familyName());
    EXPECT_FLOAT_EQ (VarnuFonts::plain (12.0f).getHeight(), 12.0f);
}

TEST (VarnuFontsTest, BoldIsReallyBold)
{
    const auto plain = VarnuFonts::plain (20.0f);
    const auto bold = VarnuFonts::bold (20.0f);

    // isBold only reports the flag; the width check below makes sure the glyphs really are
    // heavier.
    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (plain.isBold());

    // Where the family offers a real Bold style, the resolved typeface must carry it.
    if (juce::Font::findAllTypefaceStyles (VarnuFonts::familyName()).contains ("Bold"))
    {
        EXPECT_EQ (bold.getTypefacePtr()->getStyle(), "Bold");
    }

    const juce::String text ("Standard 0123");
    // At the same 20 px height, bold text must come out more than 3 % wider than plain.
    EXPECT_GT (juce::GlyphArrangement::getStringWidth (bold, text),
               juce::GlyphArrangement::getStringWidth (plain, text) * 1.03f);
}

TEST (VarnuFontsTest, NonAsciiTextComesFromUtf8)
{
    // The argument is UTF-8 bytes. Each multi-byte sequence must become a single character, so the
    // result has 10 characters, fewer than its bytes.
    const auto text = VarnuFonts::utf8 ("50\xc2\xa2 \xe2\x80\x94 3\xc2\xb0 \xc2\xb7");
    EXPECT_EQ (text.length(), 10);
    EXPECT_EQ (text[2], (juce::juce_wchar) 0x00a2);
    EXPECT_EQ (text[4], (juce::juce_wchar) 0x2014);
    EXPECT_EQ (text[7], (juce::juce_wchar) 0x00b0);
    EXPECT_EQ (text[9], (juce::juce_wchar) 0x00b7);
}

TEST_F (LookAndFeelFixture, FontSizesFollowNameHeightAndScale)
{
    juce::Label label;
    juce::ComboBox combo;
    auto abButton = button ("abSlot", "A");
    auto plainButton = button ("save", "Save");
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    juce::TabBarButton tab ("View", bar);

    // Label and combo heights scale linearly with lnf.scale. The button font is capped at 62 % of
    // its 40 px height, 24.8, so scale 2 gives 24.8 while scales 1 and 0.75 give 20 and 15.
    for (float s : { 1.0f, 2.0f, 0.75f })
    {
        SCOPED_TRACE (s);
        lnf.scale = s;
        EXPECT_FLOAT_EQ (lnf.getLabelFont (label).getHeight(), 9.5f * s);
        EXPECT_FALSE (lnf.getLabelFont (label).isBold());
        EXPECT_FLOAT_EQ (lnf.getComboBoxFont (combo).getHeight(), 10.5f * s);

        const auto ab = lnf.getTextButtonFont (*abButton, 40);
        EXPECT_FLOAT_EQ (ab.getHeight(), std::min (20.0f * s, 0.62f * 40.0f));
        EXPECT_TRUE (ab.isBold());
    }

    // "ab" buttons: the smaller of the scaled 20 and 62 % of the height.
    lnf.scale = 1.0f;
    // At a 20 px height, 0.62 x 20 = 12.4 is below the scaled 20, so the height limit wins.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (*abButton, 20).getHeight(), 12.4f);

    // Other text buttons keep the framework's own font, unscaled.
    juce::LookAndFeel_V4 framework;
    lnf.scale = 2.0f;
    for (int h : { 10, 24, 60 })
    {
        // For every height the font matches the framework's LookAndFeel_V4, and scale 2 has no
        // effect.
        EXPECT_FLOAT_EQ (lnf.getTextButtonFont (*plainButton, h).getHeight(),
                         framework.getTextButtonFont (*plainButton, h).getHeight());
        EXPECT_FALSE (lnf.getTextButtonFont (*plainButton, h).isBold());
    }

    // Tab fonts follow the tab depth: 20 px gives 11 and 40 px gives 16, the latter checked as
    // bold.
    EXPECT_FLOAT_EQ (lnf.getTabButtonFont (tab, 20.0f).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (lnf.getTabButtonFont (tab, 40.0f).getHeight(), 16.0f);
    EXPECT_TRUE (lnf.getTabButtonFont (tab, 40.0f).isBold());

    // Detached before the buttons go away at the end of the test.
    abButton->setLookAndFeel (nullptr);
    plainButton->setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelFixture, TooltipSitsBesideTheMouseInsideTheParent)
{
    const juce::String tip ("Gate threshold");
    const juce::Rectangle<int> parent (0, 0, 800, 600);

    // With room to spare, the tip sits 12 px right of and 24 px below the mouse. th is its height
    // less 16.
    const auto free = lnf.getTooltipBounds (tip, { 100, 100 }, parent);
    EXPECT_EQ (free.getX(), 112);
    EXPECT_EQ (free.getY(), 124);
    EXPECT_LE (free.getWidth(), 400);
    const int th = free.getHeight() - 16;
    EXPECT_GT (th, 10);

    // Near the right edge: flush with it, left of the mouse.
    const auto right = lnf.getTooltipBounds (tip, { 790, 100 }, parent);
    EXPECT_EQ (right.getRight(), 800);
    EXPECT_EQ (right.getY(), 124);

    // Near the bottom edge: above the mouse.
    const auto bottom = lnf.getTooltipBounds (tip, { 100, 590 }, parent);
    EXPECT_EQ (bottom.getX(), 112);
    // Above the mouse, the tip's bottom sits 22 px over it: y = 590 - th - 22.
    EXPECT_EQ (bottom.getY(), 590 - th - 22);

    // The switch happens exactly where the tip would cross the bottom.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 100, 600 - th - 40 }, parent).getY(), 600 - th - 40 + 24);
    // Placed below, the tip's bottom is mouseY + 24 + th + 16, which stays within 600 while mouseY
    // is at most 600 - th - 40. One pixel lower, it flips above.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 100, 600 - th - 39 }, parent).getY(), 600 - th - 39 - th - 22);

    // A small parent: never beyond its top-left corner.
    const juce::Rectangle<int> small (50, 40, 60, 30);
    const auto corner = lnf.getTooltipBounds (tip, { 60, 45 }, small);
    EXPECT_EQ (corner.getX(), 50);
    EXPECT_EQ (corner.getY(), 40);

    // A very long text wraps and stays at most 400 wide.
    const auto longTip = lnf.getTooltipBounds (juce::String::repeatedString ("wide tooltip text ", 40),
                                               { 10, 10 }, { 0, 0, 2000, 2000 });
    // The 720-character text wraps to at most 400 pixels wide and becomes more than three text
    // lines tall.
    EXPECT_LE (longTip.getWidth(), 400);
    EXPECT_GT (longTip.getHeight(), 3 * th);
}

TEST_F (LookAndFeelFixture, BackgroundsChosenByName)
{
    // "color" draws nothing at all; an unknown name with text gets only the
    // framework's text, no background.
    EXPECT_EQ (opaquePixels (renderButton ("color", {})), 0);
    // With text, "color" matches the unknown name "color2" pixel for pixel, so only its empty case
    // differs.
    EXPECT_EQ (opaquePixels (renderButton ("color", "Colour")), opaquePixels (renderButton ("color2", "Colour")));

    const auto unknown = renderButton ("save", "Save");
    // (3, 12) lies where a background would be but no text reaches, so its full transparency shows
    // that no fill was drawn.
    EXPECT_EQ (unknown.getPixelAt (3, 12).getAlpha(), 0);
    EXPECT_GT (opaquePixels (unknown), 0);

    // A preset row fills its rounded rectangle.
    lightTheme = false;
    // (6, 12) is inside the rounded fill, clear of its corners, and the fill changes with the
    // theme.
    EXPECT_EQ (renderButton ("livePreset", "Preset 1").getPixelAt (6, 12).getARGB(), 0xff2a2a2au);
    lightTheme = true;
    EXPECT_EQ (renderButton ("livePreset", "Preset 1").getPixelAt (6, 12).getARGB(), 0xfff4f4f4u);
}

TEST_F (LookAndFeelFixture, AmpPillIsFlatInTheLightTheme)
{
    // Without text, so only the background shows.
    lightTheme = true;
    auto light = renderButton ("amppill", {}, false, 100, 30);
    // The expected flat colour comes from the accent, with saturation cut to 65 % and brightened
    // by 0.1. It must be identical at the top, middle and lower left.
    const auto flat = lnf.accent.withMultipliedSaturation (0.65f).brighter (0.1f);
    EXPECT_EQ (light.getPixelAt (50, 4).getARGB(), flat.getARGB());
    EXPECT_EQ (light.getPixelAt (50, 15).getARGB(), flat.getARGB());
    EXPECT_EQ (light.getPixelAt (30, 25).getARGB(), flat.getARGB());

    // Dark: a radial fill with a gloss on its upper half.
    lightTheme = false;
    auto dark = renderButton ("amppill", {}, false, 100, 30);
    // The radial fill and gloss make the top row differ from the middle.
    EXPECT_NE (dark.getPixelAt (50, 4).getARGB(), dark.getPixelAt (50, 15).getARGB());

    // The theme pill keeps its gloss in the light theme too.
    lightTheme = true;
    auto pill = renderButton ("preset", {}, false, 100, 30);
    // A brighter top than bottom shows that the gloss is still drawn.
    EXPECT_GT (pill.getPixelAt (50, 5).getBrightness(), pill.getPixelAt (50, 24).getBrightness());
}

TEST_F (LookAndFeelFixture, IconButtonsGlowWhenOn)
{
    // Each of these names must follow the same off-and-on rule.
    for (const char* name : { "varnuOn", "tuner", "dly", "matrixToggle", "gearOfAnyName" })
    {
        SCOPED_TRACE (name);
        const auto off = renderButton (name, {}, false, 40, 40);
        const auto on = renderButton (name, {}, true, 40, 40);

        // The glow reaches the button's edge; the icon alone does not.
        EXPECT_EQ (off.getPixelAt (2, 20).getAlpha(), 0);
        EXPECT_GT (on.getPixelAt (2, 20).getAlpha(), 0);
        // More than 20 opaque pixels when off show that the icon itself is drawn.
        EXPECT_GT (opaquePixels (off), 20);
    }

    // The echo dots follow the smaller side; the others the width.
    const auto wide = renderButton ("dly", {}, false, 80, 40);
    // With the 40 px side, a = 0.5 x 36 = 18. The nearest dot left of centre is at 40 - 8.1 =
    // 31.9, and x = 24.5, a further 5.4 + 2 to the left, must be clear.
    const float a = 0.5f * 36.0f, cx = 40.0f, cy = 20.0f;
    EXPECT_EQ (wide.getPixelAt ((int) (cx - 0.45f * a), (int) cy).getARGB(), 0xff666666u);
    EXPECT_EQ (wide.getPixelAt ((int) (cx - 0.45f * a - 0.3f * a - 2.0f), (int) cy).getAlpha(), 0);
}

TEST_F (LookAndFeelFixture, ScrollbarThumbIsAtLeast20Long)
{
    juce::ScrollBar bar (true);
    juce::Image image (juce::Image::ARGB, 10, 100, true);
    {
        juce::Graphics g (image);
        // The thumb starts at 30 and is given only 4 px on a 100 px track.
        lnf.drawScrollbar (g, bar, 0, 0, 10, 100, true, 30, 4, false, false);
    }
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xff111111u);
    EXPECT_EQ (image.getPixelAt (5, 45).getARGB(), 0xff383838u);
    // Row 45 still shows thumb and row 55 shows track, so the thumb runs from 30 to about 50, the
    // 20 px minimum.
    EXPECT_EQ (image.getPixelAt (5, 55).getARGB(), 0xff111111u);
}

TEST (NoteValueIcons, FlagsAndDotFollowTheType)
{
    // A 44 px area: w = h = 40, stem at x ~ 18.5, flags from y ~ 4.4.
    auto draw = [] (int type)
    {
        juce::Image image (juce::Image::ARGB, 44, 44, true);
        juce::Graphics g (image);
        // The tests below draw types 0, 1, 2 and 4 as the quarter, dotted, eighth and sixteenth
        // icons.
        drawNoteValueIcon (g, { 0.0f, 0.0f, 44.0f, 44.0f }, juce::Colours::white, type);
        return image;
    };

    auto flagPixels = [] (const juce::Image& image, int y0, int y1)
    {
        // Counts strongly covered pixels in columns 22..31, right of the stem, between rows y0 and
        // y1.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 22; x < 32; ++x)
                n += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return n;
    };

    const auto quarter = draw (0), eighth = draw (2), sixteenth = draw (4), dotted = draw (1);
    // Type 0 has no flag. Type 2 has one flag in rows 4..15 and nothing in rows 18..23, where type
    // 4 adds a second.
    EXPECT_EQ (flagPixels (quarter, 4, 24), 0);
    EXPECT_GT (flagPixels (eighth, 4, 16), 0);
    EXPECT_EQ (flagPixels (eighth, 18, 24), 0);
    EXPECT_GT (flagPixels (sixteenth, 18, 24), 0);

    // The dot sits right of the head: centred at (25, 33.6) with radius 3.
    EXPECT_GT (dotted.getPixelAt (25, 33).getAlpha(), 128);
    // The same pixel is empty on the plain eighth, so the coverage on the dotted icon comes from
    // the dot, not the head.
    EXPECT_EQ (eighth.getPixelAt (25, 33).getAlpha(), 0);
}
