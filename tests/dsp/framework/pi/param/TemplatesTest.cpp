/*
 * Tests the ready-made parameter descriptions: linear, percentage, integer, enumerated and pan.
 * Each one converts between a normalised position, a natural value and a text, and the tests
 * follow a value along those paths, including the inputs that are clamped, rounded or refused. The
 * types differ in what a failed parse does to the output value, so the tests give it a
 * recognisable value beforehand. The evolving enumeration is also checked over many list lengths,
 * because its positions must survive appended labels.
 */
#include "dsp/framework/pi/param/Simple.h"
#include "dsp/framework/pi/param/TplEnum.h"
#include "dsp/framework/pi/param/TplEnumEvol.h"
#include "dsp/framework/pi/param/TplInt.h"
#include "dsp/framework/pi/param/TplLin.h"
#include "dsp/framework/pi/param/TplPan.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mfx::pi::param;

TEST(TplLin, NamesUnitsAndRange)
{
    TplLin p(20, 4000, "Reflectivity\nReflect\nRf", "Hz\nH", 0, "%.1f");
    EXPECT_EQ(p.getName(0), "Reflectivity\nReflect\nRf");
    // A length of 0 returns the whole list, another one the longest name that fits. With a length
    // of 1 nothing fits, so the shortest name "Rf" is cut to "R".
    EXPECT_EQ(p.getName(7), "Reflect");
    EXPECT_EQ(p.getName(1), "R");
    EXPECT_EQ(p.getUnit(0), "Hz\nH");
    EXPECT_EQ(p.getUnit(1), "H");
    EXPECT_EQ(p.getRangeType(), 0);
    EXPECT_EQ(p.getCategory(), 0);
    EXPECT_EQ(p.getFlags(), 0);
    // 20 + 1.5 * 3980 = 5990, so a caller that needs a value inside the range has to limit the
    // position itself. TplMapped differs here: it holds the end value.
    EXPECT_DOUBLE_EQ(p.convNrmToNat(1.5), 5990); // not clamped
    EXPECT_DOUBLE_EQ(p.convNrmToNat(0.5), 2010);
    EXPECT_DOUBLE_EQ(p.convNatToNrm(20), 0);
    EXPECT_EQ(p.convNatToStr(100, 0), "100.0");
    double v = 0;
    // The unit after the number is ignored. The clamp to 4000 does not count as a failure.
    EXPECT_TRUE(p.convStrToNat(v, "5000 Hz"));
    EXPECT_EQ(v, 4000); // parsing clamps
    p.setCategory(2);
    p.setFlags(1);
    EXPECT_EQ(p.getCategory(), 2);
    EXPECT_EQ(p.getFlags(), 1);
}

TEST(TplLin, IndexArgumentFormatsTheName)
{
    TplLin p(0, 1, "Notch %d frequency\nN%d freq", "", 3, "%f");
    EXPECT_EQ(p.getName(0), "Notch 3 frequency\nN3 freq");
    EXPECT_EQ(p.getName(8), "N3 freq");
}

TEST(TplLin, TextLengthOutsideTheLimitsCountsAsFull)
{
    // 1e300 printed without decimals has 301 digits, long enough to tell a cut text from a full
    // one.
    TplLin p(0, 1e300, "x", "", 0, "%.0f");
    EXPECT_EQ(p.convNatToStr(1e300, -5).size(), 301u);
    EXPECT_EQ(p.convNatToStr(1e300, 5000).size(), 301u);
    EXPECT_EQ(p.convNatToStr(1e300, 3).size(), 3u);
}

TEST(Simple, PercentAmount)
{
    Simple p("Crystalise amount\nCr");
    EXPECT_EQ(p.getNatMin(), 0);
    EXPECT_EQ(p.getNatMax(), 1);
    EXPECT_EQ(p.getUnit(0), "%");
    // The natural range is 0..1 and the factor of 100 exists only in the text, so parsing "50" has
    // to divide by it again.
    EXPECT_EQ(p.convNatToStr(0.25, 0), " 25.0");
    double v = 0;
    EXPECT_TRUE(p.convStrToNat(v, "50"));
    EXPECT_DOUBLE_EQ(v, 0.5);
}

