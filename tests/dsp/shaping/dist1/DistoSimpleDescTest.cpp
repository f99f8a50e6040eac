/*
 * Compares the simple distortion's descriptor with a table of expected parameters through the
 * shared table check.
 */
#include "dsp/shaping/dist1/DistoSimpleDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::dist1::DistoSimpleDesc;

namespace
{

// Gain runs logarithmically: halfway between 0.1 and 1000 lies 10, shown as +20.0 dB.
const desc_table::Row rows[] = {
    {0, "Distortion Gain", "Gain", "dB", 0.1, 1000, 0, 0, {"-20.0", "+20.0", "+60.0"}},
    {1,
     "Input high-pass filter cutoff frequency",
     "HPF Freq",
     "Hz",
     3,
     3000,
     3,
     0,
     {"   3", "  95", "3000"}},
    {2, "Bias", "Bias", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
};

} // namespace

TEST(DistoSimpleDesc, Table)
{
    desc_table::checkDescriptor<DistoSimpleDesc>(
        {"dist1", "Simple distortion\nSimple dist\nDist S", {"distortion"}, 0, 1}, rows);
}
