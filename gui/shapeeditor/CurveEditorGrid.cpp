// Grid lines, the snap lists built from the grid, the breakpoints and the block selection, the
// nearest-value snap, the hit zones of the block selection and the ring of repeat-drag extents.
// Positions are in curve coordinates: u across from 0 (left), v down from 0 (top).

#include "gui/shapeeditor/CurveEditorModel.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ascending, without exact duplicates; a non-finite entry (which no snap could use and which
// would break the ordering) is left out.
void sortUnique(std::vector<float>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](float v) { return !std::isfinite(v); }),
               list.end());
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The n + 1 lines k / n from 0 to 1, counted in single precision.
void appendGridLines(std::vector<float>& list, int n)
{
    const float nf = static_cast<float>(n);
    for (float k = 0.0f; k <= nf; k += 1.0f)
        list.push_back(k / nf);
}

// Where x lies inside its column of width step, by repeated subtraction; below 0.0001 counts as
// on the line.
float phaseInColumn(float x, float step)
{
    if (!std::isfinite(x))
        return 0.0f;
    float p = x;
    while (p >= 0.0f)
        p -= step;
    p += step;
    p = std::min(step, std::max(0.0f, p));
    return std::fabs(p) >= 0.0001f ? p : 0.0f;
}

// The grid lines shifted by offset, where they stay strictly inside (0, 1).
void appendShiftedLines(std::vector<float>& list, int n, float offset)
{
    if (!(offset >= 0.0001f))
        return;
    for (int k = 0; k <= n; ++k)
    {
        const float v = static_cast<float>(k) / static_cast<float>(n) + offset;
        if (v > 0.0f && v < 1.0f)
            list.push_back(v);
    }
}

// Of two equally near entries the lower wins; an empty list gives the middle.
float nearest(const std::vector<float>& list, float u)
{
    if (list.empty())
        return 0.5f;
    float best = 1000.0f;
    float result = u;
    for (float e : list)
    {
        const float d = std::fabs(e - u);
        if (d < best)
        {
            best = d;
            result = e;
        }
    }
    return result;
}
} // namespace

int CurveEditorModel::editorGridCount(int stored)
{
    return std::max(1, std::min(stored, kMaxGridCount));
}

void CurveEditorModel::buildGridXList(float extra)
{
    gridListX.clear();
    appendGridLines(gridListX, editorGridCount(gridCountX));
    gridListX.push_back(extra);
    sortUnique(gridListX);
}

void CurveEditorModel::buildGridYList(float extra)
{
    gridListY.clear();
    appendGridLines(gridListY, editorGridCount(gridCountY));
    gridListY.push_back(extra);
    sortUnique(gridListY);
}

void CurveEditorModel::rebuildSnapLists(bool withHover)
{
    const int n = editorGridCount(gridCountX);
    const float step = 1.0f / static_cast<float>(n);
    snapListX.clear();
    for (int i = 1; i < currentShape->getNumNodes(); ++i)
        snapListX.push_back(currentShape->node(i).x0);
    appendGridLines(snapListX, n);
    if (withHover)
        appendShiftedLines(snapListX, n, phaseInColumn(dragPoint[0], step));
    if (selectionStart != 0.0f || selectionEnd != 0.0f)
    {
        appendShiftedLines(snapListX, n, phaseInColumn(selectionStart, step));
        appendShiftedLines(snapListX, n, phaseInColumn(selectionEnd, step));
    }
    sortUnique(snapListX);
}

void CurveEditorModel::buildPointSnapList()
{
    const int n = editorGridCount(gridCountX);
    const float step = 1.0f / static_cast<float>(n);
    const float width = selectionEnd - selectionStart;
    pointSnapList.clear();

    // On a breakpoint, or with the block's end on one.
    for (int i = 1; i < currentShape->getNumNodes(); ++i)
    {
        const float x = currentShape->node(i).x0;
        pointSnapList.push_back(x);
        if (x - width >= 0.0f)
        {
            const float left = std::min(1.0f, x - width);
            if (left > 0.0f && left < 1.0f)
                pointSnapList.push_back(left);
        }
    }
    // On a grid line, or on one shifted by the block's own offset from the grid.
    const float offset = phaseInColumn(selectionStart, step);
    for (int k = 0; k <= n; ++k)
    {
        const float line = static_cast<float>(k) / static_cast<float>(n);
        pointSnapList.push_back(line);
        if (offset > 0.0f && line + offset > 0.0f && line + offset < 1.0f)
            pointSnapList.push_back(line + offset);
    }
    // A whole number of block widths from where it is.
    if (width > 0.0f)
    {
        for (int k = 1;; ++k)
        {
            const float v = selectionStart - static_cast<float>(k) * width;
            if (!(v > 0.0f))
                break;
            pointSnapList.push_back(v);
        }
        for (int k = 1;; ++k)
        {
            const float v = selectionStart + static_cast<float>(k) * width;
            if (!(v < 1.0f))
                break;
            pointSnapList.push_back(v);
        }
    }
    sortUnique(pointSnapList);
}

float CurveEditorModel::snapToGridX(float u) const
{
    return nearest(gridListX, u);
}

float CurveEditorModel::snapToGridY(float y) const
{
    return nearest(gridListY, y);
}

float CurveEditorModel::snapToSnapListX(float u) const
{
    return isShiftHeld() ? u : nearest(snapListX, u);
}

float CurveEditorModel::snapToPointList(float u) const
{
    return isShiftHeld() ? u : nearest(pointSnapList, u);
}

int CurveEditorModel::hitTestSelection(float u, float v) const
{
    // The START handle: a strip just above the curve area at the shape's start offset.
    float m = currentShape->ST;
    if (m < 0.0f)
        m += 1.0f;
    if (m <= u && u < m + 0.01404f && -1.0f <= v && v < -0.002106f)
        return zoneStartHandle;
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
        return zoneOutside;
    const float s0 = selectionStart;
    const float s1 = selectionEnd;
    if (s0 == 0.0f && s1 == 0.0f)
        return zoneFree;

    // The edge zones of a narrow selection sit a little outside it.
    const float f = s1 - s0 < 0.071428575f ? 0.02f : 0.0f;
    if (v < 0.1f)
    {
        if (std::fabs(u - (s0 - 0.03f)) < 0.04f)
            return zoneRepeatLeft;
        if (std::fabs(u - (s1 + 0.03f)) < 0.04f)
            return zoneRepeatRight;
    }
    if (v > 0.9f)
    {
        if (std::fabs(u - (s0 - 0.03f)) < 0.04f)
            return zoneExpandLeft;
        if (std::fabs(u - (s1 + 0.03f)) < 0.04f)
            return zoneExpandRight;
    }
    if (std::fabs(u - (s0 - f)) < 0.02f)
        return zoneReselectLeft;
    if (std::fabs(u - (s1 + f)) < 0.02f)
        return zoneReselectRight;
    if (s0 < u && u < s1 && !(s0 == 0.0f && s1 == 1.0f))
    {
        if (std::fabs(v - 0.125f) < 0.1f)
            return zoneCopy;
        if (std::fabs(v - 0.875f) < 0.1f)
            return zoneMove;
        if (std::fabs(v - 0.5f) < 0.1f)
            return zoneMiddle;
    }
    return zoneFree;
}

void CurveEditorModel::recordDragExtent(float a, float b)
{
    dragRingIndex = (dragRingIndex + 1) % kDragRingSize;
    DragExtent& e = dragRing[size_t(dragRingIndex)];
    e.minimum = std::min(a, b);
    e.maximum = std::max(a, b);
    e.fade = 1.0f;
}
