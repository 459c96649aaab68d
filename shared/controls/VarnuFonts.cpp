#include "shared/controls/VarnuFonts.h"

namespace VarnuFonts
{
namespace
{
    juce::String findFamily()
    {
        const auto installed = juce::Font::findAllTypefaceNames();

        for (const char* wanted : { "Arial", "Liberation Sans" })
            if (installed.contains (wanted))
                return wanted;

        return juce::Font::getDefaultSansSerifFontName();
    }

    // The bold face of the family when it has one: naming the style lets the
    // font matcher pick that face, and a family without it still renders.
    juce::String boldStyleFor (const juce::String& family)
    {
        const auto styles = juce::Font::findAllTypefaceStyles (family);
        return styles.contains ("Bold") ? juce::String ("Bold") : juce::String();
    }
}

const juce::String& familyName()
{
    static const juce::String family = findFamily();
    return family;
}

juce::Font font (float height, bool bold)
{
    if (! bold)
        return juce::Font (juce::FontOptions (familyName(), height, juce::Font::plain));

    static const juce::String boldStyle = boldStyleFor (familyName());

    if (boldStyle.isNotEmpty())
        return juce::Font (juce::FontOptions (familyName(), boldStyle, height));

    return juce::Font (juce::FontOptions (familyName(), height, juce::Font::bold));
}
}
