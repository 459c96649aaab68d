// The input calibration page's boost and virtual guitar volume, the drive
// page's clip type and amp match, and the compressor page's type and
// side-chain skip faders: what a host records of their clicks, drags and
// wheel steps, and what their pictures plot.

#include "tests/editor/EditorTestSupport.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>)>;

    juce::Image paintPicture (const Painter& painter, int width = 100, int height = 100,
                              juce::Rectangle<float> box = { 0.0f, 0.0f, 100.0f, 100.0f })
    {
        // The image starts fully transparent, so any pixel with alpha above zero was drawn by the
        // painter. That is the test inkIn relies on.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        painter (g, box);
        return image;
    }

    // Two pictures of the same size, byte for byte.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        // Both pictures must have the same size and format. Only the width and height of a are
        // read, and b is indexed with them.
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        // Only the pixel bytes of each row are compared, not the full line stride, so any padding
        // at the end of a row cannot make two equal pictures differ.
        const auto rowBytes = (size_t) (a.getWidth() * da.pixelStride);
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
                return false;
        return true;
    }

    // Whether any pixel of the rows first..last (inclusive) and columns
    // left..right (exclusive) has ink.
    bool inkIn (const juce::Image& image, int firstRow, int lastRow, int left = 0,
                int right = std::numeric_limits<int>::max())
    {
        // Rows and columns are clamped to the image, so callers may pass a negative row or the
        // default right of int max. A range that clamps to nothing returns false; for example,
        // firstRow 0 with lastRow -1 checks no rows.
        for (int y = juce::jmax (0, firstRow); y <= juce::jmin (image.getHeight() - 1, lastRow); ++y)
            for (int x = juce::jmax (0, left); x < juce::jmin (image.getWidth(), right); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    }

    // Scans upward from the row just above belowRow and returns the first row with ink. For
    // belowRow 66, that checks rows 65 down to 0. If none of them has ink, the result is -1.
    int lowestInkRow (const juce::Image& image, int belowRow)
    {
        for (int y = belowRow - 1; y >= 0; --y)
            if (inkIn (image, y, y))
                return y;
        return -1;
    }
}

// Each test that presses icons opens the editor through openSized, so the nine icons it touches
// all have the same 60 by 60 bounds when the click, drag and wheel helpers act on them.
class InputDriveCompTest : public EditorTest
{
protected:
    VarnuEditor& openSized()
    {
        auto& e = open();
        for (auto* icon : { &e.studioBoostIcon, &e.boostBrightIcon, &e.boostFatIcon, &e.virtualGuitarVolumeIcon,
                            &e.compTypeIcon, &e.skipHighIcon, &e.skipLowIcon, &e.clipTypeIcon, &e.ampMatchIcon })
            icon->setBounds (0, 0, 60, 60);
        return e;
    }
};

//==============================================================================
TEST_F (InputDriveCompTest, BoostDragSetsOnlyTheAmountAndAClickThenSwitchesItOn)
{
    // The boost icon carries two parameters: a drag moves only io_boost_amount, and a click
    // toggles only io_input_studio_boost.
    auto& e = openSized();
    ASSERT_LT (raw ("io_input_studio_boost"), 0.5f);
    ASSERT_FALSE (e.studioBoostIcon.lit);
    const float startAmount = e.studioBoostIcon.value;
    EXPECT_NEAR (startAmount, raw ("io_boost_amount"), 1e-6f);

    drag (e.studioBoostIcon, -30.0f);   // a quarter of the range up
    // "bve" is one gesture that opens, writes and closes. The empty pattern on the next line means
    // the switch was not touched at all.
    EXPECT_EQ (recorder->pattern ("io_boost_amount"), "bve");
    EXPECT_EQ (recorder->pattern ("io_input_studio_boost"), "");
    EXPECT_NEAR (raw ("io_boost_amount"), startAmount + 0.25f, 1e-3f);
    EXPECT_EQ (raw ("io_input_studio_boost"), 0.0f);
    EXPECT_FALSE (e.studioBoostIcon.lit);

    // The amount is kept exactly, not approximately, to prove that the click writes no new amount.
    const float amount = raw ("io_boost_amount");
    recorder->clear();
    click (e.studioBoostIcon);
    EXPECT_EQ (recorder->pattern ("io_input_studio_boost"), "bve");
    EXPECT_EQ (recorder->pattern ("io_boost_amount"), "");
    EXPECT_EQ (raw ("io_input_studio_boost"), 1.0f);
    EXPECT_TRUE (e.studioBoostIcon.lit);
    EXPECT_EQ (raw ("io_boost_amount"), amount);

    // A shaky press of 3 px is still a click: it switches the boost back off.
    recorder->clear();
    drag (e.studioBoostIcon, 3.0f);
    // Only the switch ID appears, so the 3 px of movement reaches no amount write.
    EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { "io_input_studio_boost" });
    EXPECT_EQ (raw ("io_input_studio_boost"), 0.0f);
    EXPECT_FALSE (e.studioBoostIcon.lit);
}

