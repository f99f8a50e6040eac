/*
 * Scalar block kernels on float buffers: they copy, add, pan, matrix, interleave, scale and
 * crossfade audio, plus some helpers for strided rows and sums of squares. Names starting with
 * copy overwrite the destination, and names starting with mix add to what it already holds. Many
 * operations come as a family: a constant-gain form, a Ramped form whose gain moves linearly over
 * the block, and an Auto form that compares the start and end gains and calls one of the other
 * two. The Ramped forms share the small ramp templates at the top, which own the gain arithmetic
 * and hand the current gain to a lambda. Nothing is kept between calls, so a caller gets a
 * continuous gain by passing one block's end gain as the next block's start gain.
 */
#include "dsp/framework/mix/MixGeneric.h"

#include <cassert>
#include <cstddef>
#include <cstring>

namespace mfx::dsp::mix::generic
{
namespace
{

// Runs op(i, g) with a gain that starts at gBeg and grows by (gEnd - gBeg) / nbrSpl per sample.
template <class Op> inline void ramp(int nbrSpl, float gBeg, float gEnd, Op op)
{
    // The end gain is the value for the sample after the block, so it is not applied here. From 0
    // to 1 over 4 samples the gains are 0, 0.25, 0.5 and 0.75, and a following block that begins
    // at 1 continues the line without a repeated value.
    const float step = (gEnd - gBeg) / float(nbrSpl);
    // The running sum gathers a little rounding error over a long block, but it restarts from the
    // exact gBeg on the next call, so the error does not build up across blocks.
    float g = gBeg;
    for (int i = 0; i < nbrSpl; ++i)
    {
        op(i, g);
        g += step;
    }
}

// Two gains ramping side by side; the step uses one reciprocal of the length.
template <class Op>
inline void ramp2(int nbrSpl, float aBeg, float bBeg, float aEnd, float bEnd, Op op)
{
    // Both gains advance in the same loop, so one call to op can write two outputs from the same
    // input sample. As in ramp, the end values are approached but not applied.
    const float inv = 1.0f / float(nbrSpl);
    const float aStep = (aEnd - aBeg) * inv;
    const float bStep = (bEnd - bBeg) * inv;
    float a = aBeg;
    float b = bBeg;
    for (int i = 0; i < nbrSpl; ++i)
    {
        op(i, a, b);
        a += aStep;
        b += bStep;
    }
}

// Ramps four matrix coefficients together. The running values live in a local array, so the
// caller's mBeg and mEnd are only read. op gets a pointer to that array, which changes after the
// call, so it must use the values at once and not keep the pointer.
template <class Op> inline void ramp4(int nbrSpl, const float* mBeg, const float* mEnd, Op op)
{
    const float inv = 1.0f / float(nbrSpl);
    float m[4];
    float step[4];
    for (int k = 0; k < 4; ++k)
    {
        m[k] = mBeg[k];
        step[k] = (mEnd[k] - mBeg[k]) * inv;
    }
    for (int i = 0; i < nbrSpl; ++i)
    {
        // op runs before the increment, so sample 0 sees exactly mBeg.
        op(i, m);
        for (int k = 0; k < 4; ++k)
            m[k] += step[k];
    }
}

// Exact comparison without a tolerance: a tiny difference in one coefficient is enough to choose
// the ramped path, so no change of gain is dropped.
bool sameMatrix(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

} // namespace

// ---- 1 channel ----

void copy1Chn(float* d, const float* s, int nbrSpl)
{
    // The length must be positive: a negative one would turn into a huge byte count in the size_t
    // conversion below. Callers that forward here inherit this rule.
    assert(nbrSpl > 0);
    // memcpy requires that the two buffers do not overlap.
    std::memcpy(d, s, sizeof(float) * size_t(nbrSpl));
}

// Gains of exactly 0 and 1 take shortcuts. Zero gain writes real zeros even where the source holds
// an infinity or NaN, which a multiplication would pass on as NaN. Unity gain becomes a memcpy, so
// the no-overlap rule of copy1Chn applies whenever g can be 1.
void copy1ChnScaled(float* d, const float* s, int nbrSpl, float g)
{
    if (g == 0.0f)
        clear(d, nbrSpl);
    else if (g == 1.0f)
        copy1Chn(d, s, nbrSpl);
    else
        for (int i = 0; i < nbrSpl; ++i)
            d[i] = s[i] * g;
}

// Goes through the multiplying loop for all gains, without the shortcuts for 0 and 1, because the
// gain differs from sample to sample.
void copy1ChnRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd, [&](int i, float g) { d[i] = s[i] * g; });
}

