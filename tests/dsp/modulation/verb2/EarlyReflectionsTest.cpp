// The plate reverb's rings and early reflections: exact ring delays at every distance, the
// predelay, the number of reflections, the one-second reach and the stereo depth.
#include "dsp/modulation/verb2/EarlyReflections.h"
#include "dsp/modulation/verb2/DelayRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace mfx::pi::verb2;

namespace
{

std::vector<size_t> nonZeroAt(const std::vector<float>& s)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0.0f)
            at.push_back(i);
    return at;
}

// A ramp through the reflection stage in blocks of `blk`: P and E of the whole signal.
struct Outputs
{
    std::vector<float> p, e;
};

Outputs run(EarlyReflections& er, const std::vector<float>& in, int blk)
{
    Outputs r{std::vector<float>(in.size()), std::vector<float>(in.size())};
    for (size_t pos = 0; pos < in.size(); pos += size_t(blk))
    {
        const int n = int(std::min(size_t(blk), in.size() - pos));
        er.process(er.bufP(), er.bufE(), in.data() + pos, n);
        std::copy(er.bufP(), er.bufP() + n, r.p.begin() + long(pos));
        std::copy(er.bufE(), er.bufE() + n, r.e.begin() + long(pos));
    }
    return r;
}

} // namespace

// Any delay from 0 to capacity - n reads exactly the sample written that long ago, across
// wraps, with the output written in place of the input.
TEST(DelayRing, WriteThenReadIsExactUpToTheCapacity)
{
    DelayRing ring;
    ring.setMaxDelay(1000);
    ASSERT_EQ(ring.getCapacity(), 2048); // above 1000 + 63
    for (int delay : {0, 1, 5, 63, 64, 1000, 2048 - 64})
    {
        ring.clearBuffers();
        ring.setDelay(delay);
        float t = 1;
        for (int blk = 0; blk < 100; ++blk)
        {
            const int n = 1 + (blk * 37) % 64;
            std::vector<float> buf(static_cast<size_t>(n));
            for (float& x : buf)
                x = t++;
            const float first = buf[0];
            ring.writeThenRead(buf.data(), buf.data(), n);
            for (int k = 0; k < n; ++k)
            {
                const float expected = first + float(k) - float(delay);
                ASSERT_EQ(buf[size_t(k)], expected < 1 ? 0.0f : expected) << delay << " " << k;
            }
        }
        std::vector<float> back(10);
        ring.readBack(back.data(), 10 + delay, 10);
        EXPECT_EQ(back[9], t - 1 - float(delay)) << delay;
    }
}

TEST(EarlyReflections, PredelayTapsAndReach)
{
    for (double fs : {44100.0, 192000.0})
    {
        SCOPED_TRACE(fs);
        EarlyReflections er;
        er.reset(fs, 64);
        std::vector<float> in(size_t(fs) + 200, 0.0f);
        in[3] = 1.0f;

        // Predelay 0 and no taps: P is the input sample for sample, E silent.
        er.setTaps(0, 0, 0.25, 0.1, 1.0);
        er.setPredelay(0);
        Outputs r = run(er, in, 64);
        EXPECT_EQ(r.p, in);
        EXPECT_TRUE(nonZeroAt(r.e).empty());

        // Ten taps give ten reflections, also after thirty; all after the predelay.
        er.clearBuffers();
        er.setTaps(0, 30, 0.25, 0.1, 1.0);
        er.setTaps(0, 10, 0.25, 0.1, 1.0);
        er.setPredelay(100);
        r = run(er, in, 17);
        EXPECT_EQ(nonZeroAt(r.p), std::vector<size_t>{103});
        const auto at = nonZeroAt(r.e);
        ASSERT_EQ(at.size(), 10u);
        for (int t = 0; t < 10; ++t)
            EXPECT_EQ(at[size_t(t)], size_t(103 + er.getTap(t).position)) << t;
        // The envelope falls to the decay at the end of the span.
        EXPECT_EQ(er.getTap(9).position, int(std::lround(0.25 * fs)));

        // Half a second of span after half a second of predelay: the last reflection comes
        // exactly one second after the sound.
        er.clearBuffers();
        er.setTaps(1, 50, 0.5, 1.0, 1.0);
        er.setPredelay(int(std::lround(0.5 * fs)));
        r = run(er, in, 64);
        EXPECT_EQ(nonZeroAt(r.e).back(), size_t(3 + std::lround(fs)));
    }
}

// Stereo depth 1 keeps the channels' patterns apart; 0 copies the left one; a right channel
// with more taps keeps its own beyond the left's, scaled by the depth.
TEST(EarlyReflections, StereoDepthBlendsTheRightTapsIntoTheLeft)
{
    EarlyReflections left, right;
    for (EarlyReflections* e : {&left, &right})
        e->reset(48000.0, 64);
    left.setTaps(0, 16, 0.25, 0.1, 1.0);
    for (double depth : {1.0, 0.0})
    {
        right.setTaps(1, 16, 0.25, 0.1, 1.0);
        right.blendWith(left, depth);
        EXPECT_EQ(right.getNbrTaps(), 16);
        int same = 0;
        for (int t = 0; t < 16; ++t)
            same += right.getTap(t).position == left.getTap(t).position &&
                    std::fabs(right.getTap(t).gain - left.getTap(t).gain) < 1e-6f;
        EXPECT_EQ(same, depth == 0.0 ? 16 : 0) << depth;
    }
    EarlyReflections wide;
    wide.reset(48000.0, 64);
    wide.setTaps(1, 20, 0.25, 0.1, 1.0);
    const float own = wide.getTap(18).gain;
    wide.blendWith(left, 0.5);
    EXPECT_EQ(wide.getNbrTaps(), 20);
    EXPECT_EQ(wide.getTap(18).gain, own * 0.5f);
}

// The output high-pass: nothing of a constant is left, a 1 kHz tone passes.
TEST(EarlyReflections, OutputHighPassBlocksAConstantAndPassesTheBand)
{
    OutputHighPass hp;
    hp.setSampleFreq(48000.0);
    std::vector<float> dc(48000, 1.0f);
    hp.process(dc.data(), int(dc.size()));
    EXPECT_LT(std::fabs(dc.back()), 1e-4f);
    hp.clearBuffers();
    std::vector<float> tone(9600);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0));
    hp.process(tone.data(), int(tone.size()));
    float peak = 0;
    for (size_t i = 4800; i < tone.size(); ++i)
        peak = std::max(peak, std::fabs(tone[i]));
    EXPECT_NEAR(peak, 1.0f, 0.01f);
}
