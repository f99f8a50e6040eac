/*
 * Checks how drainRenderQueue() turns queued records into calls on the display elements, with a
 * recorder standing in for the real ones. Each drain test pushes updates or lists into the ring,
 * drains it and compares the recorded calls. Updates of one element in the current list merge into
 * one call with the newest value and the newest shape, while those queued ahead of a new list are
 * applied singly before it. The last test works on the ring alone and covers what happens when it
 * is full.
 */
#include "gui/mainview/RenderQueue.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Records what the drain hands over; a list is known by its size, a shape by its SP.
struct RecordingElements
{
    struct Call
    {
        int listSize = -1; // an installed list; -1 for an update
        int index = -1;
        float value = 0.0f;
        float shapeSp = 0.0f; // 0 without a shape
        // The element count when the call came, which tells whether an update ran under the old
        // list or the new one.
        int listAtCall = 0;
    };
    std::vector<Call> calls;
    // Tests set this directly to start with a given number of elements without installing a list.
    int current = 0;
    std::function<void()> duringApply;

    int size() const { return current; }
    void installList(std::unique_ptr<DisplayElements::ElementList> list)
    {
        // A refused list leaves both the count and the record of calls unchanged.
        if (list == nullptr || list->size() > size_t(DisplayElements::maxElements))
            return;
        current = int(list->size());
        calls.push_back({current, -1, 0.0f, 0.0f, current});
    }
    void applyUpdate(int index, int, int, int, float value, float, float,
                     std::unique_ptr<Shape> shape, const TriggerRecord*)
    {
        // The shape is owned by this call and freed on return, so its SP is copied out here.
        calls.push_back({-1, index, value, shape != nullptr ? shape->SP : 0.0f, current});
        if (duringApply)
            duringApply();
    }
};

std::unique_ptr<RenderQueueRecord> update(int index, float value, float shapeSp = 0.0f)
{
    auto r = std::make_unique<RenderQueueRecord>();
    r->kind = RenderQueueRecord::elementUpdate;
    r->elementIndex = index;
    r->value = value;
    r->runState = std::make_unique<TriggerRecord>();
    // An SP of 0 stands for "no shape" in the recorded calls, so a shape is made just for positive
    // values.
    if (shapeSp > 0.0f)
    {
        r->shape = std::make_unique<Shape>();
        r->shape->SP = shapeSp;
    }
    return r;
}

std::unique_ptr<RenderQueueRecord> list(int n)
{
    auto r = std::make_unique<RenderQueueRecord>();
    r->kind = RenderQueueRecord::elementList;
    r->list = std::make_unique<DisplayElements::ElementList>();
    for (int i = 0; i < n; ++i)
        r->list->push_back(std::make_unique<NodeViewState>());
    return r;
}

struct Drain : ::testing::Test
{
    RenderQueue queue;
    RecordingElements elements;

    // A failed assertion here leaves this helper, not the calling test.
    void push(std::unique_ptr<RenderQueueRecord> r) { ASSERT_TRUE(queue.push(std::move(r))); }
    // The reference is to the recorder's own vector, which keeps growing over several drains until
    // a test clears it.
    const std::vector<RecordingElements::Call>& drain()
    {
        drainRenderQueue(queue, elements);
        return elements.calls;
    }
};

