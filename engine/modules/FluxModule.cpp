/*
 * Records the input into a GrainBufferEngine, lets it cut or refresh a grain, and replaces the
 * block with that grain played at a quantised pitch. The order in process matters: the dry copy is
 * taken and the history written while left and right still hold input, then comes capture, then
 * render overwrites them. Noise, the one-time ramp, the dry/wet mix and the on/off fade follow in
 * turn.
 */
#include "engine/modules/FluxModule.h"

#include "engine/modules/PitchedModulator.h"
#include "engine/modules/TandrelModule.h"
#include "engine/shapes/ChoiceQuantize.h"

#include <algorithm>

namespace
{
const int32_t noTriggers[67] = {};
}

FluxModule::FluxModule(double r, CurveTable*)
    : rate(r), grains(std::make_unique<GrainBufferEngine>(GrainBufferEngine::Variant::normalised))
{
    grains->reset(rate, 1.0 / rate);
}

void FluxModule::setSampleRate(double r)
{
    rate = r;
    grains->reset(rate, 1.0 / rate);
}

void FluxModule::process(float* left, float* right, const int32_t* triggers,
                         const float* noteValues, int32_t noteVaries, const float* pitchValues,
                         int32_t pitchVaries, const float* noiseValues, int32_t noiseVaries,
                         const float* lrValues, int32_t lrVaries, const float* fluxValues,
                         const float* volumeValues, int32_t, int32_t trigs, int32_t, int32_t scale,
                         const float* dryWetValues, int32_t dryWetVaries, bool on, int32_t n)
{
    using namespace modules;
    if (n < 1 || n > maxModuleBlock)
        return;
    // A constant fully dry setting leaves before the history is written and before the fade moves,
    // so both stand still meanwhile.
    if (dryWetValues[0] == 0.0f && dryWetVaries == 0)
        return;
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    std::copy(left, left + n, dryL);
    std::copy(right, right + n, dryR);

    // The mode is the FLUX one from the first block on, which ramps in.
    bool rampIn = false;
    if (mode != modeFlux && pending)
    {
        mode = modeFlux;
        pending = false;
        rampIn = true;
    }

    const int32_t* flags = triggers != nullptr ? triggers : noTriggers;
    const int32_t mask = TandrelModule::triggerMask(trigs);
    const bool triggered = hasTrigger(flags, mask);
    float pitchValue = pitchValues[0];
    if (pitchVaries != 0)
        pitchValue = triggered ? pitchValues[triggerOffset(flags, mask, n)] : pitchValues[n - 1];

    const double note = quantizeChoiceIndex(paramLast(noteValues, noteVaries, n), 128);
    const double c = quantizePitch(pitch, note, pitchValue, scale, 0);
    const float v = paramLast(lrValues, lrVaries, n);
    const float e = spreadFactor(1.0f - v);
    const float d = spreadFactor(v);

    // A scale holds the pitch between the grid ticks.
    if (scale == scaleOff || held < 0.0 || hasTrigger(flags, gridTickFlag))
        held = c;
    // The negative start value of held lets the first block through the test above, so a pitch is
    // set even without a grid tick.
    const double h = held;

    grains->writeInput(left, right, n);
    if (h >= 1.0)
    {
        if (triggered)
            grains->capture(h, triggerOffset(flags, mask, n), 1.0f);
        else
        {
            // Flux 0.5 gives 0.0625 * 0.25 = 0.015625 and flux 1 gives 0.25. Staying below 1
            // matters, since capture takes 1 as a new cut.
            const float flux = fluxValues[0];
            grains->capture(h, 0, flux * flux * flux * flux * 0.25f);
        }
    }
    // A step of 50 / rate per sample makes the slot crossfade last 20 ms, 882 samples at 44100 Hz.
    grains->render(left, right, n, h, e, d, float(50.0 / rate), volumeValues[0]);

    if (!(noiseValues[0] == 0.0f && noiseVaries == 0))
        blendNoise(left, right, n, noiseValues, noiseVaries, 1.0f, rng);

    if (rampIn)
        for (int32_t k = 0; k < n; ++k)
        {
            // The gain ends at exactly 1, so the next block joins without a step: with n = 64 it
            // climbs from 1/64 to 64/64.
            const float g = float(k + 1) / float(n);
            left[k] *= g;
            right[k] *= g;
        }

    if (!(dryWetValues[0] == 1.0f && dryWetVaries == 0))
        for (int32_t k = 0; k < n; ++k)
        {
            const float m = paramAt(dryWetValues, dryWetVaries, k);
            left[k] = twoSegmentWet(m) * left[k] + twoSegmentDry(m) * dryL[k];
            right[k] = twoSegmentWet(m) * right[k] + twoSegmentDry(m) * dryR[k];
        }

    if (fading)
        fade.crossfade(left, right, dryL, dryR, n, on);
}