void copy1ChnAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    // A ramp between equal gains would give the same result with a step of 0. Testing for it first
    // lets steady gains reach the cheaper constant form and its shortcuts for 0 and 1. The other
    // Auto functions choose in the same way.
    if (gBeg == gEnd)
        copy1ChnScaled(d, s, nbrSpl, gBeg);
    else
        copy1ChnRamped(d, s, nbrSpl, gBeg, gEnd);
}

void mix1Chn(float* d, const float* s, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] += s[i];
}

void mix1ChnScaled(float* d, const float* s, int nbrSpl, float g)
{
    // Adding silence changes nothing, so the destination is left alone and the source is not even
    // read. This differs from copy1ChnScaled, which has to clear its output for the same gain.
    if (g == 0.0f)
        return;
    if (g == 1.0f)
        mix1Chn(d, s, nbrSpl);
    else
        for (int i = 0; i < nbrSpl; ++i)
            d[i] += s[i] * g;
}

void mix1ChnRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd, [&](int i, float g) { d[i] += s[i] * g; });
}

void mix1ChnAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mix1ChnScaled(d, s, nbrSpl, gBeg);
    else
        mix1ChnRamped(d, s, nbrSpl, gBeg, gEnd);
}

// ---- 2 channels ----

void copy2Chn(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl)
{
    // The channels are handled one after the other, so the whole of d0 is written before s1 is
    // read. d0 must therefore not share memory with s1, which rules out swapping two channels in
    // place.
    copy1Chn(d0, s0, nbrSpl);
    copy1Chn(d1, s1, nbrSpl);
}

void copy2ChnScaled(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g)
{
    copy1ChnScaled(d0, s0, nbrSpl, g);
    copy1ChnScaled(d1, s1, nbrSpl, g);
}

void copy2ChnRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg,
                    float gEnd)
{
    // One ramp drives both channels, so left and right get the identical gain at a given sample
    // and the stereo balance stays put during the fade.
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             d0[i] = s0[i] * g;
             d1[i] = s1[i] * g;
         });
}

void copy2ChnAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg,
                  float gEnd)
{
    if (gBeg == gEnd)
        copy2ChnScaled(d0, d1, s0, s1, nbrSpl, gBeg);
    else
        copy2ChnRamped(d0, d1, s0, s1, nbrSpl, gBeg, gEnd);
}

void mix2Chn(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl)
{
    mix1Chn(d0, s0, nbrSpl);
    mix1Chn(d1, s1, nbrSpl);
}

void mix2ChnScaled(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g)
{
    mix1ChnScaled(d0, s0, nbrSpl, g);
    mix1ChnScaled(d1, s1, nbrSpl, g);
}

void mix2ChnRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg,
                   float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             d0[i] += s0[i] * g;
             d1[i] += s1[i] * g;
         });
}

void mix2ChnAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg,
                 float gEnd)
{
    if (gBeg == gEnd)
        mix2ChnScaled(d0, d1, s0, s1, nbrSpl, gBeg);
    else
        mix2ChnRamped(d0, d1, s0, s1, nbrSpl, gBeg, gEnd);
}

// ---- spread ----

void copySpread(float* d0, float* d1, const float* s, int nbrSpl)
{
    // Duplicates a mono source at full level on both sides, with no pan-law reduction.
    copy1Chn(d0, s, nbrSpl);
    copy1Chn(d1, s, nbrSpl);
}

void copySpreadScaled(float* d0, float* d1, const float* s, int nbrSpl, float g)
{
    copy1ChnScaled(d0, s, nbrSpl, g);
    copy1ChnScaled(d1, s, nbrSpl, g);
}

void copySpreadRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             // The product is formed once, before either write. Both outputs thus get the same
             // value, and s may be the same buffer as d0 or d1.
             const float v = s[i] * g;
             d0[i] = v;
             d1[i] = v;
         });
}

void copySpreadAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        copySpreadScaled(d0, d1, s, nbrSpl, gBeg);
    else
        copySpreadRamped(d0, d1, s, nbrSpl, gBeg, gEnd);
}

void mixSpread(float* d0, float* d1, const float* s, int nbrSpl)
{
    // s is read again for the second channel, so it must not be d0, which the first call has
    // already changed.
    mix1Chn(d0, s, nbrSpl);
    mix1Chn(d1, s, nbrSpl);
}

void mixSpreadScaled(float* d0, float* d1, const float* s, int nbrSpl, float g)
{
    mix1ChnScaled(d0, s, nbrSpl, g);
    mix1ChnScaled(d1, s, nbrSpl, g);
}

void mixSpreadRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             const float v = s[i] * g;
             d0[i] += v;
             d1[i] += v;
         });
}

void mixSpreadAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mixSpreadScaled(d0, d1, s, nbrSpl, gBeg);
    else
        mixSpreadRamped(d0, d1, s, nbrSpl, gBeg, gEnd);
}

// ---- sum ----

void copySum(float* d, const float* s0, const float* s1, int nbrSpl)
{
    // A plain sum with no halving: two inputs of 0.5 give 1.0, so a caller that wants an average
    // must pass a gain of 0.5 to the scaled form.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = s0[i] + s1[i];
}

void copySumScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g)
{
    // The same shortcuts as in copy1ChnScaled, so zero gain yields clean silence whatever the
    // sources hold and needs a positive length because it ends in clear.
    if (g == 0.0f)
        clear(d, nbrSpl);
    else if (g == 1.0f)
        copySum(d, s0, s1, nbrSpl);
    else
        for (int i = 0; i < nbrSpl; ++i)
            d[i] = (s0[i] + s1[i]) * g;
}

void copySumRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd, [&](int i, float g) { d[i] = (s0[i] + s1[i]) * g; });
}

void copySumAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        copySumScaled(d, s0, s1, nbrSpl, gBeg);
    else
        copySumRamped(d, s0, s1, nbrSpl, gBeg, gEnd);
}

void mixSum(float* d, const float* s0, const float* s1, int nbrSpl)
{
    // The two sources are added to each other first and then to d, since the right-hand side of +=
    // is evaluated as a whole.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] += s0[i] + s1[i];
}

void mixSumScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g)
{
    // Returns before touching d, so non-finite source samples cannot reach the mix at zero gain.
    if (g == 0.0f)
        return;
    if (g == 1.0f)
        mixSum(d, s0, s1, nbrSpl);
    else
        for (int i = 0; i < nbrSpl; ++i)
            d[i] += (s0[i] + s1[i]) * g;
}

void mixSumRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd, [&](int i, float g) { d[i] += (s0[i] + s1[i]) * g; });
}

void mixSumAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mixSumScaled(d, s0, s1, nbrSpl, gBeg);
    else
        mixSumRamped(d, s0, s1, nbrSpl, gBeg, gEnd);
}

// ---- pan ----

void copyPan(float* d0, float* d1, const float* s, int nbrSpl, float g0, float g1)
{
    // The gains are applied as given, with no shortcut for 0 or 1. s is read again after d0 is
    // written, so s must not be the same buffer as d0: the right side would then be scaled by both
    // gains.
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] = s[i] * g0;
        d1[i] = s[i] * g1;
    }
}

void copyPanRamped(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg,
                   float g0End, float g1End)
{
    // The two gains move independently, so one side can rise while the other falls. For a move
    // from (1, 0) to (0, 1) over 4 samples, sample 1 uses 0.75 and 0.25.
    ramp2(nbrSpl, g0Beg, g1Beg, g0End, g1End,
          [&](int i, float g0, float g1)
          {
              d0[i] = s[i] * g0;
              d1[i] = s[i] * g1;
          });
}

void copyPanAuto(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg,
                 float g0End, float g1End)
{
    // Both gains must be steady for the constant form. If just one moves, the ramp handles both
    // and the steady one advances by a step of 0.
    if (g0Beg == g0End && g1Beg == g1End)
        copyPan(d0, d1, s, nbrSpl, g0Beg, g1Beg);
    else
        copyPanRamped(d0, d1, s, nbrSpl, g0Beg, g1Beg, g0End, g1End);
}

