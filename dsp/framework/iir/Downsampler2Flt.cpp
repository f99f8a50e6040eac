/*
 * Halves the sample rate with two chains of first-order all-pass sections, four sections on the
 * odd-index inputs and three on the even ones, and adds the two outputs unscaled. Both block calls
 * run on the same memories, so changing from one to the other carries on the same filter state.
 * setCoefs has to come before the first block, because the coefficients start at zero. The read
 * position is independent of the filter and turns a pitch into a fixed-point step.
 */
#include "dsp/framework/iir/Downsampler2Flt.h"

#include <cmath>

namespace mfx::dsp::rsplold
{
namespace
{

inline float section(float c, float in, float& prevIn, float& mem)
{
    // The old output of a section is also the previous input of the next, so passing it on through
    // prevIn saves a second memory per section.
    const float y = c * (in - mem) + prevIn;
    prevIn = mem;
    mem = y;
    return y;
}

} // namespace

void Downsampler2Flt::setCoefs()
{
    static const float c[nbrCoefs] = {0.0457280986f, 0.168088004f, 0.332500994f, 0.504486024f,
                                      0.663201988f,  0.803780973f, 0.93385601f};
    for (int i = 0; i < nbrCoefs; ++i)
        coef_[i] = c[i];
}

void Downsampler2Flt::clearBuffers()
{
    inA_ = 0;
    inB_ = 0;
    for (float& m : mem_)
        m = 0;
}

void Downsampler2Flt::downsampleBlock(float dst[], const float src[], int nbrSpl)
{
    for (int n = 0; n < nbrSpl; ++n)
    {
        // The previous input must be fetched before inA_ is overwritten, or the first section
        // would see the current sample as its own history.
        float prev = inA_;
        inA_ = src[2 * n + 1];
        float a = inA_;
        for (int s = 0; s < 4; ++s)
            a = section(coef_[2 * s], a, prev, mem_[2 * s]);

        prev = inB_;
        inB_ = src[2 * n];
        float b = inB_;
        for (int s = 0; s < 3; ++s)
            b = section(coef_[2 * s + 1], b, prev, mem_[2 * s + 1]);

        dst[n] = a + b;
    }
}

void Downsampler2Flt::filterBlock(float dst[], const float src[], int nbrSpl)
{
    for (int n = 0; n < nbrSpl; ++n)
    {
        float prev = inA_;
        inA_ = 0;
        float a = 0;
        for (int s = 0; s < 4; ++s)
            a = section(coef_[2 * s], a, prev, mem_[2 * s]);

        prev = inB_;
        inB_ = src[n];
        float b = inB_;
        for (int s = 0; s < 3; ++s)
            b = section(coef_[2 * s + 1], b, prev, mem_[2 * s + 1]);

        dst[n] = a + b;
    }
    // Chain A only decays; flush its denormals.
    for (int s = 0; s < 4; ++s)
    {
        // The volatile store keeps the add and subtract from being folded away: 1e-30 is absorbed
        // by 1e-20 and comes back as 0, while 0.1 is unchanged.
        volatile float m = mem_[2 * s] + 1e-20f;
        mem_[2 * s] = m - 1e-20f;
    }
}

ResamplerReadPos& ResamplerReadPos::operator=(const ResamplerReadPos& other)
{
    pos = other.pos;
    step = other.step;
    table = other.table;
    tableLen = other.tableLen;
    level = other.level;
    pitchNotNegative = other.pitchNotNegative;
    flag2 = other.flag2;
    return *this;
}

void ResamplerReadPos::init()
{
    pos = 0;
    step = std::int64_t(1) << 31;
    table = nullptr;
    tableLen = 0;
    level = 0;
    pitchNotNegative = 1;
    flag2 = 0;
}

void ResamplerReadPos::setPitch(int pitch)
{
    // The arithmetic shift rounds down, so the fraction is never negative: -32768 splits into
    // octave -1 and fraction 0.5.
    int oct = pitch >> 16;
    if (pitch >= 0)
        oct -= level;
    // The flag is read as it stands, not derived from pitch. With the flag set and level 0, pitch
    // 0 gives 2^31, half a table sample per step, and 65536 gives 2^32, a whole one.
    const int shift = (pitchNotNegative != 0) ? oct : oct + 1;
    const double m = std::exp(double(pitch & 0xFFFF) * 0.69314718055994530942 / 65536.0);
    std::int64_t s = std::int64_t(m * 2147483648.0);
    if (shift > 0)
        s = std::int64_t(std::uint64_t(s) << shift);
    else if (shift < 0)
        s >>= -shift;
    step = s;
}

} // namespace mfx::dsp::rsplold
