#pragma once

namespace fstb
{

// x^n for n >= 0 by repeated squaring; 1 for n <= 0.
template <class T, class I> constexpr T powInt(T x, I n)
{
    T r = T(1);
    while (n > 0)
    {
        if ((n & 1) != 0)
            r *= x;
        x *= x;
        n >>= 1;
    }
    return r;
}

} // namespace fstb
