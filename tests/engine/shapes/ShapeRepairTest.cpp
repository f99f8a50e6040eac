/*
 * Runs the repair and reduction passes of EditableShape on small hand-written shapes and on random
 * ones, and checks the nodes that remain. A list of plain nodes is turned into a shape, one pass
 * changes that shape in place, and the result is compared node by node or, for random input, at
 * its two ends. The reductions expect nodes that run from left to right, so the random test
 * repairs a shape before it hands it to them.
 */
#include "engine/shapes/EditableShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
// Holds the six values in the order initFull takes them: start, bend, end. Lists of it serve as
// input and as expected result.
struct Node
{
    float x0, y0, cx, cy, x1, y1;
};

// Values as given, unclamped, so that the passes meet what an edit can leave behind.
EditableShape shapeOf(const std::vector<Node>& nodes)
{
    EditableShape s;
    for (const Node& n : nodes)
    {
        auto p = std::make_unique<EditableSegment>();
        p->initFull(n.x0, n.y0, n.cx, n.cy, n.x1, n.y1, 0.0f, 0.0f);
        s.appendNode(std::move(p));
    }
    return s;
}

// Straight nodes through the points (k / n, f(k / n)).
EditableShape sampled(int n, const std::function<float(float)>& f)
{
    std::vector<Node> nodes;
    for (int k = 0; k < n; ++k)
    {
        // The end of node k and the start of node k + 1 come from the same expression, so they are
        // equal to the last bit and the passes find no gap between them.
        const float a = static_cast<float>(k) / static_cast<float>(n);
        const float b = static_cast<float>(k + 1) / static_cast<float>(n);
        nodes.push_back({a, f(a), 0.5f, 0.5f, b, f(b)});
    }
    return shapeOf(nodes);
}

// Prints the nodes for failure messages, since a wrong count alone does not tell which node a pass
// dropped.
std::string describe(const EditableShape& s)
{
    std::string out;
    for (const auto& n : s.nodes)
        out += "(" + std::to_string(n->x0) + "," + std::to_string(n->y0) + " " +
               std::to_string(n->cx) + "," + std::to_string(n->cy) + " " + std::to_string(n->x1) +
               "," + std::to_string(n->y1) + ") ";
    return out;
}

// Start and end points of every node; bends only where a case gives them (cx >= 0).
void expectNodes(const EditableShape& s, const std::vector<Node>& expected, const char* name)
{
    // The count is checked first because the loop indexes expected by the shape's node count.
    // ASSERT leaves just this helper, so a caller goes on with its next case.
    ASSERT_EQ(s.getNumNodes(), static_cast<int>(expected.size())) << name << ": " << describe(s);
    for (int i = 0; i < s.getNumNodes(); ++i)
    {
        const EditableSegment& n = s.node(i);
        const Node& e = expected[static_cast<size_t>(i)];
        EXPECT_NEAR(n.x0, e.x0, 1e-6) << name << " node " << i;
        EXPECT_NEAR(n.y0, e.y0, 1e-6) << name << " node " << i;
        EXPECT_NEAR(n.x1, e.x1, 1e-6) << name << " node " << i;
        EXPECT_NEAR(n.y1, e.y1, 1e-6) << name << " node " << i;
        if (e.cx >= 0.0f)
        {
            EXPECT_NEAR(n.cx, e.cx, 1e-6) << name << " node " << i;
            EXPECT_NEAR(n.cy, e.cy, 1e-6) << name << " node " << i;
        }
    }
}

// Expected bends lie between 0 and 1, so a negative cx cannot be mistaken for one. The cy beside
// it is then ignored too.
constexpr float kAny = -1.0f; // bend not checked
} // namespace

