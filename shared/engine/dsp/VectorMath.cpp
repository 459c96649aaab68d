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

// op (d, v) over n floats: whole vectors, then the tail through a padded one.
template <class Op>
void mapArray (const float* in, float* out, int n, Op op)
{
    const hn::ScalableTag<float> d;
    const int lanes = (int) hn::Lanes (d);
    int i = 0;
    for (; i + lanes <= n; i += lanes)
        hn::StoreU (op (d, hn::LoadU (d, in + i)), d, out + i);
    if (i < n)
    {
        HWY_ALIGN float tail[hn::MaxLanes (d)] = {};
        std::copy (in + i, in + n, tail);
        hn::Store (op (d, hn::Load (d, tail)), d, tail);
        std::copy (tail, tail + (n - i), out + i);
    }
}

struct TanhOp
{
    template <class D, class V>
    HWY_INLINE V operator() (D d, V v) const
    {
        return hn::Tanh (d, v);
    }
};

struct SinOp
{
    template <class D, class V>
    HWY_INLINE V operator() (D d, V v) const
    {
        return hn::Sin (d, v);
    }
};

void tanhArray (const float* in, float* out, int n) { mapArray (in, out, n, TanhOp {}); }

void sinArray (const float* in, float* out, int n) { mapArray (in, out, n, SinOp {}); }

float tanhOne (float x)
{
    const hn::CappedTag<float, 1> d;
    return hn::GetLane (hn::Tanh (d, hn::Set (d, x)));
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
    void (*sinArray) (const float*, float*, int);
};

constexpr Kernels kBaseline { Path::baseline, HWY_STATIC_DISPATCH (tanhArray), HWY_STATIC_DISPATCH (tanhOne),
                             HWY_STATIC_DISPATCH (sinArray) };
constexpr Kernels kAvx2 { Path::avx2, N_AVX2::tanhArray, N_AVX2::tanhOne, N_AVX2::sinArray };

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

void sinArray (const float* in, float* out, int n) noexcept
{
    if (n > 0)
        kernels().sinArray (in, out, n);
}

} // namespace vmath
#endif
