// The square layout on a 400-unit grid: header row, live mode, main row, knob
// view and the matrix view's lower pages. Every call recomputes everything
// from the size and the view state; u(x) rounds halves to even like the
// framework's roundToInt, every other integer division truncates toward zero.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>

namespace
{
    // Makes the component visible or hidden, and raises it only when it is shown. Because each
    // shown component is raised in turn, the order of these calls decides which one ends up on
    // top.
    void showInFront (juce::Component& c, bool visible)
    {
        c.setVisible (visible);
        if (visible)
            c.toFront (false);
    }
}

// Runs in a fixed order: the header row, then the preset overlay, then the live or normal layout,
// and last the overlay's hidden set. The mode layouts call setVisible (true) on many components,
// so the hidden set has to be applied after them.
void VarnuEditor::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // The grid is 400 units wide. An 800-pixel editor, for example, gives a scale of 2.0, and the
    // look-and-feel and the settings panel take that scale.
    const float scale = (float) W / 400.0f;

    editorLookAndFeel.scale = scale;
    processorRef.editorSize = W;
    settingsPanel.setScale (scale);
    // The main knob covers the whole editor, and other components are placed over it by raising
    // them.
    mainKnob.setBounds (0, 0, W, H);

    // The panel is inset 12 units on the top, left and right, and its bottom edge is at H - 40
    // units. At 400 × 400 its bounds are (12, 12, 376, 348).
    if (settingsOpen)
        settingsPanel.setBounds (u (12), u (12), W - 2 * u (12), H - u (40) - u (12));

    // Header row.
    {
        const bool oneKnob = processorRef.oneKnobMode;
        // t is 1 when the matrix toggle takes a slot, which adds one 22-unit button and one 4-unit
        // gap to the row width.
        const int t = oneKnob ? 1 : 0;
        const int y = u (6), h = u (22);
        // Centres the row. Its width is two 74-unit buttons, the 4-unit gaps (the double gap
        // counts as two), the 22-unit buttons and the 40-unit live button. The colour button
        // overlaps the theme button, so it is not counted. At W = 400 with t = 0 the width is 148
        // + 20 + 44 + 40 = 252, so x = 74.
        int x = (W - 2 * u (74) - (5 + t) * u (4) - (2 + t) * u (22) - u (40)) / 2;
        const bool headerVisible = ! settingsOpen;

        liveButton.setBounds (x, y, u (40), h);
        x += u (40) + u (4);

        // The toggle is shown only in one-knob mode outside live mode. In every other case it is
        // hidden.
        if (oneKnob && ! liveMode)
        {
            matrixToggleButton.setBounds (x, y, u (22), h);
            x += u (22) + u (4);
            showInFront (matrixToggleButton, headerVisible);
        }
        else
        {
            matrixToggleButton.setVisible (false);
        }

        abButtons[0].setBounds (x, y, u (22), h);
        x += u (22) + u (4);
        abButtons[1].setBounds (x, y, u (22), h);
        // A double gap separates the A/B pair from the preset button.
        x += u (22) + 2 * u (4);
        presetButton.setBounds (x, y, u (74), h);
        x += u (74) + u (4);
        themeButton.setBounds (x, y, u (74), h);
        // The colour button covers the left 20 units of the theme button. It is raised after the
        // theme button in the loop below, so it draws on top.
        colourButton.setBounds (x + 1, y, u (20), h);

        // The whole header is hidden while the settings panel is open.
        for (auto* b : std::initializer_list<juce::TextButton*> { &liveButton, &abButtons[0], &abButtons[1],
                                                                  &presetButton, &themeButton, &colourButton })
            showInFront (*b, headerVisible);
    }

    layoutPresetOverlay();

    if (liveMode)
        layoutLiveMode();
    else
        layoutNormalMode();

    // The overlay keeps what it hid hidden, whatever the layout showed again.
    if (presetOverlayOpen)
        hideOverlayHiddenSet();
}

