/*
 * Builds two lookup tables that let a label list grow without moving the positions already given
 * out. The constructor computes the position of each label, then a regular grid fine enough to hit
 * the deepest level, and stores the label for each grid point. Afterwards both conversions only
 * round to an index and read a table.
 */
#include "dsp/framework/pi/param/TplEnumEvol.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx::pi::param
{

namespace
{

int floorLog2(int x)
{
    int e = -1;
    while (x > 0)
    {
        x >>= 1;
        ++e;
    }
    return e;
}

// Number of trailing zero bits; x must not be 0 or the loop would not end.
int lowestBit(int x)
{
    int t = 0;
    while ((x & 1) == 0)
    {
        x >>= 1;
        ++t;
    }
    return t;
}

// Nearest index in single precision, limited to 0 .. last
int nearestIndex(double x, int last)
{
    const float n = std::nearbyint(float(x));
    if (!(n > 0))
        return 0;
    return (n >= float(last)) ? last : int(n);
}

} // namespace

TplEnumEvol::TplEnumEvol(int nbrFirstLevel, const std::string& labels, const std::string& name,
                         const std::string& unit, int index, const std::string& format)
    : TplEnum(labels, name, unit, index, format)
{
    // l is the number of first-level gaps and a divisor below, so it must not be 0.
    assert(nbrFirstLevel >= 2);
    const int n = getNbrLabels();
    const int f = nbrFirstLevel;
    const int l = f - 1;

    _pos.resize(size_t(n));
    for (int j = 0; j < n; ++j)
    {
        if (j < f)
            _pos[size_t(j)] = double(j) / l;
        else
        {
            // Each level doubles the gaps. With l = 2, labels 0 to 2 sit at 0, 0.5, 1, labels 3
            // and 4 at 0.25 and 0.75, and label 5 at (5 - 4 - 0.5) / 4 = 0.125.
            const int d = (j - 1) / l;
            const int e = floorLog2(d);
            const double dd = double(l) * double(1 << e);
            _pos[size_t(j)] = (j - dd - 0.5) / dd;
        }
    }

    const int q = (n - 2) / l;
    int b = 0;
    int c = 1;
    _res = l;
    if (q >= 1)
    {
        b = floorLog2(q);
        c = 1 << (b + 1);
        _res = l * c;
    }

    _grid.resize(size_t(_res) + 1);
    for (int i = 0; i <= _res; ++i)
    {
        const int g = i / c;
        const int fr = i % c;
        int v = g;
        if (fr != 0)
        {
            // The trailing zeros of fr tell the level of the point. With 5 labels and l = 2 the
            // grid reads 0, 3, 1, 4, 2.
            const int t = lowestBit(fr);
            const int s = b - t;
            const int p = l + g;
            v = p * (1 << s) + (fr >> (t + 1)) + 1;
            // A midpoint whose label does not exist yet takes a neighbour from a coarser level.
            if (v >= n)
            {
                if (s > 0)
                    v = p * (1 << (s - 1)) + (fr >> (t + 2)) + 1;
                else
                    v -= l;
            }
        }
        // The limit matters when there are fewer labels than the first level holds.
        _grid[size_t(i)] = std::min(v, n - 1);
    }
}

double TplEnumEvol::convNrmToNat(double nrm) const
{
    return _grid[size_t(nearestIndex(_res * nrm, _res))];
}

double TplEnumEvol::convNatToNrm(double nat) const
{
    return _pos[size_t(nearestIndex(nat, getNbrLabels() - 1))];
}

} // namespace mfx::pi::param
