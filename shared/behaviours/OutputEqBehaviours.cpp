// The output equaliser display's handles, switches and presets. The display
// owns no parameter: it reports each edit in its own units and these
// callbacks write the parameters behind it. A handle drag arrives as one drag
// start, a run of values and one drag end, so the values are written without
// gestures of their own while the drag's brackets hold the gestures open.

#include "shared/editor/VarnuEditor.h"

#include "shared/behaviours/OutputEqPresets.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    // Per band 0..3: Low, Low-Mid, High-Mid, High.
    constexpr const char* bandDynamicIds[] = { "io_eq_low_dynamic", "io_eq_mid_dynamic", "io_eq_himid_dynamic",
                                               "io_eq_high_dynamic" };
    // The dynamic baselines are written only by the baseline handles' drags and never by a preset,
    // so applying a preset leaves each band's baseline where it was.
    constexpr const char* bandBaselineIds[] = { "io_eq_low_dyn_baseline", "io_eq_mid_dyn_baseline",
                                                "io_eq_himid_dyn_baseline", "io_eq_high_dyn_baseline" };
    // Per band, left then right.
    constexpr const char* bandShoulderIds[4][2] = { { "io_eq_low_shoulder_l", "io_eq_low_shoulder_r" },
                                                    { "io_eq_mid_shoulder_l", "io_eq_mid_shoulder_r" },
                                                    { "io_eq_himid_shoulder_l", "io_eq_himid_shoulder_r" },
                                                    { "io_eq_high_shoulder_l", "io_eq_high_shoulder_r" } };
    // The frequency, Q and gain tables use the same band order 0..3 as the dynamic table, so one
    // index b picks the same band in each.
    constexpr const char* bandFrequencyIds[] = { "io_eq_low_freq", "io_eq_mid_freq", "io_eq_himid_freq",
                                                 "io_eq_high_freq" };
    constexpr const char* bandQIds[] = { "io_eq_low_q", "io_eq_mid_q", "io_eq_himid_q", "io_eq_high_q" };
    constexpr const char* bandGainIds[] = { "io_eq_low", "io_eq_mid", "io_eq_himid", "io_eq_high" };

    // Guards the table lookups: a band outside 0..3 from the display is dropped instead of
    // indexing past the four entries.
    bool isBand (int band) { return band >= 0 && band < 4; }
}

// Builds a preset's writes in a fixed order: six filter writes, twelve band writes (frequency, Q
// and gain for four bands), eight shoulders and four dynamic flags. That is 6 + 12 + 8 + 4 = 30,
// which must match numEqPresetWrites.
std::array<EqPresetWrite, numEqPresetWrites> eqPresetWrites (int index)
{
    // An out-of-range index is clamped rather than rejected: index 9 applies Air (5) and index -1
    // applies Flat (0).
    const auto& row = eqPresetTable[juce::jlimit (0, numEqPresets - 1, index)];

    std::array<EqPresetWrite, numEqPresetWrites> writes {};
    size_t n = 0;
    // Each call fills the next slot and advances n, so the order of the add calls below is the
    // order of the returned writes.
    auto add = [&writes, &n] (const char* id, float value) { writes[n++] = { id, value }; };

    add ("io_hp_freq", row.hpFrequency);
    // The slopes are stored as integers in the table and widened to float, the one value type a
    // write carries.
    add ("io_hp_slope", (float) row.hpSlope);
    add ("io_hp_shoulder", row.hpShoulder);
    add ("io_lp_freq", row.lpFrequency);
    add ("io_lp_slope", (float) row.lpSlope);
    add ("io_lp_shoulder", row.lpShoulder);
    for (int b = 0; b < 4; ++b)
    {
        add (bandFrequencyIds[b], row.bands[b].frequency);
        add (bandQIds[b], row.bands[b].q);
        add (bandGainIds[b], row.bands[b].gain);
    }
    // s runs over the eight shoulders in the row's left-then-right order: s = 5 gives band 2, side
    // 1, the High-Mid right shoulder.
    for (int s = 0; s < 8; ++s)
        add (bandShoulderIds[s / 2][s % 2], row.bandShoulders[s]);
    // A stored flag is mapped to exactly 1 or 0, so any nonzero byte switches the band's dynamic
    // mode on.
    for (int b = 0; b < 4; ++b)
        add (bandDynamicIds[b], row.dynamic[b] != 0 ? 1.0f : 0.0f);

    // Checks in debug builds that all 30 slots were filled; an unfilled slot would keep its
    // value-initialised null id and 0 value.
    jassert (n == writes.size());
    return writes;
}

