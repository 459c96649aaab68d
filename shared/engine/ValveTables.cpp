/*
 * Supplies the antiderivative tables of the tube curves. There are five fixed triode tables, each
 * built once on first request, and a per-amplifier cache of push-pull power-curve tables keyed by
 * curve and whole screen voltage. The cache builds under a mutex and then publishes each table's
 * pointer in an atomic slot, so find returns either a finished table or null without locking.
 */
#include "shared/engine/ValveTables.h"

// Each case's function-local static is initialised once, on its first call, with the language's
// thread-safe initialisation; any unlisted value gets the stage table.
const TubeTable& staticTubeTable (TriodeTable which)
{
    switch (which)
    {
        case TriodeTable::stageBiased:
        {
            static const TubeTable t = buildTubeTable (triodeStageBiased);
            return t;
        }
        case TriodeTable::pair:
        {
            static const TubeTable t = buildTubeTable (triodePairCurve);
            return t;
        }
        case TriodeTable::mu60:
        {
            static const TubeTable t = buildTubeTable (triodeCurveMu60);
            return t;
        }
        case TriodeTable::mu44:
        {
            static const TubeTable t = buildTubeTable (triodeCurveMu44);
            return t;
        }
        case TriodeTable::stage:
        default:
        {
            static const TubeTable t = buildTubeTable (triodeStageCurve);
            return t;
        }
    }
}

//==============================================================================
namespace
{
constexpr int kPowerCurves = 4;
constexpr int kVoltSlots = PowerTableCache::kMaxScreenVolts + 1;
} // namespace

PowerTableCache::PowerTableCache()
    : published (new std::atomic<const TubeTable*>[(size_t) (kPowerCurves * kVoltSlots)])
{
    // There are 4000 slots, 1000 per curve, and each stays null until get publishes its table.
    for (int i = 0; i < kPowerCurves * kVoltSlots; ++i)
        published[(size_t) i].store (nullptr, std::memory_order_relaxed);
}

PowerTableCache::~PowerTableCache() = default;

int PowerTableCache::lookupVolts (float pentodeVsg) noexcept
{
    // Adding 0.5 and truncating rounds to the nearest volt: 349.5 gives 350, 349.4 gives 349, and
    // -0.6 gives -1.
    const float v = pentodeVsg + 0.5f;
    if (! (v >= 0.0f && v < (float) (kMaxScreenVolts + 1)))
        return -1; // also catches NaN
    return (int) v;
}

int PowerTableCache::slotFor (int powerCurve, int screenVolts) noexcept
{
    if (powerCurve < 1 || powerCurve > kPowerCurves || screenVolts < 0 || screenVolts > kMaxScreenVolts)
        return -1;
    // Example: curve 2 at 350 V is slot 1350.
    return (powerCurve - 1) * kVoltSlots + screenVolts;
}

const TubeTable& PowerTableCache::get (int powerCurve, int screenVolts)
{
    // Curves outside 1..4 still get their own key (5 gives 5000 + volts), though they are built
    // with curve 4's constants.
    const int key = keyFor (powerCurve, screenVolts);

    // The lock is held through the whole build, so a second request for the same key waits and
    // then finds the finished table.
    const std::lock_guard<std::mutex> lock (buildLock);
    if (auto it = tables.find (key); it != tables.end())
        return *it->second;

    const float s = (float) screenVolts;
    auto table = std::make_unique<TubeTable> (
        buildTubeTable ([powerCurve, s] (float x) { return pentodePairCurve (powerCurve, x, s); }));
    // Tables are held by unique_ptr, so the returned reference and the published pointer stay
    // valid as more are added.
    const TubeTable& result = *tables.emplace (key, std::move (table)).first->second;

    // Publish only once the table is complete; it never changes afterwards.
    if (const int slot = slotFor (powerCurve, screenVolts); slot >= 0)
        published[(size_t) slot].store (&result, std::memory_order_release);
    return result;
}

const TubeTable* PowerTableCache::find (int powerCurve, int screenVolts) const noexcept
{
    const int slot = slotFor (powerCurve, screenVolts);
    // The acquire load pairs with the release store in get, so a non-null table is seen fully
    // built.
    return slot >= 0 ? published[(size_t) slot].load (std::memory_order_acquire) : nullptr;
}

int PowerTableCache::size() const
{
    const std::lock_guard<std::mutex> lock (buildLock);
    return (int) tables.size();
}
