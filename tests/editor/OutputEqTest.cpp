// The output equaliser display's callbacks: handle drags held in one gesture
// per parameter, clicks as complete gestures, the switches and the presets.

#include "tests/editor/EditorTestSupport.h"

#include "shared/behaviours/OutputEqPresets.h"

namespace
{
    using HT = SpectrumEQ::HandleType;

    // Fixture for the output EQ display. It inherits the editor's recorder and helpers and adds
    // mouse-driven helpers on the SpectrumEQ.
    class OutputEqTest : public EditorTest
    {
    protected:
        // Sets the same 900 x 420 bounds on every call, so handle and switch positions are
        // computed against a fixed size.
        SpectrumEQ& display()
        {
            auto& eq = editor->outputEq;
            eq.setBounds (0, 0, 900, 420);
            return eq;
        }

        // Returns the first handle of the kind from buildHandles. It also checks that a press at
        // its truncated integer position grabs that kind. It returns the origin and records a
        // failure if the kind is absent.
        juce::Point<float> handlePosition (HT kind)
        {
            for (const auto& h : display().buildHandles())
                if (h.kind == kind)
                {
                    const juce::Point<float> p { h.x, h.y };
                    EXPECT_EQ (display().handleAt ((int) p.x, (int) p.y), kind) << "the press must grab the handle";
                    return p;
                }
            ADD_FAILURE() << "no handle " << (int) kind;
            return {};
        }

        // Presses on the handle, drags in three equal steps to a third, two thirds and the full
        // offset, then releases at the full offset. Each move passes the start as the press
        // position.
        void dragHandle (HT kind, juce::Point<float> by)
        {
            auto& eq = display();
            const auto start = handlePosition (kind);
            eq.mouseDown (ControlTest::mouseAt (eq, start.x, start.y));
            for (int step = 1; step <= 3; ++step)
                eq.mouseDrag (ControlTest::mouseEvent (eq, start + by * ((float) step / 3.0f), start, true));
            eq.mouseUp (ControlTest::mouseEvent (eq, start + by, start, true));
        }

        // A press and release at one point with no drag between, so the display sees a click.
        void clickAt (juce::Point<float> p)
        {
            auto& eq = display();
            eq.mouseDown (ControlTest::mouseAt (eq, p.x, p.y));
            eq.mouseUp (ControlTest::mouseAt (eq, p.x, p.y));
        }

        void clickHandle (HT kind) { clickAt (handlePosition (kind)); }

        // Clicks the centre of the switch's bounds, rounded to integers by getCentre before
        // conversion.
        void clickSwitch (SpectrumEQ::Switch which) { clickAt (display().switchBounds (which).getCentre().toFloat()); }

        // Kind and parameter of every event, e.g. "b io_eq_low".
        std::vector<std::string> eventLog() const
        {
            // Kept in recorded order, so tests can check the order of begins, values and ends by
            // index.
            std::vector<std::string> log;
            for (const auto& ev : recorder->events)
                log.push_back (std::string (ev.kind == GestureRecorder::Kind::begin   ? "b "
                                            : ev.kind == GestureRecorder::Kind::value ? "v "
                                                                                      : "e ")
                               + ev.id.toStdString());
            return log;
        }
    };
}

