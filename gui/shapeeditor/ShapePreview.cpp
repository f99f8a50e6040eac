/*
 * Turns a shape into one value per pixel column and works out which shape and start cell a
 * thumbnail shows. render fills the array in two passes, corners first and then curve samples in
 * the cells still empty. morphAt returns a new shape owned by the caller, either a copy of a
 * library shape or a morph of two neighbours. Nothing is remembered between calls.
 */
#include "gui/shapeeditor/ShapePreview.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"

#include <algorithm>
#include <cmath>

namespace shapepreview
{
namespace
{
// Marks a cell without a value; it lies outside the 0 to 1 range of the stored values, so it can't
// be mistaken for one.
constexpr float kUnset = -1.0f;
constexpr int kFrameMargin = 8; // 4 pixels of frame on each side
} // namespace

int pointsForWidth(int width)
{
    // A width of 100 gives 92 points; widths below 9 still give one.
    return std::clamp(width - kFrameMargin, 1, kMaxPoints);
}

void render(const Shape& shape, int n, CurveTable& table, Values& out)
{
    n = std::clamp(n, 1, kMaxPoints);
    const auto& segs = shape.segments;
    if (segs.empty())
    {
        out.fill(0.0f);
        return;
    }
    // The whole array is filled but only n cells are sampled, so later cells keep the marker and
    // must not be drawn.
    out.fill(kUnset);

    // Corner values first: a step between two sample positions would otherwise lose one side.
    for (size_t s = 0; s < segs.size(); ++s)
    {
        const int j = std::clamp(int(std::floor(float(n) * segs[s].x0)), 0, n - 1);
        // When the cell is taken, the corner moves one to the right. With n = 100, a vertical
        // joint at 0.5 from 1 down to 0 puts 1 in cell 50 and the following segment's 0 in cell
        // 51.
        if (out[size_t(j)] == kUnset)
            out[size_t(j)] = segs[s].y0;
        else
            out[size_t(std::min(j + 1, n - 1))] = segs[s].y0;
    }
    out[size_t(n - 1)] = segs.back().y1;

    size_t cursor = 0;
    for (int i = 0; i < n; ++i)
    {
        const float x = float(i) / float(n);
        // x only grows, so the cursor never has to go back. This relies on the segments being
        // ordered along x.
        while (cursor < segs.size() && segs[cursor].x1 <= x)
            ++cursor;
        if (out[size_t(i)] != kUnset)
            continue;
        float v = 0.5f;
        if (cursor < segs.size())
        {
            const ShapeSegment& g = segs[cursor];
            // The inner max keeps the bounds in order, which std::clamp requires.
            const float xc = std::clamp(x, g.x0, std::max(g.x0, g.x1));
            v = table.evaluate(xc, g.x0, g.x1, g.y0, g.y1, g.cx, g.cy, g.x1 - g.x0, g.y1 - g.y0);
        }
        out[size_t(i)] = v;
    }
}

int startCell(float st, int n)
{
    if (n <= 0)
        return 0;
    // Truncation and a remainder that keeps the dividend's sign, then two whole turns added so
    // that a negative offset still names a cell.
    const int g = int(std::fmod(std::trunc(float(n) * st), float(n))) + 2 * n;
    return g % n;
}

std::unique_ptr<Shape> morphAt(const ShapeGenerator& set, float position)
{
    const int c = set.getLibrarySize();
    if (c < 1)
        return nullptr;
    // The way back mirrors the way forth: 1.25 shows the same as 0.75.
    float p = position > 1.0f ? 2.0f - position : position;
    p = std::clamp(p, 0.0f, 1.0f);
    const auto copyOf = [&](int k)
    {
        const Shape* s = set.library[size_t(k)].get();
        return s != nullptr ? std::make_unique<Shape>(*s) : std::make_unique<Shape>();
    };
    // Has to come before the divisions by c - 1, which would be zero here.
    if (c == 1)
        return copyOf(0);
    const int k = quantizeChoiceIndex(p, c);
    const float node = float(k) / float(c - 1);
    if (p == node)
        return copyOf(k);
    const float e = 1.0f / float(c - 1);
    const int mode = set.data.SG_SHAPE_MORPH_MODE;
    // Either neighbour of p leads to the same morph. With three shapes and p = 0.6, k = 1 gives
    // the pair 1, 2 at 0.2, and so does k = 2.
    if (node >= p)
        return set.buildMorphedShape(k - 1, k, (p - float(k - 1) * e) / e, mode);
    return set.buildMorphedShape(k, k + 1, (p - float(k) * e) / e, mode);
}
} // namespace shapepreview

juce::Colour accentColour(int index)
{
    static constexpr float kHuesLow[10] = {0.0f,  0.12f, 0.4f, 0.6f, 0.8f,
                                           0.02f, 0.3f,  0.5f, 0.7f, 0.9f};
    static constexpr float kHuesHigh[10] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f,
                                            0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    if (index >= 0 && index < 10)
        return juce::Colour(146, 146, 146)
            .interpolatedWith(juce::Colour::fromHSV(kHuesLow[index], 1.0f, 1.0f, 1.0f), 0.21f);
    // The second ten mix slightly more hue into a darker grey; index 12 takes the hue at position
    // 2.
    if (index >= 10 && index < 20)
        return juce::Colour(85, 85, 85)
            .interpolatedWith(juce::Colour::fromHSV(kHuesHigh[index - 10], 1.0f, 1.0f, 1.0f),
                              0.27f);
    return juce::Colour(0xFF8D8D8Du);
}
