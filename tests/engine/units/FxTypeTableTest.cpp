/*
 * Pins the parameter table of the effect types and the settings derived from it, from the raw rows
 * up to the knob rectangles. The first tests walk types 0 to 91 through fxtable, whose findParam
 * returns a pointer to a row, or null for a type outside the table. The later ones go through
 * fxparams, where describe fills the caller's struct and reports whether the parameter exists,
 * while shortName and defaultValue have set answers even out of range. The tests share only
 * constant data, so their order is free. A row added, removed or moved has to be followed in the
 * counts, the total and the indices written out here.
 */
#include "engine/units/FxTypeTable.h"
#include "engine/units/FxParamSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
// Parameter counts of the 92 types as the type table gives them.
int expectedCount(int type)
{
    static const int builtIn[19] = {6, 12, 15, 6,  5,  4,  8,  11, 6,  12,
                                    9, 11, 34, 28, 30, 17, 52, 42, 120};
    // Indexed by the type less 60: type 89 reads element 29, which is 16, so its last parameter
    // has index 15.
    static const int adapters[31] = {16, 9,  12, 6,  16, 5, 20, 3, 5, 5, 5, 13, 10, 3,  22, 28,
                                     12, 11, 27, 17, 20, 4, 21, 9, 7, 7, 4, 4,  22, 16, 15};
    if (type < 19)
        return builtIn[type];
    if (type <= 59)
        return 1;
    if (type <= 90)
        return adapters[type - 60];
    // The count test stops at type 91, so 55 is that type's count; a larger type would get it too.
    return 55;
}

std::string name(int type, int index)
{
    // The row is used without a null check, so callers must pass a type and index that exist.
    return fxtable::findParam(type, index)->shortName;
}
} // namespace

TEST(FxTypeTable, CountsOfEveryTypeAndTheWholeTable)
{
    int total = 0;
    for (int t = 0; t <= 91; ++t)
    {
        EXPECT_EQ(fxtable::paramCount(t), expectedCount(t)) << "type " << t;
        // Types 19 to 59 report one parameter each, but the sum takes that row once, at type 19:
        // 428 for types 0 to 18, 1 for the placeholder, 374 for types 60 to 90 and 55 for type 91
        // make 858.
        if (!fxtable::isEmptyType(t) || t == 19)
            total += fxtable::paramCount(t);
    }
    EXPECT_EQ(total, 858);
    EXPECT_EQ(fxtable::paramRowCount(), 858);
    for (int t : {-1, -100, 92, 95, 1000})
    {
        EXPECT_EQ(fxtable::paramCount(t), 0);
        EXPECT_STREQ(fxtable::typeName(t), "");
        EXPECT_EQ(fxtable::findParam(t, 0), nullptr);
    }
}

TEST(FxTypeTable, DisplayNames)
{
    const std::pair<int, const char*> names[] = {{0, "Delay"},
                                                 {1, "Filter"},
                                                 {2, "Distortion"},
                                                 {3, "Flanger/Chorus"},
                                                 {5, "Reverb"},
                                                 {7, "Ring/Amp Mod"},
                                                 {8, "Bit/Samplerate"},
                                                 {9, "Live Control"},
                                                 {12, "Noise Bleach"},
                                                 {13, "YRX2"},
                                                 {14, "Quorrin"},
                                                 {15, "Tandrel 2"},
                                                 {16, "Velmar"},
                                                 {17, "BROM FX"},
                                                 {18, "BROM VC"},
                                                 {19, "--"},
                                                 {40, "--"},
                                                 {59, "--"},
                                                 {60, "WOX Color Me"},
                                                 {73, "WOX Frequency Shifter"},
                                                 {77, "WOX Noise Bleach"},
                                                 {83, "WOX Speaker Emulator"},
                                                 {89, "WOX Spectral Freeze"},
                                                 {90, "WOX Velvet Freeze"},
                                                 {91, "WOX Freeze Machine"}};
    for (const auto& n : names)
        EXPECT_STREQ(fxtable::typeName(n.first), n.second) << "type " << n.first;
    for (int t = 19; t <= 59; ++t)
    {
        // An assert rather than an expect, since the lines below dereference row 0.
        ASSERT_EQ(fxtable::paramCount(t), 1);
        EXPECT_EQ(name(t, 0), "NA");
        EXPECT_EQ(fxtable::findParam(t, 0)->textCode, 0);
        EXPECT_EQ(fxtable::findParam(t, 0)->displayCode, 0);
    }
}

