// The whole-shape passes over an editable shape: repair and clean-up after an edit, and the
// reductions that the recorder and the smoothing tool run on dense shapes.

#include "engine/shapes/EditableShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
float clamp01(float v)
{
    if (!(v > 0.0f)) // NaN too
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// Deletes the marked nodes; returns how many went.
int removeMarked(EditableShape::NodeList& nodes)
{
    const size_t before = nodes.size();
    // The survivors keep their order, which matters because nodes are chained by position. The
    // removed segments are freed here, so references to them end.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [](const std::unique_ptr<EditableSegment>& n)
                               { return n->removeMark; }),
                nodes.end());
    return static_cast<int>(before - nodes.size());
}

// Marks live on the nodes, so a pass that only sets them has to start from here; a stale mark
// would delete a node.
void clearMarks(EditableShape::NodeList& nodes)
{
    for (auto& n : nodes)
        n->removeMark = false;
}

// A control at the centre of the segment's box lies on the line between its ends. The comparison
// is exact, so a slightly bent node does not count.
bool isStraight(const EditableSegment& n)
{
    return n.cx == 0.5f && n.cy == 0.5f;
}

bool isFlat(const EditableSegment& n)
{
    return n.y0 == n.y1;
}

// The nodes that thinOut splits, rejoins and thins: those that do not start at x = 0.
bool thinsOut(const EditableSegment& n)
{
    return n.x0 > 0.0f && n.x1 > 0.0f && n.x0 <= 1.0f && n.x1 <= 1.0f;
}
} // namespace

// Forces the nodes into one unbroken chain from x = 0 to x = 1 with coordinates and controls in
// 0..1. Starts are taken as right and ends give way to them, whereas cleanUp moves starts to the
// ends before them. An empty shape stays empty.
void EditableShape::repair(bool dedupe)
{
    if (nodes.empty())
        return;
    if (nodes.size() == 1)
    {
        EditableSegment& n = *nodes.front();
        n.x0 = 0.0f;
        n.x1 = 1.0f;
        n.y0 = clamp01(n.y0);
        n.y1 = clamp01(n.y1);
        n.cx = clamp01(n.cx);
        n.cy = clamp01(n.cy);
        n.normalise();
        return;
    }

    for (auto& p : nodes)
    {
        EditableSegment& n = *p;
        n.x0 = clamp01(n.x0);
        n.x1 = clamp01(n.x1);
        n.y0 = clamp01(n.y0);
        n.y1 = clamp01(n.y1);
        n.cx = clamp01(n.cx);
        n.cy = clamp01(n.cy);
        n.normalise();
    }
    // The two outer x values have no neighbour to set them, so they are pinned before the chain is
    // closed.
    nodes.front()->x0 = 0.0f;
    nodes.back()->x1 = 1.0f;

    // Each node is stretched to where the next one starts.
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
    {
        EditableSegment& n = *nodes[i];
        const EditableSegment& next = *nodes[i + 1];
        if (n.x1 != next.x0)
            n.x1 = next.x0;
        if (n.y1 != next.y0)
            n.y1 = next.y0;
    }

    if (!dedupe)
        return;
    // A removal can bring new neighbours together, so the passes repeat until a round removes
    // nothing. As the chain runs from 0 to 1, at least one node has width, and the zero-size pass
    // cannot empty the list.
    for (;;)
    {
        const size_t before = nodes.size();

        for (auto& n : nodes)
            n->removeMark = n->x0 == n->x1 && n->y0 == n->y1;
        removeMarked(nodes);

        clearMarks(nodes);
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
        {
            EditableSegment& n = *nodes[i];
            const EditableSegment& next = *nodes[i + 1];
            n.removeMark = n.x0 == next.x0 && n.y0 == next.y0 && n.x1 == next.x1 && n.y1 == next.y1;
        }
        removeMarked(nodes);

        // Of three nodes that start at one x the middle one goes, the first taking the third's
        // start value as its end; the last two nodes always stay.
        clearMarks(nodes);
        const int count = getNumNodes();
        for (int k = 0; k <= count - 3;)
        {
            if (node(k).x0 == node(k + 1).x0 && node(k + 1).x0 == node(k + 2).x0)
            {
                node(k).y1 = node(k + 2).y0;
                node(k + 1).removeMark = true;
                // The third node becomes the next starting point, so a node marked here does not
                // anchor another trio. If nodes 0 to 4 of a longer list start at one x with
                // different y values, 1 and 3 go in this round and 2 in the next.
                k += 2;
            }
            else
                ++k;
        }
        if (count >= 2)
            node(count - 1).removeMark = node(count - 2).removeMark = false;
        removeMarked(nodes);

        if (nodes.size() == before)
            break;
    }
}

