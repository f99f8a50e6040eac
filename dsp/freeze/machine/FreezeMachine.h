// The freeze machine of the effect types "Velmar" and "WOX Freeze Machine": a freeze amount
// sweeps a position from 0 to 4 across the four slots of a capture spectral freeze, and four
// spectral-freeze voices replay the frozen slots, one slot each, in a staggered crossfade with
// the dry input, with a scan gate that can chop the four slots in turn.
#pragma once

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "dsp/freeze/sfreeze/SpectralFreeze.h"

#include <array>
#include <cstdint>
#include <memory>

// A per-block input: one value per sample when varies is not 0, else values[0] for the block.
struct FreezeMachineArray
{
    const float* values = nullptr;
    int32_t varies = 0;

    float at(int i) const { return values[varies != 0 ? i : 0]; }
    bool isConstant(float v) const { return varies == 0 && values[0] == v; }
};

// What voice k does with its frozen slot (the unit's normalised values).
struct FreezeMachineSlotSettings
{
    float crystalAmount = 0.0f;
    float crystalRadius = 0.0f;
    float combNumber = 0.0f;
    float combMix = 0.0f;
};

// The inputs of one block, as the unit's parameters give them.
struct FreezeMachineInputs
{
    FreezeMachineArray freeze; // freeze amount, 0 to 1
    std::array<FreezeMachineSlotSettings, 4> slots{};
    std::array<FreezeMachineArray, 4> level{};
    float riseTime = 0.0f; // 0 to 1: the position climbs 0 to 4 in 8 x^4 + 0.05 s
    FreezeMachineArray scan;
    float scanShape = 0.0f; // 0: no scan gate
    FreezeMachineArray dryWet;
    bool on = true;
    int32_t count = 0;
};

// The capture instance as the engine runs it: a spectral freeze, which reports no capture value,
// so that the engine stays unarmed and its voices do not reach the output.
struct FreezeMachineCapture
{
    explicit FreezeMachineCapture(mfx::piapi::HostInterface& host) : freeze(host) {}
    void run(mfx::piapi::ProcInfo& proc) { freeze.process(proc); }

    mfx::pi::sfreeze::SpectralFreeze freeze;
};

