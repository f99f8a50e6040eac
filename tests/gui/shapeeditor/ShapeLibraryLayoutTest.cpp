/*
 * Checks the shape library's layout arithmetic and its built-in waveforms on plain values.
 * layout() takes the counts of built-ins and morphs, a requested page and a size, and returns a
 * Browser whose places, arrows and column the tests read back. CloseCountdown is stepped by hand,
 * as painting would step it. The waveform tests compare the segments from make() with valueAt(),
 * which ties the drawn curves to their formulas.
 */
#include "gui/shapeeditor/ShapeLibraryLayout.h"

#include "gui/shapeeditor/BuiltInWaveforms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace librarylayout;

// 30 morphs with room for one row of twelve: three pages, the arrows showing where one can go.
TEST(ShapeLibraryLayout, MorphGridPages)
{
    const int w = 1000, h = 160;
    struct Case
    {
        int page, expectedPage;
        bool previous, next;
        int firstShown;
    };
    // 30 morphs at 12 a page fill pages 0 to 2, the last holding 30 - 24 = 6. Page 3 lies past the
    // end and goes back to page 0, not to the last page.
    for (const Case& c : {Case{0, 0, false, true, 0}, Case{1, 1, true, true, 12},
                          Case{2, 2, true, false, 24}, Case{3, 0, false, true, 0}})
    {
        const Browser b = layout(builtinwave::kCount, 30, c.page, w, h);
        SCOPED_TRACE(c.page);
        EXPECT_EQ(b.morphs.itemsPerPage, 12);
        EXPECT_EQ(b.morphs.lastPage, 2);
        EXPECT_EQ(b.morphs.page, c.expectedPage);
        EXPECT_EQ(b.previousShown, c.previous);
        EXPECT_EQ(b.nextShown, c.next);
        int shown = 0, first = -1;
        for (size_t i = 0; i < b.morphs.places.size(); ++i)
            if (b.morphs.places[i].shown)
            {
                ++shown;
                first = first < 0 ? int(i) : first;
            }
        EXPECT_EQ(first, c.firstShown);
        EXPECT_EQ(shown, c.firstShown == 24 ? 6 : 12);
        EXPECT_EQ(b.morphs.places[size_t(c.firstShown)].bounds.getX(), 0);
    }
}

TEST(ShapeLibraryLayout, FewMorphsNeedNoPagesAndTheGridWraps)
{
    // 13 morphs fit on one page at this height, so the request for page 4 falls back to page 0.
    // Twelve columns fit the width, and item 12 opens the second row.
    const Browser b = layout(builtinwave::kCount, 13, 4, 1200, 800);
    EXPECT_EQ(b.morphs.page, 0);
    EXPECT_EQ(b.morphs.lastPage, 0);
    EXPECT_FALSE(b.previousShown || b.nextShown);
    const auto& p = b.morphs.places;
    EXPECT_TRUE(p[12].shown);
    EXPECT_EQ(p[12].bounds.getX(), 0);
    EXPECT_GT(p[12].bounds.getY(), p[11].bounds.getY());
    EXPECT_EQ(p[1].bounds.getX(), p[0].bounds.getWidth());
    // The built-ins take one row at the top, above the morphs' section.
    EXPECT_LT(b.builtIns.places[11].bounds.getBottom(), p[0].bounds.getY());
}

TEST(ShapeLibraryLayout, ColumnAndCloseButtonFollowTheHeight)
{
    const Browser b = layout(builtinwave::kCount, 0, 0, 1000, 400);
    // l = (328 / 10) * 1.5 = 48 pixels of column; its height holds ten thumbnails.
    EXPECT_FLOAT_EQ(b.gridFraction, 0.952f);
    // The division in the formula is integral: 32 * 1.5 = 48, where 32.8 would give 49. The column
    // ends at the right edge, 952 + 48 = 1000, and the grid keeps the other 0.952 of the width.
    EXPECT_EQ(b.libraryColumn, juce::Rectangle<int>(952, 36, 48, 324));
    EXPECT_EQ(b.closeButton, juce::Rectangle<int>(982, 4, 16, 16));
    EXPECT_EQ(b.previousArrow.getWidth(), 12);
}

