#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// A re-entry flag that is set per thread. A listener reaction that runs on one
// thread must swallow the echoes of its own writes on that thread, yet never
// hide a change that another thread makes at the same moment.
//
// The owning threads are kept in a few atomic slots rather than in thread-local
// storage: a plug-in is a dynamically loaded library, where the first touch of
// thread-local storage on the audio thread may allocate.
class ReentryGuard
{
public:
    ReentryGuard() = default;

    bool isActiveOnThisThread() const noexcept
    {
        const auto self = juce::Thread::getCurrentThreadId();
        for (const auto& owner : owners)
            if (owner.load (std::memory_order_acquire) == self)
                return true;
        return false;
    }

    // Marks the guard active on the calling thread for the scope's lifetime.
    class Scope
    {
    public:
        explicit Scope (ReentryGuard& g) noexcept : guard (g)
        {
            const auto self = juce::Thread::getCurrentThreadId();
            for (size_t i = 0; i < g.owners.size(); ++i)
            {
                juce::Thread::ThreadID expected = nullptr;
                if (g.owners[i].compare_exchange_strong (expected, self, std::memory_order_acq_rel))
                {
                    slot = (int) i;
                    break;
                }
            }
            // With every slot taken the scope guards nothing; the reactions it
            // would have swallowed write values that are already in place.
        }

        ~Scope()
        {
            if (slot >= 0)
                guard.owners[(size_t) slot].store (nullptr, std::memory_order_release);
        }

    private:
        ReentryGuard& guard;
        int slot = -1;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

private:
    std::array<std::atomic<juce::Thread::ThreadID>, 8> owners {};

    JUCE_DECLARE_NON_COPYABLE (ReentryGuard)
};