// The rules the parameter lists follow: the switches and mixes, their places, the codes in use.
TEST(FxTypeTable, RowsFollowTheTableRules)
{
    // The check runs one way: a row with a code outside these sets fails, but a listed code that
    // no row uses goes unnoticed. A row with a new code needs it added here.
    const std::set<int> textCodes = {0,  3,  7,  8,  10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                     22, 23, 24, 25, 30, 45, 46, 49, 50, 53, 57, 61, 62, 69, 71,
                                     72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84};
    const std::set<int> displayCodes = {0, 1, 2, 3, 11, 15};
    for (int t = 0; t <= 91; ++t)
    {
        // Type 19 stands for the whole run of placeholders, so 20 to 59 are skipped.
        if (fxtable::isEmptyType(t) && t != 19)
            continue;
        const int n = fxtable::paramCount(t);
        // Staying at -1 means that no row of the type bears the name, which the checks after the
        // loop rely on.
        int onIndex = -1, dryWetIndex = -1;
        for (int i = 0; i < n; ++i)
        {
            const FxParamEntry& p = *fxtable::findParam(t, i);
            EXPECT_TRUE(textCodes.count(p.textCode)) << t << ":" << i;
            EXPECT_TRUE(displayCodes.count(p.displayCode)) << t << ":" << i;
            EXPECT_GE(p.defaultValue, 0.0f);
            EXPECT_LE(p.defaultValue, 1.0f);
            // At most 15 characters, so that the name and its terminator fit a 16-byte buffer like
            // those passed to fxparams::shortName below.
            EXPECT_LT(std::strlen(p.shortName), 16u);
            const std::string s = p.shortName;
            if (s == "On")
            {
                onIndex = i;
                EXPECT_EQ(p.textCode, 11);
                EXPECT_EQ(p.displayCode, 3);
            }
            if (s == "Dry/Wet" || (t == 16 && s == "D/W"))
            {
                dryWetIndex = i;
                EXPECT_EQ(p.textCode, (t == 90 || t == 91) ? 7 : 12) << t;
            }
        }
        if (t == 14 || t == 18 || t == 19)
        {
            EXPECT_EQ(onIndex, -1);
            EXPECT_EQ(dryWetIndex, -1);
        }
        else if (t == 0 || t == 6 || t == 7)
        {
            // Only presence is checked for these three, as the switch and the mix need not close
            // the list: type 0 has six rows with its Dry/Wet at index 2, not 4.
            EXPECT_GE(onIndex, 0);
            EXPECT_GE(dryWetIndex, 0);
        }
        else
        {
            // The mix comes next to last and the switch last: type 91 with its 55 rows has them at
            // 53 and 54.
            EXPECT_EQ(dryWetIndex, n - 2) << t;
            EXPECT_EQ(onIndex, n - 1) << t;
        }
    }
    // Spot checks against the list itself.
    EXPECT_EQ(name(2, 7), "Grid X  Stiff");
    EXPECT_EQ(name(18, 119), "O1 GSZ4");
    EXPECT_EQ(name(91, 53), "Dry/Wet");
    EXPECT_FLOAT_EQ(fxtable::findParam(9, 6)->defaultValue, 0.8538f);
    EXPECT_FLOAT_EQ(fxtable::findParam(15, 1)->defaultValue, 0.47f);
    EXPECT_EQ(fxtable::findParam(1, 2)->textCode, 76);
    EXPECT_EQ(fxtable::findParam(76, 7)->displayCode, 3);
    EXPECT_EQ(fxtable::findParam(15, 4)->displayCode, 0); // O.Sync keeps the plain display
}

