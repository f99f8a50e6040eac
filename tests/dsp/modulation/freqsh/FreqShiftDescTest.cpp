/*
 * Checks the frequency shifter's descriptor, whose single parameter runs from -2500 to +2500 Hz
 * with a middle text of zero shift.
 */
#include "dsp/modulation/freqsh/FreqShiftDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::freqsh::FreqShiftDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Frequency", "Freq", "Hz", -2500, 2500, 3, 0, {"-2500.0", "   +0.0", "+2500.0"}},
};

} // namespace

TEST(FreqShiftDesc, Table)
{
    desc_table::checkDescriptor<FreqShiftDesc>(
        {"freqshift1", "Frequency Shifter\nFreq Shift\nFShift", {"pitch-shift"}, 0, 1}, rows);
}
