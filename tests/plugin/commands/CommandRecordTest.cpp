/*
 * Follows a PostedCommand from its memory layout through the posting queue to the ring and its
 * release. A POST_COMMAND queue owns its records until moveCommandsTo appends them to a batch;
 * from then on the batch's holder must free them. deletePostedCommand is for records a consumer
 * has seen, the discardUnseen calls for those nobody looked at, and the two differ in what they
 * free of a payload. CommandRing is tested with bare pointers, apart from that ownership.
 */
#include "plugin/commands/CommandRing.h"
#include "plugin/commands/PostCommand.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

TEST(PostedCommand, LayoutOfTheRecord)
{
    // The offsets fix the sizes in between: the address takes 16 bytes, from 12 to 28, and values
    // has 16 more before ints starts at 44.
    EXPECT_EQ(offsetof(PostedCommand, id), 4u);
    EXPECT_EQ(offsetof(PostedCommand, live), 8u);
    EXPECT_EQ(offsetof(PostedCommand, address), 12u);
    EXPECT_EQ(offsetof(PostedCommand, values), 28u);
    EXPECT_EQ(offsetof(PostedCommand, ints), 44u);
    // The fields from object on depend on the pointer size, so their offsets are checked for
    // 8-byte pointers alone.
    if (sizeof(void*) == 8)
    {
        EXPECT_EQ(offsetof(PostedCommand, object), 64u);
        EXPECT_EQ(offsetof(PostedCommand, extra), 80u);
    }
}

TEST(PostCommand, ShorthandsFillTheirFieldsAndLeaveTheRestZero)
{
    POST_COMMAND q;
    // Differs from both zero() and none(), so a shorthand that ignored its address argument would
    // be noticed.
    const GeneratorAddress g{0, 2, -1, 7};
    char* name = makeTextBlock("My Preset");

    // Each call returns the record it queued. The queue still owns it, so these pointers are good
    // for reading until the batch is freed at the end.
    auto* id = q.postId(ReplyId::selectionEnded);
    auto* cmd = q.postCommandId(CommandId::endSelection);
    auto* sg = q.postSgValue(g, 0.25f);
    auto* save = q.postSavePreset(name);
    auto* view = q.postViewSettingsReply(2, 1, 6.5f);
    auto* two = q.postTwoInts(0, ReplyId::preferenceWritten, GeneratorAddress::zero(), 9, 1);
    auto* shape = q.postShapeCopy(g, 1.f, 2.f, 3.f, 4, 5, 6, 7, nullptr, nullptr);

    EXPECT_EQ(q.queuedCount(), 7u);
    for (auto* r : q.queuedCommands())
    {
        EXPECT_EQ(r->live, 1);
        EXPECT_EQ(r->reserved, 0);
    }

    EXPECT_EQ(id->kind, 0);
    // Shorthands that take just an id address none(), whereas the preset save below addresses
    // zero(); the two are not interchangeable.
    EXPECT_EQ(id->address, GeneratorAddress::none());
    EXPECT_EQ(cmd->kind, 1);
    EXPECT_EQ(cmd->id, CommandId::endSelection);
    EXPECT_EQ(cmd->address, GeneratorAddress::none());

    EXPECT_EQ(sg->id, ReplyId::shapeIndex);
    EXPECT_EQ(sg->address, g);
    EXPECT_EQ(sg->values[0], 0.25f);
    EXPECT_EQ(sg->ints[0], 0);

    EXPECT_EQ(save->kind, 1);
    EXPECT_EQ(save->id, CommandId::savePreset);
    EXPECT_EQ(save->address, GeneratorAddress::zero());
    // The 1 is set by the shorthand itself; the caller passed nothing but the name, which travels
    // in block.
    EXPECT_EQ(save->ints[0], 1);
    EXPECT_STREQ(save->block, "My Preset");

    EXPECT_EQ(view->id, ReplyId::viewSettings);
    // The two ints keep their argument order and the float goes to values[0].
    EXPECT_EQ(view->ints[0], 2);
    EXPECT_EQ(view->ints[1], 1);
    EXPECT_EQ(view->values[0], 6.5f);

    EXPECT_EQ(two->ints[0], 9);
    EXPECT_EQ(two->ints[1], 1);
    EXPECT_EQ(two->values[0], 0.0f);

    EXPECT_EQ(shape->id, ReplyId::generatorDisplay);
    // The arguments 4 to 7 fill ints[0] to ints[3] and 1 to 3 fill values[0] to values[2];
    // checking the last of each catches a shift.
    EXPECT_EQ(shape->ints[3], 7);
    EXPECT_EQ(shape->values[2], 3.f);

    // Moving hands the seven records over, so they are freed here, and the name block with its
    // record.
    CommandBatch out;
    q.moveCommandsTo(out);
    for (auto* r : out)
        deletePostedCommand(r);
}

