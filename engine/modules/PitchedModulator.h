#pragma once

#include "engine/modules/GrainBufferEngine.h"
#include "engine/modules/ModuleContract.h"
#include "engine/modules/NoiseBlend.h"
#include "engine/modules/PitchScale.h"
#include "engine/modules/SlotOscillatorBank.h"

#include <cstdint>
#include <memory>

namespace modules
{

// The modes of the ring/amp modulation and Tandrel modules.
enum PitchedMode : int32_t
{
    modeOff = 0,
    modeRing = 1,
    modeRingDown = 2, // one octave down
    modeFlux = 3,
    modeFluxDown = 4,
    modeOsc = 5,
    modeOscDown = 6,
    pitchedModeCount = 7
};

// The trigger flag of a grid tick that the ring/amp module's FLUX modes cut a grain on.
constexpr int32_t gridTickFlag = 0x100;

// One block of the pitched modulator, with its parameters already in the module's terms.
struct PitchedBlock
{
    const int32_t* triggers = nullptr; // 67 flags; null reads as none
    int32_t mode = 0;                  // requested mode, 0 to 6
    double note = 0.0;                 // 0 to 127
    double pitchValue = 0.5;           // 0 to 1: 96 semitones
    float spread = 0.5f;               // L/R value
    int32_t slot = 0;
    int32_t scale = 0;
    bool sync = false;
    float fluxAmount = 0.0f; // grain blend amount without a trigger
    int32_t triggerMask = 0; // flags that cut a grain
    const float* volume = nullptr;
    int32_t volumeVaries = 0;
    bool silentAtVolumeZero = false; // volume exactly 0 skips the modes' processing
    const float* noise = nullptr;    // null: no noise blend
    int32_t noiseVaries = 0;
    double frequencyFactor = 0.0; // 0: none
    const float* dryWet = nullptr;
    int32_t dryWetVaries = 0;
    bool on = true;
    int32_t count = 0;
};

// What the ring/amp modulation and Tandrel modules share: a modulator tuned to a note of a scale
// that ring-modulates the input with the slot oscillator bank, replaces it with the bank, or
// loops pitched grains cut from it, with a volume, a one-block ramp at mode changes (the old
// mode ramps out, then the new one in), the two-segment Dry/Wet law and the on/off fade. The
// bank runs only in the RING and OSC modes and the grain engine only in the FLUX modes, so each
// resumes where it stopped.
class PitchedModulator
{
public:
    static constexpr float noiseLevel = 0.17f;

    explicit PitchedModulator(double rate);
    PitchedModulator(const PitchedModulator&) = delete;
    PitchedModulator& operator=(const PitchedModulator&) = delete;

    // Fade steps and sync length of the bank, and a reset of the grain engine; tables stay.
    void setSampleRate(double rate);
    void process(float* left, float* right, const PitchedBlock& b);

    double getSampleRate() const { return rate; }
    int32_t getCommittedMode() const { return committed; }
    bool isChangePending() const { return pending; }
    float getFadeValue() const { return fade.value(); }
    const SlotOscillatorBank& getBank() const { return bank; }
    const GrainBufferEngine& getGrains() const { return *grains; }
    const PitchTables& getPitchTables() const { return pitch; }

private:
    enum class Ramp : uint8_t
    {
        none,
        in,
        out
    };

    void runFlux(float* left, float* right, const PitchedBlock& b, const int32_t* flags, double f,
                 float e, float d);
    void runBank(float* left, float* right, const PitchedBlock& b, int32_t mode, double f, float e,
                 float d);

    double rate;
    PitchTables pitch;
    SlotOscillatorBank bank;
    std::unique_ptr<GrainBufferEngine> grains;
    NoiseLcg rng;
    int32_t committed = -1;
    bool pending = true;
    OnOffFade fade;
    float dryL[maxModuleBlock] = {};
    float dryR[maxModuleBlock] = {};
};

// Octaves below the note of a mode, in semitones.
inline int32_t modeOctaveOffset(int32_t mode)
{
    return mode == modeRingDown || mode == modeFluxDown || mode == modeOscDown ? 12 : 0;
}

} // namespace modules
