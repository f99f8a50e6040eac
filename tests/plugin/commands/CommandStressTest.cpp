#include "plugin/commands/CommandExchange.h"
#include "plugin/commands/PostCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Everything here but the atomics is touched only under the gate or by the editor thread, so the
// thread sanitizer checks that the gate and the rings order the two sides.
struct BusyProcessor : CommandExchange::Host
{
    POST_COMMAND own;
    POST_COMMAND node;
    int32_t nextReply[2] = {0, 0}; // per queue: the order holds within one queue
    int32_t lastCommand = -1;
    int64_t handled = 0;
    bool commandsInOrder = true;

    void postReplies(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const int which = i & 1;
            auto& q = which ? node : own;
            auto* r = q.postRef(0, ReplyId::valueReport, GeneratorAddress::zero(),
                                makeValuePayload(1.0f));
            r->ints[0] = nextReply[which]++;
            r->ints[1] = which;
            r->block = makeTextBlock("meter", 16);
        }
    }
    void gatherReplies(CommandBatch& out) override
    {
        own.moveCommandsTo(out);
        node.moveCommandsTo(out);
    }
    void handleGuiCommands(CommandBatch& inbound) override
    {
        for (auto* r : inbound)
        {
            if (!r->live)
                continue;
            commandsInOrder = commandsInOrder && r->ints[0] > lastCommand;
            lastCommand = r->ints[0];
            ++handled;
            r->live = 0;
        }
    }
};
} // namespace

TEST(CommandExchangeStress, AudioMessageAndEditorThreadsShareTheRoadCleanly)
{
    BusyProcessor proc;
    auto ex = std::make_unique<CommandExchange>(proc);
    ex->editorOpened();
    constexpr int audioBlocks = 20000;
    constexpr int messageExchanges = 300;

    std::atomic<bool> stop{false};
    std::atomic<int> skippedBlocks{0};
    int32_t lastPushed = -1;
    bool repliesInOrder = true;
    int64_t received = 0;
    int32_t lastReceived[2] = {-1, -1};

    auto editorTick = [&]
    {
        for (int i = 0; i < 4; ++i)
        {
            auto* r = new PostedCommand();
            r->kind = 1;
            r->id = CommandId::selectForBlockEdit;
            r->ints[0] = lastPushed + 1;
            r->block = makeTextBlock("cmd", 8);
            if (ex->fromEditor().push(r))
                ++lastPushed;
            else
                deletePostedCommand(r);
        }
        PostedCommand* r = nullptr;
        while (ex->toEditor().pop(r))
        {
            int32_t& last = lastReceived[r->ints[1]];
            repliesInOrder = repliesInOrder && r->ints[0] > last;
            last = r->ints[0];
            ++received;
            discardUnseenCommand(r);
        }
    };

    std::thread editorThread(
        [&]
        {
            for (int tick = 0; !stop.load(); ++tick)
            {
                editorTick();
                if (tick % 5000 == 4999)
                {
                    // Replies are dropped while it is closed; the editor thread is the consumer.
                    if (ex->editorIsOpen())
                        ex->editorClosed();
                    else
                        ex->editorOpened();
                }
                std::this_thread::yield();
            }
        });

    std::thread audioThread(
        [&]
        {
            for (int block = 0; block < audioBlocks; ++block)
            {
                AudioScope scope(ex->gate());
                if (!scope.entered())
                {
                    // A host's next block comes later: without a pause, a run of skipped blocks
                    // could fit inside one hold of the message thread.
                    ++skippedBlocks;
                    std::this_thread::yield();
                    continue;
                }
                ex->clearCommandBatches();
                proc.postReplies(3);
                ex->exchangeCommands(true);
                proc.postReplies(5);
                ex->dropRepliesWithoutEditor();
            }
        });

    std::thread messageThread(
        [&]
        {
            for (int i = 0; i < messageExchanges; ++i)
            {
                {
                    MessageScope scope(ex->gate());
                    proc.postReplies(2);
                    ex->exchangeCommands(false);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    audioThread.join();
    messageThread.join();
    stop = true;
    editorThread.join();

    {
        MessageScope scope(ex->gate());
        ex->exchangeCommands(false);
    }
    editorTick();

    EXPECT_TRUE(repliesInOrder);
    EXPECT_TRUE(proc.commandsInOrder);
    EXPECT_GT(received, 0);
    EXPECT_GT(proc.handled, 0);
    EXPECT_LT(skippedBlocks.load(), audioBlocks);
    // The last exchange ran after the editor's last push, so its newest command was carried out.
    {
        MessageScope scope(ex->gate());
        ex->exchangeCommands(false);
        EXPECT_EQ(proc.lastCommand, lastPushed);
    }
    ex.reset(); // frees what the last tick pushed
}
