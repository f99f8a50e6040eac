#pragma once

#include <algorithm>
#include <cmath>
#include <ratio>

// Stateless shaper functions of one double, tabulated by FncFiniteAsym. They run only while a
// table is built, so they favour exactness over speed.
namespace mfx::dsp::shape
{

namespace detail
{
constexpr double halfPi = 1.5707963267948966;
constexpr double twoOverPi = 0.63661977236758134;
constexpr double pi = 3.141592653589793;
constexpr double expMinus1 = 0.36787944117144233;

template <class R> constexpr double ratioValue()
{
    return double(R::num) / double(R::den);
}
} // namespace detail

struct WsTanh
{
    double operator()(double x) const { return std::tanh(x); }
};

struct WsAtan
{
    double operator()(double x) const { return detail::twoOverPi * std::atan(detail::halfPi * x); }
};

struct WsAsinh
{
    double operator()(double x) const { return std::asinh(x); }
};

// R * S(x / R).
template <class S, class R> struct FncScale
{
    double operator()(double x) const
    {
        constexpr double r = detail::ratioValue<R>();
        return r * S{}(x / r);
    }
};

// Identity on [-T, T], the shaper's curve scaled by (1 - T) outside.
template <class S, class T> struct FncLin0
{
    double operator()(double x) const
    {
        constexpr double t = detail::ratioValue<T>();
        const double c = std::clamp(x, -t, t);
        return c + (1 - t) * S{}((x - c) / (1 - t));
    }
};

// (1 - A) of an arctangent of inner gain G, A of tanh(x / B), less C (2x)^3 / (1 + |2x|)^5.
template <class A, class B, class C, class G> struct WsProgClipper
{
    double operator()(double x) const
    {
        constexpr double a = detail::ratioValue<A>();
        constexpr double b = detail::ratioValue<B>();
        constexpr double c = detail::ratioValue<C>();
        constexpr double g = detail::ratioValue<G>();
        const double x2 = 2 * x;
        const double den = 1 + std::abs(x2);
        return (1 - a) * detail::twoOverPi * std::atan(g * detail::halfPi * x) +
               a * std::tanh(x / b) - c * (x2 * x2 * x2) / (den * den * den * den * den);
    }
};

// A sine of a bent logarithm of |x| that reaches 3 pi / 2 (n = 0) or 5 pi / 2 (n = 1) at 20: the
// curve folds back.
template <int n> struct WsPuncherB
{
    static_assert(n == 0 || n == 1, "two variants");
    double operator()(double x) const
    {
        const double ln21 = std::log(21.0);
        const double p = (n == 0) ? 1.5 * detail::pi : 2.5 * detail::pi;
        const double bn = (p - ln21) / (ln21 * ln21);
        const double l = std::log(1 + std::min(std::abs(x), 20.0));
        const double s = std::sin(l * (1 + bn * l));
        return (x < 0) ? -s : s;
    }
};

struct WsPuncherA
{
    double operator()(double x) const
    {
        constexpr double lim = 2.5 * detail::pi;
        return std::sin(std::clamp(x, -lim, lim));
    }
};

struct WsOvershootAsym
{
    double operator()(double x) const
    {
        const double a = std::exp(x - 1);
        const double b = std::exp(-x);
        return (a - b + 1 - detail::expMinus1) / (a + b);
    }
};

struct WsLopsided
{
    double operator()(double x) const
    {
        return std::copysign(1 - std::exp(-std::abs(x)) * std::cos(x), x);
    }
};

// B x (|x| + A) / (B x^2 + (A - 1) |x| + 1); A - 1 is computed, not written.
template <class A, class B> struct WsSmartE
{
    double operator()(double x) const
    {
        constexpr double a = detail::ratioValue<A>();
        constexpr double b = detail::ratioValue<B>();
        const double ax = std::abs(x);
        return b * x * (ax + a) / (b * x * x + (a - 1) * ax + 1);
    }
};

struct WsBreakBase
{
    double operator()(double u) const { return (u / (1 + std::abs(u)) + std::tanh(u)) / 2; }
};

struct WsAsym2
{
    double operator()(double x) const
    {
        const double u = 2 * x / 3;
        const double e = std::exp(u);
        const double a = std::exp(-u * (1 + std::exp(-0.75 * std::sqrt(std::abs(u)))));
        return e * (e - a) / (e * e + 1);
    }
};

} // namespace mfx::dsp::shape
