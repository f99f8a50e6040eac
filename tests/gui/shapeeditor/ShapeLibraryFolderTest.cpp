#include "gui/shapeeditor/ShapeLibraryFolder.h"

#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A shapes folder of its own, and shape files of a chosen segment count written the way the
// editor writes them.
struct ShapeFolder : ::testing::Test
{
    juce::TemporaryFile temp{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File folder = temp.getFile();

    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File write(const juce::String& fileName, int segments)
    {
        ShapeGenerator generator;
        generator.clearLibrary();
        auto shape = std::make_unique<Shape>();
        for (int i = 0; i < segments; ++i)
            shape->appendSegment(
                ShapeSegment(float(i) / segments, 0.0f, 0.5f, 0.5f, float(i + 1) / segments, 1.0f));
        generator.appendShape(std::move(shape));
        const juce::File f = folder.getChildFile(fileName);
        EXPECT_TRUE(generator.exportShape(f, 0));
        return f;
    }

    static std::vector<std::string> namesOf(const std::vector<ShapeFileEntry>& files)
    {
        std::vector<std::string> names;
        for (const ShapeFileEntry& f : files)
            names.push_back(f.name.toStdString());
        return names;
    }
};

TEST_F(ShapeFolder, MorphFilesGroupIntoOneSetAndOtherFilesIntoNone)
{
    write("Other.xml", 1);
    write("Curve A_2.xml", 1);
    write("Curve A_0.xml", 1);
    write("Curve A_1.xml", 1);
    write("X_1.xml", 1); // no X_0.xml: no morph

    const auto files = loadShapeFolder(folder);
    ASSERT_EQ(files.size(), 5u);
    const auto sets = groupMorphSets(files);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<std::string> members;
    for (int m : sets[0].members)
        members.push_back(files[size_t(m)].name.toStdString());
    EXPECT_EQ(members, (std::vector<std::string>{"Curve A_0", "Curve A_1", "Curve A_2"}));
}

TEST_F(ShapeFolder, MissingDigitsAreSkipped)
{
    write("M_0.xml", 1);
    write("M_3.xml", 1);
    write("M_1.xml", 1);
    const auto files = loadShapeFolder(folder);
    const auto sets = groupMorphSets(files);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].members.size(), 3u);
    EXPECT_EQ(files[size_t(sets[0].members[2])].name, "M_3");
}

// The sort by segment count is stable over the name order, whatever order the file system
// lists; names stay whole (no cut at a backslash) and subfolders and other extensions are left.
TEST_F(ShapeFolder, FilesAreInNameOrderThenBySegmentCount)
{
    write("d.xml", 2);
    write("b.xml", 1);
    write("C.xml", 2);
    write("a\\b.xml", 1);
    write("e.txt", 1);
    ASSERT_TRUE(folder.getChildFile("sub.xml").createDirectory());
    write("sub.xml/inner.xml", 1);

    EXPECT_EQ(namesOf(loadShapeFolder(folder)), (std::vector<std::string>{"a\\b", "b", "C", "d"}));
}

TEST_F(ShapeFolder, FilesThatAreNoReadableShapeAreSkipped)
{
    write("good.xml", 3);
    folder.getChildFile("garbage.xml").replaceWithText("not a shape at all");
    folder.getChildFile("empty.xml").create();
    EXPECT_EQ(namesOf(loadShapeFolder(folder)), (std::vector<std::string>{"good"}));
    EXPECT_TRUE(loadShapeFolder(folder.getChildFile("missing")).empty());
}

// Deleting a morph takes exactly the set's own files: not "Curve A_10.xml" (which a cut of the
// characters "0.xml" would reach), not a folder of a member's name, not another folder's files.
TEST_F(ShapeFolder, DeletingAMorphSetRemovesOnlyItsFiles)
{
    const juce::File zero = write("Curve A_0.xml", 1);
    write("Curve A_1.xml", 1);
    write("Curve A_9.xml", 1);
    const juce::File ten = write("Curve A_10.xml", 1);
    const juce::File other = write("Curve A_x.xml", 1);
    const juce::File asFolder = folder.getChildFile("Curve A_2.xml");
    ASSERT_TRUE(asFolder.createDirectory());
    ASSERT_TRUE(folder.getChildFile("elsewhere").createDirectory());
    const juce::File elsewhere = folder.getChildFile("elsewhere").getChildFile("Curve A_1.xml");
    ASSERT_TRUE(elsewhere.create());

    EXPECT_EQ(morphfiles::deleteSet(zero), 3);
    EXPECT_FALSE(zero.exists());
    EXPECT_FALSE(folder.getChildFile("Curve A_1.xml").exists());
    EXPECT_FALSE(folder.getChildFile("Curve A_9.xml").exists());
    EXPECT_TRUE(ten.existsAsFile());
    EXPECT_TRUE(other.existsAsFile());
    EXPECT_TRUE(asFolder.isDirectory());
    EXPECT_TRUE(elsewhere.existsAsFile());
}

TEST_F(ShapeFolder, OnlyAZeroFileStartsADeletion)
{
    const juce::File one = write("Curve B_1.xml", 1);
    const juce::File ten = write("Curve B_10.xml", 1);
    const juce::File plain = write("Plain0.xml", 1);
    for (const juce::File& f :
         {one, ten, plain, folder.getChildFile("Missing_0.xml"), juce::File()})
        EXPECT_EQ(morphfiles::deleteSet(f), 0) << f.getFullPathName();
    EXPECT_TRUE(one.existsAsFile());
    EXPECT_TRUE(ten.existsAsFile());
    EXPECT_TRUE(plain.existsAsFile());
}
} // namespace