TEST_F (InputDriveCompTest, BoostWheelStepIsOneGestureOnTheAmountOnly)
{
    auto& e = openSized();
    // The switch is turned on in both the parameter and the icon, so the test can show that a
    // wheel step leaves both alone.
    setReal ("io_input_studio_boost", 1.0f);
    e.studioBoostIcon.setLit (true);
    const float before = raw ("io_boost_amount");

    recorder->clear();
    wheel (e.studioBoostIcon, 1.0f);
    EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { "io_boost_amount" });
    EXPECT_EQ (recorder->pattern ("io_boost_amount"), "bve");
    // One wheel step of 1.0 adds 0.03 of the normalised range to the amount.
    EXPECT_NEAR (raw ("io_boost_amount"), before + 0.03f, 1e-3f);
    EXPECT_EQ (raw ("io_input_studio_boost"), 1.0f);
    EXPECT_TRUE (e.studioBoostIcon.lit);
}

TEST_F (InputDriveCompTest, VirtualGuitarVolumeStaysLitAtTheTopAndIgnoresClicks)
{
    // The value is set before open, so the icon reads 0.5 as soon as it is built.
    setReal ("io_vgv_amount", 0.5f);
    auto& e = openSized();
    ASSERT_EQ (e.virtualGuitarVolumeIcon.value, 0.5f);

    // Dragging 200 px past either end clamps the value: up gives 1.0 and down gives 0.0. The icon
    // stays lit at both ends.
    drag (e.virtualGuitarVolumeIcon, -200.0f);
    EXPECT_EQ (recorder->pattern ("io_vgv_amount"), "bve");
    EXPECT_EQ (raw ("io_vgv_amount"), 1.0f);
    EXPECT_TRUE (e.virtualGuitarVolumeIcon.lit);

    drag (e.virtualGuitarVolumeIcon, 200.0f);
    EXPECT_EQ (raw ("io_vgv_amount"), 0.0f);
    EXPECT_TRUE (e.virtualGuitarVolumeIcon.lit);

    recorder->clear();
    click (e.virtualGuitarVolumeIcon);
    // A click on this icon produces no event of any kind.
    EXPECT_TRUE (recorder->events.empty());
}

TEST_F (InputDriveCompTest, BrightAndFatTakeNoRingAndCountAPressDragAsAClick)
{
    auto& e = openSized();
    const std::pair<IconFader*, const char*> switches[] = { { &e.boostBrightIcon, "io_input_boost_bright" },
                                                            { &e.boostFatIcon, "io_input_boost_fat" } };

    // Both switches must ignore the wheel. They must also treat a 40 px press-drag as a click that
    // toggles them, so they take no ring value.
    for (auto [icon, id] : switches)
    {
        SCOPED_TRACE (id);
        recorder->clear();
        wheel (*icon, 1.0f);
        EXPECT_TRUE (recorder->events.empty());

        // The starting state is read from the parameter, so the check works whatever each switch's
        // default is.
        const bool wasOn = raw (id) > 0.5f;
        drag (*icon, -40.0f);
        EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { id });
        EXPECT_EQ (recorder->pattern (id), "bve");
        EXPECT_EQ (raw (id) > 0.5f, ! wasOn);
        EXPECT_EQ (icon->lit, ! wasOn);
    }
}

