/*
 * Exercises SpectrumEQ through its public fields, static helpers, mouse handlers and paint,
 * without a window. The fixture sizes the display to 604 x 446 and turns every callback into one
 * text line in a log, so a test can check which callbacks a gesture fired and in what order by
 * comparing the log with an expected list. Gestures call mouseDown, mouseDrag and mouseUp directly
 * with events from mouseAt. Within one test the fixture's component is reused from case to case,
 * so cases either reset the fields they depend on or rely on the state left by the case before.
 */
#include <gtest/gtest.h>

#include "shared/controls/SpectrumEQ.h"
#include "tests/controls/ControlTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

using ControlTest::mouseAt;
using HT = SpectrumEQ::HandleType;

namespace
{
    using Log = std::vector<std::string>;

    // Formats with two decimals, so logged floats compare as text: 392.0 becomes "392.00" and
    // 0.125 becomes "0.12".
    std::string num (float v) { return juce::String (v, 2).toStdString(); }

    // A display of 604 x 446 px: W = 600, plot width Wp = 522 from x = 2,
    // plot top 30 and height 396, so 0 dB (and the filter handles) sit at
    // y = 228 and the dB column starts at R = 524. Every callback writes one
    // line into the log.
    struct EqFixture : public ::testing::Test
    {
        // Shared by every case of a test; only tests that build their own SpectrumEQ start from
        // defaults each time.
        SpectrumEQ eq;
        // One line per callback, in call order; tests clear it before the gesture they check.
        Log log;

        // Three decades on a log scale across the 522 px plot from x = 2: 20 Hz maps to 2, 200 Hz
        // to 2 + 174 = 176, 20 kHz to 524.
        static float xOf (float hz) { return 2.0f + std::log10 (hz / 20.0f) / 3.0f * 522.0f; }
        // A 48 dB span from +24 at y = 30 down to -24 at y = 426, so 0 dB lands on 30 + 198 = 228
        // and -3 dB on 252.75.
        static float yOf (float dB) { return 30.0f + (24.0f - dB) / 48.0f * 396.0f; }

        void SetUp() override
        {
            // The geometry in the comment above, and every pixel position in the tests, depends on
            // this size.
            eq.setSize (604, 446);
            // Each factory takes a name and returns a callback that captures it; the names are
            // string literals, so the captured pointers stay valid for the fixture's life.
            auto f = [this] (const char* name) { return [this, name] (float v) { log.push_back (std::string (name) + "(" + num (v) + ")"); }; };
            auto i = [this] (const char* name) { return [this, name] (int v) { log.push_back (std::string (name) + "(" + std::to_string (v) + ")"); }; };
            auto b = [this] (const char* name) { return [this, name] (bool v) { log.push_back (std::string (name) + "(" + (v ? "1" : "0") + ")"); }; };
            // Handle types are logged as their numeric value, so the drag tests read lines such as
            // dragStart(1) for the high-pass handle.
            auto h = [this] (const char* name) { return [this, name] (HT v) { log.push_back (std::string (name) + "(" + std::to_string ((int) v) + ")"); }; };

            eq.onHpFreqChange = f ("hpFreq");
            eq.onLpFreqChange = f ("lpFreq");
            eq.onLowGainChange = f ("lowGain");
            eq.onMidGainChange = f ("midGain");
            eq.onHighMidGainChange = f ("highMidGain");
            eq.onHighGainChange = f ("highGain");
            eq.onLowQChange = f ("lowQ");
            eq.onMidQChange = f ("midQ");
            eq.onHighMidQChange = f ("highMidQ");
            eq.onHighQChange = f ("highQ");
            eq.onLowFreqChange = f ("lowFreq");
            eq.onMidFreqChange = f ("midFreq");
            eq.onHighMidFreqChange = f ("highMidFreq");
            eq.onHighFreqChange = f ("highFreq");
            eq.onHpSlopeChange = i ("hpSlope");
            eq.onLpSlopeChange = i ("lpSlope");
            eq.onOutputGainChange = f ("outputGain");
            eq.onPresetSelected = i ("preset");
            // Logged as band, side, then the amount with two decimals.
            eq.onBandShoulderChange = [this] (int band, int side, float amount)
            {
                log.push_back ("shoulder(" + std::to_string (band) + "," + std::to_string (side) + "," + num (amount) + ")");
            };
            // The first number tells the two cut filters apart; the low-pass shoulder click below
            // logs 1.
            eq.onFilterShoulderChange = [this] (int which, float amount)
            {
                log.push_back ("filterShoulder(" + std::to_string (which) + "," + num (amount) + ")");
            };
            eq.onBandDynamicChange = [this] (int band, bool on)
            {
                log.push_back ("dynamic(" + std::to_string (band) + "," + (on ? "1" : "0") + ")");
            };
            eq.onBandDynBaselineChange = [this] (int band, float v)
            {
                log.push_back ("baseline(" + std::to_string (band) + "," + num (v) + ")");
            };
            eq.onBypassChange = b ("bypass");
            eq.onPeakHoldChange = b ("peak");
            eq.onDiffChange = b ("diff");
            eq.onAutoGainChange = b ("auto");
            eq.onHandleDragStart = h ("dragStart");
            eq.onHandleDragEnd = h ("dragEnd");
        }

        // The int pixel is turned into a float event position; no component peer is needed because
        // the handlers are called directly.
        void press (int x, int y)   { eq.mouseDown (mouseAt (eq, (float) x, (float) y)); }
        void dragTo (int x, int y)  { eq.mouseDrag (mouseAt (eq, (float) x, (float) y)); }
        void release (int x, int y) { eq.mouseUp (mouseAt (eq, (float) x, (float) y)); }
        // Press and release at one point with no drag between, the shortest path to a click.
        void click (int x, int y)   { press (x, y); release (x, y); }

