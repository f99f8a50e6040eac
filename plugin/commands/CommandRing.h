#pragma once

#include "plugin/commands/PostedCommand.h"

#include <atomic>
#include <cstdint>

// Single-producer, single-consumer ring of record pointers. The counters only grow; the slot of
// counter c is c & mask. Each side publishes its own counter with release after touching the
// slot and reads the other side's with acquire before touching one.
class CommandRing
{
public:
    static constexpr int64_t capacity = 32768;
    static constexpr int64_t mask = capacity - 1;

    CommandRing() = default;
    CommandRing(const CommandRing&) = delete;
    CommandRing& operator=(const CommandRing&) = delete;

    // Producer side.
    bool push(PostedCommand* record)
    {
        const int64_t w = write.load(std::memory_order_relaxed);
        if (w - read.load(std::memory_order_acquire) >= capacity)
            return false;
        slots[w & mask] = record;
        write.store(w + 1, std::memory_order_release);
        return true;
    }

    int64_t freeSpace() const
    {
        return capacity -
               (write.load(std::memory_order_relaxed) - read.load(std::memory_order_acquire));
    }

    // Consumer side.
    bool pop(PostedCommand*& record)
    {
        const int64_t r = read.load(std::memory_order_relaxed);
        if (write.load(std::memory_order_acquire) - r < 1)
            return false;
        record = slots[r & mask];
        read.store(r + 1, std::memory_order_release);
        return true;
    }

    int64_t pending() const
    {
        return write.load(std::memory_order_acquire) - read.load(std::memory_order_relaxed);
    }

    // Counters for inspection; not for deciding what to touch.
    int64_t writeCount() const { return write.load(std::memory_order_acquire); }
    int64_t readCount() const { return read.load(std::memory_order_acquire); }

private:
    // Apart so that the two sides do not share a cache line.
    alignas(64) std::atomic<int64_t> write{0};
    alignas(64) std::atomic<int64_t> read{0};
    alignas(64) PostedCommand* slots[capacity] = {};
};
