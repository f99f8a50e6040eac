#pragma once

#include "engine/shapes/Shape.h"
#include "gui/mainview/DisplayElements.h"
#include "plugin/commands/ExchangeGate.h"
#include "plugin/commands/PostedCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

// One change for the main view's render thread: a new element list or one element's update.
struct RenderQueueRecord
{
    static constexpr int32_t elementList = 0;
    static constexpr int32_t elementUpdate = 2;

    int32_t kind = elementUpdate;
    std::unique_ptr<DisplayElements::ElementList> list; // elementList
    int32_t elementIndex = -1;                          // elementUpdate, and all that follows
    int32_t gridX = 16;
    int32_t gridY = 16;
    int32_t shapeCount = 1;
    float value = 0.0f;
    float outValue = 0.0f;
    float followValue = 0.0f;
    std::unique_ptr<Shape> shape;
    std::unique_ptr<TriggerRecord> runState;
};

// The lock-free hand-over from the message thread (push) to an OpenGL view's render thread
// (pop), on the exchange's pointer ring. Whoever pops an object owns it; an object the ring
// refuses is freed by push: the change is lost, nothing leaks.
template <typename T> class RenderRing
{
public:
    static constexpr int64_t capacity = 32768;

    RenderRing() = default;
    // Only once the render thread has stopped: what it never took is freed here.
    ~RenderRing()
    {
        while (T* r = ring.pop())
            delete r;
    }
    RenderRing(const RenderRing&) = delete;
    RenderRing& operator=(const RenderRing&) = delete;

    bool push(std::unique_ptr<T> item)
    {
        if (!ring.push(item.get()))
            return false;
        item.release();
        return true;
    }
    std::unique_ptr<T> pop() { return std::unique_ptr<T>(ring.pop()); }
    int64_t size() const { return ring.size(); }

private:
    PointerRing<T, capacity> ring;
};

using RenderQueue = RenderRing<RenderQueueRecord>;

// Render thread: takes what is pending now (later pushes wait for the next frame) and applies
// it to the elements in push order. Of several updates of one element after the batch's last
// list, only the newest is applied, carrying the newest shape any of them brought; updates before
// that list go, uncoalesced, to the list they were made for.
void drainRenderQueue(RenderQueue& queue, DisplayElements& elements);
