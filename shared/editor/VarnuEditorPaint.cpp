// Everything of the editor that is not a child control: the background, the
// glows behind lit icons, the logo, the dimming under the settings panel, the
// preset overlay's panel and the input calibration view of page 7.
//
// paint runs on the OpenGL render thread while it holds the message-manager
// lock, so it never overlaps message-thread code; the input levels it shows
// are relaxed atomics the audio thread publishes.

#include "shared/editor/VarnuEditor.h"

#include "shared/controls/PaintHelpers.h"
#include "shared/controls/VarnuFonts.h"
#include "shared/processor/VarnuProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
    // A disc of accent light: full at the centre, fading out by the rim.
    void glowDisc (juce::Graphics& g, juce::Point<float> centre, float radius, float intensity, juce::Colour accent)
    {
        // The four pairs are the gradient's stops, centre to rim; the disc's strength comes from
        // the intensity argument passed in.
        PaintHelpers::fillRadialGlow (g, centre, radius, accent, intensity,
                                      { { 0.0f, 1.0f }, { 0.4f, 0.35f }, { 0.7f, 0.1f }, { 1.0f, 0.0f } });
    }

    // The three discs of a component's glow around a centre.
    void glowDiscs (juce::Graphics& g, juce::Point<float> c, float R, float radiusScale, float intensityScale,
                    juce::Colour accent)
    {
        // The discs go largest and faintest first, so the smaller and stronger ones land on top.
        // Radii are 2.6, 1.7 and 1.1 times R, and strengths are 0.18, 0.3 and 0.42 times
        // intensityScale, clamped to 0..1. An unlit live-mode icon (scale 0.22) gets about 0.040,
        // 0.066 and 0.092. The outer radius of 2.6 R is also the sprite's reach.
        glowDisc (g, c, 2.6f * R * radiusScale, juce::jlimit (0.0f, 1.0f, 0.18f * intensityScale), accent);
        glowDisc (g, c, 1.7f * R * radiusScale, juce::jlimit (0.0f, 1.0f, 0.3f * intensityScale), accent);
        glowDisc (g, c, 1.1f * R * radiusScale, juce::jlimit (0.0f, 1.0f, 0.42f * intensityScale), accent);
    }

    // This compares the bit patterns, not the values, so the cache key is exact. 0.0f and -0.0f
    // count as different, and a NaN matches an identical NaN.
    bool same (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

// Three radial gradients per lit icon were most of a paint's cost. The discs
// are drawn once into a sprite for each size, sub-pixel offset, breathing
// state and accent, and the sprite is blended wherever that glow recurs (the
// icons of a row share one); the result is the same picture.
void VarnuEditor::componentGlow (juce::Graphics& g, juce::Rectangle<float> r, float factor, juce::Colour accent,
                                 float radiusScale, float intensityScale)
{
    // An empty rectangle draws nothing and creates no sprite.
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    // The radius is half the larger side times factor. A 40 by 30 icon at factor 1 gives R = 20.
    const float R = juce::jmax (r.getWidth(), r.getHeight()) * 0.5f * factor;
    const auto c = r.getCentre();
    // fx and fy are the fractional parts of the centre. A centre at (120.4, 55.75) gives fx 0.4
    // and fy 0.75. They are part of the key, so the sprite carries the sub-pixel position and can
    // be placed at whole pixels.
    const float fx = c.x - std::floor (c.x), fy = c.y - std::floor (c.y);

    GlowSprite* sprite = nullptr;
    // This is a linear scan of at most 24 entries. Matching entries have identical keys, so it
    // does not matter which one is kept.
    for (auto& candidate : glowSprites)
        if (same (candidate.R, R) && same (candidate.radiusScale, radiusScale)
            && same (candidate.intensityScale, intensityScale) && same (candidate.fx, fx) && same (candidate.fy, fy)
            && candidate.accent == accent)
            sprite = &candidate;

    if (sprite == nullptr)
    {
        // The cache holds at most 24 sprites. When it is full, the front entry, which is the
        // oldest inserted, is dropped before the new one is appended. The pointer taken from
        // back() afterwards is only used before the vector changes again.
        if (glowSprites.size() >= 24)
            glowSprites.erase (glowSprites.begin());

        // half covers the outer disc plus two pixels. With R = 20 and radiusScale 1: ceil(52) + 2
        // = 54, so the image is 109 by 109 pixels.
        const int half = (int) std::ceil (2.6f * R * radiusScale) + 2;
        GlowSprite made { R, radiusScale, intensityScale, fx, fy, accent, half,
                          juce::Image (juce::Image::ARGB, 2 * half + 1, 2 * half + 1, true) };
        {
            // The Graphics is scoped, so drawing into the image ends before the image is moved
            // into the cache.
            juce::Graphics sg (made.image);
            // The centre sits at half + fx, half + fy. When the image's corner is placed at
            // floor(c) - half, the disc centre lands exactly on c.
            glowDiscs (sg, { (float) half + fx, (float) half + fy }, R, radiusScale, intensityScale, accent);
        }
        glowSprites.push_back (std::move (made));
        sprite = &glowSprites.back();
    }

    // For c.x = 120.4 and half = 54, the image goes at x = 66, and its disc centre falls at 66 +
    // 54 + 0.4 = 120.4.
    g.drawImageAt (sprite->image, (int) std::floor (c.x) - sprite->half, (int) std::floor (c.y) - sprite->half);
}

// The floor of 1e-6 keeps log10 away from zero, so silence reads -120 dB instead of minus
// infinity. A level of 0.1 gives -20 dB.
float VarnuEditor::levelDb (float linear)
{
    return 20.0f * std::log10 (juce::jmax (1.0e-6f, linear));
}

// The band -18..-10 dB includes both ends. -14 gives SWEET; -25 gives PICK HARDER with an up arrow
// (1); -6 gives TOO HOT with a down arrow (-1). A NaN peak fails both tests and ends up as TOO
// HOT.
VarnuEditor::CalibrationVerdict VarnuEditor::calibrationVerdict (float peakDb, juce::Colour accent)
{
    if (peakDb >= -18.0f && peakDb <= -10.0f)
        return { "SWEET", "Locked in. Play normally.", accent, 0, true };
    if (peakDb < -18.0f)
        return { "PICK HARDER", "Raise INPUT or pick harder to enter the band", juce::Colour (0xfff0c040), 1, false };
    return { "TOO HOT", "Lower INPUT or pick softer to enter the band", juce::Colour (0xffe65a3a), -1, false };
}

void VarnuEditor::paint (juce::Graphics& g)
{
    // Painting off the message thread is the OpenGL render thread's: its
    // context works (the timer's start watch waits for this).
    if (! openGLFramePainted.load (std::memory_order_relaxed) && ! juce::MessageManager::existsAndIsCurrentThread())
        openGLFramePainted.store (true, std::memory_order_relaxed);

    // s scales the 400-pixel-wide design: an 800-pixel-wide editor gives s = 2.
    const int W = getWidth();
    const float s = (float) W / 400.0f;
    // Only uiTheme 1 is the light theme; every other value paints the dark one.
    const bool standard = processorRef.uiTheme != 1;
    const auto accent = processorAccent();

    g.fillAll (juce::Colour (standard ? 0xff000000 : 0xffffffff));

    // Glows are drawn only on the dark theme and only while the settings panel is closed.
    if (standard && ! settingsOpen)
    {
        if (liveMode)
        {
            // The three sine weights sum to 1, so m stays within -1..1. The radius therefore
            // breathes by up to ±12 % and the intensity by up to ±18 %.
            const float theta = juce::MathConstants<float>::twoPi * animationPhase;
            const float m = 0.3f * std::sin (1.7f * theta + 1.3f) + 0.55f * std::sin (theta)
                          + 0.15f * std::sin (2.3f * theta + 0.4f);
            const float radiusScale = 1.0f + 0.12f * m;
            const float intensityScale = 1.0f + 0.18f * m;

            for (auto* icon : { &tunerIcon, &driveIcon, &compIcon, &ampIcon, &studioBoostIcon, &delayIcon,
                                &dlyTapIcon, &reverbIcon })
            {
                // Hidden or zero-sized icons get no glow, so no sprite is made for them.
                if (! icon->isVisible() || icon->getWidth() <= 0 || icon->getHeight() <= 0)
                    continue;
                // The delay tap icon always glows at full strength. The other icons glow at 22 %
                // while unlit.
                const bool lit = icon == &dlyTapIcon || icon->lit;
                componentGlow (g, icon->getBounds().toFloat(), 1.0f, accent, radiusScale,
                               intensityScale * (lit ? 1.0f : 0.22f));
            }
        }
        else
        {
            // Outside live mode, only visible lit IconFader children glow, with no breathing.
            for (auto* child : getChildren())
                if (auto* icon = dynamic_cast<IconFader*> (child))
                    if (icon->isVisible() && icon->lit)
                        componentGlow (g, icon->getBounds().toFloat(), 1.0f, accent);
        }

        if (liveButton.isVisible())
            componentGlow (g, liveButton.getBounds().toFloat(), 0.85f, accent);
        if (colourButton.isVisible())
            componentGlow (g, colourButton.getBounds().toFloat(), 1.0f, accent);
        if (logoImage.isValid())
        {
            // t uses the same formula as drawLogo, so the glow follows the logo's size. At s = 1,
            // t = 22 and L = 52.8.
            const float t = juce::jmax (13.0f, 22.0f * s);
            const float L = 2.4f * t;
            componentGlow (g, { 14.0f * s, 2.0f * s + 0.15f * L, L, 0.45f * L }, 0.7f, accent);
        }
    }

    // With settings open, the whole editor is dimmed (alpha 0xa0 on dark, 0x3c on light) and the
    // logo is not drawn.
    if (settingsOpen)
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) (standard ? 0xa0 : 0x3c)));
    else
        drawLogo (g, accent);

    // The overlay fills the whole editor, so it paints over the glows.
    if (presetOverlayOpen)
        paintPresetOverlay (g, accent);

    // The calibration view is painted only on page 7 in matrix view, and only when no other view
    // or panel would cover it.
    if (lowerPage == 7 && matrixView && ! liveMode && ! presetOverlayOpen && ! settingsOpen && ! outputEq.isVisible()
        && ! pad.isVisible() && ! tunerGraph.isVisible())
        paintInputCalibration (g, accent);
}

