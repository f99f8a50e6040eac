/*
 * Fills the pitch tables and modulation constants during static initialisation, each const object
 * from its own function's result.
 */
#include "dsp/framework/tables/PitchTables.h"

#include <cmath>

namespace mfx::tables
{
namespace
{

std::array<float, nbrNotes> initNotePeriodTable()
{
    std::array<float, nbrNotes> t{};
    // Note 69 gives 8 / 440, about 0.01818 s; float arithmetic throughout means entries may differ
    // slightly from 8 over the double table's frequency.
    for (int n = 0; n < nbrNotes; ++n)
        t[size_t(n)] = 8.0f / (std::pow(2.0f, float(n - 9) / 12.0f) * 13.75f);
    return t;
}

std::array<double, nbrNotes> initNoteFrequencyTable()
{
    std::array<double, nbrNotes> t{};
    for (int n = 0; n < nbrNotes; ++n)
        t[size_t(n)] = std::pow(2.0, double(n - 9) / 12.0) * 13.75;
    return t;
}

SkoolMoodConstants initSkoolMoodConstants()
{
    SkoolMoodConstants c{};
    c.k1 = std::log(500000.0f);
    c.k2 = std::log(float(1.0 / 18.0));
    // The exponential is taken in float, e is subtracted in double, then rounded back.
    const float ex = std::exp(c.k1 / std::log(600.0f));
    // k1 / ln(600) is about 2.051 and its exponential about 7.778, leaving k3 near 5.060.
    c.k3 = float(double(ex) - 2.718281828459045);
    return c;
}

} // namespace

const std::array<float, nbrNotes> notePeriodTable = initNotePeriodTable();
const std::array<double, nbrNotes> noteFrequencyTable = initNoteFrequencyTable();
const SkoolMoodConstants skoolMoodConstants = initSkoolMoodConstants();

} // namespace mfx::tables
