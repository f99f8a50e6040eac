#pragma once

// SSE twins of the kernels behind the aligned table entries. Every buffer must start on a
// 16-byte boundary (aligned loads); stores may be unaligned. Lengths need not be multiples of
// four: the last nbrSpl mod 4 samples are done one at a time, nothing is touched past the end.
// Results equal the generic kernels up to float rounding (other grouping of additions, ramp
// gains computed per lane).

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#define MFX_MIX_HAS_SSE 1
#else
#define MFX_MIX_HAS_SSE 0
#endif

#if MFX_MIX_HAS_SSE

namespace mfx::dsp::mix::sse
{

// clang-format off
void copy1ChnSse(float* d, const float* s, int nbrSpl);
void copy1ChnScaledSse(float* d, const float* s, int nbrSpl, float g);
void copy1ChnRampedSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void copy1ChnAutoSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mix1ChnSse(float* d, const float* s, int nbrSpl);
void mix1ChnScaledSse(float* d, const float* s, int nbrSpl, float g);
void mix1ChnRampedSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mix1ChnAutoSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void copy2ChnScaledSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g);
void copy2ChnRampedSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void copy2ChnAutoSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mix2ChnScaledSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g);
void mix2ChnRampedSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mix2ChnAutoSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void copySumSse(float* d, const float* s0, const float* s1, int nbrSpl);
void mixSumSse(float* d, const float* s0, const float* s1, int nbrSpl);
void mixSumScaledSse(float* d, const float* s0, const float* s1, int nbrSpl, float g);
void mixSumRampedSse(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mixSumAutoSse(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void scale1ChnSse(float* buf, int nbrSpl, float g);
void scale1ChnRampedSse(float* buf, int nbrSpl, float gBeg, float gEnd);
void scale1ChnAutoSse(float* buf, int nbrSpl, float gBeg, float gEnd);
void scale2ChnSse(float* buf0, float* buf1, int nbrSpl, float g);
void scale2ChnRampedSse(float* buf0, float* buf1, int nbrSpl, float gBeg, float gEnd);
void copyMatrixSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* m);
void copyMatrixRampedSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* mBeg, const float* mEnd);
void copyMatrixAutoSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* mBeg, const float* mEnd);
void mixMatrixSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* m);
void crossfadeSse(float* d, const float* s0, const float* s1, int nbrSpl, float x);
void crossfadeRampedSse(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg, float xEnd);
void crossfadeAutoSse(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg, float xEnd);
void copyInterleaveSse(float* d, const float* s0, const float* s1, int nbrSpl);
void clearSse(float* d, int nbrSpl);
void sumDiffSse(float* a, float* b, int nbrSpl);
void sumSquaresSse(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add);
void sumSquaresScaledSse(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add, float mul);
// clang-format on

// Group step factor of the ramps: 4 / nbrSpl, from a table up to 1024.
float rampReciprocal(int nbrSpl);

} // namespace mfx::dsp::mix::sse

#endif
