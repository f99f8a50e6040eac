// The tone stage: its analog prototype from the knobs, and the digital response against that
// prototype under the bilinear map pre-warped at the mid frequency.
#include "dsp/shaping/dtone1/DistTone.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{

using mfx::pi::dtone1::DistTone;
using namespace testsupport;

TEST(DistTone, PrototypeFromTheKnobs)
{
    // Tone 1: the taper gives 1, num0 is 13600 and num1 loses its tone term; the mid boost
    // spans b from -0.2 to 1.
    const struct
    {
        float tone, mid, num0, num1, num2, den1;
    } cases[] = {
        {0.5f, 0.0f, 0.38f * 40000 + 13600, 1.8f * 4598.704f + 0.38f * 1026.08f, 1143.0157f * 0.62f,
         0.8f * 12645.546f},
        {1.0f, -1.0f, 13600, 0.6f * 4598.704f, 1143.0157f, 1.1f * 12645.546f},
        {0.0f, 1.0f, 53600, 3 * 4598.704f + 1026.08f, 0, 0.5f * 12645.546f},
    };
    for (const auto& c : cases)
    {
        const DistTone::Prototype p = DistTone::prototype(c.tone, c.mid);
        EXPECT_NEAR(p.num[0], c.num0, 0.05f) << c.tone << " " << c.mid;
        EXPECT_NEAR(p.num[1], c.num1, 0.05f) << c.tone << " " << c.mid;
        EXPECT_NEAR(p.num[2], c.num2, 0.05f) << c.tone << " " << c.mid;
        EXPECT_NEAR(p.den[1], c.den1, 0.05f) << c.tone << " " << c.mid;
        EXPECT_EQ(p.den[0], 33600.0f);
        EXPECT_EQ(p.den[2], 819.2734375f);
    }
}

std::complex<double> analog(const DistTone::Prototype& p, double w)
{
    const std::complex<double> s(0.0, w);
    return (double(p.num[2]) * s * s + double(p.num[1]) * s + double(p.num[0])) /
           (double(p.den[2]) * s * s + double(p.den[1]) * s + double(p.den[0]));
}

TEST(DistTone, ResponseIsThePrototypeUnderTheBilinearMapAtTheMidFrequency)
{
    const double rate = 48000;
    const struct
    {
        float toneNrm, midNrm;
    } settings[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {0.1f, 0.0f}};
    for (const auto& set : settings)
    {
        mfx::PluginPoolHostMini host;
        DistTone fx(host);
        int latency = -1;
        fx.reset(rate, 64, latency);
        EXPECT_EQ(latency, 0);
        EffectRunner run(fx);
        run.set(DistTone::paramTone, set.toneNrm);
        run.set(DistTone::paramMid, set.midNrm);
        // Past the 10 ms ramps, then an impulse.
        run.run(Signal(2048, 0.0f), 1, 1, 64);
        Signal imp(16384, 0.0f);
        imp[0] = 1;
        const Signal h = run.run(imp, 1, 1, 64)[0];

        const DistTone::Prototype& p = fx.getPrototype();
        double dc = 0;
        for (float v : h)
            dc += v;
        EXPECT_NEAR(dc, p.num[0] / p.den[0], 1e-3);
        if (set.toneNrm == 0.5f && set.midNrm == 0.5f)
        {
            EXPECT_NEAR(dc, 0.857, 5e-4); // the defaults
        }

        const double k = 1.0 / std::tan(M_PI * fx.getMidFreq() / rate);
        for (double f = 50; f <= 10000; f *= 1.25)
        {
            std::complex<double> acc = 0;
            for (size_t n = 0; n < h.size(); ++n)
                acc += double(h[n]) * std::polar(1.0, -2 * M_PI * f * double(n) / rate);
            const double want = std::abs(analog(p, k * std::tan(M_PI * f / rate)));
            EXPECT_NEAR(decibels(std::abs(acc)), decibels(want), 0.1)
                << f << " Hz, tone " << set.toneNrm << " mid " << set.midNrm;
        }
    }
}

} // namespace
