/*
 * Moves jobs to a worker and back over two rings, one for each direction. A posted job takes a
 * slot number, is run by drainRequests on the worker thread (or through runPending), and is parked
 * in homeJobs by deliverResults until collect hands it out. The slot's atomic state settles by
 * compare-exchange whether a client collects or abandons a job, so its payload has one owner. The
 * plain free list has no lock and relies on a single audio-side thread.
 */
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
        // The difference is the number of filled slots: with w at 256 and read at 0 the ring is
        // full, and writing would overwrite slot 0 before it was read.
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
        // The mask wraps the growing counter: job 256 sits in slot 0 again. The copy must be
        // finished before read moves on, since that lets the producer reuse the slot.
        job = slots[r & mask];
        read.store(r + 1, std::memory_order_release);
        return true;
    }

    // Each counter is written by a different thread, so they sit 64 bytes apart to keep the two
    // from contending for one cache line.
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
            // Sleeps only after a pass that found nothing. The exit flag is not looked at while
            // the ring still has jobs.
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
    {
        slotState[i].store(kFree, std::memory_order_relaxed);
        // Filled backwards because post takes from the end: the first ticket is slot 0.
        freeSlots[i] = kMaxJobs - 1 - i;
    }
    freeCount = kMaxJobs;
}

BackgroundWorker::~BackgroundWorker()
{
    // The thread has to be gone first, because freeWhatIsLeft pops both rings and each allows one
    // consumer.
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
    // Ends the idle wait early. Jobs that are still queued when the loop exits stay in the ring
    // for a later start or for the destructor.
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
    // A second consumer on the request ring would break its single-consumer rule.
    if (isRunning())
        return 0;
    return drainRequests();
}

BackgroundWorker::Ticket BackgroundWorker::post(WorkerJob job)
{
    if (freeCount == 0)
        return kNoTicket;
    const int slot = freeSlots[--freeCount];
    // A job without work has no client to collect it, so it starts as kDisposing and its slot is
    // given back on return.
    slotState[slot].store(job.work != nullptr ? kTravelling : kDisposing,
                          std::memory_order_relaxed);
    job.slot = slot;
    // Cannot fail: a slot was free, so fewer than kMaxJobs jobs travel.
    requests->push(job);
    return slot;
}

bool BackgroundWorker::dispose(void* object, WorkerJob::Release release)
{
    if (object == nullptr || release == nullptr)
        return true;
    WorkerJob job;
    job.payload = object;
    job.release = release;
    return post(job) != kNoTicket;
}

bool BackgroundWorker::collect(Ticket ticket, WorkerJob& job)
{
    if (ticket < 0 || ticket >= kMaxJobs ||
        slotState[ticket].load(std::memory_order_acquire) != kHome)
        return false;
    // Copied to a local first, so the caller's job stays untouched if abandon wins the exchange
    // below.
    const WorkerJob home = homeJobs[ticket];
    int expected = kHome;
    if (!slotState[ticket].compare_exchange_strong(expected, kFree, std::memory_order_acq_rel))
        return false; // abandoned meanwhile: it is freed with the others
    job = home;
    job.slot = -1;
    freeSlots[freeCount++] = ticket;
    ++collected;
    return true;
}

void BackgroundWorker::abandon(Ticket ticket)
{
    if (ticket < 0 || ticket >= kMaxJobs)
        return;
    int state = slotState[ticket].load(std::memory_order_acquire);
    for (;;)
    {
        // A failed exchange reloads state and the loop decides again: if the job came home
        // meanwhile, the next pass takes the kHome branch.
        if (state == kTravelling)
        {
            if (slotState[ticket].compare_exchange_weak(state, kAbandoned,
                                                        std::memory_order_acq_rel))
                return;
        }
        else if (state == kHome)
        {
            if (slotState[ticket].compare_exchange_weak(state, kAbandonedHome,
                                                        std::memory_order_acq_rel))
            {
                // Raised after the state changes, so a scan already under way may subtract this
                // slot first and the count can dip below zero for a moment.
                abandonedHome.fetch_add(1, std::memory_order_release);
                return;
            }
        }
        else
            return; // nothing of the client's travels there
    }
}

void BackgroundWorker::giveBack(int slot)
{
    slotState[slot].store(kFree, std::memory_order_relaxed);
    freeSlots[freeCount++] = slot;
}

void BackgroundWorker::disposeAt(int slot, const WorkerJob& job)
{
    if (job.payload == nullptr || job.release == nullptr)
    {
        giveBack(slot);
        return;
    }
    // Back to the worker to be freed, in the same slot.
    WorkerJob disposal;
    disposal.payload = job.payload;
    disposal.release = job.release;
    disposal.slot = slot;
    // The slot is kept for the second trip, so the job still counts among the kMaxJobs and the
    // push has room.
    slotState[slot].store(kDisposing, std::memory_order_relaxed);
    requests->push(disposal);
}

int BackgroundWorker::deliverResults()
{
    int done = 0;
    WorkerJob job;
    while (results->pop(job))
    {
        ++done;
        const int slot = job.slot;
        if (slot < 0 || slot >= kMaxJobs)
            continue;
        int state = slotState[slot].load(std::memory_order_acquire);
        if (state == kTravelling)
        {
            // Stored before the state says kHome, so the parked copy is complete by then. The
            // exchange must be the strong form: a spurious failure would leave state at
            // kTravelling, match neither branch below and lose the slot. A real failure loads
            // kAbandoned, which the next test handles.
            homeJobs[slot] = job;
            if (slotState[slot].compare_exchange_strong(state, kHome, std::memory_order_acq_rel))
                continue;
        }
        if (state == kAbandoned)
            disposeAt(slot, job);
        else if (state == kDisposing)
            giveBack(slot);
    }
    // The counter spares each block a walk over all slots when no parked job was abandoned.
    if (abandonedHome.load(std::memory_order_acquire) > 0)
    {
        for (int slot = 0; slot < kMaxJobs; ++slot)
        {
            if (slotState[slot].load(std::memory_order_acquire) != kAbandonedHome)
                continue;
            abandonedHome.fetch_sub(1, std::memory_order_relaxed);
            disposeAt(slot, homeJobs[slot]);
        }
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
        // The record still travels back through the result ring; a pointer left here would be
        // freed a second time by freeWhatIsLeft.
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
    // The clients are gone: nothing is handed out, every payload on the road is freed.
    auto release = [](const WorkerJob& job)
    {
        if (job.payload != nullptr && job.release != nullptr)
            job.release(job.payload);
    };
    WorkerJob job;
    for (Ring* ring : {requests.get(), results.get()})
    {
        while (ring->pop(job))
            release(job);
    }
    for (int slot = 0; slot < kMaxJobs; ++slot)
    {
        const int state = slotState[slot].load(std::memory_order_acquire);
        // Other states are skipped because homeJobs is not cleared on collection: their entries
        // may be old copies whose payload now belongs to someone else or is already freed.
        if (state == kHome || state == kAbandonedHome)
            release(homeJobs[slot]);
        slotState[slot].store(kFree, std::memory_order_relaxed);
    }
}
