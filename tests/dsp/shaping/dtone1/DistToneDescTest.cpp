#include "dsp/shaping/dtone1/DistToneDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::dtone1::DistToneDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Tone", "Tone", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {1, "Mid Boost", "Mid", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {2, "Mid Frequency", "MidF", "Hz", 300, 1200, 3, 0, {" 300", " 600", "1200"}},
};

} // namespace

TEST(DistToneDesc, Table)
{
    desc_table::checkDescriptor<DistToneDesc>(
        {"dtone1", "Distortion Tone Stage\nDistortion Tone\nDist Tone", {"eq:tilt"}, 0, 1}, rows);
}
