/*
 * Checks the curves that turn a normalised position in 0..1 into a natural value, and the way
 * back, with each curve plugged into TplMapped. Small helpers build a parameter, compare listed
 * points in both directions and sweep the whole range, so a test mostly supplies the expected
 * numbers. The fixed laws are ready once constructed, while the piecewise curve has to be filled
 * through useMapper() before it is read. The saturating curves are also tested for ranges that
 * they must refuse at construction.
 */
#include "dsp/framework/pi/param/Maps.h"
#include "dsp/framework/pi/param/TplMapped.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ratio>
#include <stdexcept>
#include <string>

using namespace mfx::pi::param;

namespace
{

using Sat995 = MapSat<std::ratio<995, 1000>, std::ratio<1, 2>>;
using Sat1 = MapSat<std::ratio<1, 1>, std::ratio<1, 2>>;
using SatBip = MapSatBipolar<std::ratio<995, 1000>, std::ratio<1, 2>>;

// The template argument selects the law. All parameters built here share the same texts: preset 0
// shows the plain number, and index 1 replaces each %d, which is why the names come out as "Name
// 1" and "N1".
template <class M> TplMapped<M> make(double lo, double hi)
{
    return TplMapped<M>(lo, hi, "Name %d\nN%d", "Hz", 0, 1, "%.2f");
}

template <class M>
void checkPoints(const TplMapped<M>& p, std::initializer_list<std::pair<double, double>> pts)
{
    // Each pair is tested both ways, so a point may be listed only where the curve can be
    // inverted.
    for (const auto& [x, v] : pts)
    {
        // The tolerance is relative above 1 and absolute below: at 20480 it is about 2e-8, at 0.25
        // it stays 1e-12. The way back needs no scaling because positions lie in 0..1.
        EXPECT_NEAR(p.convNrmToNat(x), v, 1e-12 * std::max(1.0, std::fabs(v))) << "x " << x;
        EXPECT_NEAR(p.convNatToNrm(v), x, 1e-12) << "v " << v;
    }
}

// Pass rising = false for a curve whose value drops as the position grows. Equal neighbours pass
// the order test, but a flat stretch still fails the round trip: two positions 0.005 apart cannot
// both come back from one value within 1e-9.
template <class M> void checkMonotonicAndInRange(const TplMapped<M>& p, bool rising)
{
    double prev = p.convNrmToNat(0);
    for (int i = 1; i <= 200; ++i)
    {
        const double x = i / 200.0;
        const double v = p.convNrmToNat(x);
        EXPECT_TRUE(rising ? v >= prev : v <= prev) << x;
        EXPECT_NEAR(p.convNatToNrm(v), x, 1e-9) << x;
        prev = v;
    }
    // Outside the domain: the nearest end, never the other one
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(p.convNrmToNat(-0.7), p.convNrmToNat(0));
    EXPECT_EQ(p.convNrmToNat(1.3), p.convNrmToNat(1));
    EXPECT_EQ(p.convNrmToNat(5), p.convNrmToNat(1));
    EXPECT_EQ(p.convNrmToNat(-1e300), p.convNrmToNat(0));
    // NaN compares false with everything, so a clamp can let it through or send it to either end
    // depending on how its comparisons are written. It has to land on position 0.
    EXPECT_EQ(p.convNrmToNat(nan), p.convNrmToNat(0));
}

} // namespace

TEST(TplMapped, FrameOfTheDescription)
{
    auto p = make<MapLog>(20, 20480);
    EXPECT_EQ(p.getName(0), "Name 1\nN1");
    EXPECT_EQ(p.getName(2), "N1");
    EXPECT_EQ(p.getUnit(0), "Hz");
    EXPECT_EQ(p.getRangeType(), 0);
    EXPECT_EQ(p.getNatMin(), 20);
    EXPECT_EQ(p.getNatMax(), 20480);
    EXPECT_EQ(p.convNatToStr(640, 0), "640.00");
    // Text beyond the range is still accepted: the call returns true and the value is clamped to
    // the maximum.
    double v = 0;
    EXPECT_TRUE(p.convStrToNat(v, "99999"));
    EXPECT_EQ(v, 20480);
    p.setCategory(3);
    p.setFlags(1);
    EXPECT_EQ(p.getCategory(), 3);
    EXPECT_EQ(p.getFlags(), 1);

    // The natural value remains a linear gain and preset 4 converts it for display: 20 * log10(2)
    // = 6.02, padded to five characters.
    TplMapped<MapLog> db(0.001, 2, "Gain", "dB", 4, 0, "%+5.1f");
    EXPECT_EQ(db.convNatToStr(2, 0), " +6.0");
}

