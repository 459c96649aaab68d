#include <gtest/gtest.h>

#include "shared/engine/ValveTables.h"
#include "shared/engine/dsp/LibmFloat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <utility>

namespace
{
uint32_t bitsOf (float x)
{
    uint32_t u;
    std::memcpy (&u, &x, sizeof (u));
    return u;
}

float floatFromBits (uint32_t u)
{
    float x;
    std::memcpy (&x, &u, sizeof (x));
    return x;
}

// Every 97th float from lo up to hi (both of the same sign, |lo| < |hi|).
template <typename Check>
void sweep (float lo, float hi, Check&& check)
{
    const uint32_t from = bitsOf (lo) & 0x7fffffffu, to = bitsOf (hi) & 0x7fffffffu;
    const uint32_t sign = bitsOf (lo) & 0x80000000u;
    for (uint32_t u = from; u <= to; u += 97)
        check (floatFromBits (u | sign));
}

// The tube current as the C library computes it.
float libraryCurrent (float a, float b, float ex, float k)
{
    float e = 0.0f;
    if (a > 50.0f)
        e = a * b;
    else if (! (a < -17.0f))
        e = std::log (1.0f + std::exp (a)) * b;
    return e > 0.0f ? std::pow (e, ex) * k : 0.0f;
}
} // namespace

// The inline exp, log and pow return the C library's bits over the ranges
// the valve curves use them in, whichever build of its functions the library
// picked on this processor (CTest runs this once more with the library held
// to its build without fused multiply-adds).
TEST (LibmFloat, ReturnsTheLibrarysBits)
{
    // On a processor where the library picks a build that neither inline copy
    // follows, every call goes to the library itself: slower, still exact.
    if (std::strcmp (dsp::libm::libraryVariantName(), "library") == 0)
        std::cout << "[ NOTE ] the C library's build is not reproduced inline here; its own calls are used\n";
    if (const char* tunables = std::getenv ("GLIBC_TUNABLES"); tunables != nullptr && std::strstr (tunables, "-FMA"))
    {
        EXPECT_STREQ (dsp::libm::libraryVariantName(), "rounded");
    }

    long mismatches = 0;
    const auto same = [&mismatches] (float a, float b)
    {
        if (bitsOf (a) != bitsOf (b) && mismatches++ < 5)
            ADD_FAILURE() << std::hexfloat << a << " against the library's " << b;
    };
    for (const auto& range : { std::pair { -18.0f, -1.0e-30f }, std::pair { 1.0e-30f, 87.0f } })
        sweep (range.first, range.second, [&] (float x) { same (dsp::libm::expf (x), std::exp (x)); });
    sweep (0x1p-126f, 3.0e38f, [&] (float x) { same (dsp::libm::logf (x), std::log (x)); });
    for (float y : { 1.31f, 1.35f, 1.36f, 1.4f, 1.5f, -0.7f })
        sweep (0x1p-100f, 0x1p60f,
               [&] (float x)
               {
                   ASSERT_TRUE (dsp::libm::powfInRange (x, y));
                   same (dsp::libm::powf (x, y), std::pow (x, y));
               });
    // Arguments where the library's two builds give different floats (read
    // through volatile: the compiler would fold the library's call itself).
    volatile float hardExp = 0x1.04845ep+5f;
    same (dsp::libm::expf (hardExp), std::exp (hardExp));
    for (const auto& [x, y] : { std::pair { 0x1.42690ep-68f, 1.31f }, std::pair { 0x1.e0c87ep-30f, 1.31f },
                                std::pair { 0x1.14045ap-23f, 1.35f }, std::pair { 0x1.4c461ep-44f, 1.36f },
                                std::pair { 0x1.4447eep-28f, 1.4f }, std::pair { 0x1.666cbp-98f, 1.31f } })
    {
        volatile float vx = x, vy = y;
        same (dsp::libm::powf (vx, vy), std::pow (vx, vy));
    }
    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (dsp::libm::logf (1.0f), 0.0f);
    EXPECT_FALSE (std::signbit (dsp::libm::logf (1.0f)));
    EXPECT_FALSE (dsp::libm::powfInRange (0x1p-127f, 1.4f));
    EXPECT_FALSE (dsp::libm::powfInRange (std::numeric_limits<float>::infinity(), 1.4f));
}

// Tube currents with every parameter set the curves use, including the
// cut-off and the linear region, and arguments the library has to take
// (non-finite, or E past the inline pow's range).
TEST (LibmFloat, TubeCurrentsAreTheLibrarysBits)
{
    struct Tube
    {
        float b, ex, k;
    };
    const Tube tubes[] = {
        { 0.416666657f, 1.4f, 0.00188679248f },  { 0.833333313f, 1.35f, 0.00344827585f },
        { 0.657894731f, 1.5f, 0.0005f },         { 230.0f / 48.0f, 1.31f, 0.000598086102f },
        { 250.0f / 56.0f, 1.36f, 0.00066666666f }, { 350.0f / 60.0f, 1.35f, 0.00153846154f },
    };
    long mismatches = 0;
    for (const auto& t : tubes)
        for (const auto& range : { std::pair { -20.0f, -1.0e-20f }, std::pair { 1.0e-20f, 80.0f } })
            sweep (range.first, range.second,
                   [&] (float a)
                   {
                       const float ours = korenCurrent (a, t.b, t.ex, t.k);
                       const float library = libraryCurrent (a, t.b, t.ex, t.k);
                       const bool bothZero = std::fpclassify (ours) == FP_ZERO
                                             && std::fpclassify (library) == FP_ZERO;
                       if (bitsOf (ours) != bitsOf (library) && ! bothZero && mismatches++ < 5)
                           ADD_FAILURE() << std::hexfloat << a << ": " << ours << " against " << library;
                   });
    EXPECT_EQ (mismatches, 0);

    const float inf = std::numeric_limits<float>::infinity();
    for (float a : { std::numeric_limits<float>::quiet_NaN(), -inf, -17.5f, -1.0e30f })
        EXPECT_EQ (korenCurrent (a, 0.4f, 1.4f, 0.002f), 0.0f) << a;
    EXPECT_EQ (korenCurrent (inf, 0.4f, 1.4f, 0.002f), inf);
    EXPECT_EQ (bitsOf (korenCurrent (1.0e30f, 0.4f, 1.4f, 0.002f)),
               bitsOf (libraryCurrent (1.0e30f, 0.4f, 1.4f, 0.002f)));
}
