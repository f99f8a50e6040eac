/*
 * Lays out the reverb's eight parameters as a compile-time table, which a static_assert checks and
 * the constructor adds to the descriptor set.
 */
#include "dsp/modulation/fv/FreeverbDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::fv
{

namespace
{

using namespace row;

// A row's position is its parameter index, matching the constants in Freeverb: row 0 is
// paramReflectivity and row 7 paramHighCut, so reordering rows means renumbering those.
constexpr ParamRow rows[] = {
    mapped(Tpl::sat995, "Reflectivity\nReflect\nRf", 0, 0.995, "%", 1, "%5.1f"),
    mapped(Tpl::sat995, "Damping\nDamp\nD", 0, 0.995, "%", 1, "%5.1f"),
    mapped(Tpl::pseudoLog, "Level Wet\nLvl Wet\nWet\nWL", 0, 4, "dB", 4, "%+5.1f"),
    mapped(Tpl::pseudoLog, "Level Dry\nLvl Dry\nDry\nDL", 0, 1, "dB", 4, "%+5.1f"),
    lin("Width\nW", 0, 1, "%", 1, "%5.1f"),
    choice("Mode\nM", "Normal\nFreeze"),
    mapped(Tpl::log, "Low Cut\nLow C\nLC", 20, 4000, "Hz", 0, "%5.0f").withCategory(3),
    mapped(Tpl::log, "High Cut\nHigh C\nHC", 500, 20000, "Hz", 0, "%5.0f").withCategory(3),
};
static_assert(std::size(rows) == FreeverbDesc::nbrParam && allValid(rows));

} // namespace

FreeverbDesc::FreeverbDesc()
    : EffectDesc(nbrParam, "freeverb", "Freeverb", {"reverb", "spatial"}, 2)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::fv
