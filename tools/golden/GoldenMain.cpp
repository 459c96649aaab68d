// varnu_golden: renders the chain's reference cases (tests/support/GoldenRender.h)
// and writes their summaries to a file:
//     build/tools/varnu_golden tests/data/chain-golden.bin
// The file in the repository was written by this tool from the engine before
// its speed work; the golden-render test compares every later engine with it.

#include <juce_events/juce_events.h>

#include "tests/support/GoldenRender.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto all = golden::cases();
    std::vector<golden::Summary> summaries;
    for (const auto& c : all)
    {
        summaries.push_back (golden::render (c));
        std::printf ("%s\n", golden::caseName (c).c_str());
    }
    if (! golden::write (argv[1], all, summaries))
    {
        std::fprintf (stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
