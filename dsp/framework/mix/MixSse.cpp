/*
 * Processes aligned float blocks four samples at a time with SSE and finishes the last few one by
 * one. Two loop templates drive the simple kernels, one for constant gains and one for ramps; each
 * takes a vector lambda and a scalar lambda that must compute the same formula. The Auto kernels
 * choose between the constant and the ramped form by comparing the end values. The ramped matrix
 * and the sums of squares run their own loops and pass the tail to the generic kernels. Nothing is
 * kept between calls; the only shared data is a constant table of ramp factors.
 */
#include "dsp/framework/mix/MixSse.h"

#if MFX_MIX_HAS_SSE

#include "dsp/framework/mix/MixGeneric.h"

#include <xmmintrin.h>

#include <array>
#include <cassert>
#include <cstddef>

namespace mfx::dsp::mix::sse
{
namespace
{

// Sizes the table, bounds its fill loop and decides in rampReciprocal when to divide instead, so
// the three stay in step when it changes.
constexpr int rampTableLen = 1024;

constexpr std::array<float, rampTableLen + 1> makeRampTable()
{
    // The extra slot lets a block length be used directly as index, up to and including 1024. Slot
    // 0 stays 0 and is not used, as lengths start at 1.
    std::array<float, rampTableLen + 1> t{};
    // Starts at 1 because a division by zero would end the constant evaluation. Entry 8, for
    // example, is 0.5: a group of four covers half of an 8-sample ramp.
    for (int n = 1; n <= rampTableLen; ++n)
        t[std::size_t(n)] = float(4.0 / double(n));
    return t;
}

// Built at compile time, so it is ready even for a ramp that runs during static initialization.
constexpr std::array<float, rampTableLen + 1> rampTable = makeRampTable();

// Position of each lane within a group, as a fraction of the group step. A group step of 2 times
// these offsets gives 0, 0.5, 1 and 1.5.
inline __m128 laneOffsets()
{
    // _mm_set_ps takes the highest lane first, so 0 ends up in lane 0, which belongs to the sample
    // at the lowest address.
    return _mm_set_ps(0.75f, 0.5f, 0.25f, 0.0f);
}

// Runs vop(pos, gainVec) on each group of four and sop(pos, gain) on each tail sample.
template <class VOp, class SOp>
inline void rampSse(int nbrSpl, float gBeg, float gEnd, VOp vop, SOp sop)
{
    assert(nbrSpl > 0);
    const int nbrGroups = nbrSpl >> 2;
    const int rem = nbrSpl & 3;
    // Gain change over four samples, not one. From 0 to 3 over 6 samples it is 4 / 6 * 3 = 2,
    // which is 0.5 per sample.
    const float groupStep = rampReciprocal(nbrSpl) * (gEnd - gBeg);
    const __m128 stepV = _mm_set1_ps(groupStep);
    // The four lanes hold the gains of samples 0 to 3. In the example above they start as 0, 0.5,
    // 1 and 1.5.
    __m128 gV = _mm_add_ps(_mm_set1_ps(gBeg), _mm_mul_ps(laneOffsets(), stepV));
    for (int k = 0; k < nbrGroups; ++k)
    {
        vop(k * 4, gV);
        gV = _mm_add_ps(gV, stepV);
    }
    if (rem > 0)
    {
        // After the last group, lane 0 holds the gain of the next sample, 2 in the example. With
        // fewer than four samples no group has run and it is still gBeg.
        float g = _mm_cvtss_f32(gV);
        // Spreads what is left of the ramp over the tail, so rounding gathered in the group loop
        // does not move the end point. In the example (3 - 2) / 2 = 0.5, and the tail gains are 2
        // and 2.5.
        const float step = (gEnd - g) / float(rem);
        for (int i = nbrGroups * 4; i < nbrSpl; ++i)
        {
            sop(i, g);
            g += step;
        }
    }
}

// Counterpart of rampSse without a gain: vop(i) must handle samples i to i + 3, sop(i) sample i
// alone. Both see indexes from the start of the block.
template <class VOp, class SOp> inline void loopSse(int nbrSpl, VOp vop, SOp sop)
{
    assert(nbrSpl > 0);
    // Rounds down to a multiple of four: for 10 samples vop runs at 0 and 4 and sop at 8 and 9.
    // Below four samples only sop runs.
    const int end4 = nbrSpl & ~3;
    for (int i = 0; i < end4; i += 4)
        vop(i);
    for (int i = end4; i < nbrSpl; ++i)
        sop(i);
}

} // namespace

// Multiplying this by the gain range gives the change per group of four, which saves a division
// for the usual short blocks.
float rampReciprocal(int nbrSpl)
{
    assert(nbrSpl > 0);
    // Length 1024 still reads the table; 1025 is the first to divide.
    return (nbrSpl <= rampTableLen) ? rampTable[std::size_t(nbrSpl)] : 4.0f / float(nbrSpl);
}

void clearSse(float* d, int nbrSpl)
{
    assert(nbrSpl > 0);
    const __m128 z = _mm_setzero_ps();
    // Four stores per step, then single samples: 37 floats are cleared as 32 plus 5. The scalar
    // loop can therefore run up to 15 times, not 3.
    const int end16 = nbrSpl & ~15;
    for (int i = 0; i < end16; i += 16)
    {
        _mm_storeu_ps(d + i, z);
        _mm_storeu_ps(d + i + 4, z);
        _mm_storeu_ps(d + i + 8, z);
        _mm_storeu_ps(d + i + 12, z);
    }
    for (int i = end16; i < nbrSpl; ++i)
        d[i] = 0.0f;
}

// ---- 1 channel ----

void copy1ChnSse(float* d, const float* s, int nbrSpl)
{
    // The load needs s on a 16-byte boundary and faults otherwise, while the store accepts any
    // address for d.
    loopSse(
        nbrSpl, [&](int i) { _mm_storeu_ps(d + i, _mm_load_ps(s + i)); },
        [&](int i) { d[i] = s[i]; });
}

void copy1ChnScaledSse(float* d, const float* s, int nbrSpl, float g)
{
    // Clearing does not read s, so a NaN or infinity there does not reach d, as it would through a
    // multiplication by 0.
    if (g == 0.0f)
    {
        clearSse(d, nbrSpl);
        return;
    }
    if (g == 1.0f)
    {
        copy1ChnSse(d, s, nbrSpl);
        return;
    }
    const __m128 gV = _mm_set1_ps(g);
    loopSse(
        nbrSpl, [&](int i) { _mm_storeu_ps(d + i, _mm_mul_ps(_mm_load_ps(s + i), gV)); },
        [&](int i) { d[i] = s[i] * g; });
}

// The ramp is applied even if both gains are equal; the Auto form below sorts that case out first.
void copy1ChnRampedSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    rampSse(
        nbrSpl, gBeg, gEnd,
        [&](int i, __m128 gV) { _mm_storeu_ps(d + i, _mm_mul_ps(_mm_load_ps(s + i), gV)); },
        [&](int i, float g) { d[i] = s[i] * g; });
}

