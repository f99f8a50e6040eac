#include "dsp/shaping/distapf/DistApfDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::distapf::DistApfDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Gain", "G", "db", 1, 1024, 0, 0, {"  0.0", " 30.1", " 60.2"}},
    {1, "Slew rate limiting", "SRL", "Hz", 250, 16000, 0, 0, {"  250", " 2000", "16000"}},
    {2,
     "Oversampling rate",
     "OS",
     "",
     0,
     1,
     0,
     0,
     {"\xC3\x97"
      "1",
      "\xC3\x97"
      "4",
      "\xC3\x97"
      "4"}},
};

} // namespace

TEST(DistApfDesc, Table)
{
    desc_table::checkDescriptor<DistApfDesc>(
        {"distapf",
         "All-pass filter distortion\nAll-pass distortion\nAll-pass dist\nAPF dist",
         {"distortion"},
         0,
         1},
        rows);
}
