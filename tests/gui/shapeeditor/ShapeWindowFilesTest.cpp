/*
 * Tests the file side of the shape window: the range being edited, copy and paste through the
 * clipboard file, the folder for a mode, and saving morph sets. The WindowFiles fixture gives a
 * test its own folder tree under a temporary root and an empty generator, so nothing is read from
 * or written to the user's real folders. Shapes travel from the generator's library into an
 * EditableShape or a file and back, and the tests compare the two ends of that trip.
 */
#include "gui/shapeeditor/ShapeWindowFiles.h"

#include "ShapeEditorTestSupport.h"
#include "engine/shapes/ShapeFiles.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeLibraryFolder.h"
#include "gui/shapeeditor/ShapeWindowLayout.h"
#include "plugin/appdata/AppFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace shapewindow;

struct WindowFiles : ::testing::Test
{
    juce::TemporaryFile temp{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File root = temp.getFile();
    std::unique_ptr<AppFolders> folders;
    ShapeGenerator generator;

    // The root has to exist before AppFolders is built on it, which is why folders is a pointer
    // filled here. The library is emptied so that index 0 is the first shape a test appends.
    void SetUp() override
    {
        ASSERT_TRUE(root.createDirectory());
        folders = std::make_unique<AppFolders>(AppDataLocations::underRoot(root));
        ASSERT_TRUE(folders->ensureFolders());
        generator.clearLibrary();
    }
    void TearDown() override { root.deleteRecursively(); }

    static std::unique_ptr<Shape> line(float from, float to)
    {
        auto s = std::make_unique<Shape>();
        s->appendSegment(ShapeSegment(0, from, 0.5f, 0.5f, 1, to));
        return s;
    }
};

TEST(ShapeWindowLayout, SplitsAThousandPixels)
{
    // The editor takes 1000 * 0.75 = 750 pixels. The tool panel starts 2 pixels further on and
    // gets the remaining 248, ending 20 pixels above the bottom. The library covers the whole
    // window.
    const Layout l = layout(1000, 500, 0.75f);
    EXPECT_EQ(l.curveEditor, juce::Rectangle<int>(0, 0, 750, 500));
    EXPECT_EQ(l.toolPanel, juce::Rectangle<int>(752, 0, 248, 480));
    EXPECT_EQ(l.library, juce::Rectangle<int>(0, 0, 1000, 500));
}

TEST(ShapeWindowFiles, EditRange)
{
    struct Case
    {
        bool block;
        float a, b;
        bool some;
        float start, end;
    };
    // Without a block the two positions are ignored and the whole shape is edited; a block of 0 to
    // 0 means the same. A block drawn from right to left is put in order, and an empty block
    // anywhere else, such as 0.4 to 0.4, gives no range.
    for (const Case& c :
         {Case{false, 0.3f, 0.6f, true, 0, 1}, Case{true, 0, 0, true, 0, 1},
          Case{true, 0.75f, 0.25f, true, 0.25f, 0.75f}, Case{true, 0.4f, 0.4f, false, 0, 0}})
    {
        const auto r = editRange(c.block, c.a, c.b);
        ASSERT_EQ(r.has_value(), c.some) << c.a << " " << c.b;
        if (r)
        {
            EXPECT_EQ(r->start, c.start);
            EXPECT_EQ(r->end, c.end);
        }
    }
}

// A ramp copied from 0.25 to 0.75 comes back from the clipboard as its middle half stretched to
// [0, 1]; pasted over 0.25 to 0.75 of a flat line it keeps the line outside that range.
TEST_F(WindowFiles, CopyAndPasteARangeThroughTheClipboard)
{
    generator.appendShape(line(0, 1));
    EditableShape ramp;
    generator.library[0]->toEditable(ramp);
    const Range half{0.25f, 0.75f};
    // Only x is stretched, from 0.25..0.75 to 0..1. The values stay, so the copied ramp still runs
    // from 0.25 to 0.75.
    const auto part = copyPart(ramp, half, shapetest::table());
    ASSERT_TRUE(writeClipboard(generator, *part, folders->shapesFolder()));

    const auto clip = pasteShapeFromClipboard(folders->shapesFolder());
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->getNumSegments(), 1);
    EXPECT_NEAR(clip->segments[0].x0, 0.0f, 1e-4f);
    EXPECT_NEAR(clip->segments[0].y0, 0.25f, 1e-4f);
    EXPECT_NEAR(clip->segments[0].x1, 1.0f, 1e-4f);
    EXPECT_NEAR(clip->segments[0].y1, 0.75f, 1e-4f);

