#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The processor's listeners, asynchronous updates and timers need the
// framework's message manager; the tests run on its thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
