/*
 * Tests the conversion between natural values and display texts, and the helpers that choose and
 * number parameter names. A ValueDisplay gets a format, a range and a preset, and the preset
 * decides how numbers are scaled or spelled: percent, decibels, notes, fractions or ratios. Tables
 * of cases cover each direction by itself, then round trips run a value through its own text.
 * Failures are reported by return code and must leave the output value as it was.
 */
#include "dsp/framework/pi/param/ValueDisplay.h"
#include "dsp/framework/pi/param/NameTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using mfx::pi::param::ValueDisplay;
using namespace mfx::pi::param;

namespace
{

// The wide default range keeps the clamp out of the way; tests about clamping pass their own
// limits.
ValueDisplay makeDisplay(int preset, const char* format, double natMin = -1e9, double natMax = 1e9)
{
    ValueDisplay vd;
    vd.setFormat(format);
    vd.setRange(natMin, natMax);
    vd.setPreset(preset);
    return vd;
}

std::string toText(const ValueDisplay& vd, double v, int maxLen = 1024)
{
    // One byte more than the longest text, for the terminating zero. A return value of 0 means
    // success.
    char txt[ValueDisplay::maxTxtLen + 1];
    EXPECT_EQ(vd.convNatToStr(v, txt, maxLen), 0);
    return txt;
}

} // namespace

TEST(ValueDisplay, NaturalToText)
{
    // In the note presets 60 is C5 and each octave has 12 steps. The nearest note is named and the
    // rest is given in cents: 70.88 rounds to 71, a B5, minus 12 cents. Preset 11 takes a
    // frequency instead, so 440 becomes note 69, A5.
    struct Case
    {
        int preset;
        const char* format;
        double v;
        // Counted in bytes: the infinity sign takes three, so "-" with the sign needs four and
        // only "-" remains at a limit of 2. For fractions the limit steers the choice of digits:
        // 0.7 is "7/10" when four characters fit, but "5/7" (0.714) when three do.
        int maxLen;
        const char* txt;
    } const cases[] = {
        {0, "%5.2f", 1.5, 1024, " 1.50"},
        {1, "%5.1f", 0.25, 1024, " 25.0"},
        {1, "%5.1f", 4, 1024, "400.0"},
        {2, "%3.0f", 0.125, 1024, "125"},
        {3, "%.0f", 0.0005, 1024, "500"},
        {4, "%+5.1f", 1, 1024, " +0.0"},
        {4, "%+5.1f", 2, 1024, " +6.0"},
        {4, "%+5.1f", 0, 1024, "-\xE2\x88\x9E"},
        {5, "%.1f", 1, 1024, "6.0"},
        {6, "%.0f", 2.5, 1024, "3"},
        {7, "%.0f", 0, 1024, "1"},
        {8, "%s", 60, 1024, " C5"},
        {8, "%s", 69.25, 1024, " A5+25"},
        {8, "%s", 70.88, 1024, " B5-12"},
        {8, "%s", -1, 1024, " B-1"},
        {11, "%s", 440, 1024, " A5"},
        {11, "%s", 261.63, 1024, " C5"},
        {12, "%s", 1.5, 8, "1 1/2"},
        {12, "%s", 0.7, 8, "7/10"},
        {12, "%s", 0.75, 8, "3/4"},
        {12, "%s", 0.999, 8, "1"},
        {12, "%s", 2, 8, "2"},
        {12, "%s", 0, 8, "0"},
        {12, "%s", 0.7, 3, "5/7"}, // a smaller digit budget
        {13, "%.1f", 4, 1024, "4.0:1"},
        {13, "%.1f", 0.25, 1024, "1:4.0"},
        {13, "%.1f", 0, 1024, "0"},
        {14, "%.1f", 4, 1024, "1:4.0"},
        {14, "%.1f", 0.25, 1024, "4.0:1"},
        {14, "%.1f", 0, 1024, "\xE2\x88\x9E"},
        {4, "%+5.1f", 0, 2, "-"}, // the mark does not fit: not cut in the middle
        {1, "%5.1f", 0.25, 3, " 25"},
    };
    for (const auto& c : cases)
    {
        const ValueDisplay vd = makeDisplay(c.preset, c.format);
        EXPECT_EQ(toText(vd, c.v, c.maxLen), c.txt) << "preset " << c.preset << " v " << c.v;
    }
}

TEST(ValueDisplay, NegativeScaleShowsPlusInfinity)
{
    ValueDisplay vd = makeDisplay(4, "%+5.1f");
    // The logarithm of 0 is minus infinity, and multiplying by a negative scale turns it into plus
    // infinity. The sign shown must come from the scaled result.
    vd.setScale(-vd.getScale());
    EXPECT_EQ(toText(vd, 0), "+\xE2\x88\x9E");
}

