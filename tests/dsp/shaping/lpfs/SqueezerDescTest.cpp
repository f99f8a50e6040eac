/*
 * Holds the squeezer's descriptor to its identity strings and to one expected row per parameter,
 * so a change on either side has to be matched on the other.
 */
#include "dsp/shaping/lpfs/SqueezerDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::lpfs::SqueezerDesc;

namespace
{

// Drive's middle text is the geometric mean of its range: sqrt(0.125 x 32) = 2, or +6.0 dB.
const desc_table::Row rows[] = {
    {0, "Cutoff Frequency", "F", "Hz", 20, 20480, 3, 1, {"   20", "  640", "20480"}},
    {1, "Resonance", "R", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {2, "Color", "C", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {3, "Drive", "D", "dB", 0.125, 32, 0, 0, {"-18.1", " +6.0", "+30.1"}},
    {4, "Foldback", "F", "", 0, 2, 0, 0, {"Hard", "Soft", "None"}},
};

} // namespace

TEST(SqueezerDesc, Table)
{
    desc_table::checkDescriptor<SqueezerDesc>(
        {"lpfs", "Filter Squeezer\nSqueezer", {"eq:filter"}, 0, 1}, rows);
}
