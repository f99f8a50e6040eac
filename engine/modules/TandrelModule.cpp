/*
 * Packs one block's parameters into a PitchedBlock and leaves the sound processing to the core.
 * The only state kept beside the core is the upstream value, set through setUpstreamValue before a
 * block and passed on as its frequency factor. The parameters of process without a name are
 * accepted and ignored.
 */
#include "engine/modules/TandrelModule.h"

#include "engine/shapes/ChoiceQuantize.h"

TandrelModule::TandrelModule(double rate, int32_t, CurveTable*) : core(rate) {}

int32_t TandrelModule::triggerMask(int32_t trigs)
{
    // 1 to 12: the grid ticks 0x4 to 0x2000; 13: an LFO's segment change.
    static const int32_t masks[trigsChoiceCount] = {0,   4,   8,    16,   32,   64,   128,
                                                    256, 512, 1024, 2048, 4096, 8192, 1};
    // Choices outside 0 to 13 are clamped so the index stays inside the table: -2 reads entry 0
    // (mask 0), 20 reads entry 13 (mask 1).
    return masks[trigs < 0 ? 0 : (trigs > trigsChoiceCount - 1 ? trigsChoiceCount - 1 : trigs)];
}

void TandrelModule::process(float* left, float* right, const int32_t* triggers, int32_t mode,
                            float root, int32_t oscType, const float* noiseValues,
                            int32_t noiseVaries, bool sync, const float* volumeValues,
                            int32_t volumeVaries, int32_t trigs, int32_t scale, float flux, float,
                            bool, const float* pitchValues, int32_t pitchVaries,
                            const float* lrValues, int32_t lrVaries, const float*, int32_t,
                            const float*, int32_t, const float* dryWetValues, int32_t dryWetVaries,
                            bool on, int32_t count)
{
    if (count < 1)
        return;
    using modules::paramLast;
    modules::PitchedBlock b;
    b.triggers = triggers;
    b.mode = mode;
    b.note = quantizeChoiceIndex(root, 128);
    b.pitchValue = paramLast(pitchValues, pitchVaries, count);
    b.spread = paramLast(lrValues, lrVaries, count);
    b.slot = oscType;
    b.scale = scale;
    b.sync = sync;
    // The fourth power leaves fine steps near zero: flux 0.5 gives 0.015625, flux 1 gives 0.25.
    b.fluxAmount = flux * flux * flux * flux * 0.25f;
    b.triggerMask = triggerMask(trigs);
    b.volume = volumeValues;
    b.volumeVaries = volumeVaries;
    b.noise = noiseValues;
    b.noiseVaries = noiseVaries;
    b.frequencyFactor = upstream;
    b.dryWet = dryWetValues;
    b.dryWetVaries = dryWetVaries;
    b.on = on;
    b.count = count;
    core.process(left, right, b);
}
