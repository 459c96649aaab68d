/*
 * Drives SpectrumGate through its public members and mouse handlers. A fixture sizes it to 304x104
 * and writes every drag and threshold callback into a string log, so each test can compare the
 * exact order of reports. The tests check setters, level smoothing fed by synthetic sine blocks,
 * press-drag-release sequences, the dB readout, degenerate sizes and painting in turn. Paint
 * checks read pixels from ControlTest::render and compare them with fixed ARGB values.
 */
#include <gtest/gtest.h>

#include "shared/controls/SpectrumGate.h"
#include "tests/controls/ControlTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

using ControlTest::mouseAt;

namespace
{
    using Log = std::vector<std::string>;

    // Plot height Hh = 100: a press at y gives threshold 1 - (y - 2) / 100.
    struct GateFixture : public ::testing::Test
    {
        SpectrumGate gate;
        Log log;

        void SetUp() override
        {
            gate.setSize (304, 104);
            gate.onDragStart = [this] { log.push_back ("start"); };
            gate.onDragEnd = [this] { log.push_back ("end"); };
            // juce::String (t, 3) formats with three decimals, so a threshold of 0.5 logs as
            // "t=0.500" and the expected logs can match it exactly.
            gate.onThresholdChange = [this] (float t) { log.push_back ("t=" + juce::String (t, 3).toStdString()); };
        }

        // All mouse events use x = 100; only y feeds the threshold mapping.
        void press (int y)   { gate.mouseDown (mouseAt (gate, 100.0f, (float) y)); }
        void dragTo (int y)  { gate.mouseDrag (mouseAt (gate, 100.0f, (float) y)); }
        void release (int y) { gate.mouseUp (mouseAt (gate, 100.0f, (float) y)); }
    };

    // Fills one 512-sample block of a sine that makes bin cycles per 1024 samples. The offset
    // carries the phase on, so blocks at offsets 0 and 512 join into one unbroken 1024-sample run,
    // whose level the tests read at smoothedDb[bin].
    std::vector<float> sineBlock (int bin, int offset)
    {
        std::vector<float> s (512);

        for (int i = 0; i < 512; ++i)
            s[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * bin * (offset + i) / 1024.0);

        return s;
    }
}

TEST_F (GateFixture, DefaultsAndSetters)
{
    EXPECT_EQ (gate.threshold, 0.0f);
    EXPECT_EQ (gate.sampleRate, 44100.0);
    EXPECT_EQ (gate.accentColour.getARGB(), 0xffe8872au);
    EXPECT_FALSE (gate.cachedLightTheme);

    for (const float level : gate.smoothedDb)
        ASSERT_EQ (level, -80.0f);

    // A rate of 1000 leaves 44100 stored, while 48000 is accepted.
    gate.setSampleRate (1000.0);
    EXPECT_EQ (gate.sampleRate, 44100.0);
    gate.setSampleRate (48000.0);
    EXPECT_EQ (gate.sampleRate, 48000.0);

    struct Case { float in, stored; };

    // Input is clamped to 0..1, so -0.5 stores 0 and 1.5 stores 1.
    for (const auto& c : { Case { -0.5f, 0.0f }, Case { 0.25f, 0.25f }, Case { 1.5f, 1.0f } })
    {
        gate.setThreshold (c.in);
        EXPECT_EQ (gate.threshold, c.stored);
    }

    EXPECT_TRUE (log.empty());   // setters never report
}

TEST_F (GateFixture, LevelsRiseAtOnceAndFallSmoothly)
{
    // Two blocks fill the window with the tone, and bin 40 already reads about 0 dB with no
    // smoothing lag on the way up.
    gate.pushSamples (sineBlock (40, 0).data());
    gate.pushSamples (sineBlock (40, 512).data());
    EXPECT_NEAR (gate.smoothedDb[40], 0.0f, 0.01f);

    // Once silence fills the window it reads -80 dB; the smoothed level moves
    // 8 % of the way there per push.
    const std::vector<float> silence (512, 0.0f);
    gate.pushSamples (silence.data());
    const float afterOne = gate.smoothedDb[40];
    gate.pushSamples (silence.data());
    // After the first silent push the window still holds half the tone, so afterOne is an
    // intermediate level. The second push completes the silence, and one 8 % step from afterOne is
    // expected.
    EXPECT_NEAR (gate.smoothedDb[40], 0.08f * -80.0f + 0.92f * afterOne, 1e-4f);
}

