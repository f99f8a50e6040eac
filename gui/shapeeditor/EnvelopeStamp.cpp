/*
 * Builds a three-segment envelope from the attack and decay members and writes it over parts of an
 * editable curve. makeShape sets the template's positions and bends, rebuild converts it into the
 * stored shape, and writeColumn works on a copy of that, so a changed attack, decay or bend
 * reaches the stamp's form only after rebuild. Writes add breakpoints where the range begins or
 * ends, insert a piece there and repair the curve; writeStep and writeLine do the same with a
 * single straight segment.
 */
#include "gui/shapeeditor/EnvelopeStamp.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "gui/shapeeditor/ShapeOperations.h"

#include <algorithm>
#include <cmath>

namespace
{
float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

std::unique_ptr<EditableSegment> copyOf(const EditableSegment& s)
{
    auto n = std::make_unique<EditableSegment>();
    n->copyFrom(s, false, false);
    return n;
}

// Pastes piece over [a, b] of target after adding breakpoints at both ends.
void stampInto(EditableShape& target, const EditableShape& piece, float a, float b,
               CurveTable& table)
{
    shapeedit::splitAt(target, a, table);
    shapeedit::splitAt(target, b, table);
    target.insertShape(piece, a, b, true);
    target.repair(true);
}

void setPeak(EditableShape& stamp, float level)
{
    EditableSegment& attack = stamp.node(EnvelopeStamp::kAttack);
    EditableSegment& decay = stamp.node(EnvelopeStamp::kDecay);
    // Both ends that meet at the peak move together to keep the stamp joined; normalise follows
    // because each segment's height has changed.
    attack.y1 = level;
    decay.y0 = level;
    attack.normalise();
    decay.normalise();
}

// An offset of 0.5 changes nothing: a bend at 0.5 with offset 0.75 goes to 0.75. One negative
// coordinate drops both.
void offsetBend(EditableSegment& s, float ox, float oy)
{
    if (ox >= 0.0f && oy >= 0.0f)
        s.setControlPoint(s.cx + ox - 0.5f, s.cy + oy - 0.5f);
}
} // namespace

EnvelopeStamp::EnvelopeStamp()
{
    rebuild();
}

std::unique_ptr<Shape> EnvelopeStamp::makeShape(std::unique_ptr<Shape> s) const
{
    if (s == nullptr || s->getNumSegments() != 3)
    {
        s = std::make_unique<Shape>();
        s->appendSegment(ShapeSegment(0.0f, 0.0f, 0.5f, 0.5f, 0.25f, 1.0f));
        s->appendSegment(ShapeSegment(0.25f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f));
        s->appendSegment(ShapeSegment(0.5f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f));
    }
    float a = attack;
    float d = decay;
    // Attack 0.75 and decay 0.75 become 0.5 each, so the rest shrinks to nothing at x 1 but still
    // exists as the third segment.
    if (a + d >= 1.0f)
    {
        const float sum = a + d;
        a /= sum;
        d /= sum;
    }
    const float e = clamp01(a);
    const float f = clamp01(a + d);
    // A negative decay would put the decay's end left of the peak; the smaller value keeps that
    // segment from running backwards.
    const float peak = std::min(e, f);
    ShapeSegment& attackSegment = s->segments[kAttack];
    ShapeSegment& decaySegment = s->segments[kDecay];
    ShapeSegment& rest = s->segments[kRest];
    attackSegment.x1 = peak;
    decaySegment.x0 = peak;
    decaySegment.x1 = f;
    rest.x0 = f;
    attackSegment.cx = clamp01(attackBend[0]);
    attackSegment.cy = clamp01(attackBend[1]);
    decaySegment.cx = clamp01(decayBend[0]);
    decaySegment.cy = clamp01(decayBend[1]);
    return s;
}

void EnvelopeStamp::rebuild()
{
    const std::unique_ptr<Shape> s = makeShape(std::make_unique<Shape>());
    if (shape == nullptr)
        shape = std::make_unique<EditableShape>();
    s->toEditable(*shape);
}

