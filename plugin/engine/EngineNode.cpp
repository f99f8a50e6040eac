#include "plugin/engine/EngineNode.h"

EngineNode::EngineNode(int32_t rk, int32_t lv, int32_t fx, CurveTable* table,
                       std::vector<ShapeGeneratorEngine*>* engines,
                       std::vector<ParamMapEntry*>* parameters)
    : idRk(rk), idLv(lv), idFx(fx), curveTable(table), generatorEngines(engines),
      hostParameters(parameters)
{
}

void EngineNode::prepare(double rate, int)
{
    sampleRate = rate;
}

double EngineNode::process(bool, const Position&, float*, float*, float*, float*, const float*,
                           const float*, TriggerWords&, bool*, juce::MidiBuffer&, int, int, float*,
                           int)
{
    return 0.0;
}

void EngineNode::syncTransport(const Position&, bool, bool) {}

void EngineNode::pollHostParameters(bool, bool) {}

void EngineNode::publishChanges(const Position&, int) {}

void EngineNode::postSelectedState(const int32_t*) {}

void EngineNode::collectPostedCommands(CommandBatch& list)
{
    moveCommandsTo(list);
}
