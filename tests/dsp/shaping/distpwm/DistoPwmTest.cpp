// The pulse-width distortion: one pulse of the set width per period of the input, and silence.
#include "dsp/shaping/distpwm/DistoPwm.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::distpwm::DistoPwm;
using namespace testsupport;

constexpr double rate = 48000;

TEST(DistoPwm, OnePulseOfTheWidthPerPeriod)
{
    FlushToZero ftz;
    const struct
    {
        double hz, width; // width in seconds
        double period;    // of the output, in samples
        double high;      // samples per pulse
    } cases[] = {
        {100, 0.00025, 480, 12},
        {100, 0.001, 480, 48},
        {300, 0.0005, 160, 24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hz);
        mfx::PluginPoolHostMini host;
        DistoPwm fx(host);
        int latency = -1;
        fx.reset(rate, 64, latency);
        EXPECT_EQ(latency, 0);
        EffectRunner run(fx);
        run.set(DistoPwm::paramWidth,
                float(fx.getDesc().getParamInfo(0, DistoPwm::paramWidth).convNatToNrm(c.width)));
        const Signal out = run.run(sineWave(c.hz, rate, 48000, 0.3), 1, 1, 64)[0];
        EXPECT_NEAR(fx.getWidthSpl(), c.width * rate, 1e-3);
        // Past the high-pass's settling: the pulses are the runs above the middle level.
        const size_t from = 24000;
        const auto [lo, hi] = std::minmax_element(out.begin() + long(from), out.end());
        const float mid = 0.5f * (*lo + *hi);
        std::vector<size_t> rises;
        size_t highSpl = 0;
        for (size_t i = from; i < out.size(); ++i)
        {
            if (out[i] > mid)
                ++highSpl;
            if (out[i] > mid && out[i - 1] <= mid)
                rises.push_back(i);
        }
        ASSERT_GE(rises.size(), 10u);
        for (size_t k = 1; k < rises.size(); ++k)
            EXPECT_NEAR(double(rises[k] - rises[k - 1]), c.period, 1.0);
        EXPECT_NEAR(double(highSpl) / double(out.size() - from) * c.period, c.high, 0.5);
    }
}

TEST(DistoPwm, SilenceGivesSilenceOnceTheHighPassSettles)
{
    FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    DistoPwm fx(host);
    int latency = 0;
    fx.reset(rate, 64, latency);
    EffectRunner run(fx);
    const Signal out = run.run(Signal(48000, 0.0f), 1, 1, 64)[0];
    EXPECT_LT(std::fabs(out.back()), 1e-4f);
    EXPECT_GT(std::fabs(out[10]), 0.1f); // the generator's first step, then no crossing
}

} // namespace
