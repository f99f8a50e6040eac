// Preset packs installed from the preset bar, in an editor made by a real processor in its own
// application-data folder: the pack name, the messages, the list, and hostile archives that
// change nothing at all.

#include "gui/shell/VEXO_GUI_PRESET.h"

#include "engine/io/FileReplace.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/presets/ArchiveInstall.h"
#include "tests/gui/shell/AnsweredMessage.h"
#include "tests/support/ScopedTestHome.h"
#include "tests/support/TestZip.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using testsupport::ZipItem;

// Every file and folder under a root, hidden ones included, with the files' text.
std::map<juce::String, juce::String> treeOf(const juce::File& root)
{
    // Keys are paths relative to root and values hold whole file texts, so comparing two of these
    // maps shows a file added, removed, renamed or rewritten.
    std::map<juce::String, juce::String> tree;
    for (const auto& e :
         juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto f = e.getFile();
        tree[f.getRelativePathFrom(root)] = f.isDirectory() ? "<folder>" : f.loadFileAsString();
    }
    return tree;
}

// Each test gets its own home folder, processor and editor. Packs are built under Downloads and
// installed through the editor's preset bar. The import leaves its box open, and message() answers
// it, which also lets the import's second list reload run.
class PresetPackImportTest : public ::testing::Test
{
protected:
    PresetPackImportTest()
    {
        editor.reset(dynamic_cast<VexoAudioProcessorEditor*>(processor.createEditorIfNeeded()));
        presets = processor.appFolders().presetsFolder();
        downloads = home.home().getChildFile("Downloads");
        downloads.createDirectory();
    }
    ~PresetPackImportTest() override
    {
        // The processor keeps a pointer to its active editor and must be told before the editor
        // goes. The reset that follows deletes the editor while dialogs still exists; left to
        // member destruction, dialogs would go first, being declared after it.
        processor.editorBeingDeleted(editor.get());
        editor.reset();
    }
    VEXO_GUI_PRESET& bar() { return *editor->mainGui().presetBar(); }
    juce::File pack(const juce::String& fileName, const std::vector<ZipItem>& items)
    {
        const auto f = downloads.getChildFile(fileName);
        EXPECT_TRUE(testsupport::writeZip(f, items));
        return f;
    }
    // The one message the import showed (answered).
    std::pair<juce::String, juce::String> message()
    {
        auto m = testsupport::answerTheOneMessage(dialogs);
        EXPECT_EQ(dialogs.pendingCount(), 0);
        return m;
    }
    static juce::String preset(const juce::String& stem)
    {
        return "QELM Corvane_PRESET:UEsDBA==:END" + stem + "(A00)";
    }

    // Declared first, so the home folder is set up before the processor is constructed and goes
    // only after it is destroyed.
    testsupport::ScopedTestHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    std::unique_ptr<VexoAudioProcessorEditor> editor;
    AnsweringDialogs dialogs;
    juce::File presets;
    juce::File downloads;
};

const juce::String notAPack =
    "This file is not a Preset PACK. \n\nPlease choose another file.\n\n\nNote : file name "
    "should start with \n\"QELM Corvane_PACK_\".";
} // namespace

TEST_F(PresetPackImportTest, APackLandsInItsFolderAndShowsInTheListOnce)
{
    const std::vector<ZipItem> items = {
        {"Sub/", ""}, {"Sub/Deep.txt", preset("Deep")}, {"Airy.txt", preset("Airy")}};
    // The marker "QELM Corvane_PACK_" is cut out and the rest joined: "My " and "Set" give the
    // folder "My Set".
    const juce::File f = pack("My QELM Corvane_PACK_Set.zip", items);
    const int before = bar().presetSelector->entries.size();
    // The second round installs over the first. The count in before is taken outside the loop, so
    // the list must again be two longer, not four. The message says 3 for the archive's three
    // entries, the folder "Sub/" among them.
    for (int round = 0; round < 2; ++round)
    {
        const int reloads = bar().listReloads;
        bar().importPresetPack(f.getFullPathName());
        EXPECT_EQ(bar().listReloads, reloads + 1) << "once before the message";
        EXPECT_EQ(message(), std::make_pair(juce::String("My Set PACK added !"),
                                            juce::String("3 presets added to QELM Corvane.")));
        EXPECT_EQ(bar().listReloads, reloads + 2) << "once after it";
        EXPECT_EQ(bar().presetSelector->entries.size(), before + 2) << round;
    }
    EXPECT_EQ(presets.getChildFile("My Set/Airy.txt").loadFileAsString(), preset("Airy"));
    EXPECT_EQ(presets.getChildFile("My Set/Sub/Deep.txt").loadFileAsString(), preset("Deep"));
    EXPECT_TRUE(f.existsAsFile()) << "the archive stays";
    EXPECT_TRUE(bar().presetSelector->entries.contains("My Set/Airy(A00)"));
}

