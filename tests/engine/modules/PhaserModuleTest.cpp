#include "engine/modules/PhaserModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
struct Settings
{
    float position = 0.3f;
    float feedback = 0.0f;
    float balance = 0.5f;
    float dryWet = 1.0f;
};

void run(PhaserModule& p, std::vector<float>& l, std::vector<float>& r, const Settings& s)
{
    for (size_t pos = 0; pos < l.size(); pos += 64)
    {
        const int n = int(std::min<size_t>(64, l.size() - pos));
        p.process(l.data() + pos, r.data() + pos, &s.position, 0, &s.feedback, 0, &s.balance, 0,
                  &s.dryWet, 0, 1.0f, true, n);
    }
}

// The impulse responses of both channels once the mix has settled at its target.
std::pair<std::vector<float>, std::vector<float>> impulseResponse(const Settings& s,
                                                                  double rate = 44100.0)
{
    PhaserModule p(rate);
    std::vector<float> l(12000, 0.0f), r(12000, 0.0f);
    run(p, l, r, s);
    l.assign(8192, 0.0f);
    r.assign(8192, 0.0f);
    l[0] = r[0] = 1.0f;
    run(p, l, r, s);
    return {l, r};
}

double magnitudeAt(const std::vector<float>& h, double hz, double rate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * M_PI * hz / rate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += double(h[n]) * std::polar(1.0, -w * double(n));
    return std::abs(sum);
}
} // namespace

// Wet at Feedback 0 the output is input + chain, so the lowest notch lies where each of the six
// identical sections turns the phase by 30 degrees (180 in all).
TEST(PhaserModule, LowestNotchWhereTheSixSectionsTurnHalfACycle)
{
    const double rate = 44100.0;
    for (float position : {0.1f, 0.3f, 0.7f})
    {
        SCOPED_TRACE(position);
        const double w = (5000.0 - 50.0) / 22050.0 * position + 50.0 / 22050.0;
        const double a = (1.0 - w) / (1.0 + w);
        // The section's phase falls from 0 at DC to -180 degrees at half the rate.
        auto phase = [a](double theta)
        {
            const std::complex<double> z = std::polar(1.0, -theta);
            return std::arg((z - a) / (1.0 - a * z));
        };
        double lo = 1e-6, hi = M_PI - 1e-6;
        for (int i = 0; i < 60; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (phase(mid) > -M_PI / 6.0 ? lo : hi) = mid;
        }
        const double expected = lo / (2.0 * M_PI) * rate;

        const auto h = impulseResponse({position}).first;
        // The first minimum of the response, on a 5 Hz grid and then to 0.25 Hz.
        double f = 5.0;
        while (f < rate / 2 && !(magnitudeAt(h, f + 5.0, rate) > magnitudeAt(h, f, rate) &&
                                 magnitudeAt(h, f, rate) < 0.5))
            f += 5.0;
        double best = f, bestMag = magnitudeAt(h, f, rate);
        for (double g = f - 5.0; g <= f + 5.0; g += 0.25)
            if (magnitudeAt(h, g, rate) < bestMag)
            {
                best = g;
                bestMag = magnitudeAt(h, g, rate);
            }
        EXPECT_NEAR(best, expected, expected * 0.03);
        EXPECT_LT(bestMag, 0.05);
    }
}

TEST(PhaserModule, BreakLimitsFollowTheRate)
{
    PhaserModule p(44100.0);
    EXPECT_FLOAT_EQ(p.getLowLimit(), 50.0f / 22050.0f);
    EXPECT_FLOAT_EQ(p.getHighLimit(), 5000.0f / 22050.0f);
    p.setSampleRate(48000.0);
    EXPECT_FLOAT_EQ(p.getLowLimit(), 50.0f / 24000.0f);
    EXPECT_FLOAT_EQ(p.getHighLimit(), 5000.0f / 24000.0f);
    PhaserModule low(1000.0); // below 2000 Hz: taken as 44100 Hz
    EXPECT_EQ(low.getSampleRate(), 44100.0);
}

