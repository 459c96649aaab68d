/*
 * Implements the gate in two steps per sample. First, a rectified key with its 120 Hz low-pass
 * removed drives an envelope whose threshold, half-level close point and hold decide open or
 * closed. Then a smoothed gain follows a target, and softMix fades in a floor and a closing
 * low-pass for the drive-off mode. Every coefficient derives from fs, so process needs a positive
 * rate. prepare clears all state.
 */
#include "shared/engine/NoiseGate.h"

#include <algorithm>
#include <cmath>

void NoiseGateState::prepare() noexcept
{
    envelope = 0.0f;
    gain = 1.0f;
    open = false;
    holdCounter = 0;
    softMix = 0.0f;
    closeLowpass.reset();
    // A non-finite key would otherwise keep this state, and the gate shut, for
    // good; preparation always starts it clean.
    keyLowpass = 0.0f;
}

void NoiseGateState::process (float* x, const float* key, int n, float fs, float threshold01, bool driveOff) noexcept
{
    // softMix glides toward 1 with the drive off and toward 0 with it on, with a 150 ms time
    // constant. Switching modes therefore crossfades instead of jumping.
    const float softTarget = driveOff ? 1.0f : 0.0f;
    const float softCoeff = 1.0f - std::exp (-1.0f / (0.15f * fs));
    // threshold01 maps linearly to −80..0 dB; 0.5 gives −40 dB, or 0.01. closeLevel sits 6 dB
    // lower, which gives the gate hysteresis.
    const float threshold = std::pow (10.0f, (threshold01 * 80.0f - 80.0f) / 20.0f);
    const float closeLevel = 0.5f * threshold;
    const float attackCoeff = std::exp (-1.0f / (0.002f * fs));
    const float keyCoeff = std::exp (-753.98224f / fs); // 120 Hz
    // The hold is 50 ms, which is 2400 samples at 48 kHz.
    const auto holdSamples = (std::int32_t) (0.05f * fs);
    const float releaseOn = std::exp (-1.0f / (0.2f * fs));
    const float releaseOff = std::exp (-1.0f / (0.4f * fs));
    // The floor is 10^−0.75 ≈ 0.178 (−15 dB). Because it is scaled by softMix, it is only present
    // in soft mode.
    const float floorOff = std::pow (10.0f, -0.75f);
    const float gainReleaseOn = std::exp (-1.0f / (0.05f * fs));
    const float gainReleaseOff = std::exp (-1.0f / (0.15f * fs));
    const float gainAttack = std::exp (-1.0f / (0.001f * fs));
    const float closeDivisor = std::max (closeLevel, 1.0e-10f);
    const float twoPiOverFs = 6.2831855f / fs;

    for (int i = 0; i < n; ++i)
    {
        softMix += (softTarget - softMix) * softCoeff;

        const float envRelease = releaseOn + (releaseOff - releaseOn) * softMix;
        const float floorGain = floorOff * softMix;
        const float gainRelease = gainReleaseOn + (gainReleaseOff - gainReleaseOn) * softMix;

        // The key minus its 120 Hz low-pass, rectified: low rumble does not open the gate.
        keyLowpass = (1.0f - keyCoeff) * key[i] + keyCoeff * keyLowpass;
        const float k = std::abs (key[i] - keyLowpass);

        // The envelope uses a 2 ms attack. Its release blends from 200 ms (drive on) to 400 ms
        // (soft).
        if (k > envelope)
            envelope = (1.0f - attackCoeff) * k + attackCoeff * envelope;
        else
            envelope = (1.0f - envRelease) * k + envRelease * envelope;

        // The gate opens at threshold and stays open while the envelope is at or above half of it.
        // Once the envelope falls below, it closes only after the hold has counted down.
        if (! open)
        {
            if (envelope >= threshold)
            {
                open = true;
                holdCounter = holdSamples;
            }
        }
        else if (envelope >= closeLevel)
        {
            holdCounter = holdSamples;
        }
        else if (holdCounter > 0)
        {
            holdCounter -= 1;
        }
        else
        {
            open = false;
        }

        float target = 1.0f;
        if (! open)
        {
            // While closed, the target is (envelope/closeLevel)^3. At half of closeLevel that is
            // 0.125 (−18 dB), and it never falls below the floor.
            const float r = std::min (envelope / closeDivisor, 1.0f);
            target = std::max (floorGain, r * r * r);
        }

        // The gain rises with a 1 ms time constant. It falls with one blended from 50 ms to 150 ms
        // by softMix.
        const float coeff = target > gain ? gainAttack : gainRelease;
        gain = (1.0f - coeff) * target + coeff * gain;

        float y = gain * x[i];

        if (softMix > 0.001f)
        {
            // The cutoff runs from 6 kHz when shut to 18 kHz when open. At 48 kHz, a shut gate
            // gives c ≈ 0.785; at most rates the 0.99 cap applies above about 7.6 kHz.
            const float cutoff = gain * 12000.0f + 6000.0f;
            const float c = std::min (0.99f, twoPiOverFs * cutoff);
            y = (1.0f - softMix) * y + softMix * closeLowpass.process (y, c);
        }
        else
        {
            closeLowpass.reset (y); // follows, so the soft mode starts without a step
        }

        x[i] = y;
    }
}
