#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small round control of the editor's icon rows: an icon (or a short
// caption) inside a ring. It serves as a button (click), as a knob (vertical
// drag and mouse wheel over a 270-degree value ring) or as a status lamp
// (lit, flashing, or a rotating strobe ring for the tuner).
//
// The fader is passive: the editor sets its state through the setters or by
// writing the flash and strobe members directly (then repainting), and binds
// the callbacks. It has no timer and never touches the processor. Message
// thread only (paint may run on the render thread under the message lock).
class IconFader : public juce::Component
{
public:
    // The drag has to leave this many pixels of dead zone before it counts.
    static constexpr int dragDeadZone = 3;
    // Pixels of vertical drag for the full value range.
    static constexpr float pixelsForFullRange = 120.0f;
    static constexpr float wheelStep = 0.03f;
    // Changes of this size or less fire nothing.
    static constexpr float changeThreshold = 0.001f;

    IconFader();
    ~IconFader() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // Stores the caption; the component's own name is left as it was.
    void setName (const juce::String& newCaption) override;

    void paint (juce::Graphics& g) override;

    // Each stores its argument and repaints, except setHintText.
    void setLit (bool shouldBeLit);
    void setDraggable (bool shouldBeDraggable);
    void setValue (float newValue);            // limited to 0..1; fires nothing
    void setAccentColour (juce::Colour newAccent);
    void setHintText (const juce::String& text);
    void clearFlash();

    // The square handed to the icon painter: side 1.2 r centred in the
    // control, r = 0.45 x the smaller side.
    juce::Rectangle<float> iconBox() const;

    //==========================================================================
    std::function<void()> onClick;
    std::function<void (float)> onValueChange;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;
    // Draws the icon into the box in the given colour; the bool says whether
    // the fader is lit. Without a painter the caption is drawn instead.
    std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool)> paintIcon;

    juce::String caption;
    juce::String hintText;   // kept for the editor; the fader shows no tooltip
    bool lit = false;
    bool draggable = true;
    float value = 0.5f;
    juce::Colour accentColour { 0xffe8872a };
    float flashLevel = 0.0f;   // 0..1, the delay-tempo blink
    bool flashOn = false;
    bool strobe = false;       // strobe ring instead of the value ring
    float strobePhase = 0.0f;  // 0..1
    bool locked = false;       // the strobe ring as one steady glow
    bool dragged = false;      // the current press has become a drag
    // When the release that fired the last onClick happened, by the event's
    // own clock (on X11 the display server's): onClick may run later.
    juce::Time clickTime;
    int dragStartY = 0;
    float dragStartValue = 0.0f;

private:
    void drawRing (juce::Graphics& g, float cx, float cy, float R, float s, juce::Colour track) const;
    void drawCaption (juce::Graphics& g, juce::Rectangle<float> box, float r, juce::Colour colour) const;
    void drawIcon (juce::Graphics& g, juce::Rectangle<float> box, float r, juce::Colour colour) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconFader)
};
