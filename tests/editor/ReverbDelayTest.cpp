// The reverb and delay pages' detail controls: type buttons and spring depth,
// the filter and width icons, character, ducking, ping-pong, note divisions,
// tap tempo, the typed tempo and time and the HOST switch, as a host records
// them; and the texts and shapes their painters draw.

#include "tests/editor/EditorTestSupport.h"

#include <cmath>

namespace
{
    // The reverb icons that a click toggles between two settings.
    struct ClickCase
    {
        const char* name;
        // A pointer to the editor member holding the icon, so one table can reach a different icon
        // in each case's fresh editor.
        IconFader VarnuEditor::*icon;
        const char* parameterId;
        float start;             // real units
        // Whether the icon should be lit right after opening with start already written.
        bool litBefore;
        float written;           // real units
        // Whether the icon should be lit after the single click.
        bool litAfter;
    };

    // Counts pixels in area whose alpha exceeds 40 and whose red, green and blue each lie within
    // 40 of colour. The anti-aliased edges of a shape drawn in that colour therefore still count.
    int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (p.getAlpha() > 40 && std::abs (p.getRed() - colour.getRed()) < 40
                    && std::abs (p.getGreen() - colour.getGreen()) < 40 && std::abs (p.getBlue() - colour.getBlue()) < 40)
                    ++n;
            }
        return n;
    }

    // One painter call into a fresh transparent image.
    template <typename Paint>
    juce::Image paintInto (int side, Paint&& paint)
    {
        // The image is cleared to transparent, so any non-zero alpha afterwards came from the
        // painter.
        juce::Image image (juce::Image::ARGB, side, side, true);
        juce::Graphics g (image);
        // The painter gets the whole image as its area.
        paint (g, juce::Rectangle<float> (0.0f, 0.0f, (float) side, (float) side));
        return image;
    }
}

//==============================================================================
TEST_F (EditorTest, ReverbTypeButtonsLightExactlyTheChosenTypeAndSpringDragsItsDepth)
{
    auto& e = open();
    IconFader* types[] = { &e.springTypeIcon, &e.hallTypeIcon, &e.plateTypeIcon };
    // The three type buttons are indexed as the rev_type values 0, 1 and 2, and each gets a 60 px
    // square so clicks land inside it.
    for (auto* t : types)
        t->setBounds (0, 0, 60, 60);

    // Returns the lit button's index when exactly one is lit, and otherwise -1 minus the count.
    // None lit gives -1 and two lit give -3, neither of which is a valid index.
    auto litIndex = [&]
    {
        int lit = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (types[i]->lit)
            {
                lit = i;
                ++count;
            }
        return count == 1 ? lit : -1 - count;
    };
    // On opening, the lit type must match the rev_type already stored.
    EXPECT_EQ (litIndex(), juce::roundToInt (raw ("rev_type")));

    // Clicking 2 twice covers a click on the button that is already lit; 0 and 1 then cover moving
    // away from it.
    for (int i : { 2, 2, 0, 1 })
    {
        SCOPED_TRACE (i);
        recorder->clear();
        click (*types[i]);
        EXPECT_EQ (recorder->pattern ("rev_type"), "bve") << "the lit button writes its type again, completely";
        // The click touches rev_type and nothing else.
        EXPECT_EQ (recorder->touchedIds().size(), 1u);
        EXPECT_FLOAT_EQ (raw ("rev_type"), (float) i);
        EXPECT_EQ (litIndex(), i);
    }

    // Hall is chosen: a drag and a wheel step on the Spring ring move the
    // spring depth and nothing else.
    recorder->clear();
    const float depthBefore = normalised ("rev_spring_lfo_depth");
    // The drag and the wheel step are two separate gestures. The pattern opens with the drag's,
    // ends with the wheel's complete one, and counts exactly two openings.
    drag (e.springTypeIcon, -30.0f);
    wheel (e.springTypeIcon, 1.0f);
    const auto pattern = recorder->pattern ("rev_spring_lfo_depth");
    EXPECT_EQ (pattern.front(), 'b');
    EXPECT_EQ (pattern.substr (pattern.size() - 4), "ebve");
    EXPECT_EQ (std::count (pattern.begin(), pattern.end(), 'b'), 2);
    EXPECT_EQ (recorder->touchedIds().size(), 1u);
    // After both moves the ring value and the written depth agree within 1e-3.
    EXPECT_NEAR (normalised ("rev_spring_lfo_depth"), e.springTypeIcon.value, 1e-3f);
    EXPECT_GT (normalised ("rev_spring_lfo_depth"), depthBefore);
    EXPECT_EQ (litIndex(), 1) << "the depth ring never changes which type is lit";
}