TEST(TplMapped, Laws)
{
    const auto log = make<MapLog>(20, 20480);
    // The range spans ten octaves, 20 * 2^10 = 20480, so the middle is five octaves up: 20 * 32 =
    // 640.
    checkPoints(log, {{0, 20}, {0.5, 640}, {1, 20480}});
    EXPECT_EQ(log.convNrmToNat(1.2), 20480);
    checkMonotonicAndInRange(log, true);

    const auto plog = make<MapPseudoLog>(0, 4);
    checkPoints(plog, {{0, 0}, {1, 4}, {0.5, 4 * (std::exp(4.0) - 1) / (std::exp(8.0) - 1)}});
    // With a = e^4 the quotient (a - 1) / (a^2 - 1) reduces to 1 / (a + 1), so the middle is 4 /
    // 55.6 = 0.0719. Unlike MapLog, this law can start at 0.
    EXPECT_NEAR(plog.convNrmToNat(0.5), 0.0719, 1e-4);
    checkMonotonicAndInRange(plog, true);

    const auto sat = make<Sat995>(0, 0.995);
    // Half the travel already gives three quarters of the top: 0.75 * 0.995 = 0.74625.
    checkPoints(sat, {{0, 0}, {0.5, 0.74625}, {1, 0.995}});
    checkMonotonicAndInRange(sat, true);
    const auto sat1 = make<Sat1>(0, 1);
    checkPoints(sat1, {{0, 0}, {0.5, 0.75}, {1, 1}});

    const auto bip = make<SatBip>(-0.995, 0.995);
    // The curve is odd around the centre. Position 0.75 is halfway through the upper half and so
    // gives the same 0.74625 as the one-sided curve at 0.5.
    checkPoints(bip, {{0, -0.995}, {0.25, -0.74625}, {0.5, 0}, {0.75, 0.74625}, {1, 0.995}});
    EXPECT_EQ(bip.convNrmToNat(0.5), 0.0);
    checkMonotonicAndInRange(bip, true);

    const auto s = make<MapS<0>>(0, 1);
    // The points fit two parabolas that meet in the middle: 2 * 0.25^2 = 0.125 below it and 1 - 2
    // * 0.25^2 = 0.875 above.
    checkPoints(s, {{0, 0}, {0.25, 0.125}, {0.5, 0.5}, {0.75, 0.875}, {1, 1}});
    checkMonotonicAndInRange(s, true);
    const auto s2 = make<MapS<0>>(-2, 6);
    checkPoints(s2, {{0, -2}, {0.5, 2}, {1, 6}});

    const auto ratio = make<MapRatio>(1.0 / 16, 4);
    // The curve falls, and 1 sits in the middle although the ends 4 and 1/16 are not symmetric
    // around it. Each end is raised to the squared distance from the centre: at 0.25 the distance
    // is half, giving 4^0.25 = sqrt(2), and at 0.75 it gives (1/16)^0.25 = 0.5.
    checkPoints(ratio, {{0, 4}, {0.5, 1}, {1, 0.0625}, {0.25, std::sqrt(2.0)}, {0.75, 0.5}});
    checkMonotonicAndInRange(ratio, false);

    const auto sq = make<MapSq<0>>(0, 1);
    checkPoints(sq, {{0, 0}, {0.5, 0.25}, {1, 1}});
    checkMonotonicAndInRange(sq, true);
}

TEST(TplMapped, SaturatingRangesAreChecked)
{
    // Returns the message so that the text is compared as well. Only std::range_error is caught;
    // an exception of another type leaves the lambda and fails the test.
    auto what = [](auto&& build) -> std::string
    {
        try
        {
            build();
        }
        catch (const std::range_error& e)
        {
            return e.what();
        }
        return "no exception";
    };
    EXPECT_EQ(what([] { make<Sat995>(0, 1.0); }), "MapSat: invalid range");
    EXPECT_EQ(what([] { make<Sat995>(0.1, 0.995); }), "MapSat: invalid range");
    // The top has to match the ratio in the type, not merely stay below it: 0.995 is refused by a
    // curve made for 1.
    EXPECT_EQ(what([] { make<Sat1>(0, 0.995); }), "MapSat: invalid range");
    EXPECT_EQ(what([] { make<Sat1>(0, 1); }), "no exception");
    // The bipolar range must also be symmetric, so a bottom of -0.9 is refused although the top is
    // right.
    EXPECT_EQ(what([] { make<SatBip>(-0.9, 0.995); }), "ParamMapFdbk: invalid range");
    EXPECT_EQ(what([] { make<SatBip>(-1, 1); }), "ParamMapFdbk: invalid range");
    EXPECT_EQ(what([] { make<SatBip>(-0.995, 0.995); }), "no exception");
}