TEST_F (OutputEqTest, BandDragOpensGainThenFrequencyAndWritesBothInsideThem)
{
    open();
    dragHandle (HT::lowBand, { 60.0f, -80.0f });

    const auto log = eventLog();
    // At least two begins, one gain and frequency value pair, and two ends.
    ASSERT_GE (log.size(), 8u);
    EXPECT_EQ (log[0], "b io_eq_low");
    EXPECT_EQ (log[1], "b io_eq_low_freq");
    EXPECT_EQ (log[log.size() - 2], "e io_eq_low");
    EXPECT_EQ (log[log.size() - 1], "e io_eq_low_freq");
    // Walks the middle of the log in pairs, stopping before the two ends.
    for (size_t i = 2; i + 2 < log.size(); i += 2)
    {
        EXPECT_EQ (log[i], "v io_eq_low") << "every move writes the gain first";
        EXPECT_EQ (log[i + 1], "v io_eq_low_freq");
    }
    EXPECT_EQ (recorder->touchedIds().size(), 2u);

    // The parameters hold what the display reported, snapped to their steps.
    auto& eq = editor->outputEq;
    // The tolerances allow for the parameters snapping the display's values to their steps.
    EXPECT_NEAR (raw ("io_eq_low"), eq.bandGain[0], 0.051f);
    EXPECT_NEAR (raw ("io_eq_low_freq"), eq.bandFreq[0], 0.51f);
    // Dragging 60 px right and 80 px up raises gain above 1 and frequency above 120.
    EXPECT_GT (raw ("io_eq_low"), 1.0f);
    EXPECT_GT (raw ("io_eq_low_freq"), 120.0f);
}

TEST_F (OutputEqTest, OtherHandleDragsBracketTheirOwnParameters)
{
    open();
    // The display gets the gain too, through setHighMidGain, because its handles are laid out from
    // its own state, not from the parameter.
    setReal ("io_eq_himid", 6.0f);   // a gain off 0, so the Q handles sit apart from the band
    editor->outputEq.setHighMidGain (6.0f);
    recorder->clear();

    dragHandle (HT::highMidQRight, { 40.0f, 0.0f });
    EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { "io_eq_himid_q" });
    EXPECT_EQ (recorder->pattern ("io_eq_himid_q").front(), 'b');
    EXPECT_EQ (recorder->pattern ("io_eq_himid_q").back(), 'e');
    // The drag writes only the Q: one begin first, one end last and at least one value between.
    EXPECT_NE (recorder->pattern ("io_eq_himid_q").find ('v'), std::string::npos);

    recorder->clear();
    dragHandle (HT::outputGain, { 0.0f, -50.0f });
    EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { "io_output_gain" });
    EXPECT_TRUE (recorder->allGesturesClosed());
    // An upward drag of the output handle writes io_output_gain to the display's value, with all
    // gestures closed.
    EXPECT_NEAR (raw ("io_output_gain"), editor->outputEq.outputGain, 0.051f);
}

TEST_F (OutputEqTest, FilterShoulderIsNeverDraggedAndCyclesOnClick)
{
    open();
    dragHandle (HT::hpShoulder, { 30.0f, 30.0f });
    EXPECT_TRUE (recorder->events.empty()) << "a shoulder drag opens no gesture and writes nothing";

    // Each click is one full gesture on io_hp_shoulder, cycling 2, 4, 6 and back to 0.
    for (float expected : { 2.0f, 4.0f, 6.0f, 0.0f })
    {
        recorder->clear();
        clickHandle (HT::hpShoulder);
        EXPECT_EQ (recorder->pattern ("io_hp_shoulder"), "bve");
        EXPECT_EQ (recorder->touchedIds().size(), 1u);
        EXPECT_FLOAT_EQ (raw ("io_hp_shoulder"), expected);
    }
}

TEST_F (OutputEqTest, ClicksOnQAndBandHandlesAndSlopesAreOneGestureEach)
{
    open();
    setReal ("io_eq_himid", 6.0f);
    editor->outputEq.setHighMidGain (6.0f);
    recorder->clear();

    // Clicking a Q handle sets that side's shoulder rather than the Q.
    clickHandle (HT::highMidQRight);
    EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { "io_eq_himid_shoulder_r" });
    EXPECT_EQ (recorder->pattern ("io_eq_himid_shoulder_r"), "bve");
    EXPECT_FLOAT_EQ (raw ("io_eq_himid_shoulder_r"), 2.0f);

    recorder->clear();
    // Clicking a band handle switches that band's dynamic mode on.
    clickHandle (HT::highMidBand);
    EXPECT_EQ (recorder->pattern ("io_eq_himid_dynamic"), "bve");
    EXPECT_FLOAT_EQ (raw ("io_eq_himid_dynamic"), 1.0f);

    recorder->clear();
    // Clicking the low-pass frequency handle sets io_lp_slope to 1.
    clickHandle (HT::lpFreq);
    EXPECT_EQ (recorder->pattern ("io_lp_slope"), "bve");
    EXPECT_FLOAT_EQ (raw ("io_lp_slope"), 1.0f);
}

