#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "DriveTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Runs a mono signal through the whole processor in blocks; returns channel 0.
std::vector<float> renderChain (VarnuProcessor& p, const std::vector<float>& input, int block)
{
    std::vector<float> out (input.size());
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, input.size() - start);
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, input[start + (size_t) i]);
        p.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.begin() + (std::ptrdiff_t) start);
    }
    return out;
}

// A drive setting that stays close to linear for small signals: wide coupling,
// open filters, no idle squelch, sag, wobble or antiderivative clipper, and (up to 2x at 48 kHz) a
// Miller corner above its cap. Only the oversampling then tells the rates apart.
void makeDriveNearlyLinear (VarnuProcessor& p)
{
    p.setParameterValue (ParamId::c_input_nf, 10.0f);
    p.setParameterValue (ParamId::circuit_creamy, 1.0f);
    p.setParameterValue (ParamId::circuit_preclip_lpf, 1.0f);
    p.setParameterValue (ParamId::circuit_tight, 0.0f);
    p.setParameterValue (ParamId::circuit_parascap, 0.0f);
    p.setParameterValue (ParamId::circuit_idle_squelch, 0.0f);
    p.setParameterValue (ParamId::circuit_diode_adaa, 0.0f); // its half-sample delay depends on the rate
    p.setParameterValue (ParamId::circuit_sag_on, 0.0f);
    p.setParameterValue (ParamId::circuit_asym_wobble_on, 0.0f);
}

const DriveCircuitParams& pushWith (VarnuProcessor& p, ParamId id, float value)
{
    p.cell (id).store (value);
    p.pushDriveCircuitParams();
    return p.mainCircuit.params;
}

int peakIndex (const std::vector<float>& x)
{
    size_t best = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return (int) best;
}

std::vector<float> burst (size_t length, size_t start, float amplitude)
{
    std::vector<float> x (length, 0.0f);
    for (size_t i = 0; i < 960 && start + i < length; ++i)
        x[start + i] = amplitude * (float) (std::sin (2.0 * kPi * 300.0 * (double) i / 48000.0)
                                            * (0.5 - 0.5 * std::cos (2.0 * kPi * (double) i / 960.0)));
    return x;
}
} // namespace

//==============================================================================
TEST (DriveLayers, ParametersReachTheRecordsConverted)
{
    chaintest::Rig rig;
    rig.prepare (48000.0);
    auto& p = rig.p;

    // Clip types 0, 1, 2 pick diode models 0, 1, 3; odd values go to the nearest (halves to even) and are held in range.
    struct ClipCase { float type; int model; };
    for (const auto k : { ClipCase { 0, 0 }, ClipCase { 1, 1 }, ClipCase { 2, 3 }, ClipCase { 0.5f, 0 },
                          ClipCase { 1.5f, 3 }, ClipCase { 7, 3 }, ClipCase { -2, 0 } })
        EXPECT_EQ (pushWith (p, ParamId::circuit_clip_type, k.type).diodeModel, k.model) << k.type;

    EXPECT_EQ (pushWith (p, ParamId::circuit_miller_mode, 2.5f).millerMode, 2);
    EXPECT_EQ (pushWith (p, ParamId::circuit_miller_mode, 0.5f).millerMode, 0);
    EXPECT_EQ (pushWith (p, ParamId::circuit_os_filter_type, 0.4f).osFilterType, 0);
    EXPECT_EQ (pushWith (p, ParamId::circuit_osrate, 2.5f).rate, 2);
    EXPECT_EQ (pushWith (p, ParamId::circuit_osrate, 9.0f).rate, 3) << "held at the rate cap";
    EXPECT_LE (pushWith (p, ParamId::circuit_osrate, std::numeric_limits<float>::quiet_NaN()).rate, 1) << "not a number: native";
    EXPECT_EQ (p.getLatencySamples(), 0);
    p.cell (ParamId::circuit_osrate).store (3.0f);

    // Switches are on from 0.5 up.
    EXPECT_TRUE (pushWith (p, ParamId::circuit_robot, 0.5f).robot);
    EXPECT_FALSE (pushWith (p, ParamId::circuit_robot, 0.49f).robot);
    EXPECT_TRUE (pushWith (p, ParamId::circuit_dcblock, 0.5f).dcBlock);

    // The restore shelf follows tight.
    EXPECT_EQ (pushWith (p, ParamId::circuit_tight, 0.8f).restoreAmount, 0.8f);

    // The layer differs only in bias and robot.
    p.setParameterValue (ParamId::pro_layer_bias, 0.9f);
    p.setParameterValue (ParamId::pro_layer_robot, 1.0f);
    pushWith (p, ParamId::circuit_robot, 0.0f);
    EXPECT_FLOAT_EQ (p.layerCircuit.params.bias, 0.9f);
    EXPECT_TRUE (p.layerCircuit.params.robot);
    EXPECT_FLOAT_EQ (p.mainCircuit.params.bias, 0.75f);
    EXPECT_FALSE (p.mainCircuit.params.robot);
    EXPECT_EQ (p.layerCircuit.params.restoreAmount, p.mainCircuit.params.restoreAmount);
    EXPECT_TRUE (p.mainCircuit.dirty && p.layerCircuit.dirty);

    // diode_type, asymmetry and tone reach neither circuit.
    const auto before = p.mainCircuit.params;
    p.setParameterValue (ParamId::diode_type, 4.0f);
    p.setParameterValue (ParamId::asymmetry, 0.1f);
    p.setParameterValue (ParamId::tone, 0.9f);
    p.pushDriveCircuitParams();
    EXPECT_EQ (p.mainCircuit.params.diodeModel, before.diodeModel);
    EXPECT_EQ (p.mainCircuit.params.asymmetry, before.asymmetry);
    EXPECT_EQ (p.mainCircuit.params.creamy, before.creamy);
}

