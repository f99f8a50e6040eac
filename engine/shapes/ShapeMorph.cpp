/*
 * Blends the shapes of a library into one current shape picked by a morph value. Neighbouring
 * library shapes are first resampled into pairs with equal segment counts, held in morphFrom and
 * morphTo, where entry k joins shape k to shape k + 1. The current shape is then either a copy of
 * one library shape or a segment-by-segment blend of one pair. It is cached and rebuilt in place,
 * so an edit has to set shapeDirty, and the pairs have to be rebuilt before a blend can follow an
 * edited library.
 */
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN fails both comparisons and comes back as NaN, so a caller that can meet one has to test for
// it first.
float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Built on the first call and shared from then on. reserveCurrentShape calls this too, which gets
// the construction done early when it runs before the first fallback.
const Shape& defaultShape()
{
    static const Shape shape = Shape::makeDefault();
    return shape;
}

// Copies source into out, reusing out's storage; a fresh shape starts its search at 0.
void copyInto(Shape& out, const Shape& source)
{
    out.assign(source);
    std::copy(source.spare, source.spare + Shape::kSpareWords, out.spare);
    out.cachedIndex = 0;
}
} // namespace

// Each sine maps 0..1 to a curve that is level at both ends, and the second is fed the result of
// the first for a steeper middle. 0, 0.5 and 1 stay where they are, while t = 0.25 gives u =
// 0.146, w = 0.052 and a result of about 0.104.
float easeMorphFraction(float t)
{
    const float pi = 3.1415927f;
    const float halfPi = 1.5707964f;
    const float u = clamp01((std::sin(pi * t - halfPi) + 1.0f) * 0.5f);
    const float w = clamp01((std::sin(pi * u - halfPi) + 1.0f) * 0.5f);
    return 0.45f * w + 0.55f * u;
}