TEST(ShapeRepair, PassesOnSmallShapes)
{
    // One row for a behaviour: the input, the pass to run on it and the nodes that must be left.
    struct Case
    {
        const char* name;
        // Some rows hold a jump that the pass must leave alone: in the mergeFlatRuns row one node
        // ends at height 0.6 and the next starts at 0.7, before and after.
        std::vector<Node> input;
        // The first flag of cleanUp joins straight nodes that lie on one line, the second drops a
        // node that starts at the same x as the next. Without the second, the jump at x = 0.5
        // stays because its starts differ in height, 0.2 and 0.8, while the starts 0.3, 0.5 and
        // 0.3005, 0.5004 count as the same.
        std::function<void(EditableShape&)> pass;
        // Also shows which node takes over the room of a dropped one. In the removeTinyNodes row
        // the node of width 0.0008 at 0.5 goes and its predecessor is stretched to 0.5008; the
        // tiny node at index 0 has no predecessor and stays.
        std::vector<Node> expected;
    };
    // Rises from 0 to 1 in eight steps of 0.125. Over the flat stretch from 0.25 to 0.5 it
    // supplies two nodes, and two vertical ones join them to the level 0.6 on both sides, so three
    // nodes become six. Lambdas in the table capture it by reference, so it must outlive them.
    const EditableShape lineReference = sampled(8, [](float x) { return x; });
    // repair and cleanUp close gaps in opposite directions. repair moves an end to the next start:
    // the first node ending at 0.4, 0.3 is stretched to 0.6, 0.5. cleanUp moves a start back to
    // the previous end: once the jump's node is dropped, the last node starts at 0.5, 0.2 and not
    // at 0.5, 0.8. In the thinOut row the breakpoint at 0.5 moves to the middle of the node it
    // starts: x is (0.5 + 0.75) / 2 = 0.625 and y is (0.3 + 0.9) / 2 = 0.6. The breakpoint at 0.25
    // stays.
    const Case cases[] = {
        {"repair of one node pins it to the unit square",
         {{0.3f, 0.2f, 0.5f, 0.5f, 0.6f, 0.8f}},
         [](EditableShape& s) { s.repair(false); },
         {{0.0f, 0.2f, 0.5f, 0.5f, 1.0f, 0.8f}}},
        {"repair clamps, pins the ends and closes a gap",
         {{0.1f, -0.2f, 0.5f, 1.4f, 0.4f, 0.3f}, {0.6f, 0.5f, 0.5f, 0.5f, 1.3f, 1.2f}},
         [](EditableShape& s) { s.repair(false); },
         {{0.0f, 0.0f, 0.5f, 1.0f, 0.6f, 0.5f}, {0.6f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}}},
        {"dedupe removes a point and one of two identical nodes",
         {{0.0f, 0.2f, 0.5f, 0.5f, 0.3f, 0.4f},
          {0.3f, 0.4f, 0.5f, 0.5f, 0.3f, 0.4f},
          {0.3f, 0.4f, 0.5f, 0.5f, 0.7f, 0.6f},
          {0.7f, 0.6f, 0.5f, 0.5f, 1.0f, 0.9f},
          {0.7f, 0.6f, 0.5f, 0.5f, 1.0f, 0.9f}},
         [](EditableShape& s) { s.repair(true); },
         {{0.0f, 0.2f, kAny, 0, 0.3f, 0.4f},
          {0.3f, 0.4f, kAny, 0, 0.7f, 0.6f},
          {0.7f, 0.6f, kAny, 0, 1.0f, 0.9f}}},
        {"dedupe of five nodes, three at one x, drops the second",
         {{0.0f, 0.1f, 0.5f, 0.5f, 0.0f, 0.3f},
          {0.0f, 0.3f, 0.5f, 0.5f, 0.0f, 0.6f},
          {0.0f, 0.6f, 0.5f, 0.5f, 0.5f, 0.7f},
          {0.5f, 0.7f, 0.5f, 0.5f, 0.8f, 0.2f},
          {0.8f, 0.2f, 0.5f, 0.5f, 1.0f, 0.9f}},
         [](EditableShape& s) { s.repair(true); },
         {{0.0f, 0.1f, kAny, 0, 0.0f, 0.6f},
          {0.0f, 0.6f, kAny, 0, 0.5f, 0.7f},
          {0.5f, 0.7f, kAny, 0, 0.8f, 0.2f},
          {0.8f, 0.2f, kAny, 0, 1.0f, 0.9f}}},
        {"cleanUp keeps a vertical jump",
         {{0.0f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f},
          {0.5f, 0.2f, 0.5f, 0.5f, 0.5f, 0.8f},
          {0.5f, 0.8f, 0.5f, 0.5f, 1.0f, 0.8f}},
         [](EditableShape& s) { s.cleanUp(false, false); },
         {{0.0f, 0.2f, kAny, 0, 0.5f, 0.2f},
          {0.5f, 0.2f, kAny, 0, 0.5f, 0.8f},
          {0.5f, 0.8f, kAny, 0, 1.0f, 0.8f}}},
        {"cleanUp dropping coincident starts removes the jump's first node",
         {{0.0f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f},
          {0.5f, 0.2f, 0.5f, 0.5f, 0.5f, 0.8f},
          {0.5f, 0.8f, 0.5f, 0.5f, 1.0f, 0.8f}},
         [](EditableShape& s) { s.cleanUp(false, true); },
         {{0.0f, 0.2f, kAny, 0, 0.5f, 0.2f}, {0.5f, 0.2f, kAny, 0, 1.0f, 0.8f}}},
        {"cleanUp drops a node starting within 0.001 of the next",
         {{0.0f, 0.0f, 0.5f, 0.5f, 0.3f, 0.5f},
          {0.3f, 0.5f, 0.5f, 0.5f, 0.3005f, 0.5004f},
          {0.3005f, 0.5004f, 0.5f, 0.5f, 1.0f, 1.0f}},
         [](EditableShape& s) { s.cleanUp(false, false); },
         {{0.0f, 0.0f, kAny, 0, 0.3f, 0.5f}, {0.3f, 0.5f, kAny, 0, 1.0f, 1.0f}}},
        {"cleanUp joins straight collinear rising nodes",
         {{0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.25f}, {0.5f, 0.25f, 0.5f, 0.5f, 1.0f, 0.5f}},
         [](EditableShape& s) { s.cleanUp(true, false); },
         {{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f}}},
        {"cleanUp never joins flat nodes",
         {{0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f}},
         [](EditableShape& s) { s.cleanUp(true, false); },
         {{0.0f, 0.5f, kAny, 0, 0.5f, 0.5f}, {0.5f, 0.5f, kAny, 0, 1.0f, 0.5f}}},
        {"cleanUp pins the ends",
         {{0.1f, 0.0f, 0.5f, 0.5f, 0.5f, 0.7f}, {0.5f, 0.7f, 0.5f, 0.5f, 0.9f, 0.1f}},
         [](EditableShape& s) { s.cleanUp(true, true); },
         {{0.0f, 0.0f, kAny, 0, 0.5f, 0.7f}, {0.5f, 0.7f, kAny, 0, 1.0f, 0.1f}}},
        {"thinOut of four nodes moves the breakpoints to the chord middles",
         {{0.0f, 0.2f, 0.5f, 0.5f, 0.25f, 0.6f},
          {0.25f, 0.6f, 0.5f, 0.5f, 0.5f, 0.3f},
          {0.5f, 0.3f, 0.5f, 0.5f, 0.75f, 0.9f},
          {0.75f, 0.9f, 0.5f, 0.5f, 1.0f, 0.1f}},
         [](EditableShape& s) { s.thinOut(); },
         {{0.0f, 0.2f, kAny, 0, 0.25f, 0.6f},
          {0.25f, 0.6f, kAny, 0, 0.625f, 0.6f},
          {0.625f, 0.6f, kAny, 0, 0.875f, 0.5f},
          {0.875f, 0.5f, kAny, 0, 1.0f, 0.1f}}},
        {"removeTinyNodes merges a tiny node into its predecessor and leaves one at index 0",
         {{0.0f, 0.0f, 0.5f, 0.5f, 0.0005f, 0.0005f},
          {0.0005f, 0.0005f, 0.5f, 0.5f, 0.5f, 0.0f},
          {0.5f, 0.0f, 0.5f, 0.5f, 0.5008f, 0.0f},
          {0.5008f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}},
         [](EditableShape& s) { s.removeTinyNodes(); },
         {{0.0f, 0.0f, kAny, 0, 0.0005f, 0.0005f},
          {0.0005f, 0.0005f, kAny, 0, 0.5008f, 0.0f},
          {0.5008f, 0.0f, kAny, 0, 1.0f, 1.0f}}},
        {"mergeFlatRuns joins flat nodes at one level, not other levels or slopes",
         {{0.0f, 0.5f, 0.5f, 0.5f, 0.2f, 0.5f},
          {0.2f, 0.5f, 0.5f, 0.5f, 0.4f, 0.5f},
          {0.4f, 0.5f, 0.5f, 0.5f, 0.6f, 0.7f},
          {0.6f, 0.7f, 0.5f, 0.5f, 0.8f, 0.6f},
          {0.8f, 0.7f, 0.5f, 0.5f, 1.0f, 0.7f}},
         [](EditableShape& s) { s.mergeFlatRuns(); },
         {{0.0f, 0.5f, kAny, 0, 0.4f, 0.5f},
          {0.4f, 0.5f, kAny, 0, 0.6f, 0.7f},
          {0.6f, 0.7f, kAny, 0, 0.8f, 0.6f},
          {0.8f, 0.7f, kAny, 0, 1.0f, 0.7f}}},
        {"simplify pastes the reference over a flat stretch at 0",
         {{0.0f, 0.6f, 0.5f, 0.5f, 0.25f, 0.6f},
          {0.25f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f},
          {0.5f, 0.6f, 0.5f, 0.5f, 1.0f, 0.6f}},
         [&lineReference](EditableShape& s) { s.simplify(lineReference); },
         {{0.0f, 0.6f, kAny, 0, 0.25f, 0.6f},
          {0.25f, 0.6f, kAny, 0, 0.25f, 0.25f},
          {0.25f, 0.25f, kAny, 0, 0.375f, 0.375f},
          {0.375f, 0.375f, kAny, 0, 0.5f, 0.5f},
          {0.5f, 0.5f, kAny, 0, 0.5f, 0.6f},
          {0.5f, 0.6f, kAny, 0, 1.0f, 0.6f}}},
        {"simplify leaves a flat stretch at 0 of under 0.001",
         {{0.0f, 0.0f, 0.5f, 0.5f, 0.0008f, 0.0f}, {0.0008f, 0.0f, 0.5f, 0.5f, 1.0f, 0.6f}},
         [&lineReference](EditableShape& s) { s.simplify(lineReference); },
         {{0.0f, 0.0f, kAny, 0, 0.0008f, 0.0f}, {0.0008f, 0.0f, kAny, 0, 1.0f, 0.6f}}},
    };
    for (const Case& c : cases)
    {
        EditableShape s = shapeOf(c.input);
        c.pass(s);
        expectNodes(s, c.expected, c.name);
    }
}

