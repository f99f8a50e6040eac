// The preset list scanned from a preset folder: which files are presets, the order, the initial
// preset first, folder groups, deep files that keep their folder path, links to folders, the
// selection by name and a pick in a folder view, where two folders hold presets of one name.

#include "gui/shell/VEXO_GUI_PRESET.h"

#include "gui/shell/GuiCommandIds.h"
#include "plugin/commands/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>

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

    bar.reloadPresetList("Vox");
    auto& s = *bar.presetSelector;
    EXPECT_EQ(s.entries, juce::StringArray({"Live/init(A00)", "Bare", "Bass(A00)", "Bass 1(A00)",
                                            "Bass 10(A00)", "Bass 2(A00)", "Live/Take(A11)",
                                            "Live/Vox(A00)", "Vox(A00)", "Pack/Sub/x(A00)"}));
    // A name without folder: the preset folder's own.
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

// The preset a name with a folder selects lies in that folder; a name without one is the preset
// folder's own, and else the last of that stem anywhere.
TEST_F(PresetListTest, ANameSelectsThePresetOfItsFolder)
{
    for (auto* p : {"Live/Take.txt", "Zed/Take.txt", "Take.txt", "Live/Pad.txt", "Zed/Pad.txt"})
        preset(p);
    struct Case
    {
        const char* name;
        const char* selected; // nullptr: the selection stays
    };
    const Case cases[] = {{"Live/Take", "Live/Take"}, {"Zed/Take", "Zed/Take"},
                          {"Take", "Take"},           {"Other/Take", nullptr},
                          {"Pad", "Zed/Pad"},         {"Live/Pad", "Live/Pad"}};
    auto& s = *bar.presetSelector;
    for (const auto& c : cases)
    {
        s.setSelectedIndex(0);
        const juce::String before = s.getSelectedName();
        bar.reloadPresetList(c.name);
        EXPECT_EQ(s.getSelectedName(), c.selected != nullptr ? c.selected : before) << c.name;
    }
}

// A pick under "Zed" in the preset menu, with "Live/Pad" and "Zed/Pad" listed, and the steps in
// that view, load Zed's presets.
TEST_F(PresetListTest, APickInAFolderViewLoadsThatFoldersPreset)
{
    for (auto* p : {"Live/Pad.txt", "Live/Vox.txt", "Zed/Pad.txt", "Zed/Vox.txt"})
        preset(p);
    bar.reloadPresetList({});
    auto& s = *bar.presetSelector;
    s.buildPresetMenu(); // sorts the groups: Live, Zed
    ASSERT_EQ(s.folderGroups[1]->folderName, "Zed");
    const int zed = (VEXO_SG_SELECTOR::viewFirstFolder + 1) * VEXO_SG_SELECTOR::viewStride;
    const auto loaded = [&]
    {
        CommandBatch batch;
        bar.moveCommandsTo(batch);
        juce::String path;
        for (auto* r : batch)
        {
            if (r->id == CommandId::loadPreset && r->block != nullptr)
                path = juce::String::fromUTF8(r->block);
            deletePostedCommand(r);
        }
        return juce::File(path).getRelativePathFrom(root).replaceCharacter('\\', '/');
    };

    s.applyPresetMenuResult(zed + 0 + 1); // Zed, Pad
    EXPECT_EQ(s.getCategoryCaption(), "Zed");
    bar.handleCommandMessage(GuiCommandId::presetSelector);
    EXPECT_EQ(loaded(), "Zed/Pad.txt");
    s.handleCommandMessage(GuiCommandId::next);
    bar.handleCommandMessage(GuiCommandId::presetSelector);
    EXPECT_EQ(loaded(), "Zed/Vox.txt");
    s.handleCommandMessage(GuiCommandId::previous);
    bar.handleCommandMessage(GuiCommandId::presetSelector);
    EXPECT_EQ(loaded(), "Zed/Pad.txt");
}

// Links to folders inside the preset folder: two back to it, and one more to a folder of it.
// Each preset is listed once, under its own path.
TEST_F(PresetListTest, LinksToFoldersListEachPresetOnce)
{
    preset("Top.txt");
    preset("Live/Take.txt");
    namespace fs = std::filesystem;
    const fs::path base(root.getFullPathName().toStdString());
    std::error_code error;
    fs::create_directory_symlink(base, base / "Live" / "back", error);
    ASSERT_FALSE(error) << error.message();
    fs::create_directory_symlink(base, base / "Live" / "again", error);
    ASSERT_FALSE(error) << error.message();
    fs::create_directory_symlink(base / "Live", base / "Alias", error);
    ASSERT_FALSE(error) << error.message();

    bar.reloadPresetList({});
    auto& s = *bar.presetSelector;
    EXPECT_EQ(s.entries, juce::StringArray({"Live/Take(A00)", "Top(A00)"}))
        << s.entries.joinIntoString(" ");
}
