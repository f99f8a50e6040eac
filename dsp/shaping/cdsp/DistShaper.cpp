/*
 * Selects one distortion curve by type and runs a block through it: a lookup table, a formula, an
 * edit of the float's bits, or a stage with memory. setType translates the caller's type number
 * into the full numbering that the switch in processBlock uses, and indexOf goes the other way.
 * The sample rate and clearBuffers matter just to the stages with memory. driveCompensation tells
 * the caller what gain offsets a given drive for the current type.
 */
#include "dsp/shaping/cdsp/DistShaper.h"
#include "dsp/framework/iir/ApproxRecip.h"
#include "dsp/shaping/cdsp/BlockShapers.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mfx::pi::cdsp
{

namespace
{

template <class T> void applyTable(float dst[], const float src[], int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
        dst[i] = T::evaluate(src[i]);
}

// Works on whole groups of four, so both buffers must hold nbrSpl rounded up to a multiple of 4,
// unlike applyTable, which stops exactly at nbrSpl.
template <class Op> void forEachGroupPs(float dst[], const float src[], int nbrSpl, Op op)
{
    for (int pos = 0; pos < nbrSpl; pos += 4)
        _mm_storeu_ps(dst + pos, op(_mm_loadu_ps(src + pos)));
}

template <class Op> void forEachGroupBits(float dst[], const float src[], int nbrSpl, Op op)
{
    for (int pos = 0; pos < nbrSpl; pos += 4)
    {
        const __m128i b = _mm_castps_si128(_mm_loadu_ps(src + pos));
        _mm_storeu_ps(dst + pos, _mm_castsi128_ps(op(b)));
    }
}

// Per-lane 12-bit reciprocal estimate (the same bits on every processor).
inline __m128 recip4(__m128 d)
{
    // The aligned store and load need 16-byte alignment. Going through the scalar estimate avoids
    // _mm_rcp_ps, whose low bits differ between processor makers.
    alignas(16) float v[4];
    _mm_store_ps(v, d);
    for (float& x : v)
        x = dsp::iir::approxRecip(x);
    return _mm_load_ps(v);
}

void shapeAsym1(float dst[], const float src[], int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        // The offset of 0.2 makes the two halves unequal and is removed at the end, so an input of
        // 0 gives almost exactly 0. Both branches have slope 0 where the clamp takes over, so the
        // curve flattens without a corner. The output runs from -0.7 to about 0.689.
        const float a = std::clamp(src[i] + 0.2f, -1.0f, 1.0f);
        float a9 = a * a;
        a9 *= a9;
        a9 *= a9;
        a9 *= a;
        dst[i] = ((a < 0) ? a + a * a * 0.5f : a - a9 * (1.0f / 9)) - 0.2f;
    }
}

void shapeProg3(float dst[], const float src[], int nbrSpl)
{
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    // x / (1 + |x|), to the precision of the estimate: 1 gives about 0.5, -3 about -0.75, and the
    // output approaches -1 or 1 for large inputs.
    forEachGroupPs(
        dst, src, nbrSpl,
        [&](__m128 x)
        { return _mm_mul_ps(x, recip4(_mm_add_ps(_mm_set1_ps(1), _mm_and_ps(x, absMask)))); });
}

void shapeSudden(float dst[], const float src[], int nbrSpl)
{
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 half = _mm_set1_ps(0.5f);
    forEachGroupPs(dst, src, nbrSpl,
                   [&](__m128 x)
                   {
                       // Up to |x| = 0.5 the maximum holds a at about 1 and x passes nearly
                       // unchanged. Above that a is 0.5 / |x| and the magnitude becomes 1 - 0.25 /
                       // |x|, so 1 gives about 0.75. Value and slope agree where the two parts
                       // meet.
                       const __m128 a =
                           _mm_mul_ps(half, recip4(_mm_max_ps(_mm_and_ps(x, absMask), half)));
                       return _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(2), a), a), x);
                   });
}

void shapeBitcrush(float dst[], const float src[], int nbrSpl)
{
    // Nine levels; the conversion rounds ties to even.
    forEachGroupPs(dst, src, nbrSpl,
                   [](__m128 x)
                   {
                       // Clamping first bounds the levels to -4 to 4 and keeps the integer
                       // conversion in range. 0.3 is scaled to 1.2, rounds to 1 and gives 0.25;
                       // the ties 0.125 and 0.375 give 0 and 0.5.
                       const __m128 c = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-1)), _mm_set1_ps(1));
                       const __m128i q = _mm_cvtps_epi32(_mm_mul_ps(c, _mm_set1_ps(4)));
                       return _mm_mul_ps(_mm_cvtepi32_ps(q), _mm_set1_ps(0.25f));
                   });
}

