/*
 * Checks the phaser's parameter descriptor against a table of expected ranges and display texts,
 * including the names of its switch positions.
 */
#include "dsp/modulation/phase1/PhaserDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::phase1::PhaserDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Speed", "S", "Hz", 0.01, 100, 3, 0, {"  0.010", "  1.000", "100.000"}},
    {1, "Depth", "D", "", 0, 3, 0, 0, {"4", "16", "32"}},
    {2, "Feedback Level", "F", "%", 0, 0.995, 0, 0, {"  0.0", " 74.6", " 99.5"}},
    {3, "Feedback Color", "C", "%", 0, 1, 0, 0, {"  0", "180", "360"}},
    {4, "Phase Mix", "M", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {5, "Phase Offset", "PO", "%", -1, 1, 0, 0, {" -360", "   +0", " +360"}},
    {6, "Phase Set", "P", "\xC2\xB0", 0, 1, 0, 0, {"  0", "180", "360"}},
    {7, "Hold", "H", "", 0, 1, 0, 0, {"Off", "On", "On"}},
    {8,
     "Band-Pass Filter Cutoff Frequency",
     "F",
     "Hz",
     40,
     10240,
     3,
     0,
     {"    40", "   640", " 10240"}},
    {9, "Band-Pass Filter Selectivity", "Q", "", 0.1, 10, 0, 0, {" 0.1", " 1.0", "10.0"}},
    {10, "Direction", "D", "", 0, 1, 0, 0, {"Down", "Up", "Up"}},
    {11, "Mono phase mix", "M", "", 0, 1, 0, 0, {"Left", "Mixed", "Mixed"}},
    {12, "Stereo phase mix", "S", "", 0, 2, 0, 0, {"Spat mix", "Spat sep", "Bi-mono"}},
    {13, "All-pass delay", "D", "us", 0, 0.0010000000474974513, 0, 0, {"   0", " 500", "1000"}},
    {14, "All-pass coefficient", "C", "", -0.5, 0.5, 0, 0, {"-0.50", "+0.00", "+0.50"}},
};

} // namespace

TEST(PhaserDesc, Table)
{
    desc_table::checkDescriptor<PhaserDesc>({"phaser1", "Phaser HT", {"modulation"}, 2, 1}, rows);
}