void EnvelopeStamp::writeColumn(int k, float level, float attackOffsetX, float attackOffsetY,
                                float decayOffsetX, float decayOffsetY, CurveTable& table,
                                float repeats, float levelStep, EditableShape* target,
                                int columns) const
{
    // The stamp is read by segment, so all three must be there.
    if (target == nullptr || shape == nullptr || shape->getNumNodes() <= kRest ||
        target->getNumNodes() == 0)
        return;
    EditableShape stamp(*shape);
    k = std::max(0, std::min(k, columns - 1));
    level = clamp01(level);
    const int n = std::max(2, std::min(columns, kMaxColumns));
    const float nf = static_cast<float>(n);
    float u = static_cast<float>(k) / nf;
    float v = static_cast<float>(k + 1) / nf;

    // Without attack and decay there is no width to stamp, so the column becomes a flat step at
    // level.
    if (attack + decay <= 0.0f)
    {
        shapeedit::writeStep(*target, u, v, level, table);
        return;
    }

    offsetBend(stamp.node(kAttack), attackOffsetX, attackOffsetY);
    offsetBend(stamp.node(kDecay), decayOffsetX, decayOffsetY);
    setPeak(stamp, level);

    if (peakOnColumnStart)
    {
        // The attack's end is a fraction of the column; dividing by the column count gives curve
        // units. With 4 columns and a peak at 0.25, column 0 moves to -0.0625 to 0.1875 and wraps.
        const float w = stamp.node(kAttack).x1 / nf;
        u -= w;
        v -= w;
        if (u < 0.0f && v < 0.0f)
            return;
        if (v > 1.0f)
        {
            u -= 1.0f;
            v -= 1.0f;
        }
        if (u < 0.0f)
        {
            // The attack lands at the end of the curve...
            EditableShape attackPiece;
            auto rise = copyOf(stamp.node(kAttack));
            rise->x1 = 1.0f;
            rise->normalise();
            attackPiece.appendNode(std::move(rise));
            shapeedit::splitAt(*target, u + 1.0f, table);
            target->insertShape(attackPiece, u + 1.0f, 1.0f, true);
            target->repair(true);

            // ...and the decay with the rest at its start.
            auto fall = copyOf(stamp.node(kDecay));
            auto rest = copyOf(stamp.node(kRest));
            // The peak moves to x 0 and what is left is stretched to fill 0 to 1 before it is
            // inserted. With the numbers above, decay and rest are 0.75 wide and land on 0 to
            // about 0.1875.
            const float shift = fall->x0;
            fall->x0 -= shift;
            fall->x1 -= shift;
            rest->x0 -= shift;
            rest->x1 -= shift;
            const float width = rest->x1;
            // A peak at x 1 leaves nothing to its right; stopping here also avoids dividing by
            // zero.
            if (width <= 0.0f)
                return;
            fall->x1 /= width;
            rest->x0 /= width;
            rest->x1 = 1.0f;
            fall->normalise();
            rest->normalise();
            EditableShape tail;
            tail.appendNode(std::move(fall));
            tail.appendNode(std::move(rest));
            const float end = (width + 0.00001f) / nf;
            shapeedit::splitAt(*target, end, table);
            target->insertShape(tail, 0.0f, end, true);
            target->repair(true);
            return;
        }
    }

    if (!(repeats >= 2.0f))
    {
        stampInto(*target, stamp, u, v, table);
        return;
    }
    const int count = static_cast<int>(std::floor(repeats));
    const float width = (v - u) / static_cast<float>(count);
    for (int j = 0; j < count; ++j)
    {
        // The level steps after the stamp, so the first one has the requested peak: 0.9 with a
        // step of 0.2 gives 0.9, 1, 1.
        setPeak(stamp, level);
        const float a = u + static_cast<float>(j) * width;
        stampInto(*target, stamp, a, a + width, table);
        level = clamp01(level + levelStep);
    }
}

namespace shapeedit
{
void writeStep(EditableShape& shape, float x0, float x1, float level, CurveTable& table)
{
    if (shape.getNumNodes() == 0)
        return;
    EditableShape step;
    step.appendNode(std::make_unique<EditableSegment>(0.0f, level, 0.5f, 0.5f, 1.0f, level));
    stampInto(shape, step, x0, x1, table);
}

void writeLine(EditableShape& shape, float x0, float x1, float mouseX, float level,
               CurveTable& table)
{
    const int before = shape.getNumNodes();
    splitAt(shape, x0, table);
    splitAt(shape, x1, table);

    int endIndex = -1;
    // The first segment ending at x1 and the last starting at x0 give the values just inside the
    // column when a vertical step sits on its edge. The comparisons are exact.
    for (int i = 0; i < std::min(before, shape.getNumNodes()); ++i)
        if (shape.node(i).x1 == x1)
        {
            endIndex = i;
            break;
        }
    int startIndex = -1;
    for (int i = 0; i < shape.getNumNodes(); ++i)
        if (shape.node(i).x0 == x0)
            startIndex = i;

    float from = level;
    float to = level;
    if (startIndex < 0)
    {
        if (endIndex >= 0)
            to = shape.node(endIndex).y1;
    }
    else if (endIndex < 0)
    {
        from = shape.node(startIndex).y0;
    }
    else
    {
        const int k = findSegment(shape, mouseX);
        if (k < 0 || k >= before)
            return;
        // For a column from 0.25 to 0.5, a mouse at 0.3 is left of the middle, so the ramp runs
        // from level to the curve's value just right of 0.5. The small shift reads beyond a
        // vertical step at the edge.
        if ((x0 + x1) * 0.5f > mouseX)
            to = valueAt(shape, std::min(1.0f, std::max(0.0f, x1 + 0.000001f)), table);
        else
            from = valueAt(shape, std::min(1.0f, std::max(0.0f, x0 - 0.000001f)), table);
    }
    EditableShape ramp;
    ramp.appendNode(std::make_unique<EditableSegment>(0.0f, from, 0.5f, 0.5f, 1.0f, to));
    shape.insertShape(ramp, x0, x1, true);
    shape.repair(true);
}
} // namespace shapeedit
