// The sixteen table shapers: values and slopes that meet at every knot, the values outside the
// range, and the shapes that the distortion types rely on (fold-back, linear middles).
#include "dsp/shaping/cdsp/ShaperBag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <tuple>
#include <vector>

namespace
{

using mfx::pi::cdsp::ShaperBag;

using AllTables =
    std::tuple<ShaperBag::TanhTable, ShaperBag::AtanTable, ShaperBag::AsinhTable,
               ShaperBag::Asinh4Table, ShaperBag::ProgClip1Table, ShaperBag::ProgClip2Table,
               ShaperBag::PuncherB0Table, ShaperBag::PuncherB1Table, ShaperBag::PuncherATable,
               ShaperBag::OvershootTable, ShaperBag::LopsidedTable, ShaperBag::SmartE1Table,
               ShaperBag::SmartE2Table, ShaperBag::TanhLin0Table, ShaperBag::BreakLin0Table,
               ShaperBag::Asym2Table>;

// Slope of the table on one side of x (dir -1 or +1), second-order one-sided difference.
template <class T> double tableSlope(double x, int dir)
{
    const double d = dir * (1.0 / T::segPerUnit) / 16;
    const double f0 = T::evaluate(float(x));
    const double f1 = T::evaluate(float(x + d));
    const double f2 = T::evaluate(float(x + 2 * d));
    return (-3 * f0 + 4 * f1 - f2) / (2 * d);
}

// Float rounding bound of segment k's cubic at x: a few ulps of its largest terms.
template <class T> double termScale(int k, double x)
{
    const auto& s = T::segment(k);
    const double ax = std::abs(x);
    const double sum = std::abs(s.a0) + std::abs(s.a1) * ax + std::abs(s.a2) * ax * ax +
                       std::abs(s.a3) * ax * ax * ax;
    return 4 * std::numeric_limits<float>::epsilon() * std::max(1.0, sum);
}

template <class T> void checkTable(int index)
{
    SCOPED_TRACE("table " + std::to_string(index + 1));
    typename T::ShaperType f;
    ASSERT_TRUE(T::isBuilt());
    for (int i = 0; i <= T::nbrSeg; ++i)
    {
        const double x = T::rangeLo + double(i) / T::segPerUnit;
        const double y = f(x);
        // The float cubic is evaluated in the absolute x: its rounding grows with its terms.
        const double tol = std::max(termScale<T>(std::max(i - 1, 0), x),
                                    termScale<T>(std::min(i, T::nbrSeg - 1), x));
        const float right = T::evaluate(float(x));
        const float left = T::evaluate(std::nextafter(float(x), -1e30f));
        if (i < T::nbrSeg)
        {
            EXPECT_NEAR(right, y, tol) << "at " << x;
        }
        if (i > 0)
        {
            EXPECT_NEAR(left, y, tol) << "left of " << x;
        }
        if (i > 0 && i < T::nbrSeg)
        {
            const double h = 1e-6;
            const double s = (f(x + h) - f(x - h)) / (2 * h);
            const double stol = 0.02 * std::max(1.0, std::abs(s)) + 1e4 * tol;
            EXPECT_NEAR(tableSlope<T>(x, -1), s, stol) << "slope left of " << x;
            EXPECT_NEAR(tableSlope<T>(x, +1), s, stol) << "slope right of " << x;
        }
    }
    EXPECT_EQ(T::valueLo(), float(f(T::rangeLo)));
    EXPECT_EQ(T::valueHi(), float(f(T::rangeHi)));
    EXPECT_EQ(T::evaluate(float(T::rangeHi)), T::valueHi());
    EXPECT_EQ(T::evaluate(float(T::rangeHi) + 0.01f), T::valueHi());
    EXPECT_EQ(T::evaluate(1e30f), T::valueHi());
    EXPECT_EQ(T::evaluate(std::nextafter(float(T::rangeLo), -1e30f)), T::valueLo());
    EXPECT_EQ(T::evaluate(-1e30f), T::valueLo());
}

template <size_t... I> void checkAll(std::index_sequence<I...>)
{
    (checkTable<std::tuple_element_t<I, AllTables>>(int(I)), ...);
}

TEST(FncFiniteAsym, EveryTableMeetsItsCurveAtTheKnotsAndHoldsItsEndValues)
{
    ShaperBag::useInstance();
    checkAll(std::make_index_sequence<std::tuple_size_v<AllTables>>());
}

TEST(FncFiniteAsym, CurveShapes)
{
    ShaperBag::useInstance();
    // The punchers fold back at the end of their range.
    EXPECT_NEAR(ShaperBag::PuncherB0Table::evaluate(20.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(ShaperBag::PuncherB0Table::evaluate(-20.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(ShaperBag::PuncherB1Table::evaluate(20.0f), 1.0f, 1e-6f);
    EXPECT_EQ(ShaperBag::TanhTable::valueHi(), float(std::tanh(8.0)));
    // Linear middles.
    for (float x = -0.5f; x <= 0.5f; x += 1.0f / 64)
        EXPECT_NEAR(ShaperBag::TanhLin0Table::evaluate(x), x, 1e-6f) << x;
    // The central-difference slope at the curve's kink (0.75) is 1 - 2^-13: a few 1e-6 off.
    for (float x = -0.75f; x <= 0.75f; x += 1.0f / 64)
        EXPECT_NEAR(ShaperBag::BreakLin0Table::evaluate(x), x, 1e-5f) << x;
    // The asymmetric curve covers [-256, 8].
    mfx::dsp::shape::WsAsym2 asym;
    EXPECT_EQ(ShaperBag::Asym2Table::evaluate(-300.0f), float(asym(-256)));
    EXPECT_EQ(ShaperBag::Asym2Table::evaluate(9.0f), float(asym(8)));
    EXPECT_NE(ShaperBag::Asym2Table::evaluate(-100.0f), ShaperBag::Asym2Table::valueLo());
}

// Run under the thread sanitiser: the first users race to the one-time construction.
TEST(ShaperBag, ConcurrentFirstUsesShareOneBuild)
{
    std::vector<std::thread> threads;
    std::vector<float> seen(8);
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back(
            [&seen, t]
            {
                const ShaperBag& bag = ShaperBag::useInstance();
                seen[t] = bag.asym2.evaluate(-3.3f) + bag.tanh.evaluate(0.7f);
            });
    for (auto& th : threads)
        th.join();
    for (float v : seen)
        EXPECT_EQ(v, seen[0]);
    EXPECT_EQ(&ShaperBag::useInstance(), &ShaperBag::useInstance());
}

} // namespace
