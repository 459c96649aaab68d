// The preset overlay (layout, what it hides and gives back, rows, rename,
// A/B colours, the editor's own clicks) and the factory presets that fill
// the user slots while all five are empty.

#include "tests/editor/EditorTestSupport.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/processor/ParameterCatalogue.h"

#include <set>

namespace
{
    using ComponentSet = std::set<juce::Component*>;

    // Collects only the parent's direct children that are visible at the moment of the call.
    // Grandchildren are not walked, so the overlay checks compare the editor's top level only.
    ComponentSet visibleChildren (juce::Component& parent)
    {
        ComponentSet visible;
        for (auto* c : parent.getChildren())
            if (c->isVisible())
                visible.insert (c);
        return visible;
    }

    // Builds a synthetic press with the given modifiers. target is the originating component and
    // eventComponent the one receiving it. The position also serves as the mouse-down position,
    // the click count is 1, and pressure aside, the tilt and rotation fields are zero.
    juce::MouseEvent pressOn (juce::Component& target, juce::Component& eventComponent, juce::Point<float> position,
                              juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &eventComponent,
                                 &target, now, position, now, 1, false);
    }

    // Every parameter's cell, hidden ones included, as bits.
    std::vector<std::uint32_t> allCells (const VarnuProcessor& p)
    {
        std::vector<std::uint32_t> bits;
        for (int i = 0; i < kNumParameters; ++i)
        {
            const float v = p.cell (static_cast<ParamId> (i)).load();
            std::uint32_t b;
            // Each float is copied into a 32-bit integer so the later comparison is bitwise. A NaN
            // cell then still equals itself, and 0.0 differs from -0.0, which a float compare
            // would blur.
            std::memcpy (&b, &v, sizeof b);
            bits.push_back (b);
        }
        return bits;
    }

    // The fixture's own helpers build the component sets that opening the overlay is checked
    // against, and write EQ gains straight into a stored slot.
    class PresetOverlayTest : public EditorTest
    {
    protected:
        // The children that neither the overlay's own controls nor the ones
        // it always leaves usable: what opening must hide.
        ComponentSet overlaySet (VarnuEditor& e)
        {
            ComponentSet own { &e.factoryResetButton, &e.exportButton, &e.importButton, &e.globalSettingsLabel,
                               &e.inputCalibrationButton, &e.renameEditor };
            // Each of the five rows adds its selectable row, its save button and its label button.
            for (size_t i = 0; i < 5; ++i)
                own.insert ({ &e.presetRows[i], &e.presetSaveButtons[i], &e.presetLabelButtons[i] });
            return own;
        }

        ComponentSet alwaysKept (VarnuEditor& e)
        {
            // The header buttons, both A/B buttons and the settings panel stay usable in every
            // mode.
            ComponentSet kept { &e.liveButton, &e.colourButton, &e.themeButton, &e.presetButton,
                                &e.matrixToggleButton, &e.abButtons[0], &e.abButtons[1], &e.settingsPanel };
            // Outside live mode the effect icons are kept as well. In live mode they are not in
            // this set, so any of them that was visible is expected among the hidden.
            if (! e.liveMode)
                kept.insert ({ &e.driveIcon, &e.tunerIcon, &e.outIcon, &e.inputIcon, &e.doublerButton, &e.compIcon,
                               &e.chainSwapIcon, &e.ampIcon, &e.delayIcon, &e.reverbIcon });
            return kept;
        }

        // Opens the overlay and checks that exactly the right children went.
        void openAndCheckHidden (VarnuEditor& e)
        {
            // The snapshot is taken before toggling, so the expected hidden set comes from what
            // was visible, not from what the toggle left.
            const auto before = visibleChildren (e);
            const auto kept = alwaysKept (e), own = overlaySet (e);

            e.togglePresetOverlay();
            ASSERT_TRUE (e.presetOverlayOpen);

            ComponentSet expectedHidden;
            for (auto* c : before)
                if (kept.count (c) == 0 && own.count (c) == 0)
                    expectedHidden.insert (c);
            // Copying into a set makes the comparison ignore the order in which the overlay
            // recorded what it hid.
            const ComponentSet hidden (e.overlayHiddenComponents.begin(), e.overlayHiddenComponents.end());
            EXPECT_EQ (hidden, expectedHidden);
            // Without this check the test would pass trivially if only kept and overlay components
            // had been visible.
            EXPECT_FALSE (hidden.empty());
            for (auto* c : hidden)
                EXPECT_FALSE (c->isVisible());
            // Kept components that were visible must still be visible; kept ones that were already
            // hidden are not required to appear.
            for (auto* c : before)
                EXPECT_TRUE (kept.count (c) == 0 || c->isVisible());
        }

        void storeWithEq (int slot, float low, float mid, float himid, float high)
        {
            // Storing first fills the slot with the whole live state. Only the four EQ gains in
            // the stored tree are then overwritten, so the live parameters are not touched.
            processor->storeUserPreset (slot);
            auto& tree = processor->userPresets[slot];
            const std::pair<const char*, float> gains[] = {
                { "io_eq_low", low }, { "io_eq_mid", mid }, { "io_eq_himid", himid }, { "io_eq_high", high } };
            for (const auto& [id, value] : gains)
                tree.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);
        }
    };
}

