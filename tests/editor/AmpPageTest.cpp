// The amplifier page: what its selectors, shelves, switch and pills write and
// show, and the faces their painters draw.

#include "tests/editor/EditorTestSupport.h"

#include <cmath>
#include <functional>

namespace
{
    // Expected ARGB accent of the voicing selector, indexed by the amp_voicing value 0 to 3; the
    // entry at index 1 is the same value the layout test expects when amp_voicing is 1.
    constexpr juce::uint32 voicingAccents[] = { 0xff242424, 0xffa83434, 0xffd4a23a, 0xff8d8d8d };

    // presence, depth, cabinet size, microphone type of each voicing's row.
    constexpr float voicingRows[4][4] = {
        { 0.3f, 0.4f, 2.0f, 2.0f },
        { 0.5f, 0.2f, 1.0f, 0.0f },
        { 0.6f, 0.4f, 0.0f, 0.0f },
        { 0.5f, 0.7f, 0.0f, 1.0f },
    };

    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>)>;

    // A face painted in white into a transparent image, over the given area.
    juce::Image paintFace (const Painter& painter, int width, int height, juce::Rectangle<float> area)
    {
        // The last argument clears the image, so every pixel starts at alpha 0 and any alpha read
        // later comes from the painter alone.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // The area is passed apart from the image size, so a face can fill only part of the image,
        // and anything it draws outside that area still lands in the image and can be seen.
        painter (g, area);
        return image;
    }

    // Only alpha is compared, strictly above the threshold, so colour plays no part; with a
    // threshold of 0 even a faint antialiased edge pixel counts as ink.
    bool inked (const juce::Image& image, int x, int y, int threshold = 100)
    {
        return image.getPixelAt (x, y).getAlpha() > threshold;
    }

    // Scans the half-open rows y to bottom and columns x to right; the default threshold of 0
    // counts every touched pixel, unlike inked's default of 100.
    int inkedPixels (const juce::Image& image, juce::Rectangle<int> region, int threshold = 0)
    {
        int n = 0;
        for (int y = region.getY(); y < region.getBottom(); ++y)
            for (int x = region.getX(); x < region.getRight(); ++x)
                n += inked (image, x, y, threshold) ? 1 : 0;
        return n;
    }

    // Separate shapes (8-connected runs of inked pixels) in a region.
    int shapesIn (const juce::Image& image, juce::Rectangle<int> region)
    {
        // A low cut-off lets faint antialiased edge pixels join their shape, while pixels left at
        // alpha 0 still keep shapes apart.
        constexpr int threshold = 24;
        // One flag per pixel of the region, row by row; for region (10, 20, 5, 4) the point (12,
        // 21) maps to (21 - 20) * 5 + 12 - 10 = 7.
        std::vector<bool> seen ((size_t) (region.getWidth() * region.getHeight()), false);
        auto index = [&] (juce::Point<int> p)
        { return (size_t) ((p.y - region.getY()) * region.getWidth() + p.x - region.getX()); };
        // Containment is tested first, so index() is never computed for a point outside the
        // region, whose slot would lie outside seen.
        auto fresh = [&] (juce::Point<int> p)
        { return region.contains (p) && ! seen[index (p)] && inked (image, p.x, p.y, threshold); };

        int shapes = 0;
        std::vector<juce::Point<int>> stack;
        for (int y = region.getY(); y < region.getBottom(); ++y)
            for (int x = region.getX(); x < region.getRight(); ++x)
            {
                if (! fresh ({ x, y }))
                    continue;

                // Each inked pixel that no earlier fill reached starts a new shape, and the fill
                // below claims everything connected to it.
                ++shapes;
                stack.push_back ({ x, y });
                // Points are marked when pushed rather than when popped, so no pixel enters the
                // stack twice.
                seen[index ({ x, y })] = true;
                while (! stack.empty())
                {
                    const auto p = stack.back();
                    stack.pop_back();
                    // All eight neighbours are tried, so pixels that touch only at a corner still
                    // belong to one shape; the centre point is already seen and is skipped by
                    // fresh.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (const auto q = p.translated (dx, dy); fresh (q))
                            {
                                seen[index (q)] = true;
                                stack.push_back (q);
                            }
                }
            }
        return shapes;
    }

    // Fixture that shows the amp page and wraps the editor's face painters as Painters drawing in
    // white with the last flag set to true.
    class AmpPageTest : public EditorTest
    {
    protected:
        VarnuEditor& openAmpPage()
        {
            auto& e = open();
            // Page 2 is the amp page; rebuildPage lays it out so the six amp icons have bounds
            // before any click or drag is sent to them.
            e.lowerPage = 2;
            e.rebuildPage();
            for (auto* icon : { &e.voicingIcon, &e.cabSizeIcon, &e.micTypeIcon, &e.presenceIcon, &e.depthIcon,
                                &e.midScoopIcon })
                EXPECT_FALSE (icon->getBounds().isEmpty());
            // Drops whatever opening and rebuilding recorded, so each test's pattern checks cover
            // only its own clicks and drags.
            recorder->clear();
            return e;
        }

        Painter painterOf (void (VarnuEditor::*paint) (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool))
        {
            // The lambda dereferences editor when it is called, not when it is built, so the
            // editor must already be open whenever a member painter is used.
            return [this, paint] (juce::Graphics& g, juce::Rectangle<float> area)
            { (editor.get()->*paint) (g, area, juce::Colours::white, true); };
        }

        // Static painters need no editor, which is why the mirror test can draw them without
        // opening one.
        static Painter staticPainter (void (*paint) (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool))
        {
            return [paint] (juce::Graphics& g, juce::Rectangle<float> area) { paint (g, area, juce::Colours::white, true); };
        }
    };
}

