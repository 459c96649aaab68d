// The preset overlay: a panel over the middle of the editor listing the five
// user presets with a summary of each, the inline rename field, the A/B
// button colours and the editor's own mouse handling. The overlay measures in
// thousandths of the width rather than in design units.

#include "shared/editor/VarnuEditor.h"
#include "shared/editor/VoicingStyles.h"

#include "shared/behaviours/OutputEqPresets.h"
#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    // All fields are pixels derived from the editor size.
    struct OverlayMetrics
    {
        int PW, PH, PX, PY;
        int e, o, E, t, w, A, l, f, h, B, D;
    };

    OverlayMetrics overlayMetrics (int W, int H)
    {
        // u is one thousandth of the width, so round(80) is 80 pixels at width 1000.
        const float u = (float) W / 1000.0f;
        auto round = [u] (float x) { return juce::roundToInt (x * u); };
        OverlayMetrics m {};
        // Whole-number percentages: 0.65f * 1000 is 649.99997 in floats.
        m.PW = W * 85 / 100;
        m.PH = H * 65 / 100;
        m.PX = (W - m.PW) / 2;
        m.PY = H * 10 / 100;
        m.e = round (80.0f);
        m.o = round (24.0f);
        m.E = round (6.0f);
        m.t = round (160.0f);
        m.w = round (10.0f);
        m.A = round (14.0f);
        m.l = round (28.0f);
        // f is the row pitch: the panel height less e, shared by five rows. PH = 390 and e = 80
        // give f = 62, so h = round(38.44) = 38, inside 26..48.
        m.f = (m.PH - m.e) / 5;
        m.h = juce::jlimit (26, 48, juce::roundToInt (0.62f * (float) m.f));
        // B is the row's content width, and it matches drawPresetRow: a 12 margin, five 70-wide
        // items, a 14 gap and the 90-wide badge, plus A. At W = 1000 that is 90 + 350 + 24 + 14 =
        // 478.
        m.B = round (90.0f) + 5 * round (70.0f) + 2 * round (12.0f) + m.A;
        // D is the x of the label column. It centres the label, the row and the save button inside
        // the panel's padded width. At 1000 by 600: (850 − 48 − 478 − 38 − 10 − 160 − 14) / 2 =
        // 51, so D = 24 + 75 + 51 = 150. The jmax keeps narrow panels from centring left of the
        // padding.
        m.D = m.o + (W - m.PW) / 2 + juce::jmax (0, (m.PW - 2 * m.o - m.B - m.h - m.w - m.t - m.A) / 2);
        return m;
    }
}

juce::Rectangle<int> VarnuEditor::presetOverlayPanelBounds() const
{
    const auto m = overlayMetrics (getWidth(), getHeight());
    return { m.PX, m.PY, m.PW, m.PH };
}

void VarnuEditor::togglePresetOverlay()
{
    // A pending rename is committed before the overlay changes state either way.
    seedFactoryPresetsIfEmpty();
    commitPresetRename();

    presetOverlayOpen = ! presetOverlayOpen;

    juce::Component* bottomControls[] = { &factoryResetButton, &exportButton, &importButton, &globalSettingsLabel,
                                          &inputCalibrationButton };

    if (! presetOverlayOpen)
    {
        // Closing shows again exactly the children that opening hid, then hides the rows and the
        // bottom controls.
        for (auto* c : overlayHiddenComponents)
            c->setVisible (true);
        overlayHiddenComponents.clear();

        for (size_t i = 0; i < 5; ++i)
        {
            presetRows[i].setVisible (false);
            presetSaveButtons[i].setVisible (false);
            presetLabelButtons[i].setVisible (false);
        }
        for (auto* c : bottomControls)
            c->setVisible (false);
    }
    else
    {
        // Opening starts a fresh list. Every visible child not in keep is hidden and remembered,
        // so closing can restore it.
        overlayHiddenComponents.clear();

        std::vector<juce::Component*> keep { &liveButton, &colourButton, &themeButton, &presetButton,
                                             &matrixToggleButton, &abButtons[0], &abButtons[1], &settingsPanel,
                                             &renameEditor };
        // In live mode the section icons are not kept, so they are hidden under the overlay.
        if (! liveMode)
            keep.insert (keep.end(), { &driveIcon, &tunerIcon, &outIcon, &inputIcon, &doublerButton, &compIcon,
                                       &chainSwapIcon, &ampIcon, &delayIcon, &reverbIcon });
        for (size_t i = 0; i < 5; ++i)
            keep.insert (keep.end(), { &presetRows[i], &presetSaveButtons[i], &presetLabelButtons[i] });
        keep.insert (keep.end(), std::begin (bottomControls), std::end (bottomControls));

        for (auto* child : getChildren())
        {
            if (child->isVisible() && std::find (keep.begin(), keep.end(), child) == keep.end())
            {
                child->setVisible (false);
                overlayHiddenComponents.push_back (child);
            }
        }

        // With no current user preset (-1), the first row is selected.
        const int selected = processorRef.currentUserPreset == -1 ? 0 : processorRef.currentUserPreset;
        for (size_t i = 0; i < 5; ++i)
        {
            auto& row = presetRows[i];
            // The rows carry only a space as text, because paintPresetOverlay draws their content
            // behind them.
            if (row.getButtonText() != " ")
                row.setButtonText (" ");
            row.setToggleState ((int) i == selected, juce::dontSendNotification);
            for (juce::Component* c : { (juce::Component*) &row, (juce::Component*) &presetSaveButtons[i],
                                        (juce::Component*) &presetLabelButtons[i] })
            {
                c->setVisible (true);
                // toFront(false) raises each control above the others without taking keyboard
                // focus.
                c->toFront (false);
            }
        }
        for (auto* c : bottomControls)
        {
            c->setVisible (true);
            c->toFront (false);
        }
    }

    layoutPresetOverlay();
    repaint();
}

