#include "engine/worker/BackgroundWorker.h"

#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Ticket = BackgroundWorker::Ticket;

std::atomic<int> released{0};

// A job that makes a vector of args[0] values k * args[1].
void makeValues(WorkerJob& job, WorkerContext&)
{
    auto* v = new std::vector<int>(static_cast<size_t>(job.args[0]));
    for (size_t k = 0; k < v->size(); ++k)
        (*v)[k] = static_cast<int>(k) * static_cast<int>(job.args[1]);
    job.payload = v;
    job.result = static_cast<int32_t>(v->size());
}

void releaseValues(void* p)
{
    ++released;
    delete static_cast<std::vector<int>*>(p);
}

WorkerJob valuesJob(int64_t n, int64_t factor)
{
    WorkerJob job;
    job.work = makeValues;
    job.release = releaseValues;
    job.args[0] = n;
    job.args[1] = factor;
    return job;
}

std::unique_ptr<std::vector<int>> take(WorkerJob& job)
{
    return std::unique_ptr<std::vector<int>>(static_cast<std::vector<int>*>(job.payload));
}

// The worker's side, then the results home, until nothing travels but what waits to be
// collected.
void settle(BackgroundWorker& worker)
{
    for (int i = 0; i < 8; ++i)
    {
        worker.runPending();
        worker.deliverResults();
    }
}
} // namespace

// A job goes out with its inputs and is collected with what the worker made; the audio side
// allocates and frees nothing while it posts, brings results home and collects them. What an
// abandoned job made is freed on the worker, whether the client went while the job travelled or
// while its result waited; a ticket is spent once collected.
TEST(BackgroundWorker, JobsComeHomeAndTheAudioSideNeverAllocates)
{
    CurveTable table;
    BackgroundWorker worker(table);
    released = 0;
    auto* unwanted = new std::vector<int>(9);

    Ticket kept = BackgroundWorker::kNoTicket;
    Ticket goneEarly = BackgroundWorker::kNoTicket;
    Ticket goneLate = BackgroundWorker::kNoTicket;
    {
        testsupport::AllocCounter allocations;
        kept = worker.post(valuesJob(5, 3));
        goneEarly = worker.post(valuesJob(4, 1));
        goneLate = worker.post(valuesJob(2, 1));
        ASSERT_TRUE(worker.dispose(unwanted, releaseValues));
        worker.abandon(goneEarly);
        EXPECT_EQ(worker.outstanding(), 4);
        EXPECT_EQ(allocations.count(), 0u);
    }
    ASSERT_NE(kept, BackgroundWorker::kNoTicket);
    WorkerJob job;
    EXPECT_FALSE(worker.collect(kept, job)); // not run yet
    EXPECT_EQ(worker.runPending(), 4);
    EXPECT_EQ(released, 1); // the disposal
    {
        testsupport::AllocCounter allocations;
        EXPECT_EQ(worker.deliverResults(), 4);
        ASSERT_TRUE(worker.collect(kept, job));
        EXPECT_FALSE(worker.collect(kept, job));
        EXPECT_EQ(allocations.count(), 0u);
    }
    EXPECT_EQ(job.result, 5);
    EXPECT_EQ(*take(job), (std::vector<int>{0, 3, 6, 9, 12}));

    worker.abandon(goneLate); // its result waits at home
    settle(worker);
    EXPECT_EQ(released, 3);
    EXPECT_EQ(worker.outstanding(), 0);
    worker.abandon(goneLate); // spent: no effect on the slot's next job
    const Ticket next = worker.post(valuesJob(1, 1));
    worker.abandon(BackgroundWorker::kNoTicket);
    settle(worker);
    ASSERT_TRUE(worker.collect(next, job));
    take(job);
}

