/*
 * Builds the host-facing parameter layout from the catalogue and keeps every parameter that is not
 * host-visible as a plain atomic cell holding its snapped default. createParameterLayout fills the
 * process-wide map of hidden defaults under its lock, so initialiseParameterCells has to run after
 * a layout build; otherwise the map it copies is empty. initialiseParameterCells then points each
 * catalogue index at either the tree state's raw value or one of this processor's hidden cells.
 * Reads and writes by id or ParamId go through that per-index table, and an unknown id lands on
 * one shared fallback cell.
 */
#include "shared/processor/VarnuProcessor.h"

#include <cmath>
#include <mutex>
#include <set>

namespace
{
// Defaults of the hidden parameters, shared by every processor in the process.
// Refilled by every layout build and copied by the processor that asked for it;
// the lock keeps overlapping constructions on different threads from racing.
std::map<juce::String, float> hiddenParameterDefaults;
std::mutex hiddenDefaultsLock;

// Shared by every processor, so its value is whatever the last write to an unknown id stored.
std::atomic<float> fallbackCell { 0.0f };

bool isHostParameter (const juce::String& id)
{
    // Built once, on the first call, from the catalogue rows marked hostVisible; later layout
    // builds reuse the same set.
    static const std::set<juce::String> hostParameterIds = []
    {
        std::set<juce::String> ids;
        for (const auto& row : ParameterCatalogue::rows())
            if (row.hostVisible)
                ids.insert (row.id);
        return ids;
    }();
    return hostParameterIds.count (id) > 0;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VarnuProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> all;
    all.reserve ((size_t) kNumParameters);
    for (const auto& row : ParameterCatalogue::rows())
        all.push_back (ParameterCatalogue::makeParameter (row));

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> visible;
    std::map<juce::String, float> hidden;

    for (auto& p : all)
    {
        const auto id = p->getParameterID();
        if (isHostParameter (id))
        {
            visible.push_back (std::move (p));
            continue;
        }

        const auto& range = p->getNormalisableRange();
        // The default is normalised, so it is clamped to 0..1, converted back to a real value and
        // snapped. A hidden cell then starts at the same real value a host parameter would hold.
        const float d = juce::jlimit (0.0f, 1.0f, p->getDefaultValue());
        hidden[id] = range.snapToLegalValue (range.convertFrom0to1 (d));
    }

    {
        const std::lock_guard<std::mutex> lock (hiddenDefaultsLock);
        // Replaces the previous build's entries as a whole, under the same lock the copy in
        // initialiseParameterCells takes.
        hiddenParameterDefaults = std::move (hidden);
    }

    // Only the visible parameters pass to the layout; the hidden ones' objects stay in all and are
    // destroyed on return.
    return { std::make_move_iterator (visible.begin()), std::make_move_iterator (visible.end()) };
}

void VarnuProcessor::initialiseParameterCells()
{
    {
        const std::lock_guard<std::mutex> lock (hiddenDefaultsLock);
        for (const auto& [id, value] : hiddenParameterDefaults)
            hiddenParameters[id] = std::make_unique<std::atomic<float>> (value);
    }

    const auto& rows = ParameterCatalogue::rows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const juce::String id (rows[i].id);
        // Null exactly for ids left out of the layout, which is how setParameterValue tells hidden
        // cells from host parameters.
        hostParameters[i] = apvts.getParameter (id);
        if (hostParameters[i] != nullptr)
            parameterCells[i] = apvts.getRawParameterValue (id);
        else if (auto it = hiddenParameters.find (id); it != hiddenParameters.end())
            parameterCells[i] = it->second.get();
        else
            parameterCells[i] = &fallbackCell;
        jassert (parameterCells[i] != &fallbackCell);
    }
}

std::atomic<float>* VarnuProcessor::getRawParameterValue (juce::StringRef parameterId) const noexcept
{
    const int index = ParameterCatalogue::indexOf (parameterId);
    // An unknown id gets the fallback cell rather than null, so callers can always dereference the
    // result.
    return index >= 0 ? parameterCells[(size_t) index] : &fallbackCell;
}

void VarnuProcessor::setParameterValue (ParamId id, float value)
{
    const auto index = (size_t) toIndex (id);
    // A host parameter's write is snapped, normalised and goes through the host notification path.
    // A hidden cell stores the value as given: no range check, no snapping and no listener call.
    if (auto* p = hostParameters[index])
    {
        if (! std::isfinite (value))
            return; // a host-visible parameter never takes a non-finite value

        const auto& range = p->getNormalisableRange();
        p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        return;
    }
    parameterCells[index]->store (value);
}

void VarnuProcessor::setParameterValue (juce::StringRef parameterId, float value)
{
    const int index = ParameterCatalogue::indexOf (parameterId);
    if (index < 0)
    {
        fallbackCell.store (value);
        return;
    }
    setParameterValue (static_cast<ParamId> (index), value);
}
