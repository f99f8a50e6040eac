#include "engine/worker/BackgroundWorker.h"

// Single-producer, single-consumer ring of job records, copied in and out. The counters only
// grow; each side publishes its own counter with release after touching the slot and reads the
// other side's with acquire before touching one.
struct BackgroundWorker::Ring
{
    static constexpr int64_t capacity = kMaxJobs;
    static constexpr int64_t mask = capacity - 1;
    static_assert((capacity & mask) == 0, "the ring's capacity is a power of two");

    bool push(const WorkerJob& job)
    {
        const int64_t w = write.load(std::memory_order_relaxed);
        if (w - read.load(std::memory_order_acquire) >= capacity)
            return false;
        slots[w & mask] = job;
        write.store(w + 1, std::memory_order_release);
        return true;
    }

    bool pop(WorkerJob& job)
    {
        const int64_t r = read.load(std::memory_order_relaxed);
        if (write.load(std::memory_order_acquire) - r < 1)
            return false;
        job = slots[r & mask];
        read.store(r + 1, std::memory_order_release);
        return true;
    }

    alignas(64) std::atomic<int64_t> write{0};
    alignas(64) std::atomic<int64_t> read{0};
    alignas(64) WorkerJob slots[capacity];
};

class BackgroundWorker::Thread : public juce::Thread
{
public:
    explicit Thread(BackgroundWorker& w) : juce::Thread("Corvane worker"), owner(w) {}

    void run() override
    {
        while (!threadShouldExit())
        {
            if (owner.drainRequests() == 0)
                wait(kIdleWaitMs);
        }
    }

private:
    BackgroundWorker& owner;
};

BackgroundWorker::BackgroundWorker(const CurveTable& table)
    : requests(std::make_unique<Ring>()), results(std::make_unique<Ring>()), curves(table)
{
    for (int i = 0; i < kMaxJobs; ++i)
        freeSlots[i] = kMaxJobs - 1 - i;
    freeCount = kMaxJobs;
}

BackgroundWorker::~BackgroundWorker()
{
    stop();
    freeWhatIsLeft();
}

void BackgroundWorker::start()
{
    if (thread == nullptr)
        thread = std::make_unique<Thread>(*this);
    if (!thread->isThreadRunning())
        thread->startThread();
}

void BackgroundWorker::stop()
{
    if (thread == nullptr)
        return;
    thread->signalThreadShouldExit();
    thread->notify();
    // A job is never cut short: a file being written is finished before the thread ends.
    thread->stopThread(-1);
    thread.reset();
}

bool BackgroundWorker::isRunning() const
{
    return thread != nullptr && thread->isThreadRunning();
}

int BackgroundWorker::runPending()
{
    if (isRunning())
        return 0;
    return drainRequests();
}

bool BackgroundWorker::post(WorkerJob job)
{
    if (freeCount == 0)
        return false;
    const int slot = freeSlots[--freeCount];
    slotClient[slot] = job.client;
    slotInUse[slot] = true;
    job.slot = slot;
    // Cannot fail: a slot is free, so fewer than kMaxJobs jobs travel.
    requests->push(job);
    return true;
}

bool BackgroundWorker::dispose(void* object, WorkerJob::Release release)
{
    if (object == nullptr || release == nullptr)
        return true;
    WorkerJob job;
    job.payload = object;
    job.release = release;
    return post(job);
}

void BackgroundWorker::cancel(const void* client)
{
    if (client == nullptr)
        return;
    for (int i = 0; i < kMaxJobs; ++i)
    {
        if (slotInUse[i] && slotClient[i] == client)
            slotClient[i] = nullptr;
    }
}

void BackgroundWorker::releaseSlot(int slot)
{
    slotInUse[slot] = false;
    slotClient[slot] = nullptr;
    freeSlots[freeCount++] = slot;
}

int BackgroundWorker::deliverResults()
{
    int done = 0;
    WorkerJob job;
    while (results->pop(job))
    {
        ++done;
        const int slot = job.slot;
        if (slot < 0 || slot >= kMaxJobs || !slotInUse[slot])
            continue; // not one of ours: nothing to give back
        if (slotClient[slot] != nullptr && job.deliver != nullptr)
            job.deliver(job);
        if (job.payload != nullptr && job.release != nullptr)
        {
            // Nobody took the payload: it goes back to be freed, in the same slot.
            job.work = nullptr;
            job.deliver = nullptr;
            slotClient[slot] = nullptr;
            requests->push(job);
            continue;
        }
        releaseSlot(slot);
    }
    return done;
}

void BackgroundWorker::runJob(WorkerJob& job)
{
    if (job.work != nullptr)
    {
        WorkerContext context{curves};
        job.work(job, context);
    }
    else if (job.payload != nullptr && job.release != nullptr)
    {
        job.release(job.payload);
        job.payload = nullptr;
    }
}

int BackgroundWorker::drainRequests()
{
    int done = 0;
    WorkerJob job;
    while (requests->pop(job))
    {
        runJob(job);
        // Cannot fail: the result ring holds as many jobs as can travel.
        results->push(job);
        ++done;
    }
    return done;
}

void BackgroundWorker::freeWhatIsLeft()
{
    // The clients are gone: nothing is delivered, every payload on the road is freed.
    WorkerJob job;
    for (Ring* ring : {requests.get(), results.get()})
    {
        while (ring->pop(job))
        {
            if (job.payload != nullptr && job.release != nullptr)
                job.release(job.payload);
        }
    }
}
