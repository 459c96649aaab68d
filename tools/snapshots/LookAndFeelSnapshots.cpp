// The look-and-feel's named buttons and restyled widgets, the small editor
// widgets and the note-value icons.

#include "tools/snapshots/Snapshots.h"

#include "shared/controls/AutoResizeTabs.h"
#include "shared/controls/EditorWidgets.h"
#include "shared/controls/KnobCloseButton.h"
#include "shared/controls/VarnuLookAndFeel.h"

#include <array>

namespace
{
    // Returns a text button with the given name, caption and toggle state. The toggle is set with
    // dontSendNotification, so no listener callbacks fire while the gallery is being built.
    std::unique_ptr<juce::TextButton> namedButton (const juce::String& name, const juce::String& text, bool on)
    {
        auto b = std::make_unique<juce::TextButton> (text);
        b->setName (name);
        b->setToggleState (on, juce::dontSendNotification);
        return b;
    }

    // Every icon name, off then on, and a gear for an unknown name.
    const char* const iconNames[] = { "varnuOn", "coin", "tuner", "vol", "dbl", "comp",
                                      "amp", "dly", "rev", "robot", "matrixToggle", "settings" };

    // The outer loop over the on state adds all twelve names unlit first, then all twelve lit.
    // That gives 24 buttons for a 12 by 2 gallery, matching the registered stages of 12 by 2 cells
    // at 28 or 56 pixels.
    std::unique_ptr<juce::Component> iconGallery (juce::Point<int>)
    {
        auto gallery = std::make_unique<GridGallery> (12, 2);

        for (const bool on : { false, true })
            for (auto* name : iconNames)
                gallery->add (namedButton (name, {}, on));

        return gallery;
    }

    // Eight buttons are added per state, unlit first and then lit, filling the 4 by 4 gallery. The
    // two "amppill" entries pair a short caption with a long one under the same name.
    std::unique_ptr<juce::Component> pillGallery (juce::Point<int>)
    {
        auto gallery = std::make_unique<GridGallery> (4, 4);

        for (const bool on : { false, true })
        {
            gallery->add (namedButton ("theme", {}, on));
            gallery->add (namedButton ("preset", {}, on));
            gallery->add (namedButton ("live", {}, on));
            // The editor makes the framework's own text of these rows transparent.
            auto& row = gallery->add (namedButton ("livePreset", "Crunch Lead", on));
            // add returns a reference to the button now held by the gallery, so the four colour
            // ids are changed on that instance only.
            for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                             juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
                row.setColour (id, juce::Colours::transparentBlack);
            gallery->add (namedButton ("amppill", "Plexi", on));
            gallery->add (namedButton ("amppill", "Thirty Watt Overdrive", on));
            gallery->add (namedButton ("abA", "A", on));
            gallery->add (namedButton ("other", "Plain text", on));
        }

        return gallery;
    }

