// The preset list scanned from a preset folder: which files are presets, the order, the initial
// preset first, folder groups, deep files that keep their folder path, and the selection by name.

#include "gui/shell/VEXO_GUI_PRESET.h"

#include <gtest/gtest.h>

namespace
{
class PresetListTest : public ::testing::Test
{
protected:
    PresetListTest()
    {
        root = juce::File::createTempFile("presetlist");
        root.createDirectory();
        bar.setPresetNameBuffers("QELM Corvane");
        bar.setPresetsFolder(root);
    }
    ~PresetListTest() override { root.deleteRecursively(); }

    // A preset file of this product (tag given) or any text.
    void preset(const juce::String& path, const juce::String& tag = "(A00)")
    {
        const auto stem =
            juce::File::createFileWithoutCheckingPath(path).getFileNameWithoutExtension();
        write(path, "QELM Corvane_PRESET:UEsDBA==:END" + stem + tag);
    }
    void write(const juce::String& path, const juce::String& text)
    {
        auto f = root.getChildFile(path);
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE(f.replaceWithText(text));
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
    VEXO_GUI_PRESET bar;
};
} // namespace

TEST_F(PresetListTest, InitFirstThenNameOrderWithFoldersAndDeepPaths)
{
    for (auto* p : {"Bass 2.txt", "Bass 10.txt", "Bass.txt", "Bass 1.txt", "Vox.txt"})
        preset(p);
    preset("Live/init.txt");
    preset("Live/Take.txt", "(A11)");
    preset("Live/Vox.txt");
    preset("Pack/Sub/x.txt");
    preset("Bare.txt", "");
    preset(".hidden.txt");
    write("foreign.txt", "Another product's file(A00)");
    write("empty.txt", "");
    write("notes.md", "QELM Corvane_PRESET:");

    bar.reloadPresetList("Live/Vox");
    auto& s = *bar.presetSelector;
    EXPECT_EQ(s.entries, juce::StringArray({"Live/init(A00)", "Bare", "Bass(A00)", "Bass 1(A00)",
                                            "Bass 10(A00)", "Bass 2(A00)", "Live/Take(A11)",
                                            "Live/Vox(A00)", "Vox(A00)", "Pack/Sub/x(A00)"}));
    // Two presets with the stem Vox: the later one in list order is selected.
    EXPECT_EQ(s.selectedIndex, 8);

    ASSERT_EQ(s.folderGroups.size(), 2u);
    EXPECT_EQ(s.folderGroups[0]->folderName, "Live");
    EXPECT_EQ(s.folderGroups[0]->entryNames, (std::vector<juce::String>{"init", "Take", "Vox"}));
    EXPECT_EQ(s.folderGroups[1]->folderName, "Pack");
    EXPECT_EQ(s.folderGroups[1]->entryNames, std::vector<juce::String>{"x"});
    // The deep entry's folder path names its file.
    const juce::String deep = s.entries[9];
    EXPECT_TRUE(
        root.getChildFile(deep.upToLastOccurrenceOf("(", false, false) + ".txt").existsAsFile());

    // A name found nowhere keeps the selection; a deleted folder preset stays in its group.
    root.getChildFile("Live/Take.txt").deleteFile();
    bar.reloadPresetList("Nowhere");
    EXPECT_EQ(s.selectedIndex, 8);
    EXPECT_EQ(s.entries.size(), 9);
    EXPECT_EQ(s.folderGroups[0]->entryNames.size(), 3u);
}

TEST_F(PresetListTest, MissingFolderGivesAnEmptyList)
{
    bar.setPresetsFolder(root.getChildFile("missing"));
    bar.reloadPresetList("INIT");
    EXPECT_TRUE(bar.presetSelector->entries.isEmpty());
}
