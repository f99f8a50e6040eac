// What the root reports to the editor: view snapshots, positions, value and info texts, the
// selection snapshot, and the value path from the root to a unit's generators.

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/NodeViewState.h"
#include "plugin/params/HostParameters.h"
#include "plugin/params/ParameterText.h"
#include "tests/plugin/engine/RootNodeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

class EngineReports : public RootNodeFixture
{
protected:
    // A master-connected generator of level 0, listed after the eight leading built-ins.
    ShapeGenerator* listedGenerator(const char* label, int kind = 7)
    {
        auto* g = new ShapeGenerator();
        g->reset();
        ShapeGeneratorData& d = g->data;
        d.ID_LV = 0;
        d.ID_SG = static_cast<int>(root->structureGenerators->size());
        d.SG_MODE = 0;
        d.SG_IS_CONNECTED_TO_MASTER = true;
        d.SG_GUI_SHOWS_AS = 0;
        d.SG_UNIT = kind;
        std::strncpy(d.SG_FINAL_LABEL, label, sizeof(d.SG_FINAL_LABEL) - 1);
        root->structureGenerators->push_back(g);
        return g;
    }

    EngineNode* addChild(int type)
    {
        juce::XmlElement element("FX");
        element.setAttribute("ID_SG", type);
        element.setAttribute("ID_LV", -1);
        element.setAttribute("ID_FX", int(root->children->size()));
        auto* child = new EngineNode(0, -1, int(root->children->size()), &table, &shared, nullptr);
        child->unit = new FxUnit(&element, 44100.0, 0, false, &table);
        root->children->push_back(child);
        root->prepare(44100.0, 0);
        return child;
    }

    // The queued replies of a node, taken out of it.
    static CommandBatch takeAll(POST_COMMAND& queue)
    {
        CommandBatch all;
        queue.moveCommandsTo(all);
        return all;
    }

    int countAndDrop(POST_COMMAND& queue, int32_t id)
    {
        int n = 0;
        for (PostedCommand* r : takeAll(queue))
        {
            n += r->id == id ? 1 : 0;
            discardUnseenCommand(r);
        }
        return n;
    }

    // The one reply with this id among the node's queued ones; the others are dropped.
    std::unique_ptr<PostedCommand, void (*)(PostedCommand*)> only(POST_COMMAND& queue, int32_t id)
    {
        PostedCommand* found = nullptr;
        for (PostedCommand* r : takeAll(queue))
        {
            if (r->id == id && found == nullptr)
                found = r;
            else
                discardUnseenCommand(r);
        }
        return {found, &discardUnseenCommand};
    }
};

// The nine built-ins alone: their snapshots in display order, with the group and preset slots the
// main view knows them by.
TEST_F(EngineReports, NineBuiltInsGiveTheirViewKindsAndSlots)
{
    root->rebuildListedGenerators();
    root->lockProportion = 2.5f; // a content's own editor aspect
    root->postNodeViews();
    auto reply = only(*root, ReplyId::nodeViews);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->values[0], root->lockProportion);
    auto* list = dynamic_cast<NodeViewList*>(recordPayloadOf(reply->object));
    ASSERT_NE(list, nullptr);
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 29};
    const int slots[] = {999, 995, 994, 993, 992, -1, 997, 996, 998};
    ASSERT_EQ(list->views.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->views[i]->viewKind, kinds[i]);
        EXPECT_EQ(list->views[i]->group, slots[i]);
        EXPECT_EQ(list->views[i]->presetSlot, slots[i]);
        EXPECT_EQ(list->views[i]->aspect, root->lockProportion);
    }
}

TEST_F(EngineReports, SnapshotColoursAreRedGreenBlueAlpha)
{
    root->builtIns[0]->data.SG_COLOR[0] = int(0xFF102030u);
    root->builtIns[0]->data.SG_COLOR[12] = 0x00000001;
    root->postNodeViews();
    auto reply = only(*root, ReplyId::nodeViews);
    ASSERT_NE(reply, nullptr);
    const NodeViewState& back =
        *static_cast<NodeViewList*>(recordPayloadOf(reply->object))->views[0];
    EXPECT_EQ(std::vector<float>(back.colours[0], back.colours[0] + 4),
              std::vector<float>({16.0f, 32.0f, 48.0f, 255.0f}));
    EXPECT_EQ(std::vector<float>(back.colours[12], back.colours[12] + 4),
              std::vector<float>({0.0f, 0.0f, 1.0f, 0.0f}));
}