TEST(FxParamSettings, NamesCodesAndDefaults)
{
    // One struct serves all the calls, so each successful call has to overwrite what the one
    // before left; writesMode, for example, goes from true to false at the placeholder types.
    FxParamSettings s{};
    ASSERT_TRUE(fxparams::describe(0, 2, s));
    EXPECT_STREQ(s.name, "Dry/Wet:Delay");
    EXPECT_FLOAT_EQ(s.defaultPos, 1.0f);
    EXPECT_EQ(s.unit, 12);
    EXPECT_EQ(s.showsAs, 0);
    EXPECT_EQ(s.mode, 0);
    EXPECT_TRUE(s.writesMode);

    ASSERT_TRUE(fxparams::describe(0, 5, s));
    EXPECT_STREQ(s.name, "On:Delay");
    EXPECT_EQ(s.unit, 11);
    EXPECT_EQ(s.showsAs, 3);

    ASSERT_TRUE(fxparams::describe(79, 15, s));
    EXPECT_STREQ(s.name, "Dry/Wet:WOX Phaser");

    ASSERT_TRUE(fxparams::describe(12, 24, s));
    EXPECT_STREQ(s.name, "META 1:Noise Bleach");
    EXPECT_EQ(s.mode, 6);
    EXPECT_EQ(s.showsAs, 11);
    EXPECT_EQ(s.unit, 11);
    EXPECT_EQ(s.defaultPos, 0.0f);

    ASSERT_TRUE(fxparams::describe(13, 25, s));
    EXPECT_EQ(s.mode, 6);
    EXPECT_EQ(s.showsAs, 15);

    for (int t : {19, 40, 59})
    {
        ASSERT_TRUE(fxparams::describe(t, 0, s));
        EXPECT_STREQ(s.name, "NA:--");
        EXPECT_FALSE(s.writesMode);
        EXPECT_EQ(s.unit, 0);
        EXPECT_EQ(s.showsAs, 0);
        EXPECT_EQ(s.defaultPos, 0.0f);
    }

    // A mode of 77 marks the struct, to show that a refused call does not write that field. Index
    // 6 is one past the last row of type 0, and index 1 one past the single row of type 20.
    FxParamSettings untouched{};
    untouched.mode = 77;
    EXPECT_FALSE(fxparams::describe(0, 6, untouched));
    EXPECT_FALSE(fxparams::describe(0, -1, untouched));
    EXPECT_FALSE(fxparams::describe(92, 0, untouched));
    EXPECT_FALSE(fxparams::describe(20, 1, untouched));
    EXPECT_EQ(untouched.mode, 77);
}

TEST(FxParamSettings, OutOfRangeNamesAndDefaults)
{
    struct Case
    {
        int type;
        bool writesNa;
        float outsideDefault;
    };
    const Case cases[] = {
        {0, true, -1.0f},   {1, true, -1.0f},   {2, false, -1.0f},  {3, false, -1.0f},
        {7, false, -1.0f},  {8, false, 0.0f},   {9, true, 0.0f},    {10, false, 0.0f},
        {11, false, -1.0f}, {13, false, -1.0f}, {18, false, -1.0f}, {19, true, 0.0f},
        {60, true, 0.0f},   {91, true, 0.0f},   {92, true, 0.0f},   {-3, true, 0.0f}};
    for (const Case& c : cases)
    {
        // One index below every list and one above: the longest, type 18, ends at 119.
        for (int index : {-1, 200})
        {
            char buf[16];
            // The marker is put back before each call, so an "NA" from the previous index cannot
            // pass for a fresh one.
            std::strcpy(buf, "keep");
            fxparams::shortName(c.type, index, buf);
            EXPECT_STREQ(buf, c.writesNa ? "NA" : "keep") << c.type;
            EXPECT_EQ(fxparams::defaultValue(c.type, index), c.outsideDefault) << c.type;
        }
    }
    // Within its list type 13 does write a name, though outside it the buffer is left alone.
    char buf[16];
    fxparams::shortName(13, 0, buf);
    EXPECT_STREQ(buf, "Record");
    EXPECT_FLOAT_EQ(fxparams::defaultValue(0, 0), 0.1f);
}

