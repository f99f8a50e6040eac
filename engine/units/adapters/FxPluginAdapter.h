#pragma once

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/PluginInterface.h"
#include "engine/modules/ModuleContract.h"
#include "engine/units/FxParamBlock.h"
#include "engine/units/adapters/FxDryDelay.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class FxParamEvents;

// What distinguishes the adapter types from one another (types 60 to 90).
struct FxAdapterTraits
{
    int32_t nbrSlots = 0;     // N: effect parameters the adapter may send
    int32_t nbrInputs = 0;    // M: inputs of process that feed slots 0 .. M - 1
    float wetGain = 1.0f;     // the effect's output is raised by this before the mix
    bool dryWetBypass = true; // a constant Dry/Wet of 0 skips the effect
};

// The traits of an adapter type; nbrSlots is 0 for an id outside 60 .. 90.
FxAdapterTraits fxAdapterTraits(int32_t fxType);

// What an adapter asks its effect beyond the effect interface: the spectral freeze's band
// display (type 89), and how late the effect's output is, with which the dry signal of the
// Dry/Wet mix is aligned.
struct FxEffectHooks
{
    bool (*bands)(mfx::piapi::PluginInterface& effect, float* out32, bool& frozen) = nullptr;
    bool (*firstSlotFrozen)(const mfx::piapi::PluginInterface& effect) = nullptr;
    // The dry signal meets the effect's output in time: delayed by outputDelay (in samples,
    // fractional, asked every block) or, without it, by the latency the effect reports; or, for
    // an effect whose output is an all-pass version of its input, it is that version as the
    // effect gives it for the block it just ran (phaseDry, channel 0 or 1).
    bool alignDry = false;
    double (*outputDelay)(const mfx::piapi::PluginInterface& effect) = nullptr;
    const float* (*phaseDry)(const mfx::piapi::PluginInterface& effect, int chn) = nullptr;
};

// Runs one mfx effect inside an effect unit in blocks of at most 64 samples: turns the unit's
// per-sample parameter arrays into parameter-change events (at most one per parameter and
// block, with the block's first value), and adds the unit's Dry/Wet mix (two-segment law) and
// the 200-sample on/off fade. Where the hooks ask for it, the dry signal of the mix is delayed
// as the effect delays its output, or is the effect's own dry signal; the on/off fade and a
// bypassed block keep the input as it is, and the block after (or into) a bypass glides between
// the two. An effect that gives its own dry signal is never bypassed. The unit builds one per
// adapter type through the type's binding (engine/units/bindings/AdapterBindings.h), which names
// the effect.
class FxPluginAdapter
{
public:
    static constexpr int32_t maxBlock = 64;
    static constexpr int32_t channelCapacity = 1024;

    // An adapter around the effect that the factory builds on the adapter's host (null: no
    // effect, the audio passes through), reset at the rate with blocks of 64.
    template <typename Factory>
    FxPluginAdapter(double sampleRate, const FxAdapterTraits& traits, Factory&& makeEffect,
                    FxEffectHooks effectHooks = {})
        : FxPluginAdapter(traits)
    {
        effect = makeEffect(static_cast<mfx::piapi::HostInterface&>(host));
        hooks = effectHooks;
        finishConstruction(sampleRate);
    }
    ~FxPluginAdapter();
    FxPluginAdapter(const FxPluginAdapter&) = delete;
    FxPluginAdapter& operator=(const FxPluginAdapter&) = delete;

    // New rate: only the effect is reset; the fade and the values last sent are kept.
    void reset(double sampleRate);

    // The block in place. inputs[k] feeds event slot k, for k below nbrInputs and the type's
    // input and slot counts; an input without values is never sent. A single value is handed
    // on as a block that does not vary. The unit passes at most 64 samples; a longer block runs
    // as 64-sample pieces.
    void process(float* left, float* right, const FxParamBlock* inputs, int32_t nbrInputs,
                 const FxParamBlock& dryWet, bool on, int32_t count);

    // The Moog LPF member (type 76), also the interface of the filter module's own ladder: the
    // filter mode (0 to 9 the effect's modes, 10 gain only: the cutoff control as a squared
    // gain) in place of input 0, inputs[k] feeding slot k + 1 (nine of them). A mode change
    // fades the old mode out over one block and the new one in over the next; the two FM
    // switches and the self-FM amount always reach the effect as 0; a cutoff jump of more than
    // 0.4 between block ends sends the block's last value too, at its last sample; a Dry/Wet
    // of 0 throughout the block skips the effect even when it varies.
    void processWithMode(float* left, float* right, int32_t mode, const FxParamBlock* inputs,
                         int32_t nbrInputs, const FxParamBlock& dryWet, bool on, int32_t count);

