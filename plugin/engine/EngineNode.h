#pragma once

#include "plugin/commands/PostCommand.h"
#include "plugin/engine/TriggerWords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

class CurveTable;
class ShapeGeneratorEngine;
struct ParamMapEntry;

// A node of the processing tree. Until the tree is built from the content definition the root
// holds no generators, no unit and no children, so a pass leaves the audio as it is.
class EngineNode : public POST_COMMAND
{
public:
    using Position = juce::AudioPlayHead::CurrentPositionInfo;

    EngineNode(int32_t idRk, int32_t idLv, int32_t idFx, CurveTable* table,
               std::vector<ShapeGeneratorEngine*>* engines,
               std::vector<ParamMapEntry*>* hostParameters);

    void prepare(double sampleRate, int latency);
    void setWaveformEnabled(bool enabled) { waveformEnabled = enabled; }

    double process(bool idle, const Position& position, float* left, float* right,
                   float* extraLeft, float* extraRight, const float* dryLeft,
                   const float* dryRight, TriggerWords& triggers, bool* followHostStop,
                   juce::MidiBuffer& midi, int offset, int count, float* report, int latency);
    void syncTransport(const Position& position, bool resync, bool reset);
    void pollHostParameters(bool restart, bool playing);
    void publishChanges(const Position& position, int selected);
    void postSelectedState(const int32_t selection[3]);
    void collectPostedCommands(CommandBatch& list);

    int32_t idRk;
    int32_t idLv;
    int32_t idFx;
    double sampleRate = 0.0;
    bool waveformEnabled = false;
    // Set when a command changed a generator's sync setting; the next block resets the tree.
    bool syncChanged = false;

private:
    CurveTable* curveTable;
    std::vector<ShapeGeneratorEngine*>* generatorEngines;
    std::vector<ParamMapEntry*>* hostParameters;
};