//==============================================================================
TEST_F (AmpPageTest, CabinetAndMicrophoneCycleThroughThreeChoicesOneGestureEachClick)
{
    struct Case
    {
        // The icon is held as a member pointer, so a single loop can drive both selectors;
        // expected holds the value after each of the three clicks.
        IconFader VarnuEditor::*icon;
        const char* id;
        float start;
        float expected[3];
    };
    // Both selectors step up by one and wrap from 2 to 0, starting from different values: cabinet
    // 0, 1, 2, 0 and microphone 1, 2, 0, 1.
    const Case cases[] = {
        { &VarnuEditor::cabSizeIcon, "amp_cab_size", 0.0f, { 1.0f, 2.0f, 0.0f } },
        { &VarnuEditor::micTypeIcon, "amp_mic_type", 1.0f, { 2.0f, 0.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Written before the page opens, so the icon is built showing the starting value.
        setReal (c.id, c.start);
        auto& e = openAmpPage();

        for (int i = 0; i < 3; ++i)
        {
            click (e.*c.icon);
            EXPECT_EQ (raw (c.id), c.expected[i]) << "click " << i + 1;
        }
        // Each click adds the same three-event group, so three clicks give it three times; the
        // next check shows no other parameter was touched.
        EXPECT_EQ (recorder->pattern (c.id), "bvebvebve");
        EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { c.id });
    }
}

TEST_F (AmpPageTest, VoicingClicksCycleRecolourAndRewriteTheVoicingsRowWithoutGestures)
{
    auto& e = openAmpPage();
    // Starting from 0, four clicks visit 1, 2 and 3 and then wrap back to 0.
    ASSERT_EQ (raw ("amp_voicing"), 0.0f);
    EXPECT_EQ (e.voicingIcon.accentColour.getARGB(), voicingAccents[0]);

    // A cabinet chosen by hand is the voicing's to replace.
    click (e.cabSizeIcon);
    // Voicing 1's row holds cabinet 1, so the first voicing click must overwrite this hand-picked
    // 0.
    ASSERT_EQ (raw ("amp_cab_size"), 0.0f);
    recorder->clear();

    const int expected[] = { 1, 2, 3, 0 };
    for (int i = 0; i < 4; ++i)
    {
        const int v = expected[i];
        SCOPED_TRACE ("voicing " + juce::String (v));
        // Lowered before each click, so a request seen afterwards was raised by this click and not
        // left over from an earlier one.
        processor->ampResetState.request.store (false);

        click (e.voicingIcon);

        EXPECT_EQ (raw ("amp_voicing"), (float) v);
        EXPECT_EQ (e.voicingIcon.accentColour.getARGB(), voicingAccents[v]);
        EXPECT_TRUE (e.voicingIcon.lit);
        // Presence and depth are compared with a tolerance because values such as 0.3 need not
        // come back exactly; cabinet and microphone hold whole numbers and are compared exactly.
        EXPECT_NEAR (raw ("amp_presence"), voicingRows[v][0], 1.0e-6f);
        EXPECT_NEAR (raw ("amp_depth"), voicingRows[v][1], 1.0e-6f);
        EXPECT_EQ (raw ("amp_cab_size"), voicingRows[v][2]);
        EXPECT_EQ (raw ("amp_mic_type"), voicingRows[v][3]);
        EXPECT_TRUE (processor->ampResetState.request.load()) << "the switch fades through an amp reset";
    }

    // The host hears each value it can see, once per click, and no gesture.
    for (const auto& id : recorder->touchedIds())
        EXPECT_EQ (recorder->pattern (id), "vvvv") << id;
    // touchedIds lists only ids that were written, so this second loop also catches a voicing-row
    // id that was never written at all.
    for (const char* id : { "amp_voicing", "amp_presence", "amp_depth", "amp_cab_size", "amp_mic_type" })
        EXPECT_EQ (recorder->pattern (id), "vvvv") << id;
}

TEST_F (AmpPageTest, AVoicingChangedElsewhereRecoloursTheSelectorWithinATick)
{
    auto& e = openAmpPage();
    // Written as if from outside the editor: the name reads the parameter at once, while the
    // accent is checked only after one timer tick.
    setReal ("amp_voicing", 2.0f);
    EXPECT_EQ (e.voicingIconName(), "Plexi") << "the face reads the parameter";
    e.timerCallback();
    EXPECT_EQ (e.voicingIcon.accentColour.getARGB(), voicingAccents[2]);

    // The next click steps on from what the parameter holds.
    click (e.voicingIcon);
    // 2 steps to 3, so the click starts from what the parameter holds and not from the 0 the
    // selector showed when the page opened.
    EXPECT_EQ (raw ("amp_voicing"), 3.0f);
    EXPECT_EQ (e.voicingIcon.accentColour.getARGB(), voicingAccents[3]);
    EXPECT_EQ (e.voicingIconName(), "Modern");
}

TEST_F (AmpPageTest, ShelfClicksSwitchBetweenOffAndHalfByWhatTheFaderShows)
{
    struct Case
    {
        IconFader VarnuEditor::*icon;
        const char* id;
    };
    for (const auto& c : { Case { &VarnuEditor::presenceIcon, "amp_presence" }, Case { &VarnuEditor::depthIcon, "amp_depth" } })
    {
        SCOPED_TRACE (c.id);
        // 0.3 is neither 0 nor 0.5, so the first click shows that any nonzero fader value switches
        // off.
        setReal (c.id, 0.3f);
        auto& e = openAmpPage();
        auto& icon = e.*c.icon;
        ASSERT_TRUE (icon.lit);
        ASSERT_NEAR (icon.value, 0.3f, 1.0e-6f);

        click (icon);
        EXPECT_EQ (raw (c.id), 0.0f);
        EXPECT_EQ (icon.value, 0.0f);
        EXPECT_FALSE (icon.lit);

        click (icon);
        // Switching on from 0 gives exactly 0.5, which is why no tolerance is needed.
        EXPECT_EQ (raw (c.id), 0.5f);
        EXPECT_EQ (icon.value, 0.5f);
        EXPECT_TRUE (icon.lit);

        // The fader decides, not the parameter: with the parameter moved to 0
        // behind its back, the fader still shows half and switches off.
        setReal (c.id, 0.0f);
        recorder->clear();
        click (icon);
        EXPECT_EQ (icon.value, 0.0f);
        EXPECT_EQ (raw (c.id), 0.0f);
        // The parameter already held 0, yet the click still records a full begin, value and end
        // group.
        EXPECT_EQ (recorder->pattern (c.id), "bve");
    }
}

TEST_F (AmpPageTest, DraggingAShelfToZeroUnlightsItAndUpAgainRelightsIt)
{
    for (const char* id : { "amp_presence", "amp_depth" })
    {
        SCOPED_TRACE (id);
        setReal (id, 0.3f);
        auto& e = openAmpPage();
        // The loop holds only the id, so the matching icon is picked by comparing it.
        auto& icon = juce::String (id) == "amp_presence" ? e.presenceIcon : e.depthIcon;

        drag (icon, 60.0f); // 0.3 - 60 / 120, held at 0
        EXPECT_EQ (raw (id), 0.0f);
        EXPECT_FALSE (icon.lit);

        drag (icon, -12.0f);
        // Dragging 12 px up raises the clamped 0 by 12 / 120 = 0.1; the tolerance allows for
        // rounding in the parameter.
        EXPECT_NEAR (raw (id), 0.1f, 1.0e-3f);
        EXPECT_TRUE (icon.lit);

        EXPECT_EQ (recorder->pattern (id), "bvebve");
        EXPECT_TRUE (recorder->allGesturesClosed());
    }
}

TEST_F (AmpPageTest, ChannelPillWritesTheNextChannelAndNamesIt)
{
    // Starting on channel 1 shows that the pill steps to 0 and back again, with its text rewritten
    // on each write.
    setReal ("amp_channel", 1.0f);
    auto& e = openAmpPage();
    ASSERT_EQ (e.channelButton.getButtonText(), "CH2 Drive");

    click (e.channelButton);
    EXPECT_EQ (raw ("amp_channel"), 0.0f);
    EXPECT_EQ (e.channelButton.getButtonText(), "CH1 Clean");

    click (e.channelButton);
    EXPECT_EQ (raw ("amp_channel"), 1.0f);
    EXPECT_EQ (e.channelButton.getButtonText(), "CH2 Drive");
    EXPECT_EQ (recorder->pattern ("amp_channel"), "bvebve");
}

TEST_F (AmpPageTest, AutoMicPillTogglesAndShowsItsNewStateAtOnce)
{
    auto& e = openAmpPage();
    // The starting state is read rather than assumed, and anything above 0.5 is treated as on, so
    // the test holds whatever the parameter starts at.
    const bool startedOn = raw ("amp_auto_mic") > 0.5f;
    ASSERT_EQ (e.autoMicButton.getToggleState(), startedOn);

    click (e.autoMicButton);
    EXPECT_EQ (raw ("amp_auto_mic") > 0.5f, ! startedOn);
    EXPECT_EQ (e.autoMicButton.getToggleState(), ! startedOn);

    click (e.autoMicButton);
    EXPECT_EQ (raw ("amp_auto_mic") > 0.5f, startedOn);
    EXPECT_EQ (e.autoMicButton.getToggleState(), startedOn);
    EXPECT_EQ (recorder->pattern ("amp_auto_mic"), "bvebve");
}

TEST_F (AmpPageTest, MidScoopTogglesButStaysLit)
{
    setReal ("bypass", 1.0f); // drive off: the word follows the switch
    auto& e = openAmpPage();
    ASSERT_EQ (raw ("amp_mid_scoop"), 1.0f);

    click (e.midScoopIcon);
    EXPECT_EQ (raw ("amp_mid_scoop"), 0.0f);
    // Unlike the shelves, which go dark at 0, the scoop icon stays lit at both values; only its
    // word changes.
    EXPECT_TRUE (e.midScoopIcon.lit);
    EXPECT_EQ (e.midScoopIconWord(), "FAT");

    click (e.midScoopIcon);
    EXPECT_EQ (raw ("amp_mid_scoop"), 1.0f);
    EXPECT_TRUE (e.midScoopIcon.lit);
    EXPECT_EQ (e.midScoopIconWord(), "GLASS");
    EXPECT_EQ (recorder->pattern ("amp_mid_scoop"), "bvebve");
}

//==============================================================================
TEST_F (AmpPageTest, MidScoopWordFollowsWhatTheEngineApplies)
{
    struct Case
    {
        float scoop, match, bypass;
        const char* word;
    };
    // All eight combinations are listed: GLASS appears exactly when the scoop is 1, except when
    // match is 1 and bypass is 0.
    const Case cases[] = {
        { 1, 1, 0, "FAT" },   // amp match with the drive engaged overrides the scoop
        { 1, 1, 1, "GLASS" }, { 1, 0, 0, "GLASS" }, { 1, 0, 1, "GLASS" },
        { 0, 1, 0, "FAT" },   { 0, 1, 1, "FAT" },   { 0, 0, 0, "FAT" },   { 0, 0, 1, "FAT" },
    };
    // No page or tick is needed, because the word is computed from the parameters at the moment it
    // is asked for.
    auto& e = open();
    for (const auto& c : cases)
    {
        setReal ("amp_mid_scoop", c.scoop);
        setReal ("drive_amp_match", c.match);
        setReal ("bypass", c.bypass);
        EXPECT_EQ (e.midScoopIconWord(), c.word) << c.scoop << " " << c.match << " " << c.bypass;
    }
}

TEST_F (AmpPageTest, CabinetFaceShowsItsSpeakersAndLabel)
{
    struct Case
    {
        float size;
        int speakers;
        const char* label;
    };
    // Size 0 is the largest cabinet: 4, 2 and 1 speakers for sizes 0, 1 and 2.
    const Case cases[] = { { 0, 4, "4x12" }, { 1, 2, "2x12" }, { 2, 1, "1x12" } };

    auto& e = open();
    const auto painter = painterOf (&VarnuEditor::cabSizeIconPaintIcon);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        setReal ("amp_cab_size", c.size);
        EXPECT_EQ (e.cabSizeIconLabel(), c.label);

        // With a 200 px area, the bottom 30 % band starts at y = 140, the split both regions below
        // use.
        const auto image = paintFace (painter, 200, 200, { 0, 0, 200, 200 });
        // Above the label band (the bottom 30 %): the cabinet and its speakers.
        EXPECT_EQ (shapesIn (image, { 0, 0, 200, 140 }), 1 + c.speakers);
        // More than 20 touched pixels stand in for the label without reading its text.
        EXPECT_GT (inkedPixels (image, { 0, 140, 200, 60 }), 20) << "the label";
    }
}