// Resamples a to the segment count of b while still tracing a's outline. m maps each breakpoint of
// b to an index in a's breakpoints, and segment i of the result runs from a's point m[i] to a's
// point m[i + 1]. makeMorphPair passes the shape with fewer segments as a: surplus segments can
// collapse onto a point, but too few would lose breakpoints.
std::unique_ptr<Shape> buildMorphTable(const Shape& a, const Shape& b)
{
    const std::vector<ShapePoint> pb = b.getBreakpoints();
    std::vector<ShapePoint> pa = a.getBreakpoints();
    const int nb = b.getNumSegments();
    auto result = std::make_unique<Shape>();
    result->ST = a.ST;
    result->SP = a.SP;
    result->LI = false;
    if (nb == 0)
        return result;

    if (pa.empty())
    {
        // An empty shape reads 0.5 everywhere: stand in with a flat line on b's x positions, so
        // that morphing towards it moves the values instead of collapsing the curve.
        for (int i = 0; i < nb; ++i)
            result->segments.emplace_back(pb[static_cast<size_t>(i)].x, 0.5f, 0.5f, 0.5f,
                                          pb[static_cast<size_t>(i) + 1].x, 0.5f);
        return result;
    }

    const int na = static_cast<int>(pa.size()) - 1;
    std::vector<int> m(static_cast<size_t>(nb) + 1, -1);
    // Only exactly equal coordinates count as a match, and the first of several equal points in a
    // wins.
    for (int i = 0; i <= nb; ++i)
        for (int j = 0; j <= na; ++j)
            if (pa[static_cast<size_t>(j)].x == pb[static_cast<size_t>(i)].x &&
                pa[static_cast<size_t>(j)].y == pb[static_cast<size_t>(i)].y)
            {
                m[static_cast<size_t>(i)] = j;
                break;
            }
    // The ends are tied whether or not they matched, so that each unmatched run has a filled
    // neighbour on both sides.
    m[0] = 0;
    m[static_cast<size_t>(nb)] = na;

    auto at = [&m](int i) -> int& { return m[static_cast<size_t>(i)]; };

    // Unmatched breakpoints of b spread evenly over the breakpoints of a between their matched
    // neighbours.
    bool changed = nb > 1;
    while (changed)
    {
        changed = false;
        for (int i = 1; i <= nb - 1; ++i)
        {
            if (at(i) != -1)
                continue;
            int e = i;
            while (e + 1 <= nb - 1 && at(e + 1) == -1)
                ++e;
            const float lo = static_cast<float>(at(i - 1));
            const float hi = static_cast<float>(at(e + 1));
            // Three unmatched entries between 0 and 2 get a step of (2 - 0 - 1) / 3 = 0.333, so
            // acc runs 0.333, 0.667, 1.0 and the entries become 0, 1, 1. The lower bound of 0
            // stops equal or descending neighbours from producing backward steps.
            const float step = std::max(0.0f, (hi - lo - 1.0f) / static_cast<float>(e - i + 1));
            float acc = lo;
            for (int k = i; k <= e; ++k)
            {
                acc += step;
                at(k) = static_cast<int>(std::floor(acc + 0.55f));
            }
            changed = true;
            i = e;
        }
    }

    // No breakpoint of a may be skipped: spread each jump over a window wide enough to take
    // one step per breakpoint. The pass limit only guards against a window that cannot widen.
    for (int pass = 0; pass < 4 * (nb + na) + 16; ++pass)
    {
        int e = -1;
        for (int k = 0; k < nb; ++k)
            if (at(k + 1) - at(k) > 1)
            {
                e = k;
                break;
            }
        if (e < 0)
            break;
        // The window grows on both sides until it has at least as many steps as indices to cover.
        // In a map of 0, 0, 2, 2 the jump is at e = 1, f = 2; widening to 0 and 3 gives 2 / 3, and
        // the window is rewritten as 0, 1, 2, 3.
        int f = e + 1;
        while (static_cast<float>(at(f) - at(e)) / static_cast<float>(f - e) > 1.0f)
        {
            if (e == 0 && f == nb)
                break;
            e = std::max(0, e - 1);
            f = std::min(nb, f + 1);
        }
        const int base = at(e);
        for (int k = e; k <= f; ++k)
            at(k) = base + (k - e);
    }

    // A rewritten window takes full steps of one and can end above the entries after it. Sorting
    // restores ascending order, so that no segment runs backwards through a's points.
    std::sort(m.begin(), m.end());

    result->segments.reserve(static_cast<size_t>(nb));
    for (int i = 0; i < nb; ++i)
    {
        // A window can also step past a's last point. With na = 2, the 3 of the example above
        // becomes 2 and the last segment has zero size.
        const int p = std::clamp(at(i), 0, na);
        const int q = std::clamp(at(i + 1), 0, na);
        const ShapePoint& s = pa[static_cast<size_t>(p)];
        const ShapePoint& e = pa[static_cast<size_t>(q)];
        float cx = 0.5f;
        float cy = 0.5f;
        const int src = std::clamp(p, 0, na - 1);
        // Equal indices give a segment of zero size on one breakpoint of a, which opens up as the
        // morph moves towards b; it takes the centred control. Otherwise the control comes from
        // the segment of a that starts at p.
        if (p != q && src < a.getNumSegments())
        {
            cx = a.segments[static_cast<size_t>(src)].cx;
            cy = a.segments[static_cast<size_t>(src)].cy;
        }
        result->segments.emplace_back(s.x, s.y, cx, cy, e.x, e.y);
    }
    return result;
}

// Both results have the same segment count, which buildMorphedShapeInto relies on to blend by
// index. Whatever from and to owned before is freed.
void makeMorphPair(const Shape& a, const Shape& b, std::unique_ptr<Shape>& from,
                   std::unique_ptr<Shape>& to)
{
    const int na = a.getNumSegments();
    const int nb = b.getNumSegments();
    if (na == nb)
    {
        from = std::make_unique<Shape>(a);
        to = std::make_unique<Shape>(b);
    }
    else if (na < nb)
    {
        from = buildMorphTable(a, b);
        to = std::make_unique<Shape>(b);
    }
    else
    {
        from = std::make_unique<Shape>(a);
        to = buildMorphTable(b, a);
    }
}