// The reported latency for each sample rate, rate setting, filter type and
// topology, reached both by a preparation and by a change between blocks; and
// with the drive off an impulse leaves at exactly that latency.
TEST (DriveLayers, LatencyByRateFilterAndTopologyIsWhatTheDrySignalCarries)
{
    struct Row { double fs; int osrate, filter, topology, latency; };
    const Row rows[] = {
        // 48 kHz: every rate; FIR 2x 49, FIR 4x 59.5 -> 60, IIR 2x 3.14 -> 3, IIR 4x 4.43 -> 4
        { 48000, 0, 0, 0, 0 },   { 48000, 1, 0, 0, 0 },   { 48000, 2, 0, 0, 49 },  { 48000, 3, 0, 0, 60 },
        { 48000, 0, 1, 0, 0 },   { 48000, 1, 1, 0, 0 },   { 48000, 2, 1, 0, 3 },   { 48000, 3, 1, 0, 4 },
        { 48000, 3, 0, 1, 120 }, { 48000, 3, 1, 1, 8 },   { 48000, 2, 0, 1, 98 },  { 48000, 3, 0, 2, 60 },
        { 48000, 2, 1, 2, 3 },   { 48000, 1, 0, 1, 0 },
        // 96 kHz: four times falls back to twice
        { 96000, 0, 0, 0, 0 },   { 96000, 1, 1, 0, 0 },   { 96000, 2, 0, 0, 49 },  { 96000, 3, 0, 0, 49 },
        { 96000, 2, 1, 0, 3 },   { 96000, 3, 1, 0, 3 },   { 96000, 3, 0, 1, 98 },  { 96000, 3, 1, 2, 3 },
        // 192 kHz: the native rate only
        { 192000, 2, 0, 0, 0 },  { 192000, 3, 0, 0, 0 },  { 192000, 3, 1, 1, 0 },  { 192000, 0, 1, 2, 0 },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.fs << " Hz, rate " << r.osrate << ", filter " << r.filter << ", topology " << r.topology);
        const auto setUp = [&] (VarnuProcessor& p)
        {
            chaintest::switchModulesOff (p);
            p.setParameterValue (ParamId::circuit_osrate, (float) r.osrate);
            p.setParameterValue (ParamId::circuit_os_filter_type, (float) r.filter);
            p.setParameterValue (ParamId::pro_topology, (float) r.topology);
        };

        chaintest::Rig prepared;
        setUp (prepared.p);
        prepared.prepare (r.fs, 256);
        EXPECT_EQ (prepared.p.getLatencySamples(), r.latency) << "after preparation";

        // Changed while running: reported by the next block. The drive is off
        // (the default) all along.
        chaintest::Rig running;
        running.prepare (r.fs, 256);
        setUp (running.p);
        std::vector<float> x (2048, 0.0f);
        x[1000] = 0.25f;
        const auto y = renderChain (running.p, x, 256);
        EXPECT_EQ (running.p.getLatencySamples(), r.latency) << "after a block";
        EXPECT_EQ (peakIndex (y) - 1000, r.latency) << "impulse with the drive off";
    }
}