// Exponent fields 0 and 1 (zero, denormals, the smallest normals) give 0.
inline __m128i keepAboveSmallest(__m128i r, __m128i b)
{
    // Masking the sign off first lets the signed comparison work for negative inputs too. Rejected
    // lanes become +0 whatever their sign.
    const __m128i e = _mm_and_si128(b, _mm_set1_epi32(0x7F800000));
    return _mm_and_si128(r, _mm_cmpgt_epi32(e, _mm_set1_epi32(0x00800000)));
}

void shapeSqRoot(float dst[], const float src[], int nbrSpl)
{
    forEachGroupBits(dst, src, nbrSpl,
                     [](__m128i b)
                     {
                         // Halving the whole pattern halves the exponent and lets its odd bit fall
                         // into the mantissa, which approximates a root. The arithmetic shift
                         // copies the sign into bit 30, which is cleared, and the constant
                         // restores half the exponent bias. 4 gives exactly 2, while 2 gives 1.5
                         // instead of 1.414.
                         const __m128i h =
                             _mm_andnot_si128(_mm_set1_epi32(0x40000000), _mm_srai_epi32(b, 1));
                         return keepAboveSmallest(_mm_add_epi32(h, _mm_set1_epi32(0x1FC00000)), b);
                     });
}

void shapeBelt(float dst[], const float src[], int nbrSpl)
{
    forEachGroupBits(dst, src, nbrSpl,
                     [](__m128i b)
                     {
                         const __m128i e = _mm_and_si128(b, _mm_set1_epi32(0x7F800000));
                         // Here the exponent's odd bit is masked away and the mantissa stays
                         // whole, so the curve jumps at powers of two with an odd field: just
                         // below 4 the output is nearly 2, at 4 it is 1.
                         const __m128i ne = _mm_add_epi32(
                             _mm_and_si128(_mm_srli_epi32(e, 1), _mm_set1_epi32(0x7F800000)),
                             _mm_set1_epi32(0x1F800000));
                         return keepAboveSmallest(_mm_add_epi32(_mm_sub_epi32(b, e), ne), b);
                     });
}

} // namespace

// Taking the shared instance here makes the tables available before processBlock evaluates them
// through their static functions.
DistShaper::DistShaper(Variant variant)
    : _bag(&ShaperBag::useInstance()), _variant(variant),
      _narrowArcsinh(variant == Variant::narrowArcsinh)
{
    _slew.setRates(slewRate, slewRate);
}

void DistShaper::setSampleFreq(float rate)
{
    _porridge.setSampleFreq(rate);
    _attract.setSampleFreq(rate);
    _randWalk.setSampleFreq(rate);
    _bounce.setSampleFreq(rate);
    _slew.setSampleFreq(rate);
}

void DistShaper::clearBuffers()
{
    _porridge.clearBuffers();
    _attract.clearBuffers();
    _randWalk.clearBuffers();
    _bounce.clearBuffers();
    _slew.clearBuffers();
}

// Position of t in the list the variant offers. Variants without the slew-rate type return -1 for
// it, and the types after it move down by one.
int DistShaper::indexOf(Variant variant, DistType t)
{
    const int i = int(t);
    if (variant == Variant::withSlewRate)
        return i;
    if (t == DistType::slewRate)
        return -1;
    return (i > int(DistType::slewRate)) ? i - 1 : i;
}

// The power p by which the output level follows a large drive g, roughly g^p: one half for the
// root-like curves, 1 for those that alter just the mantissa and so scale with the input, and 0
// for the others.
float DistShaper::levelExponent() const
{
    switch (DistType(_type))
    {
    case DistType::sqRoot:
    case DistType::belt:
    case DistType::badMood:
        return 0.5f;
    case DistType::light1:
    case DistType::light2:
    case DistType::light3:
        return 1.0f;
    default:
        return 0.0f;
    }
}

// Below a drive of 1 the drive is simply undone; above it only the growth the curve lets through
// is removed. A drive of 4 gives 1/2 for the root types, 1/4 for the mantissa types and 1 for the
// rest, and 0.5 gives 2 for every type. Both branches meet at 1. g must be above 0.
float DistShaper::driveCompensation(float g) const
{
    if (g < 1)
        return 1 / g;
    const float p = levelExponent();
    return (p == 0) ? 1.0f : 1 / std::pow(g, p);
}

