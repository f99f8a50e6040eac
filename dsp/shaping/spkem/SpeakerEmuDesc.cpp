/*
 * Declares the seven parameters of the speaker emulator as one constexpr table and adds them to
 * the description set when the descriptor is constructed. SpeakerEmu reads them by number, so the
 * position of a row decides which parameter it is.
 */
#include "dsp/shaping/spkem/SpeakerEmuDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::spkem
{

namespace
{

using namespace row;

constexpr ParamRow rows[] = {
    choice("Type", "0\n1A\n1B"),
    mapped(Tpl::log, "Mid level\nMid lvl\nM Lvl", 1, 4, "dB", 4, "%+5.1f"),
    mapped(Tpl::log, "Mid frequency\nMid freq\nM freq", 1500, 3000, "Hz", 0, "%4.0f")
        .withCategory(3),
    mapped(Tpl::log, "Treble level\nTreble lvl\nT Lvl", 0.001, 0.1, "dB", 4, "%+5.1f"),
    mapped(Tpl::log, "Treble frequency\nTreble freq\nT freq", 4000, 8000, "Hz", 0, "%4.0f")
        .withCategory(3),
    lin("Comb level\nComb lvl\nC Lvl", 0, 0.5, "%", 1, "%4.1f"),
    choice("Channels\nChn", "All\nLeft\nRight"),
};
// Checks the count and the rows themselves, not their order: two swapped rows would still build.
static_assert(std::size(rows) == SpeakerEmuDesc::nbrParam && allValid(rows));

} // namespace

SpeakerEmuDesc::SpeakerEmuDesc()
    : EffectDesc(nbrParam, "spkemu1", "Speaker emulator\nSpeaker emu\nSpk emu",
                 {"amp-simulator", "guitar"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::spkem