void VarnuEditor::drawLogo (juce::Graphics& g, juce::Colour accent)
{
    if (! logoImage.isValid())
        return;

    const float s = (float) getWidth() / 400.0f;
    const float t = juce::jmax (13.0f, 22.0f * s);
    // At s = 1, t = 22, so the side is 53 pixels. t never drops below 13, so the side never drops
    // below 31.
    const int side = juce::jmin (juce::roundToInt (2.4f * t), juce::roundToInt (4.0f * t));

    // The logo is a mask; the scaled copy is kept for as long as the size holds.
    if (logoMask.getWidth() != side)
        logoMask = logoImage.rescaled (side, side, juce::Graphics::highResamplingQuality);

    g.setColour (accent);
    // With the last argument true, the image's alpha is filled with the current colour. The mask
    // therefore takes the accent.
    g.drawImageAt (logoMask, u (14), u (2), true);
}

void VarnuEditor::paintPresetOverlay (juce::Graphics& g, juce::Colour accent)
{
    const bool light = lightTheme;
    const int W = getWidth();
    const float k = (float) W / 1000.0f;

    // The overlay's opaque fill covers the whole editor, so the logo is drawn again on top of it.
    g.fillAll (juce::Colour (light ? 0xfff0f0f0 : 0xff0d0d0d));
    drawLogo (g, accent);

    // The rectangle the rows are laid out in and the clicks are tested against.
    const auto panel = presetOverlayPanelBounds().toFloat();
    const int pw = (int) panel.getWidth();
    g.setColour (juce::Colour (light ? 0xfff5f5f5 : 0xff202020));
    g.fillRoundedRectangle (panel, 14.0f * k);
    g.setColour (juce::Colour (light ? 0xffd0d0d0 : 0xff353535));
    g.drawRoundedRectangle (panel.getX() + 0.5f, panel.getY() + 0.5f, juce::jmax (0.0f, panel.getWidth() - 1.0f),
                            juce::jmax (0.0f, panel.getHeight() - 1.0f), 14.0f * k, 1.5f);

    // The title height never drops below 14 pixels, however narrow the editor.
    const float titleHeight = juce::jmax (14.0f, 16.0f * k);
    g.setColour (juce::Colour (light ? 0xff404040 : 0xffe0e0e0));
    g.setFont (VarnuFonts::bold (titleHeight));
    g.drawText ("Presets",
                juce::Rectangle<int> ((int) panel.getX() + (int) (20.0f * k), (int) panel.getY() + (int) (8.0f * k),
                                      (int) ((float) pw - 40.0f * k), (int) (1.6f * titleHeight)),
                juce::Justification::centredLeft, true);

    // Row content is painted here, behind the row buttons whose text is a single space.
    for (int i = 0; i < 5; ++i)
        drawPresetRow (g, i, presetRows[(size_t) i].getBounds());

    const int current = processorRef.currentUserPreset;
    // A currentUserPreset outside 0..4, such as -1, gets no outline.
    if (current >= 0 && current <= 4)
    {
        const auto row = presetRows[(size_t) current].getBounds().toFloat();
        g.setColour (accent);
        // The outline is inset by 2 pixels, and the jmax calls stop tiny rows from giving negative
        // sizes.
        g.drawRoundedRectangle (row.getX() + 2.0f, row.getY() + 2.0f, juce::jmax (0.0f, row.getWidth() - 4.0f),
                                juce::jmax (0.0f, row.getHeight() - 4.0f), 8.0f, 2.0f);
    }
}

