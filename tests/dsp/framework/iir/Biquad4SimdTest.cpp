// The four-lane biquad in its three wirings against sections computed one by one, and the bank's
// layouts, re-arrangements and block paths.
#include "dsp/framework/iir/Biquad4Simd.h"
#include "dsp/framework/iir/BiquadBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::dsp::iir::Biquad4Simd;
using mfx::dsp::iir::BiquadBank;

// One section computed the plain way.
struct RefSection
{
    // Coefficients are normalised: step() never reads a[0] and takes it as 1.
    float b[3];
    float a[3];
    // The last two inputs and outputs, the newer one in x1 and y1; they start at zero, so a new
    // section begins from silence.
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float step(float x)
    {
        const float y = (b[1] * x1 + b[2] * x2) - (a[1] * y1 + a[2] * y2) + b[0] * x;
        // The older value has to move first; assigning x1 before x2 would lose the previous input.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Four different stable sections (low-pass, high-pass, resonant and a mild shelf).
RefSection refSection(int k)
{
    static const RefSection s[] = {
        {{0.0675f, 0.135f, 0.0675f}, {1, -1.143f, 0.4128f}},
        {{0.8f, -1.6f, 0.8f}, {1, -1.56f, 0.64f}},
        {{0.05f, 0, -0.05f}, {1, -1.8f, 0.9f}},
        {{1.2f, -0.5f, 0.1f}, {1, -0.3f, 0.1f}},
    };
    // Returned by value, so each caller gets its own copy with zeroed memories. The index wraps,
    // so a bank with more than four stages reuses the set: k = 5 gives section 1.
    return s[k % 4];
}

// Repeatable pseudo-random signal in [-1, 1). The shift keeps the top 23 bits, 0 to 2^23 - 1;
// taking off 2^22 and dividing by 2^22 maps 0 to -1 and the largest value to just under 1. The
// unsigned arithmetic wraps by definition, so a given seed yields the same signal on each run.
std::vector<float> noise(int n, unsigned seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float(int(seed >> 9) - (1 << 22)) / float(1 << 22);
    }
    return v;
}

// The tolerance is absolute near zero and relative for large values: 1e-5 around 0, 4e-5 around 3.
// A failed ASSERT leaves only this helper, at the first bad sample, and the calling test goes on.
void expectNear(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 1e-5f * (1 + std::fabs(want[i]))) << "sample " << i;
}

// Section k goes into lane k. The same coefficients serve all the wirings, since the process
// function called decides how the lanes are connected.
Biquad4Simd serialFilter()
{
    Biquad4Simd f;
    for (int k = 0; k < 4; ++k)
    {
        const RefSection r = refSection(k);
        f.setLaneCoefs(k, r.b, r.a);
    }
    return f;
}

// Each sample runs through sections 0 to 3 before the next one enters, without any delay between
// sections; this is the result the serial wiring has to reproduce.
std::vector<float> cascade(const std::vector<float>& x)
{
    RefSection s[4] = {refSection(0), refSection(1), refSection(2), refSection(3)};
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        float v = x[i];
        for (auto& sec : s)
            v = sec.step(v);
        y[i] = v;
    }
    return y;
}

TEST(Biquad4Simd, NeutralPassesItsInputInEveryWiring)
{
    const std::vector<float> x = noise(40, 1);
    // One filter is used for all three wirings, so what an earlier call leaves in its memories
    // must not show in a later output. The 40 samples count as 40 frames of one, 10 of four or 20
    // of two, and the match is exact.
    Biquad4Simd f;
    std::vector<float> y(x.size());
    f.processBlockSerial(y.data(), x.data(), 40);
    EXPECT_EQ(y, x);
    f.processBlockParallel(y.data(), x.data(), 10);
    EXPECT_EQ(y, x);
    f.processBlock2x2(y.data(), x.data(), 20);
    EXPECT_EQ(y, x);
}

TEST(Biquad4Simd, SerialEqualsFourCascadedSectionsForAnySplitOfTheBlock)
{
    const std::vector<float> x = noise(100, 7);
    const std::vector<float> want = cascade(x);
    // Below, at and above the pipeline's length, odd and even bodies, single samples.
    const std::vector<std::vector<int>> splits = {
        {4, 96}, {5, 95}, {100}, {1, 2, 3, 4, 5, 6, 7, 8, 64}, {33, 1, 1, 65}, {6, 5, 89}};
    for (const auto& split : splits)
    {
        // A new filter for each split starts from zero memories, as the reference does; within a
        // split the memories must carry over from block to block.
        Biquad4Simd f = serialFilter();
        std::vector<float> y = x; // in place
        int pos = 0;
        for (int n : split)
        {
            f.processBlockSerial(y.data() + pos, y.data() + pos, n);
            pos += n;
        }
        // Guards the table above: a split that does not add up to 100 would leave unfiltered input
        // at the end.
        ASSERT_EQ(pos, 100);
        SCOPED_TRACE(split.size());
        expectNear(y, want);
    }
}

