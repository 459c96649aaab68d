/*
 * Exercises VarnuProcessor from the outside: values are written by string id through
 * setParameterValue and read back from the cells that getRawParameterValue returns, so each case
 * shows how a parameter's kind shapes what is stored. Other tests check what a fresh processor
 * holds, its host-facing properties, its one program and its bus layout, and that prepareToPlay
 * and releaseResources create and destroy the tuner thread. Each test builds its own processor, so
 * no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include "shared/processor/VarnuProcessor.h"

TEST (ParameterAccess, WritesAreSnappedClampedOrStoredAsTheParameterKindDemands)
{
    VarnuProcessor p;

    struct Case { const char* id; float written; float readBack; };
    // Each row is written and then read back. The bypass pair (0.5 gives 1, 0.49 gives 0) fixes
    // the switch threshold at one half. The amp_voicing rows (9 gives 3, 2.4 gives 2) show
    // clamping to the top of the range and rounding down.
    const Case cases[] = {
        // host-visible: snapped to the interval, limited to the range
        { "dly_time", 350.04f, 350.0f },
        { "dly_time", 5000.0f, 2000.0f },
        { "dly_time", -3.0f, 20.0f },
        { "io_output_gain", 3.26f, 3.3f },
        { "bypass", 0.5f, 1.0f },
        { "bypass", 0.49f, 0.0f },
        { "amp_voicing", 2.4f, 2.0f },
        { "amp_voicing", 9.0f, 3.0f },
        { "comp_type", -1.0f, 0.0f },
        // hidden: stored exactly as written, even outside the range
        { "amp_pentode_vsg", 350.0f, 350.0f },
        { "vcc", 123.456f, 123.456f },
        { "circuit_osrate", 7.5f, 7.5f },
    };
    for (const auto& c : cases)
    {
        p.setParameterValue (c.id, c.written);
        // The 1e-4 tolerance covers snapped values such as 3.3 that a float cannot hold exactly.
        // The streamed id and written value name the failing row.
        EXPECT_NEAR (p.getRawParameterValue (c.id)->load(), c.readBack, 1.0e-4f) << c.id << " <- " << c.written;
    }
}

TEST (ParameterAccess, CellsAreStableAndUnknownIdsShareTheFallback)
{
    VarnuProcessor p;
    // Lookup goes by the id's text, not by its pointer: a string built from pieces reaches the
    // same cell.
    EXPECT_EQ (p.getRawParameterValue ("bias"), p.getRawParameterValue (juce::String ("bi") + "as"));
    EXPECT_EQ (p.getRawParameterValue ("vcc"), &p.cell (ParamId::vcc));
    EXPECT_EQ (p.getRawParameterValue ("bias"), p.apvts.getRawParameterValue ("bias"));

    // An unknown id gets a shared, non-null fallback cell instead of null, so callers can
    // dereference the result without checking.
    auto* unknown = p.getRawParameterValue ("no_such_parameter");
    ASSERT_NE (unknown, nullptr);
    EXPECT_EQ (unknown, p.getRawParameterValue ("BIAS")); // IDs compare case and all
    // Ids are compared exactly, so the upper-case id and the empty id both fall through to the
    // same fallback cell.
    EXPECT_EQ (unknown, p.getRawParameterValue (""));

    // A write to any unknown id lands in that shared fallback, so a different unknown id reads
    // back 4. The next write returns the fallback to zero.
    p.setParameterValue ("not_a_parameter", 4.0f);
    EXPECT_EQ (p.getRawParameterValue ("another_unknown")->load(), 4.0f);
    p.setParameterValue ("not_a_parameter", 0.0f);
}

TEST (ParameterAccess, NonFiniteWritesLeaveHostParametersUnchanged)
{
    VarnuProcessor p;
    p.setParameterValue ("dly_time", 500.0f);
    // NaN and infinity are dropped, so the earlier 500 stays.
    p.setParameterValue ("dly_time", std::numeric_limits<float>::quiet_NaN());
    p.setParameterValue ("dly_time", std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (p.param (ParamId::dly_time), 500.0f);
}

TEST (ProcessorLifecycle, StartsWithVoicingZeroAndDriveOnInverseOfBypass)
{
    VarnuProcessor p;

    struct Case { ParamId id; float value; };
    const Case voicing0[] = {
        { ParamId::amp_cab_size, 2 },   { ParamId::amp_mic_type, 2 },      { ParamId::amp_presence, 0.3f },
        { ParamId::amp_depth, 0.4f },   { ParamId::amp_cab_hi, 11500 },    { ParamId::io_limiter_sc_hp, 50 },
        { ParamId::amp_pentode_vsg, 230 }, { ParamId::amp_nl_curve_power, 2 }, { ParamId::amp_pre_first_stage_curve, 0 },
        { ParamId::amp_nfb_iterations, 5 }, { ParamId::amp_voicing, 0 },
    };
    for (const auto& c : voicing0)
        EXPECT_NEAR (p.param (c.id), c.value, 1.0e-5f) << ParameterCatalogue::spec (c.id).id;

    // A fresh processor starts with bypass on and drive_on off. The fuzz test in StateBlockTest
    // asserts that these two always differ.
    EXPECT_TRUE (p.paramOn (ParamId::bypass));
    EXPECT_FALSE (p.paramOn (ParamId::drive_on));
}

TEST (ProcessorLifecycle, HostFacingPropertiesAndPrograms)
{
    VarnuProcessor p;
    EXPECT_EQ (p.getName(), "Varnu");
    EXPECT_EQ (p.getTailLengthSeconds(), 5.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    // Every index, including negative and out-of-range ones, gives the single program's name.
    for (int index : { -3, 0, 1, 99 })
        EXPECT_EQ (p.getProgramName (index), "Default");
    // Neither the program switch nor the rename has any effect: the program stays 0 and keeps its
    // name.
    p.setCurrentProgram (3);
    p.changeProgramName (0, "Other");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::mono());
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (ProcessorLifecycle, TunerThreadLivesFromPreparationToRelease)
{
    VarnuProcessor p;
    EXPECT_EQ (p.tunerThread, nullptr);

    // The first prepare creates a running thread named VarnuTuner.
    p.prepareToPlay (48000.0, 512);
    ASSERT_NE (p.tunerThread, nullptr);
    auto* first = p.tunerThread.get();
    EXPECT_TRUE (first->isThreadRunning());
    EXPECT_EQ (first->getThreadName(), "VarnuTuner");

    p.prepareToPlay (48000.0, 512); // the running thread is kept, not doubled
    EXPECT_EQ (p.tunerThread.get(), first);

    // Release drops the thread, and a later prepare at another rate and block size starts it
    // again.
    p.releaseResources();
    EXPECT_EQ (p.tunerThread, nullptr);

    p.prepareToPlay (96000.0, 256);
    EXPECT_TRUE (p.isTunerThreadRunning());
    // Destroying the processor with the thread running stops it first.
}
