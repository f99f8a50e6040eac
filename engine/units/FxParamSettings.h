#pragma once

#include "engine/units/FxTypeTable.h"

#include <cstdint>

// The starting settings of an effect parameter's shape generator, derived from the type table:
// its name, codes, default and knob rectangle in the unit's area of the editor.

struct FxKnobRect
{
    float x;
    float y;
    float w;
    float h;
};

struct FxParamSettings
{
    char name[128];   // SG_NAME: short name, ':', type name
    bool writesMode;  // false for the empty types, whose generator keeps its reset mode
    int32_t mode;     // SG_MODE
    int32_t showsAs;  // SG_GUI_SHOWS_AS and SG_GUI_SHOWS_IS
    int32_t unit;     // SG_UNIT
    float defaultPos; // SG_GUI_POS_DEFAULT and the three current positions
    FxKnobRect rect;  // SG_GUI_X, SG_GUI_Y, SG_GUI_W, SG_GUI_H
};

namespace fxparams
{
constexpr int32_t metaDisplayCode = 11;  // the META controls of Noise Bleach
constexpr int32_t meterDisplayCode = 15; // the META Meter of YRX2
constexpr int32_t metaMode = 6;

// False (and out untouched) for an unknown type or an index outside the type's parameters.
bool describe(int32_t fxType, int32_t index, FxParamSettings& out);

// Knob rectangle of a parameter that exists; single-precision arithmetic throughout.
FxKnobRect knobRect(const FxTypeEntry& type, int32_t index);

// Short name into out (16 bytes at least). Outside the parameter range some types write "NA"
// and the others leave out untouched.
void shortName(int32_t fxType, int32_t index, char* out);

// Default of a parameter; -1 or 0 outside the range, depending on the type.
float defaultValue(int32_t fxType, int32_t index);

// Copies src into out (capacity bytes, at least 1), cut at capacity - 1 bytes.
void copyTruncated(char* out, int32_t capacity, const char* src);
} // namespace fxparams