// Refreshes one pair and ignores an index outside either table. Marking the current shape dirty
// and reserving room for it are left to the caller; rebuildMorphTables does both once, after its
// loop.
void ShapeGenerator::buildMorphTableAt(const Shape& a, const Shape& b, int k)
{
    if (k < 0 || k >= static_cast<int>(morphFrom.size()) || k >= static_cast<int>(morphTo.size()))
        return;
    makeMorphPair(a, b, morphFrom[static_cast<size_t>(k)], morphTo[static_cast<size_t>(k)]);
}

void ShapeGenerator::rebuildMorphTables()
{
    morphFrom.clear();
    morphTo.clear();
    const int n = getLibrarySize();
    if (n >= 2)
    {
        morphFrom.resize(static_cast<size_t>(n - 1));
        morphTo.resize(static_cast<size_t>(n - 1));
        // Stands in for null library entries; buildMorphTable turns it into a flat line when the
        // neighbour has segments.
        const Shape empty;
        for (int k = 0; k + 1 < n; ++k)
        {
            const Shape* a = library[static_cast<size_t>(k)].get();
            const Shape* b = library[static_cast<size_t>(k) + 1].get();
            buildMorphTableAt(a ? *a : empty, b ? *b : empty, k);
        }
    }
    shapeDirty = true;
    // The trivial-shape kind is a property of the library: recomputed on the next ask.
    data.staticKind = -1;
    // Has to come after the tables are filled, since it measures them as well as the library.
    reserveCurrentShape();
}

void ShapeGenerator::reserveCurrentShape()
{
    // The current shape is rebuilt in place on the audio thread; give it room for the largest
    // shape it can become so that a rebuild does not allocate.
    size_t most = defaultShape().segments.size();
    for (const ShapeList* list : {&library, &morphFrom, &morphTo})
        for (const auto& s : *list)
            if (s)
                most = std::max(most, s->segments.size());
    if (!currentShape)
        currentShape = std::make_unique<Shape>();
    currentShape->segments.reserve(most);
}

// i indexes morphFrom directly, but j names the target shape, whose entry in morphTo is j - 1, so
// a matching pair needs j = i + 1. On false, out is untouched and the caller supplies a fallback.
bool ShapeGenerator::buildMorphedShapeInto(Shape& out, int i, int j, float t, int mode) const
{
    if (i < 0 || i >= static_cast<int>(morphFrom.size()) || j - 1 < 0 ||
        j - 1 >= static_cast<int>(morphTo.size()))
        return false;
    const Shape* f = morphFrom[static_cast<size_t>(i)].get();
    const Shape* g = morphTo[static_cast<size_t>(j) - 1].get();
    if (f == nullptr || g == nullptr)
        return false;

    if (mode == 1)
        t = easeMorphFraction(t);
    const float s = 1.0f - t;

    // The copy of f sizes out.segments, so the loop can write by index; segments beyond g's count
    // would keep f's values.
    out.assign(*f);
    std::fill(out.spare, out.spare + Shape::kSpareWords, 0.0f);
    out.cachedIndex = 0;
    const size_t count = f->segments.size();
    for (size_t k = 0; k < count && k < g->segments.size(); ++k)
    {
        const ShapeSegment& a = f->segments[k];
        const ShapeSegment& b = g->segments[k];
        ShapeSegment& r = out.segments[k];
        r.x0 = s * a.x0 + t * b.x0;
        r.y0 = s * a.y0 + t * b.y0;
        r.x1 = s * a.x1 + t * b.x1;
        r.y1 = s * a.y1 + t * b.y1;
        // Controls are blended as absolute points because the two boxes differ in size. Halfway
        // between a segment of width 0.2 with cx = 0.5 and one of width 1 with cx = 0, both
        // starting at 0, the point is 0.05; blending the fractions to 0.25 over the blended width
        // 0.6 would give 0.15.
        const float ax = a.x0 + (a.x1 - a.x0) * a.cx;
        const float ay = a.y0 + (a.y1 - a.y0) * a.cy;
        const float bx = b.x0 + (b.x1 - b.x0) * b.cx;
        const float by = b.y0 + (b.y1 - b.y0) * b.cy;
        r.toLocal(s * ax + t * bx, s * ay + t * by);
    }
    out.ST = s * f->ST + t * g->ST;
    out.SP = s * f->SP + t * g->SP;
    out.LI = false;
    return true;
}

