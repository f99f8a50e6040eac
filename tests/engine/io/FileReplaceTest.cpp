#include "engine/io/FileReplace.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string bytesOf(const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData(m);
    return m.toString().toStdString();
}
} // namespace

// What stands at the target decides: a file is replaced whole, an empty folder only when the
// caller lets it give way, a folder with content never; a write that breaks off leaves the old
// file and no temporary one.
TEST(FileReplace, TargetsAndFailures)
{
    juce::TemporaryFile tempRoot{juce::String(), juce::TemporaryFile::useHiddenFile};
    const juce::File root = tempRoot.getFile();
    ASSERT_TRUE(root.createDirectory());

    const juce::File file = root.getChildFile("file.txt");
    ASSERT_TRUE(replaceFileContents(file, "OLD", 3));
    ASSERT_TRUE(replaceFileContents(file, "NEWER", 5));
    EXPECT_EQ(bytesOf(file), "NEWER");

    armFileReplaceFault(2);
    EXPECT_FALSE(replaceFileContents(file, "BROKEN", 6));
    armFileReplaceFault(-1);
    EXPECT_EQ(bytesOf(file), "NEWER");

    const juce::File empty = root.getChildFile("empty");
    ASSERT_TRUE(empty.createDirectory());
    EXPECT_FALSE(replaceFileContents(empty, "x", 1));
    EXPECT_TRUE(empty.isDirectory());
    EXPECT_TRUE(replaceFileContents(empty, "x", 1, FolderAtTarget::replaceIfEmpty));
    EXPECT_EQ(bytesOf(empty), "x");

    const juce::File full = root.getChildFile("full");
    ASSERT_TRUE(full.getChildFile(".hidden").create().wasOk());
    EXPECT_FALSE(replaceFileContents(full, "x", 1, FolderAtTarget::replaceIfEmpty));
    EXPECT_TRUE(full.getChildFile(".hidden").existsAsFile());

    EXPECT_FALSE(replaceFileContents(root.getChildFile("missing/file.txt"), "x", 1));

    juce::Array<juce::File> left;
    root.findChildFiles(left, juce::File::findFiles, false, "*temp*");
    EXPECT_TRUE(left.isEmpty());
    root.deleteRecursively();
}
