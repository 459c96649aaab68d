#pragma once

// The input and output settings that a preset recall keeps, so that switching
// presets never changes how loud the instrument comes in or the output goes out.
struct InputOutputSettings
{
    float inputGain = 0.0f;  // dB, io_input_gain
    float inputLevel = 0.5f; // 0..1, io_input_level
    float inputPivot = 0.5f; // 0..1, io_input_pivot
    float outputGain = 0.0f; // dB, io_output_gain
    int inputMode = 0;       // io_input_mode
};