void copy1ChnAutoSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    // An exact comparison is wanted: even a tiny difference must be ramped, or the next block
    // would start with a small jump.
    if (gBeg == gEnd)
        copy1ChnScaledSse(d, s, nbrSpl, gBeg);
    else
        copy1ChnRampedSse(d, s, nbrSpl, gBeg, gEnd);
}

void mix1ChnSse(float* d, const float* s, int nbrSpl)
{
    // Unlike the copy, this also loads from d with the aligned form, so d must be on a 16-byte
    // boundary too.
    loopSse(
        nbrSpl,
        [&](int i) { _mm_storeu_ps(d + i, _mm_add_ps(_mm_load_ps(d + i), _mm_load_ps(s + i))); },
        [&](int i) { d[i] += s[i]; });
}

void mix1ChnScaledSse(float* d, const float* s, int nbrSpl, float g)
{
    // Adding silence changes nothing, so neither buffer is read or written.
    if (g == 0.0f)
        return;
    if (g == 1.0f)
    {
        mix1ChnSse(d, s, nbrSpl);
        return;
    }
    const __m128 gV = _mm_set1_ps(g);
    loopSse(
        nbrSpl,
        [&](int i) {
            _mm_storeu_ps(d + i,
                          _mm_add_ps(_mm_load_ps(d + i), _mm_mul_ps(_mm_load_ps(s + i), gV)));
        },
        [&](int i) { d[i] += s[i] * g; });
}