//==============================================================================
TEST_F (InputDriveCompTest, TypeClicksCycleThroughThreeChoicesOneGestureEach)
{
    auto& e = openSized();
    const std::pair<IconFader*, const char*> selectors[] = { { &e.compTypeIcon, "comp_type" },
                                                             { &e.clipTypeIcon, "circuit_clip_type" } };

    for (auto [icon, id] : selectors)
    {
        // Each of the three starting choices is set before a single click, so every step of the
        // cycle is checked on its own. Starting from 2, the click wraps to (2 + 1) % 3 = 0.
        for (int start = 0; start < 3; ++start)
        {
            SCOPED_TRACE (juce::String (id) + " from " + juce::String (start));
            setReal (id, (float) start);
            recorder->clear();
            click (*icon);
            EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { id });
            EXPECT_EQ (recorder->pattern (id), "bve");
            EXPECT_EQ (raw (id), (float) ((start + 1) % 3));
            EXPECT_TRUE (icon->lit);
        }
    }
}

TEST_F (InputDriveCompTest, KneeAndAsymmetryRingsAreDragWritesOfTheirValue)
{
    auto& e = openSized();
    // On these icons the ring is a separate value from the click-cycled type.
    const std::pair<IconFader*, const char*> rings[] = { { &e.compTypeIcon, "comp_knee_soft" },
                                                         { &e.clipTypeIcon, "circuit_asymmetry" } };

    for (auto [icon, id] : rings)
    {
        SCOPED_TRACE (id);
        recorder->clear();
        // A quarter-range drag upward that lands at 0.75 means each ring starts at 0.5. The wheel
        // step then adds 0.03, giving 0.78.
        drag (*icon, -30.0f);
        EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { id });
        EXPECT_EQ (recorder->pattern (id), "bve");
        // The icon's value is the parameter's normalised value, with no skew between them.
        EXPECT_NEAR (normalised (id), icon->value, 1e-3f);
        EXPECT_NEAR (normalised (id), 0.75f, 1e-3f);

        recorder->clear();
        wheel (*icon, 1.0f);
        EXPECT_EQ (recorder->pattern (id), "bve");
        EXPECT_NEAR (normalised (id), 0.78f, 1e-3f);
    }
}

TEST_F (InputDriveCompTest, SkipRingsMoveTheDetectorCornersTheRightWay)
{
    auto& e = openSized();

    // At the defaults (20000 Hz and 80 Hz) Skip High skips nothing and Skip
    // Low shows the square root of its skewed range.
    EXPECT_EQ (e.skipHighIcon.caption, "Skip High");
    EXPECT_EQ (e.skipLowIcon.caption, "Skip Low");
    EXPECT_NEAR (e.skipHighIcon.value, 0.0f, 1e-4f);
    EXPECT_NEAR (e.skipLowIcon.value, 0.354f, 1e-3f);
    EXPECT_TRUE (e.skipHighIcon.lit && e.skipLowIcon.lit);

    // Skip High starts with its ring at 0, which is 20000 Hz and normalised 1. A quarter drag up
    // puts the ring at 0.25, which is written as 1 - 0.25 = 0.75.
    drag (e.skipHighIcon, -30.0f);
    EXPECT_NEAR (normalised ("comp_sc_lp_freq"), 0.75f, 1e-3f) << "the ring is written inverted";

    // The ring at its top writes normalised 0, which is 1000 Hz, the low end of the Skip High
    // range.
    drag (e.skipHighIcon, -200.0f);
    EXPECT_EQ (normalised ("comp_sc_lp_freq"), 0.0f);
    EXPECT_EQ (raw ("comp_sc_lp_freq"), 1000.0f);

    drag (e.skipHighIcon, 200.0f);
    EXPECT_EQ (normalised ("comp_sc_lp_freq"), 1.0f);
    EXPECT_EQ (raw ("comp_sc_lp_freq"), 20000.0f);
    // Each of the three drags is its own gesture.
    EXPECT_EQ (recorder->pattern ("comp_sc_lp_freq"), "bvebvebve");

    // Skip Low is not inverted: its ring at the top writes normalised 1, which is 500 Hz.
    drag (e.skipLowIcon, -200.0f);
    EXPECT_EQ (recorder->pattern ("comp_sc_hp_freq"), "bve");
    EXPECT_EQ (normalised ("comp_sc_hp_freq"), 1.0f);
    EXPECT_EQ (raw ("comp_sc_hp_freq"), 500.0f);

    recorder->clear();
    // Neither skip ring writes anything on a click.
    click (e.skipHighIcon);
    click (e.skipLowIcon);
    EXPECT_TRUE (recorder->events.empty());
}