void mixPan(float* d0, float* d1, const float* s, int nbrSpl, float g0, float g1)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] += s[i] * g0;
        d1[i] += s[i] * g1;
    }
}

void mixPanRamped(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg,
                  float g0End, float g1End)
{
    ramp2(nbrSpl, g0Beg, g1Beg, g0End, g1End,
          [&](int i, float g0, float g1)
          {
              d0[i] += s[i] * g0;
              d1[i] += s[i] * g1;
          });
}

void mixPanAuto(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg,
                float g0End, float g1End)
{
    if (g0Beg == g0End && g1Beg == g1End)
        mixPan(d0, d1, s, nbrSpl, g0Beg, g1Beg);
    else
        mixPanRamped(d0, d1, s, nbrSpl, g0Beg, g1Beg, g0End, g1End);
}

// ---- matrix ----

void copyMatrix(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* m)
{
    // The coefficients are ordered by source, then destination: m[0] is s0 to d0, m[1] s0 to d1,
    // m[2] s1 to d0 and m[3] s1 to d1. So {1, 0, 0, 1} passes the pair through and {0, 1, 1, 0}
    // swaps it. With inputs 2 and 3 and {1, 0.5, -1, 0.25}, d0 gets 2 - 3 = -1 and d1 gets 1 +
    // 0.75 = 1.75.
    const float m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3];
    for (int i = 0; i < nbrSpl; ++i)
    {
        // Both inputs are read before either output is written, so the matrix can run in place
        // with d0 and d1 as the sources. Reading s1 or s0 after the first write would break that.
        const float a = s0[i];
        const float b = s1[i];
        d0[i] = a * m0 + b * m2;
        d1[i] = a * m1 + b * m3;
    }
}

void copyMatrixRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                      const float* mBeg, const float* mEnd)
{
    // The coefficients are interpolated one by one in a straight line, using the same layout as
    // copyMatrix. Halfway from identity to swap, all four are 0.5 and both outputs carry the same
    // signal.
    ramp4(nbrSpl, mBeg, mEnd,
          [&](int i, const float* m)
          {
              const float a = s0[i];
              const float b = s1[i];
              d0[i] = a * m[0] + b * m[2];
              d1[i] = a * m[1] + b * m[3];
          });
}

void copyMatrixAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                    const float* mBeg, const float* mEnd)
{
    // All four coefficients must match, since one that moves needs the ramp for the whole matrix.
    if (sameMatrix(mBeg, mEnd))
        copyMatrix(d0, d1, s0, s1, nbrSpl, mBeg);
    else
        copyMatrixRamped(d0, d1, s0, s1, nbrSpl, mBeg, mEnd);
}

void mixMatrix(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* m)
{
    const float m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3];
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float a = s0[i];
        const float b = s1[i];
        // Here the outputs are also inputs to the sum, so the previous contents of d0 and d1 must
        // be valid samples and not uninitialised memory.
        d0[i] += a * m0 + b * m2;
        d1[i] += a * m1 + b * m3;
    }
}

void mixMatrixRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                     const float* mBeg, const float* mEnd)
{
    ramp4(nbrSpl, mBeg, mEnd,
          [&](int i, const float* m)
          {
              const float a = s0[i];
              const float b = s1[i];
              d0[i] += a * m[0] + b * m[2];
              d1[i] += a * m[1] + b * m[3];
          });
}

void mixMatrixAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                   const float* mBeg, const float* mEnd)
{
    if (sameMatrix(mBeg, mEnd))
        mixMatrix(d0, d1, s0, s1, nbrSpl, mBeg);
    else
        mixMatrixRamped(d0, d1, s0, s1, nbrSpl, mBeg, mEnd);
}

// ---- deinterleave ----

void copyDeinterleave(float* d0, float* d1, const float* s, int nbrSpl)
{
    // nbrSpl counts pairs, not floats: s must hold 2 * nbrSpl values, with even slots going to d0
    // and odd ones to d1.
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] = s[2 * i];
        d1[i] = s[2 * i + 1];
    }
}

void copyDeinterleaveScaled(float* d0, float* d1, const float* s, int nbrSpl, float g)
{
    // Unlike copy1ChnScaled this multiplies for any gain, so a NaN in the source stays a NaN even
    // when g is 0.
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] = s[2 * i] * g;
        d1[i] = s[2 * i + 1] * g;
    }
}

void copyDeinterleaveRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg,
                            float gEnd)
{
    // The ramp advances once per pair, so the two values of a pair share one gain.
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             d0[i] = s[2 * i] * g;
             d1[i] = s[2 * i + 1] * g;
         });
}

void copyDeinterleaveAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        copyDeinterleaveScaled(d0, d1, s, nbrSpl, gBeg);
    else
        copyDeinterleaveRamped(d0, d1, s, nbrSpl, gBeg, gEnd);
}

void mixDeinterleave(float* d0, float* d1, const float* s, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] += s[2 * i];
        d1[i] += s[2 * i + 1];
    }
}

void mixDeinterleaveScaled(float* d0, float* d1, const float* s, int nbrSpl, float g)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] += s[2 * i] * g;
        d1[i] += s[2 * i + 1] * g;
    }
}

void mixDeinterleaveRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             d0[i] += s[2 * i] * g;
             d1[i] += s[2 * i + 1] * g;
         });
}

void mixDeinterleaveAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mixDeinterleaveScaled(d0, d1, s, nbrSpl, gBeg);
    else
        mixDeinterleaveRamped(d0, d1, s, nbrSpl, gBeg, gEnd);
}

void copyDeinterleaveSum(float* d, const float* s, int nbrSpl)
{
    // Folds each pair to mono without halving. The read position 2 * i never falls behind the
    // write position i, so d may be the start of s itself.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = s[2 * i] + s[2 * i + 1];
}

void copyDeinterleaveSumScaled(float* d, const float* s, int nbrSpl, float g)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = (s[2 * i] + s[2 * i + 1]) * g;
}

void copyDeinterleaveSumRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd, [&](int i, float g) { d[i] = (s[2 * i] + s[2 * i + 1]) * g; });
}

void copyDeinterleaveSumAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        copyDeinterleaveSumScaled(d, s, nbrSpl, gBeg);
    else
        copyDeinterleaveSumRamped(d, s, nbrSpl, gBeg, gEnd);
}

void mixDeinterleaveSum(float* d, const float* s, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] += s[2 * i] + s[2 * i + 1];
}

void mixDeinterleaveSumScaled(float* d, const float* s, int nbrSpl, float g)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] += (s[2 * i] + s[2 * i + 1]) * g;
}

void mixDeinterleaveSumRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd, [&](int i, float g) { d[i] += (s[2 * i] + s[2 * i + 1]) * g; });
}

void mixDeinterleaveSumAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mixDeinterleaveSumScaled(d, s, nbrSpl, gBeg);
    else
        mixDeinterleaveSumRamped(d, s, nbrSpl, gBeg, gEnd);
}

// ---- interleave ----

void copyInterleave(float* d, const float* s0, const float* s1, int nbrSpl)
{
    // d must have room for 2 * nbrSpl floats and must not overlap the sources: writing slot 2 * i
    // + 1 of a shared buffer would destroy a sample that has not been read yet.
    for (int i = 0; i < nbrSpl; ++i)
    {
        d[2 * i] = s0[i];
        d[2 * i + 1] = s1[i];
    }
}

void copyInterleaveScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d[2 * i] = s0[i] * g;
        d[2 * i + 1] = s1[i] * g;
    }
}

void copyInterleaveRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg,
                          float gEnd)
{
    // i counts pairs here as well, so the gain step depends on nbrSpl and not on the 2 * nbrSpl
    // floats written.
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             d[2 * i] = s0[i] * g;
             d[2 * i + 1] = s1[i] * g;
         });
}

void copyInterleaveAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg,
                        float gEnd)
{
    if (gBeg == gEnd)
        copyInterleaveScaled(d, s0, s1, nbrSpl, gBeg);
    else
        copyInterleaveRamped(d, s0, s1, nbrSpl, gBeg, gEnd);
}

void mixInterleave(float* d, const float* s0, const float* s1, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d[2 * i] += s0[i];
        d[2 * i + 1] += s1[i];
    }
}

void mixInterleaveScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d[2 * i] += s0[i] * g;
        d[2 * i + 1] += s1[i] * g;
    }
}

void mixInterleaveRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg,
                         float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             d[2 * i] += s0[i] * g;
             d[2 * i + 1] += s1[i] * g;
         });
}

void mixInterleaveAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg,
                       float gEnd)
{
    if (gBeg == gEnd)
        mixInterleaveScaled(d, s0, s1, nbrSpl, gBeg);
    else
        mixInterleaveRamped(d, s0, s1, nbrSpl, gBeg, gEnd);
}

void copyInterleaveSpread(float* d, const float* s, int nbrSpl)
{
    // Writes each mono sample to two neighbouring slots, so the input {1, 2} becomes {1, 1, 2, 2}.
    // The output grows ahead of the read position, which rules out running in place.
    for (int i = 0; i < nbrSpl; ++i)
    {
        d[2 * i] = s[i];
        d[2 * i + 1] = s[i];
    }
}

void copyInterleaveSpreadScaled(float* d, const float* s, int nbrSpl, float g)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float v = s[i] * g;
        d[2 * i] = v;
        d[2 * i + 1] = v;
    }
}

void copyInterleaveSpreadRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             const float v = s[i] * g;
             d[2 * i] = v;
             d[2 * i + 1] = v;
         });
}

void copyInterleaveSpreadAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        copyInterleaveSpreadScaled(d, s, nbrSpl, gBeg);
    else
        copyInterleaveSpreadRamped(d, s, nbrSpl, gBeg, gEnd);
}

void mixInterleaveSpread(float* d, const float* s, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d[2 * i] += s[i];
        d[2 * i + 1] += s[i];
    }
}

void mixInterleaveSpreadScaled(float* d, const float* s, int nbrSpl, float g)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float v = s[i] * g;
        d[2 * i] += v;
        d[2 * i + 1] += v;
    }
}

void mixInterleaveSpreadRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             const float v = s[i] * g;
             d[2 * i] += v;
             d[2 * i + 1] += v;
         });
}

void mixInterleaveSpreadAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mixInterleaveSpreadScaled(d, s, nbrSpl, gBeg);
    else
        mixInterleaveSpreadRamped(d, s, nbrSpl, gBeg, gEnd);
}

// ---- scale ----

void scale1Chn(float* buf, int nbrSpl, float g)
{
    // Works in place, so unity gain needs no work at all and returns with the buffer untouched.
    // Zero gain overwrites with zeros instead of multiplying, which also removes infinities and
    // NaNs.
    if (g == 0.0f)
        clear(buf, nbrSpl);
    else if (g != 1.0f)
        for (int i = 0; i < nbrSpl; ++i)
            buf[i] *= g;
}

void scale1ChnRamped(float* buf, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd, [&](int i, float g) { buf[i] *= g; });
}

void scale1ChnAuto(float* buf, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        scale1Chn(buf, nbrSpl, gBeg);
    else
        scale1ChnRamped(buf, nbrSpl, gBeg, gEnd);
}

void scale2Chn(float* buf0, float* buf1, int nbrSpl, float g)
{
    // The two calls are independent, so both channels take the same shortcut for the same g.
    scale1Chn(buf0, nbrSpl, g);
    scale1Chn(buf1, nbrSpl, g);
}

void scale2ChnRamped(float* buf0, float* buf1, int nbrSpl, float gBeg, float gEnd)
{
    ramp(nbrSpl, gBeg, gEnd,
         [&](int i, float g)
         {
             buf0[i] *= g;
             buf1[i] *= g;
         });
}

void scale2ChnAuto(float* buf0, float* buf1, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        scale2Chn(buf0, buf1, nbrSpl, gBeg);
    else
        scale2ChnRamped(buf0, buf1, nbrSpl, gBeg, gEnd);
}

// ---- crossfade, fill ----

void crossfade(float* d, const float* s0, const float* s1, int nbrSpl, float x)
{
    // x = 0 gives s0 and x = 1 gives s1, apart from rounding. With s0 = 2, s1 = 6 and x = 0.25 the
    // result is 4 * 0.25 + 2 = 3. This form needs a single multiplication, and x is not clamped,
    // so values outside 0 to 1 extrapolate. Both sources are read before the write, so d may be
    // either of them.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = (s1[i] - s0[i]) * x + s0[i];
}

void crossfadeRamped(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg, float xEnd)
{
    // The ramped quantity is the blend position, not a gain. It stops one step short of xEnd, so
    // the next block should begin at xEnd.
    ramp(nbrSpl, xBeg, xEnd, [&](int i, float x) { d[i] = (s1[i] - s0[i]) * x + s0[i]; });
}