TEST_F (OutputEqTest, CallbacksIgnoreBandsAndSidesOutOfRange)
{
    auto& e = open();
    // Bands 4, -1 and -7 and side 2 fall outside the callbacks' ranges and produce no events.
    e.outputEq.onBandShoulderChange (4, 0, 2.0f);
    e.outputEq.onBandShoulderChange (-1, 1, 2.0f);
    e.outputEq.onBandShoulderChange (1, 2, 2.0f);
    e.outputEq.onBandDynamicChange (4, true);
    e.outputEq.onBandDynamicChange (-1, true);
    e.outputEq.onBandDynBaselineChange (4, 0.3f);
    e.outputEq.onBandDynBaselineChange (-7, 0.3f);
    EXPECT_TRUE (recorder->events.empty());

    // Any filter side but 0 is the low-pass.
    e.outputEq.onFilterShoulderChange (5, 4.0f);
    EXPECT_EQ (recorder->pattern ("io_lp_shoulder"), "bve");
    EXPECT_FLOAT_EQ (raw ("io_lp_shoulder"), 4.0f);
}

TEST_F (OutputEqTest, BaselineDragOnAFlatBandReachesTheHostAsTheGesturePairAlone)
{
    open();
    auto& eq = display();
    // A mid gain of 0.02 counts as flat here: the baseline drag sends its begin and end with no
    // value.
    eq.setBandDynamic (1, true);
    eq.setMidGain (0.02f);

    dragHandle (HT::midDynBaseline, { 0.0f, -40.0f });
    EXPECT_EQ (recorder->touchedIds(), std::vector<juce::String> { "io_eq_mid_dyn_baseline" });
    EXPECT_EQ (recorder->pattern ("io_eq_mid_dyn_baseline"), "be");

    // With a real gain the drag writes the baseline as it comes.
    recorder->clear();
    // With 8 dB set on both the display and the parameter, the same drag writes values between
    // begin and end.
    eq.setMidGain (8.0f);
    setReal ("io_eq_mid", 8.0f);
    dragHandle (HT::midDynBaseline, { 0.0f, -20.0f });
    const auto pattern = recorder->pattern ("io_eq_mid_dyn_baseline");
    EXPECT_EQ (pattern.front(), 'b');
    EXPECT_EQ (pattern.back(), 'e');
    EXPECT_NEAR (raw ("io_eq_mid_dyn_baseline"), eq.bandDynBaseline[1], 0.0011f);
}

TEST (OutputEqHandles, EachHandleMapsToTheParametersItDrags)
{
    using List = std::vector<std::string>;
    // Handle numbers map to ids in the order they are written. 0, 15, 16, 22 and -3 map to none,
    // and -3 is cast to the enum beyond its values.
    const std::pair<int, List> table[] = {
        { 0, {} },
        { 1, { "io_hp_freq" } },
        { 2, { "io_lp_freq" } },
        { 3, { "io_eq_low", "io_eq_low_freq" } },
        { 4, { "io_eq_low_q" } },
        { 5, { "io_eq_low_q" } },
        { 6, { "io_eq_mid", "io_eq_mid_freq" } },
        { 7, { "io_eq_mid_q" } },
        { 8, { "io_eq_mid_q" } },
        { 9, { "io_eq_himid", "io_eq_himid_freq" } },
        { 10, { "io_eq_himid_q" } },
        { 11, { "io_eq_himid_q" } },
        { 12, { "io_eq_high", "io_eq_high_freq" } },
        { 13, { "io_eq_high_q" } },
        { 14, { "io_eq_high_q" } },
        { 15, {} },
        { 16, {} },
        { 17, { "io_output_gain" } },
        { 18, { "io_eq_low_dyn_baseline" } },
        { 19, { "io_eq_mid_dyn_baseline" } },
        { 20, { "io_eq_himid_dyn_baseline" } },
        { 21, { "io_eq_high_dyn_baseline" } },
        { 22, {} },
        { -3, {} },
    };

    for (const auto& [number, expected] : table)
    {
        List ids;
        for (auto* id : VarnuEditor::parameterIdsForEqHandle (static_cast<HT> (number)))
            ids.emplace_back (id);
        EXPECT_EQ (ids, expected) << "handle " << number;
    }
}

