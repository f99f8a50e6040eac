#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

// Pass-through stand-ins for the DSP objects that the unit's types will own once they are built:
// the built-in modules, the freeze machine and the BROM VC engine. Each one takes the same
// construction, re-rate, reset and process calls as the object it stands for, leaves the audio
// as it is, allocates nothing after construction, and keeps a record of its recent process calls
// so that the argument lists that the unit hands on can be checked. Tests also put the template
// in the place of the delay and the effect adapter (BasicFxUnitDsp) to read their argument lists.

struct FxCallArg
{
    enum class Kind : uint8_t
    {
        pointer,
        integer,
        real,
        boolean
    };
    Kind kind = Kind::integer;
    const void* pointer = nullptr;
    int64_t integer = 0;
    double real = 0.0;
    bool boolean = false;
};

struct FxCallRecord
{
    static constexpr int maxArgs = 64;
    float* left = nullptr;
    float* right = nullptr;
    int32_t argCount = 0; // everything after left and right, the sample count included
    FxCallArg args[maxArgs];
};

namespace fxstandin
{
inline FxCallArg makeArg(bool v)
{
    FxCallArg a;
    a.kind = FxCallArg::Kind::boolean;
    a.boolean = v;
    return a;
}
inline FxCallArg makeArg(int32_t v)
{
    FxCallArg a;
    a.kind = FxCallArg::Kind::integer;
    a.integer = v;
    return a;
}
inline FxCallArg makeArg(float v)
{
    FxCallArg a;
    a.kind = FxCallArg::Kind::real;
    a.real = v;
    return a;
}
inline FxCallArg makeArg(double v)
{
    FxCallArg a;
    a.kind = FxCallArg::Kind::real;
    a.real = v;
    return a;
}
template <typename T> FxCallArg makeArg(T* p)
{
    FxCallArg a;
    a.kind = FxCallArg::Kind::pointer;
    a.pointer = p;
    return a;
}
inline FxCallArg makeArg(std::nullptr_t)
{
    return makeArg(static_cast<const void*>(nullptr));
}
// Objects passed by reference (transport, MIDI) are recorded by address.
template <typename T, typename = std::enable_if_t<std::is_class<T>::value>>
FxCallArg makeArg(const T& object)
{
    return makeArg(&object);
}
} // namespace fxstandin

template <int Kind, typename Result = void> class FxPassThroughStandIn
{
public:
    static constexpr int historySize = 8;

    // Construction arguments are those of the real object; the stand-in keeps only the rate.
    template <typename... A>
    explicit FxPassThroughStandIn(double rate, A&&...) : constructRate(rate)
    {
    }

    void setSampleRate(double rate)
    {
        ++rateCalls;
        lastRate = rate;
    }
    void setSampleRate(double rate, int latency)
    {
        setSampleRate(rate);
        lastLatency = latency;
    }
    void reset(double rate) { setSampleRate(rate); } // the adapters' re-rate
    void clear() { ++clearCalls; }
    void mute() { ++clearCalls; }
    void init() { ++initCalls; }
    void setUpstreamValue(double v) { upstreamValue = v; }
    float getRecordIndicator() const { return recordIndicator; }
    bool getSpectrumBands(float*, bool&) const { return false; }

    template <typename... A> Result process(float* left, float* right, A&&... args)
    {
        FxCallRecord& r = history[processCalls % historySize];
        ++processCalls;
        r.left = left;
        r.right = right;
        r.argCount = 0;
        using expand = int[];
        (void)expand{0, (append(r, fxstandin::makeArg(args)), 0)...};
        if constexpr (!std::is_void<Result>::value)
        {
            Result out = nextResult;
            nextResult = Result{};
            return out;
        }
    }

    // The record of the n-th last call (0 = the last one).
    const FxCallRecord& lastCall(int n = 0) const
    {
        return history[(processCalls - 1 - n + historySize * 4) % historySize];
    }

    double constructRate;
    double lastRate = 0.0;
    int lastLatency = 0;
    int rateCalls = 0;
    int clearCalls = 0;
    int initCalls = 0;
    int processCalls = 0;
    double upstreamValue = 0.0;
    float recordIndicator = 1.0f; // "not recording"
    // What the next process call returns (then back to the default); set by tests.
    typename std::conditional<std::is_void<Result>::value, int, Result>::type nextResult{};

private:
    static void append(FxCallRecord& r, const FxCallArg& a)
    {
        if (r.argCount < FxCallRecord::maxArgs)
            r.args[r.argCount++] = a;
    }

    FxCallRecord history[historySize];
};

class Shape;

// One alias per object; each is replaced by the real class when that is built.
using FilterModuleStandIn = FxPassThroughStandIn<1>;             // FilterModule
using DistortionModuleStandIn = FxPassThroughStandIn<2, Shape*>; // DistortionModule
using FlangerChorusModuleStandIn = FxPassThroughStandIn<3>;      // FlangerChorusModule
using PhaserModuleStandIn = FxPassThroughStandIn<4>;             // PhaserModule
using ReverbModuleStandIn = FxPassThroughStandIn<5>;             // ReverbModule
using VolumeModuleStandIn = FxPassThroughStandIn<6>;             // VolumeModule
using RingAmpModModuleStandIn = FxPassThroughStandIn<7>;         // RingAmpModModule
using BitSamplerateModuleStandIn = FxPassThroughStandIn<8>;      // BitSamplerateModule
using LiveControlModuleStandIn = FxPassThroughStandIn<9>;        // LiveControlModule
using AmbreloModuleStandIn = FxPassThroughStandIn<10>;           // AmbreloModule
using FluxModuleStandIn = FxPassThroughStandIn<11>;              // FluxModule
using NoiseBleachModuleStandIn = FxPassThroughStandIn<12>;       // NoiseBleachModule
using YrxSlotRecorderStandIn = FxPassThroughStandIn<13>;         // YrxSlotRecorder
using TandrelModuleStandIn = FxPassThroughStandIn<15>;           // TandrelModule
using FreezeMachineStandIn = FxPassThroughStandIn<16, double>;   // FreezeMachine (16 and 91)
using BromFxModuleStandIn = FxPassThroughStandIn<17>;            // BromFxModule
using BromVcEngineStandIn = FxPassThroughStandIn<18>;            // BromVcEngine
