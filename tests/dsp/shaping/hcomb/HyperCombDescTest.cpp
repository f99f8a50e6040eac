#include "dsp/shaping/hcomb/HyperCombDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::hcomb::HyperCombDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Tune", "Tune", "semitones", -12, 12, 0, 0, {"-12.00", " +0.00", "+12.00"}},
    {1, "Duration", "Dur", "s", 0.01, 100, 1, 0, {"   0.01", "   1.00", " 100.00"}},
    {2, "Volume", "Vol", "dB", 0.01, 1, 0, 0, {"-40.0", "-20.0", " +0.0"}},
    {3, "Filter frequency", "FF", "Hz", 20, 20480, 3, 0, {"   20", "  640", "20480"}},
    {4, "Filter resonance", "FR", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {5, "Filter damping", "FD", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {6, "Voice 0 polarity", "V0P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {7, "Voice 0 note", "V0N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {8, "Voice 0 finetune", "V0FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {9, "Voice 0 duration multiplier", "V0D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {10, "Voice 0 gain", "V0G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
    {11, "Voice 1 polarity", "V1P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {12, "Voice 1 note", "V1N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {13, "Voice 1 finetune", "V1FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {14, "Voice 1 duration multiplier", "V1D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {15, "Voice 1 gain", "V1G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
    {16, "Voice 2 polarity", "V2P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {17, "Voice 2 note", "V2N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {18, "Voice 2 finetune", "V2FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {19, "Voice 2 duration multiplier", "V2D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {20, "Voice 2 gain", "V2G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
    {21, "Voice 3 polarity", "V3P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {22, "Voice 3 note", "V3N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {23, "Voice 3 finetune", "V3FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {24, "Voice 3 duration multiplier", "V3D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {25, "Voice 3 gain", "V3G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
    {26, "Voice 4 polarity", "V4P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {27, "Voice 4 note", "V4N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {28, "Voice 4 finetune", "V4FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {29, "Voice 4 duration multiplier", "V4D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {30, "Voice 4 gain", "V4G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
    {31, "Voice 5 polarity", "V5P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {32, "Voice 5 note", "V5N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {33, "Voice 5 finetune", "V5FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {34, "Voice 5 duration multiplier", "V5D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {35, "Voice 5 gain", "V5G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
    {36, "Voice 6 polarity", "V6P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {37, "Voice 6 note", "V6N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {38, "Voice 6 finetune", "V6FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {39, "Voice 6 duration multiplier", "V6D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {40, "Voice 6 gain", "V6G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
    {41, "Voice 7 polarity", "V7P", "", 0, 2, 0, 0, {"Off", "Pos", "Neg"}},
    {42, "Voice 7 note", "V7N", "", 12, 92, 0, 0, {" C1", " E4", "G#7"}},
    {43, "Voice 7 finetune", "V7FT", "cents", -1, 1, 0, 0, {"-100", "0", "100"}},
    {44, "Voice 7 duration multiplier", "V7D", "", 0.1, 10, 0, 0, {" 0.100", " 1.000", "10.000"}},
    {45, "Voice 7 gain", "V7G", "dB", 0.1, 10, 0, 0, {"-20.0", " +0.0", "+20.0"}},
};

} // namespace

TEST(HyperCombDesc, Table)
{
    desc_table::checkDescriptor<HyperCombDesc>(
        {"hypercomb", "Hypercomb\nHComb", {"eq:filter"}, 0, 1}, rows);
}
