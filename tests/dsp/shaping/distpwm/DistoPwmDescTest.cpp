#include "dsp/shaping/distpwm/DistoPwmDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::distpwm::DistoPwmDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Pulse Width", "PW", "ms", 2.5e-05, 0.0025, 0, 1, {"  0.03", "  0.25", "  2.50"}},
};

} // namespace

TEST(DistoPwmDesc, Table)
{
    desc_table::checkDescriptor<DistoPwmDesc>(
        {"distpwm",
         "Pulse Width Modulation distortion\nPWM distortion\nPWM disto",
         {"distortion", "synth"},
         0,
         1},
        rows);
}