// In live mode the matrix-page components and the main knob are hidden. Only the equaliser, the
// five preset buttons, an icon grid and the edge meters remain.
void VarnuEditor::layoutLiveMode()
{
    const int W = getWidth();
    const int H = getHeight();
    const bool panelClosed = ! settingsOpen;

    for (auto* c : std::initializer_list<juce::Component*> {
             &pad, &tunerGraph, &gateSpectrum, &gainReductionMeter, &mainKnob, &matrixToggleButton, &creamyIcon,
             &tightIcon, &focusIcon, &preVolIcon, &preampGainIcon, &powerDriveIcon, &voicingIcon, &cabSizeIcon,
             &micTypeIcon, &bassIcon, &midIcon, &trebleIcon, &presenceIcon, &depthIcon, &midScoopIcon,
             &springTypeIcon, &hallTypeIcon, &plateTypeIcon, &revStereoIcon, &dlyCharacterIcon, &dlyStereoIcon,
             &dlyPingPongIcon, &dlyDuckIcon, &compTypeIcon, &skipHighIcon, &skipLowIcon })
        c->setVisible (false);

    // The equaliser's visibility is set elsewhere. Here it only gets a place, from y 60 to y 220
    // units, if it is already shown.
    if (outputEq.isVisible())
    {
        outputEq.setBounds (u (20), u (60), W - 2 * u (20), u (220) - u (60));
        outputEq.toFront (false);
    }

    // Live preset buttons.
    {
        // The row is at most 720 units wide and keeps at least 40 units clear on each side. At W =
        // 400 this gives m = 320, buttons b = 56 wide, placed at x = 40, 106, 172, 238 and 304.
        const int m = juce::jmin (u (720), W - u (80));
        const int b = (m - 4 * u (10)) / 5;
        for (int i = 0; i < 5; ++i)
        {
            auto& button = livePresetButtons[(size_t) i];
            button.setBounds ((W - m) / 2 + i * (b + u (10)), u (232), b, u (38));
            // A slot shows its stored name only when it is filled and the name is not empty.
            // Otherwise it shows "Preset N", counting from 1. The text is written only when it
            // differs from what the button already shows.
            const auto& name = processorRef.userPresetNames[i];
            const juce::String text = processorRef.userPresetFilled[i] && name.isNotEmpty()
                                          ? name
                                          : "Preset " + juce::String (i + 1);
            if (button.getButtonText() != text)
                button.setButtonText (text);
            showInFront (button, panelClosed);
        }
    }

    // Icon grid, two rows of four.
    {
        // The cell size n is 62% of the smaller of two values: half the height left below y 290
        // units, or a quarter of the width left after the gaps. n is never below 50 units. At 400
        // × 400: a = 35 and c = 75, so n = max(22, 50) = 50, x0 = 70, and y0 = 290 - 15 = 275 (the
        // integer division truncates toward zero).
        const int a = (H - u (20) - u (290) - u (20)) / 2;
        const int c = (W - 3 * u (20) - u (40)) / 4;
        const int n = juce::jmax (juce::roundToInt ((float) juce::jmin (a, c) * 0.62f), u (50));
        const int x0 = (W - 4 * n - 3 * u (20)) / 2;
        const int y0 = u (290) + (H - u (20) - u (290) - 2 * n - u (20)) / 2;
        IconFader* grid[2][4] = { { &tunerIcon, &driveIcon, &compIcon, &ampIcon },
                                  { &studioBoostIcon, &delayIcon, &dlyTapIcon, &reverbIcon } };
        for (int row = 0; row < 2; ++row)
            for (int j = 0; j < 4; ++j)
                grid[row][j]->setBounds (x0 + j * (n + u (20)), y0 + row * (n + u (20)), n, n);

        // The output and chain-swap icons are not used in live mode.
        outIcon.setVisible (false);
        chainSwapIcon.setVisible (false);

        for (auto& row : grid)
            for (auto* icon : row)
                icon->setVisible (panelClosed);

        // The studio-boost icon's lit state is read again from the raw parameter on each live
        // layout, and only while the panel is closed.
        if (panelClosed)
        {
            studioBoostIcon.setLit (rawValue ("io_input_studio_boost") > 0.5f);
            studioBoostIcon.repaint();
            for (auto& row : grid)
                for (auto* icon : row)
                    icon->toFront (false);
        }
    }

    // These are also set to zero size, not only hidden.
    doublerButton.setBounds (0, 0, 0, 0);
    doublerButton.setVisible (false);
    inputIcon.setBounds (0, 0, 0, 0);
    inputIcon.setVisible (false);

    // Level meters at the window's edges.
    {
        // The meters run from y 60 units to 20 units above the bottom, with a height of at least
        // 40 units, and are at least 8 pixels wide.
        const int mw = juce::jmax (8, u (12));
        const int top = u (60);
        const int h = juce::jmax (u (40), H - u (20) - u (60));
        inputMeter.setBounds (u (4), top, mw, h);
        outputMeter.setBounds (W - u (4) - mw, top, mw, h);
        showInFront (inputMeter, panelClosed);
        showInFront (outputMeter, panelClosed);
    }

    // Raised last, so that when it is open the panel covers everything placed before it.
    settingsPanel.toFront (false);
}

