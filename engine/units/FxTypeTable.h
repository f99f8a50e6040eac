#pragma once

#include "engine/units/FxTypeIds.h"

#include <cstdint>

// The effect types of a unit and the parameters of each, as constant data. The rows live in
// FxTypeRows.inc and FxParamRows.inc; everything else reads them through the lookups below.

enum class FxArrangement : uint8_t
{
    singleRow, // one knob per column
    grouped,   // parameters paired in two half-height rows
    fourRows   // four quarter-height rows
};

struct FxParamEntry
{
    const char* shortName;
    float defaultValue; // normalised
    int16_t textCode;   // SG_UNIT
    int8_t displayCode; // SG_GUI_SHOWS_AS
};

struct FxTypeEntry
{
    int32_t id; // 19 stands for every id from 19 to 59
    const char* displayName;
    int32_t firstParam; // row of parameter 0 in the parameter rows
    int32_t paramCount;
    int32_t columns;    // knob layout: column count C
    int32_t baseOffset; // knob layout: position of parameter i is i + baseOffset
    FxArrangement arrangement;
};

namespace fxtable
{
constexpr int32_t firstType = FxTypeId::firstType;
constexpr int32_t lastType = FxTypeId::lastType;
constexpr int32_t firstEmptyType = FxTypeId::firstEmpty;
constexpr int32_t lastEmptyType = FxTypeId::lastEmpty;
constexpr int32_t maxParamCount = 120; // type 18

inline bool isKnownType(int32_t fxType)
{
    return fxType >= firstType && fxType <= lastType;
}
inline bool isEmptyType(int32_t fxType)
{
    return fxType >= firstEmptyType && fxType <= lastEmptyType;
}

// Null outside 0..91; the ids 19 to 59 share one row.
const FxTypeEntry* findType(int32_t fxType);

// Null when the type is unknown or the index lies outside 0..count - 1.
const FxParamEntry* findParam(int32_t fxType, int32_t index);

// 0 outside 0..91.
int32_t paramCount(int32_t fxType);

// The empty string outside 0..91.
const char* typeName(int32_t fxType);

// Raw access to the rows, for table checks.
int32_t typeRowCount();
const FxTypeEntry& typeRow(int32_t row);
int32_t paramRowCount();
const FxParamEntry& paramRow(int32_t row);
} // namespace fxtable
