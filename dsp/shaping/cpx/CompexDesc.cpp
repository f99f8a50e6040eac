/*
 * Registers the compressor/expander's seven parameters from one constant table.
 */
#include "dsp/shaping/cpx/CompexDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::cpx
{

namespace
{

using namespace row;

// A row's position is the index Compex reads it by: the threshold must stay row 2, as paramThresh
// is 2. One unit of a base-2 logarithm is about 6.02 dB, so -14 to 2 spans about -84 to +12 dB.
constexpr ParamRow rows[] = {
    mapped(Tpl::ratio, "RH\nRHi\nR.High\nRatio High\nRatio above threshold", 0.0625, 4, "", 14,
           "%.1f"),
    mapped(Tpl::ratio, "RL\nRLo\nR.Low\nRatio Low\nRatio below threshold", 0.0625, 4, "", 14,
           "%.1f"),
    lin("Th\nThr\nThres\nThreshold", -14, 2, "dB", 5, "%+5.1f"),
    // seconds, shown in milliseconds
    mapped(Tpl::log, "A\nAtk\nAttack\nAttack Time", 0.0001, 0.1, "ms", 2, "%5.1f"),
    mapped(Tpl::log, "R\nRls\nRelease\nRelease Time", 0.001, 1, "ms", 2, "%4.1f"),
    lin("G\nGain\nMakeup gain", -8, 8, "dB", 5, "%+5.1f"),
    lin("KS\nKnSh\nKnee S\nKnee shape", 0, 4, "dB", 5, "%4.1f"),
};
static_assert(std::size(rows) == CompexDesc::nbrParam && allValid(rows));

} // namespace

CompexDesc::CompexDesc()
    : EffectDesc(nbrParam, "compex", "CompEx", {"dyn:compressor", "dyn:gate/expander"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::cpx
