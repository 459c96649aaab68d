#pragma once

#include <gtest/gtest.h>

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"
#include "tests/controls/ControlTestSupport.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

// What a host sees of the editor's edits: every change gesture and every
// value the processor reports to its listeners, in order, per parameter ID.
class GestureRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind { begin, value, end };

    struct Event
    {
        Kind kind;
        juce::String id;
        float value = 0.0f;   // normalised, for value events
    };

    explicit GestureRecorder (VarnuProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        events.push_back ({ Kind::value, idOf (index), newValue });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::begin, idOf (index), 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::end, idOf (index), 0.0f });
    }

    void clear() { events.clear(); }

    // The events of one parameter, in order.
    std::vector<Event> of (const juce::String& id) const
    {
        std::vector<Event> out;
        for (const auto& e : events)
            if (e.id == id)
                out.push_back (e);
        return out;
    }

    // "b", "v", "e" per event of one parameter, e.g. "bve" for one complete
    // one-shot write.
    std::string pattern (const juce::String& id) const
    {
        std::string s;
        for (const auto& e : of (id))
            s += e.kind == Kind::begin ? 'b' : e.kind == Kind::value ? 'v' : 'e';
        return s;
    }

    // The IDs that saw any event, in order of their first event.
    std::vector<juce::String> touchedIds() const
    {
        std::vector<juce::String> ids;
        for (const auto& e : events)
            if (std::find (ids.begin(), ids.end(), e.id) == ids.end())
                ids.push_back (e.id);
        return ids;
    }

    // Gestures still open (begun and not ended) for any parameter.
    bool allGesturesClosed() const
    {
        std::map<juce::String, int> open;
        for (const auto& e : events)
            open[e.id] += e.kind == Kind::begin ? 1 : e.kind == Kind::end ? -1 : 0;
        for (const auto& [id, n] : open)
            if (n != 0)
                return false;
        return true;
    }

    std::vector<Event> events;

private:
    juce::String idOf (int index) const
    {
        const auto& params = processor.getParameters();
        if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[index]))
            return p->paramID;
        return "#" + juce::String (index);
    }

    VarnuProcessor& processor;
};

// Clocks the tests move by hand.
struct ManualClocks
{
    juce::int64 wallMs = 1'000'000;
    double hiResMs = 1'000.0;

    void install (VarnuEditor& editor)
    {
        editor.clocks.wallMs = [this] { return wallMs; };
        editor.clocks.hiResMs = [this] { return hiResMs; };
    }

    void advance (double ms)
    {
        wallMs += (juce::int64) ms;
        hiResMs += ms;
    }
};

// Sets the primary display's user area the editor sees while it lives
// (nullopt: no display at all).
class ScopedDisplayArea
{
public:
    explicit ScopedDisplayArea (std::optional<juce::Rectangle<int>> area)
        : saved (VarnuEditor::primaryDisplayUserArea)
    {
        VarnuEditor::primaryDisplayUserArea = [area] { return area; };
    }

    ~ScopedDisplayArea() { VarnuEditor::primaryDisplayUserArea = saved; }

private:
    std::function<std::optional<juce::Rectangle<int>>()> saved;
};

// A processor with an editor of a chosen size on a large display, the
// gesture recorder on the processor and hand-moved clocks.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override { lightTheme = false; }

    void TearDown() override
    {
        recorder.reset();
        editor.reset();
        processor.reset();
        lightTheme = false;
    }

    // Builds the editor; the processor can be prepared or changed before.
    VarnuEditor& open (int side = 1000)
    {
        ScopedDisplayArea display (juce::Rectangle<int> (0, 0, 2560, 1600));
        processor->editorSize = side;
        editor = std::make_unique<VarnuEditor> (*processor);
        clocks.install (*editor);
        recorder = std::make_unique<GestureRecorder> (*processor);
        return *editor;
    }

    float raw (const char* id) const { return processor->getRawParameterValue (id)->load(); }

    float normalised (const char* id) const { return processor->apvts.getParameter (id)->getValue(); }

    // A host-style write of a real value (no gesture), as automation does;
    // an internal parameter is set in its cell.
    void setReal (const char* id, float value)
    {
        if (auto* p = processor->apvts.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        else
            processor->setParameterValue (juce::StringRef (id), value);
    }

    // A press and release without movement on a component.
    static void click (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (ControlTest::mouseAt (c, centre.x, centre.y));
        c.mouseUp (ControlTest::mouseAt (c, centre.x, centre.y));
    }

    // A vertical drag on a component by dy pixels (negative is up).
    static void drag (juce::Component& c, float dy)
    {
        const auto start = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (ControlTest::mouseAt (c, start.x, start.y));
        const auto end = start.translated (0.0f, dy);
        c.mouseDrag (ControlTest::mouseEvent (c, end, start, true));
        c.mouseUp (ControlTest::mouseEvent (c, end, start, true));
    }

    static void wheel (juce::Component& c, float deltaY)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseWheelMove (ControlTest::mouseAt (c, centre.x, centre.y), ControlTest::wheel (deltaY));
    }

    std::unique_ptr<VarnuProcessor> processor = std::make_unique<VarnuProcessor>();
    std::unique_ptr<VarnuEditor> editor;
    std::unique_ptr<GestureRecorder> recorder;
    ManualClocks clocks;
};