TEST(ValueDisplay, UnknownPresetChangesNothing)
{
    ValueDisplay vd = makeDisplay(2, "%.0f");
    // Preset 2 set the scale to 1000. A number just above or below the known presets must keep
    // both scale and mode, without falling back to a default.
    vd.setPreset(15);
    vd.setPreset(-1);
    EXPECT_EQ(vd.getScale(), 1000);
    EXPECT_EQ(vd.getMode(), ValueDisplay::Mode_NUMBER);
}

TEST(ValueDisplay, TextToNatural)
{
    // Reading undoes the scale, skips a trailing unit and then clamps. "+6.0206" shows the last
    // step: it stands for a gain about 2e-8 above 2, more than the tolerance allows, and the clamp
    // brings it to exactly 2. Integer presets cut decimals when reading ("12.7" gives 12),
    // although they round when writing.
    struct Case
    {
        int preset;
        double natMin;
        double natMax;
        const char* txt;
        double v;
    } const cases[] = {
        {0, -10, 10, " 3.5 Hz", 3.5},
        {0, -10, 10, "42", 10}, // clamped
        {1, 0, 1, "25 %", 0.25},
        {2, 0, 1, "125ms", 0.125},
        {4, 0, 2, "\xE2\x88\x9E", 0},
        {4, 0, 2, "-oo dB", 0},
        {4, 0.5, 2, "-\xE2\x88\x9E", 0.5}, // zero, then clamped
        {4, 0, 2, "+6.0206", 2},
        {6, 0, 100, " 12.7", 12},
        {7, 0, 100, "1", 0},
        {8, 0, 200, "C5", 60},
        {8, 0, 200, "C#5", 61},
        {8, 0, 200, "A5+25", 69.25},
        {8, -100, 200, "B-1", -1},
        {8, 0, 200, "A010", 9 + 12 * 8}, // octave with automatic base: octal
        {11, 1, 30000, "A5", 440},
        {12, 0, 10, "1 1/2", 1.5},
        {12, 0, 10, "3/4", 0.75},
        {12, 0, 10, "2.5", 2.5},
        {13, 0, 100, "3:1", 3},
        {13, 0, 100, "1:4", 0.25},
        {13, 0, 100, "5", 5},
        {13, 0, 100, "1:\xE2\x88\x9E", 0},
        {13, 0, 100, "\xE2\x88\x9E:\xE2\x88\x9E", 1},
        {14, 0, 100, "3:1", 1.0 / 3},
        {14, 0, 100, "4", 0.25},
        {14, 0, 100, "\xE2\x88\x9E", 0},
    };
    for (const auto& c : cases)
    {
        const ValueDisplay vd = makeDisplay(c.preset, "%f", c.natMin, c.natMax);
        // A value outside every range in the table, so a call that reports success without writing
        // its result is noticed.
        double v = -12345;
        EXPECT_EQ(vd.convStrToNat(c.txt, v), 0) << "preset " << c.preset << " " << c.txt;
        EXPECT_NEAR(v, c.v, 1e-9 * std::max(1.0, std::fabs(c.v)))
            << "preset " << c.preset << " " << c.txt;
    }
}

TEST(ValueDisplay, TextNotUnderstoodLeavesValue)
{
    // Several entries are well formed but have no usable value: "inf" and "nan", integers too
    // large for an int, note octaves or cents that would overflow, and zero denominators. "1:0"
    // fails in preset 13 and "0:1" in the inverse preset 14, since both mean a division by 0.
    struct Case
    {
        int preset;
        const char* txt;
    } const cases[] = {
        {0, "abc"},         {0, ""},
        {0, "inf"},         {0, "nan"},
        {6, "x"},           {6, "99999999999999999999"},
        {8, "H5"},          {8, "A"},
        {8, "A2147483647"}, {8, "A5+2147483647"},
        {12, "x"},          {12, "1/0"},
        {12, "1 1/0"},      {13, "\xE2\x88\x9E"},
        {13, ""},           {13, "x:1"},
        {13, "1:x"},        {13, "1:0"},
        {14, "0:1"},
    };
    for (const auto& c : cases)
    {
        const ValueDisplay vd = makeDisplay(c.preset, "%f");
        double v = -12345;
        EXPECT_EQ(vd.convStrToNat(c.txt, v), ValueDisplay::Err_NOT_UNDERSTOOD)
            << "preset " << c.preset << " " << c.txt;
        EXPECT_EQ(v, -12345) << "preset " << c.preset << " " << c.txt;
    }
    ValueDisplay vd = makeDisplay(0, "%f");
    // Mode numbers are not preset numbers: preset 6 reads integers, whereas mode 6 refuses even
    // "1".
    vd.setMode(6);
    double v = -12345;
    EXPECT_EQ(vd.convStrToNat("1", v), ValueDisplay::Err_NOT_UNDERSTOOD);
}