TEST (DriveLayers, DrivenSignalArrivesAtTheReportedLatency)
{
    // The drive section at twice the rate against the same section at the
    // native rate: the only difference left is the oversamplers' delay, which
    // must be what the host is told and what the dry path carries.
    struct Row { int osrate, filter, topology; };
    const auto render = [] (const Row& r, int* latency)
    {
        VarnuProcessor p;
        makeDriveNearlyLinear (p);
        p.setParameterValue (ParamId::circuit_osrate, (float) r.osrate);
        p.setParameterValue (ParamId::circuit_os_filter_type, (float) r.filter);
        p.setParameterValue (ParamId::pro_topology, (float) r.topology);
        p.setParameterValue (ParamId::pro_par_mix, 0.5f);
        p.prepareToPlay (48000.0, 128);
        *latency = p.getLatencySamples();

        auto x = burst (4096, 1500, 0.001f);
        for (size_t i = 0; i < x.size(); i += 128)
        {
            p.pushDriveCircuitParams();
            p.processDriveLayers (x.data() + i, 128, r.topology, 0.25f, 1.0f);
        }
        return x;
    };

    for (const auto r : { Row { 2, 0, 0 }, Row { 2, 1, 0 }, Row { 2, 0, 1 }, Row { 2, 1, 1 }, Row { 2, 0, 2 }, Row { 2, 1, 2 } })
    {
        int none = -1, latency = -1;
        const auto native = render ({ 1, r.filter, r.topology }, &none);
        const auto driven = render (r, &latency);
        ASSERT_EQ (none, 0);
        EXPECT_GT (latency, 0);
        EXPECT_EQ ((int) std::lround (drivetest::bestAlignment (native, driven, 130)), latency)
            << "rate " << r.osrate << ", filter " << r.filter << ", topology " << r.topology;
    }
}

TEST (DriveLayers, SwitchingTheDriveFadesBetweenAlignedSignals)
{
    // A sine whose half period is the 2x FIR latency: had the dry copy not been
    // delayed too, the fade would cancel it half way.
    const double hz = 48000.0 / 98.0;
    chaintest::Rig rig;
    chaintest::switchModulesOff (rig.p);
    makeDriveNearlyLinear (rig.p);
    rig.p.setParameterValue (ParamId::circuit_osrate, 2.0f);
    rig.p.setParameterValue (ParamId::circuit_os_filter_type, 0.0f);
    rig.p.setParameterValue (ParamId::volume, 0.025f); // driven about as loud as dry
    rig.prepare (48000.0, 64);
    ASSERT_EQ (rig.p.getLatencySamples(), 49);

    juce::AudioBuffer<float> buffer (2, 64);
    const auto windowLevels = [&] (int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            rig.run (buffer, hz, 0.002f);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
        }
        std::vector<float> levels;
        for (size_t w = 0; w + 98 <= out.size(); w += 49)
        {
            double sum = 0.0;
            for (size_t i = w; i < w + 98; ++i)
                sum += (double) out[i] * out[i];
            levels.push_back ((float) std::sqrt (sum / 98.0));
        }
        return levels;
    };

    const float dry = windowLevels (40).back();
    for (int step = 0; step < 2; ++step)
    {
        // On (fade in), then off again (fade out); 15 ms is 720 samples.
        rig.p.setParameterValue (ParamId::bypass, step == 0 ? 0.0f : 1.0f);
        const auto fade = windowLevels (16);
        const float driven = step == 0 ? windowLevels (40).back() : fade.back();
        const float floor = 0.9f * std::min (dry, driven);
        for (size_t w = 0; w < fade.size(); ++w)
            EXPECT_GT (fade[w], floor) << (step == 0 ? "fading in" : "fading out") << ", window " << w << " of " << fade.size();
    }
}

