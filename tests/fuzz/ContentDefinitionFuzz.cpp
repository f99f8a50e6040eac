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
#include "tests/fuzz/FuzzTree.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CurveTable table; // built once: it is the dearest part, and evaluation only caches
    // New engines for every input, so that no input sees what the one before left in them.
    fuzzsupport::SpareEngines spare(table);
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
        fuzzsupport::runSubBlocks(*root, 3, true);
    }
    std::vector<ParamMapEntry*>* parameters = root->hostParameters;
    root.reset();
    deleteUnregisteredHostParameters(parameters);
    return 0;
}
