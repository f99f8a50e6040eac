// The freedesktop trash: folders made when missing, a record per item that says where it came
// from, and namesakes that never take each other's place.

#include "plugin/appdata/RecycleBin.h"

#include "tests/support/ScopedTestHome.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD
TEST(RecycleBin, NamesakesGetTheirOwnNameAndRecord)
{
    testsupport::ScopedTestHome home;
    const juce::File a = home.home().getChildFile("a b/Take.txt");
    const juce::File b = home.home().getChildFile("Live/Take.txt");
    for (const auto& f : {a, b})
    {
        ASSERT_TRUE(f.getParentDirectory().createDirectory());
        // Each file holds its own path, so the text found in the trash later tells which of the
        // two namesakes got which name.
        ASSERT_TRUE(f.replaceWithText(f.getFullPathName()));
    }
    ASSERT_TRUE(moveToRecycleBin(a));
    ASSERT_TRUE(moveToRecycleBin(b));
    EXPECT_FALSE(a.exists());
    EXPECT_FALSE(b.exists());

    const juce::File trash = home.dataHome().getChildFile("Trash");
    EXPECT_EQ(trash.getChildFile("files/Take.txt").loadFileAsString(), a.getFullPathName());
    // The second namesake is numbered before its extension, Take.2.txt, and its record is that
    // whole new name plus .trashinfo.
    EXPECT_EQ(trash.getChildFile("files/Take.2.txt").loadFileAsString(), b.getFullPathName());
    const juce::String first = trash.getChildFile("info/Take.txt.trashinfo").loadFileAsString();
    EXPECT_TRUE(first.contains("\nPath=" + trashInfoPath(a.getFullPathName()) + "\n")) << first;
    // The blank in "a b" is stored as %20 while the slashes stay as they are.
    EXPECT_TRUE(first.contains("/a%20b/Take.txt\n")) << first;
    EXPECT_TRUE(trash.getChildFile("info/Take.2.txt.trashinfo")
                    .loadFileAsString()
                    .contains("/Live/Take.txt\n"));
    EXPECT_FALSE(moveToRecycleBin(a)) << "nothing left to move";
}
#endif

TEST(RecycleBin, TrashPathsEncodeEveryByteButTheUnreservedOnes)
{
    // Escaping works on UTF-8 bytes: é is two bytes and gives %C3%A9, then blank, % and # give
    // %20, %25 and %23.
    EXPECT_EQ(trashInfoPath(juce::String::fromUTF8("/x/A-z_0.9~/é %#")),
              "/x/A-z_0.9~/%C3%A9%20%25%23");
}
