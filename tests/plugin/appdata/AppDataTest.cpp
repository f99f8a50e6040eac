/*
 * Checks what the program keeps on disk under its application data root: the folder tree, the
 * preferences stored as one small text file each, and the string of user lock flags. Fixture tests
 * work in a temporary root of their own, which is passed through the locations to the folders
 * object and from there to the preferences. They mostly act through these objects and then compare
 * the raw bytes on disk, so both the returned value and the stored format are pinned down.
 */
#include "plugin/appdata/AppFolders.h"
#include "engine/io/FileReplace.h"
#include "plugin/appdata/Preferences.h"
#include "plugin/appdata/UserLockFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The members depend on their order of declaration: the root comes from the temporary name, the
// folders from the root, and the preferences from the folders. Moving one up would build it from a
// member that is not yet constructed.
struct AppDataFixture : ::testing::Test
{
    juce::TemporaryFile tempRoot{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File root = tempRoot.getFile();
    AppFolders folders{AppDataLocations::underRoot(root)};
    Preferences prefs{folders};

    // TemporaryFile only picks an unused name, so the folder has to be made here. Its own clean-up
    // cannot remove a folder that still has contents, hence the recursive delete in TearDown.
    void SetUp() override { ASSERT_TRUE(root.createDirectory()); }
    void TearDown() override { root.deleteRecursively(); }

    juce::File prefsFolder() const { return root.getChildFile("QELM/QELM Corvane/Preferences"); }
    // The result of the load is ignored, so a file that cannot be read looks the same as an empty
    // one.
    std::string bytesOf(const juce::File& f) const
    {
        juce::MemoryBlock m;
        f.loadFileAsData(m);
        return std::string(static_cast<const char*>(m.getData()), m.getSize());
    }
    // Deletes the old file first because appendData adds to the end and create leaves existing
    // contents alone. A failed assertion here ends only this helper, not the test that called it.
    void putFile(const juce::String& name, const std::string& bytes)
    {
        ASSERT_TRUE(prefsFolder().createDirectory());
        const auto f = prefsFolder().getChildFile(name);
        f.deleteFile();
        ASSERT_TRUE(f.create().wasOk());
        ASSERT_TRUE(f.appendData(bytes.data(), bytes.size()));
    }
};
} // namespace

TEST(AppDataLocations, RedirectVariableIsHonouredAndSetForTheseTests)
{
    const auto testRoot =
        juce::SystemStats::getEnvironmentVariable(AppDataLocations::rootVariable, {});
    ASSERT_TRUE(testRoot.isNotEmpty());
    const auto here = AppDataLocations::current();
    EXPECT_EQ(here.applicationData, juce::File(testRoot));
    EXPECT_EQ(here.desktop, juce::File(testRoot).getChildFile("Desktop"));
}

TEST_F(AppDataFixture, FolderTreeAndFirstRun)
{
    EXPECT_TRUE(folders.ensureFolders()); // first run: Presets created
    EXPECT_TRUE(root.getChildFile("QELM/Shapes/LFO").isDirectory());
    EXPECT_TRUE(root.getChildFile("QELM/QELM Corvane/Presets").isDirectory());
    EXPECT_FALSE(folders.ensureFolders());

    // Starts as the opposite of the expected answer, so the false below must have been written by
    // the call. The second call then has to turn it back to true, as the first one created the
    // folder.
    bool existed = true;
    EXPECT_EQ(folders.updatesFolder(&existed), root.getChildFile("QELM/QELM Corvane/Updates"));
    EXPECT_FALSE(existed);
    folders.updatesFolder(&existed);
    EXPECT_TRUE(existed);

    EXPECT_EQ(folders.shapesSubfolder("SEQ"), root.getChildFile("QELM/Shapes/SEQ"));
    EXPECT_TRUE(AppFolders::withSeparator(folders.productFolder())
                    .endsWith(juce::File::getSeparatorString()));

    // A new Preferences folder brings an empty help marker; deleting it creates nothing.
    const auto help = folders.preferencesFolder().getChildFile("helpactive.txt");
    EXPECT_TRUE(help.existsAsFile());
    EXPECT_EQ(help.getSize(), 0);
    folders.deleteHelpActiveFile();
    EXPECT_FALSE(help.exists());
    folders.preferencesFolder();
    EXPECT_FALSE(help.exists()); // only a newly created folder gets it

    prefsFolder().deleteRecursively();
    folders.deleteHelpActiveFile();
    EXPECT_FALSE(prefsFolder().exists());

    // Deleting Presets counts as a first run again.
    root.getChildFile("QELM/QELM Corvane/Presets").deleteRecursively();
    EXPECT_TRUE(folders.ensureFolders());
}