TEST(TplInt, RoundsToIntegers)
{
    TplInt p(1, 4, "Count", "", 0, "%.0f");
    EXPECT_EQ(p.getRangeType(), 1);
    EXPECT_EQ(p.convNrmToNat(0.5), 3); // floor(1.5 + 0.5) + 1
    // The natural value is rounded before it is converted: 2.6 becomes 3, and (3 - 1) / 3 = 2/3.
    EXPECT_NEAR(p.convNatToNrm(2.6), 2.0 / 3, 1e-12);
    // Rounding comes before formatting. Given 2.5 directly, "%.0f" would usually print "2", since
    // printf rounds halves to even.
    EXPECT_EQ(p.convNatToStr(2.5, 0), "3");
    double v = 0;
    EXPECT_TRUE(p.convStrToNat(v, "2"));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(p.convStrToNat(v, "9"));
    EXPECT_EQ(v, 4);
    // Starts at 3 so that the write of the minimum on failure can be seen. A caller that wants to
    // keep its old value must test the result first.
    v = 3;
    EXPECT_FALSE(p.convStrToNat(v, "many"));
    EXPECT_EQ(v, 1); // failure sets the minimum
}

TEST(TplEnum, LabelsAndParsing)
{
    // The labels come first, then the name. A label's place in the list is its natural value, so
    // five labels give 0..4.
    TplEnum p("Sine\nSquare\nTriangle\nSaw Up\nSaw Down", "Waveform\nWave");
    EXPECT_EQ(p.getRangeType(), 1);
    EXPECT_EQ(p.getNatMin(), 0);
    EXPECT_EQ(p.getNatMax(), 4);
    EXPECT_EQ(p.getUnit(0), "");
    EXPECT_EQ(p.convNatToStr(1, 0), "Square");
    EXPECT_EQ(p.convNatToStr(3.4, 0), "Saw Up");
    EXPECT_EQ(p.convNatToStr(1, 3), "Squ");       // a plain byte cut
    EXPECT_EQ(p.convNatToStr(17, 0), "Saw Down"); // outside the labels: the nearest end
    EXPECT_EQ(p.convNatToStr(-3, 0), "Sine");
    EXPECT_EQ(p.convNrmToNat(0.1), 0);
    // Positions go to the nearest label and halves go up: 0.1 * 4 = 0.4 gives 0, while 0.125 * 4 =
    // 0.5 gives 1.
    EXPECT_EQ(p.convNrmToNat(0.125), 1);
    EXPECT_DOUBLE_EQ(p.convNatToNrm(2), 0.5);

    // Labels match without regard to case, also inside a longer text, but a mere beginning such as
    // "Saw" is not enough. Otherwise the text can be an index, accepted within 0..4 and not
    // clamped: "7" fails.
    struct Case
    {
        const char* txt;
        bool ok;
        double v;
    } const cases[] = {
        {"square", true, 1}, {"saw down", true, 4}, {"my SAW DOWN wave", true, 4},
        {"Saw", false, -1},  {"2", true, 2},        {" 4", true, 4},
        {"7", false, -1},    {"-1", false, -1},     {"Saw\xFF", false, -1},
    };
    for (const auto& c : cases)
    {
        // The start value -1 is also the expected value of the failing cases: unlike TplInt, a
        // failed parse leaves the output alone.
        double v = -1;
        EXPECT_EQ(p.convStrToNat(v, c.txt), c.ok) << c.txt;
        EXPECT_EQ(v, c.v) << c.txt;
    }
}

