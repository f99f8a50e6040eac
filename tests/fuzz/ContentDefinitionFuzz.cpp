// libFuzzer target: the content-definition reader end to end. The input is the XML text of a
// definition; it travels in an xml blob as an update's does, through the bounded reader, into a
// root node that replaces its chain and structure from it, rebuilds, and runs a few sub-blocks.
// Besides the sanitizers' findings, a text the reader lets through must parse to a tree within
// the reader's own bounds: the scan and JUCE's parser must agree.
//
// Run: tools/scripts/fuzz-content.sh [seconds]

#include "engine/io/BoundedReader.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/TriggerWords.h"
#include "plugin/params/HostParameters.h"
#include "plugin/params/ParamMapEntry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Depth and element count of a tree, without recursion (the tree is what is checked).
void checkWithinLimits(const juce::XmlElement& root, const BoundedReader::Limits& limits)
{
    std::vector<std::pair<const juce::XmlElement*, int>> pending{{&root, 1}};
    int elements = 0;
    while (!pending.empty())
    {
        const auto [e, depth] = pending.back();
        pending.pop_back();
        if (e->isTextElement())
            continue;
        ++elements;
        if (depth > limits.maxDepth || elements > limits.maxElements ||
            e->getNumAttributes() > limits.maxAttributesPerElement)
        {
            std::fprintf(stderr, "accepted a tree beyond the limits: depth %d, %d elements\n",
                         depth, elements);
            std::abort();
        }
        for (const auto* child : e->getChildIterator())
            pending.emplace_back(child, depth + 1);
    }
}

// The spare generator engines a processor hands its tree; new for every input, so that no
// input sees what the tree of the one before left in them.
struct SpareEngines
{
    std::vector<std::unique_ptr<ShapeGeneratorEngine>> owned;
    std::vector<ShapeGeneratorEngine*> engines;

    explicit SpareEngines(CurveTable& table)
    {
        for (int i = 0; i < 18; ++i)
        {
            owned.push_back(std::make_unique<ShapeGeneratorEngine>());
            owned.back()->init(&table);
            engines.push_back(owned.back().get());
        }
    }
};

void runSubBlocks(EngineNode& root, int count)
{
    float left[64], right[64], dryLeft[64], dryRight[64];
    for (int i = 0; i < 64; ++i)
        left[i] = right[i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
    juce::AudioPlayHead::CurrentPositionInfo position;
    position.resetToDefault();
    position.isPlaying = true;
    TriggerWords triggers;
    juce::MidiBuffer midi;
    bool followHostStop = false;
    for (int b = 0; b < count; ++b)
    {
        std::copy(left, left + 64, dryLeft);
        std::copy(right, right + 64, dryRight);
        triggers.clear();
        float report = 0.0f;
        root.syncTransport(position, b == 0, b == 0);
        root.process(false, position, left, right, nullptr, nullptr, dryLeft, dryRight, triggers,
                     &followHostStop, midi, 0, 64, &report, 0);
        position.timeInSamples += 64;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CurveTable table; // built once: it is the dearest part, and evaluation only caches
    SpareEngines spare(table);
    const BoundedReader::Limits limits;

    std::string blob("VC2!\0\0\0\0", 8);
    const auto length = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        blob[size_t(4 + i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    blob.append(reinterpret_cast<const char*>(data), size);
    blob.push_back('\0');

    auto xml = BoundedReader::parseXmlBlob(blob.data(), blob.size(), limits);
    if (xml != nullptr)
        checkWithinLimits(*xml, limits);

    auto root = std::make_unique<EngineNode>(0, 0, -1, &table, &spare.engines, nullptr);
    root->prepare(44100.0, 0);
    if (root->loadDefinitionElement(xml.get(), &spare.engines))
    {
        root->rebuild(false);
        runSubBlocks(*root, 3);
    }
    std::vector<ParamMapEntry*>* parameters = root->hostParameters;
    root.reset();
    deleteUnregisteredHostParameters(parameters);
    return 0;
}
