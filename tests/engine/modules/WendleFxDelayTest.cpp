#include "engine/modules/Wendle_FX_Delay.h"

#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

struct DelayParams
{
    float time = 0.0f;
    float feedback = 0.0f;
    float dryWet = 1.0f;
    float send = 1.0f;
    float balance = 0.5f;
    bool on = true;
};

// Constant parameter blocks, as a generator that does not move delivers them.
struct ParamBlocks
{
    explicit ParamBlocks(const DelayParams& p)
    {
        std::fill(std::begin(time), std::end(time), p.time);
        std::fill(std::begin(feedback), std::end(feedback), p.feedback);
        std::fill(std::begin(dryWet), std::end(dryWet), p.dryWet);
        std::fill(std::begin(send), std::end(send), p.send);
        std::fill(std::begin(balance), std::end(balance), p.balance);
    }
    float time[64];
    float feedback[64];
    float dryWet[64];
    float send[64];
    float balance[64];
};

void runBlock(Wendle_FX_Delay& d, float* l, float* r, int n, const DelayParams& p)
{
    const ParamBlocks b(p);
    d.process(l, r, b.time, 0, b.feedback, 0, b.dryWet, 0, b.send, 0, b.balance, p.on, n);
}

// Runs the whole signal in sub-blocks of the given size.
void run(Wendle_FX_Delay& d, std::vector<float>& l, std::vector<float>& r, const DelayParams& p,
         int block = 64)
{
    for (size_t pos = 0; pos < l.size(); pos += size_t(block))
    {
        const int n = int(std::min(size_t(block), l.size() - pos));
        runBlock(d, l.data() + pos, r.data() + pos, n, p);
    }
}

// A delay as the unit leaves it: built, then re-rated at once.
std::unique_ptr<Wendle_FX_Delay> makeDelay(double rate)
{
    auto d = std::make_unique<Wendle_FX_Delay>(rate, 8.0, 0.3f);
    d->setSampleRate(rate);
    return d;
}

int firstNonZero(const std::vector<float>& v, int from = 0)
{
    for (int i = from; i < int(v.size()); ++i)
        if (v[size_t(i)] != 0.0f)
            return i;
    return -1;
}

bool lineIsSilent(const Wendle_FX_Delay& d, int channel, int from, int to)
{
    const float* line = d.getLine(channel);
    return std::all_of(line + from, line + to, [](float x) { return x == 0.0f; });
}

} // namespace

