// The editor's commands through the rings: what each changes in the engine and which replies
// answer it.

#include "tests/plugin/editorcommands/CommandFixture.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "plugin/appdata/Preferences.h"
#include "plugin/engine/EngineNode.h"

#include <cstring>
#include <functional>

using namespace commandtest;

namespace
{
using Ids = std::vector<int32_t>;
// Adds nothing to the fixture; it gives the library tests a suite name of their own.
class Library : public CommandFixture
{
};
} // namespace

TEST_F(Library, InsertStandsRightAfterTheBoundedPosition)
{
    struct Case
    {
        int position;
        std::vector<int> order;
    };
    // The position is first bounded to the library, 0 to 3, and the new shape goes after it: -3
    // becomes 0 and gives second place, 9 becomes 3 and gives the end.
    const Case cases[] = {{-3, {0, 9, 1, 2, 3}}, {9, {0, 1, 2, 3, 9}}, {1, {0, 1, 9, 2, 3}}};
    for (const Case& c : cases)
    {
        // The library is filled afresh for each case, so the shape inserted by the case before is
        // gone.
        ShapeGenerator& g = generatorWithLibrary(4);
        send(CommandId::insertShape, addressOf(g), c.position, 0, 0.0f, shapePayload(marked(9)));
        exchange();
        EXPECT_EQ(marks(g), c.order) << "int0 " << c.position;
        EXPECT_EQ(replyIds(), Ids{}) << "no selection: no reorder replies";
    }
}

TEST_F(Library, AFullLibraryTakesNoMoreShapes)
{
    ShapeGenerator& g = generatorWithLibrary(EditorCommands::maxLibraryShapes);
    // These four commands each add one shape in their own way, so each needs the limit. At the
    // limit they leave the size alone and post no reply.
    send(CommandId::insertShape, addressOf(g), 0, 0, 0.0f, shapePayload(marked(15)));
    send(CommandId::duplicateShape, addressOf(g), 0);
    send(CommandId::keepEditedShape, addressOf(g), 0, 0, 0.0f, shapePayload(marked(15)));
    send(CommandId::appendShape, addressOf(g), 0, 0, 0.0f, shapePayload(marked(15)));
    exchange();
    EXPECT_EQ(g.getLibrarySize(), EditorCommands::maxLibraryShapes);
    EXPECT_EQ(replyIds(), Ids{});
}

TEST_F(Library, DuplicateOfTheCurrentShapeBecomesCurrent)
{
    ShapeGenerator& g = generatorWithLibrary(3);
    send(CommandId::duplicateShape, addressOf(g), 0);
    exchange();
    EXPECT_EQ(marks(g), (std::vector<int>{0, 0, 1, 2}));
    // The current shape is kept as index / (size - 1). Shape 0 was current, its copy stands at
    // index 1 of now four shapes, so the value is 1 / 3.
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], 1.0f / 3.0f);
    const auto replies = drain();
    EXPECT_EQ(idsOf(replies),
              (Ids{ReplyId::generatorState, ReplyId::shapeIndex, ReplyId::libraryShapeChanged}));
    // The last reply carries the index of the new shape, the one before it the new morph value.
    EXPECT_EQ(replies.back().int0, 1);
    EXPECT_FLOAT_EQ(replies[1].value0, 1.0f / 3.0f);
}