TEST(MapPiecewiseLinLog, PointByPoint)
{
    auto p = make<MapPiecewiseLinLog>(0, 16);
    p.useMapper().start(0);
    // The last argument chooses a logarithmic (true) or linear (false) stretch up to the new
    // point. The first stretch starts at 0, which has no logarithm, so it has to be linear. On the
    // second, position 0.625 is halfway and gives the geometric mean sqrt(16 / 256) = 0.25.
    p.useMapper().addPoint(0.25, 1.0 / 256, false);
    p.useMapper().addPoint(1, 16, true);
    EXPECT_EQ(p.getMapper().getNbrSeg(), 2);
    checkPoints(p, {{0, 0}, {0.125, 1.0 / 512}, {0.25, 1.0 / 256}, {0.625, 0.25}, {1, 16}});
    checkMonotonicAndInRange(p, true);
}

TEST(MapPiecewiseLinLog, FallingAndNegativeCurves)
{
    // falling: 10 at 0, logarithmically to 0.1 at 0.5, linearly to 0 at 1
    auto f = make<MapPiecewiseLinLog>(0, 10);
    f.useMapper().start(10);
    // Halfway down this stretch the value is sqrt(10 * 0.1) = 1. The next one ends at 0 and is
    // therefore linear.
    f.useMapper().addPoint(0.5, 0.1, true);
    f.useMapper().addPoint(1, 0, false);
    // the start value itself must map to 0, not be extrapolated on the last segment
    checkPoints(f, {{0, 10}, {0.25, 1}, {0.5, 0.1}, {0.75, 0.05}, {1, 0}});
    checkMonotonicAndInRange(f, false);

    // negative logarithmic stretch
    auto n = make<MapPiecewiseLinLog>(-100, -1);
    n.useMapper().start(-100);
    // Both ends have the same sign, so a logarithmic stretch is possible: the magnitude follows
    // sqrt(100 * 1) = 10 and the sign is kept.
    n.useMapper().addPoint(1, -1, true);
    checkPoints(n, {{0, -100}, {0.5, -10}, {1, -1}});
}

TEST(MapPiecewiseLinLog, LogSpaced)
{
    auto z = make<MapPiecewiseLinLog>(0, 2);
    // The knots are placed from the top down, each sqrt(2) below the one above, so position 0.2 is
    // eight steps down: 2 / 2^4 = 0.125. The lowest segment runs linearly to the minimum, since
    // dividing would not reach 0.
    z.useMapper().setLogSpaced(10, std::sqrt(2.0));
    EXPECT_EQ(z.getMapper().getNbrSeg(), 10);
    EXPECT_EQ(z.convNrmToNat(0), 0);
    EXPECT_NEAR(z.convNrmToNat(0.1), 2 * std::pow(std::sqrt(2.0), -9), 1e-12);
    EXPECT_NEAR(z.convNrmToNat(0.2), 0.125, 1e-12);
    // the round points are exact although the base is not: unity gain must not show as -0.0 dB
    EXPECT_EQ(z.convNrmToNat(0.8), 1.0);
    EXPECT_EQ(z.convNrmToNat(0.6), 0.5);
    EXPECT_EQ(z.convNrmToNat(0.4), 0.25);
    EXPECT_EQ(z.convNrmToNat(1), 2);
    EXPECT_NEAR(z.convNrmToNat(0.05), 2 * std::pow(std::sqrt(2.0), -9) / 2, 1e-12);
    checkMonotonicAndInRange(z, true);

    auto g = make<MapPiecewiseLinLog>(4, 64);
    g.useMapper().setLogSpaced(4, 2);
    // The value 6 at 0.125 shows that the first segment is linear even when the minimum is above
    // 0; a logarithmic one would give sqrt(4 * 8) = 5.66.
    checkPoints(g, {{0, 4}, {0.25, 8}, {0.5, 16}, {0.75, 32}, {1, 64}, {0.125, 6}});
    checkMonotonicAndInRange(g, true);
}