// Connects every display callback to the member that handles it. The lambdas capture this, so they
// call into this editor for as long as the display holds them.
void VarnuEditor::bindOutputEqualiser()
{
    outputEq.onHpFreqChange = [this] (float hz) { outputEqOnHpFreqChange (hz); };
    outputEq.onLpFreqChange = [this] (float hz) { outputEqOnLpFreqChange (hz); };
    outputEq.onLowGainChange = [this] (float dB) { outputEqOnLowGainChange (dB); };
    outputEq.onMidGainChange = [this] (float dB) { outputEqOnMidGainChange (dB); };
    outputEq.onHighMidGainChange = [this] (float dB) { outputEqOnHighMidGainChange (dB); };
    outputEq.onHighGainChange = [this] (float dB) { outputEqOnHighGainChange (dB); };
    outputEq.onLowQChange = [this] (float q) { outputEqOnLowQChange (q); };
    outputEq.onMidQChange = [this] (float q) { outputEqOnMidQChange (q); };
    outputEq.onHighMidQChange = [this] (float q) { outputEqOnHighMidQChange (q); };
    outputEq.onHighQChange = [this] (float q) { outputEqOnHighQChange (q); };
    outputEq.onLowFreqChange = [this] (float hz) { outputEqOnLowFreqChange (hz); };
    outputEq.onMidFreqChange = [this] (float hz) { outputEqOnMidFreqChange (hz); };
    outputEq.onHighMidFreqChange = [this] (float hz) { outputEqOnHighMidFreqChange (hz); };
    outputEq.onHighFreqChange = [this] (float hz) { outputEqOnHighFreqChange (hz); };
    outputEq.onHpSlopeChange = [this] (int slope) { outputEqOnHpSlopeChange (slope); };
    outputEq.onLpSlopeChange = [this] (int slope) { outputEqOnLpSlopeChange (slope); };
    outputEq.onOutputGainChange = [this] (float dB) { outputEqOnOutputGainChange (dB); };
    outputEq.onPresetSelected = [this] (int index) { outputEqOnPresetSelected (index); };
    outputEq.onBandShoulderChange = [this] (int band, int side, float amount)
    { outputEqOnBandShoulderChange (band, side, amount); };
    outputEq.onFilterShoulderChange = [this] (int side, float amount) { outputEqOnFilterShoulderChange (side, amount); };
    outputEq.onBandDynamicChange = [this] (int band, bool on) { outputEqOnBandDynamicChange (band, on); };
    outputEq.onBandDynBaselineChange = [this] (int band, float baseline)
    { outputEqOnBandDynBaselineChange (band, baseline); };
    outputEq.onBypassChange = [this] (bool on) { outputEqOnBypassChange (on); };
    outputEq.onPeakHoldChange = [this] (bool on) { outputEqOnPeakHoldChange (on); };
    outputEq.onDiffChange = [this] (bool on) { outputEqOnDiffChange (on); };
    outputEq.onAutoGainChange = [this] (bool on) { outputEqOnAutoGainChange (on); };
    outputEq.onHandleDragStart = [this] (SpectrumEQ::HandleType h) { outputEqOnHandleDragStart (h); };
    outputEq.onHandleDragEnd = [this] (SpectrumEQ::HandleType h) { outputEqOnHandleDragEnd (h); };
}

