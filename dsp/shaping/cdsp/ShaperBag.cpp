/*
 * Builds the shared shaper tables that do not exist yet when the single bag is constructed.
 */
#include "dsp/shaping/cdsp/ShaperBag.h"

namespace mfx::pi::cdsp
{

namespace
{
// The check is made per table type, so a table built earlier is not built twice.
template <class... T> void buildMissing()
{
    ((T::isBuilt() ? void() : T::buildTable()), ...);
}
} // namespace

ShaperBag::ShaperBag()
{
    buildMissing<TanhTable, AtanTable, AsinhTable, Asinh4Table, ProgClip1Table, ProgClip2Table,
                 PuncherB0Table, PuncherB1Table, PuncherATable, OvershootTable, LopsidedTable,
                 SmartE1Table, SmartE2Table, TanhLin0Table, BreakLin0Table, Asym2Table>();
}

const ShaperBag& ShaperBag::useInstance()
{
    static const ShaperBag bag;
    return bag;
}

} // namespace mfx::pi::cdsp