    // Computes the bounds a tooltip for a fixed text would take inside this component. It then
    // moves the graphics origin to them and calls drawTooltip, which paints from (0,0) at the
    // given width and height.
    class TooltipSample : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            auto& lnf = getLookAndFeel();
            const juce::String text ("Input level: trim before the drive");
            const auto bounds = lnf.getTooltipBounds (text, { 0, 0 }, getLocalBounds());
            g.setOrigin (bounds.getPosition());
            lnf.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
        }
    };

    // A vertical slider as narrow as the editor's faders.
    struct NarrowSlider : public juce::Component
    {
        NarrowSlider() { addAndMakeVisible (slider); }
        // The slider keeps the full height but is only 24 pixels wide, centred horizontally.
        void resized() override { slider.setBounds (getLocalBounds().withSizeKeepingCentre (24, getHeight())); }
        juce::Slider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    };

    // Adds nine widgets to a 3 by 8 gallery. The sliders keep juce::Slider's default 0 to 10
    // range, so 4, 7 and 3 put the horizontal, vertical and rotary thumbs at 40%, 70% and 30%.
    std::unique_ptr<juce::Component> widgetGallery (juce::Point<int>)
    {
        auto gallery = std::make_unique<GridGallery> (3, 8);

        auto& horizontal = gallery->add (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox));
        horizontal.setValue (4.0);
        auto& vertical = gallery->add (std::make_unique<NarrowSlider>());
        vertical.slider.setValue (7.0);
        auto& rotary = gallery->add (std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag,
                                                                     juce::Slider::TextBoxBelow));
        rotary.setValue (3.0);

        auto& combo = gallery->add (std::make_unique<juce::ComboBox>());
        // Item ids start at 1, so setSelectedId(2) selects "Hall".
        combo.addItemList ({ "Spring", "Hall", "Plate" }, 1);
        combo.setSelectedId (2);

        auto& label = gallery->add (std::make_unique<juce::Label> (juce::String(), "Input trim 0.0 dB, a label that wraps onto more lines"));
        label.setJustificationType (juce::Justification::centred);

        auto& tabs = gallery->add (std::make_unique<AutoResizeTabs>());
        // Each tab gets a new empty component with deleteComponentWhenNotNeeded set to true, so
        // the tab component deletes it.
        for (auto* page : { "View", "MIDI", "About" })
            tabs.addTab (page, juce::Colour (0xff111111), new juce::Component(), true);

        auto& scroll = gallery->add (std::make_unique<juce::ScrollBar> (true));
        // The thumb spans 20 to 30 of a 0 to 100 range, a tenth of the track starting a fifth of
        // the way along.
        scroll.setRangeLimits (0.0, 100.0);
        scroll.setCurrentRange (20.0, 30.0);

        gallery->add (std::make_unique<TooltipSample>());
        gallery->add (std::make_unique<KnobCloseButton>());
        return gallery;
    }

    // Five sliders on a 0 to 1 range at 0, 0.25, 0.5, 0.8 and 1. Each one uses the lnf member
    // owned by this component.
    class ThinDotSliders : public juce::Component
    {
    public:
        ThinDotSliders()
        {
            for (double v : { 0.0, 0.25, 0.5, 0.8, 1.0 })
            {
                auto s = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
                s->setRange (0.0, 1.0);
                s->setValue (v);
                s->setLookAndFeel (&lnf);
                addAndMakeVisible (*s);
                sliders.push_back (std::move (s));
            }
        }

        // Clears each slider's look-and-feel pointer in the destructor body, before the members
        // are destroyed, so no slider still refers to lnf when it goes.
        ~ThinDotSliders() override
        {
            for (auto& s : sliders)
                s->setLookAndFeel (nullptr);
        }

        void resized() override
        {
            auto area = getLocalBounds();
            // Integer division gives equal rows. For example, a 220-pixel height over five sliders
            // gives 44 pixels per row, matching the 5*44 stage, and each row is inset 20 pixels on
            // the left and right.
            const int h = area.getHeight() / (int) sliders.size();

            for (auto& s : sliders)
                s->setBounds (area.removeFromTop (h).reduced (20, 0));
        }

    private:
        EditorWidgets::ThinDotSliderLNF lnf;
        std::vector<std::unique_ptr<juce::Slider>> sliders;
    };

    class NoteValues : public juce::Component
    {
    public:
        // Draws note types 0 to 4 in square cells as wide as the component is high. A 100x20 stage
        // gives five 20-pixel squares, and the colour follows lightTheme.
        void paint (juce::Graphics& g) override
        {
            const float side = (float) getHeight();

            for (int type = 0; type < 5; ++type)
                drawNoteValueIcon (g, { (float) type * side, 0.0f, side, side },
                                   juce::Colour (lightTheme ? 0xff404040 : 0xffe8872a), type);
        }
    };

    class CloseButtons : public juce::Component
    {
    public:
        // Each button is sized from sides. The last 64-pixel button is put in the over state, so
        // the two 64-pixel buttons show the normal and hovered looks side by side.
        CloseButtons()
        {
            for (size_t i = 0; i < buttons.size(); ++i)
            {
                buttons[i].setSize (sides[i], sides[i]);
                addAndMakeVisible (buttons[i]);
            }
            buttons.back().setState (juce::Button::buttonOver);
        }

        // Places the buttons left to right from x=4 with 6-pixel gaps. The last one starts at 4 +
        // 154 + 30 = 188 and ends at 252, inside the 260x72 stage.
        void resized() override
        {
            int x = 4;
            for (size_t i = 0; i < buttons.size(); ++i)
            {
                buttons[i].setTopLeftPosition (x, 4);
                x += sides[i] + 6;
            }
        }

    private:
        // sides and buttons are indexed together, so both arrays must keep the same length.
        static constexpr std::array<int, 6> sides { 10, 16, 24, 40, 64, 64 };
        std::array<KnobCloseButton, 6> buttons;
    };

    // Each registration here is a namespace-scope const object, so it runs during static
    // initialisation. The icon stages are 336x56 and 672x112.
    const RegisterSnapshot icons { "lnf_icon_buttons", { { 12 * 28, 2 * 28 }, { 12 * 56, 2 * 56 } }, iconGallery };
    const RegisterSnapshot pills { "lnf_pills", { { 480, 120 }, { 800, 200 } }, pillGallery };
    const RegisterSnapshot widgets { "lnf_widgets", { { 600, 360 } }, widgetGallery };
    // Each stage height is five times a row height, giving slider rows of 20, 44 and 100 pixels.
    const RegisterSnapshot thinDot { "thin_dot_slider", { { 300, 5 * 20 }, { 400, 5 * 44 }, { 500, 5 * 100 } },
                                     [] (auto) { return std::make_unique<ThinDotSliders>(); } };
    const RegisterSnapshot notes { "note_value_icons", { { 5 * 20, 20 }, { 5 * 48, 48 } },
                                   [] (auto) { return std::make_unique<NoteValues>(); } };
    const RegisterSnapshot closeButtons { "knob_close_button", { { 260, 72 } },
                                          [] (auto) { return std::make_unique<CloseButtons>(); } };
}
