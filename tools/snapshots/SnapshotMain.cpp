/*
 * Renders every registered snapshot to PNG files in an output folder. main checks the arguments,
 * starts the JUCE GUI framework, creates the folder, then walks the registry and skips names that
 * do not contain the optional filter. Each remaining snapshot is drawn at each of its sizes, first
 * dark and then light. Each drawing gets a fresh look-and-feel and component inside a Stage, is
 * captured, and is written as name_theme_WxH.png. The global lightTheme is set before those
 * objects are built so that both read the current theme.
 */
#include "tools/snapshots/Snapshots.h"

#include "shared/controls/VarnuLookAndFeel.h"

#include <iostream>

std::vector<Snapshot>& snapshotRegistry()
{
    // A function-local static is built on its first call, so registration objects in other sources
    // can push into it during static initialisation whatever order those sources initialise in.
    static std::vector<Snapshot> registry;
    return registry;
}

namespace
{
    // Holds the control over the theme's background with the look-and-feel
    // installed, as the editor does for its children.
    class Stage : public juce::Component
    {
    public:
        Stage (std::unique_ptr<juce::Component> c, juce::LookAndFeel& lnf) : content (std::move (c))
        {
            // Installed after the content joins, so that controls which build
            // parts from the look-and-feel (a slider's text box) rebuild them.
            addAndMakeVisible (*content);
            setLookAndFeel (&lnf);
        }

        ~Stage() override { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (lightTheme ? 0xffe2e2e2 : 0xff0a0a0a));
        }

        void resized() override { content->setBounds (getLocalBounds()); }

    private:
        std::unique_ptr<juce::Component> content;
    };

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // JUCE's FileOutputStream appends to an existing file, so the old image is removed first
        // to make each run write a whole new PNG.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // False when the file could not be opened or the PNG encoding failed.
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: varnu_snapshots <output folder> [name filter]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;

    // A relative argument lands under the working directory; an absolute one is used as given.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // An empty filter keeps every snapshot.
    const juce::String filter = argc > 2 ? juce::String (argv[2]) : juce::String();

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    int written = 0;

    for (const auto& snapshot : snapshotRegistry())
    {
        if (filter.isNotEmpty() && ! snapshot.name.contains (filter))
            continue;

        for (const bool light : { false, true })
        {
            for (const auto size : snapshot.sizes)
            {
                // Set before the look-and-feel and the factory run, so both see the theme of this
                // pass.
                lightTheme = light;
                VarnuLookAndFeel lnf;
                Stage stage (snapshot.make (size), lnf);
                stage.setSize (size.x, size.y);

                // Clipped to the stage at scale 1, so the image is exactly size.x by size.y
                // pixels.
                const auto image = stage.createComponentSnapshot (stage.getLocalBounds(), true, 1.0f);
                const auto file = folder.getChildFile (snapshot.name + "_" + (light ? "light" : "dark") + "_"
                                                       + juce::String (size.x) + "x" + juce::String (size.y) + ".png");

                if (! writePng (image, file))
                {
                    std::cerr << "cannot write " << file.getFullPathName() << "\n";
                    // The first failed write stops the whole run with code 1, leaving earlier
                    // files in place.
                    return 1;
                }

                ++written;
            }
        }
    }

    // Leaves the global theme in its dark default once every image is done.
    lightTheme = false;
    std::cout << written << " snapshots in " << folder.getFullPathName() << "\n";
    return 0;
}
