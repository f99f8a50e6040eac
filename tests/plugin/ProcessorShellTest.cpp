#include "plugin/VexoAudioProcessor.h"

#include <gtest/gtest.h>

TEST(ProcessorShell, Name)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor p;
    EXPECT_EQ(p.getName(), "QELM Corvane");
}