TEST(FxParamSettings, KnobRectangles)
{
    struct Case
    {
        int type, index;
        float x, y, w, h;
    };
    const float groupW = 0.5f / 10.9f;
    // A row of 0.82728 holds the type's C columns; a knob at position p is centred on p cells
    // plus the row's shift (1.06 times the left offset, 0.127, or 0.0777 for "On") less its
    // margin (0.7 times that offset). One-row knobs are a cell wide and 0.85 high, centred on
    // the row; grouped types pair theirs in two half-height rows.
    const float row = 0.82728f;
    // The shift less the margin comes to 0.36 times the offset: 0.04572 for 0.127 and 0.027972 for
    // "On". For type 0 half a cell is 0.041364, so "On" starts at 0.027972 - 0.041364 = -0.013392.
    const auto centre = [](int p, float cell, float offset)
    { return float(p) * cell + 1.06f * offset - 0.7f * offset; };
    const float cell0 = row / 10;  // type 0: 10 columns
    const float cell89 = row / 17; // type 89: 17 columns
    // The literals 0.13462 and 0.0889 are 1.06 and 0.7 times 0.127. For type 18, index 5 gives 5 /
    // 4 + 1 = column 2 and 5 % 4 = row 1, four cells to a column. For type 17, index 6 opens pair
    // 3 in column 4 and is pushed by 4 cells' worth, while index 39 is the lower knob of pair 19
    // in column 20 and is pushed by 19, so the push does not simply equal the column number.
    const Case cases[] = {
        // Time, at position i + 2.
        {0, 0, centre(2, cell0, 0.127f) - cell0 / 2, 0.5f - 0.85f / 2, cell0, 0.85f},
        // On at the left edge, position 0: just left of 0.
        {0, 5, centre(0, cell0, 0.0777f) - cell0 / 2, 0.5f - 0.85f / 2, cell0, 0.85f},
        // First pair of a grouped type, column 1 (two cells per column), upper and lower row.
        {89, 0, centre(2, cell89, 0.127f) - groupW / 2, 0.0f, groupW, 0.5f},
        {89, 1, centre(2, cell89, 0.127f) - groupW / 2, 0.5f, groupW, 0.5f},
        // Dry/Wet of a grouped type in the last column, C, half height and centred.
        {89, 14, centre(17, cell89, 0.127f) - groupW / 2, 0.25f, groupW, 0.5f},
        // On of a grouped type: column 0, half height.
        {89, 15, 0.0777f * 1.06f - 0.0777f * 0.7f - groupW / 2, 0.25f, groupW, 0.5f},
        // Dry/Wet of a single-row type: column C.
        {0, 2, 10 * 0.082728f + 0.13462f - 0.0889f - 0.041364f, 0.075f, 0.082728f, 0.85f},
        // BROM VC: four rows, i = 5 is column 2, row 1.
        {18, 5, 4 * 2 * (0.82728f / 122) + 0.13462f - 0.0889f - 0.29f / 10.9f / 4,
         0.24f + 0.06f - 0.29f / 4, 0.29f / 10.9f, 0.29f},
        // BROM FX: pair 3 (i = 6) is pushed right by 4 cells of 0.0777 w.
        {17, 6,
         2 * 4 * (0.82728f / 44) + 0.13462f - 0.0889f + 4 * (0.82728f / 44) * 0.0777f - groupW / 2,
         0.0f, groupW, 0.5f},
        {17, 39,
         2 * 20 * (0.82728f / 44) + 0.13462f - 0.0889f + 19 * (0.82728f / 44) * 0.0777f -
             groupW / 2,
         0.5f, groupW, 0.5f},
    };
    for (const Case& c : cases)
    {
        FxParamSettings s{};
        ASSERT_TRUE(fxparams::describe(c.type, c.index, s));
        // The expected values are float sums built in another order or from rounded products,
        // hence a tolerance instead of equality.
        EXPECT_NEAR(s.rect.x, c.x, 1e-6) << c.type << ":" << c.index;
        EXPECT_NEAR(s.rect.y, c.y, 1e-6) << c.type << ":" << c.index;
        EXPECT_NEAR(s.rect.w, c.w, 1e-6) << c.type << ":" << c.index;
        EXPECT_NEAR(s.rect.h, c.h, 1e-6) << c.type << ":" << c.index;
    }

    // Along a one-row type the knobs follow each other a cell apart, edge to edge (type 0:
    // Time and Feedback, Send and L/R; Dry/Wet sits in the last column between them).
    for (int i : {0, 3})
    {
        // Starting at 0 and 3 compares indices 0 with 1 and 3 with 4, which leaves out Dry/Wet at
        // 2 and "On" at 5, neither of which sits in the run.
        FxParamSettings a{}, b{};
        ASSERT_TRUE(fxparams::describe(0, i, a));
        ASSERT_TRUE(fxparams::describe(0, i + 1, b));
        EXPECT_NEAR(b.rect.x - a.rect.x, cell0, 1e-6) << i;
        EXPECT_NEAR(a.rect.x + a.rect.w, b.rect.x, 1e-6) << i;
    }
}
