#pragma once

// Vector versions of the transcendental functions the engine spends its time
// in, from Google Highway, compiled for two instruction sets and chosen at run
// time: AVX2 with FMA where the processor has both, otherwise the baseline
// x86-64 build that runs on any such processor. Setting the environment
// variable VARNU_SIMD to "baseline" before the first call forces the baseline
// path (the tests run both paths this way).
//
// All functions are allocation- and lock-free and may be called on the audio
// thread.

namespace vmath
{
enum class Path
{
    baseline,
    avx2,
};

// The path in use, decided on the first call of any function here.
Path activePath() noexcept;

// out[i] = tanh (in[i]) for n floats; in and out may be the same array.
void tanhArray (const float* in, float* out, int n) noexcept;

// tanh of one float.
float tanhOne (float x) noexcept;

// out[i] = sin (in[i]) for n floats; in and out may be the same array. Within
// a few float steps of the C library's sinf for the arguments the engine
// passes (a few turns at most).
void sinArray (const float* in, float* out, int n) noexcept;

} // namespace vmath