// The engine for a capture class: one with a SpectralFreeze member `freeze` and run(ProcInfo&),
// which may leave a capture value other than 0 in the first sample of the signal array to arm
// the engine. FreezeMachine is the engine of the effect units; tests put a capture that
// reports a value in its place to drive the armed paths.
template <class Capture> class BasicFreezeMachine
{
public:
    static constexpr int nbrSlots = 4;
    static constexpr int blockLength = 64;
    static constexpr int nbrParams = mfx::pi::sfreeze::SpectralFreezeDesc::nbrParam;
    static constexpr int bufferLength = 1024;

    // Builds and resets the five spectral freezes; throws std::bad_alloc when memory runs out.
    explicit BasicFreezeMachine(double sampleRate);
    BasicFreezeMachine(const BasicFreezeMachine&) = delete;
    BasicFreezeMachine& operator=(const BasicFreezeMachine&) = delete;

    // Resets the five spectral freezes (their slots are cleared); the engine's own state stays.
    void setSampleRate(double rate);

    // The per-block context that a "Velmar" unit hands over right before each block; null as the
    // processor delivers it (and from construction on), which leaves the voices on their own
    // path.
    void setBlockContext(void* context) { blockContext = context; }
    void* getBlockContext() const { return blockContext; }

    // One block in place, in the unit's argument order. Returns 0.0.
    double process(float* left, float* right, const float* freeze, int32_t freezeVaries,
                   float crystalAmount0, float crystalRadius0, float combNumber0, float combMix0,
                   const float* level0, int32_t level0Varies, const float* level1,
                   int32_t level1Varies, const float* level2, int32_t level2Varies,
                   const float* level3, int32_t level3Varies, float riseTime, const float* scan,
                   int32_t scanVaries, float scanShape, float crystalAmount1, float crystalRadius1,
                   float combNumber1, float combMix1, float crystalAmount2, float crystalRadius2,
                   float combNumber2, float combMix2, float crystalAmount3, float crystalRadius3,
                   float combNumber3, float combMix3, const float* dryWet, int32_t dryWetVaries,
                   bool on, int32_t count);
    // The same with the inputs gathered. A block longer than 64 samples runs in pieces.
    double process(float* left, float* right, const FreezeMachineInputs& in);

    double getSampleRate() const { return sampleRate; }
    float getPosition() const { return position; }
    float getSlotTrigger(int k) const { return slotTrigger[k]; }
    bool isSlotActive(int k) const { return slotActive[k] != 0; }
    bool isArmed() const { return armed; }
    float getArmRamp() const { return armRamp; }
    float getOnFade() const { return onFade; }
    float getGateValue(int k) const { return gateValue[k]; }
    // The weights of the last block, with their per-sample flags.
    const float* getSlotGain(int k) const { return slotGain[k].data(); }
    bool isSlotGainPerSample(int k) const { return slotGainPerSample[k] != 0; }
    const float* getDryGain() const { return dryGain.data(); }
    bool isDryGainPerSample() const { return dryGainPerSample != 0; }
    const float* getGate(int k) const { return gateOut[k].data(); }
    bool isGateRamping(int k) const { return gateRamping[k] != 0; }
    // The output of voice k (c = 0 left, 1 right) in the last block in which it ran.
    const float* getVoiceOut(int k, int c) const { return voiceOut[c][k].data(); }

    Capture& getCapture() { return *capture; }
    const mfx::pi::sfreeze::SpectralFreeze& getVoice(int k) const { return *voices[k]; }

private:
    using Block = std::array<float, blockLength>;
    using Buffer = std::array<float, bufferLength>;

    void setRates(double rate);
    void processBlock(float* left, float* right, const FreezeMachineInputs& in);
    void movePosition(const FreezeMachineArray& freeze, float step, int n);
    void fadeInWetPath(float step, int n);
    void applyScanGate(const FreezeMachineArray& scan, float shape, const bool frozen[], int n);
    void runVoices(const FreezeMachineInputs& in, const bool frozen[], int n);
    void mixDry(float* left, float* right, int n);
    template <class Instance>
    void runInstance(Instance& instance, const float* inL, const float* inR, int n);

    mfx::PluginPoolHostMini host{-1};
    std::array<std::unique_ptr<mfx::pi::sfreeze::SpectralFreeze>, nbrSlots> voices;
    std::unique_ptr<Capture> capture;
    double sampleRate = 0.0;
    void* blockContext = nullptr;
    float onFade = 0.0f;

    alignas(16) std::array<std::array<Block, nbrSlots>, 2> voiceOut{};
    alignas(16) std::array<Block, 2> bus{};
    alignas(16) std::array<Block, nbrSlots> slotGain{};
    std::array<int32_t, nbrSlots> slotGainPerSample{};
    std::array<float, nbrSlots> gateValue{};
    alignas(16) std::array<Block, nbrSlots> gateTarget{};
    alignas(16) std::array<Block, nbrSlots> gateOut{};
    std::array<int32_t, nbrSlots> gateRamping{};
    std::array<int32_t, nbrSlots> gateTargetPerSample{};
    float gateSlew = 0.0f;
    alignas(16) std::array<Block, 2> inputCopy{};
    alignas(16) Block dryGain{};
    int32_t dryGainPerSample = 0;
    float fallStep = 0.0f;
    bool armed = false;
    float armRamp = 0.0f;
    float position = 0.0f;
    std::array<uint8_t, nbrSlots> slotActive{};
    std::array<float, nbrSlots> slotTrigger{};

    // The spectral-freeze calls' buffers: the signal array, the voices' silent input, the
    // capture's input and the output of every instance in turn.
    alignas(16) Buffer signalBuf{};
    alignas(16) std::array<Buffer, 2> voiceIn{};
    alignas(16) std::array<Buffer, 2> captureIn{};
    alignas(16) std::array<Buffer, 2> instOut{};

    std::array<mfx::piapi::PluginEvent, nbrParams> events{};
    std::array<const mfx::piapi::PluginEvent*, nbrParams> eventList{};
    std::array<float, nbrParams> paramValues{};
};

// The engine of the unit types "Velmar" and "WOX Freeze Machine".
class FreezeMachine final : public BasicFreezeMachine<FreezeMachineCapture>
{
public:
    using BasicFreezeMachine<FreezeMachineCapture>::BasicFreezeMachine;
};

extern template class BasicFreezeMachine<FreezeMachineCapture>;
