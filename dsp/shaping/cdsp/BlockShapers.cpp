/*
 * Applies memoryless distortion curves to blocks, mostly by editing the bit fields of IEEE 754
 * single-precision floats four at a time with SSE2. The bit kernels share forEachGroup, which
 * handles loading, storing and reinterpretation, and pass it only their own operation on four
 * integers. The tanh curve is the exception and goes sample by sample through a table.
 */
#include "dsp/shaping/cdsp/BlockShapers.h"
#include "dsp/shaping/cdsp/ShaperBag.h"

#include <emmintrin.h>

namespace mfx::pi::cdsp
{

namespace
{

constexpr int signBit = int(0x80000000u);
constexpr int expField = 0x7F800000;
constexpr int mantField = 0x007FFFFF;

// Runs op over groups of four bit patterns.
template <class Op> void forEachGroup(float dst[], const float src[], int nbrSpl, Op op)
{
    // A group is loaded whole before it is stored, so working in place is fine, but a dst shifted
    // by a few floats against src would overwrite input not yet read.
    for (int pos = 0; pos < nbrSpl; pos += 4)
    {
        const __m128i b = _mm_castps_si128(_mm_loadu_ps(src + pos));
        _mm_storeu_ps(dst + pos, _mm_castsi128_ps(op(b)));
    }
}

// sign and exponent of b with the mantissa field m.
inline __m128i withMantissa(__m128i b, __m128i m)
{
    return _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(mantField), b), m);
}

// Square of 15-bit lanes: their high halves are 0, so one multiply-add gives the product.
inline __m128i square15(__m128i a)
{
    // Lanes must stay below 2^15, as bit 15 would count as a sign: 40000 would be squared as
    // -25536.
    return _mm_madd_epi16(a, a);
}

} // namespace

void shapeBlockHardclip(float dst[], const float src[], int nbrSpl)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 minusOne = _mm_set1_ps(-1.0f);
    for (int pos = 0; pos < nbrSpl; pos += 4)
    {
        const __m128 x = _mm_loadu_ps(src + pos);
        // With this operand order the maximum returns its second operand for a NaN, which
        // therefore comes out as -1.
        _mm_storeu_ps(dst + pos, _mm_min_ps(_mm_max_ps(x, minusOne), one));
    }
}

void shapeBlockBadMood(float dst[], const float src[], int nbrSpl)
{
    forEachGroup(dst, src, nbrSpl,
                 [](__m128i b)
                 {
                     const __m128i e = _mm_and_si128(_mm_srli_epi32(b, 23), _mm_set1_epi32(0xFF));
                     // The new exponent field is e / 2 + 63 with the mantissa kept. An input of 3
                     // (field 128) gets field 127 and gives 1.5; 4 (field 129) also gets 127 but
                     // is odd, and gives -1.
                     const __m128i newExp = _mm_slli_epi32(
                         _mm_add_epi32(_mm_srli_epi32(e, 1), _mm_set1_epi32(63)), 23);
                     // Odd exponents flip the sign: bit 23 of b is the exponent's lowest bit.
                     const __m128i sign = _mm_and_si128(_mm_xor_si128(b, _mm_slli_epi32(b, 8)),
                                                        _mm_set1_epi32(signBit));
                     const __m128i r = _mm_or_si128(_mm_or_si128(sign, newExp),
                                                    _mm_and_si128(b, _mm_set1_epi32(mantField)));
                     // Without this mask a zero input would get exponent field 63 and come out as
                     // 2^-64.
                     return _mm_and_si128(r, _mm_cmpgt_epi32(e, _mm_set1_epi32(1)));
                 });
}

void shapeBlockTanhTable(float dst[], const float src[], int nbrSpl)
{
    for (int pos = 0; pos < nbrSpl; ++pos)
        dst[pos] = ShaperBag::TanhTable::evaluate(src[pos]);
}

void shapeBlockMantissaSq(float dst[], const float src[], int nbrSpl)
{
    forEachGroup(dst, src, nbrSpl,
                 [](__m128i b)
                 {
                     // The top 15 mantissa bits are f * 2^15, their square is f^2 * 2^30, and the
                     // shift by 7 brings it back to 23 bits. For 1.5, a is 16384 and the new
                     // mantissa 2^21, so the result is 1.25.
                     const __m128i a =
                         _mm_srli_epi32(_mm_and_si128(b, _mm_set1_epi32(mantField)), 8);
                     return withMantissa(b, _mm_srli_epi32(square15(a), 7));
                 });
}

void shapeBlockMantissaPoly(float dst[], const float src[], int nbrSpl)
{
    forEachGroup(dst, src, nbrSpl,
                 [](__m128i b)
                 {
                     const __m128i m = _mm_and_si128(b, _mm_set1_epi32(mantField));
                     const __m128i a = _mm_srli_epi32(m, 8);
                     // bb is (f - f^2) * 2^15 and c its square scaled to 2^18, so 215 c equals
                     // 6.71875 (f - f^2)^2 in mantissa units. For f = 0.5, bb is 8192, c is 16384
                     // and m - c215 is 671744, a fraction of about 0.08.
                     const __m128i bb = _mm_sub_epi32(a, _mm_srli_epi32(square15(a), 15));
                     const __m128i c = _mm_srli_epi32(square15(bb), 12);
                     // 215 c = 128 c + 64 c + 16 c + 4 c + 2 c + c (no 32-bit multiply before
                     // SSE4.1).
                     __m128i c215 = _mm_add_epi32(_mm_slli_epi32(c, 7), _mm_slli_epi32(c, 6));
                     c215 = _mm_add_epi32(c215, _mm_slli_epi32(c, 4));
                     c215 = _mm_add_epi32(c215, _mm_slli_epi32(c, 2));
                     c215 = _mm_add_epi32(c215, _mm_add_epi32(_mm_slli_epi32(c, 1), c));
                     // The difference must not go negative, since its upper bits would be merged
                     // into the sign and exponent.
                     return withMantissa(b, _mm_sub_epi32(m, c215));
                 });
}

void shapeBlockLight3(float dst[], const float src[], int nbrSpl)
{
    // -3 becomes -2 and 0.75 becomes 0.5; denormals become a zero of the same sign.
    forEachGroup(dst, src, nbrSpl,
                 [](__m128i b) { return _mm_and_si128(b, _mm_set1_epi32(signBit | expField)); });
}

} // namespace mfx::pi::cdsp