void VarnuEditor::paintSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, const juce::String& title,
                                     bool highlighted, float titleHeight, juce::Colour accent)
{
    // Frames smaller than 8 pixels on either side are not drawn at all.
    if (frame.getWidth() < 8.0f || frame.getHeight() < 8.0f)
        return;

    const bool light = processorRef.uiTheme == 1;
    const float s = (float) getWidth() / 400.0f;
    // A highlighted frame gets a thicker line in the lighter accent. Otherwise saturation and
    // brightness are each scaled by 0.85.
    const float lineWidth = highlighted ? 1.9f * s : 1.4f * s;
    auto line = highlighted ? PaintHelpers::lighterAccent (accent) : accent;
    if (! highlighted)
    {
        line = line.withSaturation (juce::jmin (1.0f, line.getSaturation() * 0.85f));
        line = line.withBrightness (juce::jmin (1.0f, line.getBrightness() * 0.85f));
    }

    g.setColour (line);
    g.drawRoundedRectangle (frame, 6.0f * s, lineWidth);

    if (title.isEmpty())
        return;

    const auto font = VarnuFonts::bold (titleHeight);
    // The title box is the text width plus 20 s of padding. It straddles the top edge, from 0.55
    // to 0.6 title heights either side of it.
    const float boxWidth = 20.0f * s + juce::GlyphArrangement::getStringWidth (font, title);
    const juce::Rectangle<float> box (frame.getCentreX() - boxWidth / 2.0f, frame.getY() - 0.55f * titleHeight,
                                      boxWidth, 1.15f * titleHeight);
    // Filling the box in the background colour cuts the frame line behind the title.
    g.setColour (juce::Colour (light ? 0xffffffff : 0xff000000));
    g.fillRect (box);

    // The two accent dashes are drawn only if the left one starts right of the rounded corner,
    // whose radius is 6 s.
    if (box.getX() - 14.0f * s > frame.getX() + 6.0f * s)
    {
        g.setColour (accent);
        g.fillRect (box.getX() - 14.0f * s, frame.getY() - lineWidth / 2.0f, 10.0f * s, lineWidth);
        g.fillRect (box.getRight() + 4.0f * s, frame.getY() - lineWidth / 2.0f, 10.0f * s, lineWidth);
    }

    g.setColour (juce::Colour (light ? 0xff222222 : 0xffe0e0e0));
    g.setFont (font);
    g.drawText (title, box, juce::Justification::centred, false);
}