TEST_F (AmpPageTest, VoicingFaceHasAGrilleBadgeOnlyForThirtyAndModern)
{
    auto& e = open();
    const auto painter = painterOf (&VarnuEditor::voicingIconPaintIcon);
    // The area starts 60 px down a 180 px image, leaving the top 60 rows for whatever the painter
    // draws above it.
    const juce::Rectangle<float> area (0, 60, 120, 120);
    const float R = 120.0f / 1.2f, r = 0.74f * R;
    // R = 100 and r = 74, so the box is 60 wide and centred on x = 60, starting at y = (int) (120
    // - 66.6) = 53 and 37 high.
    const juce::Rectangle<int> upperBadge (60 - 30, (int) (120 - 0.9f * r), 60, (int) (0.5f * r));

    for (int v = 0; v < 4; ++v)
    {
        SCOPED_TRACE (v);
        setReal ("amp_voicing", (float) v);
        const auto image = paintFace (painter, 120, 180, area);

        const int badge = inkedPixels (image, upperBadge);
        // Voicings 1 and 3 need more than a tenth of the 60 x 37 = 2220 pixels (over 222) inked;
        // the other voicings need none.
        if (v == 1 || v == 3)
            EXPECT_GT (badge, upperBadge.getWidth() * upperBadge.getHeight() / 10);
        else
            EXPECT_EQ (badge, 0);

        // The badge stays inside its circle: the area's corners stay clear.
        for (const auto corner : { juce::Point<int> (2, 62), { 117, 62 }, { 2, 177 }, { 117, 177 } })
            EXPECT_FALSE (inked (image, corner.x, corner.y, 0)) << corner.toString();

        // "Preset" in the editor's accent above the area.
        bool accentAbove = false;
        // Only fully opaque pixels can match, which excludes antialiased edges; although the
        // painter is handed white, this text has to come out in the editor's own accent.
        for (int y = 0; y < 60 && ! accentAbove; ++y)
            for (int x = 0; x < 120 && ! accentAbove; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                accentAbove = p.getAlpha() == 255 && p.withAlpha (1.0f) == e.accentColour().withAlpha (1.0f);
            }
        EXPECT_TRUE (accentAbove);
    }
}