TEST(Biquad4Simd, ParallelRunsFourIndependentSignals)
{
    const std::vector<float> x = noise(4 * 33, 3);
    Biquad4Simd f = serialFilter();
    std::vector<float> y(x.size());
    f.processBlockParallel(y.data(), x.data(), 17);
    // The first 17 frames of four samples take 68 floats, so the second call starts there and
    // finishes the 33 frames.
    f.processBlockParallel(y.data() + 68, x.data() + 68, 16);
    for (int k = 0; k < 4; ++k)
    {
        // Sample i of signal k lies at 4 * i + k. The reference keeps state, so the frames have to
        // be visited in order.
        RefSection r = refSection(k);
        for (int i = 0; i < 33; ++i)
            ASSERT_NEAR(y[size_t(4 * i + k)], r.step(x[size_t(4 * i + k)]), 1e-5f);
    }
}

TEST(Biquad4Simd, TwoByTwoIsTwoSectionsPerChannelAndPipelinedIsItOneFrameLater)
{
    const int frames = 30;
    const std::vector<float> x = noise(2 * frames, 5);
    // Reference: per channel c, section c then section 2 + c.
    std::vector<float> want(x.size());
    RefSection s[4] = {refSection(0), refSection(1), refSection(2), refSection(3)};
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            want[size_t(2 * i + c)] = s[2 + c].step(s[c].step(x[size_t(2 * i + c)]));

    Biquad4Simd whole = serialFilter();
    std::vector<float> y(x.size());
    whole.processBlock2x2(y.data(), x.data(), 1);            // one frame
    whole.processBlock2x2(y.data() + 2, x.data() + 2, 12);   // several
    // Offsets are in samples, two per frame: 1 + 12 frames are done, hence 26.
    whole.processBlock2x2(y.data() + 26, x.data() + 26, 17); // and the rest
    expectNear(y, want);

    Biquad4Simd piped = serialFilter();
    std::vector<float> z = x;
    piped.processBlock2x2Pipelined(z.data(), z.data(), 7);
    piped.processBlock2x2Pipelined(z.data() + 14, z.data() + 14, frames - 7);
    // The first frame comes from the memories alone (zero), then the same result one late.
    EXPECT_EQ(z[0], 0.0f);
    EXPECT_EQ(z[1], 0.0f);
    // Dropping the first output frame and the last reference frame lines the two up, with 29
    // frames on each side; the result for the last input frame has not come out yet.
    expectNear(std::vector<float>(z.begin() + 2, z.end()),
               std::vector<float>(want.begin(), want.end() - 2));
}

TEST(BiquadBank, LayoutChoice)
{
    const struct
    {
        // A group holds four sections. Serial needs the stages divided by four, rounded up, for
        // each channel: 3 x 2 gives 1 * 2 = 2. Parallel needs the channels divided by four,
        // rounded up, for each stage: 3 x 8 gives 3 * 2 = 6.
        int stages, chn, layout, groups;
    } cases[] = {
        {2, 2, BiquadBank::Layout_2X2, 1},      {3, 2, BiquadBank::Layout_SERIAL, 2},
        {8, 2, BiquadBank::Layout_SERIAL, 4},   {16, 2, BiquadBank::Layout_SERIAL, 8},
        {12, 1, BiquadBank::Layout_SERIAL, 3},  {8, 1, BiquadBank::Layout_SERIAL, 2},
        {1, 2, BiquadBank::Layout_PARALLEL, 1}, {2, 4, BiquadBank::Layout_PARALLEL, 2},
        {5, 3, BiquadBank::Layout_PARALLEL, 5}, {0, 0, BiquadBank::Layout_PARALLEL, 0},
        {3, 8, BiquadBank::Layout_PARALLEL, 6},
    };
    for (const auto& c : cases)
    {
        BiquadBank bank;
        bank.setLayout(c.stages, c.chn);
        EXPECT_EQ(bank.getLayout(), c.layout) << c.stages << " x " << c.chn;
        EXPECT_EQ(bank.getNbrGroupsInUse(), c.groups) << c.stages << " x " << c.chn;
    }
}

// Stage s of channel c: section (s + c) of the reference set.
void fillBank(BiquadBank& bank, int stages, int chn, int fromStage = 0)
{
    for (int s = fromStage; s < stages; ++s)
        for (int c = 0; c < chn; ++c)
        {
            const RefSection r = refSection(s + c);
            bank.setBiquad(s, c, r.b, r.a);
        }
}

std::vector<std::vector<float>> runBank(BiquadBank& bank, const std::vector<std::vector<float>>& x,
                                        int blk)
{
    std::vector<std::vector<float>> y = x;
    const int n = int(x[0].size());
    for (int pos = 0; pos < n; pos += blk)
    {
        std::vector<float*> d;
        std::vector<const float*> s;
        for (size_t c = 0; c < x.size(); ++c)
        {
            d.push_back(y[c].data() + pos);
            s.push_back(x[c].data() + pos);
        }
        // The last block is cut to what remains: 600 frames in blocks of 77 end with one of 61.
        bank.processBlock(d.data(), s.data(), std::min(blk, n - pos));
    }
    return y;
}

