/*
 * Checks PitchShift1Desc's identity and two parameters against expected values.
 */
#include "dsp/modulation/psh1/PitchShift1Desc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::psh1::PitchShift1Desc;

namespace
{

// Pitch is in octaves but shown in semitones; the window's middle is sqrt(0.01 x 0.32) = 0.0566 s.
const desc_table::Row rows[] = {
    {0, "Pitch", "P", "%", -1, 1, 0, 0, {"-12.00", " +0.00", "+12.00"}},
    {1, "Window duration", "WD", "ms", 0.01, 0.32, 0, 0, {" 10.0", " 56.6", "320.0"}},
};

} // namespace

TEST(PitchShift1Desc, Table)
{
    desc_table::checkDescriptor<PitchShift1Desc>(
        {"psh1", "Pitch shifter\nPitch sh", {"pitch-shift"}, 0, 1}, rows);
}
