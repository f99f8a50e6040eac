#pragma once

#include "engine/shapes/Shape.h"
#include "plugin/commands/ExchangeGate.h"
#include "plugin/commands/PostedCommand.h"

#include <cstdint>
#include <memory>

// One drawing update for an OpenGL view's render thread, which frees it after use.
struct RenderRecord
{
    static constexpr int32_t curve = 1;         // a shape to draw for an element
    static constexpr int32_t elementUpdate = 2; // an element's positions, shape and triggers

    int32_t kind = 0;
    int32_t ints[4] = {0, 0, 0, 0};
    float values[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<Shape> shape;
    std::unique_ptr<TriggerRecord> trigger;
};

// The lock-free queue from the message thread (push) to a view's render thread (pop). A record
// that does not fit is freed by push: the update is lost, nothing leaks.
class RenderQueue
{
public:
    static constexpr int64_t capacity = 32768;

    RenderQueue() = default;
    ~RenderQueue()
    {
        while (RenderRecord* r = ring.pop())
            delete r;
    }
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Takes the record; returns false (having freed it) when the queue is full.
    bool push(std::unique_ptr<RenderRecord> record)
    {
        if (!ring.push(record.get()))
            return false;
        record.release();
        return true;
    }

    std::unique_ptr<RenderRecord> pop() { return std::unique_ptr<RenderRecord>(ring.pop()); }

private:
    PointerRing<RenderRecord, capacity> ring;
};
