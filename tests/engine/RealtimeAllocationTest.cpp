#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>

// The test binary replaces the global allocation functions with versions that
// count the calls made on a thread while that thread has counting switched on.
// Other threads and other tests are unaffected.
namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<long> allocationCount { 0 };

inline void noteAllocation() noexcept
{
    if (countingOnThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto a = std::max (sizeof (void*), (std::size_t) alignment);
    void* p = nullptr;
    if (posix_memalign (&p, a, size == 0 ? a : size) != 0)
        throw std::bad_alloc();
    return p;
}

// Counts the allocations of its scope on the calling thread.
class AllocationScope
{
public:
    AllocationScope()
    {
        allocationCount = 0;
        countingOnThisThread = true;
    }
    ~AllocationScope() { countingOnThisThread = false; }
    long count() const noexcept { return allocationCount.load(); }
};
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// The framework's own buffers come from malloc and calloc directly; count
// those too, except where a sanitizer owns the C allocator.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);

extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}
extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}
extern "C" void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}
#endif

namespace
{
// Every block length from 1 to 256, then a spread up to 4096 that includes the
// powers of two, their neighbours and odd lengths.
std::vector<int> blockLengths()
{
    std::set<int> lengths;
    for (int n = 1; n <= 256; ++n)
        lengths.insert (n);
    for (int n = 257; n <= 4096; n += 97)
        lengths.insert (n);
    for (int p = 512; p <= 4096; p *= 2)
        for (int n : { p - 1, p, p + 1 })
            if (n <= 4096)
                lengths.insert (n);
    return { lengths.begin(), lengths.end() };
}
} // namespace

TEST (RealtimeAllocation, CounterSeesAllocationsInItsScope)
{
    AllocationScope scope;
    auto* p = new int (3);
    delete p;
    std::vector<float> v (100);
    EXPECT_GE (scope.count(), 2);
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
    // A framework buffer growing past its storage is seen as well.
    const long before = scope.count();
    juce::AudioBuffer<float> buffer (1, 16);
    buffer.setSize (1, 4096, false, false, true);
    EXPECT_GE (scope.count(), before + 2);
#endif
}

TEST (RealtimeAllocation, ProcessBlockNeverAllocatesWithEveryModuleOn)
{
    const auto lengths = blockLengths();
    constexpr int prepared = 4096;

    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        chaintest::Rig rig;
        chaintest::switchEverythingOn (rig.p);
        rig.p.setParameterValue (ParamId::chain_comp_first, 1.0f);
        rig.prepare (rate, prepared);

        std::vector<juce::AudioBuffer<float>> stereo, mono;
        for (int n : lengths)
        {
            stereo.emplace_back (2, n);
            mono.emplace_back (1, n);
        }
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;

        auto runAll = [&]
        {
            for (size_t k = 0; k < lengths.size(); ++k)
            {
                rig.run (stereo[k], 196.0, 0.4f);
                if (k % 7 == 0)
                    rig.run (mono[k], 196.0, 0.4f);
            }
            rig.p.processBlock (empty, midi);
        };

        {
            AllocationScope scope;
            runAll();
            EXPECT_EQ (scope.count(), 0) << "every module on";
        }

        // Switching modules off and on, and the host going offline and back,
        // moves fades, idle rules and the reported latency: still no allocation.
        for (auto id : { ParamId::comp_on, ParamId::amp_on, ParamId::dly_on, ParamId::rev_on, ParamId::dbl_on })
            rig.p.setParameterValue (id, 0.0f);
        rig.p.setParameterValue (ParamId::bypass, 1.0f);
        rig.p.setNonRealtime (true);
        {
            AllocationScope scope;
            runAll();
            EXPECT_EQ (scope.count(), 0) << "modules switched off, offline";
        }
        chaintest::switchEverythingOn (rig.p);
        rig.p.setNonRealtime (false);
        {
            AllocationScope scope;
            runAll();
            EXPECT_EQ (scope.count(), 0) << "modules switched back on";
        }
    }
}

