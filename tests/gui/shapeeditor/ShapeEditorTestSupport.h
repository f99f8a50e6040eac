#pragma once

// Shapes and editors for the shape editor's tests: shapes from literal segments, the engine's
// validity rules, one curve table per test process, and editors whose modifier keys, clock
// seeds and posts to the parent are the test's own.

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/EditableShape.h"
#include "gui/shapeeditor/CurveEditorModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace shapetest
{
struct Node
{
    float x0, y0, cx, cy, x1, y1;
};

// Values as given, unclamped.
inline void fill(EditableShape& s, const std::vector<Node>& nodes)
{
    s.clearNodes();
    for (const Node& n : nodes)
    {
        auto p = std::make_unique<EditableSegment>();
        p->initFull(n.x0, n.y0, n.cx, n.cy, n.x1, n.y1, 0.0f, 0.0f);
        s.appendNode(std::move(p));
    }
}

inline EditableShape shapeOf(const std::vector<Node>& nodes)
{
    EditableShape s;
    fill(s, nodes);
    return s;
}

// Straight segments through (k / n, f(k / n)).
template <typename F> EditableShape sampled(int n, F f)
{
    std::vector<Node> nodes;
    for (int k = 0; k < n; ++k)
    {
        const float a = static_cast<float>(k) / static_cast<float>(n);
        const float b = static_cast<float>(k + 1) / static_cast<float>(n);
        nodes.push_back({a, f(a), 0.5f, 0.5f, b, f(b)});
    }
    return shapeOf(nodes);
}

inline std::string describe(const EditableShape& s)
{
    std::ostringstream out;
    out << std::setprecision(9);
    for (const auto& n : s.nodes)
        out << "(" << n->x0 << "," << n->y0 << " " << n->cx << "," << n->cy << " " << n->x1 << ","
            << n->y1 << ") ";
    return out.str();
}

// What the engine relies on: segments in order, each starting where the previous one ends,
// covering [0, 1], every value finite and inside the unit square.
inline ::testing::AssertionResult engineValid(const EditableShape& s, int maxSegments)
{
    const int n = s.getNumNodes();
    if (n < 1 || n > maxSegments)
        return ::testing::AssertionFailure() << n << " segments: " << describe(s);
    if (s.node(0).x0 != 0.0f || s.node(n - 1).x1 != 1.0f)
        return ::testing::AssertionFailure() << "ends not at 0 and 1: " << describe(s);
    for (int i = 0; i < n; ++i)
    {
        const EditableSegment& e = s.node(i);
        for (float v : {e.x0, e.y0, e.cx, e.cy, e.x1, e.y1})
            if (!(v >= 0.0f && v <= 1.0f))
                return ::testing::AssertionFailure()
                       << "value outside [0, 1] in segment " << i << ": " << describe(s);
        if (e.x1 < e.x0)
            return ::testing::AssertionFailure() << "segment " << i << " runs backward";
        if (i + 1 < n && (e.x1 != s.node(i + 1).x0 || e.y1 != s.node(i + 1).y0))
            return ::testing::AssertionFailure()
                   << "gap after segment " << i << " of " << n << ": " << describe(s);
    }
    return ::testing::AssertionSuccess();
}

inline CurveTable& table()
{
    static CurveTable t;
    return t;
}

// Seams under the test's control: Shift as `shift` says, clock seeds counting up from `seed`,
// posts collected.
struct TestSeams
{
    bool shift = false;
    std::int64_t seed = 12345;
    std::vector<int> posted;

    CurveEditorSeams make()
    {
        CurveEditorSeams s;
        s.modifiers = [this]
        {
            ModifierState m;
            m.shift = shift;
            return m;
        };
        s.clockSeed = [this] { return seed++; };
        s.postToParent = [this](int id) { posted.push_back(id); };
        return s;
    }

    int count(int id) const
    {
        int c = 0;
        for (int p : posted)
            c += p == id ? 1 : 0;
        return c;
    }
};

// An editor without a generator, on the test's curve table, editing `shape`.
inline std::unique_ptr<CurveEditorModel> editorFor(TestSeams& seams, const EditableShape& shape)
{
    auto m = std::make_unique<CurveEditorModel>(nullptr, GeneratorAddress::zero(), &table(),
                                                seams.make());
    m->currentShape = std::make_unique<EditableShape>(shape);
    return m;
}

inline bool sameGeometry(const EditableShape& a, const EditableShape& b, float tolerance = 0.0f)
{
    if (a.getNumNodes() != b.getNumNodes())
        return false;
    for (int i = 0; i < a.getNumNodes(); ++i)
    {
        const EditableSegment& p = a.node(i);
        const EditableSegment& q = b.node(i);
        const float d[6] = {p.x0 - q.x0, p.y0 - q.y0, p.cx - q.cx,
                            p.cy - q.cy, p.x1 - q.x1, p.y1 - q.y1};
        for (float v : d)
            if (!(std::fabs(v) <= tolerance))
                return false;
    }
    return true;
}
} // namespace shapetest