void crossfadeAuto(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg, float xEnd)
{
    if (xBeg == xEnd)
        crossfade(d, s0, s1, nbrSpl, xBeg);
    else
        crossfadeRamped(d, s0, s1, nbrSpl, xBeg, xEnd);
}

void fill(float* d, int nbrSpl, float v)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = v;
}

void fillRamped(float* d, int nbrSpl, float vBeg, float vEnd)
{
    // Writes the ramp itself, which makes the values match the gains the other Ramped functions
    // apply for the same end points and length.
    ramp(nbrSpl, vBeg, vEnd, [&](int i, float v) { d[i] = v; });
}

void fillAuto(float* d, int nbrSpl, float vBeg, float vEnd)
{
    if (vBeg == vEnd)
        fill(d, nbrSpl, vBeg);
    else
        fillRamped(d, nbrSpl, vBeg, vEnd);
}

// ---- single kernels ----

void clear(float* d, int nbrSpl)
{
    assert(nbrSpl > 0);
    // All-zero bytes are the float value +0.0, so a byte fill is enough. The length is converted
    // to size_t before the multiplication, so the byte count is not limited to the range of an
    // int.
    std::memset(d, 0, sizeof(float) * size_t(nbrSpl));
}

void clearRows(float* d, int nbrRows, int rowLen, int gap)
{
    // Without gaps the rows form one solid block and a single fill covers them. The product
    // nbrRows * rowLen is computed as an int, so it must fit in one and be positive.
    if (gap == 0)
    {
        clear(d, nbrRows * rowLen);
        return;
    }
    for (int r = 0; r < nbrRows; ++r)
    {
        clear(d, rowLen);
        // gap is the number of floats skipped between the end of one row and the start of the
        // next, not a stride. With rowLen 4 and gap 2 the rows start at 0, 6 and 12, and floats 4,
        // 5, 10 and 11 keep their contents.
        d += rowLen + gap;
    }
}

void copyRows(float* d, const float* s, int nbrRows, int dstStride, int srcStride, int rowLen)
{
    // The strides run from row start to row start, unlike the gap of clearRows. With dstStride 4
    // and srcStride 6, row 2 goes from s + 12 to d + 8. The row number is widened before the
    // multiplication so that large offsets do not overflow an int. rowLen must be positive, as
    // copy1Chn demands.
    for (int r = 0; r < nbrRows; ++r)
        copy1Chn(d + std::ptrdiff_t(r) * dstStride, s + std::ptrdiff_t(r) * srcStride, rowLen);
}

void copyFromStrided(float* d, const float* s, int nbrSpl, int stride)
{
    // Gathers one value out of every stride floats into a dense buffer, for example one channel of
    // an interleaved stream when s points at that channel's first sample.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = s[std::ptrdiff_t(i) * stride];
}

void copyToStrided(float* d, const float* s, int nbrSpl, int stride)
{
    // The reverse scatter: only the slots at multiples of stride are written, so other channels
    // stored between them survive.
    for (int i = 0; i < nbrSpl; ++i)
        d[std::ptrdiff_t(i) * stride] = s[i];
}

void mixFromStrided(float* d, const float* s, int nbrSpl, int stride)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] += s[std::ptrdiff_t(i) * stride];
}

void interleave2(float* d, const float* s0, const float* s1, int nbrSpl)
{
    copyInterleave(d, s0, s1, nbrSpl);
}

void deinterleave2(float* d0, float* d1, const float* s, int nbrSpl)
{
    copyDeinterleave(d0, d1, s, nbrSpl);
}

void interleave4(float* d, const float* s0, const float* s1, const float* s2, const float* s3,
                 int nbrSpl)
{
    // Works on frames of four floats, so d must hold 4 * nbrSpl values and must not overlap a
    // source.
    for (int i = 0; i < nbrSpl; ++i)
    {
        d[4 * i] = s0[i];
        d[4 * i + 1] = s1[i];
        d[4 * i + 2] = s2[i];
        d[4 * i + 3] = s3[i];
    }
}

void deinterleave4(float* d0, float* d1, float* d2, float* d3, const float* s, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] = s[4 * i];
        d1[i] = s[4 * i + 1];
        d2[i] = s[4 * i + 2];
        d3[i] = s[4 * i + 3];
    }
}

