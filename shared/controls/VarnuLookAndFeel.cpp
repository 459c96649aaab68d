/*
 * Defines the process-wide lightTheme flag and a LookAndFeel_V4 subclass that draws scrollbars,
 * buttons, combo boxes, labels, linear and rotary sliders, tooltips and tabs in a dark style. It
 * also holds a free function that draws a small note icon. Most methods colour their moving parts
 * with the `accent` member, which setAccentColour replaces, while the colour IDs set in the
 * constructor keep a fixed accent. Font sizes for combo boxes, labels and "ab" buttons scale with
 * the `scale` member, and every font comes from VarnuFonts. lightTheme is read at draw time by the
 * pill button text and by tooltips.
 */
#include "shared/controls/VarnuLookAndFeel.h"

#include "shared/controls/VarnuFonts.h"

#include <cmath>

// Read at draw time, so a change shows on the next repaint; TunerGraph::refreshTheme also reads
// it.
bool lightTheme = false;

namespace
{
    // Measuring and drawing a tooltip share this string, so the same font and centring give
    // matching layouts.
    juce::AttributedString tooltipText (const juce::String& text, juce::Colour colour)
    {
        juce::AttributedString s;
        s.setJustification (juce::Justification::centred);
        s.append (text, VarnuFonts::bold (13.0f), colour);
        return s;
    }

    // Multiplies each RGB channel and truncates the result, keeping alpha: a channel of 232 at
    // 0.625 becomes 145.
    juce::Colour scaledChannels (juce::Colour c, float factor)
    {
        return juce::Colour ((juce::uint8) (int) ((float) c.getRed() * factor),
                             (juce::uint8) (int) ((float) c.getGreen() * factor),
                             (juce::uint8) (int) ((float) c.getBlue() * factor),
                             c.getAlpha());
    }
}

VarnuLookAndFeel::VarnuLookAndFeel()
{
    // These colour IDs keep this accent. setAccentColour changes only `accent`, which the draw
    // methods use directly.
    const juce::Colour constructionAccent (0xffe8872a);

    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff0a0a0a));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xff1c1c1c));
    setColour (juce::Slider::thumbColourId, constructionAccent);
    setColour (juce::Slider::trackColourId, constructionAccent);
    setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c1c1c));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x4ce8872a));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffbbbbbb));
    setColour (juce::TextButton::textColourOnId, constructionAccent);
    setColour (juce::ToggleButton::textColourId, juce::Colour (0xffbbbbbb));
    setColour (juce::ToggleButton::tickColourId, constructionAccent);
    setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xffbbbbbb));
    setColour (juce::TabbedButtonBar::frontTextColourId, constructionAccent);
    setColour (juce::TabbedComponent::backgroundColourId, juce::Colour (0xff111111));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff383838));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff111111));
}

void VarnuLookAndFeel::setAccentColour (int red, int green, int blue)
{
    // Each component is clamped to 0..255, so 300 becomes 255 and -5 becomes 0. The resulting
    // colour is opaque.
    accent = juce::Colour ((juce::uint8) juce::jlimit (0, 255, red),
                           (juce::uint8) juce::jlimit (0, 255, green),
                           (juce::uint8) juce::jlimit (0, 255, blue));
}

//==============================================================================
void VarnuLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                      bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.setColour (juce::Colour (0xff111111));
    g.fillRect (x, y, width, height);

    // The thumb is drawn at least 20 px long, however small thumbSize is.
    const float length = (float) std::max (20, thumbSize);
    g.setColour (juce::Colour (0xff383838));

    if (isScrollbarVertical)
        g.fillRoundedRectangle ((float) (x + 1), (float) (y + thumbStartPosition), (float) (width - 2), length, 3.0f);
    else
        g.fillRoundedRectangle ((float) (x + thumbStartPosition), (float) (y + 1), length, (float) (height - 2), 3.0f);
}

//==============================================================================
juce::Font VarnuLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Buttons whose name starts with "ab" get a bold font capped by both scale and height: at
    // scale 1 and 24 px the size is min (20, 14.88) = 14.88.
    if (button.getName().startsWith ("ab"))
        return VarnuFonts::bold (std::min (20.0f * scale, 0.62f * (float) buttonHeight));

    return LookAndFeel_V4::getTextButtonFont (button, buttonHeight);
}

void VarnuLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down)
{
    // Only the button named "amppill" is drawn here; every other button keeps the base drawing.
    if (button.getName() != "amppill")
    {
        LookAndFeel_V4::drawButtonText (g, button, over, down);
        return;
    }

    const float W = (float) button.getWidth();
    const float H = (float) button.getHeight();
    const auto text = button.getButtonText();
    auto font = VarnuFonts::bold (0.6f * H);
    // Text wider than 92 % of the button is squeezed to fit: 120 px of text in a 100 px button
    // scales by 92 / 120, about 0.77.
    const float textWidth = juce::GlyphArrangement::getStringWidth (font, text);

    // A long voicing name is squeezed rather than cut.
    if (textWidth > 0.92f * W)
        font.setHorizontalScale (font.getHorizontalScale() * 0.92f * W / textWidth);

    g.setFont (font);
    // Pill text ignores the button's own colour IDs and uses a fixed dark grey, a lighter one in
    // the light theme.
    g.setColour (juce::Colour (lightTheme ? 0xff404040 : 0xff111111));
    g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, W, H), juce::Justification::centred, false);
}

//==============================================================================
void VarnuLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                     int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&)
{
    // The box ignores its colour IDs and its pressed state.
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
    g.setColour (juce::Colour (0xff333333));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 3.0f, 1.0f);

    const float ax = (float) buttonX + (float) buttonW / 2.0f;
    const float ay = (float) buttonY + (float) buttonH / 2.0f;
    juce::Path arrow;
    // A 6 by 4 px downward triangle, centred on the arrow button area.
    arrow.addTriangle (ax - 3.0f, ay - 2.0f, ax + 3.0f, ay - 2.0f, ax, ay + 2.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.fillPath (arrow);
}

juce::Font VarnuLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return VarnuFonts::plain (10.5f * scale);
}

void VarnuLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 4 px on the left and 24 px on the right, clear of the arrow.
    label.setBounds (4, 1, box.getWidth() - 28, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void VarnuLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While editing, the label's editor shows the text, so nothing is drawn here.
    if (label.isBeingEdited())
        return;

    // A text area under 5 px collapses to zero width or height rather than having text squeezed
    // into it.
    auto usable = [] (int d) { return d < 5 ? 0 : d; };

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (getLabelFont (label));
    // Allows up to 4 lines, with a minimum horizontal scale of 1.0, so text is not squeezed.
    g.drawFittedText (label.getText(), 2, 2, usable (label.getWidth() - 4), usable (label.getHeight() - 4),
                      label.getJustificationType(), 4, 1.0f);
}

juce::Font VarnuLookAndFeel::getLabelFont (juce::Label&)
{
    return VarnuFonts::plain (9.5f * scale);
}

//==============================================================================
void VarnuLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float, float,
                                         juce::Slider::SliderStyle style, juce::Slider&)
{
    if (style == juce::Slider::LinearVertical)
    {
        // The vertical track runs 6 px in from each end. It is 4 px or 18 % of the width thick,
        // whichever is larger.
        const float top = (float) y + 6.0f;
        const float b = (float) (y + height) - 6.0f;
        const float t = std::max (4.0f, 0.18f * (float) width);
        const float m = (float) x + (float) width / 2.0f;

        g.setColour (juce::Colour (0xff282828));
        g.fillRoundedRectangle (m - t / 2.0f, top, t, b - top, t / 2.0f);

        // The fill runs from the thumb down to the bottom of the track, with the accent darkened
        // to two thirds.
        if (b > sliderPos)
        {
            g.setColour (scaledChannels (accent, 2.0f / 3.0f));
            g.fillRoundedRectangle (m - t / 2.0f, sliderPos, t, b - sliderPos, t / 2.0f);
        }

        // The thumb radius is 5 px or 1.2 track widths, whichever is larger.
        const float r = std::max (5.0f, 1.2f * t);
        g.setColour (accent);
        g.fillEllipse (m - r, sliderPos - r, 2.0f * r, 2.0f * r);
        return;
    }

    // Every style other than LinearVertical shares one centred 4 px track, filled from the left
    // edge to the thumb.
    const float c = (float) y + (float) height / 2.0f;
    g.setColour (juce::Colour (0xff282828));
    g.fillRoundedRectangle ((float) x, c - 2.0f, (float) width, 4.0f, 2.0f);

    if (sliderPos - (float) x > 0.0f)
    {
        g.setColour (scaledChannels (accent, 0.625f));
        g.fillRoundedRectangle ((float) x, c - 2.0f, sliderPos - (float) x, 4.0f, 2.0f);
    }

    constexpr float r = 6.5f;
    g.setColour (accent);
    g.fillEllipse (sliderPos - r, c - r, 2.0f * r, 2.0f * r);
}

void VarnuLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float position, float startAngle, float endAngle, juce::Slider&)
{
    // The knob's radius is 40 % of the smaller side, and the knob is centred in the box.
    const float R = 0.4f * (float) std::min (width, height);
    const float cx = (float) x + (float) width / 2.0f;
    const float cy = (float) y + (float) height / 2.0f;
    // position 0..1 is interpolated between the start and end angles.
    const float a = startAngle + position * (endAngle - startAngle);

    g.setColour (juce::Colour (0x35000000));
    // First comes a translucent shadow slightly wider than the knob, then a top-lit rim, then the
    // face.
    g.fillEllipse (cx - 1.06f * R, cy - R, 2.12f * R, 2.12f * R);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff484848), cx, cy - R,
                                             juce::Colour (0xff1c1c1c), cx, cy + R, false));
    g.fillEllipse (cx - 1.02f * R, cy - 1.02f * R, 2.04f * R, 2.04f * R);

    g.setColour (juce::Colour (0xff2e2e2e));
    g.fillEllipse (cx - R, cy - R, 2.0f * R, 2.0f * R);

    // Knurling: fine grooves with a lit upper-left edge.
    const float v = 0.06f * R;
    const float span = 0.96f * R - v;
    // One groove per pixel of span, held to 12..80, so N - 1 below is at least 11.
    const int N = juce::jlimit (12, 80, (int) span);

    for (int i = 0; i < N; ++i)
    {
        // Grooves are spread evenly from radius v out to v + span.
        const float D = (float) i / (float) (N - 1) * span + v;
        g.setColour (juce::Colour (0x37000000));
        g.drawEllipse (cx - D, cy - D, 2.0f * D, 2.0f * D, 0.45f);

        // Every other groove except the last gets a highlight just outside it. Arc angles run
        // clockwise from 12 o'clock, so -pi..0 is the left half, drawn brighter, and 0..pi is the
        // right half, drawn fainter.
        if (i % 2 == 0 && i < N - 1)
        {
            const float r = D + 0.5f * span / (float) N;
            juce::Path lit, shaded;
            lit.addCentredArc (cx, cy, r, r, 0.0f, -juce::MathConstants<float>::pi, 0.0f, true);
            shaded.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, juce::MathConstants<float>::pi, true);
            g.setColour (juce::Colour (0x30ffffff));
            g.strokePath (lit, juce::PathStrokeType (0.35f));
            g.setColour (juce::Colour (0x10ffffff));
            g.strokePath (shaded, juce::PathStrokeType (0.35f));
        }
    }

    // A soft vertical gradient lies over the face, slightly lighter at the top and slightly darker
    // at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x14ffffff), cx, cy - R,
                                             juce::Colour (0x14000000), cx, cy + R, false));
    g.fillEllipse (cx - R, cy - R, 2.0f * R, 2.0f * R);

    juce::Path rimLight;
    // A rim highlight runs from -2.8 to -0.34 rad, covering the left side up to just short of the
    // top.
    rimLight.addCentredArc (cx, cy, R - 0.5f, R - 0.5f, 0.0f, -2.8f, -0.34f, true);
    g.setColour (juce::Colour (0x30ffffff));
    g.strokePath (rimLight, juce::PathStrokeType (0.7f));
    g.setColour (juce::Colour (0x12ffffff));
    g.drawEllipse (cx - R + 0.5f, cy - R + 0.5f, 2.0f * R - 1.0f, 2.0f * R - 1.0f, 0.5f);

    // Subtracting about pi / 2 turns the slider's clockwise-from-12-o'clock angle into the cos/sin
    // angle from the x axis. For example, a = 0 gives b = -pi / 2 and dir (0, -1), pointing
    // straight up.
    const float b = a - 1.5708f;
    const juce::Point<float> dir (std::cos (b), std::sin (b));
    // The pointer runs from 18 % to 80 % of the radius.
    const juce::Line<float> pointer (juce::Point<float> (cx, cy) + dir * (0.18f * R),
                                     juce::Point<float> (cx, cy) + dir * (0.8f * R));

    g.setColour (juce::Colour (0x50000000));
    const juce::Point<float> shadowOffset (0.5f, 0.5f);
    // Drawn in this order: a half-pixel shadow, then the accent line, then a wide faint glow on
    // top.
    g.drawLine (juce::Line<float> (pointer.getStart() + shadowOffset, pointer.getEnd() + shadowOffset), 2.0f);
    g.setColour (accent);
    g.drawLine (pointer, 1.6f);
    g.setColour (accent.withAlpha ((juce::uint8) 0x26));
    g.drawLine (pointer, 4.0f);
}

