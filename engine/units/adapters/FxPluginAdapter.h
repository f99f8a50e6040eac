#pragma once

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/PluginInterface.h"
#include "engine/modules/ModuleContract.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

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

// Hooks of the spectral freeze's band display (type 89).
struct FxSpectrumHooks
{
    bool (*bands)(mfx::piapi::PluginInterface& effect, float* out32, bool& frozen) = nullptr;
    bool (*firstSlotFrozen)(const mfx::piapi::PluginInterface& effect) = nullptr;
};

// The effect of an adapter type built on the host, or null while the type's effect is not part
// of the build (the adapter then passes the audio through unchanged). Sets the spectrum hooks
// of the types that have a band display.
std::unique_ptr<mfx::piapi::PluginInterface>
createAdapterEffect(int32_t fxType, mfx::piapi::HostInterface& host, FxSpectrumHooks& hooks);

// One input of process: a value array with its varies flag (values null: no input).
struct FxAdapterInput
{
    const float* values = nullptr;
    int32_t varies = 0;
};

// Runs one mfx effect inside an effect unit in blocks of at most 64 samples: turns the unit's
// per-sample parameter arrays into parameter-change events (at most one per parameter and
// block, with the block's first value), and adds the unit's Dry/Wet mix (two-segment law) and
// the 200-sample on/off fade. The effect's reported latency is not compensated.
class FxPluginAdapter
{
public:
    static constexpr int32_t maxBlock = 64;
    static constexpr int32_t channelCapacity = 1024;

    // The adapter of an effect type, its effect reset at the rate with blocks of 64.
    FxPluginAdapter(double sampleRate, int32_t fxType);
    // An adapter around an effect built by the caller (the effect is given the adapter's host
    // through the factory callback, then reset at the rate).
    template <typename Factory>
    FxPluginAdapter(double sampleRate, const FxAdapterTraits& traits, Factory&& makeEffect,
                    FxSpectrumHooks hooks = {})
        : FxPluginAdapter(traits)
    {
        effect = makeEffect(static_cast<mfx::piapi::HostInterface&>(host));
        spectrum = hooks;
        finishConstruction(sampleRate);
    }
    ~FxPluginAdapter();
    FxPluginAdapter(const FxPluginAdapter&) = delete;
    FxPluginAdapter& operator=(const FxPluginAdapter&) = delete;

    // New rate: only the effect is reset; the fade and the values last sent are kept.
    void reset(double sampleRate);

    // The block in place. inputs[k] feeds event slot k, for k below nbrInputs and the type's
    // slot count. The unit passes at most 64 samples; a longer block runs as 64-sample pieces.
    void processBlock(float* left, float* right, const FxAdapterInput* inputs, int32_t nbrInputs,
                      const float* dryWetValues, int32_t dryWetVaries, bool on, int32_t count);

    // The unit's argument form: left, right, then the type's inputs, each a value array
    // followed by its varies flag, or a single float (sent as a constant array), then the
    // Dry/Wet array and its varies flag, the On switch and the sample count.
    template <typename... A> void process(float* left, float* right, A... args)
    {
        static_assert(sizeof...(A) >= 4, "Dry/Wet pair, On and count are needed");
        Token tokens[sizeof...(A)];
        int32_t n = 0;
        using expand = int[];
        (void)expand{0, (tokens[n++] = makeToken(args), 0)...};
        dispatchTokens(left, right, tokens, n);
    }

    // Type 89: the 32-band spectrum of the effect; zeros while the adapter is faded out.
    bool getSpectrumBands(float* out32, bool& frozen);

    float getFade() const { return fade.value(); }
    double getSampleRate() const { return sampleRate; }
    bool hasEffect() const { return effect != nullptr; }
    mfx::piapi::PluginInterface* getEffect() const { return effect.get(); }
    const FxAdapterTraits& getTraits() const { return traits; }
    float getCachedValue(int32_t slot) const { return cachedValues[size_t(slot)]; }
    int32_t getLastLatency() const { return lastLatency; }

private:
    struct Token
    {
        enum class Kind : uint8_t
        {
            pointer,
            integer,
            real,
            boolean
        };
        Kind kind;
        const float* ptr;
        int32_t integer;
        float real;
    };

    static Token makeToken(const float* p) { return {Token::Kind::pointer, p, 0, 0.0f}; }
    static Token makeToken(float* p) { return {Token::Kind::pointer, p, 0, 0.0f}; }
    static Token makeToken(std::nullptr_t) { return {Token::Kind::pointer, nullptr, 0, 0.0f}; }
    static Token makeToken(int32_t v) { return {Token::Kind::integer, nullptr, v, 0.0f}; }
    static Token makeToken(float v) { return {Token::Kind::real, nullptr, 0, v}; }
    static Token makeToken(double v) { return {Token::Kind::real, nullptr, 0, float(v)}; }
    static Token makeToken(bool v) { return {Token::Kind::boolean, nullptr, v ? 1 : 0, 0.0f}; }

    explicit FxPluginAdapter(const FxAdapterTraits& traits);
    void finishConstruction(double sampleRate);
    void dispatchTokens(float* left, float* right, const Token* tokens, int32_t n);
    void processChunk(float* left, float* right, const FxAdapterInput* inputs, int32_t nbrInputs,
                      const float* dryWetValues, int32_t dryWetVaries, bool on, int32_t count);

    using AlignedBuffer = std::vector<float, fstb::AllocAlign<float, 16>>;
    static constexpr int32_t maxInputs = 64;

    // The host outlives the effect: declared first, destroyed last.
    mfx::PluginPoolHostMini host{-1};
    std::unique_ptr<mfx::piapi::PluginInterface> effect;
    double sampleRate = 0.0;
    modules::OnOffFade fade;
    FxAdapterTraits traits;
    FxSpectrumHooks spectrum;
    int32_t lastLatency = 0;

    // The block's input: the dry signal of the mix and the input of the on/off crossfade.
    float dryL[maxBlock] = {};
    float dryR[maxBlock] = {};
    AlignedBuffer inL, inR, outL, outR;

    std::vector<float> cachedValues;
    std::vector<mfx::piapi::PluginEvent> events;
    std::vector<const mfx::piapi::PluginEvent*> eventList;

    // Single values handed on in place of an array.
    float singleValues[maxInputs] = {};
};
