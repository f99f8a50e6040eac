// The shape thumbnails: how a shape is sampled into preview points, where the drawing starts,
// what a morph set shows at a position, the accent colours, and the component's binding,
// layout and colours.

#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapePreview.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/GuiClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One table shared by the tests, built on first use. As a static it outlives the thumbnails, which
// are given its address.
CurveTable& table()
{
    static CurveTable t;
    return t;
}

// assign() replaces whatever segments a new Shape starts with, so the result holds the listed ones
// only.
Shape shapeOf(std::initializer_list<ShapeSegment> segments)
{
    Shape s;
    s.segments.assign(segments);
    return s;
}

// Low first, a vertical step up at 0.5, a final vertical drop at 1.
Shape squareWave()
{
    return shapeOf({{0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f},
                    {0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f},
                    {0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f},
                    {1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f}});
}

// A constant level makes a shape easy to recognise: one sample tells which shape, or which mix of
// two, is being shown.
Shape flat(float y)
{
    return shapeOf({{0.0f, y, 0.5f, 0.5f, 1.0f, y}});
}

// The count is the width less 8, kept within 1 and 1024: 600 gives 592, 10 gives 2, 9 and below
// give 1, and 1032 is the first width to reach the upper limit.
TEST(ShapePreview, PointsFollowTheWidthWithinOneAnd1024)
{
    struct Case
    {
        int width, points;
    };
    for (const Case c : {Case{0, 1}, Case{6, 1}, Case{9, 1}, Case{10, 2}, Case{600, 592},
                         Case{1032, 1024}, Case{2000, 1024}})
        EXPECT_EQ(shapepreview::pointsForWidth(c.width), c.points) << c.width;
}

TEST(ShapePreview, TheSquareWaveKeepsBothCornersOfEachStep)
{
    shapepreview::Values v{};
    // Cell i stands for x = i / 100. Cell 50 falls right on the step and keeps the lower corner,
    // so the rise is drawn between cells 50 and 51. The last cell takes the shape's end value, 0
    // after the final drop, though x = 0.99 still lies on the high part.
    shapepreview::render(squareWave(), 100, table(), v);
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(v[size_t(i)], 0.0f) << i;
    for (int i = 51; i <= 98; ++i)
        EXPECT_EQ(v[size_t(i)], 1.0f) << i;
    EXPECT_EQ(v[99], 0.0f);
}

TEST(ShapePreview, ARampIsSampledAtIOverNAndAnEmptyShapeIsAllZero)
{
    shapepreview::Values v{};
    shapepreview::render(shapeOf({{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}}), 10, table(), v);
    for (int i = 1; i < 9; ++i)
        EXPECT_NEAR(v[size_t(i)], float(i) / 10.0f, 0.01f) << i;
    EXPECT_EQ(v[9], 1.0f) << "the last cell holds the end value";

    // Filled with a value that doesn't occur in the result, so that stale cells would show. The
    // loop below covers the whole array, beyond the ten points asked for.
    v.fill(0.7f);
    Shape none;
    none.segments.clear();
    shapepreview::render(none, 10, table(), v);
    for (float x : v)
        ASSERT_EQ(x, 0.0f);
}

TEST(ShapePreview, TheDrawingStartsAtTheStartOffsetAndWraps)
{
    struct Case
    {
        float st;
        int n, cell;
    };
    // Only the fraction of the offset counts: -0.25 becomes 0.75 and so cell 75, and a full turn
    // either way is cell 0. The product is cut, not rounded: 0.999 * 100 = 99.9 gives 99, which
    // keeps the cell inside the preview.
    for (const Case c :
         {Case{0.0f, 100, 0}, Case{0.25f, 100, 25}, Case{-0.25f, 100, 75}, Case{1.0f, 100, 0},
          Case{-1.0f, 100, 0}, Case{0.999f, 100, 99}, Case{0.5f, 1, 0}})
        EXPECT_EQ(shapepreview::startCell(c.st, c.n), c.cell) << c.st << " " << c.n;
}