// A name that leaves no plain folder name inside the preset folder is no pack.
TEST_F(PresetPackImportTest, ANameThatIsNoPlainFolderNameIsNoPack)
{
    const auto before = treeOf(home.appData());
    // Without ".zip" and the marker, the second name leaves "..", the third "." and the fourth
    // nothing; the first lacks the full marker. In the last, the escape ends at the x, which is no
    // hex digit, so control character 1 and an x are left.
    for (const char* name :
         {"Corvane_PACK_Set.zip", "QELM Corvane_PACK_...zip", "QELM Corvane_PACK_..zip",
          "QELM Corvane_PACK_QELM Corvane_PACK_.zip", "QELM Corvane_PACK_\x01x.zip"})
    {
        SCOPED_TRACE(name);
        const juce::File f = pack(name, {{"x.txt", preset("x")}});
        bar().importPresetPack(f.getFullPathName());
        EXPECT_EQ(message(), std::make_pair(juce::String("Not a Preset PACK"), notAPack));
    }
    EXPECT_EQ(treeOf(home.appData()), before);

    bar().importPresetPack(downloads.getChildFile("QELM Corvane_PACK_Gone.zip").getFullPathName());
    bar().importPresetPack({});
    EXPECT_EQ(dialogs.pendingCount(), 0) << "a missing file is passed over silently";
}

// Each hostile archive, named as the pack installed before it: the failure box, and not one
// byte of the application data changed (the earlier pack's files intact, no partial or
// temporary folder, nothing written beside or above the preset folder).
TEST_F(PresetPackImportTest, AHostileArchiveChangesNothing)
{
    const juce::String name = "QELM Corvane_PACK_Set.zip";
    bar().importPresetPack(pack(name, {{"a.txt", "old"}}).getFullPathName());
    // Answers the success box, so that message() in the loop finds just the box of its own case.
    message();
    const juce::File textZip = downloads.getChildFile("text").getChildFile(name);
    textZip.getParentDirectory().createDirectory();
    ASSERT_TRUE(textZip.replaceWithText("not a zip at all"));
    const juce::File emptyZip = pack("empty/" + name, {});

    struct Case
    {
        const char* what;
        juce::File archive;
        int64_t faultAfter = -1; // the fault seam: the next file write breaks off here
    };
    // Where a good a.txt comes before the bad entry, an import that wrote entries as it met them
    // would replace "old" with "new". In "through a link", l points to the parent folder, so
    // following it would put x.txt beside Set. The last archive has good names throughout and
    // fails by the armed fault alone.
    const Case cases[] = {
        {"parent path", pack("up/" + name, {{"a.txt", "new"}, {"../x.txt", "x"}})},
        {"absolute", pack("abs/" + name, {{"a.txt", "new"}, {"/tmp/corvane-x.txt", "x"}})},
        {"backslash", pack("back/" + name, {{"a.txt", "new"}, {"..\\x.txt", "x"}})},
        {"drive", pack("drive/" + name, {{"a.txt", "new"}, {"C:x.txt", "x"}})},
        {"link", pack("link/" + name, {{"a.txt", "new"}, {"l", "/tmp", true}})},
        {"through a link", pack("via/" + name, {{"l", "..", true}, {"l/x.txt", "x"}})},
        {"text named .zip", textZip},
        {"empty zip", emptyZip},
        {"write breaks off", pack("full/" + name, {{"e.txt", ""}, {"a.txt", "new"}}), 1},
    };
    // Taken once, after the good install, so anything one case leaves behind shows in the later
    // comparisons too.
    const auto before = treeOf(home.appData());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        armFileReplaceFault(c.faultAfter);
        bar().importPresetPack(c.archive.getFullPathName());
        // Disarmed right after the import, so a fault that was not reached cannot break a write in
        // a later case.
        armFileReplaceFault(-1);
        EXPECT_EQ(message(),
                  std::make_pair(juce::String("Something when wrong when extracting."),
                                 juce::String("This file seems to have a problem, extraction "
                                              "went wrong.")));
        EXPECT_EQ(treeOf(home.appData()), before);
    }
    // This path lies outside the application data, so the tree comparison cannot see it.
    EXPECT_FALSE(juce::File("/tmp/corvane-x.txt").exists());
    EXPECT_EQ(presets.getChildFile("Set/a.txt").loadFileAsString(), "old");
}