TEST(PostCommand, MoveKeepsOrderAppendsAndFreesWhatDoesNotTravel)
{
    POST_COMMAND q;
    CommandBatch list;
    q.moveCommandsTo(list);
    EXPECT_TRUE(list.empty());

    // Puts one record in the list beforehand, to show that a later move appends instead of
    // replacing.
    POST_COMMAND other;
    other.postId(ReplyId::first);
    other.moveCommandsTo(list);

    q.postId(ReplyId::nodeViews);
    q.postId(42); // not a travelling id: freed, not passed on
    // The last command id still travels and the one after it does not. Of the four records posted
    // to q two pass, which makes three with the one already in the list.
    q.postCommandId(CommandId::last);
    q.postId(CommandId::last + 1);
    q.moveCommandsTo(list);

    EXPECT_EQ(q.queuedCount(), 0u);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->id, ReplyId::first);
    EXPECT_EQ(list[1]->id, ReplyId::nodeViews);
    EXPECT_EQ(list[2]->id, CommandId::last);
    discardUnseenBatch(list);
}

TEST(PostedCommand, TextBlocksAreTerminatedAndTruncated)
{
    // The size counts the terminator: 4 leaves room for "abc".
    char* b = makeTextBlock("abcdef", 4);
    EXPECT_STREQ(b, "abc");
    freeTextBlock(b);

    std::string longText(2000, 'x');
    b = makeTextBlock(longText.c_str());
    // Without a size the block holds 512 bytes, 511 characters and the terminator.
    EXPECT_EQ(std::strlen(b), 511u);
    freeTextBlock(b);
}

TEST(PostedCommand, QueuesAndDiscardsFreeEveryPayload)
{
    // Run under the address sanitizer: every payload kind here must be freed exactly once.
    const float bands[32] = {};
    const int32_t indexes[3] = {4, 5, 6};
    {
        POST_COMMAND q; // destroyed with records still queued
        q.postRef(0, ReplyId::valueReport, GeneratorAddress::zero(), makeValuePayload(0.5f));
        q.postRef(0, ReplyId::spectrum, GeneratorAddress::zero(), makeSpectrumPayload(bands));
        q.postRefInt(1, CommandId::reorderShapes, GeneratorAddress::zero(), 3,
                     makeIndexArray(indexes, 3));
        // This text goes in as the object, the next one as the block; both routes have to free it.
        q.postRef(1, CommandId::loadPreset, GeneratorAddress::zero(), makeTextBlock("header"));
        q.postBlock(0, ReplyId::parameterText, GeneratorAddress::zero(), makeTextBlock("12.0 dB"));
    }

    // A consumer that took the value payload nulls it; deletePostedCommand frees the rest.
    POST_COMMAND q;
    auto* r = q.postRef(0, ReplyId::valueReport, GeneratorAddress::zero(), makeValuePayload(0.5f));
    r->block = makeTextBlock("x");
    CommandBatch b;
    // Moves the pointer, not the record, so r can still be used below.
    q.moveCommandsTo(b);
    std::unique_ptr<float> taken(static_cast<float*>(r->object));
    // Without this the float would be freed twice, by the record and by taken.
    r->object = nullptr;
    deletePostedCommand(r);
    deletePostedCommand(nullptr);
    EXPECT_EQ(*taken, 0.5f);
}