TEST_F(Drain, UpdatesOfOneElementCoalesceToTheNewestWithTheNewestShape)
{
    elements.current = 8;
    struct Case
    {
        const char* what;
        float sps[3]; // oldest first; 0: no shape
        float appliedSp;
    } cases[] = {
        {"only the oldest has a shape", {2.0f, 0.0f, 0.0f}, 2.0f},
        {"the newer of two shapes wins", {0.0f, 3.0f, 4.0f}, 4.0f},
        {"none has a shape", {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        elements.calls.clear();
        // The values rise from 0.1 to 0.3 in push order, so 0.3 marks the newest.
        for (int k = 0; k < 3; ++k)
            push(update(5, 0.1f * float(k + 1), c.sps[k]));
        push(update(6, 0.9f)); // another element, alone: applied as it is
        const auto& calls = drain();
        // Four pushes give two calls. The assertion stops the test before the indexing below could
        // run past the end.
        ASSERT_EQ(calls.size(), 2u) << c.what;
        EXPECT_EQ(calls[0].index, 5) << c.what;
        EXPECT_FLOAT_EQ(calls[0].value, 0.3f) << c.what;
        EXPECT_EQ(calls[0].shapeSp, c.appliedSp) << c.what;
        EXPECT_EQ(calls[1].index, 6) << c.what;
    }
}

TEST_F(Drain, ListsComeFirstInPushOrderAndEarlierUpdatesKeepTheirOwnList)
{
    // Index 2 lies within both the old list of 4 and the new list of 3, so the list change alone
    // keeps its updates apart.
    elements.current = 4;
    push(update(2, 0.1f, 5.0f)); // for the old list
    push(update(2, 0.2f));
    push(list(3));
    push(update(2, 0.3f));
    push(update(2, 0.4f));
    push(update(7, 0.5f)); // past the new list: not coalesced, applied and ignored
    push(update(7, 0.6f));
    const auto& calls = drain();
    // Seven pushes give six calls: 0.3 is the one that is merged away, replaced by 0.4.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].value, 0.1f);
    EXPECT_EQ(calls[0].shapeSp, 5.0f);
    EXPECT_EQ(calls[0].listAtCall, 4) << "the old list";
    EXPECT_EQ(calls[1].value, 0.2f);
    EXPECT_EQ(calls[2].listSize, 3);
    EXPECT_EQ(calls[3].value, 0.4f) << "only the newest after the list";
    EXPECT_EQ(calls[3].shapeSp, 0.0f) << "no shape of the old list's element moves over";
    EXPECT_EQ(calls[4].value, 0.5f);
    EXPECT_EQ(calls[5].value, 0.6f);
}

TEST_F(Drain, IndexesOutsideTheSlotsAreFreedUnapplied)
{
    elements.current = 8;
    // With 8 elements the valid indexes are 0 to 7. The repeated 300 shows that equal indexes
    // outside that range are not merged.
    for (int index : {300, -1, 300})
        push(update(index, 0.5f, 2.0f));
    const auto& calls = drain(); // the shapes and run states go with them (checked by ASan)
    EXPECT_EQ(calls.size(), 3u); // each handed on once, uncoalesced; the elements ignore them
    EXPECT_EQ(queue.size(), 0);
}

TEST_F(Drain, APushDuringTheDrainWaitsForTheNextFrame)
{
    elements.current = 8;
    push(update(1, 0.1f));
    elements.duringApply = [this]
    {
        elements.duringApply = nullptr;
        push(update(1, 0.2f));
    };
    // The drain handles what was queued when it began, so the record pushed meanwhile is still in
    // the ring afterwards.
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_EQ(queue.size(), 1);
    // Two, because the recorder still holds the call of the first drain.
    EXPECT_EQ(drain().size(), 2u);
    EXPECT_EQ(elements.calls[1].value, 0.2f);

    elements.calls.clear();
    EXPECT_TRUE(drain().empty()) << "an empty ring applies nothing";
}

TEST(RenderQueue, AFullRingRefusesAndFreesTheRecord)
{
    RenderQueue queue;
    // These updates share one element, yet each takes a slot: merging happens in the drain, not in
    // push().
    for (int64_t i = 0; i < RenderQueue::capacity; ++i)
        ASSERT_TRUE(queue.push(update(0, 0.0f)));
    EXPECT_FALSE(queue.push(update(0, 0.0f, 2.0f))); // freed with its shape
    EXPECT_EQ(queue.size(), RenderQueue::capacity);
    // Taking one record out makes room for exactly the one push that follows.
    EXPECT_NE(queue.pop(), nullptr);
    EXPECT_TRUE(queue.push(update(0, 0.0f)));
    // What is still pending is freed with the queue.
}
} // namespace
