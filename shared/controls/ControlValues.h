#pragma once

#include <algorithm>

// Limits used by the icon fader, the XY pad, the tuner graph and the meters.
// The editor feeds them published readings and host values; a NaN or an
// empty range must not reach the drawing code, so both helpers always return
// a number inside their limits.
namespace ControlValues
{
    // lo..hi; NaN gives lo, and when hi < lo the result is lo.
    inline float clampTo (float v, float lo, float hi)
    {
        return std::max (lo, std::min (v, hi));
    }

    // 0..1; NaN gives 0.
    inline float unit (float v)
    {
        return clampTo (v, 0.0f, 1.0f);
    }
}
