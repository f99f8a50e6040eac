/*
 * Checks the parameter rows in two stages: isValid on the row data alone, then the parameter
 * objects makeParam builds from rows. The first test feeds one sound curve and several broken
 * ones, plus log-spaced and linear rows. The second confirms that chained settings, display scale,
 * numbered names and list labels survive construction.
 */
#include "dsp/framework/pi/ParamRow.h"

#include <gtest/gtest.h>

using namespace mfx::pi::row;

namespace
{

// Each broken table differs from the sound one in one respect: first position not 0, last position
// not 1, positions going down (0.6 then 0.5), or a value of 5 outside the row's 1 to 4.
constexpr CurvePoint good[] = {{0, 1, false}, {0.5, 2, true}, {1, 4, true}};
constexpr CurvePoint lateStart[] = {{0.1, 1, false}, {1, 4, true}};
constexpr CurvePoint earlyEnd[] = {{0, 1, false}, {0.9, 4, true}};
constexpr CurvePoint backwards[] = {{0, 1, false}, {0.6, 2, true}, {0.5, 3, true}, {1, 4, true}};
constexpr CurvePoint outOfRange[] = {{0, 1, false}, {0.5, 5, true}, {1, 4, true}};

} // namespace

// The descriptors check their rows at compile time with isValid; these are the faults it stops.
TEST(ParamRow, Validity)
{
    struct Case
    {
        ParamRow row;
        bool valid;
    } const cases[] = {
        {curve("c", 1, 4, "", 0, "%f", good), true},
        {curve("c", 1, 4, "", 0, "%f", lateStart), false},
        {curve("c", 1, 4, "", 0, "%f", earlyEnd), false},
        {curve("c", 1, 4, "", 0, "%f", backwards), false},
        {curve("c", 1, 4, "", 0, "%f", outOfRange), false},
        {logSpaced("l", 1, 4, "", 0, "%f", 2, 2), true},
        {logSpaced("l", 1, 4, "", 0, "%f", 1, 2), false},
        {lin("n", 0, 1, "", 0, "%f"), true},
        {[]
         {
             ParamRow r = lin("n", 0, 1, "", 0, "%f");
             r.logSegs = 4; // a curve set-up on a template without a curve
             return r;
         }(),
         false},
    };
    int k = 0;
    for (const Case& c : cases)
        EXPECT_EQ(isValid(c.row), c.valid) << "case " << k++;
}

TEST(ParamRow, SetUpAfterConstruction)
{
    // The second argument of makeParam fills the %d of the name. The percent preset shows 0.25 as
    // 25.0, padded to five characters by the format.
    const auto pct =
        makeParam(lin("Amount %d", 0, 1, "%", 1, "%5.1f").withCategory(3).withFlags(1), 7);
    EXPECT_EQ(pct->getName(0), "Amount 7");
    EXPECT_EQ(pct->getCategory(), 3);
    EXPECT_EQ(pct->getFlags(), 1);
    EXPECT_EQ(pct->convNatToStr(0.25, 0), " 25.0");

    // the scale replaces the preset's own
    const auto deg = makeParam(lin("Phase", 0, 1, "", 1, "%3.0f").withScale(360), 0);
    // 0.5 * 360 gives 180; with the percent preset's factor of 100 it would read 50.
    EXPECT_EQ(deg->convNatToStr(0.5, 0), "180");

    // The row has no name of its own, so the string passed by pointer supplies it, and its %d is
    // filled in the same way.
    const std::string own = "Own %d";
    const auto named = makeParam(choice(nullptr, "A\nB"), 2, &own);
    EXPECT_EQ(named->getName(0), "Own 2");
    EXPECT_EQ(named->convNatToStr(1, 0), "B");
}
