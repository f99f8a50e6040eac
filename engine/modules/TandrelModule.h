#pragma once

#include "engine/modules/PitchedModulator.h"

#include <cstdint>

class CurveTable;

// Effect type 15, "Tandrel 2": the ring/amp modulator with a noise blend on the modulator, a
// choice of the grid flag that cuts a grain, and a frequency factor from the parent node.
//
// Parameters: 0 "MOD", 1 "Root", 2 "O.Type", 3 "O.Noise", 4 "O.Sync", 5 "O.Vol", 6 "Trigs",
// 7 "Scale", 8 "Flux", 9 "Futur", 10 "AUTO", 11 "P.Pitch", 12 "P.L/R", 13 "P.Tune", 14 "P.Fine",
// 15 "Dry/Wet", 16 "On". "Futur", "AUTO", "P.Tune" and "P.Fine" have no effect.
class TandrelModule
{
public:
    static constexpr int32_t trigsChoiceCount = 14;

    TandrelModule(double rate, int32_t blockSize, CurveTable* curves);

    void setSampleRate(double rate) { core.setSampleRate(rate); }
    // The parent node's block result, set before every block; 0 means none.
    void setUpstreamValue(double v) { upstream = v; }
    double getUpstreamValue() const { return upstream; }

    void process(float* left, float* right, const int32_t* triggers, int32_t mode, float root,
                 int32_t oscType, const float* noiseValues, int32_t noiseVaries, bool sync,
                 const float* volumeValues, int32_t volumeVaries, int32_t trigs, int32_t scale,
                 float flux, float futur, bool autoSwitch, const float* pitchValues,
                 int32_t pitchVaries, const float* lrValues, int32_t lrVaries,
                 const float* tuneValues, int32_t tuneVaries, const float* fineValues,
                 int32_t fineVaries, const float* dryWetValues, int32_t dryWetVaries, bool on,
                 int32_t count);

    // The trigger flags that a "Trigs" choice cuts a grain on (0: none, blending only).
    static int32_t triggerMask(int32_t trigs);

    const modules::PitchedModulator& getCore() const { return core; }

private:
    modules::PitchedModulator core;
    double upstream = 0.0;
};
