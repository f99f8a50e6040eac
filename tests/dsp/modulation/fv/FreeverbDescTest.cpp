/*
 * Checks the reverb's parameter descriptor against a table of expected ranges and display texts.
 */
#include "dsp/modulation/fv/FreeverbDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::fv::FreeverbDesc;

namespace
{

// Percentages bend towards the top: 74.6 is three quarters of 99.5. Both cuts are logarithmic, 283
// Hz being the geometric mean of 20 and 4000. Levels are linear gains shown in dB, so 0 reads
// minus infinity and 4 reads +12.0.
const desc_table::Row rows[] = {
    {0, "Reflectivity", "Rf", "%", 0, 0.995, 0, 0, {"  0.0", " 74.6", " 99.5"}},
    {1, "Damping", "D", "%", 0, 0.995, 0, 0, {"  0.0", " 74.6", " 99.5"}},
    {2, "Level Wet", "WL", "dB", 0, 4, 0, 0, {"-\xE2\x88\x9E", "-22.9", "+12.0"}},
    {3, "Level Dry", "DL", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-34.9", " +0.0"}},
    {4, "Width", "W", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {5, "Mode", "M", "", 0, 1, 0, 0, {"Normal", "Freeze", "Freeze"}},
    {6, "Low Cut", "LC", "Hz", 20, 4000, 3, 0, {"   20", "  283", " 4000"}},
    {7, "High Cut", "HC", "Hz", 500, 20000, 3, 0, {"  500", " 3162", "20000"}},
};

} // namespace

TEST(FreeverbDesc, Table)
{
    desc_table::checkDescriptor<FreeverbDesc>({"freeverb", "Freeverb", {"reverb", "spatial"}, 2, 1},
                                              rows);
}
