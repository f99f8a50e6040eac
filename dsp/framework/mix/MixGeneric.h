/*
 * Declares plain kernels that copy, mix, pan, matrix, interleave, scale and crossfade blocks of
 * float samples. The copy forms overwrite their destination and the mix forms add to it, so a mix
 * target must hold valid samples before the call. Many operations come as a group: a constant-gain
 * form, a ramped form and an Auto form that takes the ramp's arguments. No call returns a gain, so
 * the caller keeps the end value of one block and passes it as the begin value of the next. The
 * SSE kernels call a few of these for the samples left after their vector loops.
 */
#pragma once

// Scalar block kernels on float buffers at any address. Outputs come first, then inputs, then the
// length (at least 1), then the scalars. Ramps start at the begin value and step by
// (end - begin) / nbrSpl, so the end value is reached one sample after the block.
namespace mfx::dsp::mix::generic
{

// clang-format off
void copy1Chn(float* d, const float* s, int nbrSpl);
void copy1ChnScaled(float* d, const float* s, int nbrSpl, float g);
// From 0 to 1 over 4 samples the gains are 0, 0.25, 0.5 and 0.75. Passing 1 as gBeg of the next
// block then continues the line with no repeated gain and no jump.
void copy1ChnRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
// For a ramp that may turn out flat. The SSE twin compares the two gains exactly: equal ones go to
// the scaled kernel, and a difference of any size goes to the ramp.
void copy1ChnAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mix1Chn(float* d, const float* s, int nbrSpl);
// With a gain of 0 the SSE twin leaves d as it was, while the copy form writes zeros for the same
// gain.
void mix1ChnScaled(float* d, const float* s, int nbrSpl, float g);
void mix1ChnRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mix1ChnAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);

// s0 goes to d0 and s1 to d1. The scaled and ramped forms take one gain or one ramp for the pair,
// so the balance between the channels is kept.
void copy2Chn(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl);
void copy2ChnScaled(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g);
void copy2ChnRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void copy2ChnAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mix2Chn(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl);
void mix2ChnScaled(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float g);
void mix2ChnRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mix2ChnAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);

// One source feeds both destinations at the same level; copyPan is the form that takes a gain for
// each side.
void copySpread(float* d0, float* d1, const float* s, int nbrSpl);
void copySpreadScaled(float* d0, float* d1, const float* s, int nbrSpl, float g);
void copySpreadRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);
void copySpreadAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixSpread(float* d0, float* d1, const float* s, int nbrSpl);
void mixSpreadScaled(float* d0, float* d1, const float* s, int nbrSpl, float g);
void mixSpreadRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixSpreadAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);

// The sources are added without halving, so 0.75 and 0.75 give 1.5. A caller that needs headroom
// passes a gain to the scaled form.
void copySum(float* d, const float* s0, const float* s1, int nbrSpl);
void copySumScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g);
void copySumRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void copySumAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
// Both sources are added to what d already holds: 1 in d with 2 and 3 in the sources gives 6. The
// order of the additions can change the last bits of the result.
void mixSum(float* d, const float* s0, const float* s1, int nbrSpl);
void mixSumScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g);
void mixSumRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mixSumAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);

void copyPan(float* d0, float* d1, const float* s, int nbrSpl, float g0, float g1);
// Both begin gains come first, then both end gains, not one begin/end pair per side. All four are
// floats, so a call in the wrong order still compiles.
void copyPanRamped(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg, float g0End, float g1End);
void copyPanAuto(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg, float g0End, float g1End);
void mixPan(float* d0, float* d1, const float* s, int nbrSpl, float g0, float g1);
void mixPanRamped(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg, float g0End, float g1End);
void mixPanAuto(float* d0, float* d1, const float* s, int nbrSpl, float g0Beg, float g1Beg, float g0End, float g1End);

// Matrix: m[0] s0->d0, m[1] s0->d1, m[2] s1->d0, m[3] s1->d1.
void copyMatrix(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* m);
// Each of the four coefficients has its own ramp, and mBeg and mEnd hold four floats each in the
// order given above. The SSE twin finishes its block here, passing the coefficients it has reached
// as mBeg and the remaining length as nbrSpl.
void copyMatrixRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* mBeg, const float* mEnd);
// The SSE twin takes the constant matrix only if all four coefficients are equal at both ends; one
// moving coefficient is enough to need the ramp.
void copyMatrixAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* mBeg, const float* mEnd);
void mixMatrix(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* m);
void mixMatrixRamped(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* mBeg, const float* mEnd);
void mixMatrixAuto(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl, const float* mBeg, const float* mEnd);

// Reverses the layout that copyInterleave writes, so s holds two floats for each sample counted by
// nbrSpl.
void copyDeinterleave(float* d0, float* d1, const float* s, int nbrSpl);
void copyDeinterleaveScaled(float* d0, float* d1, const float* s, int nbrSpl, float g);
void copyDeinterleaveRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);
void copyDeinterleaveAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixDeinterleave(float* d0, float* d1, const float* s, int nbrSpl);
void mixDeinterleaveScaled(float* d0, float* d1, const float* s, int nbrSpl, float g);
void mixDeinterleaveRamped(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixDeinterleaveAuto(float* d0, float* d1, const float* s, int nbrSpl, float gBeg, float gEnd);

// Reads the same pair layout as copyDeinterleave but has a single destination, which receives the
// sum of each pair.
void copyDeinterleaveSum(float* d, const float* s, int nbrSpl);
void copyDeinterleaveSumScaled(float* d, const float* s, int nbrSpl, float g);
void copyDeinterleaveSumRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void copyDeinterleaveSumAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixDeinterleaveSum(float* d, const float* s, int nbrSpl);
void mixDeinterleaveSumScaled(float* d, const float* s, int nbrSpl, float g);
void mixDeinterleaveSumRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixDeinterleaveSumAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);

