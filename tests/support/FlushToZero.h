// The host's audio thread runs with flush-to-zero and denormals-are-zero, and the effects rely on
// it; a test that runs an effect on its own sets it for its scope.
#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace testsupport
{

class FlushToZero
{
public:
    FlushToZero()
    {
#if defined(__SSE__) || defined(_M_X64)
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u);
#endif
    }
    ~FlushToZero()
    {
#if defined(__SSE__) || defined(_M_X64)
        _mm_setcsr(saved);
#endif
    }
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;

private:
    unsigned int saved = 0;
};

} // namespace testsupport
