/*
 * Keeps one fixed table that describes every parameter of the processor and offers three ways into
 * it: by ParamId through spec, as the whole table through rows, and by string ID through indexOf.
 * The string lookup never scans the table. Instead it binary-searches a second array of row
 * indices, which is sorted by ID once, on the first lookup, and kept in a function-local static
 * for the rest of the run. makeParameter turns any one row into a JUCE parameter object of the
 * matching kind, with ownership passing to the caller. Apart from that one-time sort, every
 * function here only reads constant data.
 */
#include "shared/processor/ParameterCatalogue.h"

#include <algorithm>
#include <cstring>

namespace
{
using Kind = ParameterSpec::Kind;

// ID, display name, kind, start, end, interval, skew, default, host-visible.
// Rows stand in creation order; the host sees the host-visible ones in this
// order. The band and filter shoulders are named "Output EQ " / "Output "
// followed by their own ID, the preset triggers "Preset N Trigger".
const std::array<ParameterSpec, kNumParameters> kRows { {
    { "bias", "BIAS", Kind::Float, 0.0f, 1.0f, 0.001f, 2.4094f, 0.75f, true },
    { "volume", "VOLUME", Kind::Float, 0.0f, 0.5f, 0.001f, 0.5f, 0.2f, true },
    { "vcc", "Vcc", Kind::Float, 5.0f, 15.0f, 0.1f, 1.0f, 9.0f, false },
    { "r_coll_k", "R Collector", Kind::Float, 0.1f, 10.0f, 0.1f, 1.0f, 4.7f, false },
    { "beta", "Beta (hFE)", Kind::Float, 100.0f, 800.0f, 1.0f, 1.0f, 701.0f, false },
    { "c_input_nf", "Fuzzy", Kind::Float, 0.01f, 10.0f, 0.001f, 0.175f, 0.2f, true },
    { "c_output_nf", "C Output", Kind::Float, 10.0f, 470.0f, 1.0f, 1.0f, 470.0f, false },
    { "c_bypass_uf", "C Bypass", Kind::Float, 0.1f, 1000.0f, 0.1f, 0.4f, 100.0f, false },
    { "diode_type", "Diode Type", Kind::Int, 0.0f, 4.0f, 1.0f, 1.0f, 1.0f, false },
    { "asymmetry", "Asymmetry", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.79f, false },
    { "tone", "TONE", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.346f, false },
    { "master_vol", "Master Volume", Kind::Float, 0.0f, 2.0f, 0.001f, 1.0f, 1.0f, true },
    { "gate_thresh", "Gate Threshold", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "circuit_parascap", "Parasitic Cap", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.272f, false },
    { "circuit_creamy", "Creamy", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "circuit_preclip_lpf", "Pre-Clip LPF", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.167f, false },
    { "circuit_mid_gain", "Mid", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "circuit_mid_freq", "Mid Freq", Kind::Float, 200.0f, 2000.0f, 1.0f, 0.5f, 749.0f, false },
    { "circuit_tight", "Tight", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "circuit_tight_hp_freq", "Tight Pre Freq", Kind::Float, 80.0f, 500.0f, 1.0f, 0.5f, 223.0f, false },
    { "circuit_post_low_freq", "Post Low Freq", Kind::Float, 40.0f, 250.0f, 1.0f, 0.5f, 150.0f, false },
    { "circuit_soft_knee", "Soft Knee", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, false },
    { "circuit_robot", "Robot", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    { "circuit_osrate", "Sample Rate", Kind::Int, 0.0f, 3.0f, 1.0f, 1.0f, 3.0f, false },
    { "circuit_dcblock", "DC Blocker", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "circuit_idle_squelch", "Idle Squelch", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "circuit_os_filter_type", "OS Filter", Kind::Int, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "circuit_sag_on", "Drive Sag", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "circuit_sag_depth", "Sag Depth", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.4f, false },
    { "circuit_sag_attack_ms", "Sag Attack (ms)", Kind::Float, 1.0f, 30.0f, 0.5f, 1.0f, 4.0f, false },
    { "circuit_sag_release_ms", "Sag Release (ms)", Kind::Float, 20.0f, 500.0f, 1.0f, 1.0f, 91.0f, false },
    { "circuit_asym_wobble_on", "Asym Wobble", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "circuit_asym_wobble_depth", "Wobble Depth", Kind::Float, 0.0f, 0.05f, 0.001f, 1.0f, 0.025f, false },
    { "circuit_asym_wobble_rate", "Wobble Rate (Hz)", Kind::Float, 0.05f, 1.0f, 0.01f, 1.0f, 0.13f, false },
    { "circuit_auto_makeup", "Auto Makeup", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.6f, false },
    { "circuit_hf_tame", "HF Tame", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, false },
    { "circuit_clip_type", "Clip Type", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, true },
    { "circuit_diode_adaa", "Diode ADAA Mode (DEV)", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "circuit_diode_softness", "Diode Softness (DEV)", Kind::Float, 0.3f, 3.0f, 0.01f, 1.0f, 0.3f, false },
    { "circuit_asymmetry", "Clip Asymmetry", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "circuit_miller_mode", "Miller Mode", Kind::Int, 0.0f, 3.0f, 1.0f, 1.0f, 2.0f, false },
    { "bypass", "Bypass", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
    { "drive_on", "Drive", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "phase_inv", "Phase Inv", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "dbl_on", "Doubling", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "dbl_spread", "Doubling Spread", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "dbl_delay", "Doubling Delay", Kind::Float, 5.0f, 50.0f, 0.1f, 1.0f, 18.0f, false },
    { "dbl_side", "Doubling Side (R)", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "comp_thresh", "Comp Threshold", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "comp_blend", "Comp Blend", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, true },
    { "comp_sustain", "Comp Sustain", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "comp_type", "Comp Type", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, true },
    { "comp_knee_soft", "Comp Knee Soft", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "comp_sc_hp_freq", "Comp Sidechain HP", Kind::Float, 20.0f, 500.0f, 1.0f, 0.5f, 80.0f, true },
    { "comp_sc_lp_freq", "Comp Sidechain LP", Kind::Float, 1000.0f, 20000.0f, 1.0f, 0.5f, 20000.0f, true },
    { "comp_magic_sc_hp", "Magic SC HP", Kind::Float, 20.0f, 500.0f, 1.0f, 0.5f, 150.0f, false },
    { "comp_magic_pre_freq", "Magic Pre EQ Freq", Kind::Float, 100.0f, 1000.0f, 1.0f, 0.5f, 350.0f, false },
    { "comp_magic_pre_db", "Magic Pre EQ dB", Kind::Float, -6.0f, 0.0f, 0.1f, 1.0f, -1.5f, false },
    { "comp_magic_post_freq", "Magic Post EQ Freq", Kind::Float, 1000.0f, 10000.0f, 1.0f, 0.5f, 4500.0f, false },
    { "comp_magic_post_db", "Magic Post EQ dB", Kind::Float, 0.0f, 6.0f, 0.1f, 1.0f, 2.0f, false },
    { "comp_magic_knee", "Magic Knee", Kind::Float, 0.0f, 40.0f, 0.1f, 1.0f, 20.0f, false },
    { "comp_magic_ratio", "Magic Ratio", Kind::Float, 1.1f, 4.0f, 0.1f, 1.0f, 2.0f, false },
    { "comp_magic_fast_rel", "Magic Fast Release", Kind::Float, 10.0f, 200.0f, 1.0f, 1.0f, 50.0f, false },
    { "comp_magic_slow_rel", "Magic Slow Release", Kind::Float, 100.0f, 2000.0f, 1.0f, 1.0f, 500.0f, false },
    { "comp_magic_crest", "Magic Crest Factor", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.7f, false },
    { "comp_magic_sat", "Magic Saturation", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.3f, false },
    { "amp_mix", "Amp Mix", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, false },
    { "amp_volume", "Amp Volume", Kind::Float, 0.0f, 10.0f, 0.001f, 1.0f, 1.0f, true },
    { "amp_preamp_gain", "Preamp Gain", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, true },
    { "amp_preamp_vol", "Preamp Volume", Kind::Float, 0.0f, 2.0f, 0.001f, 0.3f, 1.0f, true },
    { "amp_power_drive", "Power Drive", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, true },
    { "amp_bass", "Amp Bass", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "amp_mid", "Amp Mid", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "amp_treble", "Amp Treble", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "amp_cab_mic", "Cab Mic Position", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "amp_presence", "Presence", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "amp_depth", "Depth", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "amp_character", "Amp Character", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_channel", "Amp Channel", Kind::Int, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "amp_ch2_extreme", "CH2 Extreme", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    { "amp_power_grid_clamp", "Power Grid Clamp", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_cab_size", "Amp Cab Size", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, true },
    { "amp_mic_type", "Amp Mic Type", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, true },
    { "amp_cab_lo", "Cab LPF Min", Kind::Float, 1000.0f, 6000.0f, 10.0f, 1.0f, 4230.0f, false },
    { "amp_cab_hi", "Cab LPF Max", Kind::Float, 5000.0f, 16000.0f, 10.0f, 1.0f, 11000.0f, false },
    { "amp_cl_pi_offset", "PI Bias Offset", Kind::Float, 0.0f, 0.3f, 0.001f, 1.0f, 0.052f, false },
    { "amp_cl_pi_drive", "PI Drive", Kind::Float, 0.5f, 4.0f, 0.01f, 1.0f, 1.71f, false },
    { "amp_cl_pt_drive", "Power Tube Drive", Kind::Float, 0.5f, 4.0f, 0.01f, 1.0f, 0.97f, false },
    { "amp_cl_sag_depth", "Sag Depth", Kind::Float, 0.0f, 5.0f, 0.01f, 1.0f, 2.65f, false },
    { "amp_cl_sag_attack", "Sag Attack", Kind::Float, 0.5f, 20.0f, 0.1f, 0.5f, 3.0f, false },
    { "amp_cl_sag_release", "Sag Release", Kind::Float, 20.0f, 500.0f, 1.0f, 0.5f, 120.0f, false },
    { "amp_cl_bias_shift", "Dyn Bias Shift", Kind::Float, 0.0f, 0.3f, 0.001f, 1.0f, 0.126f, false },
    { "amp_cl_hpf_freq", "Pre-Power HPF", Kind::Float, 40.0f, 200.0f, 1.0f, 0.5f, 104.0f, false },
    { "amp_cl_hpf_db", "Pre-Power Cut dB", Kind::Float, 0.0f, 12.0f, 0.1f, 1.0f, 5.8f, false },
    { "amp_nfb_gain", "NFB Amount", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.15f, false },
    { "amp_nfb_freq", "NFB LPF (Hz)", Kind::Float, 500.0f, 8000.0f, 10.0f, 0.5f, 4000.0f, false },
    { "amp_pt_asymmetry", "PT Asymmetry", Kind::Float, 0.0f, 0.1f, 0.001f, 1.0f, 0.03f, false },
    { "amp_ot_hpf", "OT HPF (Hz)", Kind::Float, 20.0f, 100.0f, 1.0f, 1.0f, 40.0f, false },
    { "amp_ot_lpf", "OT LPF (Hz)", Kind::Float, 6000.0f, 16000.0f, 100.0f, 0.5f, 12000.0f, false },
    { "amp_cab_comp_db", "Cab Comp Max (dB)", Kind::Float, 0.0f, 3.0f, 0.01f, 1.0f, 0.8f, false },
    { "amp_cab_comp_rel", "Cab Comp Release (ms)", Kind::Float, 200.0f, 3000.0f, 10.0f, 0.5f, 1000.0f, false },
    { "amp_hyst_k", "Hysteresis K", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.2f, false },
    { "amp_thump_mix", "Thump Mix", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.25f, false },
    { "amp_early_mix", "Early Ref Mix", Kind::Float, 0.0f, 0.3f, 0.001f, 1.0f, 0.09f, true },
    { "amp_mic_angle", "Mic Angle", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "amp_oversample", "Amp Oversample", Kind::Int, 0.0f, 3.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_aa_freq", "Anti-Alias LPF (Hz)", Kind::Float, 0.0f, 22000.0f, 10.0f, 0.5f, 0.0f, false },
    { "amp_aa_on", "Anti-Alias Enable", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_dc_freq", "DC Block Freq (Hz)", Kind::Float, 1.0f, 80.0f, 0.5f, 0.5f, 15.0f, false },
    { "amp_dc_on", "DC Block Enable", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_nl_curve_pre", "Pre Curve", Kind::Int, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_nl_curve_power", "Power Curve", Kind::Int, 0.0f, 4.0f, 1.0f, 1.0f, 2.0f, false },
    { "amp_pre_first_stage_curve", "First Stage Curve", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_pi_curve", "PI Curve", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_pentode_vsg", "Pentode Vsg", Kind::Float, 200.0f, 300.0f, 1.0f, 1.0f, 230.0f, false },
    { "amp_nfb_method", "NFB Method", Kind::Int, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_nfb_iterations", "NFB Iter", Kind::Int, 1.0f, 8.0f, 1.0f, 1.0f, 5.0f, false },
    { "amp_nfb_solver", "NFB Solver", Kind::Int, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_adaa", "Amp ADAA", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_pentode_adaa", "Pentode ADAA", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_ot_feedback", "OT Magnetic Memory", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_miller_mode", "AMP Miller Mode", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 2.0f, false },
    { "amp_cone_breakup", "Cone Breakup", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_ltp_imbalance", "LTP Imbalance", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_ltp_imb_black", "LTP Imb Black", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.02f, false },
    { "amp_ltp_imb_thirty", "LTP Imb Thirty", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.04f, false },
    { "amp_ltp_imb_plexi", "LTP Imb Plexi", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.12f, false },
    { "amp_ltp_imb_recto", "LTP Imb Modern", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.03f, false },
    { "amp_ltp_imb_match", "LTP Imb Match", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.12f, false },
    { "amp_swell_bloom", "Swell/Bloom", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_bias_excursion", "Bias Excursion", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_ot_leakage", "OT Leakage Resonance", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_micro_crossover", "Micro Crossover", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_nfb_hf_rolloff", "NFB HF Roll-off", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_mid_scoop", "Blackface Mid Scoop", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
    { "amp_pre_pi_hpf", "Pre-PI Tightening HPF", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_legacy_dc", "Legacy DC Re-Centre", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    { "auto_gain_on", "Auto-Gain", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    { "amp_rl_mode", "Reactive Load Mode", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_rl_freq", "RL Freq", Kind::Float, 50.0f, 200.0f, 0.5f, 0.5f, 90.0f, false },
    { "amp_rl_depth_db", "RL Depth", Kind::Float, -40.0f, 0.0f, 0.1f, 1.0f, -12.0f, false },
    { "amp_rl_q", "RL Q", Kind::Float, 0.5f, 8.0f, 0.05f, 1.0f, 2.5f, false },
    { "amp_bright_cap", "Bright Cap", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_input_hp", "Input HP", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "amp_voicing", "Amp Voicing", Kind::Int, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, true },
    { "rev_mix", "Reverb Mix", Kind::Float, 0.0f, 1.0f, 0.001f, 0.625f, 0.146f, true },
    { "rev_type", "Reverb Type", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, true },
    { "rev_decay", "Reverb Decay", Kind::Float, 0.1f, 10.0f, 0.01f, 0.5f, 3.0f, true },
    { "rev_color", "Reverb Color", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "rev_highcut", "Reverb High Cut", Kind::Float, 1000.0f, 20000.0f, 1.0f, 0.5f, 20000.0f, true },
    { "rev_lowcut", "Reverb Low Cut", Kind::Float, 20.0f, 500.0f, 1.0f, 0.5f, 150.0f, true },
    { "rev_predelay", "Reverb Pre-Delay", Kind::Float, 0.0f, 200.0f, 0.1f, 0.5f, 20.0f, true },
    { "rev_stereo", "Reverb Stereo Widen", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "rev_disp_coeff", "Spring Dispersion Coeff", Kind::Float, -0.9f, -0.1f, 0.001f, 1.0f, -0.423f, false },
    { "rev_disp_coeff_spread", "Dispersion Coeff Spread", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.429f, false },
    { "rev_boing_depth", "Boing Depth (ms)", Kind::Float, 0.0f, 3.0f, 0.001f, 1.0f, 0.0f, false },
    { "rev_chirp_lpf", "Chirp LPF Base (Hz)", Kind::Float, 500.0f, 12000.0f, 1.0f, 0.5f, 3492.0f, false },
    { "rev_fdn_damp", "FDN Damping (Hz)", Kind::Float, 1000.0f, 10000.0f, 1.0f, 0.5f, 2620.0f, false },
    { "rev_hall_lfo_depth", "Hall LFO Depth (ms)", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.175f, false },
    { "rev_spring_delay_a", "Spring Delay A (ms)", Kind::Float, 0.05f, 0.5f, 0.001f, 1.0f, 0.218f, false },
    { "rev_spring_delay_b", "Spring Delay B (ms)", Kind::Float, 0.05f, 0.5f, 0.001f, 1.0f, 0.327f, false },
    { "rev_spring_lfo_depth", "Spring LFO Depth (ms)", Kind::Float, 0.0f, 0.3f, 0.001f, 1.0f, 0.034f, true },
    { "rev_spring_drive", "Spring Drive", Kind::Float, 1.0f, 3.0f, 0.01f, 1.0f, 1.04f, false },
    { "rev_spring_emph", "Spring Emph HP (Hz)", Kind::Float, 100.0f, 5000.0f, 1.0f, 0.5f, 2656.0f, false },
    { "rev_chirp_predelay", "Chirp Pre-Delay (ms)", Kind::Float, 0.5f, 8.0f, 0.01f, 1.0f, 2.6f, false },
    { "rev_fdn_ap_coeff", "FDN AP Coeff", Kind::Float, 0.3f, 0.7f, 0.001f, 1.0f, 0.419f, false },
    { "rev_er_gain", "ER Gain Scale", Kind::Float, 0.0f, 1.5f, 0.001f, 1.0f, 0.11f, false },
    { "rev_spring_fdn_mod", "Spring FDN Mod (ms)", Kind::Float, 0.0f, 0.5f, 0.001f, 1.0f, 0.0f, false },
    { "rev_shimmer", "Reverb Shimmer", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "rev_shimmer_makeup", "Shimmer Makeup", Kind::Float, 1.0f, 5.0f, 0.01f, 1.0f, 2.5f, false },
    { "rev_shimmer_return_gain", "Shimmer Return Gain", Kind::Float, 1.0f, 8.0f, 0.01f, 1.0f, 5.0f, false },
    { "rev_disp_stages", "Disp Stages", Kind::Float, 6.0f, 128.0f, 1.0f, 1.0f, 48.0f, false },
    { "rev_chirp_mix", "Chirp Mix", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.194f, false },
    { "rev_chirp_level", "Chirp Level", Kind::Float, 0.0f, 1.5f, 0.001f, 1.0f, 0.029f, false },
    { "rev_emph_blend", "Emph HP Blend", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.098f, false },
    { "rev_boing_release", "Boing Release (ms)", Kind::Float, 20.0f, 2000.0f, 1.0f, 0.5f, 22.0f, false },
    { "rev_boing_gain", "Boing Gain", Kind::Float, 1.0f, 20.0f, 0.1f, 0.5f, 3.4f, false },
    { "rev_boing_hold", "Boing Hold (ms)", Kind::Float, 0.0f, 50.0f, 0.1f, 1.0f, 5.6f, false },
    { "rev_boing_curve", "Boing Curve", Kind::Float, 1.0f, 5.0f, 0.01f, 1.0f, 4.02f, false },
    { "rev_chirp_lpf_poles", "Chirp LPF Poles", Kind::Float, 1.0f, 2.0f, 1.0f, 1.0f, 2.0f, false },
    { "rev_chirp_lpf_peak", "Chirp LPF Peak (Hz)", Kind::Float, 2000.0f, 12000.0f, 1.0f, 0.5f, 7216.0f, false },
    { "rev_body_lpf", "Body LPF to FDN (Hz)", Kind::Float, 300.0f, 20000.0f, 1.0f, 0.5f, 429.0f, false },
    { "rev_xducer_freq", "Transducer Freq (Hz)", Kind::Float, 1500.0f, 6000.0f, 1.0f, 0.5f, 2889.0f, false },
    { "rev_xducer_q", "Transducer Q", Kind::Float, 0.5f, 10.0f, 0.1f, 0.5f, 0.9f, false },
    { "io_input_gain", "Input Gain", Kind::Float, -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, false },
    { "io_input_level", "Input Level", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "io_input_mode", "Input Mode", Kind::Int, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    { "io_input_pivot", "Input Pivot", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, false },
    { "io_input_studio_boost", "Studio Boost", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_input_boost_bright", "Studio Boost - Bright (SW1)", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_input_boost_fat", "Studio Boost - Fat (SW2)", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
    { "io_vgv_amount", "Virtual Gt Vol", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, true },
    { "io_boost_amount", "Boost Amount", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "io_output_gain", "Output Gain", Kind::Float, -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_limiter_sc_hp", "Limiter SC HPF", Kind::Float, 30.0f, 200.0f, 1.0f, 0.5f, 60.0f, false },
    { "io_hp_freq", "High-Pass Freq", Kind::Float, 20.0f, 1000.0f, 1.0f, 0.35f, 20.0f, true },
    { "io_lp_freq", "Low-Pass Freq", Kind::Float, 1000.0f, 20000.0f, 1.0f, 0.35f, 20000.0f, true },
    { "io_eq_low", "Output EQ Low", Kind::Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_mid", "Output EQ Low-Mid", Kind::Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_high", "Output EQ High", Kind::Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_himid", "Output EQ High-Mid", Kind::Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_hp_slope", "HPF Slope", Kind::Int, 0.0f, 4.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_lp_slope", "LPF Slope", Kind::Int, 0.0f, 4.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_eq_low_q", "Output EQ Low Q", Kind::Float, 0.3f, 5.0f, 0.01f, 0.5f, 1.0f, true },
    { "io_eq_mid_q", "Output EQ Low-Mid Q", Kind::Float, 0.3f, 5.0f, 0.01f, 0.5f, 1.4f, true },
    { "io_eq_high_q", "Output EQ High Q", Kind::Float, 0.3f, 5.0f, 0.01f, 0.5f, 1.0f, true },
    { "io_eq_himid_q", "Output EQ High-Mid Q", Kind::Float, 0.3f, 5.0f, 0.01f, 0.5f, 1.4f, true },
    { "io_eq_low_freq", "Output EQ Low Freq", Kind::Float, 20.0f, 500.0f, 1.0f, 0.5f, 120.0f, true },
    { "io_eq_mid_freq", "Output EQ Low-Mid Freq", Kind::Float, 120.0f, 1200.0f, 1.0f, 0.5f, 400.0f, true },
    { "io_eq_high_freq", "Output EQ High Freq", Kind::Float, 2000.0f, 18000.0f, 1.0f, 0.5f, 4500.0f, true },
    { "io_eq_himid_freq", "Output EQ High-Mid Freq", Kind::Float, 500.0f, 8000.0f, 1.0f, 0.5f, 1500.0f, true },
    { "io_eq_low_shoulder_l", "Output EQ io_eq_low_shoulder_l", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_low_shoulder_r", "Output EQ io_eq_low_shoulder_r", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_mid_shoulder_l", "Output EQ io_eq_mid_shoulder_l", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_mid_shoulder_r", "Output EQ io_eq_mid_shoulder_r", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_high_shoulder_l", "Output EQ io_eq_high_shoulder_l", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_high_shoulder_r", "Output EQ io_eq_high_shoulder_r", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_himid_shoulder_l", "Output EQ io_eq_himid_shoulder_l", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_himid_shoulder_r", "Output EQ io_eq_himid_shoulder_r", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_hp_shoulder", "Output io_hp_shoulder", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_lp_shoulder", "Output io_lp_shoulder", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 0.0f, true },
    { "io_eq_bypass", "Output EQ Bypass", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_eq_low_dynamic", "Output EQ Low Dynamic", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_eq_mid_dynamic", "Output EQ Low-Mid Dynamic", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_eq_high_dynamic", "Output EQ High Dynamic", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_eq_himid_dynamic", "Output EQ High-Mid Dynamic", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_eq_low_dyn_baseline", "Output EQ Low Dyn Baseline", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "io_eq_mid_dyn_baseline", "Output EQ Low-Mid Dyn Baseline", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "io_eq_high_dyn_baseline", "Output EQ High Dyn Baseline", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "io_eq_himid_dyn_baseline", "Output EQ High-Mid Dyn Baseline", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "io_eq_diff", "Output EQ Diff", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "io_eq_auto_gain", "Output EQ Auto-Gain Offset", Kind::Float, -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, true },
    { "dly_time", "Delay Time", Kind::Float, 20.0f, 2000.0f, 0.1f, 0.35f, 350.0f, true },
    { "dly_feedback", "Delay Feedback", Kind::Float, 0.0f, 0.95f, 0.001f, 1.0f, 0.4f, true },
    { "dly_mix", "Delay Mix", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, true },
    { "dly_character", "Delay Character", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, true },
    { "dly_stereo", "Delay Stereo Widen", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, true },
    { "dly_pingpong", "Delay Ping-Pong", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "dly_sync", "Delay Tempo Sync", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "dly_bpm", "Delay BPM", Kind::Float, 40.0f, 300.0f, 0.1f, 1.0f, 120.0f, true },
    { "dly_note_div", "Delay Note Division", Kind::Int, 0.0f, 4.0f, 1.0f, 1.0f, 0.0f, true },
    { "dly_host_bpm", "Delay Host BPM Follow", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "dly_duck_on", "Delay Ducking", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "dly_duck_amount", "Ducking Amount", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, true },
    { "dly_duck_thresh", "Ducking Threshold", Kind::Float, 0.001f, 0.5f, 0.001f, 0.5f, 0.03f, false },
    { "dly_duck_attack", "Ducking Attack (ms)", Kind::Float, 1.0f, 100.0f, 0.1f, 0.5f, 5.0f, false },
    { "dly_duck_release", "Ducking Release (ms)", Kind::Float, 20.0f, 1000.0f, 1.0f, 0.5f, 250.0f, false },
    { "dly_wow_depth", "Wow Depth (ms)", Kind::Float, 0.0f, 3.0f, 0.01f, 1.0f, 2.45f, false },
    { "dly_wow_rate", "Wow Rate (Hz)", Kind::Float, 0.1f, 2.0f, 0.01f, 1.0f, 0.54f, false },
    { "dly_flutter_depth", "Flutter Depth (ms)", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.09f, false },
    { "dly_flutter_rate", "Flutter Rate (Hz)", Kind::Float, 1.0f, 15.0f, 0.1f, 1.0f, 6.8f, false },
    { "dly_sat", "Saturation", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.45f, false },
    { "dly_head_bump_freq", "Head Bump Freq (Hz)", Kind::Float, 40.0f, 300.0f, 1.0f, 0.5f, 100.0f, false },
    { "dly_head_bump_db", "Head Bump (dB)", Kind::Float, 0.0f, 8.0f, 0.1f, 1.0f, 3.0f, false },
    { "dly_hicut", "High-Cut Freq (Hz)", Kind::Float, 1000.0f, 12000.0f, 1.0f, 0.5f, 3721.0f, false },
    { "dly_locut", "Low-Cut Freq (Hz)", Kind::Float, 20.0f, 300.0f, 1.0f, 0.5f, 127.0f, false },
    { "dly_mod_depth", "Mod Depth (ms)", Kind::Float, 0.0f, 2.0f, 0.01f, 1.0f, 0.05f, false },
    { "dly_mod_rate", "Mod Rate (Hz)", Kind::Float, 0.1f, 5.0f, 0.01f, 1.0f, 0.81f, false },
    { "dly_noise", "Noise Level", Kind::Float, 0.0f, 0.003f, 0.0001f, 1.0f, 0.0015f, false },
    { "dly_interp_mode", "Delay Interp", Kind::Int, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "comp_on", "Compressor On", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "chain_comp_first", "Chain Comp First", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "comp_db_smooth", "Comp dB Smoothing", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "drive_amp_match", "Drive Amp Match", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
    { "amp_auto_mic", "Auto Mic", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
    { "amp_on", "Amp On", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
    { "dly_on", "Delay On", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "dly_tap_trigger", "Delay TAP Trigger", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "rev_on", "Reverb On", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
    { "preset_trigger_1", "Preset 1 Trigger", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "preset_trigger_2", "Preset 2 Trigger", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "preset_trigger_3", "Preset 3 Trigger", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "preset_trigger_4", "Preset 4 Trigger", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "preset_trigger_5", "Preset 5 Trigger", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "tuner_mute_on", "Tuner Mute", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true },
    { "tuner_ref_pitch", "Tuner Reference Pitch", Kind::Float, 430.0f, 450.0f, 1.0f, 1.0f, 440.0f, false },
    { "tuner_sweet", "Sweetened Tuning", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    { "tuner_mpm_on", "Tuner MPM Engine", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    { "pro_topology", "Pro Topology", Kind::Int, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, false },
    { "pro_par_mix", "Pro Layer Amount", Kind::Float, 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f, false },
    { "pro_layer_bias", "Pro Layer Drive", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.4f, false },
    { "pro_layer_robot", "Pro Layer Robot", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    { "pro_inter_trim_db", "Pro Series Trim", Kind::Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, false },
    { "pro_layer_level_db", "Pro Layer Level", Kind::Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, false },
} };

// Row indices sorted by ID for allocation-free lookups by string.
const std::array<std::int16_t, kNumParameters>& sortedIndices() noexcept
{
    // This is a function-local static set up by a lambda that is called at once. The language runs
    // that lambda once, on the first call, even if several threads make that first call together,
    // and each later call returns the same array. So the sorting cost falls on whichever call to
    // indexOf comes first, and no lookup after that sorts or allocates.
    static const auto sorted = []
    {
        // Indices are stored as int16_t to keep the array small. That works only while the table
        // has fewer than 32768 rows. A larger table would wrap in the cast below, and every lookup
        // would then return wrong rows.
        std::array<std::int16_t, kNumParameters> s {};
        // Filling the array with 0, 1, 2 and so on before sorting means each entry still names its
        // original row in kRows after the sort. That original row number is what indexOf returns
        // to its callers.
        for (int i = 0; i < kNumParameters; ++i)
            s[(size_t) i] = (std::int16_t) i;
        // Rows are ordered by strcmp on their IDs, which compares bytes. So "amp_bass" sorts
        // before "amp_bias_excursion", because 'a' is less than 'i' at the sixth character, and
        // "amp" would sort before both. The comparator in indexOf must use this same ordering, or
        // the binary search gives wrong answers. IDs have to be unique. std::sort is not stable,
        // so two rows with one ID would end up side by side in an unspecified order, and a lookup
        // could return either of them.
        std::sort (s.begin(), s.end(), [] (std::int16_t a, std::int16_t b)
                   { return std::strcmp (kRows[(size_t) a].id, kRows[(size_t) b].id) < 0; });
        // The sorted array becomes the value of the static, and the lambda never runs again.
        return s;
    }();
    // This returns a reference to the static, which stays valid for the rest of the program, so
    // callers never hold or copy their own array.
    return sorted;
}
} // namespace

namespace ParameterCatalogue
{
// This reads the row at the position that toIndex gives for the enum value. The enum's order
// therefore has to match the row order of kRows one for one. The index goes into the array without
// a range check, so it must lie between 0 and kNumParameters - 1.
const ParameterSpec& spec (ParamId id) noexcept { return kRows[(size_t) toIndex (id)]; }

// This returns the whole table in creation order, hidden rows included. Picking out the rows whose
// last field, the host-visible flag, is set is left to whoever reads the table.
const std::array<ParameterSpec, kNumParameters>& rows() noexcept { return kRows; }

// Maps a parameter ID string to its row index in kRows, or returns -1 when no row has exactly that
// ID. For example, "bias" gives 0, since it is the first row. "amp" gives -1: the search stops at
// the first ID not less than "amp", which is "amp_aa_freq", and the exact comparison afterwards
// fails. Matching is case-sensitive and covers the whole string, so a prefix or a different case
// of a known ID also gives -1.
int indexOf (juce::StringRef parameterId) noexcept
{
    // Takes the raw null-terminated bytes behind the StringRef. strcmp below can then compare them
    // with the table's IDs directly, without building a juce::String or allocating anything.
    const char* key = parameterId.text.getAddress();
    // A null text pointer cannot be passed to strcmp, so it is treated as an unknown ID and gets
    // the same -1 as a missing one.
    if (key == nullptr)
        return -1;

    // The first call here triggers the one-time sort of the index array. Every later call only
    // reads the sorted indices.
    const auto& sorted = sortedIndices();
    // lower_bound calls this comparator as (element, key). It needs the comparator to say whether
    // the row's ID is less than the key, using the same strcmp ordering the sort used. It returns
    // the first position whose ID is not less than the key, after about log2 of the row count
    // comparisons.
    auto it = std::lower_bound (sorted.begin(), sorted.end(), key, [] (std::int16_t row, const char* k)
                                { return std::strcmp (kRows[(size_t) row].id, k) < 0; });
    // lower_bound on its own only finds where the key would go. For a missing key it lands on the
    // next larger ID, or on end when the key sorts after every ID. Both the end check and the
    // exact strcmp are therefore needed before the row is accepted.
    if (it != sorted.end() && std::strcmp (kRows[(size_t) *it].id, key) == 0)
        return *it;
    // This is reached for any string that is not exactly one of the table's IDs. Callers must
    // check for -1 before using the result to index rows.
    return -1;
}

// Builds a new JUCE parameter from one row and hands ownership to the caller through the
// unique_ptr. Which parameter class comes back depends only on the row's kind. The display name is
// used as it stands. Rows that share a name, such as the two "Sag Depth" rows, give two parameters
// with the same name but different IDs.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& row)
{
    // The row's ID becomes the JUCE parameter ID, the same string that indexOf searches for. Every
    // parameter gets version hint 0.
    const juce::ParameterID pid { row.id, 0 };

    // Bool and Int rows return inside the switch. Float rows, and any kind value not listed, leave
    // the switch and are built as floats below.
    switch (row.kind)
    {
        case Kind::Bool:
            // A bool parameter has no range, so start, end, interval and skew are not used. The
            // default counts as on when it is above 0.5, which turns the table's 0.0 and 1.0 into
            // false and true. For example, "bypass" has a default of 1.0, so it starts on.
            return std::make_unique<juce::AudioParameterBool> (pid, row.name, row.defaultValue > 0.5f);

        case Kind::Int:
            // The float bounds and the default are cast to int, which truncates toward zero, so
            // the table stores whole numbers for these rows. For example, "circuit_osrate" becomes
            // a choice of 0 to 3 that starts at 3. Interval and skew are ignored, since the
            // integer parameter always steps by one.
            return std::make_unique<juce::AudioParameterInt> (pid, row.name, (int) row.start, (int) row.end,
                                                              (int) row.defaultValue);

        // Float rows take the range-based path after the switch, which uses all four range numbers
        // from the row.
        case Kind::Float:
        // Any other kind value falls back to a float parameter, so the function always returns an
        // object and never null.
        default:
            // Leaves the switch so that the range code below runs for float rows.
            break;
    }

    // A linear row takes the three-number range form, any other the four-number form.
    const auto range = juce::exactlyEqual (row.skew, 1.0f)
                           ? juce::NormalisableRange<float> (row.start, row.end, row.interval)
                           : juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew);
    // With a skew other than 1, JUCE maps a normalised position p to start + (end - start) *
    // p^(1/skew), and values snap to the interval. Take "volume", with range 0 to 0.5 and skew
    // 0.5. The middle of the control, p = 0.5, gives 0.5 * 0.25 = 0.125, so the lower values get
    // more of the control's travel. Its default of 0.2 sits at p of about 0.63. A skew above 1, as
    // on "bias", bends the curve the other way.
    return std::make_unique<juce::AudioParameterFloat> (pid, row.name, range, row.defaultValue);
}
} // namespace ParameterCatalogue