        // A press, drags through the points and a release at the last one.
        void gesture (std::vector<juce::Point<int>> points)
        {
            // The vector must not be empty; with a single point the gesture is a press and a
            // release at the same place.
            press (points.front().x, points.front().y);
            for (size_t k = 1; k < points.size(); ++k)
                dragTo (points[k].x, points[k].y);
            release (points.back().x, points.back().y);
        }
    };
}

//==============================================================================
// The modelled response at points that can be worked out by hand.
TEST_F (EqFixture, ResponseAtKnownPoints)
{
    // About -3.01 dB, a filter's power response at its corner.
    const float halfPowerDb = -10.0f * std::log10 (2.0f);

    // The three flags are passed straight to responseDbAt as its fixed, ignore-dynamic and
    // live-dynamic arguments, all off by default.
    struct Case
    {
        const char* name;
        std::function<void (SpectrumEQ&)> setUp;
        float hz;
        float expectedDb;
        bool fixed = false, ignoreDyn = false, liveDyn = false;
    };

    // The cut-filter cases match a power response of 1 / (1 + (fc/f)^m) with m = slope / 3: at one
    // octave below the corner 12 dB/oct gives 1 + 2^4 = 17 and 24 dB/oct gives 257, slope index 4
    // gives 2^32, and index 9 reads the same as index 4. The dynamic cases show -12 dB with
    // baseline 0.25 reading -3 dB, and the live case with baseline 0.8 and amount 0.5 reading -9,
    // which equals -12 x (0.5 + 0.5 x 0.5).
    const Case cases[] {
        // The defaults' cut filters sit at 20 Hz and 20 kHz: -3 dB at both ends.
        { "default high-pass at 20 Hz", [] (auto&) {}, 20.0f, halfPowerDb },
        { "default low-pass at 20 kHz", [] (auto&) {}, 20000.0f, halfPowerDb },
        { "default flat at 1 kHz", [] (auto&) {}, 1000.0f, 0.0f },
        // One octave below a 100 Hz corner: 12 and 24 dB/oct slopes.
        { "50 Hz at 12 dB/oct", [] (auto& e) { e.hpFreq = 100.0f; }, 50.0f, -10.0f * std::log10 (17.0f) },
        { "50 Hz at 24 dB/oct", [] (auto& e) { e.hpFreq = 100.0f; e.hpSlope = 1; }, 50.0f, -10.0f * std::log10 (257.0f) },
        { "50 Hz at 96 dB/oct", [] (auto& e) { e.hpFreq = 100.0f; e.hpSlope = 4; }, 50.0f, -10.0f * std::log10 (1.0f + 65536.0f * 65536.0f) },
        { "slope index out of range clamps", [] (auto& e) { e.hpFreq = 100.0f; e.hpSlope = 9; }, 50.0f, -10.0f * std::log10 (1.0f + 65536.0f * 65536.0f) },
        { "low-pass octave above at 24 dB/oct", [] (auto& e) { e.lpFreq = 5000.0f; e.lpSlope = 1; }, 10000.0f, -10.0f * std::log10 (257.0f) },
        // A band reads its gain at its centre, half the power gain at its edges.
        { "Low-Mid gain at its centre", [] (auto& e) { e.bandGain[1] = -9.0f; }, 400.0f, -9.0f },
        { "High-Mid gain at its centre", [] (auto& e) { e.bandGain[2] = 7.5f; }, 1500.0f, 7.5f },
        { "band edge at half power gain", [] (auto& e) { e.bandGain[2] = 12.0f; e.bandQ[2] = 1.0f; },
          1500.0f * (1.0f + std::sqrt (5.0f)) / 2.0f, 10.0f * std::log10 (1.0f + (std::pow (10.0f, 1.2f) - 1.0f) / 2.0f) },
        { "gain under 0.05 dB ignored", [] (auto& e) { e.bandGain[1] = 0.04f; }, 400.0f, 0.0f },
        // Dynamic bands: the baseline share of the gain, the live amount, or the full gain.
        { "dynamic at baseline", [] (auto& e) { e.bandGain[1] = -12.0f; e.bandDynamic[1] = true; e.bandDynBaseline[1] = 0.25f; }, 400.0f, -3.0f },
        { "dynamic baseline not limited", [] (auto& e) { e.bandGain[1] = -12.0f; e.bandDynamic[1] = true; e.bandDynBaseline[1] = 0.8f; }, 400.0f, -9.6f },
        { "dynamic ignored", [] (auto& e) { e.bandGain[1] = -12.0f; e.bandDynamic[1] = true; e.bandDynBaseline[1] = 0.25f; }, 400.0f, -12.0f, false, true },
        { "dynamic live, full amount", [] (auto& e) { e.bandGain[1] = -12.0f; e.bandDynamic[1] = true; e.bandDynBaseline[1] = 0.25f; e.bandDynAmount[1] = 1.0f; }, 400.0f, -12.0f, false, false, true },
        { "dynamic live, no amount", [] (auto& e) { e.bandGain[1] = -12.0f; e.bandDynamic[1] = true; e.bandDynBaseline[1] = 0.25f; }, 400.0f, -3.0f, false, false, true },
        { "dynamic live, baseline limited to 0.5", [] (auto& e) { e.bandGain[1] = -12.0f; e.bandDynamic[1] = true; e.bandDynBaseline[1] = 0.8f; e.bandDynAmount[1] = 0.5f; }, 400.0f, -9.0f, false, false, true },
        // The high-pass shoulder: half its amount in dB at 1.5 x the corner, on top of the high-pass.
        { "high-pass shoulder", [] (auto& e) { e.hpFreq = 100.0f; e.hpShoulder = 4.0f; }, 150.0f, 2.0f - 10.0f * std::log10 (1.0f + std::pow (2.0f / 3.0f, 4.0f)) },
        { "low-pass shoulder", [] (auto& e) { e.lpFreq = 6000.0f; e.lpShoulder = 6.0f; }, 4000.0f, 3.0f - 10.0f * std::log10 (1.0f + std::pow (2.0f / 3.0f, 4.0f)) },
    };

    // Each case builds a fresh SpectrumEQ, so only its setUp differs from the defaults; the
    // tolerance is 0.002 dB.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Separate from the fixture's eq, so no earlier case leaks into this one.
        SpectrumEQ e;
        c.setUp (e);
        EXPECT_NEAR (e.responseDbAt (c.hz, c.fixed, c.ignoreDyn, c.liveDyn), c.expectedDb, 2e-3f);
    }
}