// With every slot taken a post fails at once instead of waiting, and succeeds again once the
// jobs are home and collected.
TEST(BackgroundWorker, FullRoadRefusesInsteadOfWaiting)
{
    CurveTable table;
    BackgroundWorker worker(table);
    std::vector<Ticket> tickets;
    for (int i = 0; i < BackgroundWorker::kMaxJobs; ++i)
    {
        tickets.push_back(worker.post(valuesJob(1, i)));
        ASSERT_NE(tickets.back(), BackgroundWorker::kNoTicket) << i;
    }
    EXPECT_EQ(worker.post(valuesJob(1, 0)), BackgroundWorker::kNoTicket);
    int dummy = 0;
    EXPECT_FALSE(worker.dispose(&dummy, releaseValues)); // refused: nothing is freed
    settle(worker);
    EXPECT_EQ(worker.post(valuesJob(1, 0)), BackgroundWorker::kNoTicket); // home, not collected
    WorkerJob job;
    for (Ticket t : tickets)
    {
        ASSERT_TRUE(worker.collect(t, job));
        take(job);
    }
    EXPECT_NE(worker.post(valuesJob(1, 0)), BackgroundWorker::kNoTicket);
}

// A worker that goes with jobs on the road, at home or waiting to be freed frees their payloads.
TEST(BackgroundWorker, StoppingFreesWhatIsLeftOnTheRoad)
{
    released = 0;
    {
        CurveTable table;
        BackgroundWorker worker(table);
        worker.post(valuesJob(3, 1));
        worker.post(valuesJob(3, 1));
        worker.runPending();
        worker.deliverResults(); // both at home, never collected
        worker.post(valuesJob(3, 1));
        worker.runPending(); // made, not brought home
        ASSERT_TRUE(worker.dispose(new std::vector<int>(2), releaseValues));
    }
    EXPECT_EQ(released, 4);
}

// The worker thread against an audio side on another thread, with a third thread abandoning
// jobs as a tree's teardown would (meant for ThreadSanitizer): the jobs kept come back complete
// and in order, and everything abandoned is freed.
TEST(BackgroundWorker, WorkerThreadAudioSideAndAbandoningThread)
{
    CurveTable table;
    released = 0;
    constexpr int kJobs = 3000;
    std::vector<int> results;
    std::atomic<Ticket> toAbandon{BackgroundWorker::kNoTicket};
    std::atomic<bool> done{false};
    int abandoned = 0;
    {
        BackgroundWorker worker(table);
        worker.start();
        ASSERT_TRUE(worker.isRunning());
        std::thread teardown(
            [&]
            {
                while (!done)
                {
                    const Ticket t = toAbandon.exchange(BackgroundWorker::kNoTicket);
                    if (t != BackgroundWorker::kNoTicket)
                        worker.abandon(t);
                    std::this_thread::yield();
                }
            });
        std::vector<Ticket> kept;
        int posted = 0;
        size_t next = 0;
        while (static_cast<int>(results.size()) < kJobs)
        {
            if (posted < kJobs && worker.outstanding() < BackgroundWorker::kMaxJobs - 1)
            {
                const Ticket t = worker.post(valuesJob(1 + posted % 7, posted));
                ASSERT_NE(t, BackgroundWorker::kNoTicket);
                kept.push_back(t);
                ++posted;
                // Now and then another job goes to the teardown thread to abandon.
                if (posted % 5 == 0 && toAbandon.load() == BackgroundWorker::kNoTicket)
                {
                    const Ticket extra = worker.post(valuesJob(2, 2));
                    if (extra != BackgroundWorker::kNoTicket)
                    {
                        toAbandon = extra;
                        ++abandoned;
                    }
                }
            }
            worker.deliverResults();
            WorkerJob job;
            while (next < kept.size() && worker.collect(kept[next], job))
            {
                results.push_back(job.result);
                EXPECT_EQ(take(job)->back(), (static_cast<int>(next) % 7) * static_cast<int>(next));
                ++next;
            }
        }
        while (toAbandon.load() != BackgroundWorker::kNoTicket)
            std::this_thread::yield();
        done = true;
        teardown.join();
        worker.stop();
        EXPECT_GT(abandoned, 0);
    }
    for (int i = 0; i < kJobs; ++i)
        ASSERT_EQ(results[static_cast<size_t>(i)], 1 + i % 7) << i;
    // Every abandoned job was freed, once: on the worker, or when the worker went.
    EXPECT_EQ(released, abandoned);
}