TEST_F(PresetPackImportTest, AFreshPackThatFailsLeavesNoFolder)
{
    // Here there is no earlier folder to keep. The good a.txt comes before the bad entry, so a
    // half-done install would leave New behind.
    bar().importPresetPack(
        pack("QELM Corvane_PACK_New.zip", {{"a.txt", "a"}, {"../b.txt", "b"}}).getFullPathName());
    message();
    EXPECT_FALSE(presets.getChildFile("New").exists());
}

// "Load Packs": a chooser on the desktop for zip files; each pack chosen is installed, anything
// else passed over without a word.
TEST_F(PresetPackImportTest, TheChooserInstallsEachPackChosen)
{
    editor->mainGui().handleCommandMessage(GuiCommandId::importPresetPacks);
    ASSERT_EQ(dialogs.pendingCount(), 1);
    const auto& ask = dialogs.oldest();
    EXPECT_EQ(ask.kind, AsyncDialogs::Kind::chooseFiles);
    EXPECT_EQ(ask.title, "Load Packs");
    EXPECT_EQ(ask.filter, "*.zip");
    EXPECT_EQ(ask.startFolder, home.appData().getChildFile("Desktop"));
    EXPECT_NE(ask.chooserFlags & juce::FileBrowserComponent::canSelectMultipleItems, 0);

    const juce::File one = pack("QELM Corvane_PACK_One.zip", {{"1.txt", preset("1")}});
    const juce::File other = pack("Something.zip", {{"2.txt", preset("2")}});
    const juce::File two = pack("QELM Corvane_PACK_Two.zip", {{"3.txt", preset("3")}});
    // The file that is no pack sits between two that are, so skipping it must not end the run.
    // Given straight to importPresetPack, such a name brings the "Not a Preset PACK" box; the
    // chooser's path shows none.
    ASSERT_TRUE(dialogs.answerFiles({one, other, two}));
    ASSERT_EQ(dialogs.pendingCount(), 2);
    EXPECT_EQ(dialogs.oldest().title, "One PACK added !");
    dialogs.answer();
    EXPECT_EQ(dialogs.oldest().title, "Two PACK added !");
    dialogs.answer();
    EXPECT_TRUE(presets.getChildFile("One/1.txt").existsAsFile());
    EXPECT_TRUE(presets.getChildFile("Two/3.txt").existsAsFile());
    EXPECT_FALSE(presets.getChildFile("Something").exists());
}

TEST(ArchiveEntryNames, OnlyPlainRelativePathsPass)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    // One trailing slash marks a folder and passes; a second leaves an empty part and fails, as do
    // "." and ".." parts. Backslash and colon are refused inside a name, since Windows reads them
    // as a separator and a drive mark.
    const Case cases[] = {
        {"a.txt", true}, {"Sub/a b.txt", true}, {"Sub/", true},    {"", false},
        {"/a", false},   {"../a", false},       {"a/../b", false}, {"./a", false},
        {"a//b", false}, {"a\\b", false},       {"C:/a", false},   {"a:b", false},
        {"a\nb", false}, {"..", false},         {"Sub//", false},  {"Sub/..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(archive_install::isSafeEntryName(c.name), c.safe) << c.name;
}
