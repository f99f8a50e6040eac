#pragma once

#include <xmmintrin.h>

#include <array>

namespace mfx::dsp::shape
{

// A static curve tabulated on [lo, hi] as res cubic segments per unit of input, with equal
// values and slopes at the knots. Per sample it costs one conversion, two comparisons and a cubic
// in Horner form. The table is static (one per instance of the template), built once by its
// owner's one-time construction and only read afterwards; objects of the class hold nothing.
template <int lo, int hi, class Shaper, int res> class FncFiniteAsym
{
    static_assert(lo < hi, "the range must not be empty");
    static_assert(res > 0, "at least one segment per unit");

public:
    using ShaperType = Shaper;
    static constexpr int rangeLo = lo;
    static constexpr int rangeHi = hi;
    static constexpr int segPerUnit = res;
    static constexpr int nbrSeg = (hi - lo) * res;

    virtual ~FncFiniteAsym() = default;

    // Not thread-safe by itself: the caller runs it inside a one-time construction.
    static void buildTable()
    {
        // Central-difference step: 2^-11 / res.
        const double h = 1.0 / (2048.0 * res);
        const double w = 1.0 / res;
        const Shaper f{};
        double xk = lo;
        double yk = f(xk);
        double sk = (f(xk + h) - f(xk - h)) / (2 * h);
        _valueLo = float(yk);
        for (int k = 0; k < nbrSeg; ++k)
        {
            const double xn = lo + double(k + 1) / res;
            const double yn = f(xn);
            const double sn = (f(xn + h) - f(xn - h)) / (2 * h);
            const double d = yn - yk;
            // Hermite piece in t = x - xk, then expanded around 0 in x.
            const double c2 = 3 * d / (w * w) - (2 * sk + sn) / w;
            const double c3 = (sk + sn) / (w * w) - 2 * d / (w * w * w);
            Seg& s = _table[size_t(k)];
            s.a0 = float(yk - sk * xk + c2 * xk * xk - c3 * xk * xk * xk);
            s.a1 = float(sk - 2 * c2 * xk + 3 * c3 * xk * xk);
            s.a2 = float(c2 - 3 * c3 * xk);
            s.a3 = float(c3);
            xk = xn;
            yk = yn;
            sk = sn;
        }
        _valueHi = float(yk);
        _built = true;
    }

    static bool isBuilt() { return _built; }
    static float valueLo() { return _valueLo; }
    static float valueHi() { return _valueHi; }

    static inline float evaluate(float x)
    {
        // The clamp keeps huge inputs (and the conversion's out-of-range result) on the right
        // side; within the range it changes nothing.
        float v = (x - float(lo)) * float(res);
        v = _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_set_ss(-1.0f)),
                                     _mm_set_ss(float(nbrSeg + 1))));
        // floor(v) with one round-to-nearest-even conversion.
        const int k = _mm_cvtss_si32(_mm_set_ss(2 * v - 0.5f)) >> 1;
        if (k < 0)
            return _valueLo;
        if (k >= nbrSeg)
            return _valueHi;
        const Seg& s = _table[size_t(k)];
        return ((s.a3 * x + s.a2) * x + s.a1) * x + s.a0;
    }

    // y = a0 + a1 x + a2 x^2 + a3 x^3 in the absolute x.
    struct Seg
    {
        float a0, a1, a2, a3;
    };
    static const Seg& segment(int k) { return _table[size_t(k)]; }

private:
    static inline std::array<Seg, size_t(nbrSeg)> _table{};
    static inline float _valueLo = 0;
    static inline float _valueHi = 0;
    static inline bool _built = false;
};

} // namespace mfx::dsp::shape
