/*
 * Checks several editor widgets without a display: PresetRowButton hit testing and double-click
 * routing, ClickLabel's release-inside rule, the ThinDotSlider look-and-feel's dB readout and
 * height-scaled drawing, the KnobCloseButton disc and hover colour, and AutoResizeTabs asking its
 * parent to lay out again. Each test builds its widget on its own and either drives it with the
 * synthetic mouse events from ControlTestSupport or paints it into an image, then checks callback
 * counts or single pixels.
 */
#include <gtest/gtest.h>

#include "shared/controls/AutoResizeTabs.h"
#include "shared/controls/KnobCloseButton.h"
#include "shared/editor/VarnuEditor.h"
#include "tests/controls/ControlTestSupport.h"

using ControlTest::mouseAt;
using ControlTest::mouseEvent;
using ControlTest::render;

TEST (PresetRowButton, PassThroughAreaIgnoresHits)
{
    VarnuEditor::PresetRowButton row;
    row.setSize (100, 30);
    EXPECT_TRUE (row.getName().isEmpty());

    // Empty rectangle (the layout's usual state): the text button's own rule.
    EXPECT_TRUE (row.hitTest (0, 0));
    EXPECT_TRUE (row.hitTest (9, 9));
    // A rectangle of zero height is still empty, so (5, 0) falls back to the text button's rule
    // even though it lies on the rectangle's top-left edge.
    row.passThroughArea = { 0, 0, 10, 0 };
    EXPECT_TRUE (row.hitTest (5, 0));

    // The area is half-open: { 0, 0, 10, 10 } covers x and y from 0 to 9, so (9, 9) passes through
    // while (10, 10) and (10, 5) land on the button.
    row.passThroughArea = { 0, 0, 10, 10 };
    EXPECT_FALSE (row.hitTest (0, 0));
    EXPECT_FALSE (row.hitTest (9, 9));
    EXPECT_TRUE (row.hitTest (10, 10));
    EXPECT_TRUE (row.hitTest (10, 5));

    // Outside it, the standard rule still applies (e.g. clicks switched off).
    row.setInterceptsMouseClicks (false, false);
    EXPECT_FALSE (row.hitTest (50, 15));
}

TEST (PresetRowButton, DoubleClickCallsOnlyTheBoundCallback)
{
    VarnuEditor::PresetRowButton row;
    row.setSize (100, 30);
    int clicks = 0;
    // Adding 100 per click keeps a stray single-click call apart from the double-click count at a
    // glance.
    row.onClick = [&clicks] { clicks += 100; };

    // With no double-click callback bound, the event must not fall back to onClick.
    row.mouseDoubleClick (mouseEvent (row, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false, 2));   // nothing bound
    EXPECT_EQ (clicks, 0);

    int doubles = 0;
    row.onDoubleClick = [&doubles] { ++doubles; };
    row.mouseDoubleClick (mouseEvent (row, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false, 2));
    EXPECT_EQ (doubles, 1);
    EXPECT_EQ (clicks, 0);
}

TEST (ClickLabel, FiresOnReleaseInsideOnly)
{
    VarnuEditor::ClickLabel label;
    label.setSize (60, 20);
    EXPECT_TRUE (label.getName().isEmpty());
    EXPECT_TRUE (label.getText().isEmpty());

    label.mouseUp (mouseAt (label, 5.0f, 5.0f));   // nothing bound: no effect

    int fired = 0;
    label.onClick = [&fired] { ++fired; };

    // Every release pairs with a press at (5, 5); in a 60 by 20 label the inside runs from 0 to 59
    // and 0 to 19, so x = 60 and y = 20 are the first points outside.
    const std::tuple<float, float, bool, int> releases[] = {
        // x, y, dragged since the press, fires
        { 0.0f, 0.0f, false, 1 },
        { 59.0f, 19.0f, false, 1 },
        { 60.0f, 10.0f, false, 0 },    // one past the right edge
        { 10.0f, 20.0f, false, 0 },
        { -1.0f, 10.0f, false, 0 },
        { 30.0f, 10.0f, true, 1 },     // a drag that ends inside still counts
    };

    for (const auto& [x, y, dragged, fires] : releases)
    {
        SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
        // Reset per row so each case counts only its own release.
        fired = 0;
        label.mouseUp (mouseEvent (label, { x, y }, { 5.0f, 5.0f }, dragged));
        EXPECT_EQ (fired, fires);
    }
}

