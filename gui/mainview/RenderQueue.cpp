/*
 * Takes the pending records off the queue and applies them to the elements in one go. Three passes
 * over the batch come first: find the last list, count the updates that follow it per element, and
 * fold repeated updates into the newest. What survives is then applied in push order, with lists
 * and shapes handed over to the elements.
 */
#include "gui/mainview/RenderQueue.h"

#include <array>

void drainRenderQueue(RenderQueue& queue, DisplayElements& elements)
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
        // A missing or oversized list leaves the size as it was.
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
        // Backwards, so the first match is the newest. If update 3 has no shape and update 1 has
        // one, 3 stays and takes that shape; older records become null entries.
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
        // Already merged into a newer update above.
        if (r == nullptr)
            continue;
        if (r->kind == RenderQueueRecord::elementList)
            elements.installList(std::move(r->list));
        else if (r->kind == RenderQueueRecord::elementUpdate)
            elements.applyUpdate(r->elementIndex, r->gridX, r->gridY, r->shapeCount, r->value,
                                 r->outValue, r->followValue, std::move(r->shape),
                                 r->runState.get());
        // Frees the record before the next is applied.
        r.reset();
    }
}
