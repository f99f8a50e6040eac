#include "engine/units/adapters/FxPluginAdapter.h"

#include "engine/units/FxTypeIds.h"
#include "engine/units/adapters/FxEffectCall.h"

#include <algorithm>

using mfx::piapi::PluginEvent;

FxAdapterTraits fxAdapterTraits(int32_t fxType)
{
    using namespace FxTypeId;
    // N and M of the adapter types in id order.
    static const int8_t slots[lastAdapter - firstAdapter + 1][2] = {
        {14, 14}, {7, 7}, {10, 10}, {4, 4},   {14, 14}, {3, 3},   {18, 18}, {1, 1},
        {18, 3},  {3, 3}, {3, 3},   {11, 11}, {8, 8},   {1, 1},   {20, 20}, {46, 26},
        {10, 10}, {9, 9}, {25, 25}, {15, 15}, {18, 18}, {2, 2},   {19, 19}, {7, 7},
        {5, 5},   {5, 5}, {2, 2},   {2, 2},   {20, 20}, {14, 14}, {13, 13}};
    FxAdapterTraits t;
    if (fxType < firstAdapter || fxType > lastAdapter)
        return t;
    t.nbrSlots = slots[fxType - firstAdapter][0];
    t.nbrInputs = slots[fxType - firstAdapter][1];
    // Flancho, Freeverb and Hyper Comb run even at a Dry/Wet of 0.
    t.dryWetBypass = !(fxType == woxFlancho || fxType == woxFreeverb || fxType == woxHyperComb);
    // The spectral freeze's output is raised by about 6 dB before the mix.
    t.wetGain = fxType == woxSpectralFreeze ? 2.0f : 1.0f;
    return t;
}

FxPluginAdapter::FxPluginAdapter(const FxAdapterTraits& t)
    : traits(t), inL(size_t(channelCapacity), 0.0f), inR(size_t(channelCapacity), 0.0f),
      outL(size_t(channelCapacity), 0.0f), outR(size_t(channelCapacity), 0.0f)
{
}

void FxPluginAdapter::finishConstruction(double rate)
{
    if (effect != nullptr)
    {
        int latency = 0;
        effect->reset(rate, maxBlock, latency);
        lastLatency = latency;
    }
    sampleRate = rate;
    fade.setValue(0.0f);
    const size_t n = size_t(std::max<int32_t>(traits.nbrSlots, 0));
    // Outside the normalised range, so the first block sends every driven parameter.
    cachedValues.assign(n, -1.0f);
    // One more than the slots: the Moog LPF member's second cutoff event.
    events.assign(n + 1, PluginEvent{});
    eventList.assign(n + 1, nullptr);
}

FxPluginAdapter::~FxPluginAdapter()
{
    effect.reset(); // before the host and the buffers it may still point into
}

void FxPluginAdapter::reset(double rate)
{
    if (effect == nullptr)
        return;
    int latency = 0;
    effect->reset(rate, maxBlock, latency);
    lastLatency = latency;
}

void FxPluginAdapter::process(float* left, float* right, const FxParamBlock* inputs,
                              int32_t nbrInputs, const FxParamBlock& dryWet, bool on, int32_t count)
{
    processFrom(left, right, inputs, 0, nbrInputs, dryWet, on, count);
}

void FxPluginAdapter::processFrom(float* left, float* right, const FxParamBlock* inputs,
                                  int32_t firstSlot, int32_t nbrInputs, const FxParamBlock& dryWet,
                                  bool on, int32_t count)
{
    // A type whose effect is not built passes the audio through.
    if (count <= 0 || effect == nullptr)
        return;
    if (count <= maxBlock)
    {
        processChunk(left, right, inputs, firstSlot, nbrInputs, dryWet, on, count);
        return;
    }
    nbrInputs = std::min(nbrInputs, maxInputs);
    inPieces(left, right, inputs, nbrInputs, dryWet, count,
             [&](float* l, float* r, const FxParamBlock* piece, const FxParamBlock& mix, int32_t n)
             { processChunk(l, r, piece, firstSlot, nbrInputs, mix, on, n); });
}

