// One 10 ms tick of the main view with 255 elements, each with a flash to lower and a running
// generator to redraw, while a knob is dragged and every fade moves: the most one tick does
// without a menu. The reference is the tick's own period: the counter "share_of_10ms" is the
// time of one tick over 10 ms.

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shell/GuiClock.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
void BM_MainViewTick(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_OPENGL_FINAL_FX view;
    view.setVisible(true);
    std::vector<NodeViewState*> views;
    for (int i = 0; i < DisplayElements::maxElements; ++i)
    {
        auto* e = new NodeViewState();
        std::snprintf(e->finalLabel, sizeof(e->finalLabel), "E%d", i);
        e->viewKind = i % 2 == 0 ? DisplayElements::kindKnob : DisplayElements::kindShape;
        e->trigger.inputFlag = 1;
        views.push_back(e);
    }
    view.setElementList(views);
    view.drainRenderQueue();
    view.dragging = true;
    view.fineDrag = true;
    view.elements().activeElement = 0;
    for (int m = 0; m < 4; ++m)
        view.lockModeFlags[m] = m == 1;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < view.getNumElements(); ++i)
            view.elements().element(i)->flash = 3.0f;
        view.wheelIndicatorLevel = 4.0f;
        view.audioHintLevel = 1.0f;
        view.lockModeFades[1] = 0.0f;
        clock.advance(10);
        state.ResumeTiming();

        view.timerTick();
    }
    state.counters["share_of_10ms"] =
        benchmark::Counter(double(state.iterations()) * 1e-2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MainViewTick)->Unit(benchmark::kMicrosecond);
} // namespace
