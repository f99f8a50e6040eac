// The hand-over of message-thread work to the holder of the exchange gate.

#include "plugin/commands/ExchangeGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// Records when it is applied, completed and deleted, into a log shared by a test's works.
struct Log
{
    std::vector<int> applied, completed, deleted;
};

class LoggedWork : public EngineWork
{
public:
    LoggedWork(Log& l, int n) : log(l), number(n) {}
    ~LoggedWork() override { log.deleted.push_back(number); }
    void apply() noexcept override { log.applied.push_back(number); }
    void completed() override { log.completed.push_back(number); }

private:
    Log& log;
    int number;
};

std::unique_ptr<EngineWork> work(Log& log, int n)
{
    return std::make_unique<LoggedWork>(log, n);
}

// Nothing runs on posting; the holder applies everything posted, in order; the message thread
// completes and frees them afterwards, in the same order.
TEST(EngineWorkMailbox, AppliesInPostingOrderAndCompletesAfterwards)
{
    Log log;
    EngineWorkMailbox mailbox;
    for (int n = 1; n <= 3; ++n)
    {
        auto w = work(log, n);
        ASSERT_TRUE(mailbox.post(w));
        EXPECT_EQ(w, nullptr); // the mailbox has it now
    }
    EXPECT_TRUE(log.applied.empty());
    EXPECT_EQ(mailbox.reclaim(), 0); // nothing applied yet
    EXPECT_EQ(mailbox.outstanding(), 3);

    EXPECT_EQ(mailbox.applyPosted(), 3);
    EXPECT_EQ(log.applied, std::vector<int>({1, 2, 3}));
    EXPECT_TRUE(log.completed.empty());
    EXPECT_TRUE(log.deleted.empty()); // nothing freed by the applier

    EXPECT_EQ(mailbox.reclaim(), 3);
    EXPECT_EQ(log.completed, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(log.deleted, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(mailbox.outstanding(), 0);
}

// At most `capacity` works are out, applied or not, until they are reclaimed; a refused work
// stays with its poster.
TEST(EngineWorkMailbox, RefusesWorkBeyondItsCapacityUntilReclaimed)
{
    Log log;
    EngineWorkMailbox mailbox;
    for (int n = 0; n < EngineWorkMailbox::capacity; ++n)
    {
        auto w = work(log, n);
        ASSERT_TRUE(mailbox.post(w)) << n;
    }
    auto extra = work(log, 999);
    EXPECT_FALSE(mailbox.post(extra));
    ASSERT_NE(extra, nullptr);
    mailbox.applyPosted();
    EXPECT_FALSE(mailbox.post(extra)); // applied, but still out
    mailbox.reclaim();
    EXPECT_TRUE(mailbox.post(extra));
    EXPECT_EQ(mailbox.outstanding(), 1);
}

// When the processor goes, work still out is freed uncompleted, applied or not.
TEST(EngineWorkMailbox, DropsOutstandingWorkUncompleted)
{
    Log log;
    {
        EngineWorkMailbox mailbox;
        auto a = work(log, 1);
        auto b = work(log, 2);
        mailbox.post(a);
        mailbox.applyPosted();
        mailbox.post(b);
    }
    EXPECT_EQ(log.applied, std::vector<int>({1}));
    EXPECT_TRUE(log.completed.empty());
    EXPECT_EQ(log.deleted, std::vector<int>({1, 2}));
}

// A work that carries data both ways: the message thread prepares its input, the applier leaves
// its result, the message thread reads it on completion. Every work is applied once, in order,
// by the audio thread's blocks; the thread sanitizer checks that the rings and the gate order
// each work's data between the threads.
struct Carried : EngineWork
{
    int input = 0;
    int result = -1;
    int* lastApplied = nullptr;          // the applier's own state
    std::vector<int>* results = nullptr; // the message thread's
    void apply() noexcept override
    {
        result = input * 2;
        if (input != *lastApplied + 1)
            result = -1000; // out of order
        *lastApplied = input;
    }
    void completed() override { results->push_back(result); }
};

TEST(EngineWorkMailbox, AudioAndMessageThreadsHandWorkOverCleanly)
{
    ExchangeGate gate;
    constexpr int works = 5000;
    std::atomic<bool> stop{false};
    int lastApplied = 0;
    std::vector<int> results;

    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                AudioScope scope(gate);
                if (scope.entered())
                    gate.applyPostedWork();
                std::this_thread::yield();
            }
        });

    // A hand-over that stops moving fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
    for (int n = 1; n <= works && !late(); ++n)
    {
        auto w = std::make_unique<Carried>();
        w->input = n;
        w->lastApplied = &lastApplied;
        w->results = &results;
        std::unique_ptr<EngineWork> owned(std::move(w));
        while (!gate.mailbox().post(owned) && !late())
        {
            gate.mailbox().reclaim();
            std::this_thread::yield();
        }
    }
    while (gate.mailbox().outstanding() > 0 && !late())
    {
        gate.mailbox().reclaim();
        std::this_thread::yield();
    }
    stop = true;
    audio.join();

    EXPECT_FALSE(late());
    ASSERT_EQ(results.size(), size_t(works));
    for (int n = 1; n <= works; ++n)
        ASSERT_EQ(results[size_t(n - 1)], 2 * n) << n;
}

} // namespace
