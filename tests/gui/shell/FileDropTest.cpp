// Files dropped on the editor, made by a real processor in its own application-data folder: which
// names are packs or updates, the main view's hint while one is dragged over, a pack handed to
// the preset bar, and a content update installed (its definition made by the content converter
// from an overlay) that a new processor then uses.

#include "gui/shell/VexoAudioProcessorEditor.h"

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "plugin/VexoAudioProcessor.h"
#include "tests/gui/shell/AnsweredMessage.h"
#include "tests/support/ScopedTestHome.h"
#include "tests/support/TestZip.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// One processor and its editor serve each test, with their folders inside a test home. Tests write
// files into downloads, hand the full paths to the editor's drag and drop methods, then read the
// outcome from the view's hint fields, from the message box or from the folders on disk.
// GoogleTest builds a new fixture for each test, so state held in these members does not carry
// over.
class FileDropTest : public ::testing::Test
{
protected:
    FileDropTest()
    {
        // createEditorIfNeeded returns a raw pointer that the caller owns, hence the unique_ptr;
        // the cast opens the way to the editor's own methods.
        editor.reset(dynamic_cast<VexoAudioProcessorEditor*>(processor.createEditorIfNeeded()));
        downloads = home.home().getChildFile("Downloads");
        downloads.createDirectory();
        updates = processor.appFolders().updatesFolder();
    }
    ~FileDropTest() override
    {
        // The processor keeps a pointer to its active editor and has to drop it before the editor
        // is destroyed; JUCE asserts when this order is reversed.
        processor.editorBeingDeleted(editor.get());
        editor.reset();
    }
    // One character is enough where a test looks at the name alone. The parent folder is made
    // first because replaceWithText does not create it.
    juce::File file(const juce::String& name, const juce::String& text = "x")
    {
        const auto f = downloads.getChildFile(name);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE(f.replaceWithText(text));
        return f;
    }
    VEXO_OPENGL_FINAL_FX& view() { return *editor->mainGui().mainView(); }
    // The one message shown (answered).
    std::pair<juce::String, juce::String> message()
    {
        return testsupport::answerTheOneMessage(dialogs);
    }
    // The update file of the test overlay, as the content converter writes it.
    juce::String convertedUpdate()
    {
        const juce::File out = home.home().getChildFile("converted.txt");
        juce::ChildProcess converter;
        const juce::StringArray command{CORVANE_PYTHON, CORVANE_CONTENTGEN, "--update",
                                        juce::File(CORVANE_DROP_CONTENT_DIR)
                                            .getChildFile("RenamedReverbMix.xml")
                                            .getFullPathName(),
                                        out.getFullPathName()};
        EXPECT_TRUE(converter.start(command));
        // The output is drained before the wait: a converter that filled its pipe with nobody
        // reading would block and not exit. The text also explains a non-zero exit code in the
        // failure message.
        const juce::String output = converter.readAllProcessOutput();
        converter.waitForProcessToFinish(60000);
        EXPECT_EQ(converter.getExitCode(), 0u) << output;
        return out.loadFileAsString();
    }
    static juce::StringArray parameterNames(juce::AudioProcessor& p)
    {
        juce::StringArray names;
        for (auto* q : p.getParameters())
            names.add(q->getName(64));
        return names;
    }

    // Members are built in this order and destroyed in reverse: the home stands before the
    // processor looks for its folders, and JUCE is initialised before the processor and shut down
    // after it. The editor is made in the constructor body, when dialogs already exists, and
    // destroyed in the destructor body, before any member goes.
    testsupport::ScopedTestHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    std::unique_ptr<VexoAudioProcessorEditor> editor;
    AnsweringDialogs dialogs;
    juce::File downloads;
    juce::File updates;
};

// Follows the read-me's text in the success box. An update without a read-me is expected to show
// neither.
const juce::String reload = "\n\nPlease save and reload your project to apply changes.\n\n";
const juce::String cannotInstall =
    "Update couldn't be Installed (could not write file), Please check your permissions.";
} // namespace

