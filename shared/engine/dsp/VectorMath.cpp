// Compiled once per instruction set by Highway's foreach_target: the AVX2
// build and the baseline build of this file's kernels live side by side, and
// the first call picks one. Only Highway's headers are used (its math
// functions are inline), so nothing of Highway's is needed at run time.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shared/engine/dsp/VectorMath.cpp"
#define HWY_TARGETS (HWY_AVX2 | HWY_STATIC_TARGET)
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace vmath
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

void tanhArray (const float* in, float* out, int n)
{
    const hn::ScalableTag<float> d;
    const int lanes = (int) hn::Lanes (d);
    int i = 0;
    for (; i + lanes <= n; i += lanes)
        hn::StoreU (hn::Tanh (d, hn::LoadU (d, in + i)), d, out + i);
    if (i < n)
    {
        HWY_ALIGN float tail[hn::MaxLanes (d)] = {};
        std::copy (in + i, in + n, tail);
        hn::Store (hn::Tanh (d, hn::Load (d, tail)), d, tail);
        std::copy (tail, tail + (n - i), out + i);
    }
}

float tanhOne (float x)
{
    const hn::CappedTag<float, 1> d;
    return hn::GetLane (hn::Tanh (d, hn::Set (d, x)));
}

void korenCurrents (const float* a, int n, float b, float ex, float k, float* current)
{
    // Each step as the scalar curve takes it: exp(a) rounded to float, 1 + it
    // in float, its log rounded to float and scaled by b in float; then E^ex as
    // exp(ex log E) in double, rounded to float and scaled by k in float.
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype (dd)> df;
    const int lanes = (int) hn::Lanes (dd);

    const auto one = hn::Set (df, 1.0f);
    const auto zero = hn::Zero (df);
    const auto vb = hn::Set (df, b);
    const auto vk = hn::Set (df, k);
    const auto vex = hn::Set (dd, (double) ex);
    const auto above = hn::Set (df, 50.0f);
    const auto below = hn::Set (df, -17.0f);

    HWY_ALIGN float in[4] = {}, out[4] = {};
    std::copy (a, a + n, in);
    for (int i = 0; i < n; i += lanes)
    {
        const auto va = hn::Load (df, in + i);
        const auto large = hn::Gt (va, above);
        const auto cut = hn::Lt (va, below);

        const auto grown = hn::DemoteTo (df, hn::Exp (dd, hn::PromoteTo (dd, va)));
        const auto softplus = hn::DemoteTo (df, hn::Log (dd, hn::PromoteTo (dd, hn::Add (one, grown))));
        auto e = hn::IfThenElse (large, hn::Mul (va, vb), hn::Mul (softplus, vb));
        e = hn::IfThenElseZero (hn::Not (cut), e);

        const auto positive = hn::Gt (e, zero);
        const auto safeE = hn::IfThenElse (positive, e, one);
        const auto power = hn::DemoteTo (df, hn::Exp (dd, hn::Mul (vex, hn::Log (dd, hn::PromoteTo (dd, safeE)))));
        hn::Store (hn::IfThenElseZero (positive, hn::Mul (power, vk)), df, out + i);
    }
    std::copy (out, out + n, current);
}
} // namespace HWY_NAMESPACE
} // namespace vmath
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "shared/engine/dsp/VectorMath.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vmath
{
namespace
{
struct Kernels
{
    Path path;
    void (*tanhArray) (const float*, float*, int);
    float (*tanhOne) (float);
    void (*korenCurrents) (const float*, int, float, float, float, float*);
};

constexpr Kernels kBaseline { Path::baseline, HWY_STATIC_DISPATCH (tanhArray), HWY_STATIC_DISPATCH (tanhOne),
                              HWY_STATIC_DISPATCH (korenCurrents) };
constexpr Kernels kAvx2 { Path::avx2, N_AVX2::tanhArray, N_AVX2::tanhOne, N_AVX2::korenCurrents };

std::atomic<const Kernels*> chosen { nullptr };

const Kernels& choose() noexcept
{
    const char* forced = std::getenv ("VARNU_SIMD");
    const bool forceBaseline = forced != nullptr && std::strcmp (forced, "baseline") == 0;
    __builtin_cpu_init();
    const bool hasAvx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    return ! forceBaseline && hasAvx2 ? kAvx2 : kBaseline;
}

// Decided once; a second thread racing the first call decides the same.
const Kernels& kernels() noexcept
{
    const Kernels* k = chosen.load (std::memory_order_acquire);
    if (k == nullptr)
    {
        k = &choose();
        chosen.store (k, std::memory_order_release);
    }
    return *k;
}
} // namespace

Path activePath() noexcept { return kernels().path; }

void tanhArray (const float* in, float* out, int n) noexcept
{
    if (n > 0)
        kernels().tanhArray (in, out, n);
}

float tanhOne (float x) noexcept { return kernels().tanhOne (x); }

void korenCurrents (const float* a, int n, float b, float ex, float k, float* current) noexcept
{
    kernels().korenCurrents (a, std::clamp (n, 0, 4), b, ex, k, current);
}
} // namespace vmath
#endif
