/*
 * Checks the ColorMeDesc parameter table and the text of its vowel labels. The table test hands
 * the expected rows to a shared checker, along with the plug-in's identity. The label test queries
 * one parameter directly and converts in both directions, from value to text and back.
 */
#include "dsp/shaping/colorme/ColorMeDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::colorme::ColorMeDesc;

namespace
{

// The three strings at the end of a row are the texts at the start, middle and end of the
// control's travel. For the resonance, 1 to 100, the middle is 10 (+20 dB), so that scale is
// geometric; for 2 to 3 formants the middle, 2.5, shows as 3.
const desc_table::Row rows[] = {
    {0, "Vowel morphing", "Mor", "%", 0, 1, 0, 1, {"  0.0", " 50.0", "100.0"}},
    {1, "Formant resonance", "Res", "dB", 1, 100, 0, 0, {" +0.0", "+20.0", "+40.0"}},
    {2, "Formant selectivity", "Q", "", 1, 100, 0, 0, {"  1.0", " 10.0", "100.0"}},
    {3, "Formant transpose", "Trn", "semitones", -12, 12, 0, 0, {"-12.0", " +0.0", "+12.0"}},
    {4, "Number of formants", "Frm", "", 2, 3, 0, 0, {"2", "3", "3"}},
    {5, "Number of vowels", "Vow", "", 2, 4, 0, 0, {"2", "3", "4"}},
    {6, "Vowel 1 type", "V1T", "", 0, 9, 0, 0, {"i", "eu", "o"}},
    {7, "Vowel 1 set", "V1S", "", 0, 2, 0, 0, {"Call", "GD", "G&A"}},
    {8, "Vowel 2 type", "V2T", "", 0, 9, 0, 0, {"i", "eu", "o"}},
    {9, "Vowel 2 set", "V2S", "", 0, 2, 0, 0, {"Call", "GD", "G&A"}},
    {10, "Vowel 3 type", "V3T", "", 0, 9, 0, 0, {"i", "eu", "o"}},
    {11, "Vowel 3 set", "V3S", "", 0, 2, 0, 0, {"Call", "GD", "G&A"}},
    {12, "Vowel 4 type", "V4T", "", 0, 9, 0, 0, {"i", "eu", "o"}},
    {13, "Vowel 4 set", "V4S", "", 0, 2, 0, 0, {"Call", "GD", "G&A"}},
};

} // namespace

TEST(ColorMeDesc, Table)
{
    desc_table::checkDescriptor<ColorMeDesc>(
        {"colorme", "Color Me\nColorMe\nColMe", {"eq:filter", "vocal"}, 0, 1}, rows);
}

TEST(ColorMeDesc, VowelLabelsAreUtf8)
{
    const ColorMeDesc desc;
    const auto& type = desc.getParamInfo(0, ColorMeDesc::vowelParamIndex(4));
    EXPECT_EQ(type.getName(0), "Vowel 4 type\nV 4 type\nV4T");
    EXPECT_EQ(type.convNatToStr(6, 0), "\xC5\x93");
    // Starts outside the range 0 to 9, so a conversion that left it unset could not pass.
    double v = -1;
    EXPECT_TRUE(type.convStrToNat(v, "\xC3\x89")); // upper-case e acute
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(type.convStrToNat(v, "\xC3\xA8"));
    EXPECT_EQ(v, 2);
}
