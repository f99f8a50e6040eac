/*
 * Adds the same run of oscillator parameters to any effect's descriptor set, built from one
 * constant table of rows. The caller chooses where the run starts and which spelling the
 * sample-and-hold names take.
 */
#include "dsp/framework/pi/LfoParamBlock.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>
#include <string>

namespace mfx::pi
{

namespace
{

using namespace row;

// The row order is a contract: row k becomes parameter base + k, and LfoParamGroups reads the
// values by these offsets. Moving a row means changing the offsets there too.
constexpr ParamRow blockRows[] = {
    choice("W\nWavef\nWaveform",
           "Sine\nTriangle\nSquare\nSaw\nParabola\nBiphase\nN-Phase\nVarislope\nNoise"),
    lin("SnH\nSplHold\nSample & hold\nSample and hold", 0, 1, "%", 1, "%5.1f"),
    lin("Sm\nSmooth\nSmoothing", 0, 1, "%", 1, "%5.1f"),
    lin("C\nChaos\nChaos amt\nChaos amount", 0, 1, "%", 1, "%5.1f"),
    lin("PDA\nPhDistA\nPhDistAmt\nPhase dist amt\nPhase dist amount\nPhase distortion amount", 0, 1,
        "%", 1, "%5.1f"),
    lin("PDO\nPhDistO\nPhDistOfs\nPhase dist ofs\nPhase dist offset\nPhase distortion offset", 0, 1,
        "%", 1, "%5.1f"),
    choice("Si\nSign", "Normal\nInvert"),
    choice("Po\nPolar\nPolarity", "Bipolar\nUnipolar"),
    lin("V1\nVar 1\nVariation 1", 0, 1, "%", 1, "%5.1f"),
    lin("V2\nVar 2\nVariation 2", 0, 1, "%", 1, "%5.1f"),
    lin("PS\nPh set\nPhase set", 0, 1, "\xC2\xB0", 0, "%3.0f").withScale(360),
};
static_assert(std::size(blockRows) == lfoParamBlockSize && allValid(blockRows));

constexpr int snhRow = 1;
constexpr const char* snhCapitalised = "SnH\nSplHold\nSample & Hold\nSample And Hold";

} // namespace

void addLfoParamBlock(ParamDescSet& descSet, int base, LfoNames names)
{
    const std::string snh = snhCapitalised;
    for (int k = 0; k < lfoParamBlockSize; ++k)
    {
        // Only row 1 can receive the replacement names; the other rows pass null and keep their
        // own. With base 20, that row is parameter 21 and the block ends at 30.
        const bool own = (k == snhRow && names == LfoNames::capitalised);
        descSet.add(base + k, makeParam(blockRows[k], 0, own ? &snh : nullptr));
    }
}

} // namespace mfx::pi
