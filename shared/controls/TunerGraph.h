#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

// Note names by pitch class, C first; the tuner's readouts show no octave.
inline constexpr std::array<const char*, 12> kNoteNames { "C", "C#", "D", "D#", "E", "F",
                                                          "F#", "G", "G#", "A", "A#", "B" };

// The tuner page's display: a scrolling trace of the last 256 pitch readings
// in cents around a centre line, with the note name and a tuning arrow (or
// "OK") in a panel at the right. It computes nothing of the pitch itself:
// the editor's timer hands it each reading of the processor's tuner.
// Message thread only (paint may run on the render thread under the message
// lock).
class TunerGraph : public juce::Component
{
public:
    static constexpr int historySize = 256;
    static constexpr float gap = -999.0f;            // an update without a usable reading
    static constexpr float gapLimit = -998.9f;       // entries at or below this break the trace
    static constexpr float usableCents = 80.0f;      // readings further off are not drawn
    static constexpr float inTuneCents = 4.0f;       // below this the panel shows "OK"
    static constexpr float zoomInCents = 10.0f;      // below this the range closes in
    static constexpr float fineRange = 15.0f;
    static constexpr float coarseRange = 50.0f;
    static constexpr float rangeSmoothing = 0.08f;

    TunerGraph();
    ~TunerGraph() override;

    void paint (juce::Graphics& g) override;

    // Stores the accent; no repaint.
    void setAccentColour (juce::Colour newAccent);

    // Takes the process-wide theme flag and repaints only when it changed.
    void refreshTheme();

    // One step of the trace, as the editor's timer makes it at 60 Hz: a valid
    // reading within the usable cents is written to the history and becomes
    // the shown note; anything else writes a gap and clears `valid` while the
    // last note and cents stay stored. The range then moves 8 % of the way
    // toward 15 cents (valid and within 10 cents) or 50. Repaints.
    void pushReading (bool readingValid, int32_t readingNote, float readingCents);

    //==========================================================================
    std::array<float, historySize> history;
    int32_t writeIndex = 0;    // next slot written, which is also the oldest entry
    int32_t note = 0;          // MIDI note of the last usable reading
    float cents = 0.0f;        // cents of the last usable reading
    bool valid = false;        // the last update had a usable reading
    float range = coarseRange; // cents between the centre line and the top edge
    juce::Colour accentColour { 0xffe8872a };
    bool cachedLightTheme = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerGraph)
};