TEST_F(AppDataFixture, DefaultsByIndexAndKeptFlags)
{
    // Ordered by preference index. A new preference needs its entry at the matching place; one
    // missing at the end would silently count as false.
    const bool defaults[numPreferences] = {true,  false, true, false, false, true,
                                           false, false, true, true,  false, false};
    EXPECT_TRUE(prefs.openGLFast()); // the processor's start value until first read
    for (int i = 0; i < numPreferences; ++i)
        EXPECT_EQ(prefs.read(i), defaults[i]) << Preferences::fileName(i);
    // The loop above changed this: reading a preference also refreshes its kept flag, here from
    // the start value true to the default false.
    EXPECT_FALSE(prefs.openGLFast());
    EXPECT_TRUE(prefs.useMidiInNote());
    EXPECT_FALSE(prefs.useMidiThru());

    // Valid indices run from 0 to 11, so -1 and 12 are the nearest ones outside.
    EXPECT_FALSE(prefs.read(-1));
    EXPECT_FALSE(prefs.read(12));
    EXPECT_FALSE(prefs.write(12, true));
    // Reading a missing preference must not write its default to disk, and the refused write must
    // leave no file either.
    EXPECT_EQ(prefsFolder().getNumberOfChildFiles(juce::File::findFiles), 1); // helpactive only
}

TEST_F(AppDataFixture, OnlyExactlyOnReadsTrue)
{
    ASSERT_TRUE(prefs.write(prefOpenGLFast, true));
    EXPECT_EQ(bytesOf(prefs.fileFor(prefOpenGLFast)), "ON");
    // Checked before any read, so the write itself must have updated the kept flag.
    EXPECT_TRUE(prefs.openGLFast());
    EXPECT_TRUE(prefs.read(prefOpenGLFast));
    ASSERT_TRUE(prefs.write(prefUseMidiThru, false));
    EXPECT_EQ(bytesOf(prefs.fileFor(prefUseMidiThru)), "OFF");

    struct Case
    {
        std::string bytes;
        bool expected;
    };
    const Case cases[] = {{"ON", true},
                          {"OFF", false},
                          {"on", false},
                          {"ON\n", false},
                          {"ON\r\n", false},
                          {" ON", false},
                          {"\xEF\xBB\xBFON", false},
                          {"", false}};
    for (const auto& c : cases)
    {
        // With a default of true, each false below is shown to come from the contents. An empty
        // file therefore counts as off, while a missing one gives the default.
        putFile("Allow_ESC_Key.txt", c.bytes); // a default-on preference
        EXPECT_EQ(prefs.read(prefAllowEscKey), c.expected) << c.bytes;
    }

    prefs.fileFor(prefLatency).deleteFile();
    EXPECT_TRUE(prefs.read(prefLatency));

    // A folder in the file's place reads as the default and cannot be written.
    ASSERT_TRUE(prefs.fileFor(prefMouseHide).createDirectory());
    EXPECT_FALSE(prefs.read(prefMouseHide));
    prefs.write(prefMouseHide, true);
    EXPECT_TRUE(prefs.fileFor(prefMouseHide).isDirectory());
}

