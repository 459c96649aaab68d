/*
 * Handles the circular control's input, stored values, tuner animation, visualiser state and
 * colour helpers. Drags and wheel moves reach the value of the current mode through one pointer
 * lookup, clamp it to 0..1, store it, fire that mode's callback and repaint. onDragStart and
 * onDragEnd bracket each gesture. setTunerData advances the two strobe rings' speeds and angles
 * once per call, scaled by the real time since the previous call. updateSpectrum turns 512 scope
 * samples into 32 bar levels, smoothed levels, decaying peaks and a flash, and reports whether any
 * of them changed. The colour helpers derive the accent and level-ramp shades the paint code uses.
 */
#include "shared/controls/CircularComponent.h"

#include <cstring>

#include <cmath>

namespace
{
    // Full range of a value in pixels of vertical drag.
    constexpr float dragPixelsForFullRange = 180.0f;
    // The wheel moves the value by deltaY times this step, so a deltaY of 1.0 moves it 0.02, one
    // fiftieth of the range.
    constexpr float wheelStep = 0.02f;
    // Moves this small or smaller are not changes (they happen at the range ends).
    constexpr float changeThreshold = 0.0005f;
    // The bottom strip lets clicks through to what lies beneath the control.
    constexpr int passThroughStrip = 40;

    float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }
}

CircularComponent::CircularComponent()
{
    // Precomputes the unit direction of each of the 32 bars, 360/32 = 11.25 degrees apart,
    // starting at three o'clock and turning clockwise on screen (y down), so paint needs no
    // trigonometry per bar.
    for (int i = 0; i < numBars; ++i)
    {
        const double angle = (double) i * juce::MathConstants<double>::twoPi / (double) numBars;
        cosTable[(size_t) i] = (float) std::cos (angle);
        sinTable[(size_t) i] = (float) std::sin (angle);
    }

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

CircularComponent::~CircularComponent() = default;

//==============================================================================
float* CircularComponent::currentModeValuePointer()
{
    // The mode picks which stored value the knob edits. Any mode outside 1..7, including a
    // negative one, falls back to the drive value.
    switch (mode)
    {
        case 1:  return &volumeValue;
        case 2:  return &gateValue;
        case 3:  return &spreadValue;
        case 4:  return &compValue;
        case 5:  return &ampValue;
        case 6:  return &delayValue;
        case 7:  return &reverbValue;
        default: return &driveValue;
    }
}

float CircularComponent::currentModeValue() const
{
    // const_cast only borrows the non-const lookup so it can read through the pointer; nothing is
    // written.
    return *const_cast<CircularComponent*> (this)->currentModeValuePointer();
}

// Writes through the same lookup without clamping or repainting. Both callers pass a clamp01
// result and repaint themselves.
void CircularComponent::storeCurrentModeValue (float v)
{
    *currentModeValuePointer() = v;
}

void CircularComponent::fireModeValueChange (float v)
{
    // setMode does not clamp; a mode outside 0..7 has no callback to fire.
    if (mode >= 0 && mode < numModes)
        if (auto& callback = onModeValueChange[(size_t) mode])
            callback (v);
}

//==============================================================================
void CircularComponent::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    dragChanged = false;
    // A drag is measured from the press position and the value at the press, so the value follows
    // the total movement instead of adding up per-event steps.
    dragStartY = e.getPosition().y;
    dragStartValue = currentModeValue();
}

void CircularComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Moving up raises the value. With a start of 0.5, dragging 90 px up gives 0.5 + 90/180 = 1.0,
    // and dragging further stays clamped at 1.
    const float v = clamp01 (dragStartValue + (float) (dragStartY - e.getPosition().y) / dragPixelsForFullRange);

    // Tiny moves are skipped, so a drag pinned at either end of the range fires no callback and
    // never opens a gesture.
    if (std::abs (v - currentModeValue()) <= changeThreshold)
        return;

    storeCurrentModeValue (v);

    // The gesture opens only on the first real change, so a click with no movement sends neither
    // onDragStart nor onDragEnd.
    if (! dragChanged && onDragStart)
        onDragStart();

    dragChanged = true;
    fireModeValueChange (v);
    repaint();
}

