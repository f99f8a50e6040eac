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

namespace
{
void BM_ReloadPresetList(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto root = juce::File::createTempFile("corvane-bench-presets");
    root.createDirectory();
    installFactoryPresets(root);
    const auto& table = factoryPresetTable();
    for (int i = 0; i < 500; ++i)
    {
        const juce::String line = table.lines[1 + i % (table.count - 1)];
        const auto f = root.getChildFile("Pack " + juce::String(i / 50))
                           .getChildFile("Extra " + juce::String(i) + ".txt");
        f.create();
        f.replaceWithText(line);
    }
    juce::Array<juce::File> files;
    for (const auto& e : juce::RangedDirectoryIterator(root, true, "*.txt", juce::File::findFiles))
        files.add(e.getFile());

    VEXO_GUI_PRESET bar;
    bar.setPresetNameBuffers("QELM Corvane");
    bar.setPresetsFolder(root);
    double scanS = 0.0, readS = 0.0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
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
    }
    const double n = double(state.iterations());
    state.counters["files"] = double(files.size());
    state.counters["entries"] = double(bar.presetSelector->entries.size());
    state.counters["scan_ms"] = 1e3 * scanS / n;
    state.counters["read_ms"] = 1e3 * readS / n;
    state.counters["ratio"] = scanS / readS;
    root.deleteRecursively();
}
BENCHMARK(BM_ReloadPresetList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstPresetScan(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr int folders = 20, perFolder = 500;
    const auto root = juce::File::createTempFile("corvane-bench-first-scan");
    root.createDirectory();
    const auto& table = factoryPresetTable();
    juce::Array<juce::File> files;
    for (int i = 0; i < folders * perFolder; ++i)
    {
        const auto f = root.getChildFile("Pack " + juce::String(i / perFolder))
                           .getChildFile("Take " + juce::String(i) + ".txt");
        f.create();
        f.replaceWithText(table.lines[1 + i % (table.count - 1)]);
        files.add(f);
    }
    double scanS = 0.0, readS = 0.0;
    size_t entries = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        VEXO_GUI_PRESET bar;
        bar.setPresetNameBuffers("QELM Corvane");
        bar.setPresetsFolder(root);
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
        entries = size_t(bar.presetSelector->entries.size());
    }
    const double n = double(state.iterations());
    state.counters["files"] = double(files.size());
    state.counters["entries"] = double(entries);
    state.counters["scan_ms"] = 1e3 * scanS / n;
    state.counters["read_ms"] = 1e3 * readS / n;
    state.counters["ratio"] = scanS / readS;
    root.deleteRecursively();
}
BENCHMARK(BM_FirstPresetScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
