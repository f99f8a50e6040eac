/*
 * Computes the pixel rectangles of the library browser from item counts, a page number and the
 * window size, and keeps no state between calls. The morph section's top depends on how many rows
 * the built-in shapes take, and the library column's width decides how much is left for both
 * grids. The grids are therefore laid out last, and the page arrows follow from the morph grid's
 * result.
 */
#include "gui/shapeeditor/ShapeLibraryLayout.h"

#include <algorithm>
#include <cmath>

namespace librarylayout
{
namespace
{
int rowsFor(int count)
{
    // Rounds up to whole rows, which holds for counts from 1; both callers check for a positive
    // count first.
    return (count - 1) / kColumns + 1;
}
} // namespace

Grid layoutGrid(int count, float top, bool paging, int page, int w, int h, float gridFraction)
{
    Grid grid;
    grid.places.resize(size_t(std::max(0, count)));
    // c is the cell width, d the cell height and e the distance between row tops. With c = 100, d
    // is 66 and e is 69, which leaves 3 pixels between rows.
    const int c = int((gridFraction - 0.1f) * float(w)) / kColumns;
    const int d = (2 * c) / 3;
    const int e = (c * 207) / 300;
    const int y0 = int((top + 0.05f) * float(h));
    int first = 0;
    if (paging)
    {
        int largest = -1;
        for (int i = 0; i < count; ++i)
            if (y0 + e * (i / kColumns) + d < h)
                largest = i;
        // At least 1, so that the divisions by itemsPerPage stay valid when not even the first row
        // fits.
        grid.itemsPerPage = largest + 1 > 0 ? largest + 1 : 1;
        if (grid.itemsPerPage < count)
        {
            grid.lastPage = (count - 1) / grid.itemsPerPage;
            // With 12 items per page and 25 items, lastPage is 24 / 12 = 2, so page 3 wraps to 0;
            // a negative page also becomes 0.
            grid.page = page > grid.lastPage ? 0 : std::max(0, page);
        }
        first = grid.itemsPerPage * grid.page;
    }
    for (int i = first; i < count; ++i)
    {
        const int k = i - first;
        const int y = y0 + e * (k / kColumns);
        GridPlace& place = grid.places[size_t(i)];
        // This height test also ends the page: items beyond it fall into rows that do not fit.
        if (y + d < h)
        {
            place.bounds = {c * (k % kColumns), y, c, d};
            place.shown = true;
        }
        else
            place.bounds = {0, 0, c, d};
    }
    return grid;
}

float sectionBottom(int count, float top, int w, int h)
{
    if (count <= 0)
        return top + 0.03f;
    return top + 0.03f + float((w / kColumns) * 207 / 300 * rowsFor(count)) / float(h) + 0.05f;
}

Browser layout(int builtInCount, int morphCount, int page, int w, int h)
{
    Browser b;
    if (w <= 0 || h <= 0)
        return b;
    const float fw = float(w), fh = float(h);
    b.filesTop =
        builtInCount > 0
            ? 0.045f + float(rowsFor(builtInCount) * ((w / kColumns) * 207 / 300)) / fh + 0.05f
            : 0.045f;
    b.closeButton = juce::Rectangle<float>(fw - 0.045f * fh, 0.01f * fh, 0.0405f * fh, 0.0405f * fh)
                        .toNearestInt();

    const float l = float(juce::roundToInt(0.82f * fh) / kLibrarySlots) * 1.5f;
    // The grids get what the column of l pixels leaves: with w = 1000 and l = 90 the fraction is
    // 0.91, and the column starts at 910.
    b.gridFraction = (fw - l) / fw;
    b.libraryColumn = {juce::roundToInt(fw * b.gridFraction), juce::roundToInt(0.09f * fh),
                       juce::roundToInt((1.0f - b.gridFraction) * fw),
                       int(std::floor(l * 10.0f / 1.48f))};

    const int t = juce::roundToInt(0.03f * fh);
    const int arrowY = juce::roundToInt((b.filesTop + 0.005f) * fh);
    b.previousArrow = {juce::roundToInt(0.0995f * fw), arrowY, t, t};
    b.nextArrow = {juce::roundToInt(0.11415f * fw), arrowY, t, t};

    b.builtIns = layoutGrid(builtInCount, kBuiltInTop, false, 0, w, h, b.gridFraction);
    b.morphs = layoutGrid(morphCount, b.filesTop, true, page, w, h, b.gridFraction);

    const bool paged = b.morphs.lastPage > 0;
    // The arrows use the page that layoutGrid settled on, since the requested one may have been
    // out of range.
    b.previousShown = paged && b.morphs.page > 0;
    b.nextShown = paged && b.morphs.page < b.morphs.lastPage;
    return b;
}
} // namespace librarylayout
