#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "engine/modules/ModuleContract.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mfx::pi::nzbl
{
class NoiseBleach;
}

// What the module learns of the gate's bands while it runs: the gate's gains and meter of one
// band per block (the band cursor walks through the eight), the band's signal when the waveform
// flag lets the gate expose it, peak meters, and, on a rising "BLEACH", "CLEAN" or "GATE" once
// the meter histories are full, a suggested level for each band. Nothing reads the suggestions
// yet; they are kept for the editor.
struct NoiseBleachAnalysis
{
    static constexpr int32_t nbrBands = 8;
    static constexpr int32_t historyLength = 256;

    // Per band, from the last block that had the band under the cursor.
    float waveform[nbrBands][modules::maxModuleBlock] = {}; // mean of left and right, -1 .. 1
    float finalGain[nbrBands] = {};
    float gateGain[nbrBands] = {};
    float meter[nbrBands] = {};
    float peak[nbrBands] = {}; // falls by the block's duration in seconds, not below 0

    // Meter histories: the meter capped at 10, and the meter floored at 0; -1 until written.
    float capped[nbrBands][historyLength];
    float floored[nbrBands][historyLength];
    int32_t writePos = 0;     // advances when the cursor wraps
    bool historyFull = false; // every entry has been written

    // Suggested band levels, 0 .. 1; -1 for a band left out by a solo, 0 for one with too
    // little to go on.
    float suggestion[nbrBands] = {};
    bool suggestionsReady = false;

    NoiseBleachAnalysis();
    // What an early return clears: everything but the histories.
    void clearValues();
};

// Effect type 12, "Noise Bleach": the eight-band noise gate of the DSP layer as a chain module.
// The eight "SUB" levels drive the gate's band levels (once per block, with the block's first
// value), the solo switches, "LR Link" (which turns every band gain g into 1 - g) and "GENERAL"
// (the amount) travel in the gate's side block. An auxiliary channel pair, when the processor has
// one, is faded towards the Dry/Wet value at 0.001 per sample and receives the noise the gate
// removed. Mixed by the two-segment law inside the on/off fade; the gate's latency is not
// compensated, so a partial Dry/Wet pairs the lagging gate with the undelayed input.
//
// Parameters in order: for n = 0 to 7 "n SUB" and "n SOLO", "LR Link", "GATE", "CLEAN",
// "BLEACH", "GENERAL", ("FUTUR1" to "META 8" are not passed), "Dry/Wet", "On".
class NoiseBleachModule
{
public:
    static constexpr int32_t nbrBands = 8;
    static constexpr float auxGainStep = 0.001f;

    // The side block that travels with each block (64 floats).
    static constexpr int32_t controlLength = 64;
    static constexpr int32_t controlSlotBand = 0;    // 8 slot targets: -1, none
    static constexpr int32_t controlSlotAmount = 8;  // 8 slot amounts: 1
    static constexpr int32_t controlSlotFlag = 16;   // 8 slot flags: 0
    static constexpr int32_t controlSlotSecond = 24; // 8 second slot ints: -1
    static constexpr int32_t controlSlotFloat = 32;  // 8 slot floats: 0
    static constexpr int32_t controlSolo = 40;       // + band
    static constexpr int32_t controlLink = 48;
    static constexpr int32_t controlGeneral = 49;
    static constexpr int32_t controlAuxPair = 50;
    static constexpr int32_t controlCursor = 51;
    static constexpr int32_t controlWaveform = 52;

    explicit NoiseBleachModule(double sampleRate);
    ~NoiseBleachModule();
    NoiseBleachModule(const NoiseBleachModule&) = delete;
    NoiseBleachModule& operator=(const NoiseBleachModule&) = delete;

    // Resets the gate at the rate; the values sent, the fade, the auxiliary gain, the cursor and
    // the analysis stay.
    void setSampleRate(double rate);

    // In place; auxLeft and auxRight (both or neither) are the auxiliary pair.
    void process(float* left, float* right, float* auxLeft, float* auxRight, const float* sub0,
                 int32_t sub0Varies, bool solo0, const float* sub1, int32_t sub1Varies, bool solo1,
                 const float* sub2, int32_t sub2Varies, bool solo2, const float* sub3,
                 int32_t sub3Varies, bool solo3, const float* sub4, int32_t sub4Varies, bool solo4,
                 const float* sub5, int32_t sub5Varies, bool solo5, const float* sub6,
                 int32_t sub6Varies, bool solo6, const float* sub7, int32_t sub7Varies, bool solo7,
                 bool lrLink, bool gate, bool clean, bool bleach, float general,
                 const float* dryWet, int32_t dryWetVaries, bool on, int32_t count, bool waveform);

    // The band form of process: levels[n] / levelVaries[n] and solos[n] for the eight bands.
    void processBands(float* left, float* right, float* auxLeft, float* auxRight,
                      const float* const* levels, const int32_t* levelVaries, const bool* solos,
                      bool lrLink, bool gate, bool clean, bool bleach, float general,
                      const float* dryWet, int32_t dryWetVaries, bool on, int32_t count,
                      bool waveform);

    const NoiseBleachAnalysis& getAnalysis() const { return analysis; }
    // Takes the ready flag of the suggestions.
    bool takeSuggestions() { return std::exchange(analysis.suggestionsReady, false); }

    double getSampleRate() const { return rate; }
    float getFadeValue() const { return fade.value(); }
    float getAuxGain() const { return auxGain; }
    int32_t getCursor() const { return cursor; }
    float getCachedValue(int32_t param) const { return cachedValues[param]; }
    // The events and side block of the last block that ran the gate.
    int32_t getLastEventCount() const { return lastEventCount; }
    const mfx::piapi::PluginEvent& getLastEvent(int32_t i) const { return events[i]; }
    const float* getControl() const { return control; }

private:
    static constexpr int32_t nbrParams = 9;
    using AlignedBuffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    void fadeAuxiliary(float* auxLeft, float* auxRight, float target, int32_t count);
    void analyse(bool gateSwitch, bool cleanSwitch, bool bleachSwitch, const bool* solos,
                 int32_t count);

    double rate = 0.0;
    float inverseRate = 0.0f;
    std::unique_ptr<mfx::pi::nzbl::NoiseBleach> gate;
    modules::OnOffFade fade;
    float dryL[modules::maxModuleBlock] = {};
    float dryR[modules::maxModuleBlock] = {};
    // The gate's channels, one piece of at most maxModuleBlock samples each.
    AlignedBuffer inL, inR, outL, outR, auxInL, auxInR, auxOutL, auxOutR;
    float bands[2 * nbrBands][modules::maxModuleBlock] = {};
    float control[controlLength] = {};
    mfx::piapi::PluginEvent events[nbrParams];
    const mfx::piapi::PluginEvent* eventList[nbrParams] = {};
    int32_t lastEventCount = 0;
    float cachedValues[nbrParams];
    float auxGain = 0.0f;
    int32_t cursor = 0;
    bool previousGate = false, previousClean = false, previousBleach = false;
    NoiseBleachAnalysis analysis;
};