void VarnuEditor::hideOverlayHiddenSet()
{
    for (auto* c : overlayHiddenComponents)
        c->setVisible (false);
}

void VarnuEditor::layoutPresetOverlay()
{
    // Closed, the overlay's controls are hidden, so no layout is done.
    if (! presetOverlayOpen)
        return;

    const int W = getWidth();
    const auto m = overlayMetrics (W, getHeight());
    const float u = (float) W / 1000.0f;
    auto round = [u] (float x) { return juce::roundToInt (x * u); };

    for (int i = 0; i < 5; ++i)
    {
        // Row i starts at PY + l + i·f and is f − E tall. The save button is an h-sized square
        // centred vertically in that height.
        const int y = m.PY + m.l + i * m.f;
        presetLabelButtons[(size_t) i].setBounds (m.D, y, m.t, m.f - m.E);
        presetRows[(size_t) i].setBounds (m.D + m.t + m.w, y, m.B, m.f - m.E);
        presetSaveButtons[(size_t) i].setBounds (m.D + m.t + m.w + m.B + m.A, y + (m.f - m.h - m.E) / 2, m.h, m.h);
    }

    // The bottom controls share a line l tall, 12 thousandths above the panel's bottom edge.
    const int yb = m.PY + m.PH - round (12.0f) - m.l;
    const int resetX = m.PX + m.PW - m.o - round (120.0f);
    factoryResetButton.setBounds (resetX, yb, round (120.0f), m.l);
    importButton.setBounds (resetX - m.e - round (8.0f), yb, m.e, m.l);
    exportButton.setBounds (resetX - 2 * m.e - 2 * round (8.0f), yb, m.e, m.l);

    inputCalibrationButton.setBounds (m.PX + m.o, yb, m.t, m.l);
    // The settings label sits directly above the calibration button, overlapping it by 4
    // thousandths.
    globalSettingsLabel.setBounds (m.PX + m.o, yb + round (4.0f) - round (32.0f), m.t, round (32.0f));
}

float VarnuEditor::readPresetParam (int slot, juce::StringRef parameterId) const
{
    // An out-of-range slot or an empty slot reads 0.
    if (slot < 0 || slot > 4 || ! processorRef.userPresetFilled[slot])
        return 0.0f;

    const auto child = processorRef.userPresets[slot].getChildWithProperty ("id", juce::String (parameterId));
    if (! child.isValid())
        return 0.0f;

    // A stored preset may come from a saved state or a bundle file: a value
    // that is no finite number reads as a missing one.
    const auto value = (float) child.getProperty ("value").toString().getDoubleValue();
    return std::isfinite (value) ? value : 0.0f;
}

