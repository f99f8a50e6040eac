/*
 * Builds the ladder filter's parameter set from one constant table, which the constructor hands to
 * the descriptor set, and reports the pin layout. A row's position is its parameter index, so the
 * table must keep the order of the param constants in MoogLpf.
 */
#include "dsp/shaping/moog1/MoogLpfDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::moog1
{

namespace
{

using namespace row;

// From 0.45 to 0.75 of the travel the value moves only from 0.9 to 1.05, which gives fine control
// around 1.
constexpr CurvePoint resoCurve[] = {
    {0, 0, false}, {0.45, 0.9, false}, {0.75, 1.05, false}, {1, 1.5, false}};
constexpr CurvePoint sideChainCurve[] = {{0, 0, false}, {0.5, 1, false}, {1, 10, true}};
constexpr CurvePoint selfFmCurve[] = {{0, 0, false}, {0.5, 1, false}, {1, 100, true}};

// The mode and variant names must stay in the order of the Mode and Variant enums of MoogLpf,
// whose values are these choice indices.
constexpr ParamRow rows[] = {
    choice("Mode\nMo", "LP4\nLP2\nBP4\nBP2\nHP4\nHP2\nN4\nN2\nN2X\nPK"),
    choice("Variant\nVar", "Standard\nQuantize\nFlip"),
    mapped(Tpl::log, "Cutoff frequency\nCutoff freq\nCutoff\nFreq\nF", 20, 20480, "Hz", 0, "%7.1f")
        .withCategory(3),
    curve("Resonance\nReso\nR", 0, 1.5, "%", 1, "%5.1f", resoCurve),
    simple("DC gain compensation\nGain compensation\nGain comp\nGComp\nGC"),
    choice("Side chain FM\nSideC FM\nScFM", "Off\nOn"),
    curve("Side chain FM amplitude\nSide chain FM amp\nSideC FM amp\nScFM amp\n"
          "ScA",
          0, 10, "dB", 4, "%+5.1f", sideChainCurve),
    choice("Self-FM\nSelFM\nSlFM", "Off\nOn"),
    curve("Self-FM amplitude\nSelf-FM amp\nSelFM amp\nSlFM amp\nSlA", 0, 100, "dB", 4, "%+5.1f",
          selfFmCurve),
    mapped(Tpl::log,
           "Self-FM low-pass filter frequency\nSelf-FM LPF frequency\n"
           "Self-FM LPF freq\nSelFM LP freq\nSelFM freq\nSlFm freq\nSlF",
           20, 20480, "Hz", 0, "%5.0f")
        .withCategory(3),
};
static_assert(std::size(rows) == MoogLpfDesc::nbrParam && allValid(rows));

} // namespace

MoogLpfDesc::MoogLpfDesc()
    : EffectDesc(nbrParam, "moog1", "Moog filter\nMoog flt\nMoogF", {"eq:filter"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

void MoogLpfDesc::getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const
{
    nbrIn = 2;
    nbrOut = 1;
    nbrSig = 0;
}

} // namespace mfx::pi::moog1