TEST_F (InputDriveCompTest, SkipRingsStartFromTheStoredCorners)
{
    // With both corners stored at the end that skips most, both rings open at 1. Skip High gets
    // there through its inversion, since 1000 Hz is normalised 0.
    setReal ("comp_sc_lp_freq", 1000.0f);
    setReal ("comp_sc_hp_freq", 500.0f);
    auto& e = openSized();
    EXPECT_NEAR (e.skipHighIcon.value, 1.0f, 1e-4f);
    EXPECT_NEAR (e.skipLowIcon.value, 1.0f, 1e-4f);
}

TEST_F (InputDriveCompTest, AmpMatchClicksAreSeparateGesturesLitAsWritten)
{
    auto& e = openSized();
    // Amp Match starts on, so the first click turns it off.
    ASSERT_EQ (raw ("drive_amp_match"), 1.0f);
    ASSERT_TRUE (e.ampMatchIcon.lit);

    click (e.ampMatchIcon);
    EXPECT_EQ (raw ("drive_amp_match"), 0.0f);
    EXPECT_FALSE (e.ampMatchIcon.lit);

    click (e.ampMatchIcon);
    EXPECT_EQ (raw ("drive_amp_match"), 1.0f);
    EXPECT_TRUE (e.ampMatchIcon.lit);

    EXPECT_EQ (recorder->pattern ("drive_amp_match"), "bvebve");
    // The events of the two gestures run b, v, e, b, v, e, so indices 1 and 4 are the two value
    // writes.
    const auto events = recorder->of ("drive_amp_match");
    EXPECT_EQ (events[1].value, 0.0f);
    EXPECT_EQ (events[4].value, 1.0f);
}

//==============================================================================
TEST (DriveCompPictures, KneeHalfWidthAndCompressedLevel)
{
    struct Case { int character; float knee; float halfWidth; };
    // Characters outside 0..2 are covered too: -1 at knee 0 gives 0.08, and 7 at knee 1 gives
    // 0.33. These are the same widths character 0 gets in its cases with those knees.
    const Case cases[] = { { 1, 0.0f, 0.02f }, { 0, 1.0f, 0.33f }, { 2, 0.5f, 0.175f },
                           { 0, 0.0f, 0.08f }, { 7, 1.0f, 0.33f }, { -1, 0.0f, 0.08f } };

    for (const auto& c : cases)
        EXPECT_NEAR (VarnuEditor::compKneeHalfWidth (c.character, c.knee), c.halfWidth, 1e-6f)
            << "character " << c.character << ", knee " << c.knee;

    // The Natural knee at its softest starts at level 0.07.
    EXPECT_EQ (VarnuEditor::compPictureLevel (0, 1.0f, 0.07f), 0.07f);
    // The half width 0.33 around the threshold 0.4 puts the knee's lower edge at 0.4 - 0.33 =
    // 0.07. So 0.07 passes unchanged, while 0.08 is already pulled down.
    EXPECT_LT (VarnuEditor::compPictureLevel (0, 1.0f, 0.08f), 0.08f);

    // Below the knee the level passes, above it the ratio applies, and the
    // curve has no step at either edge of the knee.
    const float ratios[] = { 1.6f, 14.0f, 4.0f };
    for (int character = 0; character < 3; ++character)
        for (const float knee : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (juce::String (character) + " / " + juce::String (knee));
            const float q = VarnuEditor::compKneeHalfWidth (character, knee);
            EXPECT_EQ (VarnuEditor::compPictureLevel (character, knee, 0.01f), 0.01f);
            EXPECT_NEAR (VarnuEditor::compPictureLevel (character, knee, 1.0f), 0.4f + 0.6f / ratios[character], 1e-6f);
            // Sampling 1e-4 on either side of each knee edge must give levels within 3e-4 of each
            // other, so the curve has no step where the knee begins or ends.
            for (const float edge : { 0.4f - q, 0.4f + q })
                EXPECT_NEAR (VarnuEditor::compPictureLevel (character, knee, edge - 1e-4f),
                             VarnuEditor::compPictureLevel (character, knee, edge + 1e-4f), 3e-4f);
        }
}