// This preference stores a path instead of ON or OFF. The flag passed is true in every call, yet
// the value read back differs, so it follows from the path that was stored.
TEST_F(AppDataFixture, ExportPathIsAnExistingFolderOrTheDesktop)
{
    const auto exportFolder = root.getChildFile("Exports");
    ASSERT_TRUE(exportFolder.createDirectory());
    const auto file = prefs.fileFor(prefExportPath);

    prefs.write(prefExportPath, true, exportFolder.getFullPathName().toRawUTF8());
    EXPECT_EQ(bytesOf(file), exportFolder.getFullPathName().toStdString());
    EXPECT_TRUE(prefs.read(prefExportPath));

    const auto desktop = root.getChildFile("Desktop").getFullPathName().toStdString();
    // The cast lets the list have one element type; a bare nullptr would not deduce together with
    // the string literals.
    for (const char* notAFolder :
         {"/no/such/folder", "relative/path", "", static_cast<const char*>(nullptr)})
    {
        prefs.write(prefExportPath, true, notAFolder);
        EXPECT_EQ(bytesOf(file), desktop);
        EXPECT_FALSE(prefs.read(prefExportPath));
    }
}

TEST_F(AppDataFixture, FailedWriteKeepsThePreviousFile)
{
    ASSERT_TRUE(prefs.write(prefWaveform, false));
    const auto file = prefs.fileFor(prefWaveform);
    ASSERT_EQ(bytesOf(file), "OFF");

    // A write that cannot even start leaves the old content: here the temporary file's name
    // (longer than the target's) is too long for the file system, whatever the user's rights.
    const auto longName =
        prefsFolder().getChildFile(juce::String::repeatedString("n", 240) + ".txt");
    // The name has 244 characters, which the file system still accepts, so only the longer
    // temporary name fails.
    ASSERT_TRUE(longName.create().wasOk());
    ASSERT_TRUE(longName.appendData("OLD", 3));
    EXPECT_FALSE(replaceFileContents(longName, "NEW", 3));
    EXPECT_EQ(bytesOf(longName), "OLD");

    // No temporary file is left beside a successful write either.
    prefs.write(prefWaveform, true);
    EXPECT_EQ(bytesOf(file), "ON");
    juce::Array<juce::File> left;
    prefsFolder().findChildFiles(left, juce::File::findFiles, false, "*temp*");
    EXPECT_TRUE(left.isEmpty());

    EXPECT_FALSE(replaceFileContents(root.getChildFile("missing/dir/file.txt"), "x", 1));
}

TEST_F(AppDataFixture, UserLockFile)
{
    // All false at first, so the true values must come from the load.
    bool flags[numUserLockFlags] = {};
    loadUserLockFlags(folders, flags); // missing: all locked, and written so
    for (bool f : flags)
        ASSERT_TRUE(f);
    const auto file = prefsFolder().getChildFile("userlock.txt");
    EXPECT_EQ(bytesOf(file), std::string(256, '1'));

    // A short file is not treated like a missing one: flags 1 and 3 are set, and those from 4
    // onwards, past the end of the text, become false instead of locked.
    putFile("userlock.txt", "0101");
    loadUserLockFlags(folders, flags);
    for (int i = 0; i < numUserLockFlags; ++i)
        ASSERT_EQ(flags[i], i == 1 || i == 3) << i;

    // One character per flag, 260 in all. Only the last one that counts is set, which would expose
    // a reader that stops one short or shifts by one.
    std::string text(256, '0');
    text[255] = '1';
    putFile("userlock.txt", text + "1111"); // beyond the 256th: ignored
    loadUserLockFlags(folders, flags);
    EXPECT_TRUE(flags[255]);
    EXPECT_FALSE(flags[254]);

    bool written[numUserLockFlags] = {};
    written[0] = written[7] = written[255] = true;
    writeUserLockFile(folders, written);
    std::string want(256, '0');
    want[0] = want[7] = want[255] = '1';
    EXPECT_EQ(bytesOf(file), want);
}
