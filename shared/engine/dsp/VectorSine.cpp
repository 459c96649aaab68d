// Compiled once per instruction set by Highway's foreach_target, like
// VectorMath.cpp; the path VectorMath chose picks the build that runs.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shared/engine/dsp/VectorSine.cpp"
#define HWY_TARGETS (HWY_AVX2 | HWY_STATIC_TARGET)
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace dsp
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

void sinArray (const float* in, float* out, int n)
{
    const hn::ScalableTag<float> d;
    const int lanes = (int) hn::Lanes (d);
    int i = 0;
    for (; i + lanes <= n; i += lanes)
        hn::StoreU (hn::Sin (d, hn::LoadU (d, in + i)), d, out + i);
    if (i < n)
    {
        HWY_ALIGN float tail[hn::MaxLanes (d)] = {};
        std::copy (in + i, in + n, tail);
        hn::Store (hn::Sin (d, hn::Load (d, tail)), d, tail);
        std::copy (tail, tail + (n - i), out + i);
    }
}
} // namespace HWY_NAMESPACE
} // namespace dsp
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "shared/engine/dsp/VectorMath.h"
#include "shared/engine/dsp/VectorSine.h"

namespace dsp
{
void sinArray (const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (vmath::activePath() == vmath::Path::avx2)
        N_AVX2::sinArray (in, out, n);
    else
        HWY_STATIC_DISPATCH (sinArray) (in, out, n);
}
} // namespace dsp
#endif