TEST(ValueDisplay, RoundTripThroughText)
{
    // The range starts above 0 because the logarithmic presets have no finite text for it. In
    // preset 11 the low values also reach negative notes: 0.5 Hz lies near note -48.
    for (const int preset : {1, 2, 4, 9, 10, 11})
    {
        const ValueDisplay vd = makeDisplay(preset, "%.9f", 1e-6, 1e6);
        for (const double v : {0.5, 1.0, 3.7, 440.0})
        {
            double back = 0;
            ASSERT_EQ(vd.convStrToNat(toText(vd, v).c_str(), back), 0);
            // note names keep cents only
            EXPECT_NEAR(back, v, (preset == 11) ? v * 0.003 : v * 1e-7) << "preset " << preset;
        }
    }
}

// The cents are written with "%+03d": "+08" and "+09" must read back as decimal, not octal.
TEST(ValueDisplay, NoteTextsReadBack)
{
    const ValueDisplay vd = makeDisplay(8, "%f", -1000, 1000);
    for (int note = -24; note <= 140; ++note)
        for (int cents = -50; cents <= 50; ++cents)
        {
            // Half steps have two spellings, since 60.5 can be C5+50 or C#5-50. Comparing the
            // values read back, not the texts, accepts either one.
            const double v = note + cents / 100.0;
            const std::string txt = toText(vd, v);
            double back = -12345;
            ASSERT_EQ(vd.convStrToNat(txt.c_str(), back), 0) << txt;
            EXPECT_NEAR(back, v, 1e-9) << txt;
        }
}

TEST(ValueDisplay, NoteNameOfNonFiniteIsDefined)
{
    const ValueDisplay vd = makeDisplay(8, "%s");
    // A double that is NaN or too large has no defined conversion to an integer in C++, so the
    // note number must be guarded before the cast. The test asks for some text and does not fix
    // which.
    EXPECT_FALSE(toText(vd, std::numeric_limits<double>::quiet_NaN()).empty());
    EXPECT_FALSE(toText(vd, 1e300).empty());
    EXPECT_FALSE(toText(vd, -1e300).empty());
}

TEST(NameTools, LongestFittingName)
{
    // The order of the names does not matter and empty entries are skipped. If no name fits, the
    // shortest is cut, by characters and not bytes: at length 2 "R\xC3\xA9s" keeps its first two
    // letters, which take three bytes.
    struct Case
    {
        const char* list;
        int maxLen;
        const char* name;
    } const cases[] = {
        {"Reflectivity\nReflect\nRf", 7, "Reflect"},
        {"Reflectivity\nReflect\nRf", 20, "Reflectivity"},
        {"Reflectivity\nReflect\nRf", 12, "Reflectivity"},
        {"Reflectivity\nReflect\nRf", 3, "Rf"},
        {"Reflectivity\nReflect\nRf", 1, "R"},
        {"Rf\nReflect\nReflectivity", 8, "Reflect"}, // short to long
        {"Abc\nXyz", 3, "Abc"},                      // equal lengths keep the first
        {"\nLong name\n\nShort\n", 6, "Short"},
        {"R\xC3\xA9sonance\nR\xC3\xA9s", 9, "R\xC3\xA9sonance"}, // counted in characters
        {"R\xC3\xA9sonance\nR\xC3\xA9s", 2, "R\xC3\xA9"},
        {"", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pickLongestFittingName(c.maxLen, c.list), c.name) << c.list << " " << c.maxLen;
    EXPECT_EQ(pickNameForLen(0, "A\nB"), "A\nB");
}

TEST(NameTools, IndexedName)
{
    EXPECT_EQ(formatIndexedName("Notch %d frequency\nN%d freq", 3), "Notch 3 frequency\nN3 freq");
    // The name is treated as a printf-style format, so a literal percent sign has to be doubled
    // even in a name without an index.
    EXPECT_EQ(formatIndexedName("Mix 100%%", 1), "Mix 100%");
    EXPECT_EQ(formatIndexedName("Plain", 1), "Plain");
    // An overlong name is shortened to 1023 characters and not refused.
    EXPECT_EQ(formatIndexedName(std::string(2000, 'a'), 0).size(), 1023u);
}
