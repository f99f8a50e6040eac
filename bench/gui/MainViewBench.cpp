// The main view's render-thread work against its frame: a drain of a full render queue of
// element updates over 255 elements, installing a list of 255 elements, and the corner
// reduction of a long generated shape. Counter `frame_share`: the part of one 60 Hz frame
// (16.7 ms) it takes, measured in the same run (processor time).

#include "gui/mainview/DisplayElements.h"
#include "gui/mainview/RenderQueue.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>

namespace
{
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kElements = DisplayElements::maxElements;

// Builds three sine periods over x from 0 to 1 in n segments, with heights between 0.1 and 0.9.
// Neighbours meet exactly because one segment's end and the next one's start come from the same
// expression. With n = 16 the first segment runs from (0, 0.5) to about (0.0625, 0.87).
std::unique_ptr<Shape> wave(int n)
{
    auto s = std::make_unique<Shape>();
    for (int i = 0; i < n; ++i)
    {
        const float x0 = float(i) / float(n), x1 = float(i + 1) / float(n);
        s->segments.emplace_back(x0, 0.5f + 0.4f * std::sin(6.2831853f * 3.0f * x0), 0.5f, 0.5f, x1,
                                 0.5f + 0.4f * std::sin(6.2831853f * 3.0f * x1));
    }
    return s;
}

std::unique_ptr<DisplayElements::ElementList> list(int shapeSegments)
{
    auto l = std::make_unique<DisplayElements::ElementList>();
    for (int i = 0; i < kElements; ++i)
    {
        auto e = std::make_unique<NodeViewState>();
        // Every third element is of kind 9 and gets a shape, which makes 85 of the 255; the rest
        // carry only a label.
        e->viewKind = i % 3 == 0 ? 9 : 17;
        std::snprintf(e->finalLabel, sizeof(e->finalLabel), "E%d:SLAVE%d:", i, i % 32 + 1);
        if (e->viewKind == 9)
            e->shape = wave(shapeSegments);
        l->push_back(std::move(e));
    }
    return l;
}

void BM_DrainFullQueue(benchmark::State& state)
{
    DisplayElements elements;
    elements.installList(list(16));
    RenderQueue queue;
    std::clock_t spent = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Refilled to capacity outside the timing. Indices wrap after 255 records, and one record
        // in 64 carries a shape; as 64 and 255 share no factor, the shapes move across different
        // elements.
        for (int64_t k = 0; k < RenderQueue::capacity; ++k)
        {
            auto r = std::make_unique<RenderQueueRecord>();
            r->elementIndex = int(k % kElements);
            r->value = float(k) / float(RenderQueue::capacity);
            if (k % 64 == 0)
                r->shape = wave(16);
            queue.push(std::move(r));
        }
        state.ResumeTiming();
        const std::clock_t t = std::clock();
        drainRenderQueue(queue, elements);
        spent += std::clock() - t;
    }
    // Clock ticks become seconds per iteration, then a part of the frame: a mean drain of 5 ms
    // gives 0.3. The sum covers just the drain call, independently of the paused benchmark timer.
    state.counters["frame_share"] =
        double(spent) / CLOCKS_PER_SEC / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_DrainFullQueue)->Unit(benchmark::kMillisecond);

void BM_InstallList(benchmark::State& state)
{
    DisplayElements elements;
    std::clock_t spent = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The list is moved away by the install, so each iteration needs a new one.
        auto l = list(int(state.range(0)));
        state.ResumeTiming();
        const std::clock_t t = std::clock();
        elements.installList(std::move(l));
        spent += std::clock() - t;
    }
    state.counters["frame_share"] =
        double(spent) / CLOCKS_PER_SEC / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_InstallList)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReduceShapeToCorners(benchmark::State& state)
{
    const auto source = wave(1000);
    std::clock_t spent = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A fresh copy lets every iteration start from the full 1000 segments. Its destruction at
        // the end of the body falls within the benchmark's own time but outside frame_share.
        Shape s(*source);
        state.ResumeTiming();
        const std::clock_t t = std::clock();
        reduceShapeToCorners(s, DisplayElements::cornerThreshold);
        benchmark::DoNotOptimize(s.segments.data());
        spent += std::clock() - t;
    }
    state.counters["frame_share"] =
        double(spent) / CLOCKS_PER_SEC / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_ReduceShapeToCorners)->Unit(benchmark::kMicrosecond);
} // namespace