TEST (DriveCompPictures, ClipLimitsAndTransfers)
{
    const float A = 10.0f;
    struct Case { float asymmetry; float positive; float negative; };
    // The limits scale linearly with A. Asymmetry swaps the large and small sides, and 0.5 gives
    // both sides 0.65 * A.
    const Case cases[] = { { 1.0f, 1.235f, 0.0975f }, { 0.0f, 0.0975f, 1.235f }, { 0.5f, 0.65f, 0.65f } };
    for (const auto& c : cases)
    {
        const auto limits = VarnuEditor::clipLimits (c.asymmetry, A);
        EXPECT_NEAR (limits.positive, c.positive * A, 1e-4f) << c.asymmetry;
        EXPECT_NEAR (limits.negative, c.negative * A, 1e-4f) << c.asymmetry;
    }

    // With a positive limit of 4 and a negative limit of 2, type 0 cuts hard: 9 gives 4, -9 gives
    // -2, and 3 passes through. Type 1 gives limit * tanh(in / limit), so 2 gives 4 * tanh(0.5).
    // Type 2 gives 1.15 * limit * tanh(in / (1.7 * limit)), so 2 gives 4.6 * tanh(2 / 6.8).
    const VarnuEditor::ClipLimits limits { 4.0f, 2.0f };
    struct Transfer { int type; float in; float out; };
    const Transfer transfers[] = {
        { 0, 3.0f, 3.0f },   { 0, 9.0f, 4.0f },   { 0, -9.0f, -2.0f },  { 0, -1.0f, -1.0f },
        { 1, 2.0f, 4.0f * std::tanh (0.5f) },     { 1, -3.0f, -2.0f * std::tanh (1.5f) },
        { 2, 2.0f, 4.6f * std::tanh (2.0f / 6.8f) }, { 2, -3.0f, -2.3f * std::tanh (3.0f / 3.4f) },
        { 5, 2.0f, 4.6f * std::tanh (2.0f / 6.8f) },   // any other type draws Smooth
    };
    for (const auto& t : transfers)
        EXPECT_NEAR (VarnuEditor::clipPictureOutput (t.type, t.in, limits), t.out, 1e-5f)
            << "type " << t.type << ", in " << t.in;

    // A box with no height has zero limits: every type draws a flat line.
    for (int type = 0; type < 3; ++type)
        for (const float in : { 0.0f, 1.0f, -1.0f })
            EXPECT_EQ (VarnuEditor::clipPictureOutput (type, in, VarnuEditor::clipLimits (0.5f, 0.0f)), 0.0f);
}

TEST (DriveCompPictures, CaptionsClampTheirIndex)
{
    const std::pair<int, const char*> comp[] = { { -3, "Natural" }, { 0, "Natural" }, { 1, "Snappy" },
                                                 { 2, "Warm" }, { 9, "Warm" } };
    // Any index below 0 gives the first caption, and any index above 2 gives the last.
    for (auto [i, text] : comp)
        EXPECT_EQ (VarnuEditor::compTypeCaption (i), text);

    const std::pair<int, const char*> clip[] = { { -1, "Classic" }, { 0, "Classic" }, { 1, "Warm" },
                                                 { 2, "Smooth" }, { 4, "Smooth" } };
    for (auto [i, text] : clip)
        EXPECT_EQ (VarnuEditor::clipTypeCaption (i), text);
}