TEST(ShapeLibraryLayout, ClosingTakesSixPaints)
{
    CloseCountdown countdown;
    EXPECT_FALSE(countdown.paintStep()) << "not closing";
    countdown.start();
    int paints = 0;
    bool told = false;
    // A countdown that stopped closing without reporting it would also end this loop, with told
    // still false, and fail below.
    while (countdown.closing() && !told)
    {
        ++paints;
        told = countdown.paintStep();
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(paints, 6);
    EXPECT_FALSE(countdown.closing());
}

// The hand-made waveforms by their corners, the formula ones by their values at the segment ends
// and by a bend that makes the segment's middle meet the formula.
TEST(BuiltInWaveforms, CornersAndFormulas)
{
    const Shape square = builtinwave::make(0);
    ASSERT_EQ(square.getNumSegments(), 4);
    EXPECT_EQ(square.segments[1], ShapeSegment(0.5f, 0, 0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(builtinwave::make(1).getNumSegments(), 5);
    EXPECT_EQ(builtinwave::make(5).segments[2], ShapeSegment(0.5f, 0, 0.5f, 0.5f, 1, 0.5f));
    EXPECT_EQ(builtinwave::make(11).segments[0], ShapeSegment(0, 1, 0.5f, 0.5f, 0.5f, 0));

    struct Point
    {
        int wave;
        float x, value;
    };
    // Wave 4 isn't among the formula waves looped over below; valueAt() gives the middle value 0.5
    // for it.
    for (const Point& p :
         {Point{2, 0.25f, 1.0f}, Point{3, 0.0f, 1.0f}, Point{3, 0.5f, 0.0f}, Point{6, 0.5f, 1.0f},
          Point{6, 0.0f, 0.0f}, Point{7, 0.0f, 1.0f}, Point{7, 0.5f, 0.0f}, Point{8, 0.25f, 1.0f},
          Point{8, 0.75f, 0.0f}, Point{9, 0.0f, 0.0f}, Point{9, 0.5f, 1.0f}, Point{4, 0.3f, 0.5f}})
        EXPECT_NEAR(builtinwave::valueAt(p.x, p.wave), p.value, 1e-5f) << p.wave << " at " << p.x;

    for (int wave : {2, 3, 6, 7, 8, 9})
    {
        const Shape s = builtinwave::make(wave);
        ASSERT_EQ(s.getNumSegments(), builtinwave::kFormulaSegments);
        EXPECT_EQ(s.segments.front().x0, 0.0f);
        EXPECT_EQ(s.segments.back().x1, 1.0f);
        for (const ShapeSegment& seg : s.segments)
        {
            EXPECT_NEAR(seg.y0, builtinwave::valueAt(seg.x0, wave), 1e-5f);
            EXPECT_GE(seg.cy, 0.0f);
            EXPECT_LE(seg.cy, 1.0f);
            // With equal ends the bend has no height to act on, so the segment's middle stays at
            // y0 whatever the formula says.
            if (seg.y0 != seg.y1)
            {
                const float mid = builtinwave::valueAt(0.5f * (seg.x0 + seg.x1), wave);
                EXPECT_NEAR(seg.y0 + seg.cy * (seg.y1 - seg.y0), mid, 1e-4f) << wave;
            }
        }
    }
    // Sine, segment 0: from 0.5 to 0.5 + 0.5 sin(pi/4), middle 0.5 + 0.5 sin(pi/8).
    const ShapeSegment first = builtinwave::make(2).segments[0];
    // 0.3827 / 0.7071 = 0.541, more than half because the sine climbs faster at first. The number
    // holds while segment 0 ends at x = 1/8.
    EXPECT_NEAR(first.cy, (0.5f * std::sin(3.14159265f / 8)) / (0.5f * std::sin(3.14159265f / 4)),
                1e-5f);
}
} // namespace
