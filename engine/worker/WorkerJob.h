#pragma once

#include <cstdint>

class CurveTable;

// What a job may use on the worker thread besides its own copies.
struct WorkerContext
{
    // The worker's own table: evaluation writes the table's cache, so no other thread may use
    // this one.
    CurveTable& curves;
};

// One job of the background worker: a fixed-size record that the audio side posts, the worker
// runs and the audio side collects. It carries copies of everything it works on (small values
// inline, the rest in a payload that the job owns while it travels), so the worker never reads
// what the audio thread may change. See BackgroundWorker.h for the road it travels.
struct WorkerJob
{
    // Runs on the worker thread. May allocate and free; leaves what it made in the payload or
    // in `result`.
    using Work = void (*)(WorkerJob& job, WorkerContext& context);
    // Frees a payload; runs on the worker thread, or on the owner's when the worker goes.
    using Release = void (*)(void* payload);

    Work work = nullptr;       // null: the job only frees its payload
    Release release = nullptr; // how the payload is freed when its client does not take it
    void* payload = nullptr;   // owned by the job while it travels
    int32_t kind = 0;          // the client's own job kinds
    int32_t result = 0;        // set by work, for the client
    int64_t args[4] = {};      // small inputs, copied in
    int32_t slot = -1;         // the road's bookkeeping
};