// Band shoulders sit at the band's edges; the main curve scales them with the
// band's gain, the fixed preview shows them on a flat band.
TEST_F (EqFixture, ResponseBandShoulders)
{
    // Band 1 at 400 Hz with Q 1.4, the Q it has by default.
    const float F = 400.0f, Q = 1.4f;
    // The band's upper edge, half its bandwidth in octaves above the centre.
    const float edge = F * std::pow (2.0f, SpectrumEQ::qToBandwidthOctaves (Q) / 2.0f);
    // The plain 8 dB band at its edge: a power gain halfway between 1 and 10^0.8, the same rule as
    // the band-edge case above.
    const float bandAtEdge8 = 10.0f * std::log10 (1.0f + (std::pow (10.0f, 0.8f) - 1.0f) / 2.0f);

    // Each case varies only band 1's gain and the shoulder amount on its side 1, always read at
    // the upper edge.
    struct Case { const char* name; float gain, amount; bool fixed; float expectedDb; };
    // An amount of 6 on a flat band gives nothing on the main curve but 1.98 dB in the fixed
    // preview; on a boosted 8 dB band an amount of 4 takes 2 dB off the main curve and 1.32 dB in
    // the preview; under a -24 dB cut the shoulder is expected at +6.
    const Case cases[] {
        { "flat band: no proportional shoulder", 0.0f, 6.0f, false, 0.0f },
        { "flat band: fixed preview boosts", 0.0f, 6.0f, true, 1.98f },
        { "boosted band: proportional cut", 8.0f, 4.0f, false, bandAtEdge8 - 2.0f },
        { "boosted band: fixed cut", 8.0f, 4.0f, true, bandAtEdge8 - 1.32f },
        { "deep cut limited to +6", -24.0f, 6.0f, false, 10.0f * std::log10 (1.0f + (std::pow (10.0f, -2.4f) - 1.0f) / 2.0f) + 6.0f },
        { "amount under 0.05 ignored", 8.0f, 0.04f, false, bandAtEdge8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpectrumEQ e;
        e.bandGain[1] = c.gain;
        e.bandShoulder[1][1] = c.amount;
        // fixed selects the preview curve; the dynamic flags stay off.
        EXPECT_NEAR (e.responseDbAt (edge, c.fixed, false, false), c.expectedDb, 2e-3f);
    }
}

TEST (SpectrumEQHelpers, BandwidthSemitonesAndShoulderLevels)
{
    // Q = sqrt(2) is one octave wide.
    EXPECT_NEAR (SpectrumEQ::qToBandwidthOctaves (std::sqrt (2.0f)), 1.0f, 1e-5f);
    // A Q of 0 gives the same width as 0.05, so a zero Q never yields an unbounded bandwidth.
    EXPECT_NEAR (SpectrumEQ::qToBandwidthOctaves (0.0f), SpectrumEQ::qToBandwidthOctaves (0.05f), 1e-6f);

    struct Snap { float in, out; };
    // Snapping is to the nearest equal-tempered semitone around A4 = 440 Hz: 450 falls back to
    // 440, 460 goes up to 466.16 and 100 to 97.999; 16 Hz, below C0 at 16.35, comes back
    // unchanged.
    for (const auto& c : { Snap { 16.0f, 16.0f }, Snap { 440.0f, 440.0f }, Snap { 450.0f, 440.0f },
                           Snap { 460.0f, 466.1638f }, Snap { 100.0f, 97.99886f }, Snap { 16.4f, 16.35160f } })
        EXPECT_NEAR (SpectrumEQ::snapToSemitone (c.in), c.out, 1e-3f) << c.in;

    struct Level { float amount; int level; };
    // The expected levels: 0 below 1, 1 for 1 and 2, 2 for 3 and 4, 3 for 5 and 6.
    for (const auto& c : { Level { 0.0f, 0 }, Level { 0.99f, 0 }, Level { 1.0f, 1 }, Level { 2.0f, 1 }, Level { 3.0f, 2 },
                           Level { 4.0f, 2 }, Level { 5.0f, 3 }, Level { 6.0f, 3 } })
        EXPECT_EQ (SpectrumEQ::shoulderLevelIndex (c.amount), c.level) << c.amount;

    // Within 0.5 of a level counts as that level; anything else as 0.
    struct Next { float amount, next; };
    // The cycle is 0, 2, 4, 6 and back to 0: 1.6 reads as 2 and steps to 4, 5.6 reads as 6 and
    // wraps to 0, while 3.0, 6.6 and -2 are no level, read as 0 and step to 2.
    for (const auto& c : { Next { 0.0f, 2.0f }, Next { 2.0f, 4.0f }, Next { 4.0f, 6.0f }, Next { 6.0f, 0.0f },
                           Next { 3.0f, 2.0f }, Next { 1.6f, 4.0f }, Next { 5.6f, 0.0f }, Next { 6.6f, 2.0f }, Next { -2.0f, 2.0f } })
        EXPECT_EQ (SpectrumEQ::nextShoulderAmount (c.amount), c.next) << c.amount;
}

// Below 1 kHz the text shows whole hertz, from 1 kHz on three significant digits in kHz; the note
// name carries signed cents unless the pitch rounds to the note, and 16 Hz, below C0, gets a dash
// instead of a note.
TEST (SpectrumEQHelpers, HoverTextGivesFrequencyAndNoteWithCents)
{
    // Both symbols are built from explicit UTF-8 bytes so the expected strings compare equal to
    // the component's non-ASCII text.
    const auto cent = juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));
    const auto dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));

    struct Case { float hz; juce::String text; };
    const Case cases[] {
        { 440.0f, "440 Hz  /  A4" },
        { 82.41f, "82 Hz  /  E2" },
        { 100.0f, "100 Hz  /  G2 +35" + cent },
        { 430.0f, "430 Hz  /  A4 -40" + cent },
        { 999.4f, "999 Hz  /  B5 +20" + cent },
        { 1000.0f, "1.00 kHz  /  B5 +21" + cent },
        { 2637.0f, "2.64 kHz  /  E7" },
        { 12345.0f, "12.3 kHz  /  G9 -28" + cent },
        { 16.0f, "16 Hz  /  " + dash },
        { 16.35f, "16 Hz  /  C0" },
    };

    // Streams the frequency into the failure message, as the loops above do.
    for (const auto& c : cases)
        EXPECT_EQ (SpectrumEQ::hoverText (c.hz), c.text) << c.hz;
}