// Must pick sections by the same rule as fillBank(), k + c, or the comparison is meaningless. It
// starts from zero memories, so it has to be given the signal from its first sample.
std::vector<float> refChannel(const std::vector<float>& x, int stages, int c)
{
    std::vector<RefSection> s;
    for (int k = 0; k < stages; ++k)
        s.push_back(refSection(k + c));
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        float v = x[i];
        for (auto& sec : s)
            v = sec.step(v);
        y[i] = v;
    }
    return y;
}

TEST(BiquadBank, EveryLayoutFiltersEachChannelThroughItsStages)
{
    // Two-by-two, serial with a partial last group, full and partial parallel quads; 600
    // frames run through several 256-frame passes.
    const struct
    {
        // In the table's order these need one two-by-two group, a serial group with three of four
        // lanes used, a full serial group plus two lanes, and two parallel cases with six and five
        // channels.
        int stages, chn, blk;
    } cases[] = {{2, 2, 600}, {3, 2, 100}, {6, 1, 600}, {1, 6, 600}, {2, 5, 77}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stages << " x " << c.chn);
        BiquadBank bank;
        bank.setLayout(c.stages, c.chn);
        fillBank(bank, c.stages, c.chn);
        std::vector<std::vector<float>> x;
        // Each channel gets its own seed, so swapped or mixed channels cannot pass unnoticed.
        for (int ch = 0; ch < c.chn; ++ch)
            x.push_back(noise(600, unsigned(11 + ch)));
        const auto y = runBank(bank, x, c.blk);
        for (int ch = 0; ch < c.chn; ++ch)
            expectNear(y[size_t(ch)], refChannel(x[size_t(ch)], c.stages, ch));
    }
}

TEST(BiquadBank, NoStageCopiesAndNoChannelWritesNothing)
{
    BiquadBank bank;
    bank.setLayout(0, 2);
    const std::vector<std::vector<float>> x = {noise(20, 1), noise(20, 2)};
    EXPECT_EQ(runBank(bank, {x[0], x[1]}, 20)[1], x[1]);
    BiquadBank none;
    none.setLayout(0, 0);
    none.processBlock(nullptr, nullptr, 20); // no channel pointer is touched
}

TEST(BiquadBank, ReconfigureKeepsTheSectionsThatRemainWithTheirMemories)
{
    const std::vector<std::vector<float>> x = {noise(300, 21), noise(300, 22)};
    const std::vector<std::vector<float>> a = {
        std::vector<float>(x[0].begin(), x[0].begin() + 150),
        std::vector<float>(x[1].begin(), x[1].begin() + 150)};
    const std::vector<std::vector<float>> b = {std::vector<float>(x[0].begin() + 150, x[0].end()),
                                               std::vector<float>(x[1].begin() + 150, x[1].end())};
    BiquadBank bank;
    // Sized for the largest counts used below, 16 stages by 2 channels, before the smaller layout
    // is chosen.
    bank.resize(16, 2);
    bank.setLayout(8, 2);
    fillBank(bank, 8, 2);
    // Running the first half fills the memories, so the comparisons below have real state to
    // check.
    runBank(bank, a, 150);

    // Unchanged counts keep everything, memories included.
    float before[4], after[4];
    bank.getMem(5, 1, before);
    bank.reconfigure(8, 2);
    bank.getMem(5, 1, after);
    // Compared exactly, as keeping the state involves no arithmetic that could round.
    EXPECT_EQ(std::vector<float>(before, before + 4), std::vector<float>(after, after + 4));

    // Going from 8 to 16 stages takes the serial layout from 4 groups to 8, so the kept sections
    // must still answer to their old stage and channel.
    bank.reconfigure(16, 2);
    for (int c = 0; c < 2; ++c)
        for (int s = 8; s < 16; ++s)
        {
            float bc[3], ac[3];
            bank.getBiquad(s, c, bc, ac);
            EXPECT_EQ(bc[0], 1.0f);
            EXPECT_EQ(bc[1], 0.0f);
            EXPECT_EQ(ac[1], 0.0f);
        }
    const auto y = runBank(bank, b, 150);
    // Stages 8 to 15 are neutral: the output goes on as if eight stages had run all along.
    for (int c = 0; c < 2; ++c)
    {
        // The reference filters all 300 samples without a break and only its second half is
        // compared. Had reconfigure() cleared the memories, the output would restart with a
        // transient that the reference lacks.
        const std::vector<float> want = refChannel(x[size_t(c)], 8, c);
        expectNear(y[size_t(c)], std::vector<float>(want.begin() + 150, want.end()));
    }
}

} // namespace