std::unique_ptr<Shape> ShapeGenerator::buildMorphedShape(int i, int j, float t, int mode) const
{
    auto out = std::make_unique<Shape>();
    if (!buildMorphedShapeInto(*out, i, j, t, mode))
        copyInto(*out, defaultShape());
    return out;
}

void ShapeGenerator::computeCurrentShapeInto(Shape& out) const
{
    const int n = getLibrarySize();
    if (n == 0)
    {
        copyInto(out, defaultShape());
        return;
    }
    auto libraryShape = [this](int k) -> const Shape&
    {
        const Shape* s = library[static_cast<size_t>(k)].get();
        return s ? *s : defaultShape();
    };
    if (n == 1)
    {
        copyInto(out, libraryShape(0));
        return;
    }

    float v = data.SGC_GUI_FOLLOW_OUT[SGC_MORPH];
    // NaN is caught here because clamp01 would pass it on into the index calculation.
    v = std::isnan(v) ? 0.0f : clamp01(v);
    const int q = quantizeChoiceIndex(v, n);
    const float g = choiceIndexToNormalised(q, n);
    const int mode = data.SG_SHAPE_MORPH_MODE;
    const float f = mode == 0 ? g : v;
    // Mode 0 takes f from g and so ends here each time, stepping between whole shapes. In other
    // modes this needs v to sit exactly on a library position.
    if (f == g)
    {
        copyInto(out, libraryShape(q));
        return;
    }
    // Spacing of the library positions. With n = 3 it is 0.5: v = 0.7 with q = 1 blends from shape
    // 1 at t = 0.4, and v = 0.3 with q = 1 blends from shape 0 at t = 0.6.
    const float l = 1.0f / static_cast<float>(n - 1);
    int from = q;
    float t = 0.0f;
    if (f > g)
        t = (f - static_cast<float>(q) * l) / l;
    else
    {
        from = q - 1;
        t = (f - static_cast<float>(q - 1) * l) / l;
    }
    // Morph pairs left behind by shape-by-shape edits may not cover the library any more.
    if (!buildMorphedShapeInto(out, from, from + 1, t, mode))
        copyInto(out, libraryShape(q));
}

std::unique_ptr<Shape> ShapeGenerator::computeCurrentShape() const
{
    auto out = std::make_unique<Shape>();
    computeCurrentShapeInto(*out);
    return out;
}

// Rebuilds on a dirty flag, a new morph value or a new library size; other changes, such as the
// morph mode, are picked up through shapeDirty. changed is raised but not cleared here, so the
// caller initialises it. The generator keeps ownership, and a later rebuild overwrites the
// returned shape.
Shape& ShapeGenerator::getCurrentShape(bool& changed, bool force)
{
    float morph = data.SGC_GUI_FOLLOW_OUT[SGC_MORPH];
    if (std::isnan(morph))
        morph = 0.0f; // selects the first shape, and keeps the cache usable
    const int size = getLibrarySize();
    if (!currentShape || shapeDirty || !(cachedMorphValue == morph) || cachedLibrarySize != size)
    {
        if (!currentShape)
            currentShape = std::make_unique<Shape>();
        computeCurrentShapeInto(*currentShape);
        // Set after the computation, which copies or zeroes the spare words and would overwrite
        // it.
        currentShape->spare[Shape::kFreshnessWord] = 1.0f;
        if (size > 0 && data.SG_IS_CONNECTED_TO_MASTER && data.SG_GUI_SHOWS_AS == 5)
            changed = true;
    }
    // Reports a change without causing a rebuild.
    if (force)
        changed = true;
    shapeDirty = false;
    cachedMorphValue = morph;
    cachedLibrarySize = size;
    return *currentShape;
}
