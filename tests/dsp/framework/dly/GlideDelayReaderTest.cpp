// The reader with glide or crossfade, on a line fed with a ramp (sample i holds the value i): the
// Hermite interpolator reproduces a ramp exactly, so each output sample tells the delay it was
// read at, to the precision of a float.
#include "dsp/framework/dly/GlideDelayReader.h"
#include "dsp/framework/dly/DelayLine.h"
#include "dsp/framework/dly/Interpolators.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mfx::dsp::dly;

namespace
{

constexpr double fs = 44100.0;

struct Rig
{
    Rig()
    {
        line.setInterpolator(interp);
        line.setSampleFreq(fs);
        line.setMaxDelayTime(0.1);
        reader.setDelayLine(line);
        reader.setTmpBuffer(tmp.data(), int(tmp.size()));
        reader.setDelayTime(0.010, 0);
        reader.jumpToTarget();
        // Enough history for every delay the tests read.
        run(4096);
    }

    // Reads n samples, then writes the next n values of the ramp; returns what was read.
    std::vector<float> run(int n)
    {
        std::vector<float> out(static_cast<size_t>(n)), in(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            in[size_t(i)] = float(written + i);
        reader.readBlock(out.data(), n);
        line.pushBlock(in.data(), n);
        first = written;
        written += n;
        return out;
    }

    // The delay in samples at which output i of the last run was read.
    double delayOf(const std::vector<float>& out, int i) const
    {
        return double(first + i) - double(out[size_t(i)]);
    }

    InterpolatorHermite43 interp;
    DelayLine line;
    GlideDelayReader reader;
    std::vector<float> tmp = std::vector<float>(1024);
    int written = 0;
    int first = 0;
};

} // namespace

TEST(GlideDelayReader, WithoutTransitionReadsTheCurrentDelay)
{
    Rig r;
    const auto out = r.run(300);
    for (int i = 0; i < 300; ++i)
        ASSERT_NEAR(r.delayOf(out, i), 441.0, 1e-3) << i;
}

// 10 ms to 12 ms over 64 samples needs a read speed of 1 - 88.2 / 64 = -0.378: a glide. Over 8
// samples it would need about -10: a crossfade of 256 samples instead.
TEST(GlideDelayReader, GlidesWithinTheSpeedRangeElseCrossfades)
{
    Rig glide;
    glide.reader.requestDelayTime(0.012, 64);
    EXPECT_TRUE(glide.reader.isTransitioning());
    EXPECT_FALSE(glide.reader.isCrossfading());
    auto out = glide.run(64);
    for (int i = 1; i < 64; ++i)
        ASSERT_NEAR(out[size_t(i)] - out[size_t(i - 1)], 1.0 - 88.2 / 64.0, 1e-3) << i;
    EXPECT_NEAR(glide.delayOf(out, 63), 441.0 + 88.2 * 63.0 / 64.0, 1e-2);
    EXPECT_FALSE(glide.reader.isTransitioning());
    out = glide.run(64);
    EXPECT_NEAR(glide.delayOf(out, 0), 529.2, 1e-2);

    Rig fade;
    fade.reader.requestDelayTime(0.012, 8);
    EXPECT_TRUE(fade.reader.isCrossfading());
    EXPECT_EQ(fade.reader.getTransitionLen(), 256);
    // Blocks that do not divide the crossfade: the mix runs on where the last one stopped.
    std::vector<float> all;
    for (int n : {100, 100, 100})
    {
        const auto blk = fade.run(n);
        for (int i = 0; i < n; ++i)
        {
            const int k = int(all.size());
            const double t = double(fade.first + i);
            const double g = k < 256 ? double(k) / 256.0 : 1.0;
            ASSERT_NEAR(blk[size_t(i)], (1 - g) * (t - 441.0) + g * (t - 529.2), 2e-2) << k;
            all.push_back(blk[size_t(i)]);
        }
    }
    EXPECT_FALSE(fade.reader.isTransitioning());
}

TEST(GlideDelayReader, LengthZeroAlwaysCrossfades)
{
    Rig r;
    r.reader.requestDelayTime(0.010, 0); // even to the same delay
    EXPECT_TRUE(r.reader.isCrossfading());
    EXPECT_EQ(r.reader.getTransitionLen(), 256);
}

// A request during a crossfade waits for its end, then starts as a glide over what is left of
// its length (counted from the request), or as a new crossfade.
TEST(GlideDelayReader, RequestDuringACrossfadeWaitsForItsEnd)
{
    struct Case
    {
        int len;
        bool glides;
    } cases[] = {{300, true}, {0, false}};
    for (const Case c : cases)
    {
        Rig r;
        r.reader.requestDelayTime(0.012, 0);
        r.run(10);
        r.reader.requestDelayTime(0.0121, c.len);
        EXPECT_TRUE(r.reader.isRequestPending());
        EXPECT_DOUBLE_EQ(r.reader.getTargetTime(), 0.012);
        auto out = r.run(246); // the rest of the first crossfade
        EXPECT_NEAR(r.delayOf(out, 245), 529.2 * 255 / 256 + 441.0 / 256, 2e-2);
        EXPECT_FALSE(r.reader.isRequestPending());
        EXPECT_DOUBLE_EQ(r.reader.getTargetTime(), 0.0121);
        EXPECT_EQ(r.reader.isCrossfading(), !c.glides) << c.len;
        EXPECT_EQ(r.reader.getTransitionLen(), c.glides ? 300 - 246 : 256) << c.len;
    }
}

TEST(GlideDelayReader, JumpToTargetTakesTheQueuedRequestAndClipsTimes)
{
    Rig r;
    r.reader.requestDelayTime(0.012, 0);
    r.run(10);
    r.reader.requestDelayTime(0.5, 0); // beyond the line
    r.reader.jumpToTarget();
    EXPECT_FALSE(r.reader.isTransitioning());
    EXPECT_FALSE(r.reader.isRequestPending());
    EXPECT_DOUBLE_EQ(r.reader.getCurrentTime(), r.line.getMaxDelayTime());
    r.reader.setDelayTime(0.0, 0);
    r.reader.jumpToTarget();
    EXPECT_DOUBLE_EQ(r.reader.getCurrentTime(), r.line.getMinDelayTime());
}
