// The root container's own child commands: the preset menu's link item opens the maker's page,
// its pack item asks for pack files, and a chosen file counts as a pack only by its name.

#include "gui/shell/VEXO_GUI_MAIN.h"

#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiCommandIds.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Member order matters: JUCE is initialised first and shut down last, and dialogs exists before
// gui and outlives it.
class RootCommands : public ::testing::Test
{
protected:
    RootCommands() { gui.setBounds(0, 0, 1400, 300); }

    juce::ScopedJuceInitialiser_GUI juce;
    AnsweringDialogs dialogs;
    VEXO_GUI_MAIN gui;
};
} // namespace

TEST_F(RootCommands, LinkItemOpensTheMakersPageAndPackItemAsksForPacks)
{
    juce::StringArray opened;
    // Records the address instead of opening a browser. The lambda refers to a local that dies
    // before gui, so it must not be called after the test body.
    gui.launchUrl = [&opened](const juce::URL& u) { opened.add(u.toString(false)); };
    gui.postCommandMessage(GuiCommandId::openMakerPage);
    testsupport::runMessageLoopFor(20);
    // Comparing with a one-entry array also proves that the page was opened exactly once.
    EXPECT_EQ(opened, juce::StringArray(VEXO_GUI_MAIN::makerPageAddress));
    EXPECT_EQ(dialogs.pendingCount(), 0);

    gui.postCommandMessage(GuiCommandId::importPresetPacks);
    testsupport::runMessageLoopFor(20);
    ASSERT_EQ(dialogs.pendingCount(), 1);
    const auto& asked = dialogs.oldest();
    EXPECT_EQ(asked.kind, AsyncDialogs::Kind::chooseFiles);
    EXPECT_EQ(asked.title, "Load Packs");
    EXPECT_EQ(asked.filter, "*.zip");
    EXPECT_EQ(asked.startFolder, juce::File::getSpecialLocation(juce::File::userDesktopDirectory));
    // Tests single bits, so the chooser may carry further flags.
    EXPECT_NE(asked.chooserFlags & juce::FileBrowserComponent::canSelectMultipleItems, 0);
    EXPECT_NE(asked.chooserFlags & juce::FileBrowserComponent::openMode, 0);
    // An empty answer stands for a cancelled chooser; it must be accepted and have no effect on
    // the opened pages.
    EXPECT_TRUE(dialogs.answerFiles({}));
    EXPECT_EQ(opened.size(), 1);
}

TEST(RootPackNames, ChosenFileNamesGiveTheirPackName)
{
    const juce::TemporaryFile folderHolder;
    const juce::File dir = folderHolder.getFile();
    ASSERT_TRUE(dir.createDirectory());
    struct Case
    {
        const char* file;
        const char* pack;
    };
    // The name must begin with the exact prefix and end in a lower-case ".zip"; what lies between
    // is the pack name. Just the last ".zip" is cut, so "x.zip.zip" gives "x.zip".
    for (const auto& c :
         {Case{"QELM Corvane_PACK_Dark Choirs.zip", "Dark Choirs"},
          Case{"QELM Corvane_PACK_AB.zip", "AB"}, Case{"QELM Corvane_PACK_A.zip", "A"},
          Case{"QELM Corvane_PACK_x.zip.zip", "x.zip"}, Case{"Other_QELM Corvane_PACK_Vox.zip", ""},
          Case{"QELM Corvane_PACK_Vox.ZIP", ""}, Case{"qelm corvane_PACK_Vox.zip", ""}})
    {
        const juce::File f = dir.getChildFile(c.file);
        // The file has to exist, but its content is plain text and no archive, so the result rests
        // on the name.
        ASSERT_TRUE(f.replaceWithText("zip"));
        EXPECT_EQ(VEXO_GUI_MAIN::importPresetPackFile(f), c.pack) << c.file;
    }
    // A folder or a missing file of that name is no pack.
    const juce::File folder = dir.getChildFile("QELM Corvane_PACK_Folder.zip");
    ASSERT_TRUE(folder.createDirectory());
    EXPECT_EQ(VEXO_GUI_MAIN::importPresetPackFile(folder), "");
    EXPECT_EQ(VEXO_GUI_MAIN::importPresetPackFile(dir.getChildFile("QELM Corvane_PACK_Gone.zip")),
              "");
    // Deleting a folder through TemporaryFile works only when it is empty, so the contents are
    // removed here first.
    dir.deleteRecursively();
}