void CircularComponent::mouseUp (const juce::MouseEvent&)
{
    // onDragEnd fires only when the drag actually changed the value, matching the lazy onDragStart
    // above.
    if (dragChanged && onDragEnd)
        onDragEnd();

    dragging = false;
    dragChanged = false;
}

void CircularComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event is one complete gesture, whether or not the value moved.
    if (onDragStart)
        onDragStart();

    const float old = currentModeValue();
    // The value moves by wheelStep per unit of deltaY, so a deltaY of 0.5 from 0.40 gives 0.41. At
    // a range end the clamp leaves the value unchanged, and no callback or repaint follows.
    const float v = clamp01 (old + wheel.deltaY * wheelStep);

    if (std::abs (v - old) > changeThreshold)
    {
        storeCurrentModeValue (v);
        fireModeValueChange (v);
        repaint();
    }

    if (onDragEnd)
        onDragEnd();
}

bool CircularComponent::hitTest (int, int y)
{
    // x is ignored, so the whole width of the bottom strip passes clicks through. With a height of
    // 400, only y below 360 hits the control.
    return y < getHeight() - passThroughStrip;
}

void CircularComponent::resized()
{
    // All geometry follows the size at paint time.
}

//==============================================================================
void CircularComponent::setDriveValue (float v)     { driveValue = clamp01 (v);  repaint(); }
// Like the drive setter, each value setter clamps to 0..1 before repainting. The flag, colour and
// mode setters store their input as given.
void CircularComponent::setActive (bool isActive)   { active = isActive;         repaint(); }
void CircularComponent::setColours (const AccentColourSettings& c) { colours = c; repaint(); }
void CircularComponent::setVolumeValue (float v)    { volumeValue = clamp01 (v); repaint(); }
void CircularComponent::setGateValue (float v)      { gateValue = clamp01 (v);   repaint(); }
void CircularComponent::setDoublingSpread (float v) { spreadValue = clamp01 (v); repaint(); }
void CircularComponent::setCompValue (float v)      { compValue = clamp01 (v);   repaint(); }
void CircularComponent::setCompHighlight (bool h)   { compHighlight = h;         repaint(); }
void CircularComponent::setAmpValue (float v)       { ampValue = clamp01 (v);    repaint(); }
void CircularComponent::setDelayValue (float v)     { delayValue = clamp01 (v);  repaint(); }
void CircularComponent::setReverbValue (float v)    { reverbValue = clamp01 (v); repaint(); }
// Stores the text without a repaint; it shows at the next paint in mode 6.
void CircularComponent::setDelayText (const juce::String& text) { delayText = text; }
// There is no clamp here. An unknown mode reads and writes the drive value, and
// fireModeValueChange skips its callback.
void CircularComponent::setMode (int newMode)       { mode = newMode;            repaint(); }
void CircularComponent::setTunerMode (bool show)    { tunerFace = show;          repaint(); }
void CircularComponent::setDoublingOn (bool isOn)   { doublingOn = isOn;         repaint(); }

