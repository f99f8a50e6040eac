/*
 * Checks the delay effect's descriptor against a table of its ten parameters, numbered 0 to 9,
 * with their names, units, natural ranges and sample value texts.
 */
#include "dsp/modulation/dly1/DelayDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::dly1::DelayDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Input mix level", "MixI", "dB", 0, 10, 0, 0, {"-\xE2\x88\x9E", "-14.9", "+20.0"}},
    {1, "Delay mix level", "MixD", "dB", 0, 10, 0, 0, {"-\xE2\x88\x9E", "-14.9", "+20.0"}},
    {2, "Time Left", "TL", "ms", 0.015625, 4, 0, 0, {"  15.6", " 250.0", "4000.0"}},
    {3, "Feedback Left", "FbkL", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {4, "Filter Left", "FltL", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {5, "Channel Link", "Link", "", 0, 1, 0, 0, {"Off", "On", "On"}},
    {6, "Time Right", "TR", "ms", 0.015625, 4, 0, 0, {"  15.6", " 250.0", "4000.0"}},
    {7, "Feedback Right", "FbkR", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {8, "Filter Right", "FltR", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {9, "Ping-pong feedback", "PP", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
};

} // namespace

TEST(DelayDesc, Table)
{
    desc_table::checkDescriptor<DelayDesc>({"delay1", "Delay", {"delay"}, 2, 1}, rows);
}