// Drops redundant nodes and relinks the rest, round after round, until none goes. Only the first
// node of a neighbouring pair is ever marked, so the last node survives and front() and back()
// stay valid.
void EditableShape::cleanUp(bool mergeStraight, bool dropCoincident)
{
    if (nodes.empty())
        return;
    // The ratios are run over rise, so two flat nodes (infinite ratios) never pass.
    constexpr float kCollinear = 9.9999997e-10f;
    for (;;)
    {
        clearMarks(nodes);
        const int count = getNumNodes();
        for (int i = 0; i + 1 < count; ++i)
        {
            EditableSegment& p = node(i);
            EditableSegment& q = node(i + 1);
            const float ex = q.x0 - p.x0;
            const float ey = q.y0 - p.y0;
            if (p.x0 == q.x0)
            {
                // p is a vertical step here. Without dropCoincident it goes if it has no height
                // either or, by the next test, if q is vertical at the same x as well.
                if (dropCoincident || p.y0 == q.y0)
                    p.removeMark = true;
                if (p.x0 == p.x1 && p.x1 == q.x1)
                    p.removeMark = true;
            }
            else if (std::sqrt(ex * ex + ey * ey) < 0.001f)
                p.removeMark = true;
            else if (mergeStraight && isStraight(p) && isStraight(q))
            {
                // p from (0, 0) to (0.25, 0.5) and q from there to (0.5, 1) both give 0.5, so p
                // goes and q starts at (0, 0). q is p in the next step, so a longer straight run
                // collapses within one round.
                const float a = (p.x1 - p.x0) / (p.y1 - p.y0);
                const float b = (q.x1 - q.x0) / (q.y1 - q.y0);
                if (std::fabs(a - b) < kCollinear)
                {
                    p.removeMark = true;
                    q.moveStart(p.x0, p.y0);
                }
            }
        }
        const int removed = removeMarked(nodes);

        // The predecessor of a removed node still ends where that node started, so pulling the
        // successor's start back to it closes the gap.
        for (size_t i = 1; i < nodes.size(); ++i)
        {
            EditableSegment& n = *nodes[i];
            const EditableSegment& previous = *nodes[i - 1];
            if (n.x0 != previous.x1)
                n.x0 = previous.x1;
            if (n.y0 != previous.y1)
                n.y0 = previous.y1;
        }
        // When the first node was removed, the new first one may start further right and has to
        // reach back to 0; its y0 is left alone.
        if (nodes.front()->x0 != 0.0f)
            nodes.front()->x0 = 0.0f;
        if (nodes.back()->x1 != 1.0f)
            nodes.back()->x1 = 1.0f;

        if (removed == 0)
            break;
    }
}

void EditableShape::thinOut()
{
    if (nodes.empty())
        return;
    // Walking down keeps the indices still to be visited valid while splitNode adds nodes. The
    // split point is the middle of the straight line between the ends, not a point on the curve.
    for (int i = getNumNodes() - 1; i >= 0; --i)
    {
        const EditableSegment& n = node(i);
        if (thinsOut(n))
            splitNode(i, (n.x0 + n.x1) * 0.5f, (n.y0 + n.y1) * 0.5f, false);
    }

    // Every other half goes, the last one staying; node 0 always stays.
    clearMarks(nodes);
    bool toggle = true;
    for (int i = getNumNodes() - 1; i >= 1; --i)
    {
        if (!thinsOut(node(i)))
            continue;
        toggle = !toggle;
        node(i).removeMark = toggle;
    }
    removeMarked(nodes);

    for (int i = 0; i + 1 < getNumNodes(); ++i)
    {
        EditableSegment& n = node(i);
        const EditableSegment& next = node(i + 1);
        // Stretches each survivor over the half removed after it. A first node at x = 0 fails
        // thinsOut, so the gap behind it is left to cleanUp, which pulls the next start back.
        if (thinsOut(n) && (n.x1 != next.x0 || n.y1 != next.y0))
            n.moveEnd(next.x0, next.y0);
    }
    cleanUp(true, true);
    if (getNumNodes() > 5)
    {
        // The higher index goes first, so that index 1 still names the same node afterwards.
        mergeAt(getNumNodes() - 1);
        mergeAt(1);
    }
    cleanUp(true, true);
    for (auto& n : nodes)
        n->clearSelection();
}