void mix1ChnRampedSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    // The gain applies to the source only; what d already holds is added at its own level.
    rampSse(
        nbrSpl, gBeg, gEnd,
        [&](int i, __m128 gV) {
            _mm_storeu_ps(d + i,
                          _mm_add_ps(_mm_load_ps(d + i), _mm_mul_ps(_mm_load_ps(s + i), gV)));
        },
        [&](int i, float g) { d[i] += s[i] * g; });
}

void mix1ChnAutoSse(float* d, const float* s, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mix1ChnScaledSse(d, s, nbrSpl, gBeg);
    else
        mix1ChnRampedSse(d, s, nbrSpl, gBeg, gEnd);
}

// ---- 2 channels ----

void copy2ChnScaledSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g)
{
    // Channel 0 is finished before channel 1 starts, so d0 must not overlap s1. The shortcuts for
    // gains 0 and 1 come with the single-channel kernel.
    copy1ChnScaledSse(d0, s0, nbrSpl, g);
    copy1ChnScaledSse(d1, s1, nbrSpl, g);
}

void copy2ChnRampedSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                       float gBeg, float gEnd)
{
    // One ramp drives both channels, so each sample index has the same gain in both and the gain
    // is computed once.
    rampSse(
        nbrSpl, gBeg, gEnd,
        [&](int i, __m128 gV)
        {
            // The store to d0 comes before the load from s1, so these two buffers must not share
            // memory here either.
            _mm_storeu_ps(d0 + i, _mm_mul_ps(_mm_load_ps(s0 + i), gV));
            _mm_storeu_ps(d1 + i, _mm_mul_ps(_mm_load_ps(s1 + i), gV));
        },
        [&](int i, float g)
        {
            d0[i] = s0[i] * g;
            d1[i] = s1[i] * g;
        });
}

void copy2ChnAutoSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg,
                     float gEnd)
{
    if (gBeg == gEnd)
        copy2ChnScaledSse(d0, d1, s0, s1, nbrSpl, gBeg);
    else
        copy2ChnRampedSse(d0, d1, s0, s1, nbrSpl, gBeg, gEnd);
}

void mix2ChnScaledSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g)
{
    // A gain of 0 returns from both calls without touching d0 or d1.
    mix1ChnScaledSse(d0, s0, nbrSpl, g);
    mix1ChnScaledSse(d1, s1, nbrSpl, g);
}

void mix2ChnRampedSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                      float gBeg, float gEnd)
{
    rampSse(
        nbrSpl, gBeg, gEnd,
        [&](int i, __m128 gV)
        {
            // Each destination is loaded, added to and stored before the other one is read, so d0
            // and d1 must be separate buffers.
            _mm_storeu_ps(d0 + i,
                          _mm_add_ps(_mm_load_ps(d0 + i), _mm_mul_ps(_mm_load_ps(s0 + i), gV)));
            _mm_storeu_ps(d1 + i,
                          _mm_add_ps(_mm_load_ps(d1 + i), _mm_mul_ps(_mm_load_ps(s1 + i), gV)));
        },
        [&](int i, float g)
        {
            d0[i] += s0[i] * g;
            d1[i] += s1[i] * g;
        });
}

void mix2ChnAutoSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg,
                    float gEnd)
{
    if (gBeg == gEnd)
        mix2ChnScaledSse(d0, d1, s0, s1, nbrSpl, gBeg);
    else
        mix2ChnRampedSse(d0, d1, s0, s1, nbrSpl, gBeg, gEnd);
}

// ---- sum ----

void copySumSse(float* d, const float* s0, const float* s1, int nbrSpl)
{
    loopSse(
        nbrSpl,
        [&](int i) { _mm_storeu_ps(d + i, _mm_add_ps(_mm_load_ps(s0 + i), _mm_load_ps(s1 + i))); },
        [&](int i) { d[i] = s0[i] + s1[i]; });
}

void mixSumSse(float* d, const float* s0, const float* s1, int nbrSpl)
{
    loopSse(
        nbrSpl,
        [&](int i)
        {
            // Adds in the order s0, d, s1, the same as the scalar tail. Another order in only one
            // of them would round differently at the end of the block.
            const __m128 v = _mm_add_ps(_mm_load_ps(s0 + i), _mm_load_ps(d + i));
            _mm_storeu_ps(d + i, _mm_add_ps(v, _mm_load_ps(s1 + i)));
        },
        [&](int i) { d[i] = s0[i] + d[i] + s1[i]; });
}

