#pragma once

#include "dsp/framework/pi/ParamRow.h"

// Level parameters shared by the noise chlorine and the noise bleach.
namespace mfx::pi::nzcl
{

// -140 dB .. -80 dB over the first three quarters, -80 dB .. 0 dB over the last
inline constexpr row::CurvePoint globalLevelCurve[] = {
    {0, 1e-07, false}, {0.75, 0.0001, true}, {1, 1, true}};

// 0, then -48.2 dB at 0.25 up to +24.1 dB at 1, so that 0.75 is unity gain
inline constexpr row::CurvePoint bandLevelCurve[] = {
    {0, 0, false}, {0.25, 0.00390625, false}, {1, 16, true}};

inline constexpr row::ParamRow globalLevelRow = row::curve(
    "Global level\nGlob level\nGlob lvl\nGLvl", 1e-07, 1, "dB", 4, "%+6.1f", globalLevelCurve);

// A notch or band level; the names come from the group.
inline constexpr row::ParamRow bandLevelRow =
    row::curve(nullptr, 0, 16, "dB", 4, "%+6.1f", bandLevelCurve);

} // namespace mfx::pi::nzcl