// Replaces each run of nodes with similar direction by a single curved node. keep marks the nodes
// that start a run, and the rules below are applied in order, later ones overriding earlier ones.
// threshold is in radians, as the angles come from atan2 of each node's dy and dx.
void EditableShape::reduceByAngle(float threshold)
{
    const int n = getNumNodes();
    if (n < 1)
        return;
    const size_t size = nodes.size();
    std::vector<float> angle(size, 0.0f);
    std::vector<char> keep(size, 0);
    std::vector<int> runEnd(size, n);
    for (int i = 0; i < n; ++i)
        angle[static_cast<size_t>(i)] = std::atan2(node(i).dy, node(i).dx);

    for (int i = 0; i + 1 < n; ++i)
    {
        const float turn = angle[static_cast<size_t>(i) + 1] - angle[static_cast<size_t>(i)];
        if (!(std::fabs(turn) < threshold)) // NaN starts a run too
            keep[static_cast<size_t>(i) + 1] = 1;
    }
    // Peaks and valleys start a run; a flat node ends in one by this rule.
    for (int i = 0; i + 1 < n; ++i)
    {
        const float y0 = node(i).y0;
        const float y1 = node(i).y1;
        const float next = node(i + 1).y1;
        if ((y1 >= y0 && y1 >= next) || (y0 >= y1 && next >= y1))
            keep[static_cast<size_t>(i) + 1] = 1;
    }
    // ... except where a flat stretch goes on at the same level.
    for (int i = 0; i + 1 < n; ++i)
    {
        const EditableSegment& a = node(i);
        const EditableSegment& b = node(i + 1);
        if (isFlat(a) && isFlat(b) && a.y0 == b.y0)
            keep[static_cast<size_t>(i) + 1] = 0;
    }
    // Set last, so that the flat rule cannot drop either end. Keeping the last node also means
    // that any earlier run ends at a real node and not at n.
    keep.front() = 1;
    keep.back() = 1;

    // Walking backwards gives each node the nearest run start after it, or n if there is none.
    // With n = 6 and runs starting at 0, 3 and 5, their entries are 3, 5 and 6.
    int next = n;
    for (int i = n - 1; i >= 0; --i)
    {
        runEnd[static_cast<size_t>(i)] = next;
        if (keep[static_cast<size_t>(i)])
            next = i;
    }

    NodeList reduced;
    for (int i = 0; i < n; ++i)
    {
        if (!keep[static_cast<size_t>(i)])
            continue;
        auto copy = std::make_unique<EditableSegment>();
        copy->copyFrom(node(i), false, false);
        const int r = runEnd[static_cast<size_t>(i)];
        // In that example the run from 0 to 3 becomes one node that ends at node 3's start and
        // takes its control from the start of node 1, as 0 + 3 / 2 = 1. A run of one node, and the
        // last node, keep their own end and curve.
        if (r != n && r - i >= 2)
        {
            copy->moveEnd(node(r).x0, node(r).y0);
            const EditableSegment& middle = node(i + (r - i) / 2);
            copy->setControlFromPoint(middle.x0, middle.y0);
        }
        reduced.push_back(std::move(copy));
    }
    // The originals are read for ends and middles up to this point, which is why the result is
    // collected in a separate list.
    nodes = std::move(reduced);
}

// Tiny means narrower than 0.001 with both ends below 0.001 in height, so an equally narrow node
// at y = 0.3 stays. A merge shifts the indices, so the scan starts over after each one.
void EditableShape::removeTinyNodes()
{
    for (;;)
    {
        int found = -1;
        // A tiny node at index 0 has no predecessor and stays.
        for (int i = 1; i < getNumNodes(); ++i)
        {
            const EditableSegment& n = node(i);
            if (std::fabs(static_cast<double>(n.x0) - static_cast<double>(n.x1)) < 0.001 &&
                static_cast<double>(n.y0) < 0.001 && static_cast<double>(n.y1) < 0.001)
            {
                found = i;
                break;
            }
        }
        if (found < 0)
            return;
        mergeAt(found);
    }
}

void EditableShape::mergeFlatRuns()
{
    removeTinyNodes();
    for (;;)
    {
        bool merged = false;
        for (int i = 0; i + 1 < getNumNodes(); ++i)
        {
            // Distinct stand-ins for sloped nodes, so that two of them never match.
            const float a = isFlat(node(i)) ? node(i).y0 : -2.0f;
            const float b = isFlat(node(i + 1)) ? node(i + 1).y0 : -1.0f;
            if (a == b)
            {
                // Restarts after each merge, so three flat nodes at one level take two rounds to
                // become one.
                mergeAt(i + 1);
                merged = true;
                break;
            }
        }
        if (!merged)
            return;
    }
}

// Fills stretches that lie at zero with what reference has over the same x range. Flat runs are
// merged first, so that a zero stretch made of several nodes is replaced as one range.
void EditableShape::simplify(const EditableShape& reference)
{
    removeTinyNodes();
    mergeFlatRuns();
    // Each stretch replaced moves the start past it, by more than 0.001, so the walk ends.
    float pos = 0.0f;
    for (;;)
    {
        int found = -1;
        for (int i = 0; i < getNumNodes(); ++i)
        {
            const EditableSegment& n = node(i);
            // Both ends have to be exactly 0; a level just above it is kept as part of the shape.
            if (n.x0 >= pos && n.x1 - n.x0 > 0.001f && n.y0 == 0.0f && n.y1 == 0.0f)
            {
                found = i;
                break;
            }
        }
        if (found < 0)
            return;
        const float a = node(found).x0;
        const float b = node(found).x1;
        EditableShape part;
        bool inRange = false;
        part.initFromRange(reference, a, b, inRange);
        insertShape(part, a, b, false);
        // The inserted part can hold zero stretches of its own. After replacing 0.25..0.5 the
        // search goes on from 0.5, so these are not found and replaced again.
        pos = b;
    }
}