TEST(TplEnum, FormatAndNonAsciiLabels)
{
    // The labels are UTF-8. The parse below uses a small e acute where the label has the capital,
    // so ignoring case must work beyond ASCII. The format wraps the label for display, yet the
    // bare label is what gets parsed.
    TplEnum p("Fl\xC3\xBBte\n\xC3\x89t\xC3\xA9", "Mode", "", 0, "<%s>");
    EXPECT_EQ(p.convNatToStr(1, 0), "<\xC3\x89t\xC3\xA9>");
    double v = -1;
    EXPECT_TRUE(p.convStrToNat(v, "\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(v, 1);
    TplEnum single("Only", "One");
    EXPECT_EQ(single.convNatToNrm(0), 0); // no division by a zero span
}

TEST(TplEnumEvol, PositionsStayWhenLabelsAreAppended)
{
    TplEnumEvol p(2, "A\nB\nC\nD\nE", "Evol");
    // The first two labels take the ends, and later ones fill the gaps at ever finer steps: 1/2,
    // then 1/4 and 3/4. A stored position thus keeps its meaning when the list grows.
    const double pos[] = {0, 1, 0.5, 0.25, 0.75};
    for (int j = 0; j < 5; ++j)
        EXPECT_DOUBLE_EQ(p.convNatToNrm(j), pos[j]) << j;
    EXPECT_EQ(p.getResolution(), 4);
    // 0.3 is nearest to 0.25, the place of label 3. The result is an index into the list, which
    // does not follow the order of the positions.
    EXPECT_EQ(p.convNrmToNat(0.3), 3);

    // Every label's position maps back to it, for several list lengths and first levels.
    for (const int f : {2, 3, 4})
    {
        for (int n = f; n <= 40; ++n)
        {
            std::string labels;
            for (int j = 0; j < n; ++j)
                labels += (j ? "\n" : "") + std::to_string(j);
            TplEnumEvol e(f, labels, "x");
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(e.convNrmToNat(e.convNatToNrm(j)), j) << "f " << f << " n " << n;
            // Most of these positions belong to no label, and with many list lengths part of the
            // grid is still unassigned. Each must give an existing index all the same.
            for (int i = 0; i <= 100; ++i)
            {
                const double nat = e.convNrmToNat(i / 100.0);
                EXPECT_TRUE(nat >= 0 && nat <= n - 1);
            }
            // Removes the last label and compares the rest exactly, as a stored position must not
            // shift even by rounding. The condition ensures that the shorter list still has its f
            // first labels.
            if (n > f)
            {
                TplEnumEvol shorter(f, labels.substr(0, labels.rfind('\n')), "x");
                for (int j = 0; j < n - 1; ++j)
                    EXPECT_EQ(shorter.convNatToNrm(j), e.convNatToNrm(j));
            }
        }
    }
    // F = 2 positions of the later levels
    TplEnumEvol ten(2, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9", "x");
    // Labels 5 to 8 take the odd eighths in rising order, and label 9 opens the sixteenths at
    // 1/16.
    const double later[] = {0.125, 0.375, 0.625, 0.875, 0.0625};
    for (int j = 5; j < 10; ++j)
        EXPECT_DOUBLE_EQ(ten.convNatToNrm(j), later[j - 5]);
    EXPECT_EQ(ten.convNrmToNat(2.0), ten.convNrmToNat(1.0)); // outside 0 .. 1: the nearest end
}

TEST(TplPan, LawAndItsInverse)
{
    TplPan p("Pan");
    // The points lie on straight pieces: slope 2 around the centre, slope 4 from 0.78125 to 0.875,
    // and slope 1/2 in the last eighth, which makes the hard sides easy to hit. For example,
    // 0.5625 + 4 * 0.09375 = 0.9375. The lower half mirrors this.
    struct Case
    {
        double x;
        double v;
    } const cases[] = {
        {0, -1},     {0.0625, -0.96875}, {0.125, -0.9375}, {0.21875, -0.5625}, {0.5, 0},
        {0.75, 0.5}, {0.78125, 0.5625},  {0.875, 0.9375},  {0.9375, 0.96875},  {1, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(p.convNrmToNat(c.x), c.v) << c.x;
        EXPECT_DOUBLE_EQ(p.convNatToNrm(c.v), c.x) << c.v;
    }
    for (int i = 0; i <= 64; ++i)
        EXPECT_NEAR(p.convNatToNrm(p.convNrmToNat(i / 64.0)), i / 64.0, 1e-12);
    EXPECT_EQ(p.getUnit(0), "%");
    EXPECT_EQ(p.getUnit(1), "%");
    EXPECT_EQ(p.getNatMin(), -1);
    EXPECT_EQ(p.getNatMax(), 1);
}

TEST(TplPan, Texts)
{
    TplPan p("Pan %d", 2);
    EXPECT_EQ(p.getName(0), "Pan 2");
    // The value is rounded to whole percent before the side is chosen, so -0.004 shows "Mid" and
    // not a left 0. The number is padded to three places, hence "L 50" and "R  7".
    struct Case
    {
        double v;
        const char* txt;
    } const cases[] = {
        {0, "Mid"}, {-0.004, "Mid"}, {1, "R100"}, {-0.5, "L 50"}, {0.07, "R  7"}, {-1, "L100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.convNatToStr(c.v, 0), c.txt) << c.v;
    EXPECT_EQ(p.convNatToStr(-0.5, 2), "L ");

    // Spaces around the text and case are ignored. A letter sets the side and the number after it
    // is a natural value, not a percentage: "l0.5" gives -0.5, while "r2" is clamped to 1. A
    // letter without a finite number is refused.
    struct Parse
    {
        const char* txt;
        bool ok;
        double v;
    } const parses[] = {
        {" MID ", true, 0}, {"x", false, 9},      {"r2", true, 1},      {"l0.5", true, -0.5},
        {"L 50", true, -1}, {"0.25", true, 0.25}, {"-0.3", true, -0.3}, {"R", false, 9},
        {"linf", false, 9}, {"middle", false, 9}, {"", false, 9},
    };
    for (const auto& c : parses)
    {
        // 9 lies outside -1..1, so no successful parse can produce it and an untouched output is
        // recognisable.
        double v = 9;
        EXPECT_EQ(p.convStrToNat(v, c.txt), c.ok) << c.txt;
        EXPECT_DOUBLE_EQ(v, c.v) << c.txt;
    }
}
