/*
 * Holds the speaker emulator's descriptor, its names, tags and parameter table, against literal
 * values through the shared check.
 */
#include "dsp/shaping/spkem/SpeakerEmuDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::spkem::SpeakerEmuDesc;

namespace
{

// Levels are stored as factors and read in dB: 2 gives +6.0 and 0.001 gives -60.0. The middle
// frequency, 2121, is 1500 x sqrt(2), while the comb's percentage is linear.
const desc_table::Row rows[] = {
    {0, "Type", "Type", "", 0, 2, 0, 0, {"0", "1A", "1B"}},
    {1, "Mid level", "M Lvl", "dB", 1, 4, 0, 0, {" +0.0", " +6.0", "+12.0"}},
    {2, "Mid frequency", "M freq", "Hz", 1500, 3000, 3, 0, {"1500", "2121", "3000"}},
    {3, "Treble level", "T Lvl", "dB", 0.001, 0.1, 0, 0, {"-60.0", "-40.0", "-20.0"}},
    {4, "Treble frequency", "T freq", "Hz", 4000, 8000, 3, 0, {"4000", "5657", "8000"}},
    {5, "Comb level", "C Lvl", "%", 0, 0.5, 0, 0, {" 0.0", "25.0", "50.0"}},
    {6, "Channels", "Chn", "", 0, 2, 0, 0, {"All", "Left", "Right"}},
};

} // namespace

TEST(SpeakerEmuDesc, Table)
{
    desc_table::checkDescriptor<SpeakerEmuDesc>(
        {"spkemu1", "Speaker emulator\nSpeaker emu\nSpk emu", {"amp-simulator", "guitar"}, 0, 1},
        rows);
}
