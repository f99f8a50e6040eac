// The preset bar's rescan of the preset folder on the message thread: the 137 factory presets
// and 500 more in ten sub-folders, each file read whole to check its header and find its tag.
// The reference, in the same loop, is reading the same files whole through the bounded reader
// and nothing else: counter "ratio" is the rescan over that bare read.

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
} // namespace
