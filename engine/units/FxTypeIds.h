#pragma once

#include <cstdint>

// The effect type ids by name (FxTypeId::delay, FxTypeId::woxSpectralFreeze, ...), from the rows
// of the type table, and the id ranges the rows do not name one by one.
namespace FxTypeId
{
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    constexpr int32_t name = id;
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE

constexpr int32_t firstType = delay;
constexpr int32_t lastType = woxFreezeMachine;
// 19 to 59 are empty types with one parameter and no DSP object; row "empty" stands for them.
constexpr int32_t firstEmpty = empty;
constexpr int32_t lastEmpty = 59;
// 60 to 90 run an effect through the effect adapter.
constexpr int32_t firstAdapter = woxColorMe;
constexpr int32_t lastAdapter = woxVelvetFreeze;
} // namespace FxTypeId
