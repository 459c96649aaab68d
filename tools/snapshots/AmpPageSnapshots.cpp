// The amplifier page's icon faces in every state they draw: the four voicing
// badges, the three cabinets and microphones, lit and unlit shelves and both
// mid-scoop words. Each fader is set up as the editor sets up its own.

#include "tools/snapshots/Snapshots.h"

#include "shared/editor/VarnuEditor.h"
#include "shared/processor/VarnuProcessor.h"

namespace
{
    using Face = std::function<void (VarnuEditor&, juce::Graphics&, juce::Rectangle<float>, juce::Colour, bool)>;
    using Values = std::vector<std::pair<const char*, float>>;

    // One processor and editor behind a grid of faders. The faces read the
    // processor's values at paint time, so each fader puts its own values in
    // place just before it paints (the tool paints one fader at a time).
    class AmpIconGallery : public GridGallery
    {
    public:
        AmpIconGallery() : GridGallery (6, 4)
        {
            // The editor sets the process-wide theme from the processor's.
            processor.uiTheme = lightTheme ? 1 : 0;
            const auto saved = VarnuEditor::primaryDisplayUserArea;
            VarnuEditor::primaryDisplayUserArea = [] { return juce::Rectangle<int> (0, 0, 2560, 1600); };
            editor = std::make_unique<VarnuEditor> (processor);
            VarnuEditor::primaryDisplayUserArea = saved;

            const juce::uint32 voicingColours[] = { 0xff242424, 0xffa83434, 0xffd4a23a, 0xff8d8d8d };
            const auto accent = editor->accentColour();
            const Face voicing = [] (VarnuEditor& e, auto& g, auto a, auto c, bool l) { e.voicingIconPaintIcon (g, a, c, l); };
            const Face cabinet = [] (VarnuEditor& e, auto& g, auto a, auto c, bool l) { e.cabSizeIconPaintIcon (g, a, c, l); };
            const Face microphone = [] (VarnuEditor& e, auto& g, auto a, auto c, bool l) { e.micTypeIconPaintIcon (g, a, c, l); };
            const Face presence = [] (VarnuEditor&, auto& g, auto a, auto c, bool l) { VarnuEditor::presenceIconPaintIcon (g, a, c, l); };
            const Face depth = [] (VarnuEditor&, auto& g, auto a, auto c, bool l) { VarnuEditor::depthIconPaintIcon (g, a, c, l); };
            const Face midScoop = [] (VarnuEditor& e, auto& g, auto a, auto c, bool l) { e.midScoopIconPaintIcon (g, a, c, l); };

            for (int v = 0; v < 4; ++v)
                addFace (voicing, { { "amp_voicing", (float) v } }, juce::Colour (voicingColours[v]), true, false, 0.5f);
            addFace (midScoop, { { "amp_mid_scoop", 1.0f }, { "bypass", 1.0f } }, accent, true, false, 0.5f);
            addFace (midScoop, { { "amp_mid_scoop", 0.0f }, { "bypass", 1.0f } }, accent, true, false, 0.5f);

            for (int n = 0; n < 3; ++n)
                addFace (cabinet, { { "amp_cab_size", (float) n } }, accent, true, false, 0.5f);
            for (int n = 0; n < 3; ++n)
                addFace (microphone, { { "amp_mic_type", (float) n } }, accent, true, false, 0.5f);

            addFace (presence, {}, accent, true, true, 0.6f);
            addFace (presence, {}, accent, false, true, 0.0f);
            addFace (depth, {}, accent, true, true, 0.7f);
            addFace (depth, {}, accent, false, true, 0.0f);
            // Amp match with the drive engaged: "FAT" though the scoop is on.
            addFace (midScoop, { { "amp_mid_scoop", 1.0f }, { "drive_amp_match", 1.0f }, { "bypass", 0.0f } }, accent,
                     true, false, 0.5f);
            addFace (cabinet, { { "amp_cab_size", 1.0f } }, accent, false, false, 0.5f);
        }

    private:
        void addFace (Face face, Values values, juce::Colour accent, bool lit, bool draggable, float value)
        {
            auto fader = std::make_unique<IconFader>();
            fader->setAccentColour (accent);
            fader->setLit (lit);
            fader->setDraggable (draggable);
            fader->setValue (value);
            fader->paintIcon = [this, face, values] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c, bool l)
            {
                for (const auto& [id, v] : values)
                    processor.getRawParameterValue (id)->store (v);
                face (*editor, g, area, c, l);
            };
            add (std::move (fader));
        }

        VarnuProcessor processor;
        std::unique_ptr<VarnuEditor> editor;
    };

    const RegisterSnapshot ampIcons { "amp_page_icons", { { 480, 240 }, { 960, 480 } },
                                      [] (juce::Point<int>) { return std::make_unique<AmpIconGallery>(); } };
}