int VarnuEditor::classifyPresetEq (int slot) const
{
    if (slot < 0 || slot > 4 || ! processorRef.userPresetFilled[slot])
        return -1;

    const float stored[4] = { readPresetParam (slot, "io_eq_low"), readPresetParam (slot, "io_eq_mid"),
                              readPresetParam (slot, "io_eq_himid"), readPresetParam (slot, "io_eq_high") };

    // A preset's EQ is named after the first of the six table rows whose four gains all lie within
    // 0.05 of the stored ones. Otherwise the result is -1, which drawPresetRow shows as "Custom".
    for (int row = 0; row < 6; ++row)
    {
        bool match = true;
        for (int b = 0; b < 4 && match; ++b)
            match = std::abs (stored[b] - eqPresetTable[row].bands[b].gain) < 0.05f;
        if (match)
            return row;
    }
    return -1;
}

void VarnuEditor::drawVoicingBadge (juce::Graphics& g, juce::Rectangle<float> area, int voicing, bool ampOn)
{
    // Out-of-range voicings are clamped to 0..3 before indexing the colour and name tables.
    const int v = juce::jlimit (0, 3, voicing);
    const auto index = (size_t) v;
    const float r = 0.5f * juce::jmin (area.getWidth(), area.getHeight());
    const float cx = area.getCentreX(), cy = area.getCentreY();

    g.setColour (ampOn ? juce::Colour (kVoicingColours[index]) : juce::Colour (0xff404040));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // Only voicings 1 and 3 get a texture, and only while the amp is on. It is clipped to 0.96 r,
    // and the saved state restores the clip afterwards.
    if (ampOn && (v == 1 || v == 3))
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addEllipse (cx - 0.96f * r, cy - 0.96f * r, 1.92f * r, 1.92f * r);
        g.reduceClipRegion (clip);

        if (v == 1)
        {
            // A woven cloth grille.
            g.beginTransparencyLayer (0.4f);
            g.setColour (juce::Colour (0xffe6c886));
            // Seven pairs of crossing diagonals, half a radius apart, cover the whole disc.
            for (int k = -3; k <= 3; ++k)
            {
                const float xk = cx + (float) k * r / 2.0f;
                g.drawLine (xk - r, cy - r, xk + r, cy + r, 0.7f);
                g.drawLine (xk + r, cy - r, xk - r, cy + r, 0.7f);
            }
            g.endTransparencyLayer();
        }
        else
        {
            // A staggered metal mesh behind a dark name bar.
            g.setColour (juce::Colour (0xe6363636));
            // The mesh pitch is 0.46 r, each cross has arms c, and odd rows shift by half a pitch.
            const float s = 0.46f * r, c = 0.4f * s;
            for (int m = -3; m <= 3; ++m)
                for (int j = -3; j <= 3; ++j)
                {
                    const float x = cx + (float) j * s + ((m & 1) != 0 ? s / 2.0f : 0.0f);
                    const float y = cy + (float) m * s;
                    g.drawLine (x - c, y - c, x + c, y + c, 0.8f);
                    g.drawLine (x - c, y + c, x + c, y - c, 0.8f);
                }
            g.setColour (juce::Colour (0xf2111111));
            const float bw = 1.55f * r, bh = 0.55f * r;
            g.fillRoundedRectangle (cx - bw / 2.0f, cy - bh / 2.0f, bw, bh, 0.18f * bh);
        }
    }

    g.setColour (ampOn ? juce::Colour (kVoicingNameColours[index]) : juce::Colour (0xff999999));
    g.setFont (VarnuFonts::bold (juce::jmax (0.42f * r, 6.5f)));
    // The name is fitted on one line and may shrink to 75 % before being truncated.
    g.drawFittedText (kVoicingNames[index], area.toNearestInt(), juce::Justification::centred, 1, 0.75f);
}

