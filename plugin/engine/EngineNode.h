#pragma once

#include <cstdint>
#include <vector>

class CurveTable;
class ShapeGeneratorEngine;
struct ParamMapEntry;

// A node of the processing tree. Until the tree is built from the content definition the root
// holds no generators, no unit and no children, so a pass leaves the audio as it is.
class EngineNode
{
public:
    EngineNode(int32_t idRk, int32_t idLv, int32_t idFx, CurveTable* table,
               std::vector<ShapeGeneratorEngine*>* engines,
               std::vector<ParamMapEntry*>* hostParameters);

    void prepare(double sampleRate, int latency);
    void setWaveformEnabled(bool enabled) { waveformEnabled = enabled; }

    int32_t idRk;
    int32_t idLv;
    int32_t idFx;
    double sampleRate = 0.0;
    bool waveformEnabled = false;

private:
    CurveTable* curveTable;
    std::vector<ShapeGeneratorEngine*>* generatorEngines;
    std::vector<ParamMapEntry*>* hostParameters;
};