juce::Label* VarnuLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base label is kept and only recoloured and given a new font: accent text on a
    // transparent background.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setColour (juce::Label::textColourId, accent);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // 7 px, not multiplied by scale.
    label->setFont (VarnuFonts::plain (7.0f));
    return label;
}

//==============================================================================
juce::Rectangle<int> VarnuLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea)
{
    juce::TextLayout layout;
    // Measured at a 360 px wrap width; with 28 px of padding, the width is capped at 400.
    layout.createLayout (tooltipText (tipText, juce::Colours::black), 360.0f);

    const int tw = (int) std::ceil (layout.getWidth());
    const int th = (int) std::ceil (layout.getHeight());
    const int width = std::min (400, tw + 28);
    const int height = th + 16;

    // Right of and below the mouse; to the left or above near the parent's
    // right or bottom edge, but never beyond its top-left corner.
    int x = screenPos.x + 12;
    // Flips left when the tip would pass the parent's right edge. With the right edge at 1000,
    // mouse x at 900 and width 200, the test gives 1112 > 1000, so x = 800.
    if (parentArea.getRight() < screenPos.x + width + 12)
        x = parentArea.getRight() - width;
    x = std::max (x, parentArea.getX());

    int y = screenPos.y + 24;
    // The bottom test uses th + 40 rather than height. When it fails, the tip goes th + 22 px
    // above the mouse.
    if (parentArea.getBottom() < screenPos.y + th + 40)
        y = screenPos.y - th - 22;
    y = std::max (y, parentArea.getY());

    return { x, y, width, height };
}

void VarnuLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // B is the background grey and T the text grey for each theme.
    const int B = lightTheme ? 208 : 34;
    const int T = lightTheme ? 34 : 240;
    const float w = (float) std::max (width - 1, 0);
    const float h = (float) std::max (height - 1, 0);
    // The corner radius is 10 px or half the height, whichever is smaller, so short tips become
    // pills.
    const float k = std::min (10.0f, h / 2.0f);
    const juce::Rectangle<float> Q (0.5f, 0.5f, w, h);

    // The centre grey is 80 % of the way from B to white: 78 in the dark theme and 217 in the
    // light. The radial gradient fades from it at alpha 242 to B at alpha 217 at the side edge.
    const auto inner = (juce::uint8) (int) (255.0f - (float) (255 - B) * 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (inner, inner, inner, (juce::uint8) 242),
                                             w / 2.0f + 0.5f, h / 2.0f + 0.5f,
                                             juce::Colour ((juce::uint8) B, (juce::uint8) B, (juce::uint8) B, (juce::uint8) 217),
                                             w + 0.5f, h / 2.0f + 0.5f, true));
    g.fillRoundedRectangle (Q, k);

    // A white gloss fades from alpha 51 at the top to clear just past the middle.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 51), w / 2.0f + 0.5f, 0.5f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), w / 2.0f + 0.5f,
                                             h / 2.0f + 0.5f + 0.05f * h, false));
    g.fillRoundedRectangle (Q, k);

    juce::TextLayout layout;
    // Text wraps 16 px narrower than the tip and is drawn 8.5 px in from the left.
    layout.createLayout (tooltipText (text, juce::Colour ((juce::uint8) T, (juce::uint8) T, (juce::uint8) T)), w - 16.0f);
    layout.draw (g, { 8.5f, 4.5f, std::max (w - 16.0f, 0.0f), std::max (h - 8.0f, 0.0f) });

    // The border brightens toward the top-left corner.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 92), 0.5f, 0.5f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 15), w + 0.5f, h + 0.5f, false));
    g.drawRoundedRectangle (Q, k, 1.2f);
}