TEST_F (EditorTest, ReverbDetailClicksToggleBetweenTheirTwoSettings)
{
    // Each pair brackets a threshold: 0.5 vs 0.6 ms for pre-delay, 19500 vs 19499 Hz for high cut,
    // and 25 vs 26 Hz for low cut. Clicks from off write a fixed setting (20 ms, 4000 Hz, 150 Hz),
    // and clicks from on write the off position (0 ms, 20000 Hz, 20 Hz).
    const ClickCase cases[] = {
        { "pre-delay at 0.5 ms counts as off", &VarnuEditor::revPredelayIcon, "rev_predelay", 0.5f, false, 20.0f, true },
        { "pre-delay at 0.6 ms counts as on", &VarnuEditor::revPredelayIcon, "rev_predelay", 0.6f, true, 0.0f, false },
        { "high cut at 19500 Hz is off", &VarnuEditor::revHighCutIcon, "rev_highcut", 19500.0f, false, 4000.0f, true },
        { "high cut at 19499 Hz is on", &VarnuEditor::revHighCutIcon, "rev_highcut", 19499.0f, true, 20000.0f, false },
        { "low cut at 25 Hz is off", &VarnuEditor::revLowCutIcon, "rev_lowcut", 25.0f, false, 150.0f, true },
        { "low cut at 26 Hz is on", &VarnuEditor::revLowCutIcon, "rev_lowcut", 26.0f, true, 20.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The start value is written before open(), so the icon's lit state comes from the
        // editor's first read of the parameter.
        setReal (c.parameterId, c.start);
        auto& e = open();
        auto& icon = e.*(c.icon);
        icon.setBounds (0, 0, 60, 60);
        EXPECT_EQ (icon.lit, c.litBefore);

        click (icon);

        EXPECT_EQ (recorder->pattern (c.parameterId), "bve");
        EXPECT_EQ (recorder->touchedIds().size(), 1u);
        EXPECT_NEAR (raw (c.parameterId), c.written, 1e-3f);
        EXPECT_NEAR (icon.value, normalised (c.parameterId), 1e-5f) << "the ring shows the written position";
        EXPECT_EQ (icon.lit, c.litAfter);
        // A fresh editor per case keeps one case's ring from carrying into the next.
        editor.reset();
    }

    // 20 ms sits at 0.3162 of the square-root pre-delay range.
    setReal ("rev_predelay", 0.0f);
    auto& e = open();
    e.revPredelayIcon.setBounds (0, 0, 60, 60);
    click (e.revPredelayIcon);
    EXPECT_NEAR (e.revPredelayIcon.value, 0.3162f, 1e-4f);
}

TEST_F (EditorTest, StereoWidthJudgesByItsRingAndShimmerByItsParameter)
{
    auto& e = open();
    for (auto* icon : { &e.revStereoIcon, &e.dlyStereoIcon, &e.revShimmerIcon })
        icon->setBounds (0, 0, 60, 60);

    // A ring at exactly 0.001 counts as no width, whatever the parameter says.
    for (auto [icon, id] : { std::pair { &e.revStereoIcon, "rev_stereo" }, std::pair { &e.dlyStereoIcon, "dly_stereo" } })
    {
        SCOPED_TRACE (id);
        setReal (id, 0.8f);
        // The ring is forced to 0.001 while the parameter reads 0.8. The click goes by the ring
        // and switches on to 0.5.
        icon->setValue (0.001f);
        recorder->clear();
        click (*icon);
        EXPECT_EQ (recorder->pattern (id), "bve");
        EXPECT_FLOAT_EQ (raw (id), 0.5f);
        EXPECT_FLOAT_EQ (icon->value, 0.5f);
        EXPECT_TRUE (icon->lit);

        // A second click, from the lit 0.5, switches the width back to 0.
        click (*icon);
        EXPECT_FLOAT_EQ (raw (id), 0.0f);
        EXPECT_FALSE (icon->lit);
    }

    // Shimmer reads the parameter: 0.0005 is no shimmer even with a full ring.
    processor->apvts.getParameter ("rev_shimmer")->setValueNotifyingHost (0.0005f);
    // The ring is full, yet the parameter holds 0.0005, and the click switches shimmer on to 0.35.
    e.revShimmerIcon.setValue (1.0f);
    recorder->clear();
    click (e.revShimmerIcon);
    EXPECT_EQ (recorder->pattern ("rev_shimmer"), "bve");
    EXPECT_NEAR (raw ("rev_shimmer"), 0.35f, 1e-6f);
    EXPECT_FLOAT_EQ (e.revShimmerIcon.value, 0.35f);
    EXPECT_TRUE (e.revShimmerIcon.lit);

    // Now the ring is empty while the parameter reads 0.35, and the click switches shimmer off.
    e.revShimmerIcon.setValue (0.0f);
    click (e.revShimmerIcon);
    EXPECT_FLOAT_EQ (raw ("rev_shimmer"), 0.0f);
    EXPECT_FALSE (e.revShimmerIcon.lit);
}

TEST_F (EditorTest, DetailRingsAreOneGesturePerWheelStepAndLightByTheWrittenValue)
{
    // These values place the three filter rings at their off ends before the editor opens.
    setReal ("rev_predelay", 0.0f);
    setReal ("rev_highcut", 20000.0f);
    setReal ("rev_lowcut", 20.0f);
    auto& e = open();

    struct RingCase
    {
        IconFader* icon;
        const char* parameterId;
    };
    const RingCase rings[] = {
        { &e.springTypeIcon, "rev_spring_lfo_depth" }, { &e.revStereoIcon, "rev_stereo" },
        { &e.revPredelayIcon, "rev_predelay" },        { &e.revHighCutIcon, "rev_highcut" },
        { &e.revLowCutIcon, "rev_lowcut" },            { &e.revShimmerIcon, "rev_shimmer" },
        { &e.dlyCharacterIcon, "dly_character" },      { &e.dlyDuckIcon, "dly_duck_amount" },
        { &e.dlyStereoIcon, "dly_stereo" },
    };
    for (const auto& r : rings)
    {
        SCOPED_TRACE (r.parameterId);
        r.icon->setBounds (0, 0, 60, 60);
        recorder->clear();
        // Stepping toward the middle keeps the single step from pressing against an end of the
        // range, so every ring actually writes.
        wheel (*r.icon, r.icon->value > 0.5f ? -1.0f : 1.0f);
        EXPECT_EQ (recorder->pattern (r.parameterId), "bve");
        EXPECT_EQ (recorder->touchedIds().size(), 1u);
        // There are exactly three events, and the middle one carries the value.
        ASSERT_EQ (recorder->of (r.parameterId).size(), 3u);
        EXPECT_FLOAT_EQ (recorder->of (r.parameterId)[1].value, r.icon->value) << "the ring is the normalised value";
    }

    // The filters light by their real value read back through the skewed
    // range: one step up from 0 ms is 0.18 ms (still off), two are 0.72 ms.
    EXPECT_FALSE (e.revPredelayIcon.lit);
    wheel (e.revPredelayIcon, 1.0f);
    EXPECT_NEAR (raw ("rev_predelay"), 0.7f, 0.05f);
    EXPECT_TRUE (e.revPredelayIcon.lit);
    EXPECT_TRUE (e.revHighCutIcon.lit) << "0.97 of the range is about 18.9 kHz";
    EXPECT_FALSE (e.revLowCutIcon.lit) << "0.03 of the range snaps to 20 Hz";
}

TEST (ReverbDelayTexts, FilterAndPreDelayNumbers)
{
    // Pairs of hertz and expected text. The Off boundary lies between 19499.4 and 19499.6. Also,
    // 999.6 already shows as 1.0k while 999.0 stays in whole hertz.
    const std::pair<float, const char*> highCuts[] = { { 20000.0f, "Off" }, { 19500.0f, "Off" }, { 19499.6f, "Off" },
                                                       { 19499.4f, "19.5k" }, { 12345.0f, "12.3k" },
                                                       { 4000.0f, "4.0k" }, { 999.6f, "1.0k" }, { 999.0f, "999" },
                                                       { 1000.0f, "1.0k" } };
    for (auto [hz, text] : highCuts)
        EXPECT_EQ (VarnuEditor::highCutText (hz), text) << hz;

    // The low-cut Off boundary lies between 25.3 and 25.5 Hz, and 25.5 shows as 26.
    const std::pair<float, const char*> lowCuts[] = { { 20.0f, "Off" }, { 25.0f, "Off" }, { 25.3f, "Off" },
                                                      { 25.5f, "26" }, { 150.0f, "150" }, { 500.0f, "500" } };
    for (auto [hz, text] : lowCuts)
        EXPECT_EQ (VarnuEditor::lowCutText (hz), text) << hz;

    // Pre-delay shows whole milliseconds, so 19.6 gives 20.
    EXPECT_EQ (VarnuEditor::predelayText (19.6f), "20");
    EXPECT_EQ (VarnuEditor::predelayText (0.0f), "0");
    EXPECT_EQ (VarnuEditor::predelayText (200.0f), "200");
}

TEST (ReverbDelayPainting, StereoFanOpensWithTheRingAndTheDialSweepsClockwiseFromTwelve)
{
    const juce::Colour c (0xffe8872a);
    const int side = 100;
    // The fan's base line sits at 0.68 of the side, here y = 68.
    const float base = 0.68f * side;

    // At 0 the fan is an upward bundle; at 1 its outer lines lie flat.
    auto closed = paintInto (side, [&] (auto& g, auto a) { VarnuEditor::paintStereoFan (g, a, c, 0.0f); });
    auto open = paintInto (side, [&] (auto& g, auto a) { VarnuEditor::paintStereoFan (g, a, c, 1.0f); });
    // The two bands lie left and right of centre around the base line: x 10..35 and 65..90, y
    // 65..71.
    const juce::Rectangle<int> leftOfBase (10, (int) base - 3, 25, 6), rightOfBase (65, (int) base - 3, 25, 6);
    EXPECT_EQ (countPixelsNear (closed, leftOfBase, c), 0);
    EXPECT_GT (countPixelsNear (open, leftOfBase, c), 10);
    EXPECT_GT (countPixelsNear (open, rightOfBase, c), 10);
    // The closed fan's bundle shows in a 10 px wide column around the centre, y 20..40.
    EXPECT_GT (countPixelsNear (closed, { 45, 20, 10, 20 }, c), 10);

    // A quarter turn fills the upper-right quadrant only.
    auto dial = paintInto (side, [&] (auto& g, auto a) { VarnuEditor::paintPredelayDial (g, a, c, 0.25f, 0.0f); });
    // A pixel counts as tinted when the dial drew anything there. With 0.25 as its sweep, only the
    // first quarter clockwise from twelve is filled.
    auto tinted = [&] (int x, int y) { return dial.getPixelAt (x, y).getAlpha() > 0; };
    // (70, 20) lies right of and above the centre (50, 50). (30, 20) in the upper left and (70,
    // 80) in the lower right must stay clear.
    EXPECT_TRUE (tinted (70, 20));
    EXPECT_FALSE (tinted (30, 20));
    EXPECT_FALSE (tinted (70, 80));

    // Every painter copes with tiny and empty areas.
    for (int s : { 0, 3, 20, 120 })
        paintInto (juce::jmax (1, s), [&] (auto& g, auto)
        {
            // The image is at least 1 px, but the area keeps the raw size, so s = 0 hands every
            // painter an empty rectangle.
            const juce::Rectangle<float> a (0.0f, 0.0f, (float) s, (float) s);
            VarnuEditor::paintStereoFan (g, a, c, 0.5f);
            VarnuEditor::paintPredelayDial (g, a, c, 0.5f, 50.0f);
            VarnuEditor::paintCutCurve (g, a, c, true, 4000.0f);
            VarnuEditor::paintCutCurve (g, a, c, false, 150.0f);
            VarnuEditor::revShimmerIconPaintIcon (g, a, c, true);
            VarnuEditor::dlyPingPongIconPaintIcon (g, a, c, true);
            // Indices -1 and 5 lie outside the five buttons' 0..4, so out-of-range divisions are
            // painted too.
            for (int j = -1; j <= 5; ++j)
                VarnuEditor::noteDivIconPaintIcon (g, a, c, j);
        });
}

TEST_F (EditorTest, EveryReverbAndDelayIconPaintsInItsOwnColour)
{
    auto& e = open();
    for (auto* icon : { &e.revStereoIcon, &e.revPredelayIcon, &e.revHighCutIcon, &e.revLowCutIcon,
                        &e.revShimmerIcon, &e.dlyStereoIcon, &e.dlyPingPongIcon, &e.noteDivIcons[0],
                        &e.noteDivIcons[3] })
    {
        // Each icon is drawn unlit at 80 px before rendering.
        icon->setBounds (0, 0, 80, 80);
        icon->setLit (false);
        // An icon without a painter would render nothing, so the pointer is checked before the
        // pixels are.
        ASSERT_TRUE (icon->paintIcon != nullptr);
        const auto image = ControlTest::render (*icon);
        EXPECT_GT (countPixelsNear (image, image.getBounds(), juce::Colour (0xff555555)), 5)
            << "an unlit icon draws in the unlit grey";
    }
}

//==============================================================================
TEST_F (EditorTest, CharacterSnapsToItsFarEndAndCaptionsFollowTheRing)
{
    auto& e = open();
    e.dlyCharacterIcon.setBounds (0, 0, 60, 60);

    // Ring positions of 0.5 and above snap to 0 and read Digital, while positions below 0.5 snap
    // to 1 and read Analog.
    const std::tuple<float, float, const char*> clicks[] = { { 0.5f, 0.0f, "Digital" },
                                                             { 0.49f, 1.0f, "Analog" },
                                                             { 0.0f, 1.0f, "Analog" } };
    for (auto [ring, written, caption] : clicks)
    {
        SCOPED_TRACE (ring);
        e.dlyCharacterIcon.setValue (ring);
        recorder->clear();
        click (e.dlyCharacterIcon);
        EXPECT_EQ (recorder->pattern ("dly_character"), "bve");
        EXPECT_FLOAT_EQ (raw ("dly_character"), written);
        EXPECT_FLOAT_EQ (e.dlyCharacterIcon.value, written);
        EXPECT_EQ (e.dlyCharacterIcon.caption, caption);
        EXPECT_TRUE (e.dlyCharacterIcon.lit);
    }

    // From 0.48, one wheel step up crosses into the upper half and the caption turns Analog; one
    // step down brings back Digital.
    e.dlyCharacterIcon.setValue (0.48f);
    wheel (e.dlyCharacterIcon, 1.0f);
    EXPECT_EQ (e.dlyCharacterIcon.caption, "Analog");
    wheel (e.dlyCharacterIcon, -1.0f);
    EXPECT_EQ (e.dlyCharacterIcon.caption, "Digital");
    EXPECT_TRUE (e.dlyCharacterIcon.lit);
}

TEST_F (EditorTest, DuckAndPingPongClicksFollowTheirLampNotTheParameter)
{
    auto& e = open();
    for (auto [icon, id] : { std::pair { &e.dlyDuckIcon, "dly_duck_on" }, std::pair { &e.dlyPingPongIcon, "dly_pingpong" } })
    {
        SCOPED_TRACE (id);
        icon->setBounds (0, 0, 60, 60);
        // Both lamps start unlit in the fresh editor.
        ASSERT_FALSE (icon->lit);
        setReal (id, 1.0f);   // automation while the page is shown
        recorder->clear();

        // The click toggles the lamp's state, not the parameter's, so it writes 1 even though the
        // parameter already reads 1.
        click (*icon);
        EXPECT_EQ (recorder->pattern (id), "bve");
        EXPECT_FLOAT_EQ (raw (id), 1.0f) << "the unlit lamp asks to switch on";
        EXPECT_TRUE (icon->lit);

        click (*icon);
        EXPECT_FLOAT_EQ (raw (id), 0.0f);
        EXPECT_FALSE (icon->lit);
    }

    // The ducking ring is the amount and leaves the lamp alone.
    const float duckOn = raw ("dly_duck_on");
    // Dragging the duck ring moves dly_duck_amount only; the lamp and dly_duck_on stay as they
    // were.
    drag (e.dlyDuckIcon, 30.0f);
    EXPECT_FALSE (e.dlyDuckIcon.lit);
    EXPECT_EQ (raw ("dly_duck_on"), duckOn);
    EXPECT_NEAR (normalised ("dly_duck_amount"), e.dlyDuckIcon.value, 1e-3f);
}

TEST_F (EditorTest, NoteDivisionsPickWithSyncAndTheLitOneTurnsSyncOff)
{
    // Division 2 is stored with sync on, so icon 2 starts lit.
    setReal ("dly_note_div", 2.0f);
    setReal ("dly_sync", 1.0f);
    auto& e = open();
    for (auto& icon : e.noteDivIcons)
        icon.setBounds (0, 0, 40, 40);

    // Clicking the lit division while synced only turns sync off; dly_note_div gets no events at
    // all.
    click (e.noteDivIcons[2]);
    EXPECT_EQ (recorder->pattern ("dly_sync"), "bve");
    EXPECT_EQ (recorder->pattern ("dly_note_div"), "");
    EXPECT_FLOAT_EQ (raw ("dly_sync"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("dly_note_div"), 2.0f);

    // Unsynced, the stored division's button syncs again without moving it.
    recorder->clear();
    click (e.noteDivIcons[2]);
    EXPECT_EQ (recorder->pattern ("dly_note_div"), "bve");
    EXPECT_EQ (recorder->pattern ("dly_sync"), "bve");
    EXPECT_EQ (recorder->touchedIds()[0], "dly_note_div") << "the division is written before sync";
    EXPECT_FLOAT_EQ (raw ("dly_sync"), 1.0f);
    EXPECT_FLOAT_EQ (raw ("dly_note_div"), 2.0f);

    // Synced, another division is picked and sync stays on.
    click (e.noteDivIcons[4]);
    // Picking division 4 while synced leaves sync at 1.
    EXPECT_FLOAT_EQ (raw ("dly_note_div"), 4.0f);
    EXPECT_FLOAT_EQ (raw ("dly_sync"), 1.0f);

    // After the refresh, only the chosen division's icon is lit.
    e.refreshDelaySyncDisplay();
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (e.noteDivIcons[(size_t) j].lit, j == 4) << j;
    // No gesture is left open across the three clicks.
    EXPECT_TRUE (recorder->allGesturesClosed());
}

TEST_F (EditorTest, TypedTempoIsClampedWrittenAndSyncs)
{
    auto& e = open();
    // Each text is paired with the tempo it must write. Out-of-range and non-finite values clamp
    // to 40..300, unparseable and empty text read as 40, and a trailing unit is ignored.
    const std::pair<const char*, float> entries[] = {
        { "abc", 40.0f }, { "500", 300.0f }, { "95 bpm", 95.0f }, { "-7", 40.0f }, { "  132.5", 132.5f },
        { "nan", 40.0f }, { "inf", 300.0f }, { "-inf", 40.0f },   { "1e999", 300.0f }, { "", 40.0f },
        { "-1e999", 40.0f },
    };

    for (auto [text, bpm] : entries)
    {
        SCOPED_TRACE (text);
        // The tempo and sync are reset in each case, so every entry must write both.
        setReal ("dly_bpm", 200.0f);
        setReal ("dly_sync", 0.0f);
        // A placeholder is set silently first so that each entry is a real text change. A Label
        // only notifies when its text changes.
        e.bpmLabel.setText ("x", juce::dontSendNotification);
        recorder->clear();

        e.bpmLabel.setText (text, juce::sendNotificationSync);

        EXPECT_EQ (recorder->pattern ("dly_bpm"), "bve");
        // The processor's own listener syncs on the tempo change first (no
        // gesture); the entry's one-shot follows.
        const auto sync = recorder->pattern ("dly_sync");
        EXPECT_TRUE (sync == "vbve" || sync == "bve") << sync;
        EXPECT_TRUE (recorder->allGesturesClosed());
        EXPECT_NEAR (raw ("dly_bpm"), bpm, 1e-3f);
        EXPECT_FLOAT_EQ (raw ("dly_sync"), 1.0f);
        // The label is rewritten with the clamped tempo at one decimal; for example, "500" shows
        // as 300.0.
        EXPECT_EQ (e.bpmLabel.getText(), juce::String (bpm, 1));
        EXPECT_TRUE (std::isfinite (raw ("dly_bpm")));
    }
    // The last entry, -1e999, leaves the label at the lower limit.
    EXPECT_EQ (e.bpmLabel.getText(), "40.0");

    // A real edit: typed into the label's editor and committed.
    e.bpmLabel.setBounds (0, 0, 80, 20);
    e.bpmLabel.showEditor();
    ASSERT_NE (e.bpmLabel.getCurrentTextEditor(), nullptr);
    e.bpmLabel.getCurrentTextEditor()->setText ("95");
    // Passing false keeps the typed text, so hiding the editor commits it as a real edit would.
    e.bpmLabel.hideEditor (false);
    EXPECT_NEAR (raw ("dly_bpm"), 95.0f, 1e-3f);
    EXPECT_EQ (e.bpmLabel.getText(), "95.0");
}

TEST_F (EditorTest, TypedTimeIsClampedWrittenAndLeavesSync)
{
    auto& e = open();
    // Times clamp to 20..2000 ms, and the label shows whole milliseconds, so 349.6 is written as
    // typed but displayed as 350. A trailing unit is ignored, and text with no number reads as 20.
    const std::tuple<const char*, float, const char*> entries[] = {
        { "5", 20.0f, "20" },     { "2500", 2000.0f, "2000" }, { "349.6", 349.6f, "350" }, { "nan", 20.0f, "20" },
        { "inf", 2000.0f, "2000" }, { "ms", 20.0f, "20" },     { "720 ms", 720.0f, "720" },
        { "1e999", 2000.0f, "2000" }, { "-inf", 20.0f, "20" },
    };

    for (auto [text, ms, shown] : entries)
    {
        SCOPED_TRACE (text);
        // Each case starts at 1000 ms with sync on, so leaving sync always writes a change.
        setReal ("dly_time", 1000.0f);
        setReal ("dly_sync", 1.0f);
        e.msLabel.setText ("x", juce::dontSendNotification);
        recorder->clear();

        e.msLabel.setText (text, juce::sendNotificationSync);

        EXPECT_EQ (recorder->pattern ("dly_time"), "bve");
        // Leaving sync is a full gesture of its own beside the time's.
        EXPECT_EQ (recorder->pattern ("dly_sync"), "bve");
        EXPECT_NEAR (raw ("dly_time"), ms, 0.05f);
        EXPECT_FLOAT_EQ (raw ("dly_sync"), 0.0f);
        EXPECT_EQ (e.msLabel.getText(), shown);
    }
}

TEST_F (EditorTest, HostSwitchSyncsWhenTurnedOnAndKeepsSyncWhenTurnedOff)
{
    auto& e = open();
    e.hostLabel.setBounds (0, 0, 60, 20);

    // The first click turns host tempo on and also switches sync on.
    click (e.hostLabel);
    EXPECT_EQ (recorder->pattern ("dly_host_bpm"), "bve");
    EXPECT_EQ (recorder->pattern ("dly_sync"), "bve");
    EXPECT_FLOAT_EQ (raw ("dly_host_bpm"), 1.0f);
    EXPECT_FLOAT_EQ (raw ("dly_sync"), 1.0f);

    recorder->clear();
    // Turning host tempo off writes only dly_host_bpm, and sync keeps its value.
    click (e.hostLabel);
    EXPECT_EQ (recorder->pattern ("dly_host_bpm"), "bve");
    EXPECT_EQ (recorder->pattern ("dly_sync"), "");
    EXPECT_FLOAT_EQ (raw ("dly_host_bpm"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("dly_sync"), 1.0f);

    // Off again with sync off: sync stays off.
    click (e.hostLabel);
    // The click just above turned host tempo back on. Sync is then cleared by hand, so the next
    // click turns host off with sync already off.
    setReal ("dly_sync", 0.0f);
    recorder->clear();
    click (e.hostLabel);
    EXPECT_EQ (recorder->pattern ("dly_sync"), "");
    EXPECT_FLOAT_EQ (raw ("dly_sync"), 0.0f);
}

TEST_F (EditorTest, TapTempoSetsTheTempoFromTheSecondTapOfASeries)
{
    // The processor's tap clock reads this variable, so the test sets the tap times exactly.
    double now = 50'000.0;
    processor->tapClock = [&now] { return now; };
    setReal ("dly_bpm", 90.0f);
    setReal ("dly_sync", 0.0f);
    auto& e = open();
    e.dlyTapIcon.setBounds (0, 0, 60, 60);

    click (e.dlyTapIcon);
    EXPECT_TRUE (recorder->events.empty()) << "one tap writes nothing";

    // 500 ms between taps is 60000 / 500 = 120 bpm, and the second tap also switches sync on.
    now += 500.0;
    click (e.dlyTapIcon);
    EXPECT_NEAR (raw ("dly_bpm"), 120.0f, 1e-3f);
    EXPECT_FLOAT_EQ (raw ("dly_sync"), 1.0f);
    for (const auto& ev : recorder->events)
        EXPECT_EQ (ev.kind, GestureRecorder::Kind::value) << "tap writes carry no gesture";

    // After more than two seconds of silence a tap starts a new series.
    now += 2500.0;
    recorder->clear();
    click (e.dlyTapIcon);
    EXPECT_TRUE (recorder->events.empty());
    // A 400 ms gap gives 60000 / 400 = 150 bpm.
    now += 400.0;
    click (e.dlyTapIcon);
    EXPECT_NEAR (raw ("dly_bpm"), 150.0f, 1e-3f);
    // The tap icon ends lit, with its caption unchanged.
    EXPECT_TRUE (e.dlyTapIcon.lit);
    EXPECT_EQ (e.dlyTapIcon.caption, "TAP");
}

TEST_F (EditorTest, TapTempoTimesEachTapByItsReleaseNotByWhenItIsHandled)
{
    // Four taps 500 ms apart by the hand, handled late by different amounts;
    // the events' clock may stand off the wall clock by a fixed amount.
    struct Case
    {
        const char* what;
        double lagMs[4];
        // A fixed offset between the events' time stamps and the wall clock.
        juce::int64 eventClockAheadMs;
    };
    const Case cases[] = {
        { "handled late", { 0.0, 300.0, 20.0, 450.0 }, 0 },
        { "handled late, the event clock ahead", { 40.0, 0.0, 380.0, 10.0 }, 250 },
    };

    double now = 0.0;
    processor->tapClock = [&now] { return now; };
    auto& e = open();
    e.dlyTapIcon.setBounds (0, 0, 60, 60);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The tempo is reset to 90 in each case, so a result of 120 must come from this case's own
        // taps.
        setReal ("dly_bpm", 90.0f);
        // Each case starts 10 s after the current clocks, far beyond the two-second gap, so its
        // first tap opens a new series.
        const juce::int64 firstWall = clocks.wallMs + 10'000;
        const double firstTap = now + 10'000.0;

        for (int i = 0; i < 4; ++i)
        {
            const auto released = firstWall + 500 * i;
            // The wall clock and tap clock run late by this tap's lag. The event still carries the
            // true release time plus the fixed offset, so releases stay 500 ms apart.
            clocks.wallMs = released + (juce::int64) c.lagMs[i];
            now = firstTap + 500.0 * i + c.lagMs[i];
            const auto eventTime = released + c.eventClockAheadMs;
            e.dlyTapIcon.mouseDown (ControlTest::mouseAtTime (e.dlyTapIcon, eventTime));
            e.dlyTapIcon.mouseUp (ControlTest::mouseAtTime (e.dlyTapIcon, eventTime));
        }
        // Lags of up to 450 ms leave the result alone: the intervals come from the events' times,
        // 500 ms each, which gives 120 bpm.
        EXPECT_NEAR (raw ("dly_bpm"), 120.0f, 1e-3f);
    }
}

TEST (ReverbDelayTexts, TypedEntriesKeepEveryValueFiniteAndInRange)
{
    // Each text is non-finite, overflows a float or is empty; 1e39 lies beyond float's largest
    // value of about 3.4e38.
    for (const char* text : { "nan", "NaN", "-nan", "inf", "+inf", "infinity", "1e39", "1e999", "-1e999", "" })
    {
        const float v = VarnuEditor::typedEntryValue (text, 20.0f, 2000.0f);
        EXPECT_TRUE (std::isfinite (v)) << text;
        EXPECT_GE (v, 20.0f) << text;
        EXPECT_LE (v, 2000.0f) << text;
    }
    // Exponent notation reads as a number: 1e3 gives 1000.
    EXPECT_FLOAT_EQ (VarnuEditor::typedEntryValue ("1e3", 20.0f, 2000.0f), 1000.0f);
    // 99999 is above the 300 limit and clamps to it.
    EXPECT_FLOAT_EQ (VarnuEditor::typedEntryValue ("99999", 40.0f, 300.0f), 300.0f);
}
