/*
 * Declares the nine parameters of the eight-band gate, with the global level at index 0 and band b
 * at index b + 1, using level rows shared with nzcl.
 */
#include "dsp/shaping/nzbl/NoiseBleachDesc.h"

#include "dsp/framework/pi/ParamRow.h"
#include "dsp/shaping/nzcl/NoiseLevelRows.h"

#include <iterator>
#include <string>

namespace mfx::pi::nzbl
{

namespace
{

using namespace row;

constexpr const char* bandLabels[NoiseBleachDesc::nbrBands] = {
    "20-125", "125-250", "250-500", "500-1k", "1k-2k", "2k-4k", "4k-8k", "8k-20k"};

static_assert(NoiseBleachDesc::bandParamIndex(NoiseBleachDesc::nbrBands - 1) ==
              NoiseBleachDesc::nbrParam - 1);

// "%d" in the last variant is the band number, from 1.
std::string bandNames(const std::string& label)
{
    return "Band " + label + " level\nLevel " + label + "\nLvl " + label + "\n" + label + "\nB%dL";
}

} // namespace

NoiseBleachDesc::NoiseBleachDesc()
    : EffectDesc(nbrParam, "noisebleach", "Noise bleach\nNoise bl\nNoisBl",
                 {"noise-reduction", "dyn:gate/expander", "multiband"}, 0)
{
    getDescSet().add(0, makeParam(nzcl::globalLevelRow, 0));
    for (int b = 0; b < nbrBands; ++b)
    {
        // bandLevelRow carries a null name list, so each band must bring its own: band 0 gets
        // "Band 20-125 level" down to "B%dL", with b + 1 = 1 as its number.
        const std::string names = bandNames(bandLabels[b]);
        getDescSet().add(bandParamIndex(b), makeParam(nzcl::bandLevelRow, b + 1, &names));
    }
}

} // namespace mfx::pi::nzbl