TEST (DriveCompPictures, FittedFontShrinksOnlyAWideText)
{
    const auto font = VarnuFonts::bold (30.0f);
    const juce::String text ("AMP MATCH");
    const float natural = juce::GlyphArrangement::getStringWidth (font, text);

    // At twice the natural width the text already fits, so the font keeps its 30 px height.
    const auto wide = PaintHelpers::fittedToWidth (font, text, 2.0f * natural);
    EXPECT_EQ (wide.getHeight(), 30.0f);

    // At 0.4 of the natural width the height scales to 30 * 0.4 = 12. The measured width must land
    // within 5 % of the target.
    const auto narrow = PaintHelpers::fittedToWidth (font, text, 0.4f * natural);
    EXPECT_NEAR (narrow.getHeight(), 12.0f, 1e-3f);
    EXPECT_NEAR (juce::GlyphArrangement::getStringWidth (narrow, text), 0.4f * natural, 0.05f * natural);
}

//==============================================================================
TEST_F (InputDriveCompTest, PicturesFollowTheirParametersAndPhases)
{
    auto& e = openSized();
    const auto white = juce::Colours::white;

    // Each case paints once, applies its change and paints again. The two pictures must differ, so
    // every listed parameter or phase must reach the drawing.
    struct Case
    {
        const char* what;
        Painter painter;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "compressor character", [&] (auto& g, auto box) { e.compTypeIconPaintIcon (g, box, white, true); },
          [&] { setReal ("comp_type", 1.0f); } },
        { "compressor knee", [&] (auto& g, auto box) { e.compTypeIconPaintIcon (g, box, white, true); },
          [&] { setReal ("comp_knee_soft", 0.0f); } },
        { "skip high", [&] (auto& g, auto box) { e.skipHighIcon.paintIcon (g, box, white, true); },
          [&] { setReal ("comp_sc_lp_freq", 3000.0f); } },
        { "skip low", [&] (auto& g, auto box) { e.skipLowIcon.paintIcon (g, box, white, true); },
          [&] { setReal ("comp_sc_hp_freq", 300.0f); } },
        { "clip type", [&] (auto& g, auto box) { e.clipTypeIconPaintIcon (g, box, white, true); },
          [&] { setReal ("circuit_clip_type", 0.0f); } },
        { "clip asymmetry", [&] (auto& g, auto box) { e.clipTypeIconPaintIcon (g, box, white, true); },
          [&] { setReal ("circuit_asymmetry", 0.9f); } },
        { "clip wave phase", [&] (auto& g, auto box) { e.clipTypeIconPaintIcon (g, box, white, true); },
          [&] { e.clipWavePhase = 0.25f; } },
        { "lit valve flicker", [&] (auto& g, auto box) { e.ampMatchIconPaintIcon (g, box, white, true); },
          [&] { e.animationPhase = 0.3f; } },
        { "accent", [&] (auto& g, auto box) { e.ampMatchIconPaintIcon (g, box, white, true); },
          [&] { e.editorLookAndFeel.accent = juce::Colour (0xff3c8ce6); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = paintPicture (c.painter);
        // The first picture must have ink, so a difference can never come from comparing two blank
        // pictures.
        EXPECT_TRUE (inkIn (before, 0, 99));
        c.change();
        EXPECT_FALSE (sameImage (before, paintPicture (c.painter)));
    }

    // The valve only flickers while the switch is on.
    auto unlit = [&] (juce::Graphics& g, juce::Rectangle<float> box) { e.ampMatchIconPaintIcon (g, box, white, false); };
    // When the switch is unlit, changing animationPhase from 0.3 to 0.7 must leave the picture
    // byte for byte the same.
    const auto still = paintPicture (unlit);
    e.animationPhase = 0.7f;
    EXPECT_TRUE (sameImage (still, paintPicture (unlit)));
}

TEST_F (InputDriveCompTest, SkipHighPictureDropsToTheFloorOnlyWhenSkipping)
{
    auto& e = openSized();
    auto skipHigh = [&] (juce::Graphics& g, juce::Rectangle<float> box)
    { e.skipHighIcon.paintIcon (g, box, juce::Colours::white, true); };

    // In a 100 px box the plot runs from row 2 to row 67; the caption band
    // starts at row 68.
    setReal ("comp_sc_lp_freq", 20000.0f);
    // With nothing skipped, all ink above row 66 stays in the top rows, so the lowest ink row is
    // under 12.
    EXPECT_LT (lowestInkRow (paintPicture (skipHigh), 66), 12) << "nothing skipped: the edge stays at the top";

    setReal ("comp_sc_lp_freq", 1000.0f);
    // With everything skipped, the drawn edge reaches below row 60, near the floor of the plot.
    EXPECT_GT (lowestInkRow (paintPicture (skipHigh), 66), 60) << "all skipped: the edge falls to the floor";
}

TEST_F (InputDriveCompTest, VirtualGuitarVolumeWordsMeetAtTheMiddle)
{
    // This painter is static, so it is called without reading any editor state.
    const auto image = paintPicture ([] (auto& g, auto box)
                                     { VarnuEditor::virtualGuitarVolumeIconPaintIcon (g, box, juce::Colours::white, true); });

    // Font height 26 px: "Virtual" sits on the middle, "Gt Vol" hangs from it.
    EXPECT_TRUE (inkIn (image, 40, 49));
    EXPECT_TRUE (inkIn (image, 50, 59));
    // The words stay clear of the top 19 rows and of rows 82 to 99.
    EXPECT_FALSE (inkIn (image, 0, 18));
    EXPECT_FALSE (inkIn (image, 82, 99));
}

TEST_F (InputDriveCompTest, PicturesStayFiniteInDegenerateBoxes)
{
    auto& e = openSized();
    // Both phases are set to non-zero values, so the animated and wave terms of the painters take
    // part in these degenerate boxes.
    e.animationPhase = 0.4f;
    e.clipWavePhase = 0.6f;
    const auto white = juce::Colours::white;

    const Painter painters[] = {
        [&] (auto& g, auto b) { e.compTypeIconPaintIcon (g, b, white, true); },
        [&] (auto& g, auto b) { e.skipHighIcon.paintIcon (g, b, white, true); },
        [&] (auto& g, auto b) { e.skipLowIcon.paintIcon (g, b, white, true); },
        [&] (auto& g, auto b) { e.clipTypeIconPaintIcon (g, b, white, true); },
        [&] (auto& g, auto b) { e.ampMatchIconPaintIcon (g, b, white, true); },
        [&] (auto& g, auto b) { e.ampMatchIconPaintIcon (g, b, white, false); },
        [&] (auto& g, auto b) { VarnuEditor::virtualGuitarVolumeIconPaintIcon (g, b, white, true); },
    };

    // A box with no height has clip limits of zero: the wave is a flat line,
    // not a curve of undefined points.
    for (const auto box : { juce::Rectangle<float> (50.0f, 50.0f, 0.0f, 0.0f),
                            juce::Rectangle<float> (49.0f, 49.0f, 0.5f, 0.5f),
                            juce::Rectangle<float> (10.0f, 50.0f, 80.0f, 0.0f) })
    {
        SCOPED_TRACE (box.toString());
        // Ink must stay within 12 px of the box's integer bounds. For the box (49, 49, 0.5, 0.5),
        // the container is (49, 49, 1, 1) and near is (37, 37, 25, 25). Rows 0 to 36, rows 62 to
        // 99 and the columns outside 37..61 must then be empty.
        const auto near = box.getSmallestIntegerContainer().expanded (12);
        for (const auto& painter : painters)
        {
            const auto image = paintPicture (painter, 100, 100, box);
            EXPECT_FALSE (inkIn (image, 0, near.getY() - 1));
            EXPECT_FALSE (inkIn (image, near.getBottom(), 99));
            EXPECT_FALSE (inkIn (image, 0, 99, 0, near.getX()));
            EXPECT_FALSE (inkIn (image, 0, 99, near.getRight(), 100));
        }
    }
}
