/*
 * Lays out 46 parameters: the global ones first, then the same five rows repeated for each voice.
 * addRows() receives the voice number that the "%d" in the names stands for.
 */
#include "dsp/shaping/hcomb/HyperCombDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::hcomb
{

namespace
{

using namespace row;

// voiceParamIndex() starts the voices at a fixed 6, the size of this table, so a global row added
// or removed has to be matched there. The row order must also follow the param constants of
// HyperComb.
constexpr ParamRow globalRows[] = {
    lin("Tune", -12, 12, "semitones", 0, "%+6.2f"),
    logSpaced("Duration\nDur", 0.01, 100, "s", 0, "%7.2f", 8, 2).withCategory(1),
    logSpaced("Volume\nVol", 0.01, 1, "dB", 4, "%+5.1f", 4, 2),
    logSpaced("Filter frequency\nFilter freq\nFlt freq\nFFreq\nFreq\nFF", 20, 20480, "Hz", 0,
              "%5.0f", 10, 2)
        .withCategory(3),
    simple("Filter resonance\nFilter reso\nflt reso\nFReso\nReso\nFR"),
    simple("Filter damping\nDamping\nFDamp\nDamp\nFD"),
};

// One voice; "%d" is the voice number, from 0.
constexpr ParamRow voiceRows[] = {
    choice("Voice %d polarity\nV%d polarity\nV%d pol\nV%dP", "Off\nPos\nNeg"),
    integer("Voice %d note\nV%d note\nV%dN", 12, 92, "", 8, "%.0f"),
    lin("Voice %d finetune\nV%d finetune\nV%d ftune\nV%dFT", -1, 1, "cents", 1, "%.0f"),
    logSpaced("Voice %d duration multiplier\nVoice %d dur mult\nVoice %d dur\n"
              "V%d dur\nV%dD",
              0.1, 10, "", 0, "%6.3f", 4, 2),
    logSpaced("Voice %d gain\nV%d gain\nV%dG", 0.1, 10, "dB", 4, "%+5.1f", 4, 2),
};

static_assert(allValid(globalRows) && allValid(voiceRows));
// 6 + 8 * 5 = 46.
static_assert(std::size(globalRows) + HyperCombDesc::nbrVoices * std::size(voiceRows) ==
              HyperCombDesc::nbrParam);

} // namespace

HyperCombDesc::HyperCombDesc()
    : EffectDesc(nbrParam, "hypercomb", "Hypercomb\nHComb", {"eq:filter"}, 0)
{
    addRows(getDescSet(), 0, globalRows);
    // Voice 0 takes indices 6 to 10 and voice 7 takes 41 to 45.
    for (int v = 0; v < nbrVoices; ++v)
        addRows(getDescSet(), voiceParamIndex(v), voiceRows, v);
}

} // namespace mfx::pi::hcomb
