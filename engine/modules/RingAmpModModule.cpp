/*
 * Translates the effect's parameter blocks into one PitchedBlock and passes it to the shared
 * modulator, which does all the audio work. Parameters that need one value per block are reduced
 * to their first or last sample, while Volume and Dry/Wet go through as pointers. Noise and
 * frequency factor keep their defaults, which switch both off.
 */
#include "engine/modules/RingAmpModModule.h"

#include "engine/shapes/ChoiceQuantize.h"

RingAmpModModule::RingAmpModModule(double rate, int32_t, CurveTable*) : core(rate) {}

void RingAmpModModule::process(float* left, float* right, const int32_t* triggers,
                               const float* noteValues, int32_t noteVaries,
                               const float* pitchValues, int32_t pitchVaries,
                               const float* syncValues, int32_t, const float* lrValues,
                               int32_t lrVaries, const float* fluxValues, const float* volumeValues,
                               int32_t volumeVaries, int32_t mode, int32_t osc, int32_t scale,
                               const float* dryWetValues, int32_t dryWetVaries, bool on,
                               int32_t count)
{
    // An empty block has no last value to read.
    if (count < 1)
        return;
    using modules::paramLast;
    modules::PitchedBlock b;
    b.triggers = triggers;
    b.mode = mode;
    b.note = quantizeChoiceIndex(paramLast(noteValues, noteVaries, count), 128);
    b.pitchValue = paramLast(pitchValues, pitchVaries, count);
    b.spread = paramLast(lrValues, lrVaries, count);
    b.slot = osc;
    b.scale = scale;
    b.sync = syncValues[0] > 0.5f;
    const float flux = fluxValues[0];
    // The fourth power keeps the lower half of the knob subtle: 0.5 gives about 0.016, and 1 gives
    // 0.25.
    b.fluxAmount = flux * flux * flux * flux * 0.25f;
    b.triggerMask = modules::gridTickFlag;
    // Only the pointer is kept, and the core reads it sample by sample, so the values must stay
    // valid until the call returns.
    b.volume = volumeValues;
    b.volumeVaries = volumeVaries;
    b.silentAtVolumeZero = true;
    b.dryWet = dryWetValues;
    b.dryWetVaries = dryWetVaries;
    b.on = on;
    b.count = count;
    core.process(left, right, b);
}