// The same text 60 times in a row from a fresh generator: calls 1 to 11, 51 and 52 report it.
TEST_F(EngineReports, ValueTextThrottle)
{
    ShapeGenerator* g = listedGenerator("+LEVEL::help");
    g->data.SG_GUI_POS_CURRENT_IN = 0.5f;
    root->rebuildListedGenerators();
    std::vector<int> reported;
    for (int call = 1; call <= 60; ++call)
    {
        root->updateValueText(g, false);
        if (countAndDrop(*root, ReplyId::parameterText) > 0)
            reported.push_back(call);
    }
    EXPECT_EQ(reported, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 51, 52}));
}

// A dirty generator whose values did not move reports nothing after the first time; a moved
// current-out value reports once; a NaN reports every time, since it never equals what was sent.
TEST_F(EngineReports, PositionsReportOnlyWhenTheyMove)
{
    ShapeGenerator* p = listedGenerator("+MIX::help");
    ShapeGeneratorData& d = p->data;
    d.SG_GUI_POS_CURRENT_IN = 0.25f;
    d.SG_GUI_POS_CURRENT_OUT = 0.5f;
    d.SG_GUI_POS_FOLLOW_OUT = 0.75f;
    d.SG_GRID_X = 5;
    root->rebuildListedGenerators();
    const juce::AudioPlayHead::CurrentPositionInfo position{};
    const auto publish = [&]
    {
        d.positionsChanged = true; // as the engine marks a generator every block it moves
        root->publishChanges(position, -1);
    };

    publish();
    auto first = only(*root, ReplyId::generatorDisplay);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->address, GeneratorAddress({0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(first->values, first->values + 3),
              std::vector<float>({0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(first->ints[0], 8); // the display index
    EXPECT_EQ(first->ints[1], 5);
    EXPECT_EQ(first->ints[3], 1); // one shape in the library
    EXPECT_EQ(first->object, nullptr);
    EXPECT_EQ(first->extra, nullptr);
    // The listed copy follows the live one.
    EXPECT_EQ(root->listedGeneratorAt(8)->data.SG_GUI_POS_FOLLOW_OUT, 0.75f);

    publish();
    EXPECT_EQ(countAndDrop(*root, ReplyId::generatorDisplay), 0);
    d.SG_GUI_POS_CURRENT_OUT = 0.6f;
    publish();
    EXPECT_EQ(countAndDrop(*root, ReplyId::generatorDisplay), 1);
    publish();
    EXPECT_EQ(countAndDrop(*root, ReplyId::generatorDisplay), 0);
    d.SG_GUI_POS_CURRENT_IN = std::numeric_limits<float>::quiet_NaN();
    publish();
    EXPECT_EQ(countAndDrop(*root, ReplyId::generatorDisplay), 1);
    publish();
    EXPECT_EQ(countAndDrop(*root, ReplyId::generatorDisplay), 1);

    // A changed shape travels with the report, whatever the values do.
    d.SG_GUI_POS_CURRENT_IN = 0.25f;
    publish();
    countAndDrop(*root, ReplyId::generatorDisplay);
    d.shapeChanged = true;
    root->publishChanges(position, -1);
    auto withShape = only(*root, ReplyId::generatorDisplay);
    ASSERT_NE(withShape, nullptr);
    auto* shape = dynamic_cast<ShapePayload*>(recordPayloadOf(withShape->object));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape->segments, p->currentShape->segments);
}

// From the root, level -1 reaches the unit generator of the child it names and sets its value;
// no text follows, because only the root lists generators.
TEST_F(EngineReports, ApplyingAUnitGeneratorFromTheRoot)
{
    EngineNode* child = addChild(FxTypeId::delay);
    ASSERT_GE(child->unit->paramGenerators.size(), 3u);
    ShapeGenerator* g = child->unit->paramGenerators[1];
    g->data.SG_IS_CONNECTED_TO_MASTER = true;
    const float before = child->unit->paramGenerators[2]->data.SG_GUI_POS_CURRENT_IN;

    root->applyParameterValue(0, -1, 0, 1, 0.7f, 0, 1);
    EXPECT_EQ(g->data.SG_GUI_POS_CURRENT_IN, 0.7f);
    EXPECT_EQ(child->unit->paramGenerators[2]->data.SG_GUI_POS_CURRENT_IN, before);
    EXPECT_EQ(countAndDrop(*root, ReplyId::parameterText), 0);
    EXPECT_EQ(countAndDrop(*child, ReplyId::parameterText), 0);

    // A child or a generator that is not there: nothing happens.
    root->applyParameterValue(0, -1, 5, 1, 0.1f, 0, 0);
    root->applyParameterValue(0, -1, 0, 99, 0.1f, 0, 0);
    EXPECT_EQ(g->data.SG_GUI_POS_CURRENT_IN, 0.7f);
}

TEST_F(EngineReports, InfoTextOfAChildSlot)
{
    ShapeGenerator* g = listedGenerator("G");
    root->describeShapeGenerator(g, 6, 0.5f);
    auto info = only(*root, ReplyId::generatorInfo);
    ASSERT_NE(info, nullptr);
    juce::String expected = "Sync : ";
    formatParameterText(expected, 5, 0.5f);
    EXPECT_STREQ(info->block, expected.toRawUTF8());
    root->describeShapeGenerator(g, 18, 0.5f);
    EXPECT_EQ(countAndDrop(*root, ReplyId::generatorInfo), 0);
}

// The morph source is the first listed generator whose label holds the source tag of the
// destination's number; later calls answer from the cache.
TEST_F(EngineReports, MorphSourceByLabelTagsIsCached)
{
    ShapeGenerator* destination = listedGenerator("+MORPH:MORPHMENUDST2");
    listedGenerator("A:MORPHMENUSRC1");
    listedGenerator("B:MORPHMENUSRC2");
    listedGenerator("C:MORPHMENUSRC2");
    listedGenerator("D:MORPHMENUDST9");
    root->rebuildListedGenerators();
    const ShapeGeneratorData& d = destination->data;
    ShapeGenerator* source = root->findMorphSource(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->data.SG_FINAL_LABEL, "B:MORPHMENUSRC2");

    std::strcpy(source->data.SG_FINAL_LABEL, "B");
    EXPECT_EQ(root->findMorphSource(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG), source);
    // No destination tag of 0 to 7: none, and that is kept too.
    EXPECT_EQ(root->findMorphSource(0, 0, 0, 4), nullptr);
    EXPECT_EQ(root->listedGeneratorAt(12)->data.morphMenuIndex, -1);
}

// The selection snapshot carries the selected generator's 18 slot values; a changed shape index
// sends the generator's shape index and current shape before it.
TEST_F(EngineReports, SelectedStateSnapshot)
{
    ShapeGenerator* g = listedGenerator("SEL");
    for (int k = 0; k < SGC_COUNT; ++k)
        g->data.SGC_GUI_CURRENT_IN[k] = 0.01f * float(k);
    root->postSelectedState(0, 0, 0);
    EXPECT_EQ(countAndDrop(*root, ReplyId::editSnapshot), 0); // nothing selected

    root->selectionActive = 1;
    root->shapeChanged = 1;
    root->postSelectedState(0, 0, 0);
    CommandBatch replies = takeAll(*root);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]->id, ReplyId::shapeIndex);
    EXPECT_EQ(replies[0]->values[0], 1.0f); // the one shape is the last
    EXPECT_EQ(replies[1]->id, ReplyId::currentShape);
    EXPECT_NE(dynamic_cast<ShapePayload*>(recordPayloadOf(replies[1]->object)), nullptr);
    EXPECT_EQ(replies[2]->id, ReplyId::editSnapshot);
    auto* snapshot = dynamic_cast<EditSnapshotPayload*>(recordPayloadOf(replies[2]->object));
    ASSERT_NE(snapshot, nullptr);
    for (int k = 0; k < SGC_COUNT; ++k)
        EXPECT_EQ(snapshot->snapshot.slotValues[k], 0.01f * float(k));
    EXPECT_EQ(snapshot->snapshot.positions[2], 1.0f); // no engine bound to it
    EXPECT_FALSE(g->data.shapeChanged);
    discardUnseenBatch(replies);
}

} // namespace
