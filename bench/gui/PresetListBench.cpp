// The preset bar's scans of the preset folder on the message thread, each file read whole to
// check its header and find its tag. The reference, in the same loop, is reading the same files
// whole through the bounded reader and nothing else: counter "ratio" is the scan over that bare
// read.
//   BM_ReloadPresetList: a rescan of the 137 factory presets and 500 more in ten sub-folders.
//   BM_FirstPresetScan: an editor's first scan (a new bar, empty folder groups) of 10 000 presets
//   in 20 sub-folders.

#include "engine/io/BoundedReader.h"
#include "gui/shell/VEXO_GUI_PRESET.h"
#include "plugin/presets/FactoryPresets.h"
#include "plugin/presets/PresetFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
// `count` presets of the factory set's lines in `perFolder`-sized sub-folders of root.
void writePresets(const juce::File& root, const char* stem, int count, int perFolder)
{
    const auto& table = factoryPresetTable();
    for (int i = 0; i < count; ++i)
    {
        const auto f = root.getChildFile("Pack " + juce::String(i / perFolder))
                           .getChildFile(stem + juce::String(i) + ".txt");
        f.create();
        f.replaceWithText(table.lines[1 + i % (table.count - 1)]);
    }
}

std::unique_ptr<VEXO_GUI_PRESET> barOn(const juce::File& root)
{
    auto bar = std::make_unique<VEXO_GUI_PRESET>();
    bar->setPresetNameBuffers("QELM Corvane");
    bar->setPresetsFolder(root);
    return bar;
}

// Times the scans of the bar that `barFor` gives for each iteration against the bare read of
// every ".txt" file below root, and sets the counters.
template <typename BarFor>
void timeScanAgainstRead(benchmark::State& state, const juce::File& root, BarFor barFor)
{
    juce::Array<juce::File> files;
    for (const auto& e : juce::RangedDirectoryIterator(root, true, "*.txt", juce::File::findFiles))
        files.add(e.getFile());
    double scanS = 0.0, readS = 0.0;
    int entries = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        VEXO_GUI_PRESET& bar = barFor();
        const auto t0 = clock::now();
        bar.reloadPresetList("INIT");
        const auto t1 = clock::now();
        size_t bytes = 0;
        for (const auto& f : files)
        {
            juce::MemoryBlock data;
            BoundedReader::readFile(f, preset_files::maxPresetFileBytes(), data);
            bytes += data.getSize();
        }
        benchmark::DoNotOptimize(bytes);
        const auto t2 = clock::now();
        scanS += std::chrono::duration<double>(t1 - t0).count();
        readS += std::chrono::duration<double>(t2 - t1).count();
        entries = bar.presetSelector->entries.size();
    }
    const double n = double(state.iterations());
    state.counters["files"] = double(files.size());
    state.counters["entries"] = double(entries);
    state.counters["scan_ms"] = 1e3 * scanS / n;
    state.counters["read_ms"] = 1e3 * readS / n;
    state.counters["ratio"] = scanS / readS;
}

void BM_ReloadPresetList(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto root = juce::File::createTempFile("corvane-bench-presets");
    root.createDirectory();
    installFactoryPresets(root);
    writePresets(root, "Extra ", 500, 50);
    const auto bar = barOn(root);
    timeScanAgainstRead(state, root, [&]() -> VEXO_GUI_PRESET& { return *bar; });
    root.deleteRecursively();
}
BENCHMARK(BM_ReloadPresetList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstPresetScan(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto root = juce::File::createTempFile("corvane-bench-first-scan");
    root.createDirectory();
    writePresets(root, "Take ", 10000, 500);
    std::unique_ptr<VEXO_GUI_PRESET> bar;
    timeScanAgainstRead(state, root, [&]() -> VEXO_GUI_PRESET& { return *(bar = barOn(root)); });
    root.deleteRecursively();
}
BENCHMARK(BM_FirstPresetScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
