#pragma once

#include "engine/units/FxBlock.h"
#include "engine/units/FxTypeIds.h"

#include <cstdint>

class CurveTable;
struct FxServices;

// The classes of the rows' DSP objects; the row of each type names it. The classes come with their
// own headers.
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    class objectClass;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE

// The class of the DSP object of a type that has a row.
template <int32_t FxTypeIdValue> struct FxRowObject;
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    template <> struct FxRowObject<id>                                                             \
    {                                                                                              \
        using type = objectClass;                                                                  \
    };
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
template <int32_t FxTypeIdValue> using FxObjectOf = typename FxRowObject<FxTypeIdValue>::type;

// The DSP object of an effect unit's type and every per-type step on it: construction,
// re-rating, history reset, block dispatch and destruction, each a switch over the type
// generated from the type table's rows (FxTypeRows.inc), calling the row's binding with the
// row's typed member. At most one member is set, the one of the type; the types 14 and 19 to
// 59 and the unknown ids have none.
//
// ObjectOf gives the class of each type's object: the rows' classes for the engine (FxUnitDsp,
// instantiated once in FxUnitDsp.cpp, so the block path holds plain typed calls); a test puts
// recording objects in their place to read the argument lists back through the same switches.
template <template <int32_t> class ObjectOf> class BasicFxUnitDsp
{
public:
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
    // Lends the object the processor's services; does nothing without an object.
    void attach(const FxServices& services);
    void destroy();

    // Runs the object on the channels in place. params has one entry per parameter of the type.
    // Returns the block result; a display curve that the distortion made (and handed to the
    // input's display target) is reported in madeCurve, not owned.
    double process(float* left, float* right, FxParamBlock* params, const FxBlockInputs& in,
                   int32_t count, Shape*& madeCurve);

    bool getSpectrumBands(float* out, bool& frozen);

    // The object of the unit's type when its class is (or derives from) T, else null.
    template <class T> T* objectAs() const;

    // One typed member per type, named after it (FxTypeId), owned; null but the unit's own.
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    ObjectOf<id>* name = nullptr;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE

private:
    int32_t fxType;
};

using FxUnitDsp = BasicFxUnitDsp<FxObjectOf>;
extern template class BasicFxUnitDsp<FxObjectOf>;
