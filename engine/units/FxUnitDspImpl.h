/*
 * Carries a run-time type id to a statically typed call in two steps: a method's switch picks the
 * member whose pointer type belongs to the id, then an fxdispatch helper decides at compile time,
 * by the binding's hasObject, whether there is anything to call. The methods share that one
 * pointer: create fills it, destroy deletes and clears it. A rate or services passed in before
 * create are not kept here.
 */
#pragma once

// The member definitions of BasicFxUnitDsp: every operation is a switch over the type with one
// case per row of the type table, which calls the row's binding on the row's member. Included
// where the template is instantiated: once for the engine's FxUnitDsp (FxUnitDsp.cpp), and by
// the tests that put recording objects in the place of the rows' classes. Every binding and
// object class must be complete here.

#include "engine/units/FxUnitDsp.h"
#include "engine/units/bindings/FxBindings.h"

#include <type_traits>

// The steps on one member, for a binding with or without object.
namespace fxdispatch
{
template <class Binding, class T> bool isMissing(const T* object)
{
    // A type without an object is never missing one, so create leaves it alone.
    return Binding::hasObject && object == nullptr;
}

template <class Binding, class T>
void create(T*& object, int32_t type, double rate, CurveTable* curves)
{
    // The discarded branch is not instantiated, so a binding without an object need not supply
    // create. The pointer is overwritten without a delete: the isMissing check in
    // BasicFxUnitDsp::create is what keeps an existing object from leaking.
    if constexpr (Binding::hasObject)
        object = Binding::template create<T>(type, rate, curves);
}

template <class Binding, class T> void setSampleRate(T* object, double rate, int latency)
{
    if constexpr (Binding::hasObject)
        if (object != nullptr)
            Binding::setSampleRate(*object, rate, latency);
}

template <class Binding, class T> void resetHistory(T* object)
{
    if constexpr (Binding::hasObject)
        if (object != nullptr)
            Binding::resetHistory(*object);
}

template <class Binding, class T> void attach(T* object, const FxServices& services)
{
    if constexpr (Binding::hasObject)
        if (object != nullptr)
            Binding::attach(*object, services);
}

template <class Binding, class T> void destroy(T*& object)
{
    if constexpr (Binding::hasObject)
    {
        // T must be complete here for its destructor to run. Clearing the pointer afterwards makes
        // a second destroy harmless and lets create build again.
        delete object;
        object = nullptr;
    }
}

// Nothing runs before the object is built.
template <class Binding, class T> double process(T* object, FxBlockCall& call)
{
    if constexpr (Binding::hasObject)
        return object != nullptr ? Binding::process(*object, call) : 0.0;
    else
        return 0.0;
}

template <class Binding, class T> bool spectrumBands(T* object, float* out, bool& frozen)
{
    // The && stops before the binding when the pointer is null, so out and frozen then keep the
    // caller's values.
    if constexpr (Binding::hasObject)
        return object != nullptr && Binding::spectrumBands(*object, out, frozen);
    else
        return false;
}

template <class Wanted, class T> Wanted* objectAs(T* object)
{
    // The pointer types settle the answer at compile time, without a run-time type check. It never
    // casts down: asking for a class derived from the member's declared class gives null.
    if constexpr (std::is_convertible_v<T*, Wanted*>)
        return object;
    else
        return nullptr;
}
} // namespace fxdispatch

// Only stores the type, and no method changes it later, so each switch lands on the member that
// create filled.
template <template <int32_t> class ObjectOf>
BasicFxUnitDsp<ObjectOf>::BasicFxUnitDsp(int32_t type) : fxType(type)
{
}

template <template <int32_t> class ObjectOf> BasicFxUnitDsp<ObjectOf>::~BasicFxUnitDsp()
{
    // The members are raw owning pointers, so the object would leak without this call.
    destroy();
}

template <template <int32_t> class ObjectOf> bool BasicFxUnitDsp<ObjectOf>::isMissing() const
{
    switch (fxType)
    {
// Each table row expands to one case: id is the label and name the typed member, from which the
// helper deduces T. Two rows with the same id would not compile. The #undef frees the macro for
// the next method's own case body.
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        return fxdispatch::isMissing<binding>(name);
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        return false;
    }
}

template <template <int32_t> class ObjectOf>
void BasicFxUnitDsp<ObjectOf>::create(double rate, CurveTable* curves)
{
    // False covers two situations: the object exists, or the type has none. Type 30, for example,
    // reaches the default in isMissing, gets false and returns here.
    if (!isMissing())
        return;
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        fxdispatch::create<binding>(name, fxType, rate, curves);                                   \
        break;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        break;
    }
}

template <template <int32_t> class ObjectOf>
void BasicFxUnitDsp<ObjectOf>::setSampleRate(double rate, int latency)
{
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        fxdispatch::setSampleRate<binding>(name, rate, latency);                                   \
        break;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        break;
    }
}

template <template <int32_t> class ObjectOf> void BasicFxUnitDsp<ObjectOf>::resetHistory()
{
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        fxdispatch::resetHistory<binding>(name);                                                   \
        break;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        break;
    }
}

template <template <int32_t> class ObjectOf>
void BasicFxUnitDsp<ObjectOf>::attach(const FxServices& services)
{
    // The services go straight to the object, so one built by a later create needs another attach.
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        fxdispatch::attach<binding>(name, services);                                               \
        break;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        break;
    }
}

template <template <int32_t> class ObjectOf> void BasicFxUnitDsp<ObjectOf>::destroy()
{
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        fxdispatch::destroy<binding>(name);                                                        \
        break;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        break;
    }
}

template <template <int32_t> class ObjectOf>
bool BasicFxUnitDsp<ObjectOf>::getSpectrumBands(float* out, bool& frozen)
{
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        return fxdispatch::spectrumBands<binding>(name, out, frozen);
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        return false;
    }
}

template <template <int32_t> class ObjectOf>
template <class T>
T* BasicFxUnitDsp<ObjectOf>::objectAs() const
{
    // The method is const but the member points to a non-const object, so callers can change the
    // object through the result.
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    case id:                                                                                       \
        return fxdispatch::objectAs<T>(name);
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        return nullptr;
    }
}

template <template <int32_t> class ObjectOf>
double BasicFxUnitDsp<ObjectOf>::process(float* left, float* right, FxParamBlock* params,
                                         const FxBlockInputs& in, int32_t count, Shape*& madeCurve)
{
    // The parameter count starts at 0 and the matching case fills it in from its row before the
    // binding sees the call.
    FxBlockCall call{left, right, params, 0, in, count};
    double result = 0.0;
    switch (fxType)
    {
#define FX_TYPE(id, name, display, first, paramCount, columns, base, arrangement, objectClass,     \
                binding)                                                                           \
    case id:                                                                                       \
        call.nbrParams = paramCount;                                                               \
        result = fxdispatch::process<binding>(name, call);                                         \
        break;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
    default:
        break; // 20 to 59 and the unknown ids: the audio passes untouched
    }
    // Copied on every path out of the switch, so the caller's variable is overwritten even when no
    // case matched. For type 30 the result stays 0.0.
    madeCurve = call.madeCurve;
    return result;
}
