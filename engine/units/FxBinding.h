#pragma once

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/units/FxBlock.h"

#include <cstdint>

class CurveTable;
struct FxServices;

// The argument forms in which a binding hands a parameter to its object.
namespace fxbind
{
// On when the first value is above 0.5; exactly 0.5 and NaN are off.
inline bool switchOf(const FxParamBlock& p)
{
    return p.values[0] > 0.5f;
}
inline float valueOf(const FxParamBlock& p)
{
    return p.values[0];
}
inline int32_t choiceOf(const FxParamBlock& p, int n)
{
    return quantizeChoiceIndex(p.values[0], n);
}
} // namespace fxbind

// The array form of parameter i of the call b: its values, then its varies flag.
#define FX_ARRAY(b, i) (b).p[i].values, (b).p[i].varies

// A binding tells the unit how to create, re-rate, reset and run the DSP object of one type;
// the unit's generated switches call it with the object of the row's class (or, in tests, a
// recording object in its place). Derive from FxBinding and replace what differs:
//
//   create<T>(type, rate, curves) -> T*   build the object; the rate is finite and positive
//   setSampleRate(T&, rate, latency)      re-rate it (where the unit is prepared, not per block)
//   resetHistory(T&)                      clear its delay or reverb history
//   process(T&, FxBlockCall&) -> double   run one block; the result of the freeze machines
//   spectrumBands(T&, out, frozen)        the 32-band display, where the type has one
//   attach(T&, services)                  lend it the processor's worker and export places
//                                         (where the tree is built, not per block)
//
// process has no default: every binding states its object's argument list.
struct FxBinding
{
    static constexpr bool hasObject = true;

    template <class T> static T* create(int32_t, double rate, CurveTable*) { return new T(rate); }
    template <class T> static void setSampleRate(T& object, double rate, int)
    {
        object.setSampleRate(rate);
    }
    template <class T> static void resetHistory(T&) {}
    template <class T> static bool spectrumBands(T&, float*, bool&) { return false; }
    template <class T> static void attach(T&, const FxServices&) {}
};

// The binding of the types without DSP object: every step does nothing.
struct FxNoBinding
{
    static constexpr bool hasObject = false;
};