//==============================================================================
// Values reported while a handle is dragged.
void VarnuEditor::outputEqOnHpFreqChange (float hz) { ungesturedRealUnits ("io_hp_freq", hz); }
// Each drag value is written without a gesture of its own. The covering gesture is opened by
// outputEqOnHandleDragStart through parameterIdsForEqHandle, which must list this same id for the
// dragged handle.
void VarnuEditor::outputEqOnLpFreqChange (float hz) { ungesturedRealUnits ("io_lp_freq", hz); }
void VarnuEditor::outputEqOnLowGainChange (float dB) { ungesturedRealUnits ("io_eq_low", dB); }
void VarnuEditor::outputEqOnMidGainChange (float dB) { ungesturedRealUnits ("io_eq_mid", dB); }
void VarnuEditor::outputEqOnHighMidGainChange (float dB) { ungesturedRealUnits ("io_eq_himid", dB); }
void VarnuEditor::outputEqOnHighGainChange (float dB) { ungesturedRealUnits ("io_eq_high", dB); }
void VarnuEditor::outputEqOnLowQChange (float q) { ungesturedRealUnits ("io_eq_low_q", q); }
void VarnuEditor::outputEqOnMidQChange (float q) { ungesturedRealUnits ("io_eq_mid_q", q); }
void VarnuEditor::outputEqOnHighMidQChange (float q) { ungesturedRealUnits ("io_eq_himid_q", q); }
void VarnuEditor::outputEqOnHighQChange (float q) { ungesturedRealUnits ("io_eq_high_q", q); }
void VarnuEditor::outputEqOnLowFreqChange (float hz) { ungesturedRealUnits ("io_eq_low_freq", hz); }
void VarnuEditor::outputEqOnMidFreqChange (float hz) { ungesturedRealUnits ("io_eq_mid_freq", hz); }
void VarnuEditor::outputEqOnHighMidFreqChange (float hz) { ungesturedRealUnits ("io_eq_himid_freq", hz); }
void VarnuEditor::outputEqOnHighFreqChange (float hz) { ungesturedRealUnits ("io_eq_high_freq", hz); }
// The output gain is bracketed by the outputGain handle's drag, which maps to this same id.
void VarnuEditor::outputEqOnOutputGainChange (float dB) { ungesturedRealUnits ("io_output_gain", dB); }

// Baseline drags use bandBaselineIds, the same table parameterIdsForEqHandle returns for the
// baseline handles, so the bracketing gesture and the written value name one parameter.
void VarnuEditor::outputEqOnBandDynBaselineChange (int band, float baseline)
{
    // The baseline's range is 0..1, so the value is its own normalised value.
    if (isBand (band))
        ungesturedNormalised (bandBaselineIds[band], baseline);
}

//==============================================================================
// Clicks: each a complete gesture of its own.
void VarnuEditor::outputEqOnHpSlopeChange (int slope) { oneShotRealUnits ("io_hp_slope", (float) slope); }
// The integer slope is written as a float in real units, the same form the preset writes use.
void VarnuEditor::outputEqOnLpSlopeChange (int slope) { oneShotRealUnits ("io_lp_slope", (float) slope); }

// Writes only when both indices fit the table. Band 2, side 1 writes "io_eq_himid_shoulder_r",
// while band 4 or side 2 writes nothing.
void VarnuEditor::outputEqOnBandShoulderChange (int band, int side, float amount)
{
    if (isBand (band) && (side == 0 || side == 1))
        oneShotRealUnits (bandShoulderIds[band][side], amount);
}

// Side 0 writes the high-pass shoulder, and any other side value, not only 1, writes the low-pass
// shoulder.
void VarnuEditor::outputEqOnFilterShoulderChange (int side, float amount)
{
    oneShotRealUnits (side == 0 ? "io_hp_shoulder" : "io_lp_shoulder", amount);
}