// s0[i] lands in d[2 * i] and s1[i] in d[2 * i + 1]. nbrSpl counts samples per source, so a length
// of 3 writes six floats and d needs room for 2 * nbrSpl.
void copyInterleave(float* d, const float* s0, const float* s1, int nbrSpl);
void copyInterleaveScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g);
void copyInterleaveRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void copyInterleaveAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mixInterleave(float* d, const float* s0, const float* s1, int nbrSpl);
void mixInterleaveScaled(float* d, const float* s0, const float* s1, int nbrSpl, float g);
void mixInterleaveRamped(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);
void mixInterleaveAuto(float* d, const float* s0, const float* s1, int nbrSpl, float gBeg, float gEnd);

// Same output layout as copyInterleave with one source for both slots, so d again needs 2 * nbrSpl
// floats.
void copyInterleaveSpread(float* d, const float* s, int nbrSpl);
void copyInterleaveSpreadScaled(float* d, const float* s, int nbrSpl, float g);
void copyInterleaveSpreadRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void copyInterleaveSpreadAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixInterleaveSpread(float* d, const float* s, int nbrSpl);
void mixInterleaveSpreadScaled(float* d, const float* s, int nbrSpl, float g);
void mixInterleaveSpreadRamped(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);
void mixInterleaveSpreadAuto(float* d, const float* s, int nbrSpl, float gBeg, float gEnd);

// Works in place, so the unscaled samples are gone afterwards. The SSE twin clears the buffer for
// a gain of 0 and leaves it untouched for a gain of 1.
void scale1Chn(float* buf, int nbrSpl, float g);
// Running two ramps over the same buffer multiplies their gains sample by sample; it does not
// replace the first ramp.
void scale1ChnRamped(float* buf, int nbrSpl, float gBeg, float gEnd);
void scale1ChnAuto(float* buf, int nbrSpl, float gBeg, float gEnd);
void scale2Chn(float* buf0, float* buf1, int nbrSpl, float g);
void scale2ChnRamped(float* buf0, float* buf1, int nbrSpl, float gBeg, float gEnd);
void scale2ChnAuto(float* buf0, float* buf1, int nbrSpl, float gBeg, float gEnd);

// d = (s1 - s0) x + s0
void crossfade(float* d, const float* s0, const float* s1, int nbrSpl, float x);
// x is the share of s1: 0 gives s0 and 1 gives s1. With s0 at 2, s1 at 6 and x at 0.25 the result
// is (6 - 2) * 0.25 + 2 = 3. The ramp moves x, not two separate gains.
void crossfadeRamped(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg, float xEnd);
void crossfadeAuto(float* d, const float* s0, const float* s1, int nbrSpl, float xBeg, float xEnd);

void fill(float* d, int nbrSpl, float v);
// Writes the ramp values themselves: from 0 to 8 over 4 samples d becomes 0, 2, 4, 6.
void fillRamped(float* d, int nbrSpl, float vBeg, float vEnd);
void fillAuto(float* d, int nbrSpl, float vBeg, float vEnd);

void clear(float* d, int nbrSpl);
// Takes the row length and then a gap, whereas copyRows takes two strides and then the row length.
// All are plain ints, so swapped arguments compile without a warning.
void clearRows(float* d, int nbrRows, int rowLen, int gap);
void copyRows(float* d, const float* s, int nbrRows, int dstStride, int srcStride, int rowLen);
// The one stride applies to s here and to d in copyToStrided. The two signatures are the same, so
// picking the wrong one shows up only in the data.
void copyFromStrided(float* d, const float* s, int nbrSpl, int stride);
void copyToStrided(float* d, const float* s, int nbrSpl, int stride);
void mixFromStrided(float* d, const float* s, int nbrSpl, int stride);
void interleave2(float* d, const float* s0, const float* s1, int nbrSpl);
void deinterleave2(float* d0, float* d1, const float* s, int nbrSpl);
void interleave4(float* d, const float* s0, const float* s1, const float* s2, const float* s3, int nbrSpl);
void deinterleave4(float* d0, float* d1, float* d2, float* d3, const float* s, int nbrSpl);
void deinterleaveSum4(float* d, const float* s, int nbrSpl);
void mul1Chn(float* d, const float* s, int nbrSpl);
void mulCopy(float* d, const float* s0, const float* s1, int nbrSpl);
void mul2ChnBy1(float* d0, float* d1, const float* s, int nbrSpl);
void mul2Chn(float* d0, float* d1, const float* s0, const float* s1, int nbrSpl);
void scaleOffset1Chn(float* d, int nbrSpl, float mul, float add);
void copyScaleOffset1Chn(float* d, const float* s, int nbrSpl, float mul, float add);
void addConst1Chn(float* d, int nbrSpl, float c);
void addConst2Chn(float* d0, float* d1, int nbrSpl, float c);
// In place: a becomes a + b, b becomes a - b.
void sumDiff(float* a, float* b, int nbrSpl);
// Here x is a buffer with a crossfade position for each sample. As an input it stands before the
// length, unlike the scalar x of crossfade.
void crossfadeVar(float* d, const float* s0, const float* s1, const float* x, int nbrSpl);
// d = add + sum of the squares of the nbrChn sources; the Scaled form multiplies the total by mul.
void sumSquares(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add);
// The offset is scaled as well: sources 3 and 4 with add 1 and mul 0.5 give (1 + 9 + 16) * 0.5 =
// 13. srcs must hold nbrChn pointers.
void sumSquaresScaled(float* d, const float* const* srcs, int nbrSpl, int nbrChn, float add, float mul);
// clang-format on

} // namespace mfx::dsp::mix::generic
