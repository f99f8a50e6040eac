/*
 * Declares the effect's fourteen parameters from two constant tables: the global rows once, then
 * the vowel rows once per vowel. Compile-time checks tie the tables to the declared count.
 */
#include "dsp/shaping/colorme/ColorMeDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::colorme
{

namespace
{

using namespace row;

// The order is the parameter index that ColorMe uses, from the morph at 0 to the number of vowels
// at 5.
constexpr ParamRow globalRows[] = {
    simple("Vowel morphing\nMorphing\nMorph\nMor").withFlags(1),
    mapped(Tpl::log, "Formant resonance\nFormant reso\nReso\nRes", 1, 100, "dB", 4, "%+5.1f"),
    mapped(Tpl::log, "Formant selectivity\nFormant Q\nQ", 1, 100, "", 0, "%5.1f"),
    lin("Formant transpose\nFormant transp\nTranspose\nTransp\nTrn", -12, 12, "semitones", 0,
        "%+5.1f"),
    integer("Number of formants\nN formants\nFormants\nFrm", 2, 3, "", 6, "%.0f"),
    integer("Number of vowels\nN vowels\nVowels\nVow", 2, 4, "", 6, "%.0f"),
};

// One vowel; "%d" is the vowel number, from 1. The labels are UTF-8.
constexpr ParamRow vowelRows[] = {
    choice("Vowel %d type\nV %d type\nV%dT",
           "i\n\xC3\xA9\n\xC3\xA8\na\nu\neu\n\xC5\x93\nou\nau\no"),
    choice("Vowel %d set\nV %d set\nV%dS", "Call\nGD\nG&A"),
};

static_assert(allValid(globalRows) && allValid(vowelRows));
// Six global rows and four times two vowel rows make 14.
static_assert(std::size(globalRows) + ColorMeDesc::nbrVowels * std::size(vowelRows) ==
              ColorMeDesc::nbrParam);

} // namespace

ColorMeDesc::ColorMeDesc()
    : EffectDesc(nbrParam, "colorme", "Color Me\nColorMe\nColMe", {"eq:filter", "vocal"}, 0)
{
    addRows(getDescSet(), 0, globalRows);
    // Vowel 1 lands at indexes 6 and 7, vowel 4 at 12 and 13; k also fills the "%d" of the names.
    for (int k = 1; k <= nbrVowels; ++k)
        addRows(getDescSet(), vowelParamIndex(k), vowelRows, k);
}

} // namespace mfx::pi::colorme
