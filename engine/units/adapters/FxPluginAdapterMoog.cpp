// The Moog LPF member of the adapter (type 76): the filter-mode form of process, shared with the
// built-in filter module's own ladder.
#include "engine/units/adapters/FxPluginAdapter.h"

#include "engine/units/adapters/FxEffectCall.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t gainOnlyMode = 10;
constexpr int32_t nbrFilterModes = 10;
// Effect parameters of the ladder that the adapter handles itself.
constexpr int32_t slotMode = 0;
constexpr int32_t slotCutoff = 2;
constexpr int32_t slotSideChainFm = 5;
constexpr int32_t slotSelfFm = 7;
constexpr int32_t slotSelfFmAmount = 8;
// The ladder runs 34 dB down (its saturation starts lower), its output comes back up by as much
// and the right way up: the ladder turns the signal over, which a Dry/Wet mix would hear as the
// low band cancelling.
constexpr float levelIn = 0.02f;
constexpr float levelOut = -50.0f;
// A cutoff move between the ends of two blocks beyond which the block's last value is sent too.
constexpr float cutoffJump = 0.4f;

bool heldAtZero(int32_t slot)
{
    return slot == slotSideChainFm || slot == slotSelfFm || slot == slotSelfFmAmount;
}

} // namespace

void FxPluginAdapter::processWithMode(float* left, float* right, int32_t mode,
                                      const FxParamBlock* inputs, int32_t nbrInputs,
                                      const FxParamBlock& dryWet, bool on, int32_t count)
{
    // A type whose effect is not built passes the audio through.
    if (count <= 0 || effect == nullptr)
        return;
    mode = std::clamp(mode, int32_t(0), gainOnlyMode);
    nbrInputs = std::clamp(nbrInputs, int32_t(0), std::min(maxInputs, traits.nbrSlots - 1));
    if (count <= maxBlock)
    {
        processModeChunk(left, right, mode, inputs, nbrInputs, dryWet, on, count);
        return;
    }
    inPieces(left, right, inputs, nbrInputs, dryWet, count,
             [&](float* l, float* r, const FxParamBlock* piece, const FxParamBlock& mix, int32_t n)
             { processModeChunk(l, r, mode, piece, nbrInputs, mix, on, n); });
}

void FxPluginAdapter::processModeChunk(float* left, float* right, int32_t mode,
                                       const FxParamBlock* inputs, int32_t nbrInputs,
                                       const FxParamBlock& dryWet, bool on, int32_t count)
{
    ModeState& ms = modeState;

    // A mode change: the old mode fades out in this block, the new one fades in in the next.
    // A change while a fade-in is still due gives a silent block and takes the new mode at
    // once, even while the adapter is off.
    int32_t blockMode = mode;
    if (ms.lastMode < 0)
        ms.lastMode = mode;
    else if (mode != ms.lastMode)
    {
        if (ms.fadeInPending)
        {
            ms.lastMode = mode;
            std::fill(left, left + count, 0.0f);
            std::fill(right, right + count, 0.0f);
            return;
        }
        ms.fadeOutPending = true;
        blockMode = ms.lastMode;
    }

    // A cutoff jump between the ends of two blocks.
    const FxParamBlock* cutoff = slotCutoff - 1 < nbrInputs ? &inputs[slotCutoff - 1] : nullptr;
    if (cutoff != nullptr && cutoff->values == nullptr)
        cutoff = nullptr;
    bool jump = false;
    float cutFirst = 0.0f, cutLast = 0.0f;
    if (cutoff != nullptr)
    {
        cutFirst = cutoff->values[0];
        cutLast = cutoff->varies != 0 ? cutoff->values[count - 1] : cutFirst;
        jump = cutoff->varies != 0 && std::fabs(ms.lastCutoff - cutLast) > cutoffJump;
        ms.lastCutoff = cutLast;
    }

    dry.setDelay(currentDryDelay());
    if (fade.idle(on))
    {
        dry.idle(left, right, count);
        return;
    }
    fade.start(on);

    // Dry/Wet 0 throughout the block, constant or not: the effect does not run.
    if (dryWet.values[0] == 0.0f &&
        (dryWet.varies == 0 ||
         std::all_of(dryWet.values, dryWet.values + count, [](float m) { return m == 0.0f; })))
    {
        dry.pass(left, right, count);
        return;
    }

    std::copy(left, left + count, dryL);
    std::copy(right, right + count, dryR);
    const bool fading = fade.active(on);
    // The ladder's delay does not depend on its settings: the dry signal is known before it runs.
    const float* mixDryL = dryL;
    const float* mixDryR = dryR;
    alignDry(mixDryL, mixDryR, count);

    if (blockMode == gainOnlyMode)
    {
        // The cutoff control as a squared gain; the effect does not run. The signal comes as
        // late as a filter mode's does, so that a change of mode keeps it in time.
        for (int32_t i = 0; i < count; ++i)
        {
            const float g = cutoff == nullptr     ? 1.0f
                            : cutoff->varies != 0 ? cutoff->values[i]
                                                  : cutFirst;
            left[i] = mixDryL[i] * g * g;
            right[i] = mixDryR[i] * g * g;
        }
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            inL[size_t(i)] = left[i] * levelIn;
            inR[size_t(i)] = right[i] * levelIn;
        }

        FxParamEvents batch(cachedValues.data(), events.data(), eventList.data());
        batch.offer(slotMode, float(blockMode) / float(nbrFilterModes - 1), false);
        for (int32_t slot = 1; slot <= nbrInputs; ++slot)
        {
            const FxParamBlock& in = inputs[slot - 1];
            if (heldAtZero(slot))
            {
                // Sent from a value of our own; the unit's arrays stay as they are.
                batch.offer(slot, 0.0f, false);
                continue;
            }
            if (in.values == nullptr)
                continue;
            if (slot == slotCutoff && jump)
                batch.send(slot, cutFirst);
            else
                batch.offer(slot, in.values[0], in.varies != 0);
        }
        // The effect heads straight for the block's last value; that is where it ends, so that
        // is what a following constant block is compared with. Every other event carries
        // timestamp 0: the list is in timestamp order as built.
        if (jump)
            batch.send(slotCutoff, cutLast, count - 1);

        runEffect(batch, count);
        for (int32_t i = 0; i < count; ++i)
        {
            left[i] = outL[size_t(i)] * levelOut;
            right[i] = outR[size_t(i)] * levelOut;
        }
    }

    // The mode ramps over the block.
    const float d = 1.0f / float(count);
    if (ms.fadeInPending)
    {
        float g = d;
        for (int32_t i = 0; i < count; ++i)
        {
            left[i] *= g;
            right[i] *= g;
            g = std::min(g + d, 1.0f);
        }
        ms.fadeInPending = false;
    }
    if (ms.fadeOutPending)
    {
        float g = 1.0f - d;
        for (int32_t i = 0; i < count; ++i)
        {
            left[i] *= g;
            right[i] *= g;
            g = std::max(g - d, 0.0f);
        }
        ms.lastMode = mode;
        ms.fadeInPending = true;
        ms.fadeOutPending = false;
    }

    mixAndFade(left, right, mixDryL, mixDryR, dryWet, on, fading, count);
}
