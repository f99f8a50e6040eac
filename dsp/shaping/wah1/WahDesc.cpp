/*
 * Lists the wah filter's two parameters in a constexpr table that the constructor adds to the
 * description set. Rows keep the order of Wah::paramFreq and Wah::paramSelectivity; swapped ones
 * would still compile.
 */
#include "dsp/shaping/wah1/WahDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::wah1
{

namespace
{

using namespace row;

constexpr ParamRow rows[] = {
    mapped(Tpl::log, "Frequency\nFreq", 120, 3840, "Hz", 0, "%6.1f").withCategory(3).withFlags(1),
    mapped(Tpl::log, "Selectivity\nQ", 1, 32, "", 0, "%4.1f"),
};
static_assert(std::size(rows) == WahDesc::nbrParam && allValid(rows));

} // namespace

WahDesc::WahDesc() : EffectDesc(nbrParam, "wah1", "Wah-wah", {"eq:filter"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::wah1