void FxPluginAdapter::processChunk(float* left, float* right, const FxParamBlock* inputs,
                                   int32_t firstSlot, int32_t nbrInputs, const FxParamBlock& dryWet,
                                   bool on, int32_t count)
{
    const float* const dryWetValues = dryWet.values;
    const int32_t dryWetVaries = dryWet.varies;

    // On/off gate. While off the dry delay still hears the input, so that it holds the last
    // samples when the effect comes back.
    dry.setDelay(currentDryDelay());
    if (fade.idle(on))
    {
        dry.idle(left, right, count);
        return;
    }
    fade.start(on);

    std::copy(left, left + count, dryL);
    std::copy(right, right + count, dryR);

    // Dry/Wet bypass: the effect does not run, the fade keeps its value. An effect that gives
    // its own dry signal runs at every Dry/Wet: that signal comes from its state, which a bypass
    // would leave behind the input.
    if (traits.dryWetBypass && hooks.phaseDry == nullptr && dryWetVaries == 0 &&
        dryWetValues[0] == 0.0f)
    {
        dry.pass(left, right, count);
        return;
    }

    const bool fading = fade.active(on);

    // One event per slot that varies or whose first value changed.
    const int32_t endSlot =
        std::min(firstSlot + nbrInputs, std::min(traits.nbrInputs, traits.nbrSlots));
    FxParamEvents batch(cachedValues.data(), events.data(), eventList.data());
    for (int32_t k = firstSlot; k < endSlot; ++k)
    {
        const FxParamBlock& in = inputs[k - firstSlot];
        if (in.values != nullptr)
            batch.offer(k, in.values[0], in.varies != 0);
    }

    std::copy(left, left + count, inL.data());
    std::copy(right, right + count, inR.data());
    runEffect(batch, count);

    const float g = traits.wetGain;
    if (g == 1.0f)
    {
        std::copy(outL.data(), outL.data() + count, left);
        std::copy(outR.data(), outR.data() + count, right);
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            left[i] = outL[size_t(i)] * g;
            right[i] = outR[size_t(i)] * g;
        }
    }
    const float* mixDryL = dryL;
    const float* mixDryR = dryR;
    alignDry(mixDryL, mixDryR, count);
    mixAndFade(left, right, mixDryL, mixDryR, dryWet, on, fading, count);
}

double FxPluginAdapter::currentDryDelay() const
{
    if (!hooks.alignDry || hooks.phaseDry != nullptr)
        return 0.0;
    return hooks.outputDelay != nullptr ? hooks.outputDelay(*effect) : double(lastLatency);
}

void FxPluginAdapter::alignDry(const float*& mixDryL, const float*& mixDryR, int32_t count)
{
    // The effect's delay as it stands after the block's events.
    dry.setDelay(currentDryDelay());
    if (hooks.alignDry && hooks.phaseDry != nullptr)
        dry.mixFrom(hooks.phaseDry(*effect, 0), hooks.phaseDry(*effect, 1), dryL, dryR, count);
    else if (dry.isDelayed())
        dry.mix(dryL, dryR, count);
    else
    {
        dry.idle(dryL, dryR, count);
        return;
    }
    mixDryL = dry.left();
    mixDryR = dry.right();
}

void FxPluginAdapter::runEffect(const FxParamEvents& batch, int32_t count)
{
    float* const dst[2] = {outL.data(), outR.data()};
    const float* const src[2] = {inL.data(), inR.data()};
    mfx::piapi::ProcInfo proc = fxProcInfo(dst, 2, src, 2, count, batch);
    effect->process(proc);
}

void FxPluginAdapter::mixAndFade(float* left, float* right, const float* mixDryL,
                                 const float* mixDryR, const FxParamBlock& dryWet, bool on,
                                 bool fading, int32_t count)
{
    const float* const dryWetValues = dryWet.values;
    const int32_t dryWetVaries = dryWet.varies;
    // Dry/Wet mix by the two-segment law; a constant 1 leaves the effect output alone.
    if (!(dryWetVaries != 1 && dryWetValues[0] == 1.0f))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const float m = dryWetVaries == 0 ? dryWetValues[0] : dryWetValues[i];
            const float wet = modules::twoSegmentWet(m);
            const float dry = modules::twoSegmentDry(m);
            left[i] = wet * left[i] + dry * mixDryL[i];
            right[i] = wet * right[i] + dry * mixDryR[i];
        }
    }

    if (fading)
        fade.crossfade(left, right, dryL, dryR, count, on);
}

bool FxPluginAdapter::getSpectrumBands(float* out32, bool& frozen)
{
    if (effect == nullptr || hooks.bands == nullptr)
        return false;
    if (fade.value() == 0.0f)
    {
        std::fill(out32, out32 + 32, 0.0f);
        frozen = hooks.firstSlotFrozen != nullptr && hooks.firstSlotFrozen(*effect);
        return true;
    }
    return hooks.bands(*effect, out32, frozen);
}
