/*
 * Checks the CompexDesc parameter table, row by row, through the shared descriptor checker.
 */
#include "dsp/shaping/cpx/CompexDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::cpx::CompexDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Ratio above threshold", "RH", "", 0.0625, 4, 0, 0, {"1:4.0", "1:1.0", "16.0:1"}},
    {1, "Ratio below threshold", "RL", "", 0.0625, 4, 0, 0, {"1:4.0", "1:1.0", "16.0:1"}},
    {2, "Threshold", "Th", "dB", -14, 2, 0, 0, {"-84.3", "-36.1", "+12.0"}},
    {3, "Attack Time", "A", "ms", 0.0001, 0.1, 0, 0, {"  0.1", "  3.2", "100.0"}},
    {4, "Release Time", "R", "ms", 0.001, 1, 0, 0, {" 1.0", "31.6", "1000.0"}},
    {5, "Makeup gain", "G", "dB", -8, 8, 0, 0, {"-48.2", " +0.0", "+48.2"}},
    {6, "Knee shape", "KS", "dB", 0, 4, 0, 0, {" 0.0", "12.0", "24.1"}},
};

} // namespace

TEST(CompexDesc, Table)
{
    desc_table::checkDescriptor<CompexDesc>(
        {"compex", "CompEx", {"dyn:compressor", "dyn:gate/expander"}, 0, 1}, rows);
}