TEST(ShapePreview, AccentColoursOfTheTwoHueRowsAndTheGreyOfAnyOtherIndex)
{
    // Index 0 is grey 146 mixed with 0.21 of pure red: 146 * 0.79 + 255 * 0.21 = 168.9 for red and
    // 146 * 0.79 = 115.3 for the other two, fractions dropped. Index 5 below uses the same grey
    // and share with another hue.
    EXPECT_EQ(accentColour(0), juce::Colour(168, 115, 115));
    EXPECT_EQ(accentColour(20).getARGB(), 0xFF8D8D8Du);
    EXPECT_EQ(accentColour(-1).getARGB(), 0xFF8D8D8Du);
    const juce::Colour h = juce::Colour::fromHSV(0.2f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(accentColour(11), juce::Colour(85, 85, 85).interpolatedWith(h, 0.27f));
    EXPECT_EQ(accentColour(5),
              juce::Colour(146, 146, 146)
                  .interpolatedWith(juce::Colour::fromHSV(0.02f, 1.0f, 1.0f, 1.0f), 0.21f));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(accentColour(i).isOpaque()) << i;
}

// Three flat shapes at 0, 0.4 and 1, evenly spaced over morph positions 0, 0.5 and 1. The uneven
// levels tell the two halves of the way apart: a straight mix of only the outer shapes would give
// 0.5 in the middle, not 0.4.
class MorphSet : public ::testing::Test
{
protected:
    ShapeGenerator set;
    MorphSet()
    {
        set.clearLibrary();
        for (float y : {0.0f, 0.4f, 1.0f})
            set.appendShape(std::make_unique<Shape>(flat(y)));
        set.data.SG_SHAPE_MORPH_MODE = 0; // linear
        // Rebuilt last, once the shapes and the morph mode are in place, so that the tables match
        // them.
        set.rebuildMorphTables();
    }
    // ASSERT_NE can't be used in a function that returns a value, so a missing shape is reported
    // and turned into -1, a level none of the shapes can give.
    float levelAt(float position)
    {
        auto s = shapepreview::morphAt(set, position);
        EXPECT_NE(s, nullptr);
        return s == nullptr ? -1.0f : s->segments.at(0).y0;
    }
};

TEST_F(MorphSet, APositionBetweenNodesShowsTheMorphOfItsNeighbours)
{
    // Position 0.75 is halfway between the nodes at 0.5 and 1: (0.4 + 1) / 2 = 0.7. Past 1 the
    // position runs back as 2 - p, so 1.75 shows the same as 0.25.
    EXPECT_FLOAT_EQ(levelAt(0.75f), 0.7f) << "halfway between shapes 1 and 2";
    EXPECT_FLOAT_EQ(levelAt(0.25f), 0.2f) << "halfway between shapes 0 and 1";
    EXPECT_FLOAT_EQ(levelAt(0.5f), 0.4f) << "shape 1 itself";
    EXPECT_FLOAT_EQ(levelAt(1.5f), levelAt(0.5f)) << "the way back";
    EXPECT_FLOAT_EQ(levelAt(1.75f), levelAt(0.25f));
    EXPECT_FLOAT_EQ(levelAt(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(levelAt(-3.0f), 0.0f) << "clamped";

    ShapeGenerator empty;
    empty.clearLibrary();
    EXPECT_EQ(shapepreview::morphAt(empty, 0.5f), nullptr);
}

class Thumbnail : public ::testing::Test
{
protected:
    // Declared first, so JUCE is running before the other members are built and until they are
    // gone.
    juce::ScopedJuceInitialiser_GUI juce;
    ShapeGenerator generator;

    Thumbnail()
    {
        generator.clearLibrary();
        generator.appendShape(std::make_unique<Shape>(flat(0.25f)));
        Shape fast = squareWave();
        // Only this shape has a rate other than 1, which lets the tests see whether the rate
        // followed the shape.
        fast.SP = 4.0f;
        generator.appendShape(std::make_unique<Shape>(fast));
        generator.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 1.0f; // shape 1 is current
    }
};

TEST_F(Thumbnail, ANewThumbnailShowsAnEmptyShapeOver592PointsAndSizesItsPreview)
{
    VEXO_SHAPE_PREVIEW_CONTAINER t(nullptr, 0, 0, 0, 0, 0, &table());
    EXPECT_EQ(t.getWidth(), 600);
    EXPECT_EQ(t.previewPoints, 592);
    EXPECT_EQ(t.shownShape->getNumSegments(), 0);
    EXPECT_EQ(t.rate, 1.0f);
    EXPECT_EQ(t.pressId, -1);
    EXPECT_FALSE(t.closeButton.isVisible());
    t.setSize(6, 40);
    EXPECT_EQ(t.previewPoints, 1);
    t.setSize(0, 40);
    EXPECT_EQ(t.previewPoints, 1) << "a zero size changes nothing";
}

TEST_F(Thumbnail, BindingShowsTheOwnOrCurrentLibraryShapeAndKeepsItForAnIndexOutside)
{
    VEXO_SHAPE_PREVIEW_CONTAINER own(nullptr, 0, 0, 0, 0, 0, &table());
    own.setSize(108, 40); // 100 points
    own.bindGenerator(generator, true);
    EXPECT_FLOAT_EQ(own.preview[50], 0.25f);
    EXPECT_EQ(own.rate, 1.0f);

    // Index -1 follows the generator's current shape instead of a fixed one. That is the square
    // wave here: cell 50 is low, cell 60 high, and the rate is 4.
    VEXO_SHAPE_PREVIEW_CONTAINER current(nullptr, 0, 0, 0, 0, -1, &table());
    current.setSize(108, 40);
    current.bindGenerator(generator, true);
    EXPECT_EQ(current.preview[50], 0.0f);
    EXPECT_EQ(current.preview[60], 1.0f);
    EXPECT_EQ(current.rate, 4.0f);
    EXPECT_EQ(current.rateControl.rate, 4.0f);

    VEXO_SHAPE_PREVIEW_CONTAINER outside(nullptr, 0, 0, 0, 0, 2, &table());
    outside.setSize(108, 40);
    // Given a level that isn't in the library, so the check after binding can tell a kept shape
    // from a loaded one.
    outside.setShape(flat(0.9f));
    outside.bindGenerator(generator, true);
    EXPECT_FLOAT_EQ(outside.preview[50], 0.9f) << "index 2 lies outside a library of two";

    // The generator's ids are taken over even though the index has no shape in the library.
    generator.data.ID_FX = 7;
    outside.bindGenerator(generator, false);
    EXPECT_EQ(outside.generatorIds[2], 7);
}

TEST_F(Thumbnail, HighlightedColoursComeFromTheGeneratorWithTheirStandIns)
{
    VEXO_SHAPE_PREVIEW_CONTAINER current(nullptr, 0, 0, 0, 0, 1, &table());
    current.bindGenerator(generator, true);
    ASSERT_TRUE(current.isHighlighted());
    generator.data.SG_COLOR_DEFAULT = 0;
    // With no colour set for the fill, it comes from the accent colour that SG_COLOR_DEFAULT
    // selects.
    auto c = current.colours();
    EXPECT_EQ(c.background.getARGB(), 0xFF0D0D0Du) << "SG_COLOR_1 is 0";
    EXPECT_EQ(c.fill, accentColour(0));
    EXPECT_EQ(c.outline.getARGB(), 0xFFE7E7E7u);
    // With full alpha the ARGB value is too large for a positive int and is stored as a negative
    // one; colours() has to give back the same 32 bits.
    generator.data.SG_COLOR[1] = int(0xFF102030u);
    generator.data.SG_COLOR[3] = int(0xFF00FF00u);
    c = current.colours();
    EXPECT_EQ(c.background.getARGB(), 0xFF102030u);
    EXPECT_EQ(c.fill.getARGB(), 0xFF00FF00u);

    VEXO_SHAPE_PREVIEW_CONTAINER other(nullptr, 0, 0, 0, 0, 0, &table());
    other.bindGenerator(generator, true);
    // Shape 0 isn't the current one, so it keeps the plain background although the generator's
    // colours are now set.
    EXPECT_FALSE(other.isHighlighted());
    EXPECT_EQ(other.colours().background.getARGB(), 0xFF222222u);
}

TEST_F(Thumbnail, TheRateFieldStaysWhileItIsBeingTypedIn)
{
    VEXO_SHAPE_PREVIEW_CONTAINER t(nullptr, 0, 0, 0, 0, 0, &table());
    t.setRateShown(true);
    EXPECT_TRUE(t.rateControl.isVisible());
    t.rateControl.rateLabel.showEditor();
    ASSERT_TRUE(t.rateControl.rateLabel.isBeingEdited());
    // The request to hide is refused while the editor is open, so typing isn't cut off. rateShown
    // stays true with it, and hiding takes another call once the editor is closed.
    t.setRateShown(false);
    EXPECT_TRUE(t.rateShown);
    EXPECT_TRUE(t.rateControl.isVisible());
    t.rateControl.rateLabel.hideEditor(true);
    t.setRateShown(false);
    EXPECT_FALSE(t.rateControl.isVisible());
}

TEST_F(Thumbnail, TheFlashFadesOutInHalfASecondAndTheMorphRunsOneUnitASecond)
{
    // Time moves only through advance(), so the results don't depend on the machine's speed.
    // Declared before the thumbnail, the clock also outlives it.
    SteppedGuiClock clock;
    VEXO_SHAPE_PREVIEW_CONTAINER t(nullptr, 0, 0, 0, 0, 0, &table());
    t.flash();
    clock.advance(250);
    t.animate();
    EXPECT_NEAR(t.flashLevel, 0.5f, 1e-5f);
    // 550 ms in all, past the end of the fade: the level has to stop at exactly 0 and not run on
    // to -0.1.
    clock.advance(300);
    t.animate();
    EXPECT_EQ(t.flashLevel, 0.0f);

    for (float y : {0.0f, 1.0f})
        t.addMorphShape(std::make_unique<Shape>(flat(y)));
    t.morphAnimating = true;
    // Only the time since the last animate() counts: 1.5 s moves the position to 1.5. Another
    // second makes 2.5, which wraps to 0.5, since a way out and back is 2 units long.
    clock.advance(1500);
    t.animate();
    EXPECT_NEAR(t.morphPosition, 1.5f, 1e-5f);
    clock.advance(1000);
    t.animate();
    EXPECT_NEAR(t.morphPosition, 0.5f, 1e-5f) << "wrapped after 2";
}
// Deleting a morph from its thumbnail takes the set's files and nothing whose name only looks
// alike ("Curve A_10.xml").
TEST_F(Thumbnail, DeletingAMorphTakesOnlyItsOwnFiles)
{
    const juce::TemporaryFile temp;
    const juce::File folder = temp.getFile();
    ASSERT_TRUE(folder.createDirectory());
    // "Curve A_10.xml" begins like "Curve A_1", so a match on the start of the name would delete
    // it too.
    for (const char* name : {"Curve A_0.xml", "Curve A_1.xml", "Curve A_2.xml", "Curve A_10.xml"})
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("x"));
    VEXO_SHAPE_PREVIEW_CONTAINER t(nullptr, 0, 0, 0, 0, 0, &table());
    t.interactive = true;
    t.filePath = folder.getChildFile("Curve A_0.xml").getFullPathName();
    // Called directly, not posted, so the files can be checked on the next line. The path names
    // member 0 only; the other members have to be found from it.
    t.handleCommandMessage(GuiCommandId::shapeEditorClosed);
    EXPECT_FALSE(folder.getChildFile("Curve A_0.xml").exists());
    EXPECT_FALSE(folder.getChildFile("Curve A_2.xml").exists());
    EXPECT_TRUE(folder.getChildFile("Curve A_10.xml").existsAsFile());
    folder.deleteRecursively();
}

} // namespace
