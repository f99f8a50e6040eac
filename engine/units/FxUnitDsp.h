#pragma once

#include "engine/units/FxStandIns.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

class CurveTable;
class Shape;

// One parameter's values for the sub-block: one value per sample when varies is 1, else only
// values[0] counts.
struct FxParamBlock
{
    float* values;
    int32_t varies;
};

// Everything a sub-block hands to the DSP object besides the channels, the parameters and the
// sample count.
struct FxBlockInputs
{
    float* sideLeft = nullptr;
    float* sideRight = nullptr;
    float* dryLeft = nullptr;
    float* dryRight = nullptr;
    int32_t* triggers = nullptr;
    const juce::AudioPlayHead::CurrentPositionInfo* transport = nullptr;
    bool* followHostTransport = nullptr;
    bool playing = false;
    const juce::MidiBuffer* midi = nullptr;
    int32_t offset = 0;
    int32_t hostLatency = 0;
    float* recordIndicator = nullptr;
    bool waveformEnabled = false;
    double upstreamValue = 0.0;
    const Shape* firstCurve = nullptr; // type 2: the curves of "WS 1" and "WS 2"
    const Shape* secondCurve = nullptr;
};

// The DSP object of an effect unit's type and every per-type step on it: construction,
// re-rating, history reset, block dispatch and destruction. At most one member is set, the one
// of the type; the types 14 and 19 to 59 and the unknown ids have none.
//
// The delay and adapter classes are parameters only so that a test can build the same dispatch
// around recording objects and read back the argument lists; the engine uses FxUnitDsp, which
// is instantiated once (FxUnitDsp.cpp), so the block path holds plain typed calls.
template <class Delay, class Adapter> class BasicFxUnitDsp
{
public:
    using DelayType = Delay;
    using AdapterType = Adapter;

    explicit BasicFxUnitDsp(int32_t fxType);
    ~BasicFxUnitDsp();
    BasicFxUnitDsp(const BasicFxUnitDsp&) = delete;
    BasicFxUnitDsp& operator=(const BasicFxUnitDsp&) = delete;

    int32_t type() const { return fxType; }

    // True when the type has a DSP object and it is not built yet.
    bool isMissing() const;

    // Builds the object of the type; does nothing when it exists or the type has none.
    void create(double rate, CurveTable* curves);
    // Re-rates the existing object (the rate has been through the 2000 rule). Runs where the
    // unit is prepared, never in the block path: the delay allocates its lines here.
    void setSampleRate(double rate, int latency);
    // Clears the delay and reverb history of the types that have one.
    void resetHistory();
    void destroy();

    // Runs the object on the channels in place. params has one entry per parameter of the type.
    // Returns the block result; a curve that the distortion returns is handed over in madeCurve.
    double process(float* left, float* right, FxParamBlock* params, const FxBlockInputs& in,
                   int32_t count, Shape*& madeCurve);

    bool getSpectrumBands(float* out, bool& frozen);

    // The adapter of an adapter type (60 to 90), else null.
    Adapter* adapterOf() const;

    // Members in the unit's order.
    LiveControlModuleStandIn* liveControl = nullptr;
    NoiseBleachModuleStandIn* noiseBleach = nullptr;
    YrxSlotRecorderStandIn* slotRecorder = nullptr;
    FreezeMachineStandIn* freezeMachine91 = nullptr;
    FreezeMachineStandIn* freezeMachine = nullptr;
    BromFxModuleStandIn* bromFx = nullptr;
    BromVcEngineStandIn* bromVc = nullptr;
    Delay* delay = nullptr;
    FilterModuleStandIn* filter = nullptr;
    DistortionModuleStandIn* distortion = nullptr;
    FlangerChorusModuleStandIn* flangerChorus = nullptr;
    PhaserModuleStandIn* phaser = nullptr;
    ReverbModuleStandIn* reverb = nullptr;
    VolumeModuleStandIn* volume = nullptr;
    RingAmpModModuleStandIn* ringAmpMod = nullptr;
    BitSamplerateModuleStandIn* bitSamplerate = nullptr;
    Adapter* adapter77 = nullptr;
    AmbreloModuleStandIn* ambrelo = nullptr;
    FluxModuleStandIn* flux = nullptr;
    TandrelModuleStandIn* tandrel = nullptr;
    static constexpr int adapterSlots = 30; // 60 to 76 and 78 to 90
    Adapter* adapters[adapterSlots] = {};

    // Type 89: the split points of the last block (kept here so that nothing is allocated).
    static constexpr int maxSplits = 130;

private:
    Adapter*& adapterSlot();
    double processSpectralFreeze(float* left, float* right, FxParamBlock* p, bool playing,
                                 int32_t count);

    int32_t fxType;
};

class Wendle_FX_Delay;
class FxPluginAdapter;

using FxUnitDsp = BasicFxUnitDsp<Wendle_FX_Delay, FxPluginAdapter>;
extern template class BasicFxUnitDsp<Wendle_FX_Delay, FxPluginAdapter>;