// The dynamic switch is written as the normalised end values, 1 for on and 0 for off.
void VarnuEditor::outputEqOnBandDynamicChange (int band, bool on)
{
    if (isBand (band))
        oneShotNormalised (bandDynamicIds[band], on ? 1.0f : 0.0f);
}

// Bypass, like the difference switch below, is written as its normalised ends: 1 for on and 0 for
// off.
void VarnuEditor::outputEqOnBypassChange (bool on) { oneShotNormalised ("io_eq_bypass", on ? 1.0f : 0.0f); }

// PEAK only holds the display's own peak curve.
void VarnuEditor::outputEqOnPeakHoldChange (bool) {}

void VarnuEditor::outputEqOnDiffChange (bool on) { oneShotNormalised ("io_eq_diff", on ? 1.0f : 0.0f); }

// Turning AUTO on writes nothing here. Only the off case resets the make-up gain parameter to 0 in
// real units, as one complete gesture.
void VarnuEditor::outputEqOnAutoGainChange (bool on)
{
    // While AUTO is on the refresh timer keeps the make-up gain itself;
    // switching it off drops the offset at once.
    if (! on)
        oneShotRealUnits ("io_eq_auto_gain", 0.0f);
}

//==============================================================================
std::vector<const char*> VarnuEditor::parameterIdsForEqHandle (SpectrumEQ::HandleType handle)
{
    using HT = SpectrumEQ::HandleType;

    // Each handle maps to the parameters its drag can change. A band handle moves both gain and
    // frequency, so both are bracketed, while a band's left and right Q handles share that band's
    // single Q parameter.
    switch (handle)
    {
        case HT::hpFreq: return { "io_hp_freq" };
        case HT::lpFreq: return { "io_lp_freq" };
        case HT::lowBand: return { "io_eq_low", "io_eq_low_freq" };
        case HT::lowQLeft:
        case HT::lowQRight: return { "io_eq_low_q" };
        case HT::midBand: return { "io_eq_mid", "io_eq_mid_freq" };
        case HT::midQLeft:
        case HT::midQRight: return { "io_eq_mid_q" };
        case HT::highMidBand: return { "io_eq_himid", "io_eq_himid_freq" };
        case HT::highMidQLeft:
        case HT::highMidQRight: return { "io_eq_himid_q" };
        case HT::highBand: return { "io_eq_high", "io_eq_high_freq" };
        case HT::highQLeft:
        case HT::highQRight: return { "io_eq_high_q" };
        case HT::outputGain: return { "io_output_gain" };
        case HT::lowDynBaseline: return { bandBaselineIds[0] };
        case HT::midDynBaseline: return { bandBaselineIds[1] };
        case HT::highMidDynBaseline: return { bandBaselineIds[2] };
        case HT::highDynBaseline: return { bandBaselineIds[3] };
        // The shoulder handles are only ever clicked: their click carries its own gesture.
        case HT::none:
        case HT::hpShoulder:
        case HT::lpShoulder:
            break;
    }
    // The empty list means the drag brackets touch no parameter for these handles.
    return {};
}

// Opens one gesture per listed parameter before the drag's values arrive; for lowBand that is
// io_eq_low and io_eq_low_freq.
void VarnuEditor::outputEqOnHandleDragStart (SpectrumEQ::HandleType handle)
{
    for (auto* id : parameterIdsForEqHandle (handle))
        beginGesture (id);
}

// For the same handle this looks up the same table as the drag start, so it closes the ids that
// the start opened.
void VarnuEditor::outputEqOnHandleDragEnd (SpectrumEQ::HandleType handle)
{
    for (auto* id : parameterIdsForEqHandle (handle))
        endGesture (id);
}

// Applies the preset as 30 separate writes in eqPresetWrites order, each a complete gesture of its
// own.
void VarnuEditor::outputEqOnPresetSelected (int index)
{
    for (const auto& write : eqPresetWrites (index))
        oneShotRealUnits (write.parameterId, write.value);
}
