/*
 * Checks the descriptor of the plate reverb against a table of expected parameter data, then
 * checks two of its value curves directly. The table is handed to a shared checker together with
 * the effect's identity, while the second test asks a descriptor for single parameters. Parameter
 * numbers link the two: 13 and 6 in the second test are the pitch and decay rows of the table.
 */
#include "dsp/modulation/verb2/PlatitudeDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::verb2::PlatitudeDesc;

namespace
{

// The outer two texts show the ends of the range, the middle one a point between. For row 13 the
// middle is "+0" and for row 6 it is "-20.0", matching the 0 and 0.1 that the next test gets at
// 0.5.
const desc_table::Row rows[] = {
    {0, "Dry level", "Dry", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-25.0", " +0.0"}},
    {1, "Early reflection level", "ERl", "dB", 0, 10, 0, 0, {"-\xE2\x88\x9E", " -5.0", "+20.0"}},
    {2, "Diffuse field level", "Dif", "dB", 0, 10, 0, 0, {"-\xE2\x88\x9E", " -5.0", "+20.0"}},
    {3, "Predelay time", "Pdl", "ms", 0, 0.5, 1, 0, {"  0.0", " 31.2", "500.0"}},
    {4, "Number of taps", "ETp", "", 0, 50, 0, 0, {"0", "25", "50"}},
    {5, "Early reflection duration", "EDu", "ms", 0.001, 0.5, 1, 0, {"  1.0", " 22.4", "500.0"}},
    {6, "Early reflection decay", "EDc", "dB", 0.01, 1, 0, 0, {"-40.0", "-20.0", " +0.0"}},
    {7, "Early reflection stereo depth", "ESt", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {8, "Input low-cut frequency", "ILF", "Hz", 20, 20480, 3, 0, {"   20", "  640", "20480"}},
    {9, "Input high-cut frequency", "IHF", "Hz", 20, 20480, 3, 0, {"   20", "  640", "20480"}},
    {10, "Input diffusion", "IDf", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {11, "Decay coefficient", "Dcy", "", 0, 1, 0, 0, {"  0.0", " 75.0", "100.0"}},
    {12, "Room size", "Sz", "%", 0.00390625, 4, 0, 0, {"  0.4", " 15.7", "400.0"}},
    {13, "Pitch shift", "PtS", "cents", -1200, 1200, 0, 0, {"-1200", "   +0", "+1200"}},
    {14, "Pitch shift mode", "PSM", "", 0, 1, 0, 0, {"Single", "Multi", "Multi"}},
    {15, "Tank low-cut frequency", "TLF", "Hz", 2.5, 40960, 3, 0, {"    2", "  640", "40960"}},
    {16, "Tank high-cut frequency", "THF", "Hz", 2.5, 40960, 3, 0, {"    2", "  640", "40960"}},
    {17, "Tank diffusion", "TDf", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {18, "Freeze", "Frz", "", 0, 1, 0, 0, {"Off", "On", "On"}},
    {19, "Flush", "Flu", "", 0, 1, 0, 0, {"Off", "On", "On"}},
};

} // namespace

TEST(PlatitudeDesc, Table)
{
    // The name is one string whose alternatives are split by newlines and run from longest to
    // shortest.
    desc_table::checkDescriptor<PlatitudeDesc>(
        {"platitude",
         "Platitude Reverb\nPlatitudeVerb\nPlatitude\nPlat\nPV",
         {"reverb", "spatial"},
         2,
         1},
        rows);
}

TEST(PlatitudeDesc, PitchShiftIsFineAroundTheCentre)
{
    const PlatitudeDesc desc;
    // Half the travel, 0.25 to 0.75, covers only 100 cents, while the last 0.15 covers 950. The
    // points at 0.175 and 0.825 test the straight line itself: -175 is halfway between -250 and
    // -100.
    const auto& pitch = desc.getParamInfo(0, 13);
    // straight between the points
    const double pts[][2] = {{0, -1200},   {0.15, -250}, {0.175, -175}, {0.2, -100},
                             {0.25, -50},  {0.5, 0},     {0.75, 50},    {0.8, 100},
                             {0.825, 175}, {0.85, 250},  {1, 1200}};
    for (const auto& pt : pts)
        EXPECT_NEAR(pitch.convNrmToNat(pt[0]), pt[1], 1e-9) << pt[0];
    // The decay runs geometrically from 0.01 to 1, so the middle is 0.01 * sqrt(100) = 0.1; a
    // linear curve would give 0.505.
    EXPECT_NEAR(desc.getParamInfo(0, 6).convNrmToNat(0.5), 0.1, 1e-12);
}