void VarnuEditor::layoutNormalMode()
{
    const int W = getWidth();
    const int H = getHeight();
    // The main row is 38 units tall and sits 6 units above the bottom. At H = 400 that puts it at
    // y = 356.
    const int rowY = H - u (38) - u (6);
    const bool panelClosed = ! settingsOpen;

    for (auto& b : livePresetButtons)
        b.setVisible (false);

    // The knob view hides the matrix-page components and shows the knob. The matrix view lays out
    // its page and hides the knob.
    if (! matrixView)
    {
        for (auto* c : std::initializer_list<juce::Component*> {
                 &pad, &tunerGraph, &gateSpectrum, &gainReductionMeter, &outputEq, &creamyIcon, &tightIcon,
                 &focusIcon, &preVolIcon, &preampGainIcon, &powerDriveIcon, &voicingIcon, &cabSizeIcon, &micTypeIcon,
                 &bassIcon, &midIcon, &trebleIcon, &presenceIcon, &depthIcon, &midScoopIcon, &springTypeIcon,
                 &hallTypeIcon, &plateTypeIcon, &revStereoIcon, &dlyCharacterIcon, &dlyStereoIcon, &dlyPingPongIcon,
                 &dlyDuckIcon, &compTypeIcon, &skipHighIcon, &skipLowIcon })
            c->setVisible (false);
        mainKnob.setVisible (true);
    }
    else
    {
        layoutMatrixPage (rowY);
        mainKnob.setVisible (false);
    }

    // Runs after layoutMatrixPage, because the gate spectrum on page 0 is placed below the tight
    // icon's bounds set there.
    layoutLowerPageRectangles (rowY);

    // Main row: eight slots centred at the bottom.
    const int slot = u (38);
    const int gap = u (6);
    // Eight slots and seven gaps at W = 400 are 346 units wide, so x0 = 27 and the slots start at
    // 27, 71, 115 and so on, up to 335.
    const int x0 = (W - 7 * gap - 8 * slot) / 2;
    auto slotX = [&] (int i) { return x0 + i * (slot + gap); };
    // When the raw value is above 0.5, the compressor icon takes slot 2 and the drive icon takes
    // slot 3. Otherwise the order is reversed.
    const bool compFirst = rawValue ("chain_comp_first") > 0.5f;

    inputIcon.setBounds (slotX (0), rowY, slot, slot);
    tunerIcon.setBounds (slotX (1), rowY, slot, slot);
    (compFirst ? compIcon : driveIcon).setBounds (slotX (2), rowY, slot, slot);
    (compFirst ? driveIcon : compIcon).setBounds (slotX (3), rowY, slot, slot);
    ampIcon.setBounds (slotX (4), rowY, slot, slot);
    delayIcon.setBounds (slotX (5), rowY, slot, slot);
    reverbIcon.setBounds (slotX (6), rowY, slot, slot);
    outIcon.setBounds (slotX (7), rowY, slot, slot);

    // The chain-swap icon sits raised between slots 2 and 3.
    const int z = juce::jmax (22, (int) std::roundf ((float) slot * 0.55f));
    // With slot = 38: z = max(22, 21) = 22 and lift = 14. x = 115 + 38 - 8 = 145, which centres
    // the icon on the gap at 156. y = 356 + 8 - 14 = 350.
    const int lift = (int) std::roundf ((float) slot * 0.38f);
    chainSwapIcon.setBounds (slotX (2) + slot + (gap - z) / 2, rowY + (slot - z) / 2 - lift, z, z);

    // With slot = 38: mw = 6 and mg = 4, so the meters sit at x = 17 and x = 377. The jmax and
    // jmin calls keep each meter at least 2 units from the window edge.
    const int mw = juce::jmax (6, slot / 6);
    const int mg = juce::jmax (3, slot / 9);
    inputMeter.setBounds (juce::jmax (u (2), slotX (0) - mg - mw), rowY, mw, slot);
    outputMeter.setBounds (juce::jmin (slotX (7) + slot + mg, W - u (2) - mw), rowY, mw, slot);

    doublerButton.setBounds (0, 0, 0, 0);
    doublerButton.setVisible (false);

    // Both the drive and compressor icons are listed whatever the chain order, so their visibility
    // always follows the panel.
    IconFader* rowIcons[] = { &inputIcon, &tunerIcon, &driveIcon, &compIcon, &chainSwapIcon,
                              &ampIcon, &delayIcon, &reverbIcon, &outIcon };
    for (auto* icon : rowIcons)
        icon->setVisible (panelClosed);
    inputMeter.setVisible (panelClosed);
    outputMeter.setVisible (panelClosed);

    // The panel is raised first, and the row icons are then raised over it only while it is
    // closed.
    settingsPanel.toFront (false);
    if (panelClosed)
        for (auto* icon : rowIcons)
            icon->toFront (false);
}

