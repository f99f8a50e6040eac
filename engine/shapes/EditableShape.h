#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The editor's working form of a segment: the six values of a ShapeSegment, derived values,
// scratch marks and the editor's display state.
struct EditableSegment
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float cx = 0.5f;
    float cy = 0.5f;
    float x1 = 1.0f;
    float y1 = 1.0f;

    float dx = 0.0f;
    float dy = 0.0f;
    bool valid = false;

    bool removeMark = false;
    bool editorFlagA = false;
    float flashLevel1 = 0.0f;
    float displayA[2] = {0.0f, 0.0f};
    float flashLevel2 = 0.0f;
    float displayB[2] = {0.0f, 0.0f};
    bool flashHold1 = false;
    bool flashHold2 = false;
    bool editorFlagB = false;
    std::uint64_t editorWords[3] = {0, 0, 0};
    float editorFloats[10] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    int editorInts[2] = {-1, -1};
    bool selectFlags[3] = {false, false, false};
    float selectLevels[3] = {0.0f, 0.0f, 0.0f};

    EditableSegment() { normalise(); }
    // Every value clamped to [0, 1].
    EditableSegment(float x0, float y0, float cx, float cy, float x1, float y1);

    // Unclamped values and the two flash levels; everything else at its default.
    void initFull(float x0, float y0, float cx, float cy, float x1, float y1, float flash1,
                  float flash2);
    // Orders x0 <= x1 (the x values only) and recomputes dx, dy and valid.
    void normalise();
    void setControlPoint(float cx, float cy);
    void setControlFromPoint(float px, float py);
    // Copies the six values; with rotate every point (x, y) becomes (y, 1 - x).
    void copyGeometry(const EditableSegment& source, bool rotate);
    // copyGeometry plus the carried editor state; the selection only when asked for.
    void copyFrom(const EditableSegment& source, bool rotate, bool keepSelection);

    void moveStartSnapped(float x, float y, float xMin, float xMax, float yMin, float yMax,
                          int gridX, int gridY);
    void moveEndSnapped(float x, float y, float xMin, float xMax, float yMin, float yMax, int gridX,
                        int gridY);
    void moveStart(float x, float y) { moveStartSnapped(x, y, 0, 1, 0, 1, 0, 0); }
    void moveEnd(float x, float y) { moveEndSnapped(x, y, 0, 1, 0, 1, 0, 0); }

    // Tangent (tx, ty) of the node's curve at the parameter nearest to (px, py).
    bool tangentAt(float px, float py, float& tx, float& ty) const;

    void clearSelection();
};

// Snaps value to the nearest of n grid lines, kept within [min, max]; n < 2 leaves it alone.
void snapToGrid(float& value, float min, float max, int n);

// Parameter t of the sampled curve point of the node nearest to (px, py); (qx, qy) is the
// node's absolute control point.
float nearestBezierParameter(const EditableSegment& node, float px, float py, float qx, float qy);

class EditableShape
{
public:
    using NodeList = std::vector<std::unique_ptr<EditableSegment>>;

    EditableShape() = default;
    EditableShape(const EditableShape& other);
    EditableShape& operator=(const EditableShape&) = delete;

    void initMirrored(const EditableShape& source);
    // The source's whole nodes within [a, b], stretched to [0, 1]. inRange is false when the
    // range was empty (the whole source is taken) or nothing was taken.
    void initFromRange(const EditableShape& source, float a, float b, bool& inRange);

    void clearSelection();
    void clearNodes() { nodes.clear(); }

    void insertNode(std::unique_ptr<EditableSegment> node, int index);
    // Joins node i into node i - 1; returns the removed node's first selection flag.
    bool mergeAt(int i);
    void splitNode(int index, float a, float b, bool flashNew);
    // Pastes source into [a, b] (mirrored when a > b). The result is not repaired.
    void insertShape(const EditableShape& source, float a, float b, bool copyFlash);

    void getValueRange(float& min, float& max) const;
    void rescaleValues(float a, float b);

    // Whole-shape passes (ShapeRepair.cpp). Each works in place, keeps the ends at x = 0 and
    // x = 1 where it says so, and ends on every input: a round either removes a node or stops.
    // Clamps every node into the unit square, pins the ends and stretches each node to where
    // the next one starts; with dedupe also removes points, duplicates and the middle one of
    // three nodes that start at one x.
    void repair(bool dedupe);
    // Removes degenerate nodes (and, when asked, collinear straight neighbours and the first of
    // two nodes starting at one x) until nothing changes; joins each node to the one before.
    void cleanUp(bool mergeStraight, bool dropCoincident);
    // Moves the inner breakpoints to the middles of their chords and drops every other one; a
    // shape of more than 5 nodes also loses the nodes next to both ends.
    void thinOut();
    // Merges runs of nodes whose direction changes by less than threshold (radians).
    void reduceByAngle(float threshold);
    // Merges nodes narrower than 0.001 that lie below 0.001 into their predecessors.
    void removeTinyNodes();
    // removeTinyNodes, then joins neighbouring flat nodes at the same level.
    void mergeFlatRuns();
    // mergeFlatRuns, then fills every flat stretch at 0 with reference's part over its range.
    void simplify(const EditableShape& reference);

    int getNumNodes() const { return static_cast<int>(nodes.size()); }
    EditableSegment& node(int i) { return *nodes[static_cast<size_t>(i)]; }
    const EditableSegment& node(int i) const { return *nodes[static_cast<size_t>(i)]; }
    void appendNode(std::unique_ptr<EditableSegment> n) { nodes.push_back(std::move(n)); }

    int selectedIndex = -1;
    int scratch[3] = {0, 0, 0};
    bool LI = false;
    float ST = 0.0f;
    float SP = 1.0f;
    NodeList nodes;

private:
    void copyHeader(const EditableShape& source);
};

void deleteEditableShape(EditableShape* shape);