TEST_F (AmpPageTest, DepthCurveIsThePresenceCurveMirrored)
{
    // Drawn without opening an editor, since both painters are static.
    const auto presence = paintFace (staticPainter (&VarnuEditor::presenceIconPaintIcon), 100, 100, { 0, 0, 100, 100 });
    const auto depth = paintFace (staticPainter (&VarnuEditor::depthIconPaintIcon), 100, 100, { 0, 0, 100, 100 });

    // Above the label band: rising on the left for depth where presence rises
    // on the right, over the same base line.
    int inkedInPresence = 0, mismatches = 0;
    // Only rows 0 to 54, above the label band; presence is read at 99 - x, so a mirror-image depth
    // curve lines up pixel for pixel.
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const int a = presence.getPixelAt (99 - x, y).getAlpha(), b = depth.getPixelAt (x, y).getAlpha();
            inkedInPresence += a > 100 ? 1 : 0;
            // An alpha gap above 64 counts as a mismatch, which forgives small antialiasing
            // differences along the curve.
            mismatches += std::abs (a - b) > 64 ? 1 : 0;
        }
    EXPECT_GT (inkedInPresence, 80);
    // At most 5 % of presence's inked pixels may differ; 100 inked pixels would allow 5
    // mismatches.
    EXPECT_LE (mismatches, inkedInPresence / 20);

    // Presence sits on the base line at the left, raised at the right.
    const int yb = (int) (2.0f + 0.7f * 51.0f), A = (int) (0.4f * 51.0f);
    EXPECT_TRUE (inked (presence, 6, yb, 60));
    EXPECT_TRUE (inked (presence, 94, yb - A, 60));
    // A threshold of 0: not even a faint edge of the curve may reach the raised height at the left
    // end.
    EXPECT_FALSE (inked (presence, 6, yb - A, 0));
}