void CircularComponent::setTunerData (const juce::String& note, float newDisplayCents, float newRawCents, bool isInTune)
{
    noteName = note;
    inTune = isInTune;
    displayCents = newDisplayCents;
    rawCents = newRawCents;

    // Speeds are in radians per 1/30 s; k converts the real tick into frames.
    const double now = juce::Time::getMillisecondCounterHiRes();
    double dt = 1.0 / 30.0;
    const double elapsed = now - lastTunerTimeMs;

    // The measured tick is used only when a previous call exists and the gap is between 0.5 ms and
    // 200 ms. The first call, a stalled timer or a too-short gap fall back to one 30 Hz frame. For
    // example, 50 ms gives dt = 0.05 and k = 1.5.
    if (lastTunerTimeMs > 0.0 && elapsed > 0.5 && elapsed < 200.0)
        dt = elapsed / 1000.0;

    lastTunerTimeMs = now;
    const float k = (float) (30.0 * dt);

    // c is the offset in cents without its sign. b maps c to 0..1 and saturates at 50 cents. s
    // keeps the sign, so the rings turn one way for positive cents and the other way for negative
    // ones.
    const float c = std::abs (rawCents);
    const float b = std::min (1.0f, c / 50.0f);
    const float s = rawCents >= 0.0f ? 1.0f : -1.0f;

    // The targets grow as a power of b, so small offsets barely move the rings. At 25 cents b =
    // 0.5, so the inner target is about 0.6*0.287 = 0.17 and the outer target about 3*0.354 = 1.06
    // radians per frame. Below 0.05 cents (inner) or 0.02 cents (outer) the target is zero.
    const float innerTarget = c > 0.05f ? 0.6f * std::pow (b, 1.8f) * s : 0.0f;
    const float outerTarget = c > 0.02f ? 3.0f * std::pow (b, 1.5f) * s : 0.0f;

    // The inner ring reacts late and turns slowly; the outer settles sooner.
    strobeSpeedInner += (1.0f - std::pow (0.65f, k)) * (innerTarget - strobeSpeedInner);
    // The angle advances by speed times k, so the ring turns the same amount per second whatever
    // the tick length.
    strobeAngleInner += strobeSpeedInner * k;
    // Per 30 Hz frame the speed closes 35% (inner) or 50% (outer) of its gap to the target.
    // Raising the kept fraction to the power k holds that rate per second at other tick lengths.
    strobeSpeedOuter += (1.0f - std::pow (0.5f, k)) * (outerTarget - strobeSpeedOuter);
    strobeAngleOuter += strobeSpeedOuter * k;

    repaint();
}

void CircularComponent::setSpectrum (const float* samples, bool ringLit)
{
    // Null samples change nothing and skip the repaint.
    if (samples == nullptr)
        return;

    // Repaints after every step, whether or not the step changed anything.
    updateSpectrum (samples, ringLit);
    repaint();
}

bool CircularComponent::updateSpectrum (const float* samples, bool ringLit)
{
    if (samples == nullptr)
        return false;

    // Copies of every member the step touches are kept, so the return value can report any change.
    const auto levelsBefore = levels;
    const auto smoothedBefore = smoothedLevels;
    const auto peaksBefore = peakLevels;
    const float flashBefore = flash;
    const bool activeBefore = active, lastActiveBefore = lastActive;

    // Magnitudes of 32 evenly spaced samples of the output waveform.
    for (int i = 0; i < numBars; ++i)
    {
        // Bar i reads sample round(i/32*511): bar 0 reads 0, bar 1 reads 16 and bar 31 reads 495.
        // jlimit keeps the index inside 0..511.
        const int j = juce::jlimit (0, numScopeSamples - 1, (int) ((float) i / (float) numBars * 511.0f + 0.5f));
        const float sample = samples[j];
        // NaN or infinite samples count as silence, so they never enter the smoothing or the
        // peaks.
        levels[(size_t) i] = std::isfinite (sample) ? std::abs (sample) : 0.0f;
    }

    // The smoothing keeps 55% of the old level. A bar jumping from 0 to 1 reads 0.45, then 0.70,
    // then 0.83.
    for (int i = 0; i < numBars; ++i)
        smoothedLevels[(size_t) i] = 0.55f * smoothedLevels[(size_t) i] + 0.45f * levels[(size_t) i];

    if (reverbTailOn && reverbValue > 0.01f)
    {
        // While the tail is shown, peaks hold the loudest level and shrink by t each step. The
        // time constant is reverbValue*reverbDecay, at least 0.3, times 12 steps. With 0.5*1.5 =
        // 0.75 it is 9 steps, so t = exp(-1/9), about 0.895.
        const float t = std::exp (-1.0f / (std::max (reverbValue * reverbDecay, 0.3f) * 12.0f));

        for (int i = 0; i < numBars; ++i)
            peakLevels[(size_t) i] = std::max (t * peakLevels[(size_t) i], levels[(size_t) i]);
    }
    else
    {
        // Otherwise peaks lose 30% per step, so ten steps after the tail goes off they are under
        // 3% of their value.
        for (auto& p : peakLevels)
            p *= 0.7f;
    }

    // flash is set to 1 only on the step where the ring becomes lit. It then drops by 0.083 per
    // call, this one included, and reaches zero on the thirteenth call.
    if (ringLit && ! lastActive)
        flash = 1.0f;

    // Both flags follow ringLit here, overriding anything set through setActive.
    lastActive = ringLit;
    active = ringLit;

    if (flash > 0.0f)
        flash = std::max (flash - 0.083f, 0.0f);

    // memcmp compares exact bit patterns, so even the smallest float change reports true and costs
    // a repaint.
    auto same = [] (const auto& a, const auto& b) { return std::memcmp (a.data(), b.data(), sizeof (a)) == 0; };
    return ! same (levels, levelsBefore) || ! same (smoothedLevels, smoothedBefore) || ! same (peakLevels, peaksBefore)
           || std::memcmp (&flash, &flashBefore, sizeof (float)) != 0 || active != activeBefore
           || lastActive != lastActiveBefore;
}