TEST_F (GateFixture, PressDragAndReleaseReportInOrder)
{
    struct Case { const char* name; std::vector<int> moves; float startThreshold; Log expected; float finalThreshold; };

    // The mapping worked through: y = 52 gives 1 - 50/100 = 0.5, y = 32 gives 0.7 and y = 12 gives
    // 0.9. y = 0 gives 1.02 and clamps to 1, and y = 150 gives -0.48 and clamps to 0. In "click on
    // the line", 0.5 differs from 0.497 by 0.003, which is under the 0.005 dead band.
    const Case cases[] {
        // A click without movement still starts, moves the threshold and ends.
        { "click", { 52 }, 0.0f, { "start", "t=0.500", "end" }, 0.5f },
        // Within 0.005 of the stored threshold nothing moves.
        { "click on the line", { 52 }, 0.497f, { "start", "end" }, 0.497f },
        { "drag", { 52, 32, 32, 12 }, 0.0f, { "start", "t=0.500", "t=0.700", "t=0.900", "end" }, 0.9f },
        // Above the plot gives 0 dB, below it -80 dB.
        { "above", { 0 }, 0.5f, { "start", "t=1.000", "end" }, 1.0f },
        { "top edge", { 2 }, 0.5f, { "start", "t=1.000", "end" }, 1.0f },
        { "below", { 150 }, 0.5f, { "start", "t=0.000", "end" }, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log.clear();
        // Each case starts from a known stored threshold, so the dead-band comparison is
        // predictable; setThreshold itself logs nothing.
        gate.setThreshold (c.startThreshold);

        press (c.moves.front());
        for (size_t i = 1; i < c.moves.size(); ++i)
            dragTo (c.moves[i]);
        release (c.moves.back());

        EXPECT_EQ (log, c.expected);
        EXPECT_NEAR (gate.threshold, c.finalThreshold, 1e-6f);
    }
}

TEST_F (GateFixture, ReadoutText)
{
    // The readout maps 0..1 linearly onto -80..0 dB with one decimal: 0.4 gives -80 x 0.6 = -48.0,
    // and 0.123 gives -70.16, shown as -70.2.
    EXPECT_EQ (SpectrumGate::readoutText (0.0f), "Gate: -80.0 dB");
    EXPECT_EQ (SpectrumGate::readoutText (1.0f), "Gate: 0.0 dB");
    EXPECT_EQ (SpectrumGate::readoutText (0.4f), "Gate: -48.0 dB");
    EXPECT_EQ (SpectrumGate::readoutText (0.123f), "Gate: -70.2 dB");
}

// Too small to map a threshold: the mouse is ignored and only the background
// is painted.
TEST_F (GateFixture, TinySizesIgnoreTheMouseAndPaintOnlyTheBackground)
{
    // Each size has a side of 4 or 0. The fixture's height of 104 gives a 100-pixel plot, so a
    // 4-pixel side leaves no plot at all.
    for (const auto size : { juce::Point<int> (300, 4), juce::Point<int> (300, 0), juce::Point<int> (4, 100),
                             juce::Point<int> (0, 0) })
    {
        SCOPED_TRACE (size.toString().toStdString());
        log.clear();
        gate.setSize (size.x, size.y);
        gate.setThreshold (0.3f);

        press (1);
        dragTo (0);
        release (0);
        EXPECT_TRUE (log.empty());
        EXPECT_EQ (gate.threshold, 0.3f);

        // Pixels are checked only when the image has any.
        if (size.x > 0 && size.y > 0)
        {
            const auto image = ControlTest::render (gate);

            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xff0a0a0au);
        }
    }
}

TEST_F (GateFixture, PaintFollowsThemeAndThreshold)
{
    // At 0.5 the line falls at y = 2 + 100 x 0.5 = 52, where the line pixel is sampled. Rows 30
    // and 70 lie above and below it.
    gate.setThreshold (0.5f);

    for (const bool light : { false, true })
    {
        // The cached flag is set directly, and the expected background follows it.
        gate.cachedLightTheme = light;
        const auto image = ControlTest::render (gate);
        const auto background = light ? 0xffe6e6e6u : 0xff0a0a0au;

        // The points (0, 0) and (1, 50) lie in the margin above and left of the plot, which shows
        // the bare background.
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), background);
        EXPECT_EQ (image.getPixelAt (1, 50).getARGB(), background);

        // Above the line the plot is plain; below it the gated region is tinted
        // with the accent; the line itself is stronger still.
        const auto above = image.getPixelAt (150, 30);
        const auto gated = image.getPixelAt (150, 70);
        const auto line = image.getPixelAt (150, 52);
        EXPECT_EQ (above.getARGB(), background);
        EXPECT_NE (gated.getARGB(), background);
        // The gap between red and blue measures how much accent a pixel carries, so the line must
        // carry more of it than the tinted region.
        EXPECT_GT (std::abs (line.getRed() - line.getBlue()), std::abs (gated.getRed() - gated.getBlue()));
    }
}