void DistShaper::setType(int type)
{
    // Held in the double distortion's numbering.
    if (_variant == Variant::narrowArcsinh && type >= int(DistType::slewRate))
        ++type;
    _type = type;
}

void DistShaper::processBlock(float dst[], const float src[], int nbrSpl)
{
    using T = ShaperBag;
    switch (DistType(_type))
    {
    case DistType::arcsinh:
        if (_narrowArcsinh)
            applyTable<T::Asinh4Table>(dst, src, nbrSpl);
        else
            applyTable<T::AsinhTable>(dst, src, nbrSpl);
        break;
    case DistType::asym1:
        shapeAsym1(dst, src, nbrSpl);
        break;
    case DistType::prog1:
        applyTable<T::ProgClip1Table>(dst, src, nbrSpl);
        break;
    case DistType::prog2:
        applyTable<T::ProgClip2Table>(dst, src, nbrSpl);
        break;
    case DistType::prog3:
        shapeProg3(dst, src, nbrSpl);
        break;
    case DistType::sudden:
        shapeSudden(dst, src, nbrSpl);
        break;
    case DistType::hardclip:
        shapeBlockHardclip(dst, src, nbrSpl);
        break;
    case DistType::puncher1:
        applyTable<T::PuncherB0Table>(dst, src, nbrSpl);
        break;
    case DistType::puncher2:
        applyTable<T::PuncherB1Table>(dst, src, nbrSpl);
        break;
    case DistType::puncher3:
        applyTable<T::PuncherATable>(dst, src, nbrSpl);
        break;
    case DistType::overshoot:
        applyTable<T::OvershootTable>(dst, src, nbrSpl);
        break;
    case DistType::bitcrush:
        shapeBitcrush(dst, src, nbrSpl);
        break;
    // Stages with memory advance only while their type is selected, and otherwise keep their state
    // until clearBuffers.
    case DistType::slewRate:
        _slew.processBlock(dst, src, nbrSpl);
        break;
    case DistType::lopsided:
        applyTable<T::LopsidedTable>(dst, src, nbrSpl);
        break;
    case DistType::porridge:
        _porridge.processBlock(dst, src, nbrSpl);
        break;
    case DistType::smartE1:
        applyTable<T::SmartE1Table>(dst, src, nbrSpl);
        break;
    case DistType::smartE2:
        applyTable<T::SmartE2Table>(dst, src, nbrSpl);
        break;
    case DistType::attract:
        _attract.processBlock(dst, src, nbrSpl);
        break;
    // The arctangent table bounds the signal first, then the random walk works in place on that
    // result.
    case DistType::randWalk:
        applyTable<T::AtanTable>(dst, src, nbrSpl);
        _randWalk.processBlock(dst, dst, nbrSpl);
        break;
    case DistType::sqRoot:
        shapeSqRoot(dst, src, nbrSpl);
        break;
    case DistType::belt:
        shapeBelt(dst, src, nbrSpl);
        break;
    case DistType::badMood:
        shapeBlockBadMood(dst, src, nbrSpl);
        break;
    // The reverse order of the random walk: the stage with memory sees the raw input, and the tanh
    // table shapes what it puts out.
    case DistType::bounce:
        _bounce.processBlock(dst, src, nbrSpl);
        shapeBlockTanhTable(dst, dst, nbrSpl);
        break;
    case DistType::light1:
        shapeBlockMantissaSq(dst, src, nbrSpl);
        break;
    case DistType::light2:
        shapeBlockMantissaPoly(dst, src, nbrSpl);
        break;
    case DistType::light3:
        shapeBlockLight3(dst, src, nbrSpl);
        break;
    case DistType::tanh:
        shapeBlockTanhTable(dst, src, nbrSpl);
        break;
    case DistType::tanhLin:
        applyTable<T::TanhLin0Table>(dst, src, nbrSpl);
        break;
    case DistType::breakShape:
        applyTable<T::BreakLin0Table>(dst, src, nbrSpl);
        break;
    case DistType::asym2:
        applyTable<T::Asym2Table>(dst, src, nbrSpl);
        break;
    default:
        // An unknown type passes the signal through. memmove allows overlapping buffers, and the
        // test on nbrSpl keeps a negative count from turning into a huge size.
        if (dst != src && nbrSpl > 0)
            std::memmove(dst, src, sizeof(float) * size_t(nbrSpl));
        break;
    }
}

} // namespace mfx::pi::cdsp