//==============================================================================
TEST_F (EqFixture, DefaultsAndSetters)
{
    // PEAK is the one switch that starts on.
    EXPECT_TRUE (eq.peakHold);
    EXPECT_FALSE (eq.bypassed || eq.diffMode || eq.autoGain || eq.liveView || eq.cachedLightTheme);
    EXPECT_EQ (eq.hoverPosition, juce::Point<int> (-1, -1));
    EXPECT_EQ (eq.selectedPreset, 0);
    EXPECT_EQ (eq.grabbedHandle, HT::none);
    EXPECT_EQ (eq.bandQ[1], 1.4f);
    EXPECT_EQ (eq.bandFreq[3], 4500.0f);
    // The smoothed spectrum starts at 0 dB, not at the floor.
    EXPECT_EQ (eq.smoothedDb[10], 0.0f);

    // 999 Hz is turned down and the rate stays at its 44100 default; 96 kHz is taken.
    eq.setSampleRate (999.0);
    EXPECT_EQ (eq.sampleRate, 44100.0);
    eq.setSampleRate (96000.0);
    EXPECT_EQ (eq.sampleRate, 96000.0);

    // These setters do no range check, so -30 dB, Q 9 and 25 kHz all land as given.
    eq.setHighMidGain (-30.0f);   // stored unchecked
    eq.setHighQ (9.0f);
    eq.setLpFreq (25000.0f);
    EXPECT_EQ (eq.bandGain[2], -30.0f);
    EXPECT_EQ (eq.bandQ[3], 9.0f);
    EXPECT_EQ (eq.lpFreq, 25000.0f);

    // Meter-driven values move only by more than their step, clamped to 0..1.
    struct Case { float in, stored; };
    // The cases run in order, each against the value the last one left: 0.004 is within the step
    // of 0, 0.006 is taken, 0.01 is only 0.004 from 0.006 and ignored, and 3.0 is clamped to 1.
    for (const auto& c : { Case { 0.004f, 0.0f }, Case { 0.006f, 0.006f }, Case { 0.01f, 0.006f }, Case { 3.0f, 1.0f } })
    {
        eq.setBandDynamicAmount (2, c.in);
        EXPECT_EQ (eq.bandDynAmount[2], c.stored) << c.in;
    }

    // The baseline's step is smaller: 0.0009 is ignored, 0.0015 is taken, -1 is clamped to 0 and
    // 0.7 is taken.
    for (const auto& c : { Case { 0.0009f, 0.0f }, Case { 0.0015f, 0.0015f }, Case { -1.0f, 0.0f }, Case { 0.7f, 0.7f } })
    {
        eq.setBandDynBaseline (0, c.in);
        EXPECT_EQ (eq.bandDynBaseline[0], c.stored) << c.in;
    }

    // A band index out of range changes nothing.
    eq.setBandDynamic (4, true);
    // Negative indices are ignored just as those past the last band.
    eq.setBandDynamicAmount (-1, 0.5f);
    eq.setBandDynBaseline (7, 0.5f);
    // The call with index 4 must not have switched on the first or last band.
    EXPECT_FALSE (eq.bandDynamic[0] || eq.bandDynamic[3]);

    // Only user gestures fire callbacks; none of the setters above logged a line.
    EXPECT_TRUE (log.empty());   // setters never report
}

TEST_F (EqFixture, AnalysisSmoothingAndPeakHold)
{
    // Half a 1024-sample analysis window, so two pushes fill it.
    std::vector<float> block (512);
    // About 24.08 dB, what a full-scale bin-centred sine is expected to read here after the
    // display's gain.
    const float peakDb = 20.0f * std::log10 (16.0f);

    // Forty continuous pushes of a sine centred on bin 64, long enough for the smoothed level to
    // settle within 0.02 dB of the peak.
    for (int p = 0; p < 40; ++p)
    {
        for (int i = 0; i < 512; ++i)
            block[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * 64 * (p * 512 + i) / 1024.0);

        eq.pushSamples (block.data());
    }

    EXPECT_NEAR (eq.smoothedDb[64], peakDb, 0.02f);
    // A steady level is not above the held one, so the hold drops one step
    // and is lifted again on the next push.
    EXPECT_NEAR (eq.peakDb[64], peakDb - 0.05f, 0.051f);

    // Once silence fills the window it reads -100 dB: the level falls by the
    // view's weight, the peak by its step.
    const std::vector<float> silence (512, 0.0f);
    // The window holds the last two pushes, so after this push it still holds half of the sine;
    // only the next push sees pure silence.
    eq.pushSamples (silence.data());
    struct Case { bool live; float weight, fall; };

    // The cases run in order on the decaying state: the static view smooths with weight 0.92 and
    // lowers the hold by 0.1 dB per push, the live view uses 0.97 and 0.04 dB.
    for (const auto& c : { Case { false, 0.92f, 0.1f }, Case { true, 0.97f, 0.04f } })
    {
        eq.liveView = c.live;
        // Read before the push so the expectation can be computed from one step of smoothing.
        const float level = eq.smoothedDb[64], peak = eq.peakDb[64];
        eq.pushSamples (silence.data());
        EXPECT_NEAR (eq.smoothedDb[64], (1.0f - c.weight) * -100.0f + c.weight * level, 1e-3f);
        EXPECT_NEAR (eq.peakDb[64], peak - c.fall, 1e-4f);
    }

    // PEAK off clears the held trace; while off it does not move.
    click (500, 40);
    EXPECT_FALSE (eq.peakHold);
    for (const float v : eq.peakDb)
        ASSERT_EQ (v, -100.0f);

    // With PEAK off a push leaves the held trace at the floor; the log shows the single toggle.
    eq.pushSamples (silence.data());
    EXPECT_EQ (eq.peakDb[64], -100.0f);
    EXPECT_EQ (log, (Log { "peak(0)" }));
}