    EditableShape flat;
    line(0.1f, 0.1f)->toEditable(flat);
    pasteInto(flat, *clip, half, shapetest::table());
    // The line, a step up at 0.25, the squeezed ramp, a step down at 0.75, the line.
    const Shape result(flat);
    ASSERT_EQ(result.getNumSegments(), 5);
    const ShapeSegment& before = result.segments[0];
    const ShapeSegment& middle = result.segments[2];
    const ShapeSegment& after = result.segments[4];
    EXPECT_EQ(before.x1, 0.25f);
    EXPECT_NEAR(before.y0, 0.1f, 1e-6f);
    EXPECT_NEAR(before.y1, 0.1f, 1e-6f);
    EXPECT_NEAR(middle.x0, 0.25f, 1e-4f);
    EXPECT_NEAR(middle.y0, 0.25f, 1e-4f);
    EXPECT_NEAR(middle.x1, 0.75f, 1e-4f);
    EXPECT_NEAR(middle.y1, 0.75f, 1e-4f);
    EXPECT_EQ(after.x0, 0.75f);
    EXPECT_NEAR(after.y1, 0.1f, 1e-6f);
}

TEST_F(WindowFiles, ModeChoosesTheFolder)
{
    EXPECT_EQ(shapeFolderForMode(*folders, 2).getFileName(), "SEQ");
    EXPECT_EQ(shapeFolderForMode(*folders, 3).getFileName(), "ENV");
    // 2 and 3 are the exceptions; the other modes tried here share one folder.
    for (int mode : {0, 1, 4, 5, 6})
        EXPECT_EQ(shapeFolderForMode(*folders, mode).getFileName(), "LFO") << mode;
}

// Two saves within one second keep both sets, each of which the browser finds as one morph.
TEST_F(WindowFiles, TwoSavesInOneSecondKeepBoth)
{
    generator.appendShape(line(0, 1));
    generator.appendShape(line(1, 0));
    const juce::File folder = folders->lfoShapesFolder();
    // JUCE counts months from 0, so 11 is December. One fixed moment for both saves forces the
    // clash of names. It is given in local time, which toString() also uses, so the expected name
    // fits any time zone.
    const juce::Time when(2026, 11, 29, 8, 5, 9, 0, true);
    const juce::String first = saveMorphSet(generator, folder, when);
    // The result is the common start of the set's file names; a member's number and ".xml" follow
    // it. Colons are replaced because Windows doesn't allow them in file names.
    EXPECT_EQ(first,
              "Curve " + when.toString(true, true, true, true).replaceCharacter(':', '_') + "_");
    EXPECT_FALSE(first.containsChar(':'));
    // Changed between the saves, so that a second save written over the first would show in the
    // file read back below.
    generator.library[0]->segments[0].y1 = 0.5f;
    const juce::String second = saveMorphSet(generator, folder, when);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.endsWith("_"));

    const auto files = loadShapeFolder(folder);
    // Two saves of two shapes. The grouping has to split them by name into two pairs, not one set
    // of four.
    ASSERT_EQ(files.size(), 4u);
    const auto sets = groupMorphSets(files);
    ASSERT_EQ(sets.size(), 2u);
    for (const auto& set : sets)
        EXPECT_EQ(set.members.size(), 2u);
    const auto firstZero = importShapeFile(folder.getChildFile(first + "0.xml"));
    ASSERT_NE(firstZero, nullptr);
    EXPECT_EQ(firstZero->segments[0].y1, 1.0f) << "the first save's file is untouched";

    // An empty library has nothing to save, and the empty name tells the caller so.
    ShapeGenerator empty;
    empty.clearLibrary();
    EXPECT_TRUE(saveMorphSet(empty, folder, when).isEmpty());
}

TEST_F(WindowFiles, ChopAllLeavesTheUsersClipboardAlone)
{
    generator.appendShape(line(0, 1));
    generator.appendShape(line(0.5f, 0.25f));
    const juce::File clipboard = shapeClipboardFile(folders->shapesFolder());
    // A marker instead of a real shape: if the round trip used the clipboard file, this text would
    // be gone afterwards.
    ASSERT_TRUE(clipboard.replaceWithText("the user's own clipboard"));

    const auto shapes = shapesThroughFileForm(generator);
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_NE(shapes[1], nullptr);
    EXPECT_TRUE(shapes[1]->sameCurve(*generator.library[1]));
    EXPECT_EQ(clipboard.loadFileAsString(), "the user's own clipboard");
}
} // namespace