TEST_F(Library, DeleteKeepsTheCurrentShapeWithinTheSmallerLibrary)
{
    ShapeGenerator& g = generatorWithLibrary(3);
    // 1.0 selects the last shape, index 2 of 3. Once shape 0 is gone the same shape has index 1 of
    // 2, which is again 1 / 1 = 1.0.
    g.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 1.0f;
    send(CommandId::deleteShape, addressOf(g), 0);
    exchange();
    EXPECT_EQ(marks(g), (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], 1.0f);
    EXPECT_EQ(replyIds(), Ids{ReplyId::generatorState});

    // Never the last shape, never an index out of range.
    ShapeGenerator& one = generatorWithLibrary(1);
    send(CommandId::deleteShape, addressOf(one), 0);
    // A second generator is used because the command for the first is still waiting in the ring;
    // refilling that library now would change what the command acts on.
    ShapeGenerator& two = generatorWithLibrary(2, 1);
    // Index 2 is one past the end of a library of two.
    send(CommandId::deleteShape, addressOf(two), 2);
    send(CommandId::deleteShape, addressOf(two), -1);
    exchange();
    EXPECT_EQ(one.getLibrarySize(), 1);
    EXPECT_EQ(marks(two), (std::vector<int>{0, 1}));
    EXPECT_EQ(replyIds(), Ids{});
}

TEST_F(Library, AWrongReorderChangesAndFreesNothing)
{
    ShapeGenerator& g = generatorWithLibrary(3);
    // Plain pointers, compared below to show that the very same shape objects are still in place
    // and not equal copies of them.
    const Shape* before[3] = {g.library[0].get(), g.library[1].get(), g.library[2].get()};
    // In turn: too short, too long, an index twice, an index past the end, a negative index and an
    // empty order. An index given twice would use one shape for two places and lose another.
    const std::vector<std::vector<int32_t>> wrong = {{2, 1},    {2, 1, 0, 3}, {0, 0, 1},
                                                     {0, 1, 3}, {-1, 0, 1},   {}};
    for (const auto& order : wrong)
        send(CommandId::reorderShapes, addressOf(g), int32_t(order.size()), 0, 0.0f,
             makeIndexArray(order.data(), int32_t(order.size())));
    // The count says three, the array is right but the library holds more.
    exchange();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g.library[size_t(i)].get(), before[i]);
    EXPECT_EQ(replyIds(), Ids{});

    // Entry i names the old index of the shape that goes to place i, so the marks come out as 2,
    // 0, 1. The inverse reading would give 1, 2, 0. Shape 0 lands at index 1 of 3, a morph value
    // of 1 / 2.
    const int32_t order[] = {2, 0, 1};
    send(CommandId::reorderShapes, addressOf(g), 3, 0, 0.0f, makeIndexArray(order, 3));
    exchange();
    EXPECT_EQ(marks(g), (std::vector<int>{2, 0, 1}));
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], 0.5f); // shape 0 stays current
}

TEST_F(Library, SetShapeTakesACopyOnlyAtAnExistingIndex)
{
    ShapeGenerator& g = generatorWithLibrary(2);
    send(CommandId::setShape, addressOf(g), 1, 0, 0.0f, shapePayload(marked(7)));
    // Index 2 is one past the end, so this command neither appends its shape nor answers; the two
    // replies checked below both belong to setShape.
    send(CommandId::setEditedShape, addressOf(g), 2, 0, 0.0f, shapePayload(marked(8)));
    exchange();
    EXPECT_EQ(marks(g), (std::vector<int>{0, 7}));
    const auto replies = drain();
    ASSERT_EQ(idsOf(replies), (Ids{ReplyId::libraryShape, ReplyId::libraryShapeCopy}));
    EXPECT_EQ(replies[0].int0, 1);
}

namespace
{
// Adds nothing to the fixture; it groups the tests that look at replies and selections.
class Replies : public CommandFixture
{
};
} // namespace

