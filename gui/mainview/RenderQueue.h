#pragma once

#include "engine/shapes/Shape.h"
#include "gui/mainview/DisplayElements.h"
#include "plugin/commands/ExchangeGate.h"
#include "plugin/commands/PostedCommand.h"

#include <array>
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
// that list go, uncoalesced, to the list they were made for. Elements: DisplayElements, or any
// type with size(), installList and applyUpdate of the same form.
template <typename Elements> void drainRenderQueue(RenderQueue& queue, Elements& elements)
{
    const int64_t n = queue.size();
    if (n <= 0)
        return;

    std::vector<std::unique_ptr<RenderQueueRecord>> batch;
    batch.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i)
        if (auto r = queue.pop())
            batch.push_back(std::move(r));

    // The updates after the last list apply to the list current at that point: E is its size.
    int lastList = -1;
    int listSize = elements.size();
    for (size_t i = 0; i < batch.size(); ++i)
    {
        const RenderQueueRecord& r = *batch[i];
        if (r.kind != RenderQueueRecord::elementList)
            continue;
        lastList = int(i);
        if (r.list != nullptr && r.list->size() <= size_t(DisplayElements::maxElements))
            listSize = int(r.list->size());
    }

    std::array<int, DisplayElements::slotCount> counts{};
    for (size_t i = size_t(lastList + 1); i < batch.size(); ++i)
    {
        const RenderQueueRecord& r = *batch[i];
        if (r.kind == RenderQueueRecord::elementUpdate && r.elementIndex >= 0 &&
            r.elementIndex < DisplayElements::slotCount)
            ++counts[size_t(r.elementIndex)];
    }

    for (int j = 0; j < listSize && j < DisplayElements::slotCount; ++j)
    {
        if (counts[size_t(j)] < 2)
            continue;
        RenderQueueRecord* kept = nullptr;
        std::unique_ptr<Shape> shape;
        for (int i = int(batch.size()) - 1; i > lastList; --i)
        {
            auto& r = batch[size_t(i)];
            if (r == nullptr || r->kind != RenderQueueRecord::elementUpdate || r->elementIndex != j)
                continue;
            if (shape == nullptr && r->shape != nullptr)
                shape = std::move(r->shape);
            if (kept == nullptr)
                kept = r.get();
            else
                r.reset();
        }
        if (kept != nullptr && shape != nullptr)
            kept->shape = std::move(shape);
    }

    for (auto& r : batch)
    {
        if (r == nullptr)
            continue;
        if (r->kind == RenderQueueRecord::elementList)
            elements.installList(std::move(r->list));
        else if (r->kind == RenderQueueRecord::elementUpdate)
            elements.applyUpdate(r->elementIndex, r->gridX, r->gridY, r->shapeCount, r->value,
                                 r->outValue, r->followValue, std::move(r->shape),
                                 r->runState.get());
        r.reset();
    }
}