void VarnuEditor::drawPresetRow (juce::Graphics& g, int row, juce::Rectangle<int> rowBounds)
{
    if (row < 0 || row > 4)
        return;

    const float u = (float) getWidth() / 1000.0f;
    auto round = [u] (float x) { return juce::roundToInt (x * u); };
    const bool light = lightTheme;
    const juce::Colour T (light ? 0xff333333 : 0xffd0d0d0);
    const juce::Colour M (light ? 0xff999999 : 0xff555555);
    const auto accent = processorAccent();
    const bool filled = processorRef.userPresetFilled[row];

    juce::String title = "Preset " + juce::String (row + 1);
    if (filled)
        title << "  -  " << processorRef.userPresetNames[row];
    g.setColour (T);
    g.setFont (VarnuFonts::bold (juce::jmax (13.0f * u, 12.0f)));
    g.drawFittedText (title, presetLabelButtons[(size_t) row].getBounds(), juce::Justification::centredLeft, 1, 0.7f);

    if (! filled)
    {
        g.setColour (M);
        g.setFont (VarnuFonts::plain (juce::jmax (12.0f * u, 11.0f)));
        g.drawText ("empty", juce::Rectangle<int> (rowBounds.getX() + round (12.0f), rowBounds.getY(),
                                                   5 * round (70.0f), rowBounds.getHeight()),
                    juce::Justification::centredLeft, true);
        return;
    }

    // Drive counts as on when "bypass" is below 0.5; the others count as on above 0.5. A missing
    // value reads 0, so it shows drive on and the rest off.
    const bool driveOn = readPresetParam (row, "bypass") < 0.5f;
    const bool compOn = readPresetParam (row, "comp_on") > 0.5f;
    const bool ampOn = readPresetParam (row, "amp_on") > 0.5f;
    const bool delayOn = readPresetParam (row, "dly_on") > 0.5f;
    const bool reverbOn = readPresetParam (row, "rev_on") > 0.5f;
    // Rounded only once it is known to be near 0..3: a huge stored value
    // would overflow the conversion to int.
    const float storedVoicing = readPresetParam (row, "amp_voicing");
    // 2.6 rounds to 3. -0.6 rounds to -1 and is then reset to 0. A stored 1e20 never reaches the
    // rounding and becomes 0.
    int voicing = storedVoicing > -1.0f && storedVoicing < 4.0f ? juce::roundToInt (storedVoicing) : 0;
    if (voicing < 0 || voicing > 3)
        voicing = 0;
    const bool compFirst = readPresetParam (row, "chain_comp_first") > 0.5f;

    struct Item { const char* label; bool on; bool isAmp; };
    const Item drive { "Drive", driveOn, false }, comp { "COMP", compOn, false };
    // The first two items swap when the preset puts the compressor first.
    const Item items[5] = { compFirst ? comp : drive, compFirst ? drive : comp, { "AMP", ampOn, true },
                            { "Dly", delayOn, false }, { "Rev", reverbOn, false } };

    const int J = round (70.0f);
    // The disc radius is limited both by the 70-wide item cell and by the row height.
    const float r = juce::jmin (0.44f * (float) J, 0.36f * (float) rowBounds.getHeight());
    const float cy = (float) rowBounds.getY() + (float) rowBounds.getHeight() / 2.0f;

    for (int k = 0; k < 5; ++k)
    {
        // Item k is centred at the row's x + 12 + J/2 + k·J, in the same cells that overlayMetrics
        // counts in B.
        const float cx = (float) (rowBounds.getX() + round (12.0f)) + (float) J / 2.0f + (float) (k * J);
        const auto& item = items[k];

        if (item.isAmp)
        {
            drawVoicingBadge (g, { cx - r, cy - r, 2.0f * r, 2.0f * r }, voicing, item.on);
        }
        else
        {
            g.setColour (item.on ? accent : M.withAlpha ((juce::uint8) 0x66));
            g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        }

        g.setColour (item.on ? T : M);
        g.setFont (VarnuFonts::plain (juce::jmax (9.0f * u, 8.0f)));
        g.drawText (item.label, juce::Rectangle<int> ((int) (cx - (float) J / 2.0f), (int) (cy + r + 2.0f), J,
                                                      round (12.0f)),
                    juce::Justification::centred, true);
    }

    // The equaliser's shape as a badge.
    {
        const int bw = round (90.0f), bh = round (20.0f);
        // The badge starts after the five items plus a 14 gap, which matches B's layout.
        const juce::Rectangle<float> badge ((float) (rowBounds.getX() + round (12.0f) + 5 * J + round (14.0f)),
                                            cy - (float) (bh / 2), (float) bw, (float) bh);
        g.setColour (accent.withAlpha ((juce::uint8) 0xa6));
        g.fillRoundedRectangle (badge, (float) bh / 2.0f);
        const int eq = classifyPresetEq (row);
        g.setColour (juce::Colour (light ? 0xfff5f5f5 : 0xff0a0a0a));
        g.setFont (VarnuFonts::bold (juce::jmax (11.0f * u, 10.0f)));
        g.drawText (eq >= 0 ? eqPresetNames[eq] : "Custom", badge, juce::Justification::centred, true);
    }

    // The save button: a lighter accent while the "Saved" highlight lasts.
    {
        const auto bounds = presetSaveButtons[(size_t) row].getBounds();
        const auto until = presetSaveFlashUntil[(size_t) row];
        // A flash time of 0 means no flash. Otherwise "Saved" shows until the wall clock passes
        // it.
        const bool flashing = until != 0 && clocks.wallMs() < until;
        g.setColour (flashing ? PaintHelpers::lighterAccent (accent) : accent);
        g.fillEllipse (bounds.toFloat());
        g.setColour (juce::Colour (light ? 0xfff5f5f5 : 0xff0a0a0a));
        g.setFont (VarnuFonts::bold (juce::jmax (0.34f * (float) bounds.getHeight(), 8.0f)));
        g.drawFittedText (flashing ? "Saved" : "Save", bounds, juce::Justification::centred, 1, 0.7f);
    }
}