// The 60 and 100 limits are in pixels, not grid units. At 400 × 400 the natural size is round(304
// × 0.22) = 67, and the half-width cap is (178 - 36) / 3 = 47, so the result is 47. The result is
// never below 1.
int VarnuEditor::inputCalibrationIconSize (float pageHeight, int halfWidth) const
{
    // Below about 820 px the three boost icons at their natural size are
    // wider than the right half (at 400 px the last one leaves the window),
    // so the page's icons shrink until the group fits its half.
    const int natural = juce::roundToInt (juce::jlimit (60.0f, 100.0f, pageHeight * 0.22f));
    return juce::jmax (1, juce::jmin (natural, (halfWidth - 2 * u (18)) / 3));
}

// A is the height between the header (44 units) and 8 units above the main row, and B is the width
// less 24 units. At 400 × 400: A = 304 and B = 376. f is clamped to 8, so mx = 68 and my = 14. The
// side s = min(276, 240) = 240, which gives a pad of 376 × 268 at (12, 62), with cy = 196 and
// bottom = 324.
VarnuEditor::PadGeometry VarnuEditor::padGeometry (int rowY) const
{
    const int W = getWidth();
    PadGeometry p;
    p.top = u (44);
    p.A = rowY - u (8) - u (44);
    p.B = W - u (24);

    const float f = juce::jlimit (8.0f, 14.0f, (float) juce::jmin (p.A, p.B) * 0.022f);
    p.mx = juce::roundToInt (f * 8.5f);
    p.my = juce::roundToInt (f * 1.7f);

    const int s = juce::jmax (100, juce::jmin (p.A - 2 * p.my, p.B - 2 * p.mx));
    p.padW = s + 2 * p.mx;
    p.padH = s + 2 * p.my;
    p.padX = (W - p.padW) / 2;
    p.padY = u (44) + (p.A - p.padH) / 2;
    p.cy = p.padY + p.padH / 2;
    p.bottom = p.padY + p.padH - u (6);

    // S is the room for one column in half the pad, and is at least 60. When S is less than the
    // full column of 136 units, k and g shrink by S / full. At 400 × 400: S = 119 and q = 0.875,
    // so k = 35, g = 7 and colH = 119.
    const int S = juce::jmax (60, p.padH / 2 - u (6) - u (2) - p.my / 2);
    const int full = 3 * u (40) + 2 * u (8);
    if (S < full)
    {
        const float q = (float) S / (float) full;
        p.k = juce::jmax (16, juce::roundToInt ((float) u (40) * q));
        p.g = juce::jmax (2, juce::roundToInt ((float) u (8) * q));
    }
    else
    {
        p.k = u (40);
        p.g = u (8);
    }
    p.colH = 3 * p.k + 2 * p.g;

    // The column centres lie inside the pad's side margins but at least 25 units from the window
    // edges. At 400 × 400: xL = 46, xR = 354, hb = 12, yU = max(68, 57) = 68, yD = min(216, 205) =
    // 205, and d = 80 (capped from 111).
    p.xL = juce::jmax (u (38) / 2 + u (6), p.padX + p.mx / 2);
    p.xR = juce::jmin (W - u (38) / 2 - u (6), p.padX + p.padW - p.mx / 2);
    p.hb = juce::jmax (p.my / 2, u (12));
    p.yU = juce::jmax (p.padY + u (6), p.cy - u (8) - p.hb - p.colH);
    p.yD = juce::jmin (p.cy + u (8) + p.hb, p.bottom - p.colH);
    p.d = juce::jlimit (0, u (80), p.padH / 2 - p.k / 2 - u (6));
    return p;
}