TEST_F (OutputEqTest, ScoopWritesThirtyParametersEachInItsOwnGestureAndLeavesTheRest)
{
    auto& e = open();
    for (const char* id : { "io_eq_low_dynamic", "io_eq_mid_dynamic", "io_eq_himid_dynamic", "io_eq_high_dynamic" })
        setReal (id, 1.0f);
    setReal ("io_eq_bypass", 1.0f);
    setReal ("io_output_gain", 3.0f);
    setReal ("io_eq_auto_gain", -2.0f);
    setReal ("io_eq_low_dyn_baseline", 0.25f);
    recorder->clear();

    // Preset 4 writes every row of eqPresetWrites(4) in table order.
    e.outputEq.onPresetSelected (4);

    const auto writes = eqPresetWrites (4);
    std::vector<juce::String> expectedOrder;
    for (const auto& w : writes)
        expectedOrder.emplace_back (w.parameterId);
    EXPECT_EQ (recorder->touchedIds(), expectedOrder);
    // 30 parameters at three events each. The loop below checks each begin, value and end triple
    // and that it opens and closes on one id.
    ASSERT_EQ (recorder->events.size(), 90u);
    for (size_t i = 0; i < recorder->events.size(); i += 3)
    {
        EXPECT_EQ (recorder->events[i].kind, GestureRecorder::Kind::begin) << "each gesture closes before the next opens";
        EXPECT_EQ (recorder->events[i + 1].kind, GestureRecorder::Kind::value);
        EXPECT_EQ (recorder->events[i + 2].kind, GestureRecorder::Kind::end);
        EXPECT_EQ (recorder->events[i].id, recorder->events[i + 2].id);
    }

    EXPECT_FLOAT_EQ (raw ("io_lp_shoulder"), 4.0f);
    EXPECT_FLOAT_EQ (raw ("io_eq_mid_shoulder_l"), 6.0f);
    EXPECT_FLOAT_EQ (raw ("io_eq_mid_shoulder_r"), 6.0f);
    EXPECT_FLOAT_EQ (raw ("io_lp_freq"), 14000.0f);
    EXPECT_FLOAT_EQ (raw ("io_eq_low"), 5.0f);
    EXPECT_FLOAT_EQ (raw ("io_eq_mid"), -5.0f);
    // The preset clears all four dynamic switches that were set to 1 above.
    for (const char* id : { "io_eq_low_dynamic", "io_eq_mid_dynamic", "io_eq_himid_dynamic", "io_eq_high_dynamic" })
        EXPECT_FLOAT_EQ (raw (id), 0.0f) << id;

    // What a preset leaves alone.
    EXPECT_FLOAT_EQ (raw ("io_eq_bypass"), 1.0f);
    EXPECT_FLOAT_EQ (raw ("io_output_gain"), 3.0f);
    EXPECT_FLOAT_EQ (raw ("io_eq_auto_gain"), -2.0f);
    EXPECT_FLOAT_EQ (raw ("io_eq_low_dyn_baseline"), 0.25f);
}