// Three nodes starting at one x are the last two as well, which always stay.
TEST(ShapeRepair, DedupeKeepsThreeNodesAtOneX)
{
    // In the five-node row of the table the second of three nodes at x = 0 is dropped; there two
    // more nodes follow them, here none do.
    EditableShape s = shapeOf({{0.0f, 0.1f, 0.5f, 0.5f, 0.0f, 0.3f},
                               {0.0f, 0.3f, 0.5f, 0.5f, 0.0f, 0.6f},
                               {0.0f, 0.6f, 0.5f, 0.5f, 1.0f, 0.7f}});
    s.repair(true);
    EXPECT_EQ(s.getNumNodes(), 3) << describe(s);
}

// Up to 5 well-spaced nodes thinOut keeps the count; above, the nodes next to both ends go.
TEST(ShapeRepair, ThinOutRemovesTheNodesNextToTheEndsOfLargerShapes)
{
    // Sizes on both sides of the limit: 3 and 5 keep their count, 8 becomes 6 and 12 becomes 10.
    for (int n : {3, 5, 8, 12})
    {
        EditableShape s = sampled(n, [](float x) { return 0.5f + 0.4f * std::sin(17.0f * x); });
        s.thinOut();
        EXPECT_EQ(s.getNumNodes(), n > 5 ? n - 2 : n) << n << ": " << describe(s);
        // With their neighbours gone, the outer nodes must still reach 0 and 1.
        EXPECT_EQ(s.node(0).x0, 0.0f);
        EXPECT_EQ(s.node(s.getNumNodes() - 1).x1, 1.0f);
    }
}