void deinterleaveSum4(float* d, const float* s, int nbrSpl)
{
    // Adds the four values of a frame without dividing by 4, so four equal inputs of 0.25 give
    // 1.0.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = s[4 * i] + s[4 * i + 1] + s[4 * i + 2] + s[4 * i + 3];
}

void mul1Chn(float* d, const float* s, int nbrSpl)
{
    // Multiplies by a signal instead of a constant, as for an envelope computed per sample
    // beforehand.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] *= s[i];
}

void mulCopy(float* d, const float* s0, const float* s1, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = s0[i] * s1[i];
}

void mul2ChnBy1(float* d0, float* d1, const float* s, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        // s is read once for each channel, so it must not be d0: the second product would use the
        // already modified value.
        d0[i] *= s[i];
        d1[i] *= s[i];
    }
}

void mul2Chn(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        d0[i] *= s0[i];
        d1[i] *= s1[i];
    }
}

void scaleOffset1Chn(float* d, int nbrSpl, float mul, float add)
{
    // The multiplication comes first, so the offset is not scaled: 2 with mul 3 and add 1 gives 7.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = d[i] * mul + add;
}

void copyScaleOffset1Chn(float* d, const float* s, int nbrSpl, float mul, float add)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = s[i] * mul + add;
}

void addConst1Chn(float* d, int nbrSpl, float c)
{
    for (int i = 0; i < nbrSpl; ++i)
        d[i] += c;
}

void addConst2Chn(float* d0, float* d1, int nbrSpl, float c)
{
    addConst1Chn(d0, nbrSpl, c);
    addConst1Chn(d1, nbrSpl, c);
}

void sumDiff(float* a, float* b, int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        // Both values are saved before the writes, because the difference needs the old a[i]. The
        // result is not normalised: 3 and 1 become 4 and 2, and a second pass gives 6 and 2, twice
        // the original. A round trip therefore needs a factor of 0.5 somewhere.
        const float x = a[i];
        const float y = b[i];
        a[i] = x + y;
        b[i] = x - y;
    }
}

void crossfadeVar(float* d, const float* s0, const float* s1, const float* x, int nbrSpl)
{
    // The blend position comes from its own signal, one value per sample, with the same formula
    // and the same meaning of 0 and 1 as crossfade.
    for (int i = 0; i < nbrSpl; ++i)
        d[i] = (s1[i] - s0[i]) * x[i] + s0[i];
}

void sumSquares(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add)
{
    // At least one channel is required, since the result is defined by its sources. The one- and
    // two-channel cases get simple loops without an inner channel loop.
    assert(nbrChn > 0);
    if (nbrChn == 1)
    {
        const float* s0 = srcs[0];
        for (int i = 0; i < nbrSpl; ++i)
            d[i] = s0[i] * s0[i] + add;
    }
    else if (nbrChn == 2)
    {
        const float* s0 = srcs[0];
        const float* s1 = srcs[1];
        // add goes in once per output sample, not once per channel: inputs 3 and 4 with add 1 give
        // 16 + 9 + 1 = 26.
        for (int i = 0; i < nbrSpl; ++i)
            d[i] = s1[i] * s1[i] + s0[i] * s0[i] + add;
    }
    else
    {
        for (int i = 0; i < nbrSpl; ++i)
        {
            // The total is kept in a local and stored after the channel loop, so d may be one of
            // the source buffers. Summing straight into d[i] would corrupt that source before it
            // was read. Starting from add gives the same sum as the short cases, apart from
            // rounding order.
            float acc = add;
            for (int c = 0; c < nbrChn; ++c)
                acc += srcs[c][i] * srcs[c][i];
            d[i] = acc;
        }
    }
}

void sumSquaresScaled(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add,
                      float mul)
{
    // The scaling is a second pass over d, so mul applies to add as well: inputs 3 and 4 with add
    // 1 and mul 0.5 give 13. With mul set to 1 / nbrChn the result is the mean square plus add /
    // nbrChn.
    sumSquares(d, srcs, nbrSpl, nbrChn, add);
    for (int i = 0; i < nbrSpl; ++i)
        d[i] *= mul;
}

} // namespace mfx::dsp::mix::generic
