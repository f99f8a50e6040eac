#pragma once

#include "engine/units/FxParamBlock.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// A pass-through recording object that tests put in the place of every type's object
// (BasicFxUnitDsp) to read the argument lists that the unit hands on. It takes the same
// construction, re-rate, reset and process calls as the objects it stands for, leaves the audio
// as it is, allocates nothing after construction, and keeps a record of its recent process calls.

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

// The record of recent process calls that every stand-in keeps.
class FxCallRecorder
{
public:
    static constexpr int historySize = 8;

    // The record of the n-th last call (0 = the last one).
    const FxCallRecord& lastCall(int n = 0) const
    {
        return history[(processCalls - 1 - n + historySize * 4) % historySize];
    }

    int processCalls = 0;

protected:
    FxCallRecord& startCall(float* left, float* right)
    {
        FxCallRecord& r = history[processCalls % historySize];
        ++processCalls;
        r.left = left;
        r.right = right;
        r.argCount = 0;
        pendingBlocks = nullptr;
        return r;
    }

    // Parameter blocks are recorded as the (values, varies) pairs they hold, so that a list of
    // blocks followed by its length reads like the arrays passed one by one.
    template <typename T> void record(FxCallRecord& r, const T& arg)
    {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, const FxParamBlock*> || std::is_same_v<D, FxParamBlock*>)
            pendingBlocks = arg;
        else if constexpr (std::is_same_v<D, FxParamBlock>)
            recordBlock(r, arg);
        else if constexpr (std::is_same_v<D, int32_t>)
        {
            if (pendingBlocks == nullptr)
                append(r, fxstandin::makeArg(arg));
            for (int32_t k = 0; pendingBlocks != nullptr && k < arg; ++k)
                recordBlock(r, pendingBlocks[k]);
            pendingBlocks = nullptr;
        }
        else
            append(r, fxstandin::makeArg(arg));
    }

private:
    static void append(FxCallRecord& r, const FxCallArg& a)
    {
        if (r.argCount < FxCallRecord::maxArgs)
            r.args[r.argCount++] = a;
    }
    static void recordBlock(FxCallRecord& r, const FxParamBlock& b)
    {
        append(r, fxstandin::makeArg(b.values));
        append(r, fxstandin::makeArg(b.varies));
    }

    FxCallRecord history[historySize];
    const FxParamBlock* pendingBlocks = nullptr;
};

template <int Kind, typename Result = void> class FxPassThroughStandIn : public FxCallRecorder
{
public:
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
    // The services of the exporting types; a stand-in exports nothing.
    template <typename... A> void setServices(A&&...) { ++serviceCalls; }
    void setUpstreamValue(double v) { upstreamValue = v; }
    // The freeze engines' per-block context.
    void setBlockContext(void* context)
    {
        blockContext = context;
        ++contextCalls;
        callsBeforeContext = processCalls;
    }
    // The distortion's display hand-over; a stand-in makes no display.
    template <class Target> void handOverDisplay(Target&) {}
    float getRecordIndicator() const { return recordIndicator; }
    int takeFailureReport() { return 0; }
    bool getSpectrumBands(float*, bool&) const { return false; }

    template <typename... A> Result process(float* left, float* right, A&&... args)
    {
        FxCallRecord& r = startCall(left, right);
        using expand = int[];
        (void)expand{0, (record(r, args), 0)...};
        if constexpr (!std::is_void<Result>::value)
        {
            Result out = nextResult;
            nextResult = Result{};
            return out;
        }
    }
    // The adapters' form for the Moog LPF, whose mode stands in place of the first array.
    template <typename... A> void processWithMode(float* left, float* right, A&&... args)
    {
        process(left, right, std::forward<A>(args)...);
    }

    double constructRate;
    double lastRate = 0.0;
    int lastLatency = 0;
    int rateCalls = 0;
    int clearCalls = 0;
    int initCalls = 0;
    int serviceCalls = 0;
    double upstreamValue = 0.0;
    void* blockContext = nullptr;
    int contextCalls = 0;
    int callsBeforeContext = -1;  // process calls made before the last context arrived
    float recordIndicator = 1.0f; // "not recording"
    // What the next process call returns (then back to the default); set by tests.
    typename std::conditional<std::is_void<Result>::value, int, Result>::type nextResult{};
};
