// What reading a content update costs through the bounded reader: the hostile updates it
// refuses against the built-in definition it reads (the reference, measured in the same run).
// Each case is a real update file (Base64 of an xml blob) in a temporary folder.
#include "plugin/content/BuiltInContent.h"
#include "engine/io/BoundedReader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
struct Run
{
    std::string text;
    int64_t times = 1;
};

// Streams the Base64 of the xml blob holding the text of `runs` into `file`.
void writeUpdate(const juce::File& file, const std::vector<Run>& runs)
{
    int64_t length = 0;
    for (const auto& r : runs)
        length += int64_t(r.text.size()) * r.times;
    file.deleteFile();
    juce::FileOutputStream out(file, 1 << 16);
    std::string pending;
    const auto put = [&](const char* data, size_t size, bool last)
    {
        pending.append(data, size);
        const size_t whole = last ? pending.size() : pending.size() / 3 * 3;
        if (whole >= (1 << 16) || last)
        {
            juce::Base64::convertToBase64(out, pending.data(), whole);
            pending.erase(0, whole);
        }
    };
    const uint32_t header[2] = {juce::ByteOrder::swapIfBigEndian(uint32_t(0x21324356)),
                                juce::ByteOrder::swapIfBigEndian(uint32_t(length))};
    put(reinterpret_cast<const char*>(header), sizeof(header), false);
    for (const auto& r : runs)
        for (int64_t i = 0; i < r.times; ++i)
            put(r.text.data(), r.text.size(), false);
    put("", 1, true);
}

// The files of one run, removed at exit.
struct Folder
{
    juce::File dir = juce::File::createTempFile("corvane-reader-bench");
    Folder() { dir.createDirectory(); }
    ~Folder() { dir.deleteRecursively(); }
};

const juce::File& folder()
{
    static const Folder f;
    return f.dir;
}

juce::File update(const char* name, const std::vector<Run>& runs)
{
    const auto f = folder().getChildFile(name);
    if (!f.existsAsFile())
        writeUpdate(f, runs);
    return f;
}

void readUpdate(benchmark::State& state, const juce::File& file, bool accepted)
{
    const auto size = file.getSize();
    for (auto _ : state)
    {
        BoundedReader::Refusal why = BoundedReader::Refusal::none;
        auto xml = BoundedReader::readBase64XmlBlobFile(file, {}, &why);
        if ((xml != nullptr) != accepted)
            state.SkipWithError(BoundedReader::describe(why));
        benchmark::DoNotOptimize(xml);
    }
    state.counters["file_MB"] = double(size) / 1e6;
}

std::string builtInText()
{
    const juce::String base64 = builtin_content::text();
    juce::MemoryOutputStream blob;
    juce::Base64::convertFromBase64(blob, base64);
    return std::string(static_cast<const char*>(blob.getData()) + 8, blob.getDataSize() - 9);
}
} // namespace

// The reference: the built-in definition, read and parsed.
static void BM_ReadBuiltInDefinition(benchmark::State& state)
{
    readUpdate(state, update("builtin.txt", {{builtInText()}}), true);
}
BENCHMARK(BM_ReadBuiltInDefinition)->Unit(benchmark::kMillisecond);

static void BM_RefuseNested(benchmark::State& state)
{
    const auto levels = state.range(0);
    const auto name = "nested" + std::to_string(levels) + ".txt";
    readUpdate(state, update(name.c_str(), {{"<a>", levels}, {"</a>", levels}}), false);
}
BENCHMARK(BM_RefuseNested)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_RefuseAttribute150MiB(benchmark::State& state)
{
    readUpdate(state,
               update("attribute.txt", {{"<XKZ H=\""}, {std::string(1 << 20, 'x'), 150}, {"\"/>"}}),
               false);
}
BENCHMARK(BM_RefuseAttribute150MiB)->Unit(benchmark::kMillisecond);

static void BM_RefuseEmptyElements2000000(benchmark::State& state)
{
    readUpdate(state, update("empty.txt", {{"<XKZ>"}, {"<a/>", 2000000}, {"</XKZ>"}}), false);
}
BENCHMARK(BM_RefuseEmptyElements2000000)->Unit(benchmark::kMillisecond);

// The dearest refusal: a text at the size bound, read, decoded and scanned to its last byte.
static void BM_RefuseUnclosedAtTheSizeBound(benchmark::State& state)
{
    const size_t filler = BoundedReader::Limits{}.maxTextBytes - 20;
    readUpdate(state, update("unclosed.txt", {{"<XKZ>"}, {std::string(filler, 'x')}, {"<a"}}),
               false);
}
BENCHMARK(BM_RefuseUnclosedAtTheSizeBound)->Unit(benchmark::kMillisecond);