void VarnuEditor::paintInputCalibration (juce::Graphics& g, juce::Colour accent)
{
    const int W = getWidth(), H = getHeight();
    const float s = (float) W / 400.0f;
    const bool light = processorRef.uiTheme == 1;
    const juce::Colour barBackground (light ? 0xfff0f0f0 : 0xff0a0a0a);
    const juce::Colour barOutline (light ? 0xffd0d0d0 : 0xff2a2a2a);
    const juce::Colour text (light ? 0xff222222 : 0xffe0e0e0);

    const int left = u (24) / 2;
    const int Wc = W - u (24);
    const int D = H - u (8) - 2 * u (44);
    const int half = (Wc - u (20)) / 2;
    // o is the icon size returned for the available height D and the half width. The lower frames
    // are sized around it.
    const int o = inputCalibrationIconSize ((float) D, half);

    const auto& meters = processorRef.MeterReadings;
    const float peakDb = levelDb (meters.inputPeak.load (std::memory_order_relaxed));
    const float rmsDb = levelDb (meters.inputRms.load (std::memory_order_relaxed));
    const auto verdict = calibrationVerdict (peakDb, accent);
    // fraction maps -48..0 dB onto 0..1 and clamps. -24 dB gives 0.5, and -60 dB gives 0.
    auto fraction = [] (float dB) { return juce::jlimit (0.0f, 1.0f, (dB + 48.0f) / 48.0f); };

    // Section frames.
    const float ft = juce::jlimit (12.0f, 18.0f, 0.036f * (float) D);
    // The lower frames share this top edge. The upper frame's height is chosen so that it ends
    // above them.
    const int lowerTop = H - u (8) - u (44) - u (20) - o - u (14);
    paintSectionFrame (g, juce::Rectangle<int> (left, u (44), Wc, H - 2 * u (8) - 2 * u (44) - u (20) - o - u (14)).toFloat(),
                       "INPUT CALIBRATION", verdict.inBand, ft, accent);
    paintSectionFrame (g, juce::Rectangle<int> (left, lowerTop, half, o + 2 * u (14)).toFloat(),
                       "VIRTUAL GUITAR CONTROL", false, ft, accent);
    paintSectionFrame (g, juce::Rectangle<int> (left + half + u (20), lowerTop, half, o + 2 * u (14)).toFloat(),
                       "Studio Booster", false, ft, accent);

    // The level bar from -48 to 0 dB with the -18..-10 dB target band.
    const int bh = juce::roundToInt (0.42f * (float) juce::roundToInt (0.42f * (float) D));
    const juce::Rectangle<float> bar ((float) (left + u (28)), (float) (u (44) + u (32) + u (18)),
                                      (float) (Wc - u (56)), (float) bh);
    const float barW = bar.getWidth(), barH = bar.getHeight();

    g.setColour (barBackground);
    g.fillRoundedRectangle (bar, 4.0f);
    g.setColour (accent.withAlpha (0.22f));
    // The band spans fraction(-18) = 30/48 = 0.625 to fraction(-10) = 38/48 ≈ 0.79167 of the bar
    // width.
    g.fillRoundedRectangle (bar.getX() + 0.625f * barW, bar.getY(), (0.79166667f - 0.625f) * barW, barH, 3.0f);
    g.setColour (accent.withAlpha (0.85f));
    // RMS is the thick middle strip covering 60 % of the height; peak is the thin red line near
    // the top.
    g.fillRoundedRectangle (bar.getX(), bar.getY() + 0.2f * barH, barW * fraction (rmsDb), 0.6f * barH, 2.0f);
    g.setColour (juce::Colour (0xffe65a3a).withAlpha (0.95f));
    g.fillRect (bar.getX(), bar.getY() + 0.05f * barH, barW * fraction (peakDb), 0.1f * barH);
    g.setColour (barOutline);
    g.drawRoundedRectangle (bar, 4.0f, 1.0f);

    // Scale labels under the bar.
    {
        const float fontHeight = juce::jmax (9.0f, 11.0f * s);
        g.setFont (VarnuFonts::plain (fontHeight));
        g.setColour (text.withAlpha (0.7f));
        for (int dB : { -48, -36, -24, -18, -12, -6, 0 })
        {
            // Each label's box is centred on its dB position along the bar.
            const juce::Rectangle<int> box (juce::roundToInt (bar.getX() + barW * fraction ((float) dB) - 24.0f * s),
                                            juce::roundToInt (bar.getBottom() + 4.0f * s), u (48),
                                            juce::roundToInt (1.4f * fontHeight));
            g.drawText (juce::String (dB) + " dB", box, juce::Justification::centred, false);
        }
    }

    // Peak and RMS readouts above the bar.
    {
        const float f2 = juce::jmax (11.0f, 13.0f * s);
        g.setFont (VarnuFonts::bold (f2));
        // The readouts sit just above the bar: peak in the left half, RMS in the right half.
        const int top = (int) bar.getY() - juce::roundToInt (1.4f * f2);
        const int h = juce::roundToInt (1.2f * f2);
        const int halfBar = (int) (barW / 2.0f);
        g.setColour (juce::Colour (0xffe65a3a));
        g.drawText (calibrationReadout ("Peak", peakDb), juce::Rectangle<int> ((int) bar.getX(), top, halfBar, h),
                    juce::Justification::centredLeft, false);
        g.setColour (accent);
        g.drawText (calibrationReadout ("RMS", rmsDb),
                    juce::Rectangle<int> ((int) bar.getX() + halfBar, top, halfBar, h),
                    juce::Justification::centredRight, false);
    }

    // The verdict under the input-level slider, with its arrow and hint.
    {
        // The verdict is placed below the space kept for the input-level slider, whose height is
        // recomputed here from D.
        const int sliderTop = (int) bar.getY() + bh + u (24);
        const int sliderHeight = juce::roundToInt (juce::jlimit (20.0f, 36.0f, 0.06f * (float) D));
        const float fv = juce::jlimit (18.0f, 32.0f, 0.058f * (float) D);
        const auto font = VarnuFonts::bold (fv);
        const juce::Rectangle<int> box (left, sliderTop + sliderHeight + u (14), Wc, juce::roundToInt (1.5f * fv));

        g.setFont (font);
        g.setColour (verdict.colour);
        g.drawText (verdict.word, box, juce::Justification::centred, false);

        // The arrow sits right of the centred word, one arrow size past it. A positive arrow
        // points up (apex above); a negative one points down.
        if (verdict.arrow != 0)
        {
            const float a = 0.85f * fv;
            const float cx = (float) left + (float) Wc / 2.0f
                           + juce::GlyphArrangement::getStringWidth (font, verdict.word) / 2.0f + a;
            const float cy = (float) box.getCentreY();
            const float apex = verdict.arrow > 0 ? cy - a / 2.0f : cy + a / 2.0f;
            const float base = verdict.arrow > 0 ? cy + a / 2.0f : cy - a / 2.0f;
            juce::Path arrow;
            arrow.addTriangle (cx, apex, cx - a / 2.0f, base, cx + a / 2.0f, base);
            g.fillPath (arrow);
        }

        const float hintHeight = juce::jlimit (11.0f, 16.0f, 0.03f * (float) D);
        g.setFont (VarnuFonts::plain (hintHeight));
        g.setColour (text.withAlpha ((juce::uint8) 0xcc));
        g.drawText (verdict.hint,
                    juce::Rectangle<int> (left, box.getY() + juce::roundToInt (1.5f * fv), Wc,
                                          juce::roundToInt (1.6f * hintHeight)),
                    juce::Justification::centred, false);
    }
}

juce::String VarnuEditor::calibrationReadout (const juce::String& name, float dB)
{
    // One decimal is shown, for example "Peak: -14.3 dB". Silence shows -120.0 dB because of
    // levelDb's floor.
    return name + ": " + juce::String (dB, 1) + " dB";
}