// An empty pack name and an update number of -1 both mean "not one of these". The name test and
// the drag test can differ: a pack called "A" yields its name, yet the editor shows no interest in
// the drag.
TEST_F(FileDropTest, NamesTellPacksAndUpdatesApart)
{
    using E = VexoAudioProcessorEditor;
    // A folder that bears a valid pack name, to show that the name alone is not enough.
    const juce::File folder = downloads.getChildFile("QELM Corvane_PACK_Dir.zip");
    folder.createDirectory();
    struct Case
    {
        juce::StringArray files;
        juce::String pack;
        int update;
        bool interested;
    };
    // Creates the file as well as the list, since a path with no file behind it is refused, as the
    // "Gone" row checks.
    const auto one = [&](const char* name)
    { return juce::StringArray(file(name).getFullPathName()); };
    // In these rows the number is read up to the first character that is no digit, so "199abc"
    // gives 199 and "0150" gives 150. The rows 100 and 200 lie just outside what is accepted, and
    // 99999999999 does not fit a 32-bit int. Letter case counts, in the product name and in
    // ".zip". "PACK_...zip" is "PACK_", then "..", then ".zip". Two packs dragged together count
    // as none.
    const Case cases[] = {
        {one("QELM Corvane_UPDATE_101.zip"), "", 101, true},
        {one("QELM Corvane_UPDATE_199abc.zip"), "", 199, true},
        {one("QELM Corvane_UPDATE_0150.zip"), "", 150, true},
        {one("QELM Corvane_UPDATE_100.zip"), "", -1, false},
        {one("QELM Corvane_UPDATE_200.zip"), "", -1, false},
        {one("QELM Corvane_UPDATE_99999999999.zip"), "", -1, false},
        {one("QELM Corvane_UPDATE_beta.zip"), "", -1, false},
        {one("QELM corvane_PACK_AB.zip"), "", -1, false},
        {one("QELM Corvane_PACK_AB.ZIP"), "", -1, false},
        {one("QELM Corvane_PACK_A.zip"), "A", -1, false},
        {one("QELM Corvane_PACK_AB.zip"), "AB", -1, true},
        {one("QELM Corvane_PACK_...zip"), "..", -1, true}, // refused by the import itself
        {one("x\\QELM Corvane_PACK_AB.zip"), "", -1, false},
        {{file("QELM Corvane_PACK_CD.zip").getFullPathName(),
          file("QELM Corvane_PACK_EF.zip").getFullPathName()},
         "",
         -1,
         false},
        {juce::StringArray(folder.getFullPathName()), "", -1, false},
        {juce::StringArray(downloads.getChildFile("QELM Corvane_PACK_Gone.zip").getFullPathName()),
         "", -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.files.joinIntoString(" + "));
        EXPECT_EQ(E::getDroppedPresetPackName(c.files), c.pack);
        EXPECT_EQ(E::getDroppedUpdateVersion(c.files), c.update);
        EXPECT_EQ(editor->isInterestedInFileDrag(c.files), c.interested);
    }
}

// A pack sets kind 1 and its name; an update leaves the kind at 0 and puts its number in
// updateMarker instead.
TEST_F(FileDropTest, TheViewHintsWhileAFileIsDraggedOver)
{
    const juce::StringArray pack(file("QELM Corvane_PACK_Dark Choirs.zip").getFullPathName());
    const juce::StringArray update(file("QELM Corvane_UPDATE_123.zip").getFullPathName());
    editor->fileDragEnter(pack, 10, 10);
    EXPECT_EQ(view().dropHintKind, 1);
    EXPECT_EQ(view().dropHintText, "Dark Choirs");
    editor->fileDragExit(pack);
    EXPECT_EQ(view().dropHintKind, 0);
    EXPECT_EQ(view().dropHintText, "");

    editor->fileDragEnter(update, 10, 10);
    EXPECT_EQ(view().updateMarker, 123);
    EXPECT_EQ(view().dropHintKind, 0);
    // No fileDragExit comes first, so the drop itself has to put the marker back to -1, even
    // though the dropped file is neither pack nor update.
    editor->filesDropped(juce::StringArray(file("nothing.zip").getFullPathName()), 10, 10);
    EXPECT_EQ(view().updateMarker, -1);
    EXPECT_EQ(dialogs.pendingCount(), 0) << "a drop of no pack or update does nothing";
}