void mixSumScaledSse(float* d, const float* s0, const float* s1, int nbrSpl, float g)
{
    if (g == 0.0f)
        return;
    if (g == 1.0f)
    {
        mixSumSse(d, s0, s1, nbrSpl);
        return;
    }
    const __m128 gV = _mm_set1_ps(g);
    loopSse(
        nbrSpl,
        [&](int i)
        {
            // Each source is multiplied before the addition, as in the tail, so both parts of the
            // block follow the same sequence of operations.
            const __m128 a = _mm_mul_ps(_mm_load_ps(s0 + i), gV);
            const __m128 b = _mm_mul_ps(_mm_load_ps(s1 + i), gV);
            _mm_storeu_ps(d + i, _mm_add_ps(_mm_load_ps(d + i), _mm_add_ps(a, b)));
        },
        [&](int i) { d[i] += s0[i] * g + s1[i] * g; });
}

void mixSumRampedSse(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd)
{
    // Both sources share the ramp. For s0 = 1, s1 = 2 and a gain of 0.5, d grows by 0.5 + 1 = 1.5.
    rampSse(
        nbrSpl, gBeg, gEnd,
        [&](int i, __m128 gV)
        {
            const __m128 a = _mm_mul_ps(_mm_load_ps(s0 + i), gV);
            const __m128 b = _mm_mul_ps(_mm_load_ps(s1 + i), gV);
            _mm_storeu_ps(d + i, _mm_add_ps(_mm_load_ps(d + i), _mm_add_ps(a, b)));
        },
        [&](int i, float g) { d[i] += s0[i] * g + s1[i] * g; });
}

void mixSumAutoSse(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd)
{
    if (gBeg == gEnd)
        mixSumScaledSse(d, s0, s1, nbrSpl, gBeg);
    else
        mixSumRampedSse(d, s0, s1, nbrSpl, gBeg, gEnd);
}

// ---- scale ----

void scale1ChnSse(float* buf, int nbrSpl, float g)
{
    // Unlike mixing with gain 0, which leaves the destination alone, scaling by 0 has to overwrite
    // it with silence.
    if (g == 0.0f)
    {
        clearSse(buf, nbrSpl);
        return;
    }
    // The samples are already right in place, so the buffer is not even read.
    if (g == 1.0f)
        return;
    const __m128 gV = _mm_set1_ps(g);
    loopSse(
        nbrSpl, [&](int i) { _mm_storeu_ps(buf + i, _mm_mul_ps(_mm_load_ps(buf + i), gV)); },
        [&](int i) { buf[i] *= g; });
}

void scale1ChnRampedSse(float* buf, int nbrSpl, float gBeg, float gEnd)
{
    // Each sample is read and written once at the same index, so the work can be done in place
    // without a second buffer.
    rampSse(
        nbrSpl, gBeg, gEnd,
        [&](int i, __m128 gV) { _mm_storeu_ps(buf + i, _mm_mul_ps(_mm_load_ps(buf + i), gV)); },
        [&](int i, float g) { buf[i] *= g; });
}

void scale1ChnAutoSse(float* buf, int nbrSpl, float gBeg, float gEnd)
{
    // Equal gains reach scale1ChnSse, where 0 and 1 are handled without a multiplication.
    if (gBeg == gEnd)
        scale1ChnSse(buf, nbrSpl, gBeg);
    else
        scale1ChnRampedSse(buf, nbrSpl, gBeg, gEnd);
}

void scale2ChnSse(float* buf0, float* buf1, int nbrSpl, float g)
{
    scale1ChnSse(buf0, nbrSpl, g);
    scale1ChnSse(buf1, nbrSpl, g);
}

void scale2ChnRampedSse(float* buf0, float* buf1, int nbrSpl, float gBeg, float gEnd)
{
    // Uses one pass over both buffers, so the gain is stepped once per group for the pair.
    rampSse(
        nbrSpl, gBeg, gEnd,
        [&](int i, __m128 gV)
        {
            _mm_storeu_ps(buf0 + i, _mm_mul_ps(_mm_load_ps(buf0 + i), gV));
            _mm_storeu_ps(buf1 + i, _mm_mul_ps(_mm_load_ps(buf1 + i), gV));
        },
        [&](int i, float g)
        {
            buf0[i] *= g;
            buf1[i] *= g;
        });
}

