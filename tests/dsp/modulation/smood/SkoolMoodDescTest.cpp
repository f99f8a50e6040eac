/*
 * Compares what SkoolMoodDesc declares with a table written out by hand. The rows carry both the
 * natural ranges and the displayed texts, so a change of range, curve or number format in the
 * descriptor has to be matched here.
 */
#include "dsp/modulation/smood/SkoolMoodDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::smood::SkoolMoodDesc;

namespace
{

// Natural values and texts differ in scale: Stereo difference is in turns, so -0.5 reads -180, and
// Width's top of 1.4 reads 140.0. Ranges that cross zero print a plus sign even at 0, except
// Stereo panning, which has words for its side and centre.
const desc_table::Row rows[] = {
    {0, "Speed", "Sp", "Hz", 0.01, 100, 3, 0, {"  0.010", "  1.000", "100.000"}},
    {1, "Width", "Wd", "%", 0, 1.4, 0, 0, {"  0.0", " 70.0", "140.0"}},
    {2, "Depth", "Dp", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {3, "Phase Mix", "M", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {4, "Feedback level", "F", "%", -0.995, 0.995, 0, 0, {" -99.5", "  +0.0", " +99.5"}},
    {5, "Stereo difference", "Wd", "\xC2\xB0", -0.5, 0.5, 0, 0, {"-180", "  +0", "+180"}},
    {6, "Channel crossmix", "Cx", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {7, "Stereo panning", "Pan", "%", -1, 1, 0, 0, {"L100", "Mid", "R100"}},
    {8, "Waveform", "W", "", 0, 8, 0, 0, {"Sine", "Parabola", "Noise"}},
    {9, "Sample and hold", "SnH", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {10, "Smoothing", "Sm", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {11, "Chaos amount", "C", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {12, "Phase distortion amount", "PDA", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {13, "Phase distortion offset", "PDO", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {14, "Sign", "Si", "", 0, 1, 0, 0, {"Normal", "Invert", "Invert"}},
    {15, "Polarity", "Po", "", 0, 1, 0, 0, {"Bipolar", "Unipolar", "Unipolar"}},
    {16, "Variation 1", "V1", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {17, "Variation 2", "V2", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {18, "Phase set", "PS", "\xC2\xB0", 0, 1, 0, 0, {"  0", "180", "360"}},
};

} // namespace

TEST(SkoolMoodDesc, Table)
{
    // The name holds three forms split by newlines, from the longest to the shortest.
    desc_table::checkDescriptor<SkoolMoodDesc>(
        {"smood", "Zuvev-Ovav\nSklMood\nSMood", {"modulation", "spatial"}, 2, 1}, rows);
}
