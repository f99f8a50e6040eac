// One tick of the editor's 1 ms timer: the replies of the processor taken out of their ring,
// dispatched to the GUI's components and freed. The reference is the tick's own period: the
// counter "share_of_1ms" is the time of one tick over 1 ms.
//
// Batches: "full" is the most one tick takes (16384 replies, the flood guard's limit) in the mix
// the engine's reports send (element updates with and without shapes, value texts, selection and
// glow, meters, a spectrum); "report" is what one report of a 64-element chain sends.

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/appdata/AppDataLocations.h"
#include "plugin/engine/NodeViewState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// The processor and editor keep their files in a temporary application-data folder.
struct TemporaryAppData
{
    juce::File root = juce::File::createTempFile("corvane-bench-appdata");
    TemporaryAppData()
    {
        root.createDirectory();
        setenv(AppDataLocations::rootVariable, root.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryAppData() { root.deleteRecursively(); }
};

PostedCommand* makeReply(int i, int elements)
{
    auto* r = new PostedCommand();
    const int element = i % elements;
    switch (i % 8)
    {
    case 0: // an element update with its shape and trigger record
    {
        r->id = ReplyId::generatorDisplay;
        auto shape = std::make_unique<Shape>();
        for (int s = 0; s < 8; ++s)
            shape->appendSegment({s / 8.0f, 0.0f, 0.5f, 0.5f, (s + 1) / 8.0f, 1.0f});
        r->object = payloadObject(new ShapePayload(std::move(shape)));
        r->extra = new TriggerRecord();
        r->ints[0] = element;
        break;
    }
    case 1:
    case 2: // position updates only
        r->id = ReplyId::generatorDisplay;
        r->ints[0] = element;
        r->values[0] = 0.5f;
        break;
    case 3:
        r->id = ReplyId::parameterText;
        r->ints[0] = element;
        r->block = makeTextBlock("-12.5 dB");
        break;
    case 4:
        r->id = ReplyId::generatorSelection;
        r->ints[0] = element;
        r->ints[1] = 1;
        break;
    case 5:
        r->id = ReplyId::elementGlow;
        r->ints[0] = element;
        break;
    case 6:
        r->id = i % 16 == 6 ? ReplyId::inputMeter : ReplyId::outputMeter;
        r->values[0] = 0.3f;
        r->values[1] = 0.4f;
        break;
    default:
    {
        r->id = ReplyId::spectrum;
        float bands[32] = {};
        r->object = makeSpectrumPayload(bands);
        break;
    }
    }
    return r;
}

void BM_EditorTick(benchmark::State& state)
{
    static TemporaryAppData appdata;
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder(processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<VexoAudioProcessorEditor&>(*editorHolder);
    auto& view = *editor.mainGui().mainView();
    const int replies = int(state.range(0));
    constexpr int elements = 64;

    for (auto _ : state)
    {
        state.PauseTiming();
        while (view.renderQueue().pop() != nullptr) // the render thread's part
        {
        }
        processor.lastBlockMs = juce::Time::getMillisecondCounter();
        for (int i = 0; i < replies; ++i)
            processor.toEditor().push(makeReply(i, elements));
        state.ResumeTiming();

        editor.timerCallback();
    }
    state.SetItemsProcessed(state.iterations() * replies);
    state.counters["share_of_1ms"] =
        benchmark::Counter(double(state.iterations()) * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    // The commands the ticks posted (the editor height) are the processor's to free.
    PostedCommand* r = nullptr;
    while (processor.fromEditor().pop(r))
        discardUnseenCommand(r);
    processor.editorBeingDeleted(editorHolder.get());
}
BENCHMARK(BM_EditorTick)
    ->Arg(0)
    ->Arg(64 * 3 + 4)
    ->Arg(16384)
    ->ArgNames({"replies"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
