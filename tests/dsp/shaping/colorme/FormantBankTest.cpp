// The formant bank: its skewed four-lane schedule gives the numbers of the plain cascade at any
// block length, and flat sections pass the input.
#include "dsp/shaping/colorme/FormantBank.h"
#include "tests/support/EffectRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using mfx::pi::colorme::FormantBank;
using testsupport::Signal;

// Four resonant sections at different frequencies and gains, states already moving.
FormantBank resonantBank()
{
    FormantBank b;
    const float a0[] = {0.04f, 0.1f, 0.2f, 0.3f};
    const float a1[] = {-0.06f, -0.15f, -0.3f, -0.45f};
    const float a2[] = {0.002f, 0.01f, 0.05f, 0.1f};
    const float a4[] = {0.9f, 0.5f, 1.5f, 0.7f};
    for (int j = 0; j < FormantBank::nbrSections; ++j)
    {
        b.a0[j] = a0[j];
        b.a1[j] = a1[j];
        b.a2[j] = a2[j];
        b.a4[j] = a4[j];
        // The states differ from section to section, so a lane that picked up another section's
        // state would change the output.
        b.s1[j] = 0.01f * float(j + 1);
        b.s2[j] = -0.02f * float(j);
    }
    return b;
}

// The bank is taken by value, so each run starts from the state it is given and leaves the
// caller's copy alone. The lengths repeat in turn until the input is used up; the list must not be
// empty and needs a positive entry, or the loop could not advance.
Signal runInBlocks(FormantBank b, const Signal& in, const std::vector<int>& lengths)
{
    Signal out(in.size());
    size_t pos = 0;
    for (size_t k = 0; pos < in.size(); ++k)
    {
        // The last block is cut to what is left: 640 samples in threes make 213 full blocks and
        // one of a single sample.
        const int n = int(std::min(size_t(lengths[k % lengths.size()]), in.size() - pos));
        b.processFormants(out.data() + pos, in.data() + pos, n);
        pos += size_t(n);
    }
    return out;
}

TEST(FormantBank, EveryBlockLengthGivesThePlainCascadesNumbers)
{
    const Signal in = testsupport::whiteNoise(640, 5);
    const Signal plain = runInBlocks(resonantBank(), in, {1});
    // The lengths lie below, at and above the four lanes; the mixed list also changes length while
    // the states carry over.
    for (const std::vector<int>& lengths :
         std::vector<std::vector<int>>{{3}, {4}, {64}, {5, 1, 7, 2, 64, 4, 3}})
    {
        SCOPED_TRACE(lengths[0]);
        EXPECT_EQ(runInBlocks(resonantBank(), in, lengths), plain);
    }
    // In place as well.
    Signal buf = in;
    FormantBank b = resonantBank();
    for (size_t pos = 0; pos < buf.size(); pos += 64)
        b.processFormants(buf.data() + pos, buf.data() + pos, 64);
    EXPECT_EQ(buf, plain);
}

TEST(FormantBank, ZeroGainsPassTheInputWhileTheStatesMove)
{
    FormantBank b = resonantBank();
    std::fill(std::begin(b.a4), std::end(b.a4), 0.0f);
    const Signal in = testsupport::whiteNoise(256, 9);
    Signal out(in.size());
    b.processFormants(out.data(), in.data(), 64);
    // Three samples are fewer than the four lanes; 64 + 3 + 189 covers all 256.
    b.processFormants(out.data() + 64, in.data() + 64, 3);
    b.processFormants(out.data() + 67, in.data() + 67, 189);
    EXPECT_EQ(out, in);
    // A bank that skipped sections of zero gain would still copy the input, but would fail here.
    EXPECT_NE(b.s1[0], resonantBank().s1[0]);
}

} // namespace
