/*
 * Runs the input chain in place on one channel block: a dB trim, a level control, the virtual
 * guitar volume with its low-pass, the optional studio boost, then a steep high-pass with an
 * optional resonant shoulder. Parameters are read once per block. The filter states vgvLowpass,
 * hpSections and hpShoulderState persist across blocks and are reset or primed here, so that a
 * stage switched back on starts without a step.
 */
#include "shared/processor/VarnuProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
void multiply (float* x, int n, float g) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= g;
}
} // namespace

void VarnuProcessor::processInputStage (float* x, int n, float fs)
{
    // Trim.
    const float trimDb = paramClamped (ParamId::io_input_gain);
    // Trims within ±0.05 dB are skipped. Otherwise dB becomes linear gain; for example, +6 dB
    // gives 10^0.3 ≈ 1.995.
    if (std::abs (trimDb) > 0.05f)
        multiply (x, n, std::pow (10.0f, trimDb / 20.0f));

    // Level: silence at 0, unity at 0.5, +12 dB at 1.
    const float v = std::clamp (param (ParamId::io_input_level), 0.0f, 1.0f);
    // The dead band around 0.5 leaves unity alone. Below the middle the gain is (2v)^2.5, so v =
    // 0.25 gives about 0.177. Above it the gain rises by (v − 0.5)·24 dB, so v = 0.75 gives +6 dB.
    if (v < 0.499f || v > 0.501f)
        multiply (x, n, v < 0.5f ? std::pow (2.0f * v, 2.5f) : std::pow (10.0f, (v - 0.5f) * 2.0f * 12.0f / 20.0f));

    // Virtual guitar volume: turning it down lowers the level and closes a
    // one-pole low-pass from 20 kHz to 1.2 kHz, as a passive volume pot does.
    const float a = param (ParamId::io_vgv_amount);
    if (a < 0.998f)
    {
        const float open = std::clamp (a, 0.0f, 1.0f);
        const float gain = std::pow (open, 2.5f);
        // For example, open = 0.5 gives gain 0.5^2.5 ≈ 0.177 and fc ≈ 1200 + 18800·0.354 ≈ 7850
        // Hz. The 0.49·fs cap keeps the corner below Nyquist.
        const float fc = std::min (1200.0f + 18800.0f * std::pow (open, 1.5f), 0.49f * fs);
        // This is the one-pole coefficient 1 − e^(−2π fc/fs). At 48 kHz and 20 kHz it is about
        // 0.927.
        const float c = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * fc / fs);
        for (int i = 0; i < n; ++i)
            x[i] = vgvLowpass.process (x[i], c) * gain;
    }
    else if (n > 0)
    {
        // Fully open: the low-pass follows so that turning down starts without a step.
        vgvLowpass.reset (x[n - 1]);
    }

    // Studio boost.
    if (paramOn (ParamId::io_input_studio_boost))
    {
        const float u = param (ParamId::io_boost_amount);
        // u = 1 gives 10^0.6 ≈ 3.98, which is +12 dB. Gains up to 1.001 skip the multiply, but
        // inputBoost still runs with the raw u.
        const float boost = std::pow (10.0f, u * 12.0f / 20.0f);
        if (boost > 1.001f)
            multiply (x, n, boost);
        inputBoost.process (x, n, u, paramOn (ParamId::io_input_boost_bright), paramOn (ParamId::io_input_boost_fat));
    }

    // Steep high-pass with a resonant shoulder above its corner.
    const float f = param (ParamId::io_hp_freq);
    const bool eqBypass = paramOn (ParamId::io_eq_bypass);
    // A corner at or below 21 Hz counts as off, and the EQ bypass also turns this input high-pass
    // off.
    const bool highPassOn = f > 21.0f && ! eqBypass;
    const float h = param (ParamId::io_hp_shoulder);
    const int slope = std::clamp ((int) std::nearbyint (param (ParamId::io_hp_slope)), 0, 4);
    const double nyquistGuard = 0.49 * (double) fs;

    // Clearing the shoulder while it is unused means it restarts from rest.
    if (h < 0.05f || ! highPassOn)
        hpShoulderState.reset();

    if (highPassOn)
    {
        // The cascade length and each section's damping (1/Q) come from the Butterworth tables for
        // the rounded slope.
        const int sections = dsp::butterworthSectionCount[slope];
        std::array<dsp::SvfCoeffs, 8> coeffs;
        for (int s = 0; s < sections; ++s)
            coeffs[(size_t) s] = dsp::SvfCoeffs::make (std::min ((double) f, nyquistGuard), fs,
                                                       1.0 / dsp::butterworthSectionQ[slope][s]);

        for (int i = 0; i < n; ++i)
        {
            float y = x[i];
            for (int s = 0; s < sections; ++s)
                y = hpSections[(size_t) s].process (y, coeffs[(size_t) s]).high;
            x[i] = y;
        }

        if (h > 0.05f)
        {
            // The shoulder sits at 1.5 times the corner (80 Hz gives 120 Hz). Its Q runs from 2 to
            // 6 with the slope. amp = 10^(h/80) gives a centre lift of h/2 dB, so h = 12 gives +6
            // dB.
            const float fb = std::clamp (1.5f * f, 20.0f, 20000.0f);
            const float q = (float) (slope + 2);
            const float amp = std::pow (10.0f, h * 0.5f / 40.0f);
            const auto bell = dsp::SvfCoeffs::make (std::min ((double) fb, nyquistGuard), fs, 1.0 / (amp * q));
            const float bellGain = (amp * amp - 1.0f) * bell.k;
            for (int i = 0; i < n; ++i)
                x[i] += bellGain * hpShoulderState.process (x[i], bell).band;
        }
    }
}