//==============================================================================
TEST_F (EqFixture, SwitchAndPresetRowHitAreas)
{
    using S = SpectrumEQ::Switch;
    // Each case checks the switch under a point and that the tooltip there starts with the
    // switch's label, or is empty off every switch.
    struct Case { int x, y; S expected; const char* tipPrefix; };

    // W = 600, so B = 520: AUTO [324, 370), DIFF [374, 420), BYP [424, 470), PEAK [474, 520), y [34, 54).
    const Case cases[] {
        { 324, 34, S::autoGain, "AUTO:" }, { 369, 53, S::autoGain, "AUTO:" }, { 323, 40, S::none, "" }, { 370, 40, S::none, "" },
        { 374, 40, S::diff, "DIFF:" }, { 419, 40, S::diff, "DIFF:" }, { 420, 40, S::none, "" },
        { 424, 34, S::bypass, "BYP:" }, { 469, 53, S::bypass, "BYP:" }, { 470, 40, S::none, "" },
        { 474, 34, S::peak, "PEAK:" }, { 519, 53, S::peak, "PEAK:" }, { 520, 40, S::none, "" },
        { 450, 33, S::none, "" }, { 450, 54, S::none, "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (eq.switchAt (c.x, c.y), c.expected) << c.x << "," << c.y;
        const auto tip = eq.tooltipAt ({ c.x, c.y });
        EXPECT_TRUE (c.expected == S::none ? tip.isEmpty() : tip.startsWith (c.tipPrefix)) << c.x << "," << c.y;
    }

    // The full text of one tooltip, checked once as a sample.
    EXPECT_EQ (eq.tooltipAt ({ 424, 34 }), "BYP: bypass the entire EQ stage (HPF / 3-band / LPF / OUT) for a clean A/B "
                                           "without re-arming each band.");

    // Six equal slots of W / 6 = 100 px from x = 2; the callback sees the old selection.
    struct Preset { int x, y, index; };
    // Replaces the fixture's preset logger so the callback can record what selectedPreset held
    // when it ran.
    int selectedDuringCallback = -1;
    eq.onPresetSelected = [&] (int) { selectedDuringCallback = eq.selectedPreset; };

    // Slot 0 spans x from 2 to 101 and slot 1 starts at 102; points left of the row go to slot 0
    // and points past its right end to slot 5, and the row reaches at least down to y = 29.
    for (const auto& c : { Preset { -20, 10, 0 }, Preset { 0, 10, 0 }, Preset { 101, 10, 0 }, Preset { 102, 29, 1 },
                           Preset { 301, 0, 2 }, Preset { 302, 5, 3 }, Preset { 599, 5, 5 }, Preset { 603, 5, 5 } })
    {
        const int before = eq.selectedPreset;
        click (c.x, c.y);
        EXPECT_EQ (eq.selectedPreset, c.index) << c.x;
        // The callback sees the old value, so it fires before the selection is stored.
        EXPECT_EQ (selectedDuringCallback, before) << c.x;
    }

    // Clicks on the preset row never leave a handle grabbed.
    EXPECT_EQ (eq.grabbedHandle, HT::none);
}

TEST_F (EqFixture, SwitchCallbackOrders)
{
    // Each case presets BYP and DIFF, clicks one switch at y = 40 and checks both the callback
    // lines and the flags afterwards.
    struct Case { const char* name; bool bypassed, diff; int x; Log expected; bool bypassedAfter, diffAfter; };
    // BYP and DIFF never stay on together: turning one on first turns the other off and reports
    // that first; turning one off leaves the other alone. x = 430 is BYP, 380 DIFF, 330 AUTO.
    const Case cases[] {
        { "BYP on clears DIFF first", false, true, 430, { "diff(0)", "bypass(1)" }, true, false },
        { "DIFF on clears BYP first", true, false, 380, { "bypass(0)", "diff(1)" }, false, true },
        { "BYP on alone", false, false, 430, { "bypass(1)" }, true, false },
        { "BYP off leaves DIFF", true, true, 430, { "bypass(0)" }, false, true },
        { "DIFF off leaves BYP", true, true, 380, { "diff(0)" }, true, false },
        { "AUTO", false, false, 330, { "auto(1)" }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpectrumEQ& e = eq;
        e.bypassed = c.bypassed;
        e.diffMode = c.diff;
        // AUTO is reset each time because the AUTO case toggles it and a later case would
        // otherwise start with it on.
        e.autoGain = false;
        log.clear();
        click (c.x, 40);
        EXPECT_EQ (log, c.expected);
        EXPECT_EQ (e.bypassed, c.bypassedAfter);
        EXPECT_EQ (e.diffMode, c.diffAfter);
    }
}

//==============================================================================
TEST_F (EqFixture, HandleListAndTies)
{
    // With no dynamic band the list has 17 handles in a fixed order; the indices checked here are
    // the high-pass, the Low band's centre, the high-pass shoulder and the output gain.
    auto handles = eq.buildHandles();
    ASSERT_EQ (handles.size(), 17u);
    EXPECT_EQ (handles[0].kind, HT::hpFreq);
    EXPECT_EQ (handles[2].kind, HT::lowBand);
    EXPECT_EQ (handles[14].kind, HT::hpShoulder);
    EXPECT_EQ (handles[16].kind, HT::outputGain);
    // The high-pass sits at its 20 Hz default, the plot's left edge, on the 0 dB line.
    EXPECT_NEAR (handles[0].x, 2.0f, 1e-4f);
    EXPECT_NEAR (handles[0].y, 228.0f, 1e-4f);
    EXPECT_NEAR (handles[2].x, xOf (120.0f), 1e-3f);
    // The Low band's lower Q handle sits at its centre divided by k, where k is half the bandwidth
    // in octaves as a frequency ratio.
    EXPECT_NEAR (handles[3].x, xOf (120.0f / ((1.0f + std::sqrt (5.0f)) / 2.0f)), 1e-3f);   // Q 1: k is the golden ratio
    // Q handles grab within 10 px, the output handle within 16 px.
    EXPECT_EQ (handles[3].radiusSquared, 100.0f);
    // x = 563 lies right of the plot edge at R = 524, in the dB column.
    EXPECT_NEAR (handles[16].x, 563.0f, 1e-4f);
    EXPECT_EQ (handles[16].radiusSquared, 256.0f);

    eq.outputGain = 24.0f;   // kept 14 px inside the plot
    // +24 dB would sit at y = 30; the handle is held at 30 + 14 = 44.
    EXPECT_NEAR (eq.buildHandles()[16].y, 44.0f, 1e-4f);

    // Each dynamic band adds one baseline handle after the fixed 17, giving 21.
    for (int b = 0; b < 4; ++b)
        eq.bandDynamic[b] = true;

    handles = eq.buildHandles();
    ASSERT_EQ (handles.size(), 21u);
    EXPECT_EQ (handles[17].kind, HT::lowDynBaseline);
    EXPECT_EQ (handles[20].kind, HT::highDynBaseline);

    // The high-pass moved onto the Low band: at equal distance the earlier handle wins.
    eq.bandDynamic[0] = false;
    eq.hpFreq = 120.0f;
    // Both handles are at the same point; the tie goes to the one earlier in the list.
    EXPECT_EQ (eq.handleAt ((int) xOf (120.0f), 228), HT::hpFreq);
    // 72 px below the line is beyond every handle's reach.
    EXPECT_EQ (eq.handleAt ((int) xOf (120.0f), 300), HT::none);
}

// A press that moves no more than 4 px is a click; the handle's click action
// fires and neither drag start nor drag end.
TEST_F (EqFixture, ClicksOnHandles)
{
    // Pixel positions are rounded from the exact handle positions; the Low band's Q is 1 here, so
    // its lower Q handle is at 120 Hz divided by the golden ratio.
    const int lowX = (int) std::lround (xOf (120.0f));
    const int lowLeftX = (int) std::lround (xOf (120.0f / 1.618034f));
    // The low-pass shoulder sits at its corner divided by 1.5; the shoulder handles are drawn at y
    // = 234, 6 px below the 0 dB line.
    const int lpShoulderX = (int) std::lround (xOf (20000.0f / 1.5f));

    struct Case { const char* name; juce::Point<int> at; Log expected; };
    // The cases run in order on shared state: each slope click steps the slope by one, the dynamic
    // toggle flips on and back, and the shoulder steps 0 to 2 to 4. The slope labels near each cut
    // filter step the slope as the handle does.
    const Case cases[] {
        { "high-pass steps its slope", { 2, 228 }, { "hpSlope(1)" } },
        { "low-pass steps its slope", { 524, 228 }, { "lpSlope(1)" } },
        { "band centre toggles dynamic", { lowX, 228 }, { "dynamic(0,1)" } },
        { "band centre toggles back", { lowX, 228 }, { "dynamic(0,0)" } },
        { "Q handle steps its shoulder", { lowLeftX, 228 }, { "shoulder(0,0,2.00)" } },
        { "and again", { lowLeftX, 228 }, { "shoulder(0,0,4.00)" } },
        { "low-pass shoulder", { lpShoulderX, 234 }, { "filterShoulder(1,2.00)" } },
        { "output handle does nothing", { 563, 228 }, {} },
        { "empty plot does nothing", { 300, 100 }, {} },
        { "high-pass slope label", { 10, 245 }, { "hpSlope(2)" } },
        { "low-pass slope label", { 560, 255 }, { "lpSlope(2)" } },
        { "moved by 4 px is still a click", { 2, 228 }, { "hpSlope(3)" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log.clear();
        // Every case moves 4 px before release, the most a click may move.
        press (c.at.x, c.at.y);
        dragTo (c.at.x + 4, c.at.y);
        release (c.at.x + 4, c.at.y);
        EXPECT_EQ (log, c.expected);
        EXPECT_EQ (eq.grabbedHandle, HT::none);
        // No drag began, so neither dragStart nor dragEnd appears in the expected lines.
        EXPECT_FALSE (eq.dragStarted);
    }

    // A shoulder amount the component would not produce counts as none.
    eq.bandShoulder[0][0] = 3.0f;
    log.clear();
    click (lowLeftX, 228);
    EXPECT_EQ (log, (Log { "shoulder(0,0,2.00)" }));

    // Slopes cycle through all five and back.
    eq.hpSlope = 4;
    click (2, 228);
    EXPECT_EQ (eq.hpSlope, 0);
}

TEST_F (EqFixture, DragThreshold)
{
    // The threshold is on distance, not per axis: (2, 2) is 2.83 px and (4, 0) is 4 px, neither a
    // drag; (3, 3) at 4.24 px and (4, 1) at 4.12 px start one.
    struct Case { int dx, dy; bool starts; };

    for (const auto& c : { Case { 4, 0, false }, Case { 0, -4, false }, Case { -4, 0, false }, Case { 2, 2, false },
                           Case { 3, 3, true }, Case { 4, 1, true }, Case { 0, 5, true } })
    {
        log.clear();
        // Reset each time because a drag that started may have moved the high-pass.
        eq.hpFreq = 100.0f;
        const int x = (int) xOf (100.0f);
        press (x, 228);
        dragTo (x + c.dx, 228 + c.dy);
        EXPECT_EQ (eq.dragStarted, c.starts) << c.dx << "," << c.dy;
        // A started drag fires dragStart before any value callback.
        EXPECT_EQ (! log.empty() && log.front() == "dragStart(1)", c.starts) << c.dx << "," << c.dy;
        release (x + c.dx, 228 + c.dy);
        // dragEnd fires on release only if the drag started.
        EXPECT_EQ (log.back() == "dragEnd(1)", c.starts);
    }
}

TEST_F (EqFixture, DragsReportInOrder)
{
    const int lowX = (int) std::lround (xOf (120.0f));
    const int lowLeftX = (int) std::lround (xOf (120.0f / 1.618034f));

    struct Case
    {
        const char* name;
        std::function<void (SpectrumEQ&)> setUp;
        std::vector<juce::Point<int>> points;
        Log expected;
    };

    // A worked case: dragging the Low centre to (228, 129) gives 24 - 99/396 x 48 = 12 dB, and x =
    // 228 is about 398 Hz, which snaps to 392 Hz. Above the plot the gain stops at 12 dB and 120
    // Hz snaps to 116.54; the High band at y = 400 reads -20.85 dB and its frequency stops at 2
    // kHz. The baseline case starts on the -3 dB handle at y = 253, reaches -6 dB at y = 278, that
    // is 0.5 of -12, and ends at y = 240, about -1.45 dB or 0.12.
    const Case cases[] {
        // Gain before frequency; the frequency snaps to a semitone within the band's range.
        { "band centre", [] (auto&) {}, { { lowX, 228 }, { 228, 129 } },
          { "dragStart(3)", "lowGain(12.00)", "lowFreq(392.00)", "dragEnd(3)" } },
        { "band centre beyond the plot", [] (auto&) {}, { { lowX, 228 }, { lowX, -100 } },
          { "dragStart(3)", "lowGain(12.00)", "lowFreq(116.54)", "dragEnd(3)" } },
        { "High band held in its range", [] (auto&) {}, { { (int) xOf (4500.0f), 228 }, { 0, 400 } },
          { "dragStart(12)", "highGain(-20.85)", "highFreq(2000.00)", "dragEnd(12)" } },
        { "high-pass stops at 1 kHz", [] (auto&) {}, { { 2, 228 }, { 100, 228 }, { 900, 228 } },
          { "dragStart(1)", "hpFreq(" + num (20.0f * std::pow (1000.0f, 98.0f / 522.0f)) + ")", "hpFreq(1000.00)", "dragEnd(1)" } },
        { "low-pass stops at 1 kHz", [] (auto&) {}, { { 524, 228 }, { -50, 228 } },
          { "dragStart(2)", "lpFreq(1000.00)", "dragEnd(2)" } },
        { "Q handle onto the centre", [] (auto&) {}, { { lowLeftX, 228 }, { lowX, 228 } },
          { "dragStart(4)", "lowQ(5.00)", "dragEnd(4)" } },
        { "Q handle far out", [] (auto&) {}, { { lowLeftX, 228 }, { 2, 228 } },
          { "dragStart(4)", "lowQ(0.30)", "dragEnd(4)" } },
        { "output gain", [] (auto&) {}, { { 563, 228 }, { 563, 500 } },
          { "dragStart(17)", "outputGain(-24.00)", "dragEnd(17)" } },
        { "shoulder reports nothing", [] (auto&) {}, { { 33, 234 }, { 80, 100 } },
          { "dragStart(15)", "dragEnd(15)" } },
        { "baseline", [] (auto& e) { e.bandGain[0] = -12.0f; e.bandDynamic[0] = true; e.bandDynBaseline[0] = 0.25f; },
          { { lowX, 253 }, { lowX, 278 }, { lowX, 240 } },
          { "dragStart(18)", "baseline(0,0.50)", "baseline(0,0.12)", "dragEnd(18)" } },
        { "baseline of a flat band", [] (auto& e) { e.bandGain[0] = 0.04f; e.bandDynamic[0] = true; e.bandDynBaseline[0] = 0.5f; },
          { { lowX, 229 }, { lowX, 300 } },
          { "dragStart(18)", "dragEnd(18)" } },
        { "nothing grabbed", [] (auto&) {}, { { 300, 100 }, { 350, 150 } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Band 0, band 3 and both cut filters are put back before each case so every gesture
        // starts from the same layout whatever earlier gestures changed.
        eq.bandGain[0] = 0.0f;
        eq.bandFreq[0] = 120.0f;
        eq.bandQ[0] = 1.0f;
        eq.bandDynamic[0] = false;
        eq.hpFreq = 20.0f;
        eq.lpFreq = 20000.0f;
        eq.bandGain[3] = 0.0f;
        eq.bandFreq[3] = 4500.0f;
        c.setUp (eq);
        log.clear();
        gesture (c.points);
        EXPECT_EQ (log, c.expected);
        EXPECT_EQ (eq.grabbedHandle, HT::none);
    }

    // The flat band's baseline drag reported nothing and left the baseline at 0.5.
    EXPECT_NEAR (eq.bandDynBaseline[0], 0.5f, 1e-6f);   // the flat band's baseline stayed
}

//==============================================================================
// The live view follows its painted plot: no preset row, no slope labels, the
// handles where they are drawn.
TEST_F (EqFixture, LiveViewFollowsThePaintedPlot)
{
    // The live view drops the preset row and labels, so the plot spans y from 2 to 444 and its
    // middle moves up to 223.
    eq.liveView = true;   // plot top 2, height 442: 0 dB at y = 223
    const auto handles = eq.buildHandles();
    EXPECT_NEAR (handles[0].y, 223.0f, 1e-4f);

    // Where the preset row would be, a click selects nothing.
    click (300, 10);
    EXPECT_EQ (eq.selectedPreset, 0);
    // Where the high-pass slope label was, a click does nothing.
    click (10, 240);
    EXPECT_EQ (eq.hpSlope, 0);
    // The high-pass handle answers at its new height, and the switch row still works.
    click (2, 223);
    click (430, 40);
    EXPECT_EQ (log, (Log { "hpSlope(1)", "bypass(1)" }));
}

TEST_F (EqFixture, HoverPositionFollowsTheMouse)
{
    // Moving stores the mouse position for the hover readout.
    eq.mouseMove (mouseAt (eq, 120.0f, 200.0f));
    EXPECT_EQ (eq.hoverPosition, juce::Point<int> (120, 200));
    // Leaving the component resets the position to (-1, -1), the value it starts with.
    eq.mouseExit (mouseAt (eq, 700.0f, 200.0f));
    EXPECT_EQ (eq.hoverPosition, juce::Point<int> (-1, -1));
}

// Sizes whose plot has no width or height: the mouse is ignored and only the
// background is painted.
TEST_F (EqFixture, TinySizesIgnoreTheMouseAndPaintOnlyTheBackground)
{
    struct Case { int w, h; bool live; };

    // 82 px wide or 50 px high leaves no plot in the static view, 4 px high none in the live view.
    for (const auto& c : { Case { 82, 300, false }, Case { 300, 50, false }, Case { 300, 4, true }, Case { 10, 10, false } })
    {
        SCOPED_TRACE (std::to_string (c.w) + "x" + std::to_string (c.h));
        eq.setSize (c.w, c.h);
        eq.liveView = c.live;
        log.clear();

        // Short diagonal drags on a 3 px grid, starting up to 5 px outside the component on every
        // side.
        for (int x = -5; x < c.w + 5; x += 3)
            for (int y = -5; y < c.h + 5; y += 3)
                gesture ({ { x, y }, { x + 20, y + 20 } });

        EXPECT_TRUE (log.empty());
        EXPECT_TRUE (eq.buildHandles().empty());

        // A hover position inside the component, so painting would draw the hover readout if it
        // drew anything beyond the background.
        eq.hoverPosition = { c.w / 2, c.h / 2 };
        const auto image = ControlTest::render (eq);

        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xff0a0a0au);
    }

    // The smallest usable sizes paint and take clicks.
    eq.setSize (83, 51);
    eq.liveView = false;
    click (2, 35);
    EXPECT_FALSE (log.empty());
    // Only checks that painting at this size completes.
    ControlTest::render (eq);
}

TEST_F (EqFixture, PaintKeepsHandleColoursAndGreysTheBypassedCurve)
{
    // A 12 dB boost on the Low band leaves a filled area between the curve and the zero line to
    // sample.
    eq.bandGain[0] = 12.0f;
    eq.setSize (604, 446);

    for (const bool light : { false, true })
    {
        eq.cachedLightTheme = light;

        for (const bool bypassed : { false, true })
        {
            SCOPED_TRACE (std::string (light ? "light" : "dark") + (bypassed ? " bypassed" : ""));
            eq.bypassed = bypassed;
            const auto image = ControlTest::render (eq);

            EXPECT_EQ (image.getPixelAt (0, 440).getARGB(), light ? 0xffe6e6e6u : 0xff0a0a0au);
            // The low-pass handle keeps the same colour in both themes and when bypassed.
            EXPECT_EQ (image.getPixelAt (526, 226).getARGB(), 0xffe85a4au);   // low-pass handle

            // Under the Low band's boost, between the curve and the zero line.
            const auto fill = image.getPixelAt (180, 200);
            // A coloured fill has clearly more red than blue; a grey one has almost none.
            const int spread = fill.getRed() - fill.getBlue();
            if (bypassed)
                EXPECT_LE (std::abs (spread), 2);
            else
                EXPECT_GT (spread, 10);

            // PEAK is on by default (filled yellow), BYP follows the flag.
            const auto peak = image.getPixelAt (477, 44);
            EXPECT_GT (peak.getRed(), 200);
            EXPECT_LT (peak.getBlue(), 130);
            // The BYP switch shows this dark fill only while it is off.
            EXPECT_EQ (image.getPixelAt (428, 44).getARGB() == 0xff1c1c1cu, ! bypassed);
        }
    }
}

// Every state the painting distinguishes, at a few sizes, in both views.
TEST_F (EqFixture, PaintsEveryState)
{
    // Two sines of different frequency give a spectrum with more than one peak, and two pushes
    // fill the analysis window.
    std::vector<float> block (512);
    for (int i = 0; i < 512; ++i)
        block[(size_t) i] = 0.3f * (float) std::sin (0.05 * i) + 0.1f * (float) std::sin (0.9 * i);

    eq.pushSamples (block.data());
    eq.pushSamples (block.data());
    eq.bandGain[1] = -8.0f;
    eq.bandGain[2] = 2.0f;
    eq.bandDynamic[1] = true;
    eq.bandDynBaseline[1] = 0.3f;
    eq.bandDynAmount[1] = 0.6f;
    eq.bandShoulder[2][0] = 4.0f;
    eq.bandShoulder[0][1] = 6.0f;
    eq.hpShoulder = 2.0f;
    eq.lpShoulder = 6.0f;
    // A grabbed handle and a mid-cycle animation phase reach the paint branches for those states.
    eq.grabbedHandle = HT::midBand;
    eq.animationPhase = 0.3f;

    for (const bool live : { false, true })
        for (const auto size : { juce::Point<int> (300, 120), juce::Point<int> (940, 420), juce::Point<int> (2000, 900) })
        {
            eq.liveView = live;
            eq.setSize (size.x, size.y);
            eq.hoverPosition = { size.x / 3, size.y / 2 };
            const auto image = ControlTest::render (eq);
            // Checks only that each render completes at the requested size.
            EXPECT_EQ (image.getWidth(), size.x);
        }
}