TEST(ShapeRepair, ReduceByAngleLeavesTwoNodesOfAStraightLine)
{
    EditableShape s = sampled(512, [](float x) { return 0.25f + 0.5f * x; });
    s.reduceByAngle(0.02f);
    // The last node is not taken into a run, so the straight line becomes one long node up to 511
    // / 512 and the last node by itself.
    const float lastStart = 511.0f / 512.0f;
    expectNodes(s,
                {{0.0f, 0.25f, kAny, 0, lastStart, 0.25f + 0.5f * lastStart},
                 {lastStart, 0.25f + 0.5f * lastStart, kAny, 0, 1.0f, 0.75f}},
                "512 collinear nodes");

    // A peak starts a run of its own, also one too shallow for the angle to tell.
    EditableShape tent = sampled(64, [](float x) { return 1.0f - std::fabs(2.0f * x - 1.0f); });
    tent.reduceByAngle(0.02f);
    // The rise up to 0.5, the fall after it, and the last node.
    ASSERT_EQ(tent.getNumNodes(), 3) << describe(tent);
    EXPECT_NEAR(tent.node(1).x0, 0.5f, 1e-6);
    EXPECT_NEAR(tent.node(1).y0, 1.0f, 1e-6);
    // The height rises by just 0.0005 up to the middle, so the slopes are 0.001 and -0.001 and the
    // direction hardly turns. The change from rising to falling has to split the run.
    EditableShape shallow =
        sampled(4, [](float x) { return 0.5f + 0.001f * (0.5f - std::fabs(x - 0.5f)); });
    shallow.reduceByAngle(0.02f);
    ASSERT_EQ(shallow.getNumNodes(), 3) << describe(shallow);
    EXPECT_NEAR(shallow.node(1).x0, 0.5f, 1e-6);

    // A flat stretch that goes on at one level is one run.
    EditableShape flat = sampled(8, [](float) { return 0.3f; });
    flat.reduceByAngle(0.02f);
    // Again the run and the last node, which stays separate even at the same level.
    EXPECT_EQ(flat.getNumNodes(), 2) << describe(flat);
}