// Payload types above the road travel as RecordPayload: a seen record frees the payload but not
// what its consumer takes out of it (the snapshots of 510), an unseen one frees both; 511 frees
// its trigger record with it.
TEST(PostedCommand, RecordPayloadsAreFreedThroughTheirBase)
{
    // Counts the two ways of release apart: the destructor for the payload itself, discardTaken
    // for what a consumer would have taken out of it.
    struct Counted : RecordPayload
    {
        int* destroyed;
        int* taken;
        Counted(int* d, int* t) : destroyed(d), taken(t) {}
        ~Counted() override { ++*destroyed; }
        void discardTaken() override { ++*taken; }
    };
    struct Case
    {
        int32_t id;
        bool seen;
        int taken;
    };
    // The payload is destroyed once in every case; taken is 1 just where the record was never
    // seen.
    const Case cases[] = {{ReplyId::nodeViews, true, 0},
                          {ReplyId::nodeViews, false, 1},
                          {ReplyId::generatorDisplay, true, 0},
                          {ReplyId::currentShape, false, 1},
                          {ReplyId::editSnapshot, true, 0}};
    for (const Case& c : cases)
    {
        int destroyed = 0, taken = 0;
        POST_COMMAND q;
        PostedCommand* r = q.postRef(0, c.id, GeneratorAddress::zero(),
                                     payloadObject(new Counted(&destroyed, &taken)));
        if (c.id == ReplyId::generatorDisplay)
            r->extra = new TriggerRecord();
        CommandBatch b;
        q.moveCommandsTo(b);
        if (c.seen)
            deletePostedCommand(r);
        else
            discardUnseenCommand(r);
        EXPECT_EQ(destroyed, 1) << c.id;
        EXPECT_EQ(taken, c.taken) << c.id;
    }
}

TEST(CommandRing, FillsToCapacityAndKeepsOrderAcrossWraps)
{
    auto ring = std::make_unique<CommandRing>();
    // Three records used in turn are enough to expose a wrong order, since neighbouring slots then
    // hold different pointers.
    PostedCommand records[3];
    EXPECT_EQ(ring->freeSpace(), 32768);

    for (int64_t i = 0; i < CommandRing::capacity; ++i)
        ASSERT_TRUE(ring->push(&records[i % 3]));
    EXPECT_EQ(ring->freeSpace(), 0);
    EXPECT_EQ(ring->pending(), 32768);
    // All 32768 slots can be filled, none is kept free to tell full from empty, and a full ring
    // refuses the push.
    EXPECT_FALSE(ring->push(&records[0]));

    PostedCommand* r = nullptr;
    for (int64_t i = 0; i < CommandRing::capacity; ++i)
    {
        ASSERT_TRUE(ring->pop(r));
        ASSERT_EQ(r, &records[i % 3]);
    }
    EXPECT_FALSE(ring->pop(r));

    // Counters keep growing past the slot count; slots are reused in order.
    for (int64_t i = 0; i < 3 * CommandRing::capacity + 5; ++i)
    {
        // One in, one out, for 98309 rounds: three times round the slots and five further.
        ASSERT_TRUE(ring->push(&records[i % 3]));
        ASSERT_TRUE(ring->pop(r));
        ASSERT_EQ(r, &records[i % 3]);
    }
    // The first fill counted 32768 and this loop 98309, together 131077. The push refused by the
    // full ring did not count.
    EXPECT_EQ(ring->writeCount(), 4 * CommandRing::capacity + 5);
    EXPECT_EQ(ring->readCount(), ring->writeCount());
    EXPECT_EQ(ring->pending(), 0);
}