void VarnuEditor::layoutMatrixPage (int rowY)
{
    // Nothing on the matrix page is placed while the pad is hidden.
    if (! pad.isVisible())
        return;

    const int W = getWidth();
    const auto p = padGeometry (rowY);
    const int k = p.k, g = p.g;
    // Each helper centres a square of the given size on the left or right column's x.
    auto left = [&] (juce::Component& c, int y, int size) { c.setBounds (p.xL - size / 2, y, size, size); };
    auto right = [&] (juce::Component& c, int y, int size) { c.setBounds (p.xR - size / 2, y, size, size); };

    pad.setBounds (p.padX, p.padY, p.padW, p.padH);

    // The gain-reduction meter stands at the right edge on every page; its
    // visibility is the compressor page's.
    {
        // The meter runs from just below the centre band to 12 units above the pad's bottom, with
        // a height of at least 80 units. At 400 × 400: y = 216 and h = 102.
        const int y = p.cy + p.hb + u (8);
        const int h = juce::jmax (u (80), p.padY + p.padH - y - u (12));
        if (u (24) > 0 && h > 0)
            gainReductionMeter.setBounds (juce::jmax (0, W - u (24) - u (8)), y, u (24), h);
    }

    // Pages 0 to 4 are placed here. Any other page gets nothing from this switch.
    switch (lowerPage)
    {
        case 0:
        {
            right (creamyIcon, p.yU, k);
            right (focusIcon, p.yU + k + g, k);
            right (tightIcon, p.yU + 2 * (k + g), k);
            // The clip-type icon is 15% larger than k and is centred on the middle of the upper
            // column.
            const int c = (int) ((float) k * 1.15f);
            left (clipTypeIcon, p.yU + p.colH / 2 - c / 2, c);
            // The amp-match icon goes below the centre band, and is pulled up if needed so that it
            // ends at the pad's usable bottom.
            left (ampMatchIcon, juce::jmin (p.cy - u (8) + p.hb + u (16), p.bottom - k), k);
            break;
        }
        case 1:
        {
            const int c = (int) ((float) k * 1.15f);
            // t is the top of a column-height block that ends above the centre band, and it is at
            // least 60 units.
            const int t = juce::jmax (u (60), juce::jmin (p.cy - u (8) - p.hb, p.bottom) - p.colH);
            left (compTypeIcon, t + p.colH / 2 - c / 2, c);
            // The two skip icons, with one gap between them, are centred on the same midline as
            // the compressor-type icon.
            const int skipY = t + p.colH / 2 - (g + 2 * k) / 2;
            right (skipHighIcon, skipY, k);
            right (skipLowIcon, skipY + g + k, k);
            break;
        }
        case 2:
        {
            // Four columns of three. The upper pair starts at yU and the lower pair at yD, with
            // icons every k + g.
            IconFader* upperLeft[] = { &voicingIcon, &cabSizeIcon, &micTypeIcon };
            IconFader* upperRight[] = { &preVolIcon, &preampGainIcon, &powerDriveIcon };
            IconFader* lowerLeft[] = { &presenceIcon, &depthIcon, &midScoopIcon };
            IconFader* lowerRight[] = { &bassIcon, &midIcon, &trebleIcon };
            for (int i = 0; i < 3; ++i)
            {
                left (*upperLeft[i], p.yU + i * (k + g), k);
                right (*upperRight[i], p.yU + i * (k + g), k);
                left (*lowerLeft[i], p.yD + i * (k + g), k);
                right (*lowerRight[i], p.yD + i * (k + g), k);
            }

            // The channel pill overlaps the foot of the voicing icon.
            const auto font = VarnuFonts::bold ((float) u (12) * 0.62f);
            // When the button has no text yet, the width is measured from a fallback text so the
            // pill still gets a size. The pill's left edge is kept at least 6 units from the
            // window edge.
            const auto text = channelButton.getButtonText().isEmpty() ? juce::String ("CH1 Clean")
                                                                      : channelButton.getButtonText();
            const int pw = (int) std::ceil (juce::GlyphArrangement::getStringWidth (font, text)) + u (8);
            channelButton.setBounds (juce::jmax (u (6), p.xL - pw / 2), p.yU + k - u (2), pw, u (12));
            // Starts 46 units right of the pad's centre and straddles the pad's top edge: it is 13
            // units tall, with its top 5 units above that edge.
            autoMicButton.setBounds (p.padX + p.padW / 2 + u (46), p.padY + u (8) - u (13), u (62), u (13));
            break;
        }
        case 3:
        {
            // The three reverb-type icons fill a column block that ends above the centre band.
            const int t = juce::jmax (u (60), juce::jmin (p.bottom, p.cy - u (8) - p.hb) - p.colH);
            left (springTypeIcon, t, k);
            left (hallTypeIcon, t + (k + g), k);
            left (plateTypeIcon, t + 2 * (k + g), k);
            // The stereo icon sits d above the centre. High cut is centred d below it, with
            // predelay and low cut stacked above and below high cut, 2 units apart.
            right (revStereoIcon, p.cy - k / 2 - p.d, k);
            right (revPredelayIcon, p.cy + p.d - k / 2 - k - u (2), k);
            right (revHighCutIcon, p.cy + p.d - k / 2, k);
            right (revLowCutIcon, p.cy + p.d - k / 2 + k + u (2), k);
            left (revShimmerIcon, juce::jmin (p.cy + u (8) + p.hb, p.bottom - k), k);
            break;
        }
        case 4:
        {
            const int y0 = p.cy - k / 2 - p.d;
            const int yT = p.cy + p.hb + u (10);
            left (dlyCharacterIcon, y0, k);
            right (dlyStereoIcon, y0, k);
            left (dlyDuckIcon, y0 + k + u (8), k);
            right (dlyPingPongIcon, y0 + k + u (8), k);
            right (dlyTapIcon, yT, k);

            // Five note-division icons, each at least 18 units, with small gaps. The column starts
            // at the tap icon's top but is pulled up so it ends by the pad's bottom. At k = 35: n
            // = 23, ng = 3, nc = 127, and firstY = min(218, 197) = 197.
            const int n = juce::jmax (u (18), juce::roundToInt ((float) k * 0.66f));
            const int ng = juce::jmax (2, u (3));
            const int nc = 5 * n + 4 * ng;
            const int nx = juce::jmax (u (2), p.xL - n / 2);
            const int firstY = juce::jmax (p.padY + u (6), juce::jmin (yT, p.bottom - nc));
            for (int i = 0; i < 5; ++i)
                noteDivIcons[(size_t) i].setBounds (nx, firstY + i * (n + ng), n, n);

            // The bpm label, the ms label and the host label stack below the tap icon with 3-unit
            // gaps. ly is raised when needed so the host label still ends above the pad's bottom.
            const int lw = juce::roundToInt ((float) k * 1.7f);
            const int lh = juce::jmax (u (16), juce::roundToInt ((float) k * 0.5f));
            const int hh = juce::jmax (10, juce::roundToInt ((float) lh * 0.8f));
            const int ly = juce::jmin (yT + k + u (4), p.bottom - 2 * u (3) - 2 * lh - hh);
            const int lx = p.xR - lw / 2;
            bpmLabel.setBounds (lx, ly, lw, lh);
            msLabel.setBounds (lx, ly + u (3) + lh, lw, lh);
            const auto labelFont = VarnuFonts::bold (juce::jmax (8.0f, (float) lh * 0.62f));
            bpmLabel.setFont (labelFont);
            msLabel.setFont (labelFont);
            hostLabel.setBounds (lx, ly + 2 * (u (3) + lh), lw, hh);
            hostLabel.setFont (VarnuFonts::bold (juce::jmax (7.0f, (float) hh * 0.62f)));
            break;
        }
        default:
            break;
    }
}

