/*
 * Checks that the vector math picks the SIMD path the environment switch and processor allow, that
 * its tanh and sine stay within a few ulps of the standard library, and that array calls of every
 * short length give exactly the bits of single-value or whole-array results.
 */
#include <gtest/gtest.h>

#include "shared/engine/dsp/VectorMath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

TEST (VectorMath, RunsThePathTheSwitchAndTheProcessorAllow)
{
    const char* forced = std::getenv ("VARNU_SIMD");
    if (forced != nullptr && std::strcmp (forced, "baseline") == 0)
    {
        EXPECT_EQ (vmath::activePath(), vmath::Path::baseline);
        return;
    }
    // Fills the processor feature data that the following __builtin_cpu_supports calls read.
    __builtin_cpu_init();
    // The AVX2 path needs both AVX2 and FMA; either one missing means baseline.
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
        // The bound is relative with a floor: at a reference of 0.5 it allows 2e-7, while near
        // zero it is 4e-10.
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

TEST (VectorMath, SineFollowsTheLibraryOverTheTurnsTheEngineUses)
{
    // Arguments up to three turns either way, the range the modulation and
    // window sines reach; every length, so whole vectors and tails both run.
    std::vector<float> x;
    // ±19 just exceeds three turns, since 3 × 2π ≈ 18.85.
    for (float v = -19.0f; v <= 19.0f; v += 0.00517f)
        x.push_back (v);
    for (float v : { 0.0f, -0.0f, 1.0e-30f, 3.14159265f, 6.28318531f })
        x.push_back (v);

    std::vector<float> y (x.size());
    vmath::sinArray (x.data(), y.data(), (int) x.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_LE (std::abs (y[i] - std::sin (x[i])), 4.0e-7f) << x[i];

    for (int n = 1; n <= 19; ++n)
    {
        std::vector<float> out ((size_t) n);
        // The offset of 300 runs are compared bit for bit with the full-array results computed
        // above.
        vmath::sinArray (x.data() + 300, out.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (out[(size_t) i], y[(size_t) i + 300]) << n << " " << i;
    }
}