    // The Moog LPF member's mode state.
    struct ModeState
    {
        int32_t lastMode = -1; // none before the first block
        bool fadeInPending = true;
        bool fadeOutPending = false;
        float lastCutoff = 0.0f; // the cutoff's last value in the previous block
    };
    const ModeState& getModeState() const { return modeState; }

    // Type 89: the 32-band spectrum of the effect; zeros while the adapter is faded out.
    bool getSpectrumBands(float* out32, bool& frozen);

    float getFade() const { return fade.value(); }
    double getSampleRate() const { return sampleRate; }
    bool hasEffect() const { return effect != nullptr; }
    mfx::piapi::PluginInterface* getEffect() const { return effect.get(); }
    const FxAdapterTraits& getTraits() const { return traits; }
    float getCachedValue(int32_t slot) const { return cachedValues[size_t(slot)]; }
    int32_t getLastLatency() const { return lastLatency; }
    // The delay of the dry signal in the last block that mixed it, in samples.
    double getDryDelay() const { return dry.getDelay(); }
    // How late the effect's output comes now, as the dry signal of the mix takes it: what a
    // caller that mixes the adapter's output with its own dry signal delays that by.
    double getEffectDelay() const { return currentDryDelay(); }

private:
    explicit FxPluginAdapter(const FxAdapterTraits& traits);
    void finishConstruction(double sampleRate);
    void processFrom(float* left, float* right, const FxParamBlock* inputs, int32_t firstSlot,
                     int32_t nbrInputs, const FxParamBlock& dryWet, bool on, int32_t count);
    void processChunk(float* left, float* right, const FxParamBlock* inputs, int32_t firstSlot,
                      int32_t nbrInputs, const FxParamBlock& dryWet, bool on, int32_t count);
    void processModeChunk(float* left, float* right, int32_t mode, const FxParamBlock* inputs,
                          int32_t nbrInputs, const FxParamBlock& dryWet, bool on, int32_t count);
    // The effect over inL/inR into outL/outR with the block's events.
    void runEffect(const FxParamEvents& batch, int32_t count);
    // The Dry/Wet mix against the dry signal, then the on/off crossfade against dryL/dryR when
    // it is active.
    void mixAndFade(float* left, float* right, const float* mixDryL, const float* mixDryR,
                    const FxParamBlock& dryWet, bool on, bool fading, int32_t count);
    // The delay the dry signal of the mix takes now, 0 where the hooks ask for none or give the
    // effect's own dry signal.
    double currentDryDelay() const;
    // The dry signal of a block that mixes, from the block's input (dryL/dryR) after the effect
    // ran: the input as it is, or aligned with the effect's output (FxDryAlign).
    void alignDry(const float*& mixDryL, const float*& mixDryR, int32_t count);

    using AlignedBuffer = std::vector<float, fstb::AllocAlign<float, 16>>;
    static constexpr int32_t maxInputs = 64;
    // Runs a block longer than maxBlock as pieces of maxBlock samples, each with its own view
    // of the value arrays: f(left, right, inputs, dryWet, count) per piece.
    template <class F>
    static void inPieces(float* left, float* right, const FxParamBlock* inputs, int32_t nbrInputs,
                         const FxParamBlock& dryWet, int32_t count, F f)
    {
        FxParamBlock piece[maxInputs];
        nbrInputs = std::min(nbrInputs, maxInputs);
        for (int32_t done = 0; done < count; done += maxBlock)
        {
            for (int32_t k = 0; k < nbrInputs; ++k)
            {
                const FxParamBlock& in = inputs[k];
                piece[k] = {in.values != nullptr ? in.values + done * in.varies : nullptr,
                            in.varies};
            }
            const FxParamBlock mix{dryWet.values + done * dryWet.varies, dryWet.varies};
            f(left + done, right + done, piece, mix, std::min(maxBlock, count - done));
        }
    }

    // The host outlives the effect: declared first, destroyed last.
    mfx::PluginPoolHostMini host{-1};
    std::unique_ptr<mfx::piapi::PluginInterface> effect;
    double sampleRate = 0.0;
    modules::OnOffFade fade;
    FxAdapterTraits traits;
    FxEffectHooks hooks;
    int32_t lastLatency = 0;

    // The block's input: the dry signal of the mix and the input of the on/off crossfade.
    float dryL[maxBlock] = {};
    float dryR[maxBlock] = {};
    AlignedBuffer inL, inR, outL, outR;
    // The dry signal of the mix, aligned with the effect's output.
    FxDryAlign dry;

    ModeState modeState;

    std::vector<float> cachedValues;
    std::vector<mfx::piapi::PluginEvent> events;
    std::vector<const mfx::piapi::PluginEvent*> eventList;
};