// ---- matrix ----

namespace
{

// The 2x2 matrix m (m[0] s0 to d0, m[1] s0 to d1, m[2] s1 to d0, m[3] s1 to d1), written over
// the destinations (Mix false) or added to them (Mix true).
template <bool Mix>
void matrixSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* m)
{
    // The coefficients are spread over all lanes once, before the loop, because they do not change
    // within the block.
    const __m128 m0 = _mm_set1_ps(m[0]);
    const __m128 m1 = _mm_set1_ps(m[1]);
    const __m128 m2 = _mm_set1_ps(m[2]);
    const __m128 m3 = _mm_set1_ps(m[3]);
    loopSse(
        nbrSpl,
        [&](int i)
        {
            // Both sources are read before either store, so d0 and d1 may be the same buffers as
            // s0 and s1. With m = {0, 1, 1, 0} that swaps the channels in place.
            const __m128 a = _mm_load_ps(s0 + i);
            const __m128 b = _mm_load_ps(s1 + i);
            __m128 x0 = _mm_add_ps(_mm_mul_ps(a, m0), _mm_mul_ps(b, m2));
            __m128 x1 = _mm_add_ps(_mm_mul_ps(a, m1), _mm_mul_ps(b, m3));
            if constexpr (Mix)
            {
                // Compiled only into the mixing version. The copying version does not read the
                // destinations, so their old contents do not matter.
                x0 = _mm_add_ps(_mm_load_ps(d0 + i), x0);
                x1 = _mm_add_ps(_mm_load_ps(d1 + i), x1);
            }
            _mm_storeu_ps(d0 + i, x0);
            _mm_storeu_ps(d1 + i, x1);
        },
        [&](int i)
        {
            // Both results are computed before the first write, for the same in-place use as in
            // the vector part.
            const float x0 = s0[i] * m[0] + s1[i] * m[2];
            const float x1 = s0[i] * m[1] + s1[i] * m[3];
            d0[i] = Mix ? d0[i] + x0 : x0;
            d1[i] = Mix ? d1[i] + x1 : x1;
        });
}

} // namespace

void copyMatrixSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                   const float* m)
{
    matrixSse<false>(d0, d1, s0, s1, nbrSpl, m);
}

void copyMatrixRampedSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                         const float* mBeg, const float* mEnd)
{
    assert(nbrSpl > 0);
    // Same factor as rampReciprocal gives, computed once and used for all four coefficients.
    const float r = 4.0f / float(nbrSpl);
    __m128 mV[4];
    __m128 stepV[4];
    for (int k = 0; k < 4; ++k)
    {
        // Each coefficient has its own step. From 1 to 0 over 8 samples r is 0.5 and the group
        // step -0.5, so the first lanes hold 1, 0.875, 0.75 and 0.625.
        stepV[k] = _mm_set1_ps((mEnd[k] - mBeg[k]) * r);
        mV[k] = _mm_add_ps(_mm_set1_ps(mBeg[k]), _mm_mul_ps(laneOffsets(), stepV[k]));
    }
    const int end4 = nbrSpl & ~3;
    for (int i = 0; i < end4; i += 4)
    {
        // Loaded before the stores below, since d0 may be s0 and d1 may be s1.
        const __m128 a = _mm_load_ps(s0 + i);
        const __m128 b = _mm_load_ps(s1 + i);
        _mm_storeu_ps(d0 + i, _mm_add_ps(_mm_mul_ps(a, mV[0]), _mm_mul_ps(b, mV[2])));
        _mm_storeu_ps(d1 + i, _mm_add_ps(_mm_mul_ps(a, mV[1]), _mm_mul_ps(b, mV[3])));
        // Steps the coefficients only after both outputs have used them; stepping earlier would
        // shift the ramp by four samples.
        for (int k = 0; k < 4; ++k)
            mV[k] = _mm_add_ps(mV[k], stepV[k]);
    }
    if (end4 < nbrSpl)
    {
        // Lane 0 of each vector is the coefficient for the first sample not yet done; with fewer
        // than four samples that is mBeg itself.
        float cur[4];
        for (int k = 0; k < 4; ++k)
            cur[k] = _mm_cvtss_f32(mV[k]);
        // The generic ramp divides the remaining range by the remaining length. That keeps the
        // slope and still aims at mEnd: with 6 samples from 0 to 3 it goes on from 2 over 2
        // samples.
        generic::copyMatrixRamped(d0 + end4, d1 + end4, s0 + end4, s1 + end4, nbrSpl - end4, cur,
                                  mEnd);
    }
}

void copyMatrixAutoSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                       const float* mBeg, const float* mEnd)
{
    // All four pairs must match, since the constant matrix reads only mBeg and would drop the
    // movement of any other coefficient.
    if (mBeg[0] == mEnd[0] && mBeg[1] == mEnd[1] && mBeg[2] == mEnd[2] && mBeg[3] == mEnd[3])
        copyMatrixSse(d0, d1, s0, s1, nbrSpl, mBeg);
    else
        copyMatrixRampedSse(d0, d1, s0, s1, nbrSpl, mBeg, mEnd);
}

void mixMatrixSse(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl,
                  const float* m)
{
    matrixSse<true>(d0, d1, s0, s1, nbrSpl, m);
}

// ---- crossfade ----

void crossfadeSse(float* d, const float* s0, const float* s1, int nbrSpl, float x)
{
    // There is no shortcut for 0 or 1, so both sources are read at any x and must be valid
    // buffers.
    const __m128 xV = _mm_set1_ps(x);
    loopSse(
        nbrSpl,
        [&](int i)
        {
            // Reading both sources before the store lets d be the same buffer as s0 or s1.
            const __m128 a = _mm_load_ps(s0 + i);
            const __m128 b = _mm_load_ps(s1 + i);
            _mm_storeu_ps(d + i, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(b, a), xV), a));
        },
        [&](int i) { d[i] = (s1[i] - s0[i]) * x + s0[i]; });
}

void crossfadeRampedSse(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg,
                        float xEnd)
{
    // The ramp helper carries the position x here instead of a gain; the formula stays that of
    // crossfadeSse.
    rampSse(
        nbrSpl, xBeg, xEnd,
        [&](int i, __m128 xV)
        {
            const __m128 a = _mm_load_ps(s0 + i);
            const __m128 b = _mm_load_ps(s1 + i);
            _mm_storeu_ps(d + i, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(b, a), xV), a));
        },
        [&](int i, float x) { d[i] = (s1[i] - s0[i]) * x + s0[i]; });
}

void crossfadeAutoSse(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg,
                      float xEnd)
{
    // With equal ends x is fixed for the block, so the constant form gives the same blend without
    // stepping.
    if (xBeg == xEnd)
        crossfadeSse(d, s0, s1, nbrSpl, xBeg);
    else
        crossfadeRampedSse(d, s0, s1, nbrSpl, xBeg, xEnd);
}

// ---- misc ----

void copyInterleaveSse(float* d, const float* s0, const float* s1, int nbrSpl)
{
    loopSse(
        nbrSpl,
        [&](int i)
        {
            const __m128 a = _mm_load_ps(s0 + i);
            const __m128 b = _mm_load_ps(s1 + i);
            // The low halves give a0 b0 a1 b1 and the high halves a2 b2 a3 b3, so four samples per
            // source fill eight floats of d.
            _mm_storeu_ps(d + 2 * i, _mm_unpacklo_ps(a, b));
            // The output runs ahead of the input, so d must not overlap a source: the first group
            // already writes d[4] to d[7], while samples 4 to 7 of the sources are still unread.
            _mm_storeu_ps(d + 2 * i + 4, _mm_unpackhi_ps(a, b));
        },
        [&](int i)
        {
            d[2 * i] = s0[i];
            d[2 * i + 1] = s1[i];
        });
}

void sumDiffSse(float* a, float* b, int nbrSpl)
{
    loopSse(
        nbrSpl,
        [&](int i)
        {
            // Both inputs are held in registers because the store to a would otherwise destroy the
            // value needed for the difference. For 5 and 3 the result is 8 in a and 2 in b.
            const __m128 x = _mm_load_ps(a + i);
            const __m128 y = _mm_load_ps(b + i);
            _mm_storeu_ps(a + i, _mm_add_ps(x, y));
            _mm_storeu_ps(b + i, _mm_sub_ps(x, y));
        },
        [&](int i)
        {
            const float x = a[i];
            const float y = b[i];
            a[i] = x + y;
            b[i] = x - y;
        });
}