// Every command of the table on a generator with three shapes and no selection, each in an
// exchange of its own: exactly the replies it answers with, in order.
TEST_F(Replies, EachCommandAnswersWithItsOwnReplies)
{
    const int32_t order[] = {1, 0, 2};
    struct Case
    {
        int32_t id;
        int32_t int0;
        int32_t int1;
        // A function and not a pointer, so that a fresh payload is made when the case is sent. The
        // record takes it along, and a payload made once could not serve two records.
        std::function<void*()> object;
        Ids replies;
    };
    auto shape = [] { return shapePayload(marked(11)); };
    auto none = []() -> void* { return nullptr; };
    // A replay of the library: one opening reply, then a pair for each of the three shapes.
    const Ids library = {ReplyId::libraryFollows,   ReplyId::libraryShape,
                         ReplyId::libraryShapeCopy, ReplyId::libraryShape,
                         ReplyId::libraryShapeCopy, ReplyId::libraryShape,
                         ReplyId::libraryShapeCopy};
    // The order of the first three cases matters. The first ends a selection that is not open and
    // gets no reply, reselect opens one, and the third closes it with selectionEnded. The cases
    // after them rely on no selection being open, as an open one adds replies, for example to a
    // reorder.
    const Case cases[] = {
        {CommandId::endSelection, 0, 0, none, {}}, // nothing to end
        {CommandId::reselect, 0, 0, none, {}},     // nothing selected, yet the selection opens
        {CommandId::endSelection, 0, 0, none, {ReplyId::selectionEnded}},
        {CommandId::copyGenerator, 0, 0, none, {ReplyId::generatorCopy}},
        {CommandId::insertShape, 0, 0, shape, {}},
        {CommandId::replaceLibrary, 0, 0, shape, {}},
        {CommandId::setFirstPresetBarFlag, 1, 0, none, {}},
        {CommandId::setSecondPresetBarFlag, 1, 0, none, {}},
        {CommandId::setPresetBarChoice, 3, 0, none, {}},
        {CommandId::setPresetModified, 1, 0, none, {}},
        {CommandId::announceHostValues,
         0,
         0,
         none,
         {ReplyId::hostValuesPushed, ReplyId::hostValuesPushed}},
        {CommandId::setLockMode, 2, 0, none, {}},
        {CommandId::setLastPresetBarValue, 5, 0, none, {}},
        {CommandId::setEditorHeight, 640, 0, none, {}},
        {CommandId::setShape, 0, 0, shape, {ReplyId::libraryShape, ReplyId::libraryShapeCopy}},
        {CommandId::setEditedShape,
         2,
         0,
         shape,
         {ReplyId::libraryShape, ReplyId::libraryShapeCopy}},
        {CommandId::setShapeResampled,
         1,
         4,
         shape,
         {ReplyId::libraryShapeChanged, ReplyId::generatorState, ReplyId::libraryEdited}},
        {CommandId::pasteLibrary,
         0,
         0,
         [] { return generatorCopy(2); },
         {ReplyId::generatorState, ReplyId::libraryEdited, ReplyId::libraryShapeChanged,
          ReplyId::libraryShapeChanged}},
        {CommandId::replayLibrary, 0, 0, none, library},
        {CommandId::duplicateShape,
         0,
         0,
         none,
         {ReplyId::generatorState, ReplyId::shapeIndex, ReplyId::libraryShapeChanged}},
        {CommandId::keepEditedShape,
         1,
         0,
         shape,
         {ReplyId::generatorState, ReplyId::shapeIndex, ReplyId::generatorState,
          ReplyId::libraryShapeChanged}},
        {CommandId::appendShape,
         0,
         0,
         shape,
         {ReplyId::generatorState, ReplyId::libraryShapeChanged}},
        {CommandId::deleteShape, 1, 0, none, {ReplyId::generatorState}},
        {CommandId::reorderShapes, 3, 0, [&] { return (void*)makeIndexArray(order, 3); }, {}},
        {CommandId::setShapeIndex, 1, 0, none, {ReplyId::shapeIndex}},
        {CommandId::setMorphMode, 1, 0, none, {ReplyId::shapeIndex}},
        {CommandId::setMorphMode, 0, 0, none, {}},
        {CommandId::setPencilMode, 2, 0, none, {}},
        {CommandId::setGridX, 8, 0, none, {}},
        {CommandId::setGridY, 8, 0, none, {}},
        {CommandId::setGridLink, 0, 0, none, {}},
        {CommandId::setGridSnap, 1, 0, none, {}},
        {CommandId::setShapeSp, 1, 0, none, {ReplyId::shapeSpSet}},
        {CommandId::resetValueTexts, 0, 0, none, {}},
        {CommandId::writePreference, prefWaveform, 1, none, {ReplyId::preferenceWritten}},
        {CommandId::writePreference, 12, 1, none, {}}, // no such preference
        {CommandId::pushParametersToHost, 0, 0, none, {ReplyId::hostValuesPushed}},
    };
    for (const Case& c : cases)
    {
        // Restores the three shapes, since the cases before may have inserted, deleted or
        // reordered some.
        ShapeGenerator& g = generatorWithLibrary(3);
        g.data.CONNECTED_TO_PARENT_SG = -1;
        send(c.id, addressOf(g), c.int0, c.int1, 0.25f, c.object());
        exchange();
        // replyIds also empties the outbound ring, so each case sees its own replies only. Replies
        // that a block posts by itself are left out by the fixture.
        EXPECT_EQ(replyIds(), c.replies) << "command " << c.id << " int0 " << c.int0;
    }
}

