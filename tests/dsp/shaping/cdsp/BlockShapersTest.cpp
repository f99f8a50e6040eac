// The block kernels of the distortion types: their documented values, the tanh table's limits
// and how many floats a call touches.
#include "dsp/shaping/cdsp/BlockShapers.h"
#include "dsp/shaping/cdsp/ShaperBag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

using namespace mfx::pi::cdsp;
using Kernel = void (*)(float[], const float[], int);

// Shapes one sample in place. The buffer holds four floats because most kernels write a whole
// group of four even for n = 1.
float run(Kernel k, float x)
{
    alignas(16) float buf[4] = {x, 0, 0, 0};
    k(buf, buf, 1);
    return buf[0];
}

// Bits tell -0 from +0, which compare equal as floats; memcpy reads them without breaking the
// aliasing rules.
std::uint32_t bitsOf(float x)
{
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof(b));
    return b;
}

struct Case
{
    const char* name;
    Kernel kernel;
    float in;
    float out;
};

// Light 1 squares the fraction above the power of two: 1.75 gives 1 + 0.75 * 0.75 = 1.5625, and -3
// = -2 * 1.5 gives -2 * 1.25 = -2.5. Light 3 drops that fraction, so 3 becomes 2. In the Bad mood
// rows the factor belongs to the octave: 2 and 3 are both halved, 4 is multiplied by -0.25.
const Case cases[] = {
    {"Hardclip", shapeBlockHardclip, 1.5f, 1.0f},
    {"Hardclip", shapeBlockHardclip, -7.0f, -1.0f},
    {"Hardclip", shapeBlockHardclip, 0.3f, 0.3f},
    {"Bad mood", shapeBlockBadMood, 1.0f, -0.5f},
    {"Bad mood", shapeBlockBadMood, 2.0f, 1.0f},
    {"Bad mood", shapeBlockBadMood, 3.0f, 1.5f},
    {"Bad mood", shapeBlockBadMood, 4.0f, -1.0f},
    {"Bad mood", shapeBlockBadMood, 0.5f, 0.5f},
    {"Bad mood", shapeBlockBadMood, 0.3f, -0.3f},
    {"Bad mood", shapeBlockBadMood, -1.0f, 0.5f},
    {"Bad mood", shapeBlockBadMood, -2.0f, -1.0f},
    {"Light 1", shapeBlockMantissaSq, 1.5f, 1.25f},
    {"Light 1", shapeBlockMantissaSq, 1.75f, 1.5625f},
    {"Light 1", shapeBlockMantissaSq, -3.0f, -2.5f},
    {"Light 2", shapeBlockMantissaPoly, 1.5f, 1.080078125f},
    {"Light 2", shapeBlockMantissaPoly, 1.25f, 1.0137939453125f},
    {"Light 2", shapeBlockMantissaPoly, -3.0f, -2.16015625f},
    {"Light 3", shapeBlockLight3, 3.0f, 2.0f},
    {"Light 3", shapeBlockLight3, -0.7f, -0.5f},
    {"Light 3", shapeBlockLight3, 1.5f, 1.0f},
};

TEST(BlockShapers, DocumentedValues)
{
    for (const Case& c : cases)
        EXPECT_EQ(run(c.kernel, c.in), c.out) << c.name << " of " << c.in;
}

TEST(BlockShapers, BadMoodSilencesTheQuietestOctaves)
{
    // These are zeros, subnormals and values below 2^-125. The result must be +0 to the bit, also
    // for negative input.
    for (float x : {0.0f, -0.0f, 1e-38f, -2e-38f, std::ldexp(1.0f, -126), 1e-44f})
        EXPECT_EQ(bitsOf(run(shapeBlockBadMood, x)), 0u) << x;
    // The first octave that still sounds starts here.
    EXPECT_NE(run(shapeBlockBadMood, std::ldexp(1.0f, -125)), 0.0f);
}

TEST(BlockShapers, MantissaKernelsKeepSignAndExponent)
{
    for (Kernel k : {shapeBlockMantissaSq, shapeBlockMantissaPoly, shapeBlockLight3})
    {
        // A power of two has no fraction to shape, so it comes back unchanged.
        EXPECT_EQ(run(k, 1.0f), 1.0f);
        EXPECT_EQ(run(k, 2.0f), 2.0f);
        for (float x = -9.9f; x < 10; x += 0.37f)
        {
            const float y = run(k, x);
            // The shift drops the 23 fraction bits and leaves sign and exponent to compare.
            EXPECT_EQ(bitsOf(y) >> 23, bitsOf(x) >> 23) << x;
            EXPECT_LE(std::abs(y), std::abs(x)) << x;
        }
    }
    // A subnormal has a zero exponent field, so clearing its fraction leaves only the sign: -0.
    EXPECT_EQ(bitsOf(run(shapeBlockLight3, -1e-40f)), 0x80000000u);
}

TEST(BlockShapers, TanhTableLimitsAndCurve)
{
    // Comes before any call of the tanh table kernel, here and in the last test.
    ShaperBag::useInstance();
    using T = ShaperBag::TanhTable;
    // The upper limit already holds at 8 itself, and 100 gives the same value.
    EXPECT_EQ(run(shapeBlockTanhTable, 8.0f), T::valueHi());
    EXPECT_EQ(run(shapeBlockTanhTable, 100.0f), T::valueHi());
    EXPECT_EQ(run(shapeBlockTanhTable, -8.001f), T::valueLo());
    for (float x = -7.9f; x < 8; x += 0.173f)
        EXPECT_NEAR(run(shapeBlockTanhTable, x), std::tanh(x), 1e-4f)
            << x; // the segments' own error
}

// Guard words around the buffer show how many floats a call writes.
TEST(BlockShapers, CallsWriteWholeGroupsOfFour)
{
    constexpr float guard = 123.0f;
    struct Expect
    {
        Kernel kernel;
        int n;
        int written;
    };
    // A count of 5 is rounded up to 8, except by the tanh table kernel, which writes exactly 5.
    // Zero and negative counts write nothing.
    const Expect table[] = {
        {shapeBlockHardclip, 5, 8},     {shapeBlockBadMood, 5, 8},   {shapeBlockMantissaSq, 4, 4},
        {shapeBlockMantissaPoly, 5, 8}, {shapeBlockLight3, 0, 0},    {shapeBlockLight3, 5, 8},
        {shapeBlockTanhTable, 5, 5},    {shapeBlockHardclip, -3, 0},
    };
    ShaperBag::useInstance();
    for (const Expect& e : table)
    {
        alignas(16) float src[12];
        // Twelve floats leave a full group of guards beyond the largest expected write of 8.
        alignas(16) float dst[12];
        for (int i = 0; i < 12; ++i)
        {
            src[i] = 8.0f; // changed by every kernel
            dst[i] = guard;
        }
        e.kernel(dst, src, e.n);
        // Tests both directions: every float below the expected count was written, and every one
        // from there on still holds the guard.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(dst[i] != guard, i < e.written) << "n " << e.n << " index " << i;
    }
}

} // namespace