//==============================================================================
TEST_F (PresetOverlayTest, LayoutInThousandthsOfTheWidth)
{
    // These are the expected bounds per editor side, and the 400 and 1000 rows scale together. For
    // example, the panel is 0.075, 0.1, 0.85 and 0.65 of the side: 30/400 and 75/1000 both give
    // 0.075, and 340/400 and 850/1000 both give 0.85.
    struct Expected
    {
        int side;
        juce::Rectangle<int> panel, label0, row0, save0, label4, reset, import, exportB, calibration, caption;
    };
    const Expected cases[] = {
        { 400, { 30, 40, 340, 260 }, { 53, 51, 64, 43 }, { 121, 51, 192, 43 }, { 319, 58, 28, 28 },
          { 53, 231, 64, 43 }, { 312, 284, 48, 11 }, { 277, 284, 32, 11 }, { 242, 284, 32, 11 },
          { 40, 284, 64, 11 }, { 40, 273, 64, 13 } },
        { 1000, { 75, 100, 850, 650 }, { 145, 128, 160, 108 }, { 315, 128, 478, 108 }, { 807, 158, 48, 48 },
          { 145, 584, 160, 108 }, { 781, 710, 120, 28 }, { 693, 710, 80, 28 }, { 605, 710, 80, 28 },
          { 99, 710, 160, 28 }, { 99, 682, 160, 32 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        auto& e = open (c.side);
        e.togglePresetOverlay();

        EXPECT_EQ (e.presetOverlayPanelBounds(), c.panel);
        EXPECT_EQ (e.presetLabelButtons[0].getBounds(), c.label0);
        EXPECT_EQ (e.presetRows[0].getBounds(), c.row0);
        EXPECT_EQ (e.presetSaveButtons[0].getBounds(), c.save0);
        EXPECT_EQ (e.presetLabelButtons[4].getBounds(), c.label4);
        EXPECT_EQ (e.factoryResetButton.getBounds(), c.reset);
        EXPECT_EQ (e.importButton.getBounds(), c.import);
        EXPECT_EQ (e.exportButton.getBounds(), c.exportB);
        EXPECT_EQ (e.inputCalibrationButton.getBounds(), c.calibration);
        EXPECT_EQ (e.globalSettingsLabel.getBounds(), c.caption);

        // Row pitch and save size from rows 0 and 1.
        EXPECT_EQ (e.presetRows[1].getY() - e.presetRows[0].getY(), c.side == 400 ? 45 : 114);
        // Checking row 3 as well as row 0 shows the save size is not only the first row's: 28 px
        // at side 400 and 48 px at side 1000.
        EXPECT_EQ (e.presetSaveButtons[3].getWidth(), c.side == 400 ? 28 : 48);

        // Destroying the editor lets the next case's open() start from a new editor at its own
        // size.
        editor.reset();
    }
}

// At side 400 the save button is 28 px. From 700 upward it is expected to stay at 48, the same as
// at 1000.
TEST_F (PresetOverlayTest, SaveButtonsStayAtFortyEightPixelsFromAboutSevenHundred)
{
    for (int side : { 700, 800, 1000 })
    {
        auto& e = open (side);
        e.togglePresetOverlay();
        EXPECT_EQ (e.presetSaveButtons[0].getWidth(), 48) << side;
        editor.reset();
    }
}

TEST_F (PresetOverlayTest, OpeningSeedsSelectsAndShowsTheRowsAndClosingHidesThem)
{
    auto& e = open();
    // Every slot starting empty is the precondition for opening to seed the factory presets.
    ASSERT_FALSE (processor->hasAnyUserPreset());

    // Opening fills all five slots and shows every row's three controls together with the footer
    // controls.
    e.togglePresetOverlay();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE (processor->userPresetFilled[i]);
        EXPECT_TRUE (e.presetRows[(size_t) i].isVisible());
        EXPECT_TRUE (e.presetSaveButtons[(size_t) i].isVisible());
        EXPECT_TRUE (e.presetLabelButtons[(size_t) i].isVisible());
        EXPECT_EQ (e.presetRows[(size_t) i].getToggleState(), i == 0) << "with no current preset row 0 is selected";
    }
    for (juce::Component* c : { (juce::Component*) &e.factoryResetButton, (juce::Component*) &e.exportButton,
                                (juce::Component*) &e.importButton, (juce::Component*) &e.globalSettingsLabel,
                                (juce::Component*) &e.inputCalibrationButton })
        EXPECT_TRUE (c->isVisible());

    e.togglePresetOverlay();
    EXPECT_FALSE (e.presetOverlayOpen);
    // Closing empties the hidden list after giving those components back, so the next opening
    // records afresh.
    EXPECT_TRUE (e.overlayHiddenComponents.empty());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE (e.presetRows[i].isVisible() || e.presetSaveButtons[i].isVisible()
                      || e.presetLabelButtons[i].isVisible());
    EXPECT_FALSE (e.factoryResetButton.isVisible() || e.inputCalibrationButton.isVisible()
                  || e.globalSettingsLabel.isVisible());

    // The current preset's row is selected on the next opening.
    processor->currentUserPreset = 3;
    // Only the current preset index changed since closing, yet on reopening row 3 alone is toggled
    // on. The selection is therefore taken from the processor when the overlay opens.
    e.togglePresetOverlay();
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (e.presetRows[i].getToggleState(), i == 3);
}

TEST_F (PresetOverlayTest, ClosingGivesBackExactlyWhatOpeningHid)
{
    // Each case picks live mode, knob or matrix view, and whether to resize while the overlay is
    // open.
    struct Case
    {
        const char* name;
        bool live, knobView, resize;
    };
    const Case cases[] = { { "matrix view", false, false, false }, { "knob view", false, true, false },
                           { "live mode", true, false, false },    { "matrix view, resized", false, false, true },
                           { "knob view, resized", false, true, true }, { "live mode, resized", true, false, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& e = open (1000);
        e.setVisible (true);
        e.liveMode = c.live;
        e.matrixView = ! c.knobView;
        // Rebuilding applies the mode and view flags set just above before the visible snapshot is
        // taken.
        e.rebuildPage();
        const auto before = visibleChildren (e);

        openAndCheckHidden (e);
        const ComponentSet hidden (e.overlayHiddenComponents.begin(), e.overlayHiddenComponents.end());

        if (c.resize)
        {
            // Shrinking from 1000 to 700 runs a full layout while the overlay is still open.
            e.setSize (700, 700);
            // The framework shows its resize corner again after every layout.
            for (auto* h : hidden)
                EXPECT_TRUE (! h->isVisible() || dynamic_cast<juce::ResizableCornerComponent*> (h) != nullptr)
                    << "a layout while the overlay is open keeps its hidden set hidden";
            // (20, 680) is near the lower-left corner of the shrunk 700 px editor. Nothing laid
            // out there may sit over the editor while the overlay is open.
            EXPECT_EQ (e.getComponentAt (20, 680), &e) << "an outside click reaches the editor, not the main knob";
        }

        e.togglePresetOverlay();
        // After closing, the visible set must equal the snapshot taken before opening, even when a
        // resize happened in between.
        EXPECT_EQ (visibleChildren (e), before);
        editor.reset();
    }
}

TEST_F (PresetOverlayTest, EditorClicksInsideKeepAndOutsideCloseTheOverlay)
{
    auto& e = open (1000);
    e.togglePresetOverlay();
    ASSERT_TRUE (e.presetOverlayOpen);

    // At side 1000 the panel spans x 75..925 and y 100..750, so (80, 105) lies just inside its
    // top-left corner.
    e.mouseDown (pressOn (e, e, { 80.0f, 105.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (e.presetOverlayOpen) << "inside the panel";

    // A press on a row reaches the editor as its listener and is ignored.
    e.mouseDown (pressOn (e.presetRows[2], e.presetRows[2], { 3.0f, 3.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (e.presetOverlayOpen);

    // (50, 50) lies above and to the left of the panel's (75, 100) corner, so it counts as
    // outside.
    e.mouseDown (pressOn (e, e, { 50.0f, 50.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (e.presetOverlayOpen) << "outside the panel";

    // Closed, a press anywhere opens nothing.
    e.mouseDown (pressOn (e, e, { 50.0f, 50.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (e.presetOverlayOpen);
}

TEST_F (PresetOverlayTest, RightClickOnABStoresTheSlotAndRecolours)
{
    auto& e = open();
    e.togglePresetOverlay();
    const auto accent = e.processorAccent();

    // The press is handed to the editor's mouseDown with B as its originator and the right button
    // held.
    e.mouseDown (pressOn (e.abButtons[1], e.abButtons[1], { 4.0f, 4.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (processor->presetSlotFilled[1]);
    EXPECT_EQ (processor->currentPresetSlot, 1);
    EXPECT_TRUE (e.presetOverlayOpen) << "storing does nothing else";

    auto& b = e.abButtons[1];
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), accent);
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOnId), accent);
    // The current slot gets accent text in both states and an accent fill at alpha 0x26. The still
    // empty A keeps a fixed grey text.
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), accent.withAlpha ((juce::uint8) 0x26));
    EXPECT_EQ (e.abButtons[0].findColour (juce::TextButton::textColourOffId), juce::Colour (0xff555555));

    // A filled slot that is not current is dimmed, an empty one grey.
    e.mouseDown (pressOn (e.abButtons[0], e.abButtons[0], { 4.0f, 4.0f }, juce::ModifierKeys::rightButtonModifier));
    // Storing A made A current, so B is now filled but not current: its text is half-alpha accent
    // and its fill the dark grey.
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), accent.withAlpha ((juce::uint8) 0x80));
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff1a1a1a));

    // With no current slot, both filled buttons show the dimmed accent after an explicit refresh.
    processor->currentPresetSlot = -1;
    e.updateABButtonColours();
    for (auto& button : e.abButtons)
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), accent.withAlpha ((juce::uint8) 0x80));
}

TEST_F (PresetOverlayTest, RenameKeepsTheOldNameForBlanksAndTrimsTheNewOne)
{
    auto& e = open (1000);
    e.togglePresetOverlay();

    // Row 7 lies outside 0..4, so the request is ignored and no text editor appears.
    e.beginPresetRename (7);
    EXPECT_EQ (e.renamingRow, -1);
    EXPECT_FALSE (e.renameEditor.isVisible());

    e.beginPresetRename (1);
    EXPECT_EQ (e.renamingRow, 1);
    EXPECT_TRUE (e.renameEditor.isVisible());
    // The text editor opens holding the slot's present name, which is the factory name seeded into
    // row 1 by opening.
    EXPECT_EQ (e.renameEditor.getText(), "Crunch (Black)");
    const auto label = e.presetLabelButtons[1].getBounds();
    // 54 is half of the 108 px label height at side 1000, so the 160 by 24 text editor is centred
    // on the label. Label 1's y of 128 + 114 = 242 gives 242 + 54 - 12 = 284.
    EXPECT_EQ (e.renameEditor.getBounds(), juce::Rectangle<int> (label.getX(), label.getY() + 54 - 12, 160, 24));

    // Text of only spaces and a tab counts as blank. Committing it keeps the old name but still
    // closes the text editor.
    e.renameEditor.setText ("   \t ", false);
    e.commitPresetRename();
    EXPECT_EQ (processor->userPresetNames[1], "Crunch (Black)");
    EXPECT_EQ (e.renamingRow, -1);
    EXPECT_FALSE (e.renameEditor.isVisible());

    e.beginPresetRename (1);
    // Leading and trailing spaces are trimmed away on commit.
    e.renameEditor.setText ("  Lead tone ", false);
    e.togglePresetOverlay();   // closing commits a pending rename
    EXPECT_EQ (processor->userPresetNames[1], "Lead tone");
    EXPECT_EQ (e.renamingRow, -1);
}

TEST_F (PresetOverlayTest, EqBadgeRecognisesThePresetGainsWithinTolerance)
{
    struct Case
    {
        float low, mid, himid, high;
        int expected;
    };
    // The first case shows that a 0.04 deviation on one band still matches, while 0.06 below and
    // 0.1 above do not, so the tolerance lies between them. Expected values 0..5 are the badges,
    // and -1 means no badge matches.
    const Case cases[] = {
        { -1.5f, 0.0f, 1.0f, 3.04f, 1 }, { -1.5f, 0.0f, 1.0f, 3.1f, -1 }, { -1.5f, 0.0f, 1.0f, 2.94f, -1 },
        { 0.0f, 0.0f, 0.0f, 0.0f, 0 },   { 0.04f, -0.04f, 0.0f, 0.0f, 0 }, { 3.5f, 1.5f, -4.5f, -2.0f, 2 },
        { -1.0f, 3.5f, 1.0f, -3.0f, 3 }, { 5.0f, -5.0f, -2.0f, 5.0f, 4 },  { -5.0f, 0.0f, 0.5f, 4.0f, 5 },
        { 1.0f, 1.0f, 1.0f, 1.0f, -1 },
    };

    auto& e = open();
    for (const auto& c : cases)
    {
        // Slot 2 is overwritten in each case, so classification only ever sees the latest gains.
        storeWithEq (2, c.low, c.mid, c.himid, c.high);
        EXPECT_EQ (e.classifyPresetEq (2), c.expected) << c.low << " " << c.mid << " " << c.himid << " " << c.high;
    }

    // Slot 0 was never stored here (the overlay was not opened), and -1 and 5 fall outside the
    // five slots. All three read as no match.
    EXPECT_EQ (e.classifyPresetEq (0), -1) << "an empty slot";
    EXPECT_EQ (e.classifyPresetEq (-1), -1);
    EXPECT_EQ (e.classifyPresetEq (5), -1);
}

TEST_F (PresetOverlayTest, StoredValuesReadAsNumbersAndMissingOrBrokenOnesAsZero)
{
    auto& e = open();
    // The live delay time is stored into slot 1 so it can be read back from the tree rather than
    // from the live parameter.
    setReal ("dly_time", 500.0f);
    processor->storeUserPreset (1);
    auto& tree = processor->userPresets[1];

    EXPECT_NEAR (e.readPresetParam (1, "dly_time"), 500.0f, 0.05f);
    EXPECT_EQ (e.readPresetParam (1, "amp_mix"), 0.0f) << "internal parameters are not stored";
    EXPECT_EQ (e.readPresetParam (1, "no_such_parameter"), 0.0f);
    EXPECT_EQ (e.readPresetParam (0, "dly_time"), 0.0f) << "an empty slot";
    EXPECT_EQ (e.readPresetParam (9, "dly_time"), 0.0f);

    // Each text replaces the stored voicing value. Non-numeric, infinite and overflowing strings
    // must all read back as a finite number.
    for (const char* text : { "nan", "inf", "-inf", "1e300", "rubbish" })
    {
        tree.getChildWithProperty ("id", "amp_voicing").setProperty ("value", text, nullptr);
        const float v = e.readPresetParam (1, "amp_voicing");
        EXPECT_TRUE (std::isfinite (v)) << text;

        // The row still paints: the voicing falls back to "Black".
        juce::Image image (juce::Image::ARGB, 1000, 1000, true);
        juce::Graphics g (image);
        // Painting the row with the broken stored value only has to complete; nothing is asserted
        // on its pixels.
        e.drawPresetRow (g, 1, e.presetRows[1].getBounds());
    }
}

TEST_F (PresetOverlayTest, SaveButtonLightensWhileItsSevenHundredMillisecondFlashLasts)
{
    auto& e = open (1000);
    e.togglePresetOverlay();
    const auto accent = e.processorAccent();

    // Paints one row into a fresh transparent image, then samples a pixel at the horizontal centre
    // of that row's save button. The sample sits an eighth of the button's height plus 2 px below
    // its top, which is 8 px for the 48 px button at side 1000.
    auto saveButtonColour = [&e] (int row)
    {
        juce::Image image (juce::Image::ARGB, 1000, 1000, true);
        {
            juce::Graphics g (image);
            e.drawPresetRow (g, row, e.presetRows[(size_t) row].getBounds());
        }
        const auto b = e.presetSaveButtons[(size_t) row].getBounds();
        return image.getPixelAt (b.getCentreX(), b.getY() + b.getHeight() / 8 + 2);
    };

    EXPECT_EQ (saveButtonColour (2), accent);

    // The flash deadline is set on the test's wall clock, 700 ms ahead.
    e.presetSaveFlashUntil[2] = clocks.wallMs + 700;
    EXPECT_EQ (saveButtonColour (2), PaintHelpers::lighterAccent (accent));
    clocks.advance (699);
    EXPECT_EQ (saveButtonColour (2), PaintHelpers::lighterAccent (accent));
    // At 699 ms the flash still shows. At exactly 700 the deadline is reached and the plain accent
    // returns, so the deadline itself is already outside the flash.
    clocks.advance (1);
    EXPECT_EQ (saveButtonColour (2), accent);

    // An empty slot draws no save button.
    processor->userPresets[4] = {};
    // Slot 4 is emptied directly in the processor, both its tree and its flag, without going
    // through the editor.
    processor->userPresetFilled[4] = false;
    // A fully transparent sample means nothing at all was drawn where the button would be.
    EXPECT_EQ (saveButtonColour (4).getAlpha(), 0);
}

TEST (VoicingBadge, FillsWithTheVoicingColourWhenOnAndGreyWhenOff)
{
    // Voicings are clamped into this table, so -1 uses the first colour and 4 the last.
    const juce::uint32 colours[] = { 0xff242424, 0xffa83434, 0xffd4a23a, 0xff8d8d8d };
    for (int voicing = -1; voicing <= 4; ++voicing)
        for (bool on : { false, true })
        {
            juce::Image image (juce::Image::ARGB, 220, 220, true);
            {
                juce::Graphics g (image);
                // The badge gets the square 10..210, so its circle is centred on (110, 110) with
                // radius 100.
                VarnuEditor::drawVoicingBadge (g, { 10.0f, 10.0f, 200.0f, 200.0f }, voicing, on);
            }
            // Near the rim, inside the circle but outside the pattern's clip.
            const auto rim = image.getPixelAt (110, 12);
            const auto expected = on ? juce::Colour (colours[juce::jlimit (0, 3, voicing)]) : juce::Colour (0xff404040);
            EXPECT_EQ (rim, expected) << voicing << (on ? " on" : " off");
            EXPECT_EQ (image.getPixelAt (12, 12).getAlpha(), 0) << "outside the circle";
        }
}

//==============================================================================
TEST_F (PresetOverlayTest, FactoryResetStoresTheRecipesAndLeavesTheLiveSoundAlone)
{
    // A live state away from every recipe: voicing 1's tuning in the amp's
    // hidden cells, a few values changed, user names given.
    processor->prepareToPlay (48000.0, 256);
    // The voicing is applied before open(), so the editor starts from voicing 1's live state.
    processor->applyAmpVoicing (1, false);
    auto& e = open();
    setReal ("bias", 0.25f);
    setReal ("dly_time", 777.0f);
    setReal ("io_eq_high", -6.0f);
    processor->userPresetNames[2] = "Mine";
    // Filling slot 0 gives the reset a user slot to clear before seeding can run.
    processor->storeUserPreset (0);

    // The snapshots are taken after every live change above, so any later difference comes from
    // the reset alone.
    const auto cellsBefore = allCells (*processor);
    const auto treeBefore = processor->apvts.copyState().toXmlString();
    recorder->clear();

    int listenerCalls = 0;
    // This listener counts every parameter change. Attached to each catalogue parameter, it
    // catches any live write made by the reset.
    struct Counter : juce::AudioProcessorValueTreeState::Listener
    {
        int& calls;
        explicit Counter (int& c) : calls (c) {}
        void parameterChanged (const juce::String&, float) override { ++calls; }
    } counter (listenerCalls);
    for (const auto& row : ParameterCatalogue::rows())
        processor->apvts.addParameterListener (row.id, &counter);

    // What the factory reset button does once confirmed.
    processor->clearUserPresets();
    // Clearing first leaves all five slots empty, which seeding needs before it will write the
    // five factory recipes.
    e.seedFactoryPresetsIfEmpty();

    for (const auto& row : ParameterCatalogue::rows())
        processor->apvts.removeParameterListener (row.id, &counter);

    EXPECT_TRUE (recorder->events.empty()) << "the host hears nothing";
    EXPECT_EQ (listenerCalls, 0) << "no live parameter changes";
    EXPECT_EQ (allCells (*processor), cellsBefore) << "hidden amp cells included";
    EXPECT_EQ (processor->apvts.copyState().toXmlString(), treeBefore);
    // After seeding, no user slot is marked current.
    EXPECT_EQ (processor->currentUserPreset, -1);

    struct Slot
    {
        const char* name;
        int voicing, eq;
    };
    // Each factory slot's name, stored voicing index and expected EQ badge; slots 3 and 4 share
    // badge 4.
    const Slot slots[] = { { "Clean (Black)", 0, 5 }, { "Crunch (Black)", 0, 0 }, { "Rock (Thirty)", 1, 1 },
                           { "Hard Rock (Plexi)", 2, 4 }, { "Metal (Modern)", 3, 4 } };
    for (int j = 0; j < 5; ++j)
    {
        SCOPED_TRACE (j);
        EXPECT_TRUE (processor->userPresetFilled[j]);
        EXPECT_EQ (processor->userPresetNames[j], slots[j].name);
        EXPECT_EQ (e.readPresetParam (j, "amp_voicing"), (float) slots[j].voicing);
        EXPECT_EQ (e.classifyPresetEq (j), slots[j].eq);
        EXPECT_NEAR (e.readPresetParam (j, "io_output_gain"), 0.0f, 1e-6f) << "everything else at its default";
    }

    // "Hard Rock (Plexi)": the drive engaged through the bypass link.
    EXPECT_EQ (e.readPresetParam (3, "dly_on"), 1.0f);
    EXPECT_NEAR (e.readPresetParam (3, "dly_time"), 428.6f, 1e-3f);
    EXPECT_EQ (e.readPresetParam (3, "dly_duck_on"), 1.0f);
    EXPECT_EQ (e.readPresetParam (3, "io_input_studio_boost"), 1.0f);
    EXPECT_EQ (e.readPresetParam (3, "bypass"), 0.0f);
    EXPECT_EQ (e.readPresetParam (3, "drive_on"), 1.0f);
    EXPECT_EQ (e.readPresetParam (3, "io_lp_shoulder"), 4.0f);

    // "Clean (Black)": the drive left off, the compressor on, "Air".
    EXPECT_EQ (e.readPresetParam (0, "bypass"), 1.0f);
    EXPECT_EQ (e.readPresetParam (0, "drive_on"), 0.0f);
    EXPECT_EQ (e.readPresetParam (0, "comp_on"), 1.0f);
    EXPECT_EQ (e.readPresetParam (0, "comp_type"), 2.0f);
    EXPECT_NEAR (e.readPresetParam (0, "comp_sc_hp_freq"), 330.0f, 1e-3f);
    EXPECT_NEAR (e.readPresetParam (0, "volume"), 0.158f, 1e-4f);
    EXPECT_EQ (e.readPresetParam (0, "io_eq_low_dynamic"), 1.0f);
    EXPECT_NEAR (e.readPresetParam (0, "bias"), 0.66f, 1e-4f) << "not the live 0.25";

    // The voicing's own values are in the tree: "Metal (Modern)" has voicing 3's.
    EXPECT_NE (e.readPresetParam (4, "amp_presence"), e.readPresetParam (0, "amp_presence"));

    // The processor was prepared at the start of the test, so it is released before teardown.
    processor->releaseResources();
}

TEST_F (PresetOverlayTest, AFactoryResetDoesNotReachTheAudio)
{
    // Two processors fed the same input: one gets a factory reset between
    // two blocks, the other nothing.
    VarnuProcessor reference;
    // Both processors get voicing 2 and then the same rate and block size, so their states match
    // before any audio runs.
    for (auto* p : { processor.get(), &reference })
    {
        p->applyAmpVoicing (2, false);
        p->prepareToPlay (48000.0, 256);
    }
    auto& e = open();

    // Renders one stereo block: a sine on channel 0 and silence on channel 1. Because the sample
    // index is block * 256 + i, the sine's phase carries on across blocks.
    auto render = [] (VarnuProcessor& p, int block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, 0.3f * std::sin (0.05f * (float) (block * 256 + i)));
        buffer.clear (1, 0, 256);
        p.processBlock (buffer, midi);
        return buffer;
    };

    // Both processors run the same four blocks first, so the reset lands between blocks of a
    // running stream.
    for (int block = 0; block < 4; ++block)
    {
        render (*processor, block);
        render (reference, block);
    }

    // Only the editor's processor is seeded; the reference processor is never touched.
    e.seedFactoryPresetsIfEmpty();
    // Slot 4 being filled confirms that seeding ran before the outputs are compared.
    ASSERT_TRUE (processor->userPresetFilled[4]);

    for (int block = 4; block < 8; ++block)
    {
        const auto seeded = render (*processor, block);
        const auto untouched = render (reference, block);
        // memcmp demands bit-identical samples, which is stricter than any tolerance: the seeded
        // processor must match the reference exactly.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (seeded.getReadPointer (ch), untouched.getReadPointer (ch), 256 * sizeof (float)), 0)
                << "block " << block << " channel " << ch;
    }

    processor->releaseResources();
    reference.releaseResources();
}

TEST_F (PresetOverlayTest, SeedingOnlyFillsWhenEverySlotIsEmpty)
{
    auto& e = open();
    // Slot 2 holds a stored preset and slot 0 only a name, so not every slot is empty.
    processor->storeUserPreset (2);
    processor->userPresetNames[0] = "Kept";

    e.togglePresetOverlay();
    // The overlay is opened and closed once, and then seeding is asked for directly. Neither may
    // fill a slot while slot 2 is filled.
    e.togglePresetOverlay();
    e.seedFactoryPresetsIfEmpty();

    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (processor->userPresetFilled[j], j == 2) << j;
    // The name on the unfilled slot 0 survives, so nothing rewrote the names.
    EXPECT_EQ (processor->userPresetNames[0], "Kept");
    // Storing slot 2 made it current, and nothing afterwards changed that.
    EXPECT_EQ (processor->currentUserPreset, 2);
}
