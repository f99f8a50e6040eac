// The simple distortion: its shaper's limits, silence, clipping through the whole chain and the
// harmonics that the drive brings.
#include "dsp/shaping/dist1/DistoSimple.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

using mfx::pi::dist1::DistoSimple;
using namespace testsupport;

constexpr double rate = 48000;

// Normalised value of a drive gain (logarithmic from 0.1 to 1000).
float gainNrm(double g)
{
    return float(std::log(g / 0.1) / std::log(10000.0));
}

struct Rig
{
    mfx::PluginPoolHostMini host;
    DistoSimple fx{host};
    EffectRunner run{fx};
    Rig()
    {
        int latency = 0;
        fx.reset(rate, 64, latency);
    }
};

TEST(DistoSimple, ChannelHoldsItsTwoResamplersAlone)
{
    // Built, never sized: the two resampler states are all it holds, and all it gives back.
    const long live = liveAllocationCount();
    {
        const mfx::pi::dist1::DistoSimpleChannel c;
        EXPECT_EQ(liveAllocationCount(), live + 2);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c.upspl.get()) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c.dwspl.get()) % 16, 0u);
        EXPECT_TRUE(c.work.empty() && c.env.empty());
    }
    EXPECT_EQ(liveAllocationCount(), live);
    // The downsampler's holder fails: the upsampler's is given back and the failure passes on.
    {
        FailingAllocation fail(1);
        EXPECT_THROW(mfx::pi::dist1::DistoSimpleChannel c, std::bad_alloc);
        EXPECT_TRUE(fail.failed());
    }
    EXPECT_EQ(liveAllocationCount(), live);
}

TEST(DistoSimple, ShaperLimitsAndZero)
{
    float v[] = {10.0f, 0.2f, -0.2f, -10.0f, 0.0f};
    DistoSimple::shapeBlock(v, 5);
    EXPECT_NEAR(v[0], 0.0861f, 1e-4f);
    EXPECT_NEAR(v[1], 0.0861f, 1e-4f);
    EXPECT_NEAR(v[2], -0.0875f, 1e-6f);
    EXPECT_NEAR(v[3], -0.0875f, 1e-6f);
    EXPECT_NEAR(v[4], 0.0f, 1e-8f);
}

TEST(DistoSimple, SilenceStaysSilent)
{
    FlushToZero ftz;
    Rig r;
    const Signal out = r.run.run(Signal(9600, 0.0f), 1, 1, 64)[0];
    for (float v : out)
        ASSERT_LT(std::fabs(v), 1e-7f);
}

TEST(DistoSimple, LoudInputsClipAtTheShapersLimits)
{
    FlushToZero ftz;
    Rig r;
    r.run.set(DistoSimple::paramGain, gainNrm(100));
    const Signal out = r.run.run(sineWave(100, rate, 24000, 0.5), 1, 1, 64)[0];
    // The plateaus of the clipped wave, past the ramps and the high-pass's settling.
    std::vector<float> hi, lo;
    for (size_t i = 4800; i < out.size(); ++i)
    {
        if (out[i] > 0.07f)
            hi.push_back(out[i]);
        if (out[i] < -0.07f)
            lo.push_back(out[i]);
    }
    ASSERT_GT(hi.size(), 1000u);
    ASSERT_GT(lo.size(), 1000u);
    std::nth_element(hi.begin(), hi.begin() + long(hi.size() / 2), hi.end());
    std::nth_element(lo.begin(), lo.begin() + long(lo.size() / 2), lo.end());
    // The DC blocker takes out the mean of the unequal half-waves: the plateaus keep the
    // distance between the limits.
    EXPECT_NEAR(hi[hi.size() / 2] - lo[lo.size() / 2], 0.0861f + 0.0875f, 2e-3f);
}

TEST(DistoSimple, HarmonicsOfA200HzSineRiseWithTheGain)
{
    FlushToZero ftz;
    double previous = -1;
    for (double g : {0.3, 1.0, 3.0, 10.0})
    {
        Rig r;
        r.run.set(DistoSimple::paramGain, gainNrm(g));
        // Without the bias, whose rectified envelope adds a second harmonic at every gain.
        r.run.set(DistoSimple::paramBias, 0.5f);
        const Signal out = r.run.run(sineWave(200, rate, 19200, 0.02), 1, 1, 64)[0];
        const size_t from = 9600, len = 9600; // 40 whole periods
        const double h1 = std::abs(toneAt(out, from, len, 200, rate));
        double hs = 0;
        for (int h = 2; h <= 6; ++h)
            hs += std::norm(toneAt(out, from, len, 200.0 * h, rate));
        const double thd = std::sqrt(hs) / h1;
        EXPECT_GT(thd, previous * 1.5) << "gain " << g;
        previous = thd;
    }
}

} // namespace