// On random shapes, with points, jumps, flats and values outside the unit square, every pass
// ends, and the passes that pin the ends pin them.
TEST(ShapeRepair, EveryPassEndsOnRandomShapes)
{
    // The fixed seed repeats the same shapes with a given standard library. Another library may
    // turn the same numbers into other values, so the checks must hold for whatever shapes come
    // out.
    std::mt19937 random(20240531u);
    // Reaches 0.2 past both sides of the unit square, for heights, bends and the free end
    // positions.
    std::uniform_real_distribution<float> wide(-0.2f, 1.2f);
    std::uniform_int_distribution<int> pick(0, 5);
    // Whole nodes cover every range simplify may paste into, so it keeps the ends too.
    const EditableShape reference = sampled(1024, [](float x) { return 0.5f + 0.4f * x; });
    struct Pass
    {
        const char* name;
        // The reductions work on repaired shapes whose nodes run from left to right, as the
        // recorder and the smoothing tool hand them over; repair and clean-up take anything.
        bool onOrderedShapes;
        std::function<void(EditableShape&)> run;
    };
    const Pass passes[] = {
        {"repair", false, [](EditableShape& s) { s.repair(false); }},
        {"repair dedupe", false, [](EditableShape& s) { s.repair(true); }},
        {"cleanUp", false, [](EditableShape& s) { s.cleanUp(false, false); }},
        {"cleanUp all", false, [](EditableShape& s) { s.cleanUp(true, true); }},
        {"thinOut", true, [](EditableShape& s) { s.thinOut(); }},
        {"reduceByAngle", true, [](EditableShape& s) { s.reduceByAngle(0.02f); }},
        {"removeTinyNodes", true, [](EditableShape& s) { s.removeTinyNodes(); }},
        {"mergeFlatRuns", true, [](EditableShape& s) { s.mergeFlatRuns(); }},
        {"simplify", true, [&reference](EditableShape& s) { s.simplify(reference); }},
    };
    // A pass that does not end shows up as a hanging test, not as a failed check.
    for (int round = 0; round < 12; ++round)
    {
        // Round 0 fixes the largest size, 512 nodes; the other rounds draw from 1 to 512.
        const int count = round == 0 ? 512 : 1 + static_cast<int>(random() % 512);
        // Both lists come from the same draws and differ just in a node's end x, which case 3
        // places freely in this one. Such a node may run backwards or leave a gap before the next.
        std::vector<Node> anyOrder;
        std::vector<Node> ordered;
        float x = 0.0f;
        float y = wide(random);
        for (int i = 0; i < count; ++i)
        {
            float nx = x + 1.0f / static_cast<float>(count);
            float ny = wide(random);
            float backwards = nx;
            // Outcomes 0 to 3 make a special node; 4 and 5 leave an ordinary slope.
            switch (pick(random))
            {
            case 0:
                nx = backwards = x; // vertical, or a point
                break;
            case 1:
                ny = y; // flat
                break;
            case 2:
                // Setting y too moves this node's own start to 0, which leaves a jump from the end
                // of the previous node. Stretches flat at 0 are the ones simplify replaces.
                ny = 0.0f, y = 0.0f; // flat at 0
                break;
            case 3:
                backwards = wide(random); // anywhere
                break;
            default:
                break;
            }
            const float cx = wide(random);
            const float cy = wide(random);
            anyOrder.push_back({x, y, cx, cy, backwards, ny});
            ordered.push_back({x, y, cx, cy, nx, ny});
            // Goes on from nx and not from the free end, so the starts do not go backwards. A
            // vertical node holds x back, so the last end can fall short of 1 until a pass pins
            // it.
            x = nx;
            y = ny;
        }
        for (const Pass& pass : passes)
        {
            // A new shape for each pass, so that a result does not depend on the passes run before
            // it.
            EditableShape s = shapeOf(pass.onOrderedShapes ? ordered : anyOrder);
            // Closes the jumps, clamps heights and bends, and pins the ends to 0 and 1. The
            // reduction that follows has to keep those ends.
            if (pass.onOrderedShapes)
                s.repair(true);
            pass.run(s);
            // The checks below read the first and the last node, so a shape left without nodes
            // must stop the test here.
            ASSERT_GT(s.getNumNodes(), 0) << pass.name << " round " << round;
            EXPECT_EQ(s.node(0).x0, 0.0f) << pass.name << " round " << round;
            EXPECT_EQ(s.node(s.getNumNodes() - 1).x1, 1.0f) << pass.name << " round " << round;
        }
    }
}
