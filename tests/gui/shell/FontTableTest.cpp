#include "gui/shell/FontTable.h"

#include <gtest/gtest.h>

// Every face the design names is drawn with an installed face: its own where the system has
// it, else the free face of the table (tools/scripts/install-deps.sh installs them).
TEST(FontTable, EveryDesignFaceResolvesToAnInstalledFace)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    int count = 0;
    const FontTable::Substitute* table = FontTable::entries(count);
    ASSERT_EQ(count, 21);
    for (int i = 0; i < count; ++i)
    {
        const juce::String face = FontTable::resolve(table[i].designFace);
        EXPECT_TRUE(installed.contains(face, true)) << table[i].designFace << " -> " << face;
        if (!installed.contains(table[i].designFace, true))
        {
            EXPECT_EQ(face, table[i].freeFace) << table[i].designFace;
        }
    }
    EXPECT_EQ(FontTable::resolve("Some Other Face"), "Some Other Face");

    // The editor's look-and-feel draws JUCE's default sans-serif font with the design's face.
    CorvaneLookAndFeel laf;
    const auto typeface = laf.getTypefaceForFont(juce::Font(12.0f));
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), FontTable::resolve("Tahoma"));
}
