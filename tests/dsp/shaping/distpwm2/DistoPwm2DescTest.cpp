#include "dsp/shaping/distpwm2/DistoPwm2Desc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::distpwm2::DistoPwm2Desc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Pre-filter", "Flt", "", 0, 2, 0, 0, {"Weak", "Mild", "Strong"}},
    {1, "Detection method", "Det", "", 0, 1, 0, 0, {"0-X", "Peak", "Peak"}},
    {2, "Detection threshold", "Thr", "dB", 1e-06, 0.0001, 0, 0, {"-120", "-100", " -80"}},
    {3, "Density", "Dens", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {4, "Sustain level", "Sus", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-20.6", " +0.0"}},
    {5, "Gate level", "Gat", "dB", 0.0001, 0.1, 0, 0, {" -80.0", " -50.0", " -20.0"}},
    {6, "Standard pulse type", "StPT", "", 0, 4, 0, 0, {"Rect", "Cycle", "Saw"}},
    {7, "Standard level", "StL", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-12.0", " +0.0"}},
    {8,
     "Standard pulse frequency",
     "StPF",
     "Hz",
     20,
     20480,
     0,
     0,
     {"   20.0", "  640.0", "20480.0"}},
    {9, "Double pulse type", "DbPT", "", 0, 4, 0, 0, {"Rect", "Cycle", "Saw"}},
    {10, "Double level", "DbL", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-12.0", " +0.0"}},
    {11,
     "Double pulse frequency",
     "DbPF",
     "Hz",
     20,
     20480,
     0,
     0,
     {"   20.0", "  640.0", "20480.0"}},
    {12, "Sub 1 pulse type", "S1PT", "", 0, 4, 0, 0, {"Rect", "Cycle", "Saw"}},
    {13, "Sub 1 level", "S1L", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-12.0", " +0.0"}},
    {14, "Sub 1 pulse frequency", "S1PF", "Hz", 20, 20480, 0, 0, {"   20.0", "  640.0", "20480.0"}},
    {15, "Sub 2 pulse type", "S2PT", "", 0, 4, 0, 0, {"Rect", "Cycle", "Saw"}},
    {16, "Sub 2 level", "S2L", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-12.0", " +0.0"}},
    {17, "Sub 2 pulse frequency", "S2PF", "Hz", 20, 20480, 0, 0, {"   20.0", "  640.0", "20480.0"}},
};

} // namespace

TEST(DistoPwm2Desc, Table)
{
    desc_table::checkDescriptor<DistoPwm2Desc>(
        {"distpwm2",
         "Pulse Width Modulation distortion 2\nPWM distortion 2\nPWM disto 2\nPWM dis2",
         {"distortion", "synth", "subharmonic"},
         0,
         1},
        rows);
}