// Feedback 1 acts as 0.9; L/R 0 with Position 0.5 puts the left sections at the high limit and
// the right ones at the low limit; Dry/Wet 0 passes the input.
TEST(PhaserModule, FeedbackCeilingSpreadAndDryPath)
{
    EXPECT_EQ(impulseResponse({0.3f, 1.0f}).first, impulseResponse({0.3f, 0.9f}).first);

    const auto spread = impulseResponse({0.5f, 0.3f, 0.0f});
    EXPECT_EQ(spread.first, impulseResponse({1.0f, 0.3f}).first);
    EXPECT_EQ(spread.second, impulseResponse({0.0f, 0.3f}).second);

    PhaserModule p(44100.0);
    std::vector<float> l(20000), r(20000);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = std::sin(0.01f * float(i));
    const std::vector<float> in = l;
    run(p, l, r, {0.4f, 0.5f, 0.5f, 0.0f});
    // Exact once faded in; during the fade-in the crossfade of two equal signals rounds.
    EXPECT_TRUE(std::equal(l.begin() + 200, l.end(), in.begin() + 200));
}

// While the mix rests at 0 (as it does from the start until something opens it) the chain stands
// still instead of running unheard. When the mix opens the sections start from silence, not from
// what the voice of the rest would have left in them; the mix rises from 0 by 0.0001 a sample,
// so that difference is scaled down while the sections settle. Against a phaser whose chain ran
// through the rest, as it did before it rested: at most -40 dB of the output's peak in the first
// milliseconds, below -100 dB from 50 ms on, and the same samples once the mix has settled. The
// chain runs again as soon as the mix leaves 0, and until it is back there.
TEST(PhaserModule, ReopenedAfterARestItMeetsOneThatRanThroughIt)
{
    const Settings open{0.3f, 0.5f, 0.4f, 1.0f};
    const Settings rest{0.3f, 0.5f, 0.4f, 0.0f};
    auto voice = [](size_t i)
    { return 0.5f * std::sin(0.031f * float(i)) + 0.2f * std::sin(0.173f * float(i)); };

    PhaserModule rested(44100.0), ran(44100.0);
    for (PhaserModule* p : {&rested, &ran})
    {
        std::vector<float> a(256, 0.3f), b(256, 0.3f); // past the fade-in
        run(*p, a, b, rest);
    }
    std::vector<float> l(44100), r(44100);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = voice(i);
    run(rested, l, r, rest);
    // The chain running unheard, as the module's loop ran it with the mix at 0.
    const float h = 0.5f - rest.balance;
    for (size_t i = 0; i < l.size(); ++i)
    {
        float a = voice(i), b = voice(i);
        ran.allpassStage(&a, &b, std::clamp(h + rest.position, 0.0f, 1.0f),
                         std::clamp(rest.position - h, 0.0f, 1.0f), rest.feedback, 0.0f);
    }

    const size_t n = 24255; // 0.55 s
    std::vector<float> restedL(n), restedR(n), ranL(n), ranR(n);
    for (size_t i = 0; i < n; ++i)
        restedL[i] = restedR[i] = ranL[i] = ranR[i] = voice(l.size() + i);
    run(rested, restedL, restedR, open);
    run(ran, ranL, ranR, open);
    float peak = 0.0f, first = 0.0f, from50ms = 0.0f, settled = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        peak = std::max(peak, std::fabs(ranL[i]));
        const float d = std::max(std::fabs(restedL[i] - ranL[i]), std::fabs(restedR[i] - ranR[i]));
        first = std::max(first, d);
        if (i >= 2205)
            from50ms = std::max(from50ms, d);
        if (i >= 22050)
            settled = std::max(settled, d);
    }
    ASSERT_GT(peak, 0.3f);
    EXPECT_GT(first, 0.0f); // the sections did start elsewhere
    EXPECT_LT(first, 0.01f * peak);
    EXPECT_LT(from50ms, 1e-5f * peak);
    EXPECT_EQ(settled, 0.0f);

    // Closed again, the chain fades out with the mix (0.56 at 100 ms) instead of stopping.
    std::vector<float> closingL(4410), closingR(4410);
    for (size_t i = 0; i < closingL.size(); ++i)
        closingL[i] = closingR[i] = voice(l.size() + n + i);
    run(rested, closingL, closingR, rest);
    float heard = 0.0f;
    for (size_t i = 3969; i < closingL.size(); ++i)
        heard = std::max(heard, std::fabs(closingL[i] - voice(l.size() + n + i)));
    EXPECT_GT(heard, 0.05f * peak);
}