void VarnuEditor::layoutLowerPageRectangles (int rowY)
{
    const int W = getWidth();
    const int H = getHeight();
    // A is the same available height that padGeometry uses.
    const int A = rowY - u (8) - u (44);

    // The equaliser is placed here only on matrix page 5. In live mode layoutLiveMode places it.
    if (matrixView && lowerPage == 5 && outputEq.isVisible())
        outputEq.setBounds (u (12), u (44), W - 2 * u (12), A);

    if (tunerGraph.isVisible())
        tunerGraph.setBounds (u (24) / 2, u (44), W - u (24), A);

    // At A = 304: e is clamped to 20 pixels, and sliderY = 118 + round(128 × 0.42) = 172. The
    // slider spans x from 40 to 360 units.
    if (lowerPage == 7)
    {
        const float a = (float) A;
        const int e = juce::roundToInt (juce::jlimit (20.0f, 36.0f, a * 0.06f));
        const int sliderY = u (44) + u (24) + u (32) + u (18)
                          + juce::roundToInt ((float) juce::roundToInt (a * 0.42f) * 0.42f);
        inputLevelSlider.setBounds (u (24) / 2 + u (28), sliderY, W - u (24) - u (56), e);

        // The guitar-volume icon is centred in the left half, and the three boost icons are
        // centred in the right half, sitting 20 units above the row's top margin. At 400 × 400: o
        // = 47, y = 281 and x1 = 210.
        const int half = (W - u (24) - u (20)) / 2;
        const int o = inputCalibrationIconSize (a, half);
        const int y = rowY - u (8) - u (20) - o;
        virtualGuitarVolumeIcon.setBounds (u (24) / 2 + (half - o) / 2, y, o, o);
        const int x1 = u (24) / 2 + u (20) + half + (half - 3 * o - 2 * u (18)) / 2;
        studioBoostIcon.setBounds (x1, y, o, o);
        boostBrightIcon.setBounds (x1 + o + u (18), y, o, o);
        boostFatIcon.setBounds (x1 + 2 * (o + u (18)), y, o, o);
    }
    juce::ignoreUnused (H);

    // The margin is derived from the pad's current bounds with the 2.2% factor. The spectrum
    // starts at least 150 units from the right edge and below both the tight icon and 28 units
    // under the pad's centre, with a height of at least 60 units.
    if (lowerPage == 0 && gateSpectrum.isVisible() && pad.isVisible())
    {
        const auto padBounds = pad.getBounds();
        const float f = juce::jlimit (8.0f, 14.0f, (float) juce::jmin (padBounds.getHeight(), padBounds.getWidth()) * 0.022f);
        const int mx = juce::roundToInt (f * 8.5f);
        const int x = juce::jmax (W - u (150), padBounds.getRight() - mx + u (6));
        const int y = juce::jmax (tightIcon.getBottom() + u (6), padBounds.getY() + padBounds.getHeight() / 2 + u (28));
        gateSpectrum.setBounds (x, y, W - x - u (4), juce::jmax (u (60), padBounds.getBottom() - u (20) - y));
    }
}
