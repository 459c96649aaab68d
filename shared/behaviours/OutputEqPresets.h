#pragma once

#include <array>
#include <cstdint>

// The output equaliser's six presets ("Flat", "Bright", "Warm", "Mid Push",
// "Scoop", "Air"). The display's preset bar applies them, the factory presets
// take their equaliser shape from them, and the preset overlay recognises a
// stored preset's shape again by their band gains.
struct EqPresetRow
{
    struct Band
    {
        float frequency, q, gain;
    };

    float hpFrequency;
    std::int32_t hpSlope;
    float hpShoulder;
    float lpFrequency;
    std::int32_t lpSlope;
    float lpShoulder;
    Band bands[4];               // Low, Low-Mid, High-Mid, High
    float bandShoulders[8];      // per band: left, right
    std::uint8_t dynamic[4];     // per band: 0 or 1
};

inline constexpr int numEqPresets = 6;

inline constexpr EqPresetRow eqPresetTable[numEqPresets] = {
    // Flat: the parameters' defaults.
    { 20.0f, 0, 0.0f, 20000.0f, 0, 0.0f,
      { { 120.0f, 1.0f, 0.0f }, { 400.0f, 1.4f, 0.0f }, { 1500.0f, 1.4f, 0.0f }, { 4500.0f, 1.0f, 0.0f } },
      { 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    // Bright
    { 60.0f, 0, 4.0f, 20000.0f, 0, 0.0f,
      { { 120.0f, 0.8f, -1.5f }, { 400.0f, 1.0f, 0.0f }, { 2000.0f, 0.6f, 1.0f }, { 10000.0f, 0.4f, 3.0f } },
      { 0, 0, 0, 0, 0, 0, 0, 2 }, { 0, 0, 0, 0 } },
    // Warm
    { 30.0f, 0, 0.0f, 20000.0f, 0, 0.0f,
      { { 120.0f, 0.6f, 3.5f }, { 350.0f, 0.7f, 1.5f }, { 2500.0f, 1.5f, -4.5f }, { 4500.0f, 0.5f, -2.0f } },
      { 0, 0, 0, 0, 4, 4, 0, 0 }, { 0, 0, 1, 0 } },
    // Mid Push
    { 100.0f, 0, 2.0f, 16000.0f, 0, 0.0f,
      { { 200.0f, 0.8f, -1.0f }, { 800.0f, 0.7f, 3.5f }, { 2000.0f, 1.0f, 1.0f }, { 4500.0f, 0.9f, -3.0f } },
      { 0, 0, 6, 6, 0, 0, 0, 0 }, { 0, 0, 0, 1 } },
    // Scoop
    { 60.0f, 0, 2.0f, 14000.0f, 0, 4.0f,
      { { 110.0f, 0.9f, 5.0f }, { 450.0f, 1.0f, -5.0f }, { 1500.0f, 1.2f, -2.0f }, { 5500.0f, 0.8f, 5.0f } },
      { 0, 0, 6, 6, 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    // Air
    { 100.0f, 0, 4.0f, 20000.0f, 0, 0.0f,
      { { 90.0f, 1.0f, -5.0f }, { 400.0f, 0.8f, 0.0f }, { 1500.0f, 0.5f, 0.5f }, { 12000.0f, 0.35f, 4.0f } },
      { 0, 0, 0, 0, 0, 0, 0, 4 }, { 1, 0, 0, 0 } },
};

inline constexpr const char* eqPresetNames[numEqPresets] = { "Flat", "Bright", "Warm", "Mid Push", "Scoop", "Air" };

// One parameter write of a preset: the parameter and its value in real units.
struct EqPresetWrite
{
    const char* parameterId;
    float value;
};

inline constexpr int numEqPresetWrites = 30;

// The writes that apply preset `index` (limited to 0..5), in the row's field
// order: the filters, each band's frequency, Q and gain, the eight band
// shoulders, the four dynamic flags as 0 or 1.
std::array<EqPresetWrite, numEqPresetWrites> eqPresetWrites (int index);
