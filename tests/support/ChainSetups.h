#pragma once

// Parameter settings shared by the chain tests and the chain benchmark.

#include "shared/processor/VarnuProcessor.h"

namespace chaintest
{
// Every module on: the heaviest setting the chain can run.
inline void switchEverythingOn (VarnuProcessor& p)
{
    for (auto id : { ParamId::drive_on, ParamId::comp_on, ParamId::amp_on, ParamId::dly_on, ParamId::rev_on,
                     ParamId::dbl_on, ParamId::io_input_studio_boost, ParamId::dly_duck_on, ParamId::auto_gain_on })
        p.setParameterValue (id, 1.0f);
    p.setParameterValue (ParamId::bypass, 0.0f);
    p.setParameterValue (ParamId::gate_thresh, 0.3f);
    p.setParameterValue (ParamId::io_eq_mid, 4.0f);
    p.setParameterValue (ParamId::io_eq_high_dynamic, 1.0f);
    p.setParameterValue (ParamId::rev_shimmer, 0.3f);
    p.setParameterValue (ParamId::io_hp_freq, 80.0f);
    p.setParameterValue (ParamId::io_hp_shoulder, 4.0f);
}

// Only the always-running stages: no drive, compressor, amplifier, delay or reverb.
inline void switchModulesOff (VarnuProcessor& p)
{
    for (auto id : { ParamId::comp_on, ParamId::amp_on, ParamId::dly_on, ParamId::rev_on, ParamId::dbl_on })
        p.setParameterValue (id, 0.0f);
    p.setParameterValue (ParamId::bypass, 1.0f);
}
} // namespace chaintest