TEST(CommandTable, EveryIdOfTheRangeButTheGapsHasItsRow)
{
    using Road = EditorCommands::Road;
    // Runs one id past each end of the range, so the ends are checked too: both outer ids must
    // have no road.
    for (int32_t id = CommandId::first - 1; id <= CommandId::last + 1; ++id)
    {
        // 1008 and 1040 lie within the range but have no row.
        const bool command =
            id >= CommandId::first && id <= CommandId::last && id != 1008 && id != 1040;
        EXPECT_EQ(EditorCommands::roadOf(id) != Road::none, command) << id;
    }
    // These commands are carried out on the message thread. In the fixture that is the service
    // step after the exchange; without it their effects would not show.
    for (int32_t id :
         {CommandId::writePreference, CommandId::pushParametersToHost, CommandId::loadPreset,
          CommandId::savePreset, CommandId::setPresetName, CommandId::setControlGenerator})
        EXPECT_EQ(EditorCommands::roadOf(id), Road::messageThread) << id;
}

// An editor that opens while a generator is selected is shown the selection: the generator's
// state, its shape index and, in block-edit mode, reply 539, before the view settings.
TEST_F(Replies, AnOpeningEditorIsShownTheOpenSelection)
{
    struct Case
    {
        int32_t command; // 0: nothing selected
        // The replies that must come in this order. Others may stand between them, but the first
        // of these must open the whole list.
        Ids first;
    };
    const Case cases[] = {
        {0, {ReplyId::viewSettings}},
        {CommandId::select, {ReplyId::generatorState, ReplyId::shapeIndex, ReplyId::viewSettings}},
        {CommandId::selectForBlockEdit,
         {ReplyId::generatorState, ReplyId::shapeIndex, ReplyId::blockEditMode,
          ReplyId::viewSettings}},
    };
    for (const Case& c : cases)
    {
        ShapeGenerator& g = generatorWithLibrary(3);
        g.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 0.5f;
        g.data.CONNECTED_TO_PARENT_SG = -1;
        if (c.command != 0)
            send(c.command, addressOf(g));
        // The replies to the select command itself are removed here. They have the same ids as
        // those the opening editor gets and would be mixed up with them.
        exchange();
        drain();

        processor.announceEditor();
        exchange();
        const auto replies = drain();
        // Stops the test here if the list is too short, as entries 0 and 1 are read by index
        // below.
        ASSERT_GE(replies.size(), c.first.size()) << c.command;
        EXPECT_EQ(idsOf(replies).front(), c.first.front()) << c.command;
        // Keeps just the expected ids, in the order they came. A reply posted twice stays in twice
        // and fails the comparison.
        Ids own;
        for (const Reply& r : replies)
            if (std::find(c.first.begin(), c.first.end(), r.id) != c.first.end())
                own.push_back(r.id);
        EXPECT_EQ(own, c.first) << c.command;
        if (c.command != 0)
        {
            // The state reply carries a copy of the generator, and its library has to come along
            // in full.
            EXPECT_EQ(replies[0].shapes, 3);
            EXPECT_FLOAT_EQ(replies[1].value0, 0.5f); // shape 1 of 3
            EXPECT_NE(std::find_if(replies.begin(), replies.end(),
                                   [](const Reply& r) { return r.id == ReplyId::editSnapshot; }),
                      replies.end());
        }
        // Closes the selection so that the next case starts without one. Where nothing was
        // selected this does nothing.
        send(CommandId::endSelection);
        exchange();
        drain();
    }
}