//==============================================================================
void VarnuLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool)
{
    const bool front = button.getToggleState();
    const auto area = button.getActiveArea();
    const float x = (float) area.getX(), y = (float) area.getY();
    const float bw = (float) area.getWidth(), bh = (float) area.getHeight();
    // The tab is inset 1 px on each side; sizes clamp at zero for tiny tabs.
    const juce::Rectangle<float> tab (x + 1.0f, y, std::max (bw - 2.0f, 0.0f), std::max (bh, 0.0f));

    g.setColour (juce::Colour (front ? 0xff0e0e0e : 0xff1a1a1a));
    g.fillRoundedRectangle (tab, 3.0f);

    if (front)
    {
        g.setColour (accent);
        // A 2 px accent bar runs along the front tab's bottom, 3 px in from each side.
        g.fillRect (x + 3.0f, y + bh - 2.0f, bw - 6.0f, 2.0f);
    }

    g.setColour (juce::Colour (front ? 0xff333333 : 0xff222222));
    g.drawRoundedRectangle (tab, 3.0f, 0.5f);

    // Text is accent on the front or hovered tab and grey otherwise.
    g.setColour (front || isMouseOver ? accent : juce::Colour (0xffbbbbbb));
    g.setFont (getTabButtonFont (button, bh));
    g.drawText (button.getButtonText(), area, juce::Justification::centred, false);
}

juce::Font VarnuLookAndFeel::getTabButtonFont (juce::TabBarButton&, float height)
{
    // The font is 11 px or 40 % of the tab height, whichever is larger.
    return VarnuFonts::bold (std::max (11.0f, 0.4f * height));
}

// Left empty, so nothing is painted behind the front tab.
void VarnuLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int)
{
}

//==============================================================================
void drawNoteValueIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int type)
{
    // Draws inside a 2 px margin: a note head at the bottom left, a stem from its right edge, then
    // flags, a dot or a "3" depending on type.
    const float w = std::max (area.getWidth() - 4.0f, 0.0f);
    const float h = std::max (area.getHeight() - 4.0f, 0.0f);
    const float t = area.getY() + 2.0f;

    g.setColour (colour);

    const float hx = area.getX() + 2.0f + 0.04f * w;
    const float hy = t + h - 0.3f * h - 0.06f * h;
    g.fillEllipse (hx, hy, 0.42f * w, 0.3f * h);

    const float sx = hx + 0.42f * w - 1.4f;
    g.fillRect (sx, t + 0.06f * h, 1.7f, hy + 0.15f * h - t - 0.06f * h);

    // type 4 gets two flags, types 1 to 3 get one and any other value gets none.
    const int flags = type == 4 ? 2 : (type >= 1 && type <= 3 ? 1 : 0);

    for (int j = 0; j < flags; ++j)
    {
        const float yj = t + 0.06f * h + 0.2f * h * (float) j;
        juce::Path flag;
        flag.startNewSubPath (sx + 1.7f, yj);
        // Each flag curves right and down from the stem, and each further flag starts 0.2 h lower.
        flag.quadraticTo (sx + 0.32f * w, yj + 0.12f * h, sx + 0.22f * w, yj + 0.3f * h);
        g.strokePath (flag, juce::PathStrokeType (1.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    if (type == 1)
    {
        const float r = std::max (1.2f, 0.075f * h);
        // The dot sits just right of the head, level with its centre, with a radius of at least
        // 1.2 px.
        const float dx = hx + 0.42f * w + 1.6f + r;
        const float dy = hy + 0.15f * h;
        g.fillEllipse (dx - r, dy - r, 2.0f * r, 2.0f * r);
    }

    if (type == 3)
    {
        // The "3" is at least 6 px tall and is set beside the stem near the top.
        const float fh = std::max (6.0f, 0.36f * h);
        g.setFont (VarnuFonts::bold (fh));
        g.drawText ("3", juce::Rectangle<float> (sx + 0.12f * w, t + 0.06f * h - 0.15f * fh, 0.55f * w, fh),
                    juce::Justification::centredLeft, false);
    }
}
