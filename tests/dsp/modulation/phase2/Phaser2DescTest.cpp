/*
 * Holds Phaser2Desc to a table of expected parameters. Each row gives an index, names, unit,
 * natural range and the texts shown at the bottom, middle and top of the control; the single test
 * hands these rows and the effect's own identity to the shared checker.
 */
#include "dsp/modulation/phase2/Phaser2Desc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::phase2::Phaser2Desc;

namespace
{

// The middle text pins the curve: Speed reads sqrt(0.01 x 100) = 1 there, so its scale is
// logarithmic, where a straight one would give about 50. Stages are shown as cells, two per stage:
// the middle, 10.5, rounds up to 11 and reads 22.
const desc_table::Row rows[] = {
    {0, "Speed", "Sp", "Hz", 0.01, 100, 3, 0, {"  0.010", "  1.000", "100.000"}},
    {1, "Phase Mix", "M", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {2, "Feedback level", "F", "%", -0.995, 0.995, 0, 0, {" -99.5", "  +0.0", " +99.5"}},
    {3, "Number of stages", "Stg", "", 1, 20, 0, 0, {"2", "22", "40"}},
    {4, "Minimum frequency", "MF", "Hz", 20, 20480, 3, 0, {"  20", " 640", "20480"}},
    {5, "Maximum frequency", "MF", "Hz", 20, 20480, 3, 0, {"  20", " 640", "20480"}},
    {6, "Feedback source", "FS", "", 1, 40, 0, 0, {"1", "21", "40"}},
    {7, "Waveform", "W", "", 0, 8, 0, 0, {"Sine", "Parabola", "Noise"}},
    {8, "Sample and hold", "SnH", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {9, "Smoothing", "Sm", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {10, "Chaos amount", "C", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {11, "Phase distortion amount", "PDA", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {12, "Phase distortion offset", "PDO", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {13, "Sign", "Si", "", 0, 1, 0, 0, {"Normal", "Invert", "Invert"}},
    {14, "Polarity", "Po", "", 0, 1, 0, 0, {"Bipolar", "Unipolar", "Unipolar"}},
    {15, "Variation 1", "V1", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {16, "Variation 2", "V2", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {17, "Phase set", "PS", "\xC2\xB0", 0, 1, 0, 0, {"  0", "180", "360"}},
};

} // namespace

TEST(Phaser2Desc, Table)
{
    desc_table::checkDescriptor<Phaser2Desc>({"phaser2", "Phaser AP", {"modulation"}, 2, 1}, rows);
}