TEST_F(Replies, ASelectionOpensAndEndsWithTheRootsReplies)
{
    ShapeGenerator& g = generatorWithLibrary(3);
    g.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 1.0f;
    g.data.CONNECTED_TO_PARENT_SG = -1;
    send(CommandId::selectForBlockEdit, addressOf(g));
    exchange();
    EXPECT_TRUE(processor.selectionPending);
    EXPECT_EQ(processor.selection[2], g.data.ID_SG);
    // Selecting for block edit also switches the generator's pencil mode, to 4.
    EXPECT_EQ(g.data.SG_PENCIL_MODE, 4);
    const Ids selected = replyIds();
    // The processor's own replies come first, then the root's (its selection snapshot).
    ASSERT_GE(selected.size(), 3u);
    EXPECT_EQ(selected[0], ReplyId::generatorState);
    EXPECT_EQ(selected[1], ReplyId::shapeIndex);
    EXPECT_EQ(selected[2], ReplyId::blockEditMode);
    EXPECT_NE(std::find(selected.begin(), selected.end(), ReplyId::editSnapshot), selected.end());

    // With a selection a reorder replays the library and the shape index.
    const int32_t order[] = {2, 1, 0};
    send(CommandId::reorderShapes, addressOf(g), 3, 0, 0.0f, makeIndexArray(order, 3));
    exchange();
    const Ids reordered = replyIds();
    // Eight replies: the opening one, a pair for each of three shapes, and the shape index. The
    // root's replies may follow, so only the front of the list is compared.
    ASSERT_GE(reordered.size(), 8u);
    EXPECT_EQ(Ids(reordered.begin(), reordered.begin() + 8),
              (Ids{ReplyId::libraryFollows, ReplyId::libraryShape, ReplyId::libraryShapeCopy,
                   ReplyId::libraryShape, ReplyId::libraryShapeCopy, ReplyId::libraryShape,
                   ReplyId::libraryShapeCopy, ReplyId::shapeIndex}));
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], 0.0f); // shape 2 moved to the front

    // An insert replays the new library, copies made before the swap, and follows the shape.
    send(CommandId::insertShape, addressOf(g), 0, 0, 0.0f, shapePayload(marked(9)));
    exchange();
    // The marks are read from the shapes the replies carry, which shows the content of the
    // replayed library and not just its length.
    std::vector<int> replayed;
    for (const Reply& r : drain())
        if (r.id == ReplyId::libraryShape)
            replayed.push_back(r.mark);
    // The library stood at 2, 1, 0 after the reorder, and position 0 puts the new shape second.
    // The current shape, marked 2, keeps index 0, so the morph value stays 0.
    EXPECT_EQ(replayed, (std::vector<int>{2, 9, 1, 0}));
    EXPECT_EQ(marks(g), replayed);
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], 0.0f);

    send(CommandId::endSelection);
    exchange();
    EXPECT_FALSE(processor.selectionPending);
    // -1 in the first place of the address means that nothing is selected.
    EXPECT_EQ(processor.selection[0], -1);
    EXPECT_EQ(replyIds(), Ids{ReplyId::selectionEnded});
}

