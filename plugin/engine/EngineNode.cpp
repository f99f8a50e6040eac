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
