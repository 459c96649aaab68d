#include <gtest/gtest.h>

#include "shared/engine/dsp/VectorMath.h"
#include "shared/engine/dsp/VectorSine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Distance in float steps between two finite floats of the same sign.
int ulps (float a, float b)
{
    int32_t ia, ib;
    std::memcpy (&ia, &a, 4);
    std::memcpy (&ib, &b, 4);
    return std::abs (ia - ib);
}

// The scalar definition of a Koren current, with the C library's functions.
float scalarCurrent (float a, float b, float ex, float k)
{
    float e = 0.0f;
    if (a > 50.0f)
        e = a * b;
    else if (! (a < -17.0f))
        e = std::log (1.0f + std::exp (a)) * b;
    return e > 0.0f ? std::pow (e, ex) * k : 0.0f;
}
} // namespace

TEST (VectorMath, RunsThePathTheSwitchAndTheProcessorAllow)
{
    const char* forced = std::getenv ("VARNU_SIMD");
    if (forced != nullptr && std::strcmp (forced, "baseline") == 0)
    {
        EXPECT_EQ (vmath::activePath(), vmath::Path::baseline);
        return;
    }
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    EXPECT_EQ (vmath::activePath(), avx2 ? vmath::Path::avx2 : vmath::Path::baseline);
}

TEST (VectorMath, TanhFollowsTheLibraryAndArraysMatchSingleValues)
{
    std::vector<float> x;
    for (float v = -12.0f; v <= 12.0f; v += 0.00731f)
        x.push_back (v);
    for (float v : { 0.0f, -0.0f, 1.0e-30f, -1.0e-7f, 30.0f, -90.0f, 1.0e30f })
        x.push_back (v);

    for (float v : x)
    {
        const float y = vmath::tanhOne (v);
        const float reference = std::tanh (v);
        EXPECT_LE (std::abs (y - reference), 4.0e-7f * std::max (1.0e-3f, std::abs (reference))) << v;
        EXPECT_LE (std::abs (y), 1.0f);
    }

    // Every length, so that whole vectors and tails are both covered.
    for (int n = 1; n <= 19; ++n)
    {
        std::vector<float> out ((size_t) n);
        vmath::tanhArray (x.data() + 100, out.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (out[(size_t) i], vmath::tanhOne (x[(size_t) i + 100])) << n << " " << i;
    }
}

TEST (VectorMath, KorenCurrentsFollowTheScalarDefinition)
{
    struct Tube
    {
        float b, ex, k;
    };
    // The mu-100 triode and a pentode's screen-voltage scaling.
    for (const Tube t : { Tube { 0.416666657f, 1.4f, 0.00188679248f }, Tube { 4.7916665f, 1.31f, 0.000598086102f } })
    {
        int worst = 0;
        for (float a = -20.0f; a < 60.0f; a += 0.0137f)
        {
            const float args[4] = { a, -a, 0.5f * a, a + 0.003f };
            for (int n = 1; n <= 4; ++n)
            {
                float out[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
                vmath::korenCurrents (args, n, t.b, t.ex, t.k, out);
                for (int j = 0; j < n; ++j)
                {
                    const float reference = scalarCurrent (args[j], t.b, t.ex, t.k);
                    if (reference <= 0.0f)
                        EXPECT_EQ (std::abs (out[j]), 0.0f) << args[j];
                    else
                        worst = std::max (worst, ulps (out[j], reference));
                }
                for (int j = n; j < 4; ++j)
                    EXPECT_EQ (out[j], -1.0f) << "lane past n written";
            }
        }
        EXPECT_EQ (worst, 0);
    }

    // Cut-off and non-finite arguments give no current.
    const float odd[4] = { -17.5f, std::numeric_limits<float>::quiet_NaN(), -1.0e30f,
                           -std::numeric_limits<float>::infinity() };
    float out[4];
    vmath::korenCurrents (odd, 4, 0.4f, 1.4f, 0.002f, out);
    for (float v : out)
        EXPECT_EQ (v, 0.0f);
}

TEST (VectorMath, SineFollowsTheLibraryOverTheTurnsTheEngineUses)
{
    // Arguments up to three turns either way, the range the modulation and
    // window sines reach; every length, so whole vectors and tails both run.
    std::vector<float> x;
    for (float v = -19.0f; v <= 19.0f; v += 0.00517f)
        x.push_back (v);
    for (float v : { 0.0f, -0.0f, 1.0e-30f, 3.14159265f, 6.28318531f })
        x.push_back (v);

    std::vector<float> y (x.size());
    dsp::sinArray (x.data(), y.data(), (int) x.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_LE (std::abs (y[i] - std::sin (x[i])), 4.0e-7f) << x[i];

    for (int n = 1; n <= 19; ++n)
    {
        std::vector<float> out ((size_t) n);
        dsp::sinArray (x.data() + 300, out.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (out[(size_t) i], y[(size_t) i + 300]) << n << " " << i;
    }
}
