// The shape editor's work on the message thread, against its 3 ms timer tick: one shape action
// on a 128-segment shape (the largest that DOUBLE and MIRROR take) and the display curve that
// every tick builds from the edited shape. Counter `tick_share`: the part of one tick it takes
// (processor time).

#include "engine/shapes/CurveTable.h"
#include "gui/mainview/DisplayCurve.h"
#include "gui/shapeeditor/CurveEditorModel.h"
#include "gui/shapeeditor/EditorSegment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace
{
constexpr double kTickSeconds = 0.003;

CurveTable& table()
{
    static CurveTable t;
    return t;
}

// A bent wave of n segments with a few selected points.
EditableShape benchShape(int n)
{
    EditableShape s;
    for (int k = 0; k < n; ++k)
    {
        const float a = static_cast<float>(k) / static_cast<float>(n);
        const float b = static_cast<float>(k + 1) / static_cast<float>(n);
        const auto f = [](float x)
        { return 0.5f + 0.4f * std::sin(9.0f * x) * std::cos(23.0f * x); };
        auto p = std::make_unique<EditableSegment>(a, f(a), 0.3f, 0.7f, b, f(b));
        seg::startSelected(*p) = k % 7 == 0;
        s.appendNode(std::move(p));
    }
    return s;
}

// The processor time of one iteration as a share of the tick; the machine is shared, so the
// processor time (this single thread's) is the fairer measure.
void setTickShare(benchmark::State& state, std::clock_t started)
{
    const double seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    state.counters["tick_share"] =
        seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) /
        kTickSeconds;
}

// One action per iteration on a fresh copy of the 128-segment shape (the copy is part of it, as
// the undo copy that every action saves is). Arg 1: on the block [0.25, 0.75].
void BM_ShapeAction128(benchmark::State& state)
{
    const int action = static_cast<int>(state.range(0));
    const bool block = state.range(1) != 0;
    const EditableShape source = benchShape(128);
    CurveEditorSeams seams;
    seams.clockSeed = [] { return std::int64_t(42); };
    CurveEditorModel editor(nullptr, GeneratorAddress::zero(), &table(), seams);
    editor.blockSelect = block;
    editor.selectionStart = block ? 0.25f : 0.0f;
    editor.selectionEnd = block ? 0.75f : 0.0f;
    const std::clock_t started = std::clock();
    for (auto _ : state)
    {
        editor.currentShape = std::make_unique<EditableShape>(source);
        editor.applyAction(*editor.currentShape, action);
        benchmark::DoNotOptimize(editor.currentShape->getNumNodes());
    }
    setTickShare(state, started);
}
BENCHMARK(BM_ShapeAction128)
    ->ArgNames({"action", "block"})
    ->ArgsProduct({{CurveEditorModel::smooth, CurveEditorModel::doubleUp,
                    CurveEditorModel::normalize, CurveEditorModel::mirror,
                    CurveEditorModel::flipVertical, CurveEditorModel::randomCurve,
                    CurveEditorModel::randomSequenceAction, CurveEditorModel::rollRight,
                    CurveEditorModel::chopGridX},
                   {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One tick's publish: a new display curve built from the edited shape.
void BM_DisplayCurveBuild(benchmark::State& state)
{
    const EditableShape source = benchShape(static_cast<int>(state.range(0)));
    const std::clock_t started = std::clock();
    for (auto _ : state)
    {
        auto curve = std::make_unique<DisplayCurve>();
        curve->setFromEditable(source);
        benchmark::DoNotOptimize(curve->points.data());
    }
    setTickShare(state, started);
}
BENCHMARK(BM_DisplayCurveBuild)->Arg(16)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
} // namespace