TEST(WendleFxDelay, MaximumAndMinimumTimeAtEveryRate)
{
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        auto dPtr = makeDelay(rate);
        Wendle_FX_Delay& d = *dPtr;
        const int len = int(float(rate * 8.0));
        ASSERT_EQ(d.getBufferLength(), len);
        EXPECT_FLOAT_EQ(d.getRampLimit(), float(4.41 / rate));

        // Time 1: an impulse comes back bufferLength - 10 samples later, exactly.
        std::vector<float> l(size_t(len) + 64, 0.0f), r(l.size(), 0.0f);
        l[0] = 1.0f;
        r[0] = -1.0f;
        run(d, l, r, {1.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
        EXPECT_EQ(d.getCurrentDelay(0), float(len - 10));
        EXPECT_EQ(firstNonZero(l, 1), len - 10);
        EXPECT_EQ(l[size_t(len - 10)], 1.0f);
        EXPECT_EQ(r[size_t(len - 10)], -1.0f);

        // Time 0: 10 samples.
        auto d0Ptr = makeDelay(rate);
        Wendle_FX_Delay& d0 = *d0Ptr;
        std::vector<float> l0(256, 0.0f), r0(256, 0.0f);
        l0[0] = 1.0f;
        run(d0, l0, r0, {0.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
        EXPECT_EQ(d0.getCurrentDelay(0), 10.0f);
        EXPECT_EQ(firstNonZero(l0, 1), 10);
    }
}

TEST(WendleFxDelay, BalanceShortensOneSideAndRaisesItsFeedback)
{
    const float t = 0.6f;
    const float f = 0.3f;
    for (float balance : {0.0f, 1.0f})
    {
        auto dPtr = makeDelay(44100.0);
        Wendle_FX_Delay& d = *dPtr;
        float l[64] = {}, r[64] = {};
        runBlock(d, l, r, 64, {t, f, 1.0f, 1.0f, balance, true});
        const float span = float(d.getBufferLength() - 10);
        const int shortSide = balance < 0.5f ? 0 : 1;
        const float h = t * 0.5f;
        EXPECT_FLOAT_EQ(d.getCurrentDelay(shortSide), h * h * h * h * span);
        EXPECT_FLOAT_EQ(d.getCurrentDelay(1 - shortSide), t * t * t * t * span);
        EXPECT_FLOAT_EQ(d.getCurrentFeedback(shortSide), 2.0f * f - f * f);
        EXPECT_FLOAT_EQ(d.getCurrentFeedback(1 - shortSide), f);
    }
}

TEST(WendleFxDelay, FeedbackOneRecirculatesWithoutLoss)
{
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    std::vector<float> l(640, 0.0f), r(640, 0.0f);
    l[0] = 1.0f;
    run(d, l, r, {0.0f, 1.0f, 1.0f, 1.0f, 0.5f, true});
    for (int k = 210; k < 640; ++k) // past the fade-in
        EXPECT_EQ(l[size_t(k)], k % 10 == 0 ? 1.0f : 0.0f) << k;
}

TEST(WendleFxDelay, DryWetLawAndRunningLines)
{
    // Dry/Wet 0: the input at full gain, while the lines keep recording.
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    std::vector<float> l(1024), r(1024);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = std::sin(0.05f * float(i));
    const std::vector<float> in = l;
    run(d, l, r, {0.2f, 0.5f, 0.0f, 1.0f, 0.5f, true});
    for (size_t i = 0; i < in.size(); ++i)
    {
        // Exact once faded in; during the fade-in the crossfade of two equal signals rounds.
        const float tol = i < 200 ? 1e-6f : 0.0f;
        ASSERT_NEAR(l[i], in[i], tol) << i;
        ASSERT_NEAR(r[i], in[i], tol) << i;
    }
    EXPECT_FALSE(lineIsSilent(d, 0, 0, 1024));

    // Dry/Wet 0.5: input and delayed signal both at full gain.
    auto hPtr = makeDelay(44100.0);
    Wendle_FX_Delay& h = *hPtr;
    std::vector<float> hl(512, 0.0f), hr(512, 0.0f);
    hl[300] = 0.25f;
    run(h, hl, hr, {0.0f, 0.0f, 0.5f, 1.0f, 0.5f, true});
    EXPECT_EQ(hl[300], 0.25f);
    EXPECT_EQ(hl[310], 0.25f);
}

TEST(WendleFxDelay, OffAndFadedOutPassesBitForBitAndMovesNothing)
{
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    std::vector<float> l(640), r(640);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = std::sin(0.01f * float(i)) + 1e-39f; // denormal-sized part kept as it is
        r[i] = -l[i];
    }
    const std::vector<float> inL = l, inR = r;
    run(d, l, r, {0.3f, 0.7f, 1.0f, 1.0f, 0.5f, false});
    EXPECT_EQ(l, inL);
    EXPECT_EQ(r, inR);
    EXPECT_EQ(d.getWritePosition(), 0);
    EXPECT_EQ(d.getCurrentDelay(0), -1.0f);
    EXPECT_EQ(d.getFadeValue(), 0.0f);
}

TEST(WendleFxDelay, OnOffFadeTakes200SamplesAcrossSubBlocks)
{
    // Wet only with a 10-sample delay of a constant 1: the processed signal is 0 for the first
    // 10 samples, so the output shows 1 - fade there.
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    std::vector<float> l(48 * 6, 1.0f), r(l.size(), 1.0f);
    run(d, l, r, {0.0f, 0.0f, 1.0f, 1.0f, 0.5f, true}, 48);
    float f = 0.005f;
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_FLOAT_EQ(l[size_t(k)], 1.0f - f) << k;
        f = std::min(1.0f, f + 0.005f);
    }
    EXPECT_EQ(d.getFadeValue(), 1.0f);
    for (size_t k = 200; k < l.size(); ++k)
        ASSERT_EQ(l[k], 1.0f) << k; // the delayed constant alone

    // Dry/Wet 0.5 on a constant 1 processes to 2, so switched off the output is 1 + fade: 200
    // samples back to the input, spread over five 48-sample blocks.
    auto hPtr = makeDelay(44100.0);
    Wendle_FX_Delay& h = *hPtr;
    std::vector<float> hl(512, 1.0f), hr(512, 1.0f);
    run(h, hl, hr, {0.0f, 0.0f, 0.5f, 1.0f, 0.5f, true}, 48);
    ASSERT_EQ(hl.back(), 2.0f);
    std::vector<float> ol(48 * 6, 1.0f), orr(ol.size(), 1.0f);
    int block = 0;
    for (; block < 6; ++block)
    {
        runBlock(h, ol.data() + 48 * block, orr.data() + 48 * block, 48,
                 {0.0f, 0.0f, 0.5f, 1.0f, 0.5f, false});
        if (h.getFadeValue() == 0.0f)
            break;
    }
    EXPECT_EQ(block, 4); // the fade ends in the fifth block
    EXPECT_EQ(ol[0], 2.0f);
    EXPECT_NEAR(ol[100], 1.5f, 1e-5f);
    EXPECT_GT(ol[199], 1.0f);
    for (size_t k = 201; k < 48 * 5; ++k)
        ASSERT_EQ(ol[k], 1.0f) << k;
    EXPECT_TRUE(h.isClearing());
}

TEST(WendleFxDelay, ChunkedClearWhileOffAndCompletedOnSwitchOn)
{
    // Fill the whole of both lines, then switch off.
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    const int len = d.getBufferLength();
    std::vector<float> l(size_t(len) + 64, 0.5f), r(l.size(), -0.5f);
    run(d, l, r, {1.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    ASSERT_FALSE(lineIsSilent(d, 0, 0, len));

    float bl[64] = {}, br[64] = {};
    int calls = 0;
    while (d.getFadeValue() > 0.0f)
    {
        runBlock(d, bl, br, 64, {1.0f, 0.0f, 1.0f, 1.0f, 0.5f, false});
        ++calls;
    }
    EXPECT_EQ(calls, 4);
    // The first chunk goes at once, then one per call.
    ASSERT_TRUE(d.isClearing());
    EXPECT_EQ(d.getClearPosition(), 8192);
    EXPECT_TRUE(lineIsSilent(d, 0, 0, 8192));
    EXPECT_TRUE(lineIsSilent(d, 1, 0, 8192));
    EXPECT_FALSE(lineIsSilent(d, 0, 8192, len));

    float in[64];
    for (int i = 0; i < 64; ++i)
        in[i] = 0.1f * float(i);
    for (int chunk = 1; chunk < 20; ++chunk)
    {
        std::copy(in, in + 64, bl);
        std::copy(in, in + 64, br);
        runBlock(d, bl, br, 64, {1.0f, 0.0f, 1.0f, 1.0f, 0.5f, false});
        ASSERT_TRUE(std::equal(in, in + 64, bl)); // untouched while off
        ASSERT_EQ(d.getClearPosition(), 8192 * (chunk + 1));
    }
    EXPECT_TRUE(lineIsSilent(d, 0, 0, 20 * 8192));
    EXPECT_FALSE(lineIsSilent(d, 1, 20 * 8192, len));

    // Switching on completes the clear first, then fades in from 0.005: the delay restarts
    // from silence.
    std::fill(bl, bl + 64, 0.0f);
    std::fill(br, br + 64, 0.0f);
    runBlock(d, bl, br, 64, {1.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    EXPECT_FALSE(d.isClearing());
    EXPECT_TRUE(lineIsSilent(d, 0, 0, len));
    EXPECT_TRUE(lineIsSilent(d, 1, 0, len));
    EXPECT_NEAR(d.getFadeValue(), 0.005f * 65.0f, 1e-5f);
}

TEST(WendleFxDelay, FullClearWhileOffTakes44Calls)
{
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    float l[64] = {}, r[64] = {};
    runBlock(d, l, r, 64, {0.5f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    int calls = 0;
    while (d.getFadeValue() > 0.0f)
        runBlock(d, l, r, 64, {0.5f, 0.0f, 1.0f, 1.0f, 0.5f, false});
    ASSERT_TRUE(d.isClearing());
    calls = 1; // the chunk cleared as the fade ended
    while (d.isClearing())
    {
        runBlock(d, l, r, 64, {0.5f, 0.0f, 1.0f, 1.0f, 0.5f, false});
        if (d.isClearing())
            ++calls;
    }
    EXPECT_EQ(calls, 44); // 352,800 samples in chunks of 8192
}

TEST(WendleFxDelay, TimeJumpGlidesByTheSlopeLimit)
{
    float l[64] = {}, r[64] = {};
    // Up from Time 0.5 to 1 in one block: at most 0.3 x (target / current) samples per sample.
    auto upPtr = makeDelay(44100.0);
    Wendle_FX_Delay& up = *upPtr;
    runBlock(up, l, r, 64, {0.5f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    const float span = float(up.getBufferLength() - 10);
    const float half = 0.0625f * span;
    ASSERT_EQ(up.getCurrentDelay(0), half);
    runBlock(up, l, r, 64, {1.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    EXPECT_NEAR(up.getCurrentDelay(0), half + 64.0f * 0.3f * (span / half), 0.2f);

    // Down from Time 1 to 0.5: at most 0.3 x (current / target).
    auto downPtr = makeDelay(44100.0);
    Wendle_FX_Delay& down = *downPtr;
    runBlock(down, l, r, 64, {1.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    ASSERT_EQ(down.getCurrentDelay(1), span);
    runBlock(down, l, r, 64, {0.5f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    EXPECT_NEAR(down.getCurrentDelay(1), span - 64.0f * 0.3f * (span / half), 1.0f);

    // A short jump is not limited; the delay lands on its target and stays inside the line.
    runBlock(up, l, r, 64, {0.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
    for (int i = 0; i < 4000; ++i)
    {
        runBlock(up, l, r, 64, {0.0f, 0.0f, 1.0f, 1.0f, 0.5f, true});
        ASSERT_GE(up.getCurrentDelay(0), 10.0f);
    }
    EXPECT_NEAR(up.getCurrentDelay(0), 10.0f, 1e-3f);
}

TEST(WendleFxDelay, ClearAndRerateForgetHistoryButKeepTheFade)
{
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    std::vector<float> l(512, 0.3f), r(512, 0.3f);
    run(d, l, r, {0.1f, 0.5f, 1.0f, 1.0f, 0.5f, true});
    ASSERT_EQ(d.getFadeValue(), 1.0f);
    d.clear();
    EXPECT_TRUE(lineIsSilent(d, 0, 0, d.getBufferLength()));
    EXPECT_EQ(d.getCurrentDelay(0), -1.0f);
    EXPECT_EQ(d.getCurrentDryWet(), -1.0f);
    EXPECT_EQ(d.getWritePosition(), 0);
    EXPECT_EQ(d.getFadeValue(), 1.0f);

    run(d, l, r, {0.1f, 0.5f, 1.0f, 1.0f, 0.5f, true});
    d.setSampleRate(96000.0);
    EXPECT_EQ(d.getBufferLength(), 768000);
    EXPECT_TRUE(lineIsSilent(d, 1, 0, d.getBufferLength()));
    EXPECT_EQ(d.getCurrentFeedback(1), -1.0f);
    EXPECT_FLOAT_EQ(d.getRampLimit(), float(4.41 / 96000.0));
    EXPECT_EQ(d.getFadeValue(), 1.0f);

    // The constructor's own rate is kept as it came (a rate below 1000 Hz ramps by 0.0001).
    Wendle_FX_Delay low(1000.0);
    EXPECT_EQ(low.getBufferLength(), 8000);
    EXPECT_EQ(low.getRampLimit(), 0.0001f);

    // A rate that leaves no room for the shortest delay still gets a usable line.
    Wendle_FX_Delay none(0.0);
    float l1[8] = {1.0f}, r1[8] = {};
    runBlock(none, l1, r1, 8, {1.0f, 0.5f, 0.5f, 1.0f, 0.5f, true});
    EXPECT_GE(none.getBufferLength(), 16);
    EXPECT_TRUE(std::isfinite(l1[7]));
}

TEST(WendleFxDelay, ZeroSampleBlockChangesNoAudio)
{
    auto dPtr = makeDelay(44100.0);
    Wendle_FX_Delay& d = *dPtr;
    float l[1] = {0.7f}, r[1] = {0.7f};
    runBlock(d, l, r, 0, {0.2f, 0.5f, 1.0f, 1.0f, 0.5f, true});
    EXPECT_EQ(l[0], 0.7f);
    EXPECT_EQ(d.getWritePosition(), 0);
    EXPECT_FLOAT_EQ(d.getFadeValue(), 0.005f); // the fade-in has been started
}

// The fault classes, over the rates and the sub-block sizes the unit hands on: NaN and
// infinite input, silence, and no allocation while processing.
TEST(WendleFxDelay, FaultClassTable)
{
    const int sizes[] = {1, 2, 3, 17, 63, 64};
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        for (int block : sizes)
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
            const DelayParams p{0.08f, 0.3f, 0.7f, 0.9f, 0.3f, true};
            auto dPtr = makeDelay(rate);
            Wendle_FX_Delay& d = *dPtr;
            const size_t n = 12000;
            std::vector<float> l(n), r(n);
            for (size_t i = 0; i < n; ++i)
                l[i] = r[i] = 0.5f * std::sin(0.03f * float(i));
            // A burst of NaN and infinity, then silence.
            for (size_t i = 2000; i < 2010; ++i)
                l[i] = std::numeric_limits<float>::quiet_NaN();
            r[2005] = std::numeric_limits<float>::infinity();
            std::fill(l.begin() + 4000, l.end(), 0.0f);
            std::fill(r.begin() + 4000, r.end(), 0.0f);

            {
                testsupport::AllocCounter allocs;
                run(d, l, r, p, block);
                EXPECT_EQ(allocs.count(), 0u);
            }
            for (size_t i = 0; i < n; ++i)
            {
                const bool bad = (i >= 2000 && i < 2010);
                if (!bad)
                {
                    ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
                }
            }
            // The burst does not stay in the lines; silence decays to exact zeros.
            for (int c = 0; c < 2; ++c)
            {
                const float* line = d.getLine(c);
                for (int i = 0; i < d.getBufferLength(); ++i)
                    ASSERT_TRUE(std::isfinite(line[i]));
            }
            EXPECT_EQ(l[n - 1], 0.0f);
            EXPECT_EQ(r[n - 1], 0.0f);
        }
    }
}

// With constant parameters the sub-block sizes do not change the result.
TEST(WendleFxDelay, SubBlockSizesGiveTheSameSignal)
{
    const DelayParams p{0.2f, 0.4f, 0.6f, 1.0f, 0.2f, true};
    std::vector<float> refL(3000), refR(3000);
    for (size_t i = 0; i < refL.size(); ++i)
    {
        refL[i] = std::sin(0.02f * float(i));
        refR[i] = std::cos(0.013f * float(i));
    }
    const std::vector<float> inL = refL, inR = refR;
    auto refPtr = makeDelay(48000.0);
    Wendle_FX_Delay& ref = *refPtr;
    run(ref, refL, refR, p, 64);
    for (int block : {1, 5, 33})
    {
        auto dPtr = makeDelay(48000.0);
        Wendle_FX_Delay& d = *dPtr;
        std::vector<float> l = inL, r = inR;
        run(d, l, r, p, block);
        EXPECT_EQ(l, refL) << block;
        EXPECT_EQ(r, refR) << block;
    }
}

// Dry/Wet moving inside blocks. The block-end value is the target, the mix steps toward it by
// (target - mix) / count per sample, at most the ramp limit; the gains start from the two-segment
// law at the block's first mix and then move by twice the mix step each sample, wet up and dry
// down, unclamped. At Time 0 and Feedback 0 the delayed signal is the input 10 samples back, so
// the output is known sample by sample.
TEST(WendleFxDelay, DryWetMovingWithinBlocksFollowsItsPerSampleSteps)
{
    struct Case
    {
        const char* name;
        float from, to; // the Dry/Wet curve, ramped linearly over the moving blocks
        int blocks;
        int block; // samples per call
    };
    const Case cases[] = {
        {"slow rise below the ramp limit", 0.30f, 0.31f, 4, 64},
        {"jump limited to the ramp limit", 0.20f, 0.80f, 6, 64},
        {"falling", 0.90f, 0.10f, 5, 37},
        {"across the middle, gains unclamped", 0.45f, 0.55f, 8, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dPtr = makeDelay(44100.0);
        Wendle_FX_Delay& d = *dPtr;
        const double rampLimit = 4.41 / 44100.0;
        ASSERT_FLOAT_EQ(d.getRampLimit(), float(rampLimit));

        const int settle = 256; // past the 200-sample fade-in
        const int total = settle + c.blocks * c.block;
        std::vector<float> inL(static_cast<size_t>(total)), inR(static_cast<size_t>(total));
        for (int i = 0; i < total; ++i)
        {
            inL[size_t(i)] = 0.5f * std::sin(0.031f * float(i));
            inR[size_t(i)] = 0.4f * std::cos(0.017f * float(i)) - 0.1f;
        }
        std::vector<float> l = inL, r = inR;
        for (int pos = 0; pos < settle; pos += 64)
            runBlock(d, l.data() + pos, r.data() + pos, 64, {0.0f, 0.0f, c.from, 1.0f, 0.5f, true});
        ASSERT_EQ(d.getFadeValue(), 1.0f);
        ASSERT_EQ(d.getCurrentDelay(0), 10.0f);

        double mix = c.from;
        const float zero[64] = {};
        float send[64], balance[64];
        std::fill(std::begin(send), std::end(send), 1.0f);
        std::fill(std::begin(balance), std::end(balance), 0.5f);
        for (int b = 0; b < c.blocks; ++b)
        {
            const int start = settle + b * c.block;
            float dryWet[64];
            for (int k = 0; k < c.block; ++k)
            {
                const float u = float(b * c.block + k + 1) / float(c.blocks * c.block);
                dryWet[k] = c.from + (c.to - c.from) * u;
            }
            float* bl = l.data() + start;
            float* br = r.data() + start;
            d.process(bl, br, zero, 0, zero, 0, dryWet, 1, send, 0, balance, true, c.block);

            const double inc =
                std::clamp((double(dryWet[c.block - 1]) - mix) / c.block, -rampLimit, rampLimit);
            double wet = std::clamp(2.0 * mix, 0.0, 1.0);
            double dry = std::clamp(2.0 - 2.0 * mix, 0.0, 1.0);
            for (int k = 0; k < c.block; ++k)
            {
                const size_t i = size_t(start + k);
                const double expL = double(inL[i - 10]) * wet + double(inL[i]) * dry;
                const double expR = double(inR[i - 10]) * wet + double(inR[i]) * dry;
                ASSERT_NEAR(bl[k], expL, 1e-5) << "block " << b << " sample " << k;
                ASSERT_NEAR(br[k], expR, 1e-5) << "block " << b << " sample " << k;
                mix += inc;
                wet += 2.0 * inc;
                dry -= 2.0 * inc;
            }
            // The module steps in single precision; over a few blocks that drifts by a few ulps.
            EXPECT_NEAR(d.getCurrentDryWet(), mix, 1e-5) << "block " << b;
        }
    }
}