void VarnuEditor::beginPresetRename (int row)
{
    if (row < 0 || row > 4)
        return;

    // renamingRow records which slot commitPresetRename will write.
    renamingRow = row;
    renameEditor.setText (processorRef.userPresetNames[row], false);

    const int h = juce::roundToInt (24.0f * (float) getWidth() / 1000.0f);
    const auto label = presetLabelButtons[(size_t) row].getBounds();
    // The editor covers the label's width and is 24 thousandths of the width tall, centred on the
    // label vertically.
    renameEditor.setBounds (label.getX(), label.getY() + label.getHeight() / 2 - h / 2, label.getWidth(), h);
    renameEditor.setVisible (true);
    renameEditor.toFront (true);
    renameEditor.selectAll();
    renameEditor.grabKeyboardFocus();
}

void VarnuEditor::commitPresetRename()
{
    if (renamingRow >= 0 && renamingRow <= 4)
    {
        const auto name = renameEditor.getText().trim();
        // A name that trims to nothing leaves the stored name unchanged, but the rename still
        // ends.
        if (name.isNotEmpty())
            processorRef.userPresetNames[renamingRow] = name;
        renamingRow = -1;
        renameEditor.setVisible (false);
    }
    else if (renameEditor.isVisible())
    {
        // A visible editor without a valid row is only hidden.
        renameEditor.setVisible (false);
    }
}

void VarnuEditor::updateABButtonColours()
{
    const auto accent = processorAccent();
    for (int i = 0; i < 2; ++i)
    {
        auto& b = abButtons[(size_t) i];
        juce::Colour text, background;
        // The current slot gets accent text on a faint accent. The others get dimmed accent if
        // filled and grey if empty.
        if (processorRef.currentPresetSlot == i)
        {
            text = accent;
            background = accent.withAlpha ((juce::uint8) 0x26);
        }
        else
        {
            text = processorRef.presetSlotFilled[i] ? accent.withAlpha ((juce::uint8) 0x80) : juce::Colour (0xff555555);
            background = juce::Colour (0xff1a1a1a);
        }

        // The timer calls this every tick: unchanged colours need no repaint.
        if (b.findColour (juce::TextButton::textColourOffId) == text
            && b.findColour (juce::TextButton::textColourOnId) == text
            && b.findColour (juce::TextButton::buttonColourId) == background)
            continue;

        b.setColour (juce::TextButton::textColourOffId, text);
        b.setColour (juce::TextButton::textColourOnId, text);
        b.setColour (juce::TextButton::buttonColourId, background);
        b.repaint();
    }
}

void VarnuEditor::mouseDown (const juce::MouseEvent& e)
{
    // A right click on an A/B button hands its slot to storePresetSlot and refreshes the colours
    // at once. No other handling runs for that click.
    if (e.mods.isRightButtonDown())
    {
        for (int i = 0; i < 2; ++i)
        {
            if (e.originalComponent == &abButtons[(size_t) i])
            {
                processorRef.storePresetSlot (i);
                updateABButtonColours();
                return;
            }
        }
    }

    // Only clicks on the editor itself, not on a child, outside the panel close the overlay.
    if (presetOverlayOpen && e.originalComponent == this)
    {
        const auto pos = e.getPosition();
        if (! presetOverlayPanelBounds().contains (pos))
            togglePresetOverlay();
    }
}