TEST_F (AmpPageTest, TinyAreasDrawWithoutFailingAndKeepTheirLabels)
{
    // Most of these painters are members that read parameters, so an open editor is required.
    open();
    struct Face
    {
        const char* name;
        Painter paint;
        const char* id;
        int choices;
        bool labelBelow;
    };
    const Face faces[] = {
        { "voicing", painterOf (&VarnuEditor::voicingIconPaintIcon), "amp_voicing", 4, false },
        { "cabinet", painterOf (&VarnuEditor::cabSizeIconPaintIcon), "amp_cab_size", 3, true },
        { "microphone", painterOf (&VarnuEditor::micTypeIconPaintIcon), "amp_mic_type", 3, true },
        { "presence", staticPainter (&VarnuEditor::presenceIconPaintIcon), nullptr, 1, false },
        { "depth", staticPainter (&VarnuEditor::depthIconPaintIcon), nullptr, 1, false },
        { "mid scoop", painterOf (&VarnuEditor::midScoopIconPaintIcon), "amp_mid_scoop", 2, false },
    };

    // Every choice of each face is drawn; a face without a parameter (id null) has one choice and
    // is drawn once.
    for (const auto& face : faces)
        for (int choice = 0; choice < face.choices; ++choice)
        {
            if (face.id != nullptr)
                setReal (face.id, (float) choice);
            // Narrower than every inset, and 15 px where the ribbon's window
            // would come out narrower than nothing.
            for (const float w : { 0.0f, 0.5f, 3.0f, 5.5f, 15.0f })
                for (const float h : { 0.0f, 2.0f, 5.0f, 30.0f })
                {
                    SCOPED_TRACE (juce::String (face.name) + " " + juce::String (choice) + " " + juce::String (w) + "x"
                                  + juce::String (h));
                    // The area sits mid-image, so whatever spills out is drawn too.
                    const auto image = paintFace (face.paint, 80, 80, { 38.0f, 20.0f, w, h });

                    // A label in the band under the drawing keeps its
                    // smallest font: what fits of it shows on a narrow icon.
                    if (face.labelBelow && w >= 15.0f && h >= 30.0f)
                    {
                        // For a 30 px area, 41 = 20 + 0.7 * 30 is where its bottom 30 % band
                        // begins; sizes below 15 x 30 check nothing and only have to draw without
                        // failing.
                        EXPECT_GT (inkedPixels (image, { 0, 41, 80, 39 }), 5);
                    }
                }
        }
}
