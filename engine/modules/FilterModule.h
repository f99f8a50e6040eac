#pragma once

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "engine/modules/ModuleContract.h"
#include "engine/modules/StateVariableFilter.h"
#include "engine/units/adapters/FxPluginAdapter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mfx::pi::colorme
{
class ColorMe;
}

// Effect type 1, "Filter": one of three filter engines chosen by "Type", with an all-pass
// distortion stage before or after it.
//   Types 0 to 2: a trapezoidal state-variable low-, band- or high-pass pair in double precision,
//     Q from "Reso" (0.25 to 22), redesigned only when the cutoff or a setting changes, and every
//     17 samples while the cutoff moves inside the block (the count carries over blocks).
//   Types 3 to 12: the ladder filter (the Moog LPF adapter), mode = type - 3 in the ladder's own
//     order LP4, LP2, BP4, BP2, HP4, HP2, N4, N2, N2X, PK.
//   Types 13 and 14: the vowel filter, driven once per block by parameter events of its own: the
//     cutoff picks the vowel, "TRANSP" transposes the formants, "POLE3" the number of formants.
// "TRANSP" warps the cutoff range for the first two engines: below 0.5 it scales the cutoff down
// (0.25 halves it), above 0.5 it adds (0.75 adds 0.5), clamped to 0 .. 1; the cutoff law is
// 20 Hz x 1024^c (20 Hz to 20480 Hz). Every engine lives as long as the module, so returning to
// a type resumes its state. Mixed by the two-segment law inside the on/off fade, the dry signal
// as late as the ladder's 4x chain and the all-pass stage make the output; a constant Dry/Wet of
// 0 passes the block untouched without running anything.
//
// Parameters in order: 0 "Cutoff", 1 "Reso", 2 "Type", 3 "TRANSP", 4 "POLE3", 5 "DFL" (a constant
// that is not read: it has no effect), 6 "APF GN", 7 "APF SR.", 8 "APF PRE", 9 "APF DW",
// 10 "Dry/Wet", 11 "On".
class FilterModule
{
public:
    static constexpr int32_t nbrTypes = 15;
    static constexpr int32_t firstLadderType = 3;
    static constexpr int32_t firstFormantType = 13;
    static constexpr float resonanceScale = 21.75f;
    static constexpr float minQ = 0.25f;
    static constexpr float maxQ = 22.0f;
    // A moving cutoff is followed every this many samples.
    static constexpr int32_t redesignPeriod = 17;

    explicit FilterModule(double sampleRate);
    ~FilterModule();
    FilterModule(const FilterModule&) = delete;
    FilterModule& operator=(const FilterModule&) = delete;

    // Nothing for the stored rate; otherwise clears the state-variable pair, asks for a new
    // design and resets the vowel filter and both adapters' effects at the new rate.
    void setSampleRate(double rate);

    // In place.
    void process(float* left, float* right, const float* cutoff, int32_t cutoffVaries, float reso,
                 int32_t type, const float* transpose, int32_t transposeVaries, bool poleSwitch,
                 float dflValue, const float* apfGain, int32_t apfGainVaries, const float* apfSlew,
                 int32_t apfSlewVaries, bool apfPre, const float* apfMix, int32_t apfMixVaries,
                 const float* dryWet, int32_t dryWetVaries, bool on, int32_t count);

    // Q of the state-variable filters for a normalised "Reso".
    static float qFromReso(float reso);
    // The cutoff after the "TRANSP" range warp, 0 .. 1.
    static float warpCutoff(float cutoff, float transpose);
    // The cutoff law: 20 Hz x 1024^c.
    static double cutoffHz(float warped);

    double getSampleRate() const { return rate; }
    float getQ() const { return filterQ; }
    float getFadeValue() const { return fade.value(); }
    int32_t getRedesignCounter() const { return redesignCounter; }
    float getCachedCutoff() const { return cachedCutoff; }
    const modules::StateVariableFilter& getFilter(int channel) const { return svf[channel]; }
    const FxPluginAdapter& getLadder() const { return ladder; }
    const FxPluginAdapter& getAllPass() const { return allPass; }

private:
    static constexpr int32_t nbrFormantParams = 14;
    using AlignedBuffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    void processPiece(float* left, float* right, const float* cutoff, int32_t cutoffVaries,
                      float reso, int32_t type, const float* transpose, int32_t transposeVaries,
                      bool poleSwitch, const float* apfGain, int32_t apfGainVaries,
                      const float* apfSlew, int32_t apfSlewVaries, bool apfPre, const float* apfMix,
                      int32_t apfMixVaries, const float* dryWet, int32_t dryWetVaries, bool on,
                      int32_t count);
    void runAllPass(float* left, float* right, const float* apfGain, int32_t apfGainVaries,
                    const float* apfSlew, int32_t apfSlewVaries, const float* apfMix,
                    int32_t apfMixVaries, int32_t count);
    // The state-variable pair of kind cachedType (types 0 to 2).
    void runStateVariable(float* left, float* right, const float* cutoff, int32_t cutoffVaries,
                          int32_t count);
    void runLadder(float* left, float* right, const float* cutoff, int32_t cutoffVaries, float reso,
                   int32_t mode, int32_t count);
    void runFormant(float* left, float* right, const float* cutoff, int32_t cutoffVaries,
                    float reso, const float* transpose, int32_t transposeVaries, bool poleSwitch,
                    int32_t count);
    void design(float cutoffValue);

    double rate = 0.0;
    float filterQ = -1.0f;
    float cachedCutoff = -1.0f; // -1: the next block designs
    int32_t cachedType = -1;
    int32_t cachedPole = -1;
    float cachedTranspose = -1.0f;
    int32_t redesignCounter = 0;
    modules::StateVariableFilter svf[2];

    float formantCache[nbrFormantParams];
    mfx::piapi::PluginEvent formantEvents[nbrFormantParams];
    const mfx::piapi::PluginEvent* formantEventList[nbrFormantParams] = {};

    float dryL[modules::maxModuleBlock] = {};
    float dryR[modules::maxModuleBlock] = {};
    float warped[modules::maxModuleBlock] = {};

    // The vowel filter's host outlives it: declared first, destroyed last.
    mfx::PluginPoolHostMini formantHost{-1};
    std::unique_ptr<mfx::pi::colorme::ColorMe> formant;
    // The vowel filter's channels, one piece of at most maxModuleBlock samples each.
    AlignedBuffer formantInL, formantInR, formantOutL, formantOutR;

    FxPluginAdapter allPass;
    FxPluginAdapter ladder;
    // The dry signal of the module's own Dry/Wet mix, aligned with the chain's output.
    FxDryAlign dry;
    modules::OnOffFade fade;
};
