#include "engine/worker/BackgroundWorker.h"

#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
// A client that asks for a vector of n values k * args[1] and keeps what comes back.
struct Client
{
    std::vector<std::vector<int>*> received;
    std::vector<int32_t> results;

    // Room for every result, so that taking one allocates nothing here.
    Client()
    {
        received.reserve(4096);
        results.reserve(4096);
    }

    ~Client()
    {
        for (auto* v : received)
            delete v;
    }

    static void work(WorkerJob& job, WorkerContext&)
    {
        auto* v = new std::vector<int>(static_cast<size_t>(job.args[0]));
        for (size_t k = 0; k < v->size(); ++k)
            (*v)[k] = static_cast<int>(k) * static_cast<int>(job.args[1]);
        job.payload = v;
        job.result = static_cast<int32_t>(v->size());
    }
    static void deliver(WorkerJob& job)
    {
        auto& self = *static_cast<Client*>(job.client);
        self.results.push_back(job.result);
        if (job.kind == kKeep)
        {
            self.received.push_back(static_cast<std::vector<int>*>(job.payload));
            job.payload = nullptr;
        }
    }
    static void release(void* p)
    {
        ++released;
        delete static_cast<std::vector<int>*>(p);
    }

    WorkerJob job(int64_t n, int64_t factor, int kind = kKeep)
    {
        WorkerJob j;
        j.work = work;
        j.deliver = deliver;
        j.release = release;
        j.client = this;
        j.kind = kind;
        j.args[0] = n;
        j.args[1] = factor;
        return j;
    }

    static constexpr int kKeep = 1;
    static constexpr int kLeave = 2; // the client leaves the payload in the job
    static std::atomic<int> released;
};
std::atomic<int> Client::released{0};

// Runs the worker's side and brings the results home until nothing travels.
void settle(BackgroundWorker& worker)
{
    for (int i = 0; i < 8 && worker.outstanding() > 0; ++i)
    {
        worker.runPending();
        worker.deliverResults();
    }
}
} // namespace

// A job goes out with its inputs, comes back with what the worker made, and the audio side
// allocates and frees nothing while it posts and takes results; what a client does not take,
// and what a cancelled client would have got, is freed on the worker.
TEST(BackgroundWorker, JobsComeBackAndTheAudioSideNeverAllocates)
{
    CurveTable table;
    BackgroundWorker worker(table);
    Client client;
    Client gone;
    Client::released = 0;

    auto* unwanted = new std::vector<int>(9);
    {
        testsupport::AllocCounter allocations;
        ASSERT_TRUE(worker.post(client.job(5, 3)));
        ASSERT_TRUE(worker.post(client.job(2, 1, Client::kLeave)));
        ASSERT_TRUE(worker.post(gone.job(4, 1)));
        worker.cancel(&gone);
        ASSERT_TRUE(worker.dispose(unwanted, Client::release));
        EXPECT_EQ(worker.outstanding(), 4);
        EXPECT_EQ(allocations.count(), 0u);
    }
    EXPECT_EQ(worker.runPending(), 4);
    {
        testsupport::AllocCounter allocations;
        EXPECT_EQ(worker.deliverResults(), 4);
        EXPECT_EQ(allocations.count(), 0u);
    }
    ASSERT_EQ(client.received.size(), 1u);
    EXPECT_EQ(*client.received[0], (std::vector<int>{0, 3, 6, 9, 12}));
    EXPECT_EQ(client.results, (std::vector<int32_t>{5, 2}));
    EXPECT_TRUE(gone.results.empty());
    // The left and the cancelled payloads travel back to be freed; the disposal is done.
    EXPECT_EQ(Client::released, 1);
    EXPECT_EQ(worker.outstanding(), 2);
    settle(worker);
    EXPECT_EQ(Client::released, 3);
    EXPECT_EQ(worker.outstanding(), 0);
}

// With every slot taken a post fails at once instead of waiting, and succeeds again once the
// jobs are home.
TEST(BackgroundWorker, FullRoadRefusesInsteadOfWaiting)
{
    CurveTable table;
    BackgroundWorker worker(table);
    Client client;
    for (int i = 0; i < BackgroundWorker::kMaxJobs; ++i)
        ASSERT_TRUE(worker.post(client.job(1, i))) << i;
    EXPECT_FALSE(worker.post(client.job(1, 0)));
    EXPECT_FALSE(worker.dispose(&client, Client::release)); // refused: nothing is freed
    settle(worker);
    EXPECT_EQ(client.received.size(), static_cast<size_t>(BackgroundWorker::kMaxJobs));
    EXPECT_TRUE(worker.post(client.job(1, 0)));
    settle(worker);
}

// A worker that goes with jobs still on the road frees their payloads.
TEST(BackgroundWorker, StoppingFreesWhatIsLeftOnTheRoad)
{
    Client::released = 0;
    {
        CurveTable table;
        BackgroundWorker worker(table);
        Client client;
        ASSERT_TRUE(worker.post(client.job(3, 1, Client::kLeave)));
        ASSERT_TRUE(worker.post(client.job(3, 1, Client::kLeave)));
        worker.runPending(); // both made, neither delivered
        worker.cancel(&client);
        ASSERT_TRUE(worker.dispose(new std::vector<int>(2), Client::release));
    }
    EXPECT_EQ(Client::released, 3);
}

// The worker thread against an audio side on another thread (meant for ThreadSanitizer): jobs
// posted while others run come back complete and in order.
TEST(BackgroundWorker, WorkerThreadAndAudioSide)
{
    CurveTable table;
    BackgroundWorker worker(table);
    worker.start();
    ASSERT_TRUE(worker.isRunning());
    Client client;
    constexpr int kJobs = 2000;
    int posted = 0;
    while (static_cast<int>(client.results.size()) < kJobs)
    {
        if (posted < kJobs && worker.post(client.job(1 + posted % 7, posted)))
            ++posted;
        worker.deliverResults();
    }
    worker.stop();
    for (int i = 0; i < kJobs; ++i)
    {
        ASSERT_EQ(client.results[static_cast<size_t>(i)], 1 + i % 7) << i;
        ASSERT_EQ(client.received[static_cast<size_t>(i)]->back(), (i % 7) * i) << i;
    }
}