//==============================================================================
namespace
{
    juce::Colour argb (int r, int g, int b, int a)
    {
        // Each channel is clamped before the byte cast, so out-of-range arithmetic saturates
        // instead of wrapping.
        return juce::Colour ((juce::uint8) juce::jlimit (0, 255, r),
                             (juce::uint8) juce::jlimit (0, 255, g),
                             (juce::uint8) juce::jlimit (0, 255, b),
                             (juce::uint8) juce::jlimit (0, 255, a));
    }

    struct Rgb { int r, g, b; };

    // The ramp is piecewise linear: x = 0 gives (34, 204, 68), x = 0.5 gives (238, 204, 34) from
    // both branches, and x = 1 gives (255, 30, 10).
    Rgb levelRamp (float x)
    {
        x = juce::jlimit (0.0f, 1.0f, x);

        if (x < 0.5f)
        {
            const float b = 2.0f * x;
            return { (int) (34.0f + 204.0f * b), 204, (int) (68.0f - 34.0f * b) };
        }

        const float c = 2.0f * x - 1.0f;
        return { (int) (238.0f + 17.0f * c), (int) (204.0f * (1.0f - 0.85f * c)), (int) (34.0f * (1.0f - 0.7f * c)) };
    }
}

juce::Colour CircularComponent::accent (int alpha) const
{
    return argb (colours.red, colours.green, colours.blue, alpha);
}

juce::Colour CircularComponent::brightAccent (int alpha) const
{
    // Each channel is scaled and lifted, capped at 255. The default accent (232, 135, 42) becomes
    // (255, 232, 93).
    return argb (std::min (255, (int) ((float) colours.red * 1.5f + 55.0f)),
                 std::min (255, (int) ((float) colours.green * 1.5f + 30.0f)),
                 std::min (255, (int) ((float) colours.blue * 1.5f + 30.0f)),
                 alpha);
}

juce::Colour CircularComponent::dimAccent (int alpha) const
{
    // Integer division by three, so the default accent becomes (77, 45, 14).
    return argb (colours.red / 3, colours.green / 3, colours.blue / 3, alpha);
}

juce::Colour CircularComponent::levelRampColour (float x, int alpha)
{
    const auto c = levelRamp (x);
    return argb (c.r, c.g, c.b, alpha);
}

juce::Colour CircularComponent::brightLevelColour (float x, int alpha)
{
    const auto c = levelRamp (x);
    // Uses a lift like brightAccent with a smaller gain: at x = 1, (255, 30, 10) becomes (255, 72,
    // 44).
    return argb (std::min (255, (int) ((float) c.r * 1.4f + 50.0f)),
                 std::min (255, (int) ((float) c.g * 1.4f + 30.0f)),
                 std::min (255, (int) ((float) c.b * 1.4f + 30.0f)),
                 alpha);
}

juce::Colour CircularComponent::dimLevelColour (float x, int alpha)
{
    const auto c = levelRamp (x);
    return argb (c.r / 3, c.g / 3, c.b / 3, alpha);
}