TEST (RealtimeAllocation, TheAmplifierNeverAllocatesAtAnyOversamplingOrVoicing)
{
    chaintest::Rig rig;
    rig.prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    for (int voicing : { 0, 3 })
        for (float channel : { 0.0f, 1.0f })
            for (float oversampling : { 0.0f, 1.0f, 2.0f, 3.0f })
            {
                // Voicing changes happen on the message thread, outside the scope.
                rig.p.applyAmpVoicing (voicing, true);
                rig.p.setParameterValue (ParamId::amp_channel, channel);
                rig.p.setParameterValue (ParamId::amp_oversample, oversampling);
                rig.p.setParameterValue (ParamId::amp_nfb_solver, voicing == 3 ? 1.0f : 0.0f);

                AllocationScope scope;
                for (int b = 0; b < 60; ++b) // through the whole reset sequence
                    rig.run (buffer, 196.0, 0.4f);
                EXPECT_EQ (scope.count(), 0) << voicing << " / " << channel << " / " << oversampling;
            }
}

TEST (RealtimeAllocation, DriveSectionNeverAllocatesInAnyTopologyRateOrFilter)
{
    // Every drive layout while the drive fades in and out; rate and filter
    // changes only reset oversamplers made at preparation.
    chaintest::Rig rig;
    rig.p.setParameterValue (ParamId::pro_par_mix, 0.5f);
    rig.prepare (48000.0, 512);
    juce::AudioBuffer<float> full (2, 512), part (2, 173);

    long allocations = 0;
    for (int topology = 0; topology <= 2; ++topology)
        for (int rate = 0; rate <= 3; ++rate)
            for (int filter = 0; filter <= 1; ++filter)
            {
                // (parameter writes notify listeners off the audio thread: not counted)
                rig.p.setParameterValue (ParamId::pro_topology, (float) topology);
                rig.p.setParameterValue (ParamId::circuit_osrate, (float) rate);
                rig.p.setParameterValue (ParamId::circuit_os_filter_type, (float) filter);
                rig.p.setParameterValue (ParamId::bypass, (rate + filter) % 2 == 0 ? 0.0f : 1.0f);

                AllocationScope scope;
                rig.run (full, 196.0, 0.4f);
                rig.run (part, 196.0, 0.4f);
                allocations += scope.count();
            }
    EXPECT_EQ (allocations, 0);
}

TEST (RealtimeAllocation, OutputPathsAndEqualiserModesNeverAllocate)
{
    // Stereo delay (widening and ping-pong), stereo reverb, plain copies, on
    // two and four channels, with the equaliser's difference mode, bypass
    // crossfade and make-up ramp moving.
    struct Setting
    {
        float delayStereo, pingPong, reverbStereo, diff, bypass;
    };
    const Setting settings[] = {
        { 0.7f, 0.0f, 0.0f, 1.0f, 0.0f }, { 0.7f, 1.0f, 0.5f, 0.0f, 1.0f },
        { 0.0f, 0.0f, 0.8f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    };
    chaintest::Rig rig;
    chaintest::switchEverythingOn (rig.p);
    rig.set (ParamId::dbl_on, 0.0f);
    rig.set (ParamId::io_lp_freq, 6000.0f);
    rig.set (ParamId::io_lp_slope, 4.0f);
    rig.set (ParamId::io_eq_low_shoulder_l, 4.0f);
    rig.set (ParamId::io_eq_low, -6.0f);
    rig.set (ParamId::io_eq_auto_gain, 3.0f);
    rig.prepare (48000.0, 1024);

    juce::AudioBuffer<float> stereo (2, 1024), quad (4, 1024), shortQuad (4, 100);
    for (const auto& s : settings)
    {
        rig.set (ParamId::dly_stereo, s.delayStereo);
        rig.set (ParamId::dly_pingpong, s.pingPong);
        rig.set (ParamId::rev_stereo, s.reverbStereo);
        rig.set (ParamId::io_eq_diff, s.diff);
        rig.set (ParamId::io_eq_bypass, s.bypass);
        AllocationScope scope;
        for (int k = 0; k < 8; ++k)
        {
            rig.run (stereo, 196.0, 0.4f);
            rig.run (quad, 196.0, 0.4f);
            rig.run (shortQuad, 196.0, 0.4f);
        }
        EXPECT_EQ (scope.count(), 0) << "delay width " << s.delayStereo << ", reverb width " << s.reverbStereo;
    }
}