TEST_F(Replies, EndingASelectionFollowsTheMorphMenu)
{
    ShapeGenerator& g = generatorWithLibrary(3);
    g.data.CONNECTED_TO_PARENT_SG = -1;
    // The label names two morph targets. A generator labelled as the source with the same number
    // supplies the morph value when the selection ends; here there is none yet.
    std::strcpy(g.data.SG_FINAL_LABEL, "pick MORPHMENUDST1 MORPHMENUDST2");
    // back() is called on this list below, which needs at least one element.
    ASSERT_FALSE(root().listedGenerators->empty());
    send(CommandId::select, addressOf(g));
    exchange();
    // The snapshot goes back into the generator on the way out; no source leaves the morph.
    root().editSnapshot->slotValues[SGC_MORPH] = 0.5f;
    send(CommandId::endSelection);
    exchange();
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], 0.5f);

    ShapeGenerator* source = root().listedGenerators->back();
    // Pairs with MORPHMENUDST2 in the label of g, so from here on the value of this generator
    // replaces the one in the snapshot.
    std::strcpy(source->data.SG_FINAL_LABEL, "MORPHMENUSRC2");
    send(CommandId::select, addressOf(g));
    exchange();
    root().editSnapshot->slotValues[SGC_MORPH] = 0.125f;
    send(CommandId::endSelection);
    exchange();
    // The index size - 1 is that of the source taken with back() above.
    const float hostValue = root().applyHostParameterTo(int(root().listedGenerators->size()) - 1);
    // If the two values were equal, the last check could not tell the source's value from the
    // snapshot's 0.125.
    ASSERT_NE(hostValue, 0.125f);
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], hostValue);
    drain();
}

TEST_F(Replies, GridValuesFollowTheirLink)
{
    ShapeGenerator& g = generatorWithLibrary(1);
    g.data.SG_GRID_X = g.data.SG_GRID_Y = 16;
    // While the link is set, a value for one axis goes to both: X = 4 takes Y from 16 to 4.
    g.data.SG_GRID_XY_LINK = 1;
    send(CommandId::setGridX, addressOf(g), 4);
    exchange();
    EXPECT_EQ(g.data.SG_GRID_Y, 4);
    send(CommandId::setGridLink, addressOf(g), 0);
    // Sent in the same exchange as the unlinking. Commands run in the order they were sent, so the
    // link is already off and X keeps its 4.
    send(CommandId::setGridY, addressOf(g), 9);
    exchange();
    EXPECT_EQ(g.data.SG_GRID_X, 4);
    EXPECT_EQ(g.data.SG_GRID_Y, 9);
}

TEST_F(Replies, DeadUnknownAndMisaddressedCommandsAreSkipped)
{
    ShapeGenerator& g = generatorWithLibrary(2);
    // The ring holds the record by pointer, so it can still be marked dead after the push, but
    // only until the exchange takes it.
    send(CommandId::setPencilMode, addressOf(g), 3)->live = 0;
    send(1008, addressOf(g), 3);
    // No generator has this address.
    send(CommandId::setPencilMode, GeneratorAddress{0, 400, 0, 7}, 3);
    send(CommandId::appendShape, GeneratorAddress{0, 0, 0, 100000}, 0, 0, 0.0f,
         shapePayload(marked(3))); // freed with its record
    // 9 is not a lock mode that is taken, so the processor keeps its -1; mode 2 is sent as a plain
    // command in the reply table above.
    send(CommandId::setLockMode, GeneratorAddress::zero(), 9);
    send(CommandId::setShapeIndex, addressOf(g), -5);
    // Read after the sends but still the old value, since commands act only once the exchange
    // runs.
    const int before = g.data.SG_PENCIL_MODE;
    exchange();
    EXPECT_EQ(g.data.SG_PENCIL_MODE, before);
    EXPECT_EQ(processor.lockMode, -1);
    const auto replies = drain();
    // Of the six commands only setShapeIndex is carried out, so it alone is answered. Its index of
    // -5 is bounded to 0 and not refused, unlike the out-of-range lock mode.
    ASSERT_EQ(idsOf(replies), Ids{ReplyId::shapeIndex});
    EXPECT_FLOAT_EQ(replies[0].value0, 0.0f); // a negative index is shape 0
}
