#pragma once

#include "engine/units/FxServices.h"
#include "engine/units/FxUnitDsp.h"
#include "plugin/commands/PostCommand.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class CurveTable;
class ShapeGenerator;
struct ShapeGeneratorData;
class ShapeGeneratorEngine;

// The effect slot of an engine node: one effect type, chosen at construction by its id (0 to
// 91), the DSP object of that type and one shape generator per effect parameter. Every
// per-type step is a switch over the id (in FxUnitDsp); an id outside 0..91 gives a unit with
// no parameters and no DSP object that passes audio through. The posting base is the unit's
// queue of command records, which the engine node gathers every block (moveCommandsTo).
class FxUnit : public POST_COMMAND
{
public:
    // element may be null (a type-0 unit with ids 0). compact selects the attributes "A".."D"
    // and the generators' short keys.
    FxUnit(const juce::XmlElement* element, double sampleRate, int latency, bool compact,
           CurveTable* curves);
    // A stand-in of live for rebuilding the tree away from it: the same type and ids, no DSP
    // object, and parameter generators of its own (no shapes) with the settings parameterData
    // holds, one per generator of live, in order.
    FxUnit(const FxUnit& live, const ShapeGeneratorData* parameterData);
    ~FxUnit();
    FxUnit(const FxUnit&) = delete;
    FxUnit& operator=(const FxUnit&) = delete;

    // Makes the effect ready for a rate; creates the DSP object when it is missing.
    void prepare(double sampleRate, int latency, CurveTable* curves);
    // Clears the delay and reverb history of the types that have one.
    void resetEffect();

    int getParamCount() const;
    // Display name as UTF-8 into out (512 bytes); the empty string for an unknown id.
    void getTypeName(char* out) const;
    // Short name into out (16 bytes at least); see fxparams::shortName for the range rules.
    void getParamShortName(int index, char* out) const;
    float getParamDefault(int index) const;
    // Writes the starting settings of parameter index into the generator.
    void initParamGenerator(ShapeGenerator* generator, int index) const;

    void createParamGenerators();
    void createEffect(double sampleRate, int latency, CurveTable* curves);
    void setSampleRate(double sampleRate, int latency);

    // Runs the effect on the node's channels in place for count samples (1 to 64), with the
    // parameter values that the engines left for this sub-block. Returns the block result (the
    // freeze machines' value, else 0). An unprepared unit returns 0 and leaves the audio.
    // blockContext is the processor's per-block context, which the freeze engines of types 16
    // and 18 receive. midi is the host block's, offset the sub-block's first sample in it and
    // hostBlockLength its length (0: the sub-block ends the host block); type 9 adds to it.
    double processBlock(float* left, float* right, float* sideLeft, float* sideRight,
                        float* dryLeft, float* dryRight, int32_t* triggers,
                        const juce::AudioPlayHead::CurrentPositionInfo& transport,
                        bool* followHostTransport, bool playing, juce::MidiBuffer& midi,
                        int32_t offset, float* recordIndicator, int32_t count,
                        void* blockContext = nullptr, int32_t hostBlockLength = 0);

    // Lends the DSP object (and any made later by prepare) the processor's worker and export
    // places; where the tree is built, not per block.
    void attachServices(const FxServices& lent);

    // Creates and binds one engine per parameter generator; all takes ownership of them.
    void createParamRuntimes(std::vector<ShapeGeneratorEngine*>& all, CurveTable* curves);

    // A negative index gives generator 0, one past the end the last one; null without any.
    ShapeGenerator* getParamGenerator(int index) const;
    void setDoubleParam(double value) { upstreamValue = value; }
    bool getSpectrumBands(float* out, bool& frozen);

    // Generator link fix-ups when the tree's levels change.
    void shiftGeneratorLinks(int level);
    void replaceGeneratorLinks(int fromLevel, int fromSg, int toLevel, int toSg);

    int32_t rkId = 0;
    int32_t lvId = 0;
    int32_t fxId = 0;
    int32_t fxType = 0; // never changes after construction
    FxUnitDsp dsp;      // the DSP object of fxType
    int32_t paramCount = 0;
    std::vector<ShapeGenerator*> paramGenerators;    // owned, index = parameter index
    std::vector<ShapeGeneratorEngine*> paramEngines; // not owned; filled by the engine node
    double sampleRate = -1.0;
    int32_t blockLength = -1; // -1 until the first prepare: no block is processed before it
    int32_t latency = 0;
    bool waveformEnabled = false;
    double upstreamValue = 0.0;
    FxServices services;
};
