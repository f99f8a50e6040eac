// What the editor's commands cost the block that carries them out, against BM_ProcessorBlock, a
// whole 512-sample block through the processor in the same run (HostParameterBench.cpp); the
// counter "block_share" is the part of one 512-sample block at 44.1 kHz that the step takes.
// - BM_SettingCommandsInOneExchange: an exchange that takes 64 setting commands (grid, pencil,
//   snap) out of the inbound ring and carries them out.
// - BM_ControlGeneratorAttachAndDetach: the gate holder's part of attaching a modulation
//   generator to a control of the built-in definition's first structure generator and of
//   detaching it again: for each, the copy of the settings and the block-start swap of the tree
//   rebuilt on the message thread in between (not timed).
// - BM_LibraryEditSwap: the block-start part of inserting a shape into a library of four, made on
//   the message thread beforehand: the swap of the new library and the current shape followed.

#include "engine/shapes/Shape.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/engine/ControlGenerators.h"
#include "plugin/engine/NodeViewState.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr int commandsPerExchange = 64;

void countBlockShare(benchmark::State& state)
{
    state.counters["block_share"] =
        benchmark::Counter(double(state.iterations()) * blockSize / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SettingCommandsInOneExchange(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    const ShapeGenerator& g = *processor.root->structureGenerators->front();
    const GeneratorAddress a{g.data.ID_RK, g.data.ID_LV, g.data.ID_FX, g.data.ID_SG};
    const int32_t ids[] = {CommandId::setGridX, CommandId::setPencilMode, CommandId::setGridSnap,
                           CommandId::setGridY};
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < commandsPerExchange; ++i)
        {
            auto* r = new PostedCommand();
            r->kind = 1;
            r->id = ids[i % 4];
            r->address = a;
            r->ints[0] = i % 16;
            processor.fromEditor().push(r);
        }
        state.ResumeTiming();
        MessageScope scope(processor.commandExchange().gate());
        processor.commandExchange().exchangeCommands(true);
    }
    countBlockShare(state);
}
BENCHMARK(BM_SettingCommandsInOneExchange);

void BM_ControlGeneratorAttachAndDetach(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    const ShapeGenerator* owner = processor.root->structureGenerators->front();
    const GeneratorAddress a{owner->data.ID_RK, owner->data.ID_LV, owner->data.ID_FX,
                             owner->data.ID_SG};
    ExchangeGate& gate = processor.commandExchange().gate();
    for (auto _ : state)
        for (const bool attach : {true, false})
        {
            state.PauseTiming();
            auto rebuild =
                std::make_unique<control_generators::Rebuild>(*processor.root, a, SGC_RATE, attach);
            state.ResumeTiming();
            {
                MessageScope scope(gate);
                rebuild->copyLive();
            }
            state.PauseTiming();
            rebuild->build();
            state.ResumeTiming();
            {
                MessageScope scope(gate);
                rebuild->install(false);
            }
            state.PauseTiming();
            rebuild.reset(); // the replaced tree goes on the message thread
            processor.commandExchange().dropRepliesWithoutEditor();
            state.ResumeTiming();
        }
    countBlockShare(state);
}
BENCHMARK(BM_ControlGeneratorAttachAndDetach);

void BM_LibraryEditSwap(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    processor.prepareToPlay(rate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    ShapeGenerator& g = *processor.root->structureGenerators->front();
    const GeneratorAddress a{g.data.ID_RK, g.data.ID_LV, g.data.ID_FX, g.data.ID_SG};
    for (auto _ : state)
    {
        state.PauseTiming();
        processor.finishEngineWork();
        g.clearLibrary();
        for (int k = 0; k < 4; ++k)
            g.appendShape(std::make_unique<Shape>(Shape::makeDefault()));
        g.rebuildMorphTables();
        buffer.clear();
        processor.processBlock(buffer, midi); // audio runs: the work waits for the gate holder
        auto* r = new PostedCommand();
        r->kind = 1;
        r->id = CommandId::insertShape;
        r->address = a;
        r->ints[0] = 1;
        r->object = payloadObject(new ShapePayload(std::make_unique<Shape>(Shape::makeDefault())));
        processor.fromEditor().push(r);
        {
            MessageScope scope(processor.commandExchange().gate());
            processor.commandExchange().exchangeCommands(false);
        }
        processor.serviceEditorCommands();
        state.ResumeTiming();
        MessageScope scope(processor.commandExchange().gate());
        benchmark::DoNotOptimize(processor.commandExchange().gate().applyPostedWork());
    }
    countBlockShare(state);
    processor.finishEngineWork();
    processor.releaseResources();
}
BENCHMARK(BM_LibraryEditSwap);

} // namespace