TEST (ThinDotSlider, ReadoutFollowsTheInputLevelCurve)
{
    // The table pins the readout curve at fixed points: the midpoint reads 0 dB, the top +12 dB,
    // and a plus sign appears only on gains above zero.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "-inf dB" },
        { 0.001, "-inf dB" },     // below 0.0001 of level
        { 0.25, "-15.1 dB" },
        { 0.5, "0.0 dB" },
        { 0.502, "0.0 dB" },      // within 0.05 dB
        { 0.6, "+2.4 dB" },
        { 0.75, "+6.0 dB" },
        { 1.0, "+12.0 dB" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (VarnuEditor::ThinDotSliderLNF::readoutText (value), juce::String (text)) << value;
}

TEST (ThinDotSlider, TrackAndThumbScaleWithHeight)
{
    VarnuEditor::ThinDotSliderLNF lnf;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::white);
    // White track and pure red thumb let alpha checks find the track and exact ARGB checks find
    // the thumb.
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));

    auto draw = [&] (int height)
    {
        juce::Image image (juce::Image::ARGB, 300, height, true);
        juce::Graphics g (image);
        // A slider position of 150 with a range of 0 to 300 puts the thumb centre at x = 150.
        lnf.drawLinearSlider (g, 0, 0, 300, height, 150.0f, 0.0f, 300.0f, juce::Slider::LinearHorizontal, slider);
        return image;
    };

    // 20 px: a 1.5 px track centred on y = 7 and a thumb of radius 7.
    auto small = draw (20);
    EXPECT_EQ (small.getPixelAt (20, 7).getAlpha(), 0x8c * 3 / 4);   // 6.25..7.75 covers 3/4 of row 7
    EXPECT_EQ (small.getPixelAt (20, 5).getAlpha(), 0);
    EXPECT_EQ (small.getPixelAt (20, 9).getAlpha(), 0);
    // x = 155 is 5 px from the thumb centre, inside radius 7; x = 158 is 8 px away, outside it.
    EXPECT_EQ (small.getPixelAt (155, 7).getARGB(), 0xffff0000u);
    EXPECT_NE (small.getPixelAt (158, 7).getARGB(), 0xffff0000u);

    // 100 px: a 5 px track at y = 35 and a thumb of radius 14.
    auto large = draw (100);
    // A 5 px track centred on y = 35 spans 32.5 to 37.5, so rows 33 and 36 are fully covered and
    // row 31 is clear.
    EXPECT_EQ (large.getPixelAt (20, 33).getAlpha(), 0x8c);
    EXPECT_EQ (large.getPixelAt (20, 36).getAlpha(), 0x8c);
    EXPECT_EQ (large.getPixelAt (20, 31).getAlpha(), 0);
    // x = 162 is 12 px from the centre, inside radius 14; x = 165 is 15 px away and outside.
    EXPECT_EQ (large.getPixelAt (162, 35).getARGB(), 0xffff0000u);
    EXPECT_NE (large.getPixelAt (165, 35).getARGB(), 0xffff0000u);

    // The readout sits below the thumb in the thumb colour.
    int readout = 0;
    // Rows 52 to 71 start below the thumb, which ends at y = 49, and stay clear of the white
    // track; counting red pixels there finds only the red readout text.
    for (int y = 52; y < 72; ++y)
        for (int x = 90; x < 210; ++x)
            readout += large.getPixelAt (x, y).getRed() > 128 ? 1 : 0;
    EXPECT_GT (readout, 20);
}

TEST (KnobCloseButton, DiscFollowsTheSmallerSide)
{
    struct Case { int side; float R; };
    for (const auto& k : { Case { 40, 16.2f }, Case { 10, 2.7f } })
    {
        SCOPED_TRACE (k.side);
        KnobCloseButton button;
        button.setSize (k.side, k.side);
        const auto image = render (button);
        const float c = (float) k.side / 2.0f;

        // One pixel beyond R on the centre row must be empty and one pixel inside it opaque, so
        // the disc edge sits at R for both sizes.
        EXPECT_EQ (image.getPixelAt ((int) (c + k.R + 1.0f), (int) c).getAlpha(), 0);
        EXPECT_GT (image.getPixelAt ((int) (c + k.R - 1.0f), (int) c).getAlpha(), 200);
    }

    // The cross turns to the accent when highlighted.
    KnobCloseButton button;
    button.setSize (40, 40);
    // Calls paintButton directly with the button's own isOver, so setState switches the highlight
    // without any mouse; pixel (17, 17) is expected to lie on the cross.
    auto cross = [&button]
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        button.paintButton (g, button.isOver(), false);
        return image.getPixelAt (17, 17);
    };

    auto plain = cross();
    EXPECT_LT (std::abs (plain.getRed() - plain.getGreen()), 40);
    button.setState (juce::Button::buttonOver);
    auto lit = cross();
    EXPECT_GT (lit.getRed(), lit.getGreen() + 40);
}

TEST (AutoResizeTabs, TabChangeLaysOutTheParent)
{
    // Counts resized calls, so the test can see the layouts that a tab change causes.
    struct CountingParent : public juce::Component
    {
        int layouts = 0;
        void resized() override { ++layouts; }
    };

    AutoResizeTabs tabs;
    tabs.addTab ("View", juce::Colours::black, new juce::Component(), true);
    tabs.addTab ("MIDI", juce::Colours::black, new juce::Component(), true);
    tabs.setCurrentTabIndex (1);   // no parent: ignored

    CountingParent parent;
    parent.addAndMakeVisible (tabs);
    // Taking the count after adding absorbs any layout caused by addAndMakeVisible, so only the
    // tab change is measured.
    const int before = parent.layouts;
    tabs.setCurrentTabIndex (0);
    EXPECT_EQ (parent.layouts, before + 1);
    tabs.setCurrentTabIndex (0);   // no change: no layout
    EXPECT_EQ (parent.layouts, before + 1);
}
