/*
 * Turns one block of stereo input into the modulated, replaced or grain-looped output of the
 * requested mode, in place. process keeps an untouched copy of the input, settles which mode runs,
 * derives the frequency and hands over to runFlux or runBank. Volume, the mode ramp, Dry/Wet and
 * the on/off crossfade then follow in that order. The copy in dryL and dryR serves three readers:
 * the bank's sync detector, the Dry/Wet mix and the crossfade. The committed mode and its pending
 * flag carry a mode change over from one block to the next.
 */
#include "engine/modules/PitchedModulator.h"

#include <algorithm>
#include <cmath>

namespace modules
{
namespace
{
const int32_t noTriggers[67] = {};

// Tests one sample, so a single NaN or infinity silences only itself and not the rest of the
// block.
inline float finiteOrZero(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}
} // namespace

PitchedModulator::PitchedModulator(double r)
    : rate(r), bank(r),
      grains(std::make_unique<GrainBufferEngine>(GrainBufferEngine::Variant::aligned))
{
    grains->reset(rate, 1.0 / rate);
}

void PitchedModulator::setSampleRate(double r)
{
    rate = r;
    bank.setSampleRate(r);
    grains->reset(rate, 1.0 / rate);
}

void PitchedModulator::runFlux(float* left, float* right, const PitchedBlock& b,
                               const int32_t* flags, double f, float e, float d)
{
    const int32_t n = b.count;
    // A noise amount that is constantly 0 skips the blend, so rng does not advance for such
    // blocks.
    if (b.noise != nullptr && !(b.noise[0] == 0.0f && b.noiseVaries == 0))
        blendNoise(left, right, n, b.noise, b.noiseVaries, noiseLevel, rng);
    grains->writeInput(left, right, n);
    // Below 1 Hz nothing new is captured, but render still runs on what the grain engine holds.
    if (f >= 1.0)
    {
        // A trigger captures at its own offset in the block with full blend; without one the
        // capture starts at sample 0 with the caller's fluxAmount.
        if (hasTrigger(flags, b.triggerMask))
            grains->capture(f, triggerOffset(flags, b.triggerMask, n), 1.0f);
        else
            grains->capture(f, 0, b.fluxAmount);
    }
    grains->render(left, right, n, f, e, d, float(50.0 / rate));
}

void PitchedModulator::runBank(float* left, float* right, const PitchedBlock& b, int32_t mode,
                               double f, float e, float d)
{
    const int32_t n = b.count;
    // Converts Hz to table steps per sample for a 1024-sample table: 441 Hz at 44100 Hz gives
    // 10.24. The clamp also turns a frequency of 0 into a slow 0.01 steps.
    const double g = std::min(1023.0, std::max(0.01, f / rate * 1024.0));
    bank.run(pitch, b.slot, g, b.spread, e, d, b.sync, dryL, dryR, n);
    // The bank exposes its sums as const, so the noise is blended into a local copy.
    float sum[2][maxModuleBlock];
    std::copy(bank.sum(0), bank.sum(0) + n, sum[0]);
    std::copy(bank.sum(1), bank.sum(1) + n, sum[1]);
    if (b.noise != nullptr && !(b.noise[0] == 0.0f && b.noiseVaries == 0))
        blendNoise(sum[0], sum[1], n, b.noise, b.noiseVaries, noiseLevel, rng);
    if (mode == modeOsc || mode == modeOscDown)
        for (int32_t k = 0; k < n; ++k)
        {
            left[k] = 0.5f * sum[0][k];
            right[k] = 0.5f * sum[1][k];
        }
    else
        // A non-finite input sample modulates as silence.
        for (int32_t k = 0; k < n; ++k)
        {
            left[k] = finiteOrZero(left[k]) * sum[0][k];
            right[k] = finiteOrZero(right[k]) * sum[1][k];
        }
}

void PitchedModulator::process(float* left, float* right, const PitchedBlock& b)
{
    const int32_t n = b.count;
    // dryL, dryR and the sum buffers hold maxModuleBlock samples; a longer block is left as it
    // came.
    if (n < 1 || n > maxModuleBlock)
        return;
    // Fully dry output equals the input. Returning here also holds the fade and any mode change
    // where they are.
    if (b.dryWet[0] == 0.0f && b.dryWetVaries == 0)
        return;
    // Off counts as switched off only once it is both committed and requested, so the ramps into
    // and out of Off still get their blocks.
    const bool on = b.on && !(committed == modeOff && b.mode == modeOff);
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    std::copy(left, left + n, dryL);
    std::copy(right, right + n, dryR);

    Ramp ramp = Ramp::none;
    // A change takes two blocks: the first still runs the old mode and ramps it out, the second
    // commits the new mode and ramps it in. With committed at -1 and pending set at construction,
    // the very first block goes straight to the ramp in.
    if (b.mode != committed)
    {
        if (pending)
        {
            committed = b.mode;
            pending = false;
            ramp = Ramp::in;
        }
        else
        {
            pending = true;
            ramp = Ramp::out;
        }
    }
    const int32_t mode = committed;
    const int32_t* flags = b.triggers != nullptr ? b.triggers : noTriggers;

    if (mode >= modeRing && mode < pitchedModeCount)
    {
        double f = quantizePitch(pitch, b.note, b.pitchValue, b.scale, modeOctaveOffset(mode));
        // A factor from the parent node that is not a usable ratio counts as none.
        if (b.frequencyFactor != 0.0 && std::isfinite(b.frequencyFactor))
            f *= b.frequencyFactor;
        // Written as a negated comparison so that NaN becomes 0 along with negative values.
        if (!(f >= 0.0))
            f = 0.0;
        // The two channels use mirrored arguments, so a spread of 0.5 gives both the same factor.
        const float e = spreadFactor(1.0f - b.spread);
        const float d = spreadFactor(b.spread);
        if (b.silentAtVolumeZero && b.volume[0] == 0.0f && b.volumeVaries == 0)
        {
            std::fill(left, left + n, 0.0f);
            std::fill(right, right + n, 0.0f);
        }
        else if (mode == modeFlux || mode == modeFluxDown)
            runFlux(left, right, b, flags, f, e, d);
        else
            runBank(left, right, b, mode, f, e, d);
    }
    else if (b.silentAtVolumeZero && b.volume[0] == 0.0f && b.volumeVaries == 0)
    {
        std::fill(left, left + n, 0.0f);
        std::fill(right, right + n, 0.0f);
    }

    if (!(b.volume[0] == 1.0f && b.volumeVaries == 0))
        for (int32_t k = 0; k < n; ++k)
        {
            const float v = paramAt(b.volume, b.volumeVaries, k);
            left[k] *= v;
            right[k] *= v;
        }

    if (ramp != Ramp::none)
    {
        for (int32_t k = 0; k < n; ++k)
        {
            // With n = 4 the gains are 0.25, 0.5, 0.75, 1 going in and 0.75, 0.5, 0.25, 0 going
            // out, so the old mode ends exactly at 0 before the next block commits. Only the wet
            // signal is ramped, as the dry part is mixed in afterwards.
            const float up = float(k + 1) / float(n);
            const float g = ramp == Ramp::in ? up : 1.0f - up;
            left[k] *= g;
            right[k] *= g;
        }
    }

    if (!(b.dryWet[0] == 1.0f && b.dryWetVaries == 0))
        for (int32_t k = 0; k < n; ++k)
        {
            const float m = paramAt(b.dryWet, b.dryWetVaries, k);
            const float wet = twoSegmentWet(m);
            const float dry = twoSegmentDry(m);
            left[k] = wet * left[k] + dry * dryL[k];
            right[k] = wet * right[k] + dry * dryR[k];
        }

    if (fading)
        fade.crossfade(left, right, dryL, dryR, n, on);
}

} // namespace modules
