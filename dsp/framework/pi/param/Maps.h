#pragma once

#include <cmath>
#include <ratio>
#include <stdexcept>
#include <vector>

// Mappings between the normalised value x (0 .. 1) and the natural value v, for TplMapped.
namespace mfx::pi::param
{

// Logarithmic; needs natMin > 0.
class MapLog
{
public:
    void config(double natMin, double natMax)
    {
        _a = std::log(natMax) - std::log(natMin);
        _b = std::log(natMin);
        _c = 1 / _a;
    }
    double convNrmToNat(double x) const { return std::exp(x * _a + _b); }
    double convNatToNrm(double v) const { return (std::log(v) - _b) * _c; }

private:
    double _a = 0;
    double _b = 0;
    double _c = 0;
};

// Exponential curve from 0 to natMax; natMin only clamps.
class MapPseudoLog
{
public:
    void config(double /*natMin*/, double natMax)
    {
        _s = natMax;
        _r = 1 / natMax;
    }
    double convNrmToNat(double x) const { return _s * std::expm1(_k * x) / std::expm1(_k); }
    double convNatToNrm(double v) const { return std::log(std::expm1(_k) * v * _r + 1) / _k; }

private:
    static constexpr double _k = 8;
    double _s = 1;
    double _r = 1;
};

// Saturating curve from 0 at x = 0 to A at x = 1: v = A(1 + B) - A(1 + B)B / (x + B).
template <class A, class B> class MapSat
{
public:
    static constexpr double _av = double(A::num) / double(A::den);
    static constexpr double _bv = double(B::num) / double(B::den);

    void config(double natMin, double natMax)
    {
        if (natMin != 0 || natMax != _av)
            throw std::range_error("MapSat: invalid range");
    }
    double convNrmToNat(double x) const { return _a - _k / (x + _bv); }
    double convNatToNrm(double v) const { return _k / (_a - v) - _bv; }

private:
    static constexpr double _a = _av * (1 + _bv);
    static constexpr double _k = _av * (1 + _bv) * _bv;
};

// MapSat mirrored about x = 0.5: -A at 0, 0 at 0.5, A at 1.
template <class A, class B> class MapSatBipolar
{
public:
    static constexpr double _av = double(A::num) / double(A::den);
    static constexpr double _bv = double(B::num) / double(B::den);

    void config(double natMin, double natMax)
    {
        if (natMin != -natMax || natMax != _av)
            throw std::range_error("ParamMapFdbk: invalid range");
    }
    double convNrmToNat(double x) const
    {
        const double d = x - 0.5;
        const double s = (d >= 0) ? 1.0 : -1.0;
        return s * (_a - _k / (2 * std::fabs(d) + _bv));
    }
    double convNatToNrm(double v) const
    {
        const double s = (v >= 0) ? 1.0 : -1.0;
        return 0.5 + 0.5 * s * (_k / (_a - std::fabs(v)) - _bv);
    }

private:
    static constexpr double _a = _av * (1 + _bv);
    static constexpr double _k = _av * (1 + _bv) * _bv;
};

// S curve through the ends and the middle of the range, flat at both ends.
template <int V> class MapS
{
public:
    void config(double natMin, double natMax)
    {
        _s = natMax - natMin;
        _o = natMin;
        _r = 1 / _s;
    }
    double convNrmToNat(double x) const
    {
        const double y = (x < 0.5) ? 2 * x * x : (4 - 2 * x) * x - 1;
        return _o + _s * y;
    }
    double convNatToNrm(double v) const
    {
        const double y = (v - _o) * _r;
        return (y < 0.5) ? std::sqrt(y * 0.5) : 1 - std::sqrt((1 - y) * 0.5);
    }

private:
    double _s = 1;
    double _o = 0;
    double _r = 1;
};

// Downwards ratio: natMax at 0, 1 at 0.5, natMin at 1, logarithmic on each side. Needs
// natMin < 1 < natMax.
class MapRatio
{
public:
    void config(double natMin, double natMax)
    {
        _p = std::log2(natMin);
        _q = std::log2(natMax);
    }
    double convNrmToNat(double x) const
    {
        const double t = 0.375 / (0.75 - std::fabs(x - 0.5)) - 0.5;
        return std::exp2(t * ((x < 0.5) ? _q : _p));
    }
    double convNatToNrm(double v) const
    {
        static constexpr double ln2 = 0.693147180559945309;
        const double l = std::log(v);
        if (l < 0)
            return 0.5 + (0.75 - 0.375 / (l / (_p * ln2) + 0.5));
        return 0.5 - (0.75 - 0.375 / (l / (_q * ln2) + 0.5));
    }

private:
    double _p = -1;
    double _q = 1;
};

// Square law.
template <int V> class MapSq
{
public:
    void config(double natMin, double natMax)
    {
        _s = natMax - natMin;
        _o = natMin;
        _r = 1 / _s;
    }
    double convNrmToNat(double x) const { return _o + _s * x * x; }
    double convNatToNrm(double v) const { return std::sqrt((v - _o) * _r); }

private:
    double _s = 1;
    double _o = 0;
    double _r = 1;
};

// A curve of linear and logarithmic segments, set up by the descriptor right after construction.
class MapPiecewiseLinLog
{
public:
    void config(double natMin, double natMax);

    // Point by point: start, then points of increasing x up to x = 1. A logarithmic segment
    // must not cross or touch 0.
    void start(double y0);
    void addPoint(double x1, double y1, bool logFlag);

    // nbrSeg segments (at least 2) of equal width over the configured range, linear each: a
    // geometric progression from natMin, or with natMin = 0 a first linear segment from 0 and
    // then a factor of base per segment.
    void setLogSpaced(int nbrSeg, double base);

    double convNrmToNat(double x) const;
    double convNatToNrm(double v) const;

    int getNbrSeg() const { return int(_segs.size()); }

private:
    struct Segment
    {
        double x0 = 0;
        double y0 = 0;
        double x1 = 0;
        double y1 = 0;
        double slope = 0;
        double offset = 0;
        double invSlope = 0;
        bool logFlag = false;
        bool negFlag = false;
    };

    std::vector<Segment> _segs;
    double _natMin = 0;
    double _natMax = 1;
};

} // namespace mfx::pi::param
