#include "dsp/framework/pi/param/Maps.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace mfx::pi::param
{

namespace
{

// A computed point a few ulps away from a short decimal (1, 0.125, 8) is taken as that decimal:
// the rounding of the base (sqrt(2) is not exact) would otherwise show unity gain as -0.0 dB.
double snapToShortDecimal(double v)
{
    char txt[32];
    std::snprintf(txt, sizeof(txt), "%.12g", v);
    const double r = std::strtod(txt, nullptr);
    const double ulp = std::fabs(std::nextafter(v, 2 * v + 1) - v);
    return (std::fabs(r - v) <= 4 * ulp) ? r : v;
}

} // namespace

void MapPiecewiseLinLog::config(double natMin, double natMax)
{
    _natMin = natMin;
    _natMax = natMax;
}

void MapPiecewiseLinLog::start(double y0)
{
    _segs.clear();
    Segment seg;
    seg.y0 = y0;
    seg.y1 = y0;
    seg.offset = y0;
    _segs.push_back(seg);
}

void MapPiecewiseLinLog::addPoint(double x1, double y1, bool logFlag)
{
    assert(!_segs.empty());
    const double x0 = _segs.back().x1;
    const double y0 = _segs.back().y1;
    if (x0 == 0)
        _segs.pop_back();
    assert(x1 > x0);
    Segment seg;
    seg.x0 = x0;
    seg.y0 = y0;
    seg.x1 = x1;
    seg.y1 = y1;
    const double g = logFlag ? std::log(std::fabs(y0)) : y0;
    const double f = logFlag ? std::log(std::fabs(y1)) : y1;
    seg.slope = (f - g) / (x1 - x0);
    seg.offset = g - seg.slope * x0;
    seg.invSlope = (x1 - x0) / (f - g);
    seg.logFlag = logFlag;
    seg.negFlag = (y1 < 0);
    _segs.push_back(seg);
}

void MapPiecewiseLinLog::setLogSpaced(int nbrSeg, double base)
{
    assert(nbrSeg >= 2);
    const double n = nbrSeg;
    if (_natMin != 0)
    {
        start(_natMin);
        for (int i = 1; i < nbrSeg; ++i)
            addPoint(i / n, snapToShortDecimal(_natMin * std::pow(_natMax / _natMin, i / n)),
                     false);
    }
    else
    {
        const double c = _natMax / std::pow(base, n);
        start(0);
        for (int i = 1; i < nbrSeg; ++i)
            addPoint(i / n, snapToShortDecimal(c * std::pow(base, i)), false);
    }
    addPoint(1, _natMax, false);
}

double MapPiecewiseLinLog::convNrmToNat(double x) const
{
    if (_segs.empty())
        return _natMin;
    // x beyond the last point (or NaN) takes the last segment rather than none.
    size_t k = 0;
    while (k + 1 < _segs.size() && !(_segs[k].x1 >= x))
        ++k;
    const Segment& seg = _segs[k];
    // The points themselves are exact, whatever the rounding of slope and offset.
    if (x == seg.x1)
        return seg.y1;
    if (x == seg.x0)
        return seg.y0;
    double v = x * seg.slope + seg.offset;
    if (seg.logFlag)
    {
        v = std::exp(v);
        if (seg.negFlag)
            v = -v;
    }
    return v;
}

double MapPiecewiseLinLog::convNatToNrm(double v) const
{
    if (_segs.empty())
        return 0;
    size_t k = 0;
    const size_t last = _segs.size() - 1;
    // The direction of the curve decides the search: testing the value against the first
    // segment alone would send the start value of a falling curve to the far end.
    const Segment& first = _segs[0];
    if (first.y1 < first.y0)
    {
        while (k < last && v < _segs[k].y1)
            ++k;
    }
    else
    {
        while (k < last && v > _segs[k].y1)
            ++k;
    }
    const Segment& seg = _segs[k];
    if (seg.logFlag)
        v = std::log(std::fabs(v));
    return (v - seg.offset) * seg.invSlope;
}

} // namespace mfx::pi::param
