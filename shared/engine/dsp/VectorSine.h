#pragma once

// Sines of many arguments at once, from Google Highway's vector sine, on the
// same instruction set as the engine's other vector kernels (see
// VectorMath.h: AVX2 with FMA where the processor has both, otherwise the
// baseline x86-64 build; VARNU_SIMD=baseline forces the latter). Within a few
// float steps of the C library's sinf for the arguments the engine passes (a
// few turns at most). Allocation- and lock-free.

namespace dsp
{
// out[i] = sin (in[i]) for n floats; in and out may be the same array.
void sinArray (const float* in, float* out, int n) noexcept;
} // namespace dsp
