#pragma once

// The C library's float exp, log and pow (glibc 2.28 and later: table-driven,
// evaluated in double precision and rounded to float once), reproduced inline
// with the same tables, polynomials and order of operations, so that they
// return the very same floats without a call. The amplifier's feedback solver
// stops on tests that see the last bits of its valve currents, so its curves
// must give exactly these values; these versions only save the calls.
//
// On x86-64 the library picks, when the process starts, a build of these
// functions that fuses its multiply-adds (processors with FMA and AVX2) or
// one that rounds every product (any other processor); the two differ in a
// few last bits. Both are reproduced here, and the one the library actually
// answers with is found once by asking it at arguments where the two differ.
// If it matches neither, every call goes to the library.
//
// Each takes only the arguments the valve curves give it (see each one); the
// callers send anything else to the library itself.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp::libm
{
namespace detail
{
    inline uint64_t bits (double x) noexcept
    {
        uint64_t u;
        std::memcpy (&u, &x, sizeof (u));
        return u;
    }
    inline double fromBits (uint64_t u) noexcept
    {
        double x;
        std::memcpy (&x, &u, sizeof (x));
        return x;
    }
    inline uint32_t bits (float x) noexcept
    {
        uint32_t u;
        std::memcpy (&u, &x, sizeof (u));
        return u;
    }
    inline float floatFromBits (uint32_t u) noexcept
    {
        float x;
        std::memcpy (&x, &u, sizeof (x));
        return x;
    }

    // 2^(i/32) with the exponent's low bits folded out.
    alignas (64) inline constexpr uint64_t exp2Table[32] = {
        0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51, 0x3fef72b83c7d517b,
        0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1, 0x3fef06fe0a31b715, 0x3feef1a7373aa9cb,
        0x3feedea64c123422, 0x3feece086061892d, 0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429,
        0x3feea47eb03a5585, 0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
        0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d, 0x3feee89f995ad3ad,
        0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069, 0x3fef5818dcfba487, 0x3fef7c97337b9b5f,
        0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
    };
    inline constexpr double exp2Poly[3] = { 0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1 };

    // 1/c, log(c) and log2(c) for 16 subintervals of [0.7, 1.4).
    struct LogEntry
    {
        double invc, logc, log2c;
    };
    alignas (64) inline constexpr LogEntry logTable[16] = {
        { 0x1.661ec79f8f3bep+0, -0x1.57bf7808caadep-2, -0x1.efec65b963019p-2 },
        { 0x1.571ed4aaf883dp+0, -0x1.2bef0a7c06ddbp-2, -0x1.b0b6832d4fca4p-2 },
        { 0x1.49539f0f010bp+0, -0x1.01eae7f513a67p-2, -0x1.7418b0a1fb77bp-2 },
        { 0x1.3c995b0b80385p+0, -0x1.b31d8a68224e9p-3, -0x1.39de91a6dcf7bp-2 },
        { 0x1.30d190c8864a5p+0, -0x1.6574f0ac07758p-3, -0x1.01d9bf3f2b631p-2 },
        { 0x1.25e227b0b8eap+0, -0x1.1aa2bc79c81p-3, -0x1.97c1d1b3b7afp-3 },
        { 0x1.1bb4a4a1a343fp+0, -0x1.a4e76ce8c0e5ep-4, -0x1.2f9e393af3c9fp-3 },
        { 0x1.12358f08ae5bap+0, -0x1.1973c5a611cccp-4, -0x1.960cbbf788d5cp-4 },
        { 0x1.0953f419900a7p+0, -0x1.252f438e10c1ep-5, -0x1.a6f9db6475fcep-5 },
        { 0x1p+0, 0x0p+0, 0x0p+0 },
        { 0x1.e608cfd9a47acp-1, 0x1.aa5aa5df25984p-5, 0x1.338ca9f24f53dp-4 },
        { 0x1.ca4b31f026aap-1, 0x1.c5e53aa362eb4p-4, 0x1.476a9543891bap-3 },
        { 0x1.b2036576afce6p-1, 0x1.526e57720db08p-3, 0x1.e840b4ac4e4d2p-3 },
        { 0x1.9c2d163a1aa2dp-1, 0x1.bc2860d22477p-3, 0x1.40645f0c6651cp-2 },
        { 0x1.886e6037841edp-1, 0x1.1058bc8a07ee1p-2, 0x1.88e9c2c1b9ff8p-2 },
        { 0x1.767dcf5534862p-1, 0x1.4043057b6ee09p-2, 0x1.ce0a44eb17bccp-2 },
    };
    inline constexpr double logPoly[3] = { -0x1.00ea348b88334p-2, 0x1.5575b0be00b6ap-2, -0x1.ffffef20a4123p-2 };
    inline constexpr double log2Poly[5] = { 0x1.27616c9496e0bp-2, -0x1.71969a075c67ap-2, 0x1.ec70a6ca7baddp-2,
                                            -0x1.7154748bef6c8p-1, 0x1.71547652ab82bp0 };
    inline constexpr uint32_t logOffset = 0x3f330000;

    // a * b + c, rounded once when Fused, else twice.
    template <bool Fused>
    inline double mulAdd (double a, double b, double c) noexcept
    {
        if constexpr (Fused)
        {
#if defined(__x86_64__) && defined(__GNUC__)
            // Only ever run where the processor has FMA (see variant()).
            asm ("vfmadd231sd %2, %1, %0" : "+x"(c) : "x"(a), "x"(b));
            return c;
#else
            return __builtin_fma (a, b, c);
#endif
        }
        else
        {
            return a * b + c;
        }
    }

    // 2^(k/32 + r) for x = scale * in = k/32 + r, the last step of exp and
    // pow; FusedScale folds the product into the two sums that use it.
    template <bool Fused, bool FusedScale>
    inline double exp2Step (double scale, double in, double shift, double c0, double c1, double c2) noexcept
    {
        double kd, r;
        if constexpr (Fused && FusedScale)
        {
            kd = mulAdd<true> (scale, in, shift);
            const uint64_t ki = bits (kd);
            kd -= shift;
            r = mulAdd<true> (scale, in, -kd);
            const double s = fromBits (exp2Table[ki % 32] + (ki << 47));
            const double z = mulAdd<true> (c0, r, c1);
            const double r2 = r * r;
            double y = mulAdd<true> (c2, r, 1.0);
            y = mulAdd<true> (z, r2, y);
            return y * s;
        }
        else
        {
            const double x = scale * in;
            kd = x + shift;
            const uint64_t ki = bits (kd);
            kd -= shift;
            r = x - kd;
            const double s = fromBits (exp2Table[ki % 32] + (ki << 47));
            const double z = mulAdd<Fused> (c0, r, c1);
            const double r2 = r * r;
            double y = mulAdd<Fused> (c2, r, 1.0);
            y = mulAdd<Fused> (z, r2, y);
            return y * s;
        }
    }

    template <bool Fused>
    inline float expf (float x) noexcept
    {
        return (float) exp2Step<Fused, true> (0x1.71547652b82fep+0 * 32, (double) x, 0x1.8p+52, exp2Poly[0] / 32 / 32 / 32,
                                        exp2Poly[1] / 32 / 32, exp2Poly[2] / 32);
    }

    template <bool Fused>
    inline float logf (float x) noexcept
    {
        const uint32_t ix = bits (x);
        if (ix == 0x3f800000)
            return 0.0f;
        const uint32_t tmp = ix - logOffset;
        const int i = (int) ((tmp >> 19) % 16);
        const int k = (int32_t) tmp >> 23;
        const uint32_t iz = ix - (tmp & 0xff800000u);
        const double z = (double) floatFromBits (iz);
        const double r = mulAdd<Fused> (z, logTable[i].invc, -1.0);
        const double y0 = mulAdd<Fused> ((double) k, 0x1.62e42fefa39efp-1, logTable[i].logc);
        const double r2 = r * r;
        double y = mulAdd<Fused> (logPoly[1], r, logPoly[2]);
        y = mulAdd<Fused> (logPoly[0], r2, y);
        y = mulAdd<Fused> (y, r2, y0 + r);
        return (float) y;
    }

    template <bool Fused>
    inline float powf (float x, float y) noexcept
    {
        const uint32_t ix = bits (x);
        const uint32_t tmp = ix - logOffset;
        const int i = (int) ((tmp >> 19) % 16);
        const uint32_t top = tmp & 0xff800000u;
        const uint32_t iz = ix - top;
        const int k = (int32_t) top >> 23;
        const double z = (double) floatFromBits (iz);
        const double r = mulAdd<Fused> (z, logTable[i].invc, -1.0);
        const double y0 = logTable[i].log2c + (double) k;
        const double r2 = r * r;
        double p0 = mulAdd<Fused> (log2Poly[0], r, log2Poly[1]);
        const double p = mulAdd<Fused> (log2Poly[2], r, log2Poly[3]);
        const double r4 = r2 * r2;
        double q = mulAdd<Fused> (log2Poly[4], r, y0);
        q = mulAdd<Fused> (p, r2, q);
        p0 = mulAdd<Fused> (p0, r4, q);
        return (float) exp2Step<Fused, false> ((double) y, p0, 0x1.8p+52 / 32, exp2Poly[0], exp2Poly[1], exp2Poly[2]);
    }

    enum class Variant
    {
        library, // neither build: call the library (also before the answer is known)
        rounded, // every product rounded
        fused,   // multiply-adds fused
    };

    // The variant the library answers with: asked once, at arguments where
    // the two builds give different floats.
    inline Variant askLibrary() noexcept
    {
        struct Probe
        {
            bool isExp;
            float x, y;
        };
        static constexpr Probe probes[] = {
            { true, 0x1.04845ep+5f, 0.0f },           { false, 0x1.42690ep-68f, 0x1.4f5c28p+0f },
            { false, 0x1.e0c87ep-30f, 0x1.4f5c28p+0f }, { false, 0x1.14045ap-23f, 0x1.59999ap+0f },
            { false, 0x1.4c461ep-44f, 0x1.5c28f6p+0f }, { false, 0x1.4447eep-28f, 0x1.666666p+0f },
        };
        __builtin_cpu_init(); // may run before the run-time library's own set-up
        const bool hasFma = __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
        bool rounded = true, fused = hasFma;
        for (const auto& probe : probes)
        {
            // volatile: the compiler must not fold the library's answer.
            volatile float vx = probe.x, vy = probe.y;
            const float x = vx, y = vy;
            const float library = probe.isExp ? std::exp (x) : std::pow (x, y);
            const float r = probe.isExp ? expf<false> (x) : powf<false> (x, y);
            rounded = rounded && bits (r) == bits (library);
            if (hasFma)
            {
                const float f = probe.isExp ? expf<true> (x) : powf<true> (x, y);
                fused = fused && bits (f) == bits (library);
            }
        }
        return rounded ? Variant::rounded : (fused ? Variant::fused : Variant::library);
    }

    inline Variant variant() noexcept
    {
        static const Variant v = askLibrary();
        return v;
    }

    // Read on every call: a plain load once the statics are set up.
    inline const Variant libraryVariant = variant();
} // namespace detail

// The build of the library's functions that the inline ones follow.
inline const char* libraryVariantName() noexcept
{
    switch (detail::libraryVariant)
    {
        case detail::Variant::rounded: return "rounded";
        case detail::Variant::fused: return "fused";
        case detail::Variant::library: break;
    }
    return "library";
}

// expf for |x| < 88.
inline float expf (float x) noexcept
{
    using namespace detail;
    if (libraryVariant == Variant::rounded)
        return detail::expf<false> (x);
    if (libraryVariant == Variant::fused)
        return detail::expf<true> (x);
    return std::exp (x);
}

// logf for positive normal finite x.
inline float logf (float x) noexcept
{
    using namespace detail;
    if (libraryVariant == Variant::rounded)
        return detail::logf<false> (x);
    if (libraryVariant == Variant::fused)
        return detail::logf<true> (x);
    return std::log (x);
}

// powf for positive normal finite x and |y log2 x| < 126 (the result is a
// normal float).
inline float powf (float x, float y) noexcept
{
    using namespace detail;
    if (libraryVariant == Variant::rounded)
        return detail::powf<false> (x, y);
    if (libraryVariant == Variant::fused)
        return detail::powf<true> (x, y);
    return std::pow (x, y);
}

// True when powf above gives the library's value: a positive normal x up to
// 2^60 and |y| <= 2 keep |y log2 x| below 126.
inline bool powfInRange (float x, float y) noexcept
{
    return x >= 0x1p-126f && x <= 0x1p60f && y >= -2.0f && y <= 2.0f;
}
} // namespace dsp::libm