namespace
{

// Upper limit for nbrChn. It sizes the pointer arrays on the stack that the tails use, so more
// channels need a larger value here.
constexpr int maxSquareChn = 64;

// Body of the sum of squares, eight samples per step; returns the samples done.
int sumSquaresBody(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add,
                   bool scaled, float mul)
{
    // Rounds down to a multiple of eight: 19 samples give 16 here and leave 3 to the caller.
    const int end8 = nbrSpl & ~7;
    const __m128 addV = _mm_set1_ps(add);
    const __m128 mulV = _mm_set1_ps(mul);
    // Writes the eight results of a step. The factor comes after the sum, so it also applies to
    // add, as in the generic form.
    auto store = [&](int i, __m128 a, __m128 b)
    {
        if (scaled)
        {
            a = _mm_mul_ps(a, mulV);
            b = _mm_mul_ps(b, mulV);
        }
        _mm_storeu_ps(d + i, a);
        _mm_storeu_ps(d + i + 4, b);
    };
    auto sq = [](const float* p)
    {
        const __m128 v = _mm_load_ps(p);
        return _mm_mul_ps(v, v);
    };
    // One and two channels have loops of their own, which avoid the inner loop over channels and
    // the repeated reads of the pointer array.
    if (nbrChn == 1)
    {
        const float* s0 = srcs[0];
        for (int i = 0; i < end8; i += 8)
            store(i, _mm_add_ps(sq(s0 + i), addV), _mm_add_ps(sq(s0 + i + 4), addV));
    }
    else if (nbrChn == 2)
    {
        const float* s0 = srcs[0];
        const float* s1 = srcs[1];
        for (int i = 0; i < end8; i += 8)
        {
            // Squares are added first and the offset last, while the general loop below starts
            // from the offset. The results can differ in the last bits between channel counts.
            const __m128 a = _mm_add_ps(_mm_add_ps(sq(s1 + i), sq(s0 + i)), addV);
            const __m128 b = _mm_add_ps(_mm_add_ps(sq(s1 + i + 4), sq(s0 + i + 4)), addV);
            store(i, a, b);
        }
    }
    else
    {
        for (int i = 0; i < end8; i += 8)
        {
            // The sums start from the offset, so it is counted once per sample however many
            // channels follow.
            __m128 a = addV;
            __m128 b = addV;
            for (int c = 0; c < nbrChn; ++c)
            {
                a = _mm_add_ps(a, sq(srcs[c] + i));
                b = _mm_add_ps(b, sq(srcs[c] + i + 4));
            }
            store(i, a, b);
        }
    }
    // A return value below nbrSpl tells the caller to finish the block; for fewer than eight
    // samples it is 0 and nothing has been written.
    return end8;
}

} // namespace

void sumSquaresSse(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add)
{
    assert(nbrSpl > 0);
    assert(nbrChn > 0 && nbrChn <= maxSquareChn);
    // With scaled off, mul is not applied; 1.0f only fills the parameter.
    const int done = sumSquaresBody(d, srcs, nbrSpl, nbrChn, add, false, 1.0f);
    if (done < nbrSpl)
    {
        // The generic kernel reads each source from its start, so it gets a list of pointers moved
        // past the finished samples. The caller's own list stays unchanged.
        const float* tail[maxSquareChn];
        for (int c = 0; c < nbrChn; ++c)
            tail[c] = srcs[c] + done;
        // Handles at most seven samples, with d moved forward by the same amount as the sources.
        generic::sumSquares(d + done, tail, nbrSpl - done, nbrChn, add);
    }
}

void sumSquaresScaledSse(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add,
                         float mul)
{
    assert(nbrSpl > 0);
    assert(nbrChn > 0 && nbrChn <= maxSquareChn);
    const int done = sumSquaresBody(d, srcs, nbrSpl, nbrChn, add, true, mul);
    // For a length that is a multiple of eight the vector part has done everything, and the
    // pointer list is not built.
    if (done < nbrSpl)
    {
        const float* tail[maxSquareChn];
        for (int c = 0; c < nbrChn; ++c)
            tail[c] = srcs[c] + done;
        // Must get the same add and mul as the vector part, or the level would jump within the
        // block.
        generic::sumSquaresScaled(d + done, tail, nbrSpl - done, nbrChn, add, mul);
    }
}

} // namespace mfx::dsp::mix::sse

#endif
