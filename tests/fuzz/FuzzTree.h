// What the fuzz targets share: the spare generator engines a processor hands its tree, and a
// few sub-blocks of a steady tone through a root node.
#pragma once

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/TriggerWords.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fuzzsupport
{

// As many as a processor owns.
constexpr int numSpareEngines = 18;

struct SpareEngines
{
    std::vector<std::unique_ptr<ShapeGeneratorEngine>> owned;
    std::vector<ShapeGeneratorEngine*> engines;

    explicit SpareEngines(CurveTable& table)
    {
        for (int i = 0; i < numSpareEngines; ++i)
        {
            owned.push_back(std::make_unique<ShapeGeneratorEngine>());
            owned.back()->init(&table);
            engines.push_back(owned.back().get());
        }
    }
};

// count sub-blocks of 64 samples with the transport playing. resetFirst: the first sub-block
// also resets the tree (which clears every delay line); otherwise it only resynchronises.
inline void runSubBlocks(EngineNode& root, int count, bool resetFirst)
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
        root.syncTransport(position, b == 0, resetFirst && b == 0);
        root.process(false, position, left, right, nullptr, nullptr, dryLeft, dryRight, triggers,
                     &followHostStop, midi, 0, 64, &report);
        position.timeInSamples += 64;
    }
}

} // namespace fuzzsupport
