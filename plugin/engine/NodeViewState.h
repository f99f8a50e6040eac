#pragma once

#include "engine/shapes/EditSnapshot.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "plugin/commands/PostedCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

// The display snapshot of one display-list generator that the main view draws (reply 510).
// Default construction gives the values the view assumes for a missing entry.
struct NodeViewState
{
    int32_t level = -1;
    int32_t number = -1;
    int32_t hostPosition = -1; // index in the host-parameter list, -1 when not exposed
    int32_t viewKind = 0;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.1f;
    float h = 0.04f;
    int32_t gridX = 16;
    int32_t gridY = 16;
    int32_t shapeCount = 1;
    // Label x, y, size, font, then unit x, y, size, font.
    float labelPlacement[8] = {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t displayFlag = 1;
    // R, G, B, A of each colour, each byte as a float 0 to 255.
    float colours[kGeneratorColours][4] = {};
    float parameters[kGeneratorDisplayParams] = {};
    uint8_t groups[kGeneratorGroups] = {};
    float positions[3] = {}; // current in, current out, follow out
    float defaultPosition = 0.0f;
    int32_t kind = 0;
    int32_t lockClass = -1;
    int32_t group = -1;
    int32_t presetSlot = -1;
    char finalLabel[kGeneratorTextSize] = {};
    TriggerRecord trigger;        // its `playing` byte is the generator's spare trigger byte here
    std::unique_ptr<Shape> shape; // view kinds 9 and 10 only

    // The content's editor aspect (width over height), which a selector's cells are laid out by.
    float aspect = 6.5f;
    // What the main view keeps beside the snapshot: its display texts, flash level and the
    // cached name-tag answers (-2: not evaluated yet).
    char text[kGeneratorTextSize] = {};
    char altText[kGeneratorTextSize] = {};
    float flash = 0.0f;
    int32_t tagCache[6] = {-2, -2, -2, -2, -2, -2};

    NodeViewState() = default;
    NodeViewState(const NodeViewState&) = delete;
    NodeViewState& operator=(const NodeViewState&) = delete;
    // Every field but the shape.
    std::unique_ptr<NodeViewState> copyWithoutShape() const;

    // Everything the view needs of g. g's morph tables are rebuilt for a morphing view.
    void fill(ShapeGenerator* g, float nodeLockProportion);
};

// The view kind the main view draws a generator as, from how it shows and its mode.
int viewKindOf(int showsAs, int mode);

// Reply payloads of the engine's reports (plugin/commands/PostedCommand.h, RecordPayload).

// Reply 510: the snapshots in display-list order. They belong to the consumer, which takes them
// out of `views`; only what no consumer took is freed with the record.
class NodeViewList : public RecordPayload
{
public:
    ~NodeViewList() override = default;
    void discardTaken() override
    {
        for (NodeViewState* v : views)
            delete v;
        views.clear();
    }

    std::vector<NodeViewState*> views;
};

// Replies 504, 511, 513, 533 and 535 and the commands that carry a shape (1012, 1013, 1023 to
// 1025, 1029, 1030): a shape.
class ShapePayload : public RecordPayload
{
public:
    explicit ShapePayload(std::unique_ptr<Shape> s) : shape(std::move(s)) {}
    std::unique_ptr<Shape> shape;
};

// Replies 529 and 530 and command 1026: a copy of a generator, with its settings and library.
class GeneratorPayload : public RecordPayload
{
public:
    explicit GeneratorPayload(std::unique_ptr<ShapeGenerator> g) : generator(std::move(g)) {}
    std::unique_ptr<ShapeGenerator> generator;
};

// Reply 545: the edit snapshot of the selected generator.
class EditSnapshotPayload : public RecordPayload
{
public:
    EditSnapshot snapshot;
};