//==============================================================================
TEST (DriveLayers, ParallelMixAtTheEndsIsOneCircuitAlone)
{
    const auto input = burst (3000, 100, 0.3f);
    struct Setting { int topology; float mix; float layerBias; bool layerRobot; float mainBias; bool mainRobot; float level; };
    const auto render = [&] (const Setting& s)
    {
        VarnuProcessor p;
        p.setParameterValue (ParamId::pro_par_mix, s.mix);
        p.setParameterValue (ParamId::pro_layer_bias, s.layerBias);
        p.setParameterValue (ParamId::pro_layer_robot, s.layerRobot ? 1.0f : 0.0f);
        p.setParameterValue (ParamId::bias, s.mainBias);
        p.setParameterValue (ParamId::circuit_robot, s.mainRobot ? 1.0f : 0.0f);
        p.prepareToPlay (48000.0, 256);
        auto x = input;
        for (size_t i = 0; i < x.size(); i += 256)
        {
            p.pushDriveCircuitParams();
            p.processDriveLayers (x.data() + i, (int) std::min<size_t> (256, x.size() - i), s.topology, 1.0f, s.level);
        }
        return x;
    };

    // The host-visible bias snaps to its grid; the layer's hidden bias takes
    // the very value it ends up as, so both circuits see the same number.
    const float bias = [] { VarnuProcessor q; q.setParameterValue (ParamId::bias, 0.9f); return q.param (ParamId::bias); }();

    const auto mainAlone = render ({ 0, 0.0f, 0.4f, false, 0.75f, false, 1.0f });
    const auto layerAlone = render ({ 0, 0.0f, 0.4f, false, bias, true, 1.0f });
    ASSERT_NE (mainAlone, layerAlone);

    EXPECT_EQ (render ({ 2, 0.0f, bias, true, 0.75f, false, 1.0f }), mainAlone) << "mix 0";
    EXPECT_EQ (render ({ 2, 1.0f, bias, true, 0.75f, false, 1.0f }), layerAlone) << "mix 1";

    auto halfLevel = layerAlone;
    for (auto& v : halfLevel)
        v *= 0.5f;
    EXPECT_EQ (render ({ 2, 1.0f, bias, true, 0.75f, false, 0.5f }), halfLevel) << "mix 1, layer level -6 dB";

    // Topology 0 never runs the layer, so its bias and robot change nothing.
    EXPECT_EQ (render ({ 0, 0.5f, 0.1f, true, 0.75f, false, 1.0f }), mainAlone) << "topology 0";
}

TEST (DriveLayers, SerialRunsMainTrimAndLayerInTurn)
{
    const auto input = burst (2000, 100, 0.3f);
    for (const float trim : { 1.0f, 0.5f, 0.0f })
    {
        VarnuProcessor serial, byHand;
        for (auto* p : { &serial, &byHand })
        {
            p->setParameterValue (ParamId::pro_layer_bias, 0.3f);
            p->prepareToPlay (48000.0, 200);
        }
        auto a = input, b = input;
        for (size_t i = 0; i < input.size(); i += 200)
        {
            serial.pushDriveCircuitParams();
            serial.processDriveLayers (a.data() + i, 200, 1, trim, 1.0f);

            byHand.pushDriveCircuitParams();
            byHand.mainCircuit.process (b.data() + i, 200);
            for (size_t k = i; k < i + 200; ++k)
                b[k] *= trim;
            byHand.layerCircuit.process (b.data() + i, 200);
        }
        EXPECT_EQ (a, b) << "trim " << trim;
    }
}

TEST (DriveLayers, ChainDrivesTheLayersAndRampsTheParallelMix)
{
    chaintest::Rig rig;
    chaintest::switchModulesOff (rig.p);
    rig.p.setParameterValue (ParamId::bypass, 0.0f);
    rig.p.setParameterValue (ParamId::pro_topology, 0.0f);
    rig.prepare (48000.0, 480);

    rig.runSine (4, 220.0, 0.2f);
    EXPECT_FALSE (rig.p.mainCircuit.dirty) << "main circuit ran";
    EXPECT_TRUE (rig.p.layerCircuit.dirty) << "topology 0 leaves the layer idle, its record refreshed";

    // pro_par_mix ramps over 20 ms (960 samples) in the parallel topology.
    rig.p.setParameterValue (ParamId::pro_topology, 2.0f);
    rig.p.setParameterValue (ParamId::pro_par_mix, 1.0f);
    rig.runSine (1, 220.0, 0.2f);
    EXPECT_NEAR (rig.p.parMixSmoother.getCurrentValue(), 0.5f, 1.0e-4f);
    EXPECT_FALSE (rig.p.layerCircuit.dirty) << "the layer runs in parallel";
    rig.runSine (1, 220.0, 0.2f);
    EXPECT_FLOAT_EQ (rig.p.parMixSmoother.getCurrentValue(), 1.0f);

    // Off and faded out: the circuits stop and keep their state.
    rig.p.setParameterValue (ParamId::bypass, 1.0f);
    rig.runSine (3, 220.0, 0.2f);
    const float frozen = rig.p.mainCircuit.idleEnvelope;
    rig.runSine (3, 220.0, 0.2f);
    EXPECT_EQ (rig.p.mainCircuit.idleEnvelope, frozen);
    EXPECT_TRUE (rig.p.mainCircuit.dirty);
}
