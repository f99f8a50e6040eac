#pragma once

#include "engine/modules/GrainBufferEngine.h"
#include "engine/modules/ModuleContract.h"
#include "engine/modules/NoiseBlend.h"
#include "engine/modules/PitchScale.h"

#include <cstdint>
#include <memory>

class CurveTable;

// Effect type 11, "Flux": a pitched grain loop of the input, tuned to a note of a scale, cut on a
// chosen grid flag or refreshed by blending fresh input into the current grain, with its peak
// normalised by "Volume". A scale other than "Off" holds the pitch between grid ticks. White
// noise blends into the output.
//
// Parameters: 0 "Note", 1 "Pitch", 2 "OSC" (no effect), 3 "Noise", 4 "L/R", 5 "Trigs",
// 6 "Scale", 7 "Flux", 8 "Volume", 9 "Dry/Wet", 10 "On".
class FluxModule
{
public:
    // The curve table is kept by the unit's call but not used.
    FluxModule(double rate, CurveTable* curves);

    // Resets the grain engine (both grains are forgotten); the history stays.
    void setSampleRate(double rate);

    // Of "Flux" only values[0] is read, of "Volume" only values[0] (its varies flag is not).
    void process(float* left, float* right, const int32_t* triggers, const float* noteValues,
                 int32_t noteVaries, const float* pitchValues, int32_t pitchVaries,
                 const float* noiseValues, int32_t noiseVaries, const float* lrValues,
                 int32_t lrVaries, const float* fluxValues, const float* volumeValues,
                 int32_t volumeVaries, int32_t trigs, int32_t osc, int32_t scale,
                 const float* dryWetValues, int32_t dryWetVaries, bool on, int32_t count);

    double getSampleRate() const { return rate; }
    double getHeldFrequency() const { return held; }
    float getFadeValue() const { return fade.value(); }
    const GrainBufferEngine& getGrains() const { return *grains; }

private:
    double rate;
    modules::PitchTables pitch;
    double held = -10000000.0;
    int32_t mode = -1;
    bool pending = true;
    std::unique_ptr<GrainBufferEngine> grains;
    modules::NoiseLcg rng;
    modules::OnOffFade fade;
    float dryL[modules::maxModuleBlock] = {};
    float dryR[modules::maxModuleBlock] = {};
};
