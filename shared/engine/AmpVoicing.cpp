#include "shared/engine/AmpVoicing.h"

#include "shared/processor/VarnuProcessor.h"

#include <algorithm>

namespace
{
// The fifteen tuning values each voicing writes, in column order.
constexpr ParamId kVoicingColumns[15] = {
    ParamId::amp_nl_curve_pre, ParamId::amp_nl_curve_power, ParamId::amp_pre_first_stage_curve,
    ParamId::amp_pi_curve,     ParamId::amp_pentode_vsg,    ParamId::amp_nfb_method,
    ParamId::amp_nfb_iterations, ParamId::amp_nfb_gain,     ParamId::amp_pt_asymmetry,
    ParamId::amp_presence,     ParamId::amp_depth,          ParamId::amp_cab_size,
    ParamId::amp_mic_type,     ParamId::io_limiter_sc_hp,   ParamId::amp_cab_hi,
};

constexpr float kAmpVoicingTable[4][15] = {
    { 1, 2, 0, 1, 230, 1, 5, 0.15f, 0.03f, 0.3f, 0.4f, 2, 2, 50, 11500 },  // 0 Black
    { 1, 3, 0, 1, 250, 1, 3, 0.04f, 0.04f, 0.5f, 0.2f, 1, 0, 70, 11000 },  // 1 Thirty
    { 1, 1, 0, 1, 300, 1, 3, 0.08f, 0.05f, 0.6f, 0.4f, 0, 0, 90, 9500 },   // 2 Plexi
    { 1, 4, 0, 1, 350, 1, 7, 0.22f, 0.02f, 0.5f, 0.7f, 0, 1, 120, 7980 },  // 3 Modern
};

// Microphone position, early-reflection mix and angle per voicing, drive off / on.
constexpr float kAutoMicTable[3][4][2] = {
    { { 0.75f, 0.4f }, { 0.7f, 0.45f }, { 0.65f, 0.4f }, { 0.6f, 0.35f } },
    { { 0.8f, 0.25f }, { 0.64f, 0.25f }, { 0.6f, 0.2f }, { 0.55f, 0.15f } },
    { { 0.0f, 0.333f }, { 0.0f, 0.333f }, { 0.0f, 0.667f }, { 0.1f, 1.0f } },
};

// Base speaker resonance per voicing (Hz, dB, Q), moved by the cabinet size.
constexpr ReactiveLoadSettings kReactiveLoadTable[4] = {
    { 80.0f, -23.7f, 2.0f },
    { 77.0f, -23.0f, 1.8f },
    { 74.0f, -27.4f, 2.5f },
    { 70.0f, -29.2f, 3.0f },
};
constexpr float kCabinetFactors[3] = { 0.0f, 0.5f, 1.0f };
} // namespace

AutoMicSettings getAutoMicSettings (int voicing, bool driveOn) noexcept
{
    const int i = juce::jlimit (0, 3, voicing);
    const int d = driveOn ? 1 : 0;
    return { kAutoMicTable[0][i][d], kAutoMicTable[1][i][d], kAutoMicTable[2][i][d] };
}

ReactiveLoadSettings getReactiveLoadForVoicing (int voicing, int cabSize) noexcept
{
    const auto& base = kReactiveLoadTable[juce::jlimit (0, 3, voicing)];
    const float c = kCabinetFactors[juce::jlimit (0, 2, cabSize)];
    return { base.frequencyHz + 51.6f * c, base.depthDb + 4.8f * c, base.q - 0.24f * c };
}

void VarnuProcessor::applyAmpVoicing (int voicing, bool requestReset)
{
    const int v = juce::jlimit (0, 3, voicing);

    // Asked before any value changes, so the fade-out covers the change.
    if (requestReset)
        ampResetState.request.store (true);

    for (int column = 0; column < 15; ++column)
        setParameterValue (kVoicingColumns[column], kAmpVoicingTable[v][column]);
    setParameterValue (ParamId::amp_voicing, (float) v);

    // Prebuild the power-stage table of the voicing's curve, for its screen
    // voltage held to 200..300 V. The audio thread never builds a table and
    // looks up the voltage as stored, which voicing 3 puts past that range
    // (350 V): that table is built here too, so the amp finds it at once.
    const auto& row = kAmpVoicingTable[v];
    const int curve = (int) row[1];
    if (curve >= 1 && curve <= 4)
    {
        ampModel.powerTables().get (curve, (int) (std::clamp (row[4], 200.0f, 300.0f) + 0.5f));
        ampModel.prebuildPowerTable (curve, row[4]);
    }
}