TEST_F(FileDropTest, ADroppedPackGoesToThePresetBar)
{
    // A real archive this time, as it gets unpacked: x.txt at its root ends up in a preset
    // subfolder named after the pack, AB.
    const juce::File pack = downloads.getChildFile("QELM Corvane_PACK_AB.zip");
    ASSERT_TRUE(testsupport::writeZip(pack, {{"x.txt", "x"}}));
    editor->filesDropped(juce::StringArray(pack.getFullPathName()), 5, 5);
    EXPECT_EQ(message().first, "AB PACK added !");
    EXPECT_TRUE(processor.appFolders().presetsFolder().getChildFile("AB/x.txt").existsAsFile());
}

// A content update dropped on the editor: the definition lands in Updates, the read-me is shown
// with the reload request and removed, and a new processor names its host control after the
// update. Without a read-me the success box is empty; a failing update changes nothing.
TEST_F(FileDropTest, AnUpdateInstallsAndANewProcessorUsesIt)
{
    const juce::String definition = convertedUpdate();
    ASSERT_TRUE(definition.isNotEmpty());
    // Without the old name present at the start, its absence later on would prove nothing.
    ASSERT_TRUE(parameterNames(processor).contains("REVERB MIX"));

    // The " beta" of the zip's name recurs in the read-me's name but not in the definition's,
    // which carries the number alone.
    const juce::File zip = downloads.getChildFile("QELM Corvane_UPDATE_150 beta.zip");
    ASSERT_TRUE(testsupport::writeZip(
        zip, {{"QELM Corvane_UPDATE_150.txt", definition},
              {"QELM Corvane_UPDATE_150 beta_ReadMe.txt", "Renames the reverb's mix."}}));
    editor->filesDropped(juce::StringArray(zip.getFullPathName()), 5, 5);
    EXPECT_EQ(message(), std::make_pair(juce::String("New update Successfully installed"),
                                        "Renames the reverb's mix." + reload));
    EXPECT_EQ(updates.getChildFile("QELM Corvane_UPDATE_150.txt").loadFileAsString(), definition);
    EXPECT_FALSE(updates.getChildFile("QELM Corvane_UPDATE_150 beta_ReadMe.txt").exists());
    {
        // Built after the install and in the same home, so it finds the new definition in Updates.
        // The fixture's processor was built before the install.
        VexoAudioProcessor next;
        const auto names = parameterNames(next);
        EXPECT_TRUE(names.contains("REVERB WET")) << names.joinIntoString(", ").toStdString();
        EXPECT_FALSE(names.contains("REVERB MIX"));
    }

    // The same definition under the next number, this time with no read-me beside it.
    const juce::File bare = downloads.getChildFile("QELM Corvane_UPDATE_151.zip");
    ASSERT_TRUE(testsupport::writeZip(bare, {{"QELM Corvane_UPDATE_151.txt", definition}}));
    editor->filesDropped(juce::StringArray(bare.getFullPathName()), 5, 5);
    EXPECT_EQ(message(),
              std::make_pair(juce::String("New update Successfully installed"), juce::String()));

    // Maps each path under Updates to its text, so one comparison with the later map shows an
    // added, a removed or a changed file. Folders enter with an empty text.
    std::map<juce::String, juce::String> before;
    for (const auto& f : updates.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        before[f.getFullPathName()] = f.loadFileAsString();
    // The first entry has the name of the definition installed a moment ago. Were it written
    // before the install fails, the second map would hold "broken" for update 151.
    const juce::File bad = downloads.getChildFile("QELM Corvane_UPDATE_152.zip");
    ASSERT_TRUE(testsupport::writeZip(
        bad, {{"QELM Corvane_UPDATE_151.txt", "broken"}, {"../QELM Corvane_UPDATE_152.txt", "x"}}));
    editor->filesDropped(juce::StringArray(bad.getFullPathName()), 5, 5);
    EXPECT_EQ(message(), std::make_pair(juce::String("Couldn't Install update"), cannotInstall));
    std::map<juce::String, juce::String> after;
    for (const auto& f : updates.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        after[f.getFullPathName()] = f.loadFileAsString();
    EXPECT_EQ(after, before);
    EXPECT_EQ(updates.getParentDirectory()
                  .findChildFiles(juce::File::findFilesAndDirectories, false, ".*")
                  .size(),
              0)
        << "no temporary folder left beside Updates";
}