TEST_F (OutputEqTest, PresetIndicesOutsideTheTableAreClamped)
{
    struct Case
    {
        int index;
        float hp, high, highShoulderR, lowDynamic;
    };
    // 7 applies "Air", -1 "Flat"; start each from the other one.
    const Case cases[] = { { 7, 100.0f, 4.0f, 4.0f, 1.0f }, { -1, 20.0f, 0.0f, 0.0f, 0.0f } };

    auto& e = open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        // Each case starts from the other end of the table, index 0 for 7 and 5 for -1, so every
        // checked value has to change.
        e.outputEq.onPresetSelected (c.index == 7 ? 0 : 5);
        recorder->clear();
        e.outputEq.onPresetSelected (c.index);
        // Whatever the index, a clamped preset writes its 30 parameters in closed gestures.
        EXPECT_EQ (recorder->touchedIds().size(), 30u);
        EXPECT_TRUE (recorder->allGesturesClosed());
        EXPECT_FLOAT_EQ (raw ("io_hp_freq"), c.hp);
        EXPECT_FLOAT_EQ (raw ("io_eq_high"), c.high);
        EXPECT_FLOAT_EQ (raw ("io_eq_high_shoulder_r"), c.highShoulderR);
        EXPECT_FLOAT_EQ (raw ("io_eq_low_dynamic"), c.lowDynamic);
    }
}

TEST_F (OutputEqTest, EveryPresetRowLandsInTheParameters)
{
    auto& e = open();
    for (int index = 0; index < numEqPresets; ++index)
    {
        e.outputEq.onPresetSelected (index);
        for (const auto& w : eqPresetWrites (index))
            EXPECT_NEAR (raw (w.parameterId), w.value, 1.0e-4f * std::max (1.0f, std::abs (w.value)))
                << eqPresetNames[index] << " " << w.parameterId;
    }
}

TEST_F (OutputEqTest, AutoOffResetsTheOffsetAndAutoOnAndPeakWriteNothing)
{
    open();
    setReal ("io_eq_auto_gain", 4.5f);
    recorder->clear();

    // Turning AUTO on changes the display's flag only.
    clickSwitch (SpectrumEQ::Switch::autoGain);
    ASSERT_TRUE (editor->outputEq.autoGain);
    EXPECT_TRUE (recorder->events.empty()) << "switching AUTO on writes nothing";

    clickSwitch (SpectrumEQ::Switch::autoGain);
    // Turning AUTO off writes io_eq_auto_gain = 0 as one gesture, resetting the 4.5 offset.
    EXPECT_EQ (recorder->pattern ("io_eq_auto_gain"), "bve");
    EXPECT_FLOAT_EQ (raw ("io_eq_auto_gain"), 0.0f);

    // Off again while already at 0 dB still writes it.
    clickSwitch (SpectrumEQ::Switch::autoGain);
    recorder->clear();
    clickSwitch (SpectrumEQ::Switch::autoGain);
    EXPECT_EQ (recorder->pattern ("io_eq_auto_gain"), "bve");

    recorder->clear();
    clickSwitch (SpectrumEQ::Switch::peak);
    clickSwitch (SpectrumEQ::Switch::peak);
    EXPECT_TRUE (recorder->events.empty()) << "PEAK is the display's own";
}

TEST_F (OutputEqTest, BypassAndDiffExcludeEachOtherWithTheSwitchOffFirst)
{
    open();
    clickSwitch (SpectrumEQ::Switch::bypass);
    EXPECT_EQ (recorder->pattern ("io_eq_bypass"), "bve");
    EXPECT_FLOAT_EQ (raw ("io_eq_bypass"), 1.0f);

    recorder->clear();
    clickSwitch (SpectrumEQ::Switch::diff);
    // Switching diff on while bypass is on first writes bypass off, then diff on, each in its own
    // gesture.
    EXPECT_EQ (recorder->touchedIds(), (std::vector<juce::String> { "io_eq_bypass", "io_eq_diff" }));
    EXPECT_FLOAT_EQ (raw ("io_eq_bypass"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("io_eq_diff"), 1.0f);
    EXPECT_TRUE (recorder->allGesturesClosed());
}
