/*
 * Returns 1/n by table lookup for short lengths and by division for longer ones, from tables
 * computed at compile time.
 */
#include "dsp/framework/mix/Reciprocal.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace mfx::dsp::mix
{
namespace
{

constexpr int tableLen = 256;

template <class T> constexpr std::array<T, tableLen> makeTable()
{
    std::array<T, tableLen> t{};
    // Starting at 1 avoids a division by zero; entry 0 keeps the zero it was initialised with.
    for (int n = 1; n < tableLen; ++n)
        t[std::size_t(n)] = T(1.0 / double(n));
    return t;
}

constexpr std::array<float, tableLen> tableF = makeTable<float>();
constexpr std::array<double, tableLen> tableD = makeTable<double>();

} // namespace

float reciprocalOfIntF(int n)
{
    assert(n >= 0);
    return (n < tableLen) ? tableF[std::size_t(n)] : 1.0f / float(n);
}

double reciprocalOfIntD(int n)
{
    assert(n >= 0);
    return (n < tableLen) ? tableD[std::size_t(n)] : 1.0 / double(n);
}

} // namespace mfx::dsp::mix
