#include "engine/modules/FlangerChorusModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct Settings
{
    float position = 0.5f;
    float feedback = 0.0f;
    float balance = 0.5f;
    float dryWet = 1.0f;
    float sign = 1.0f;
};

// Runs the whole of l and r in 64-sample sub-blocks with constant parameters.
void run(FlangerChorusModule& f, std::vector<float>& l, std::vector<float>& r, const Settings& s)
{
    for (size_t pos = 0; pos < l.size(); pos += 64)
    {
        const int n = int(std::min<size_t>(64, l.size() - pos));
        f.process(l.data() + pos, r.data() + pos, &s.position, 0, &s.feedback, 0, &s.dryWet, 0,
                  &s.balance, 0, s.sign, true, n);
    }
}

// A flanger at 44.1 kHz, wet only and settled (the mix takes 10,000 samples to rise), then an
// impulse into both channels: the two impulse responses.
struct ImpulseResponse
{
    explicit ImpulseResponse(const Settings& s, size_t length = 512)
    {
        std::vector<float> settle(12000, 0.0f), settleR(12000, 0.0f);
        run(flanger, settle, settleR, s);
        left.assign(length, 0.0f);
        right.assign(length, 0.0f);
        left[0] = right[0] = 1.0f;
        run(flanger, left, right, s);
    }
    // Sum and centre of a channel's response within [from, to).
    static std::pair<double, double> echo(const std::vector<float>& h, int from, int to)
    {
        double sum = 0.0, moment = 0.0;
        for (int i = from; i < to; ++i)
        {
            sum += h[size_t(i)];
            moment += double(h[size_t(i)]) * i;
        }
        return {sum, sum != 0.0 ? moment / sum : -1.0};
    }
    FlangerChorusModule flanger{44100.0};
    std::vector<float> left, right;
};
} // namespace

// The delay is the position times the range plus the minimum plus one sample, 23 to 111 samples
// at 44.1 kHz; the cubic read puts the echo's centre on the fractional delay.
TEST(FlangerChorusModule, ImpulseReturnsAfterThePositionsDelay)
{
    struct Case
    {
        float position;
        double delay;
    };
    const double minimum = 0.0005 * 44100.0;
    const double range = 0.0025 * 44100.0 - minimum;
    for (const Case& c : {Case{0.0f, 0.001 * range + minimum + 1.0},
                          Case{0.5f, 0.5 * range + minimum + 1.0}, Case{1.0f, 111.25}})
    {
        ImpulseResponse h({c.position});
        // The settled mix steps around 1 by at most 0.0001, so the input stays within that.
        const auto e = ImpulseResponse::echo(h.left, 1, 200);
        EXPECT_NEAR(e.first, 1.0, 1e-4) << c.position;
        EXPECT_NEAR(e.second, c.delay, 1e-3) << c.position;
        EXPECT_EQ(h.left, h.right);
        EXPECT_LT(std::fabs(h.left[0]), 1e-4f); // wet only
    }
}

// L/R 0 with Position 0.5 puts the left delay at the maximum and the right one at the minimum.
TEST(FlangerChorusModule, BalanceSpreadsThePositions)
{
    ImpulseResponse h({0.5f, 0.0f, 0.0f});
    EXPECT_NEAR(ImpulseResponse::echo(h.left, 1, 200).second, 111.25, 1e-3);
    EXPECT_NEAR(ImpulseResponse::echo(h.right, 1, 200).second, 0.001 * 88.2 + 22.05 + 1.0, 1e-3);
}

// Feedback above 0.95 behaves as 0.95; the inverted sign flips what enters the lines, feedback
// included, so successive echoes alternate in polarity.
TEST(FlangerChorusModule, FeedbackIsLimitedAndInversionAlternates)
{
    ImpulseResponse most({0.0f, 1.0f}, 2048), limit({0.0f, 0.95f}, 2048);
    EXPECT_EQ(most.left, limit.left);
    const double d = 0.001 * 88.2 + 22.05 + 1.0;
    // Each pass spreads an echo over three more samples of the cubic read.
    auto echo = [d](const std::vector<float>& h, int n)
    { return ImpulseResponse::echo(h, int(n * d) - 2 * n, int(n * d) + 3 * n + 1); };
    EXPECT_NEAR(echo(limit.left, 2).first, 0.95, 1e-3);

    ImpulseResponse inverted({0.0f, 0.5f, 0.5f, 1.0f, -1.0f}, 2048);
    EXPECT_NEAR(echo(inverted.left, 1).first, -1.0, 1e-3);
    EXPECT_NEAR(echo(inverted.left, 2).first, 0.5, 1e-3);
    EXPECT_NEAR(echo(inverted.left, 3).first, -0.25, 1e-3);
}

// Dry/Wet jumping from 0 to 1 reaches the full wet signal in 10,000 samples; a rate change
// restarts the mix from 0.
TEST(FlangerChorusModule, MixRisesOverTenThousandSamplesAndRestartsOnARateChange)
{
    FlangerChorusModule f(44100.0);
    std::vector<float> l(9900, 0.1f), r(9900, 0.1f);
    run(f, l, r, {});
    EXPECT_LT(f.getMix(), 0.9905f);
    EXPECT_GT(f.getMix(), 0.9895f);
    std::vector<float> more(100, 0.1f), moreR(100, 0.1f);
    run(f, more, moreR, {});
    EXPECT_NEAR(f.getMix(), 1.0f, 1e-3f);

    f.setSampleRate(44100.0); // the stored rate: nothing changes
    EXPECT_NEAR(f.getMix(), 1.0f, 1e-3f);
    f.setSampleRate(96000.0);
    EXPECT_EQ(f.getMix(), 0.0f);
    EXPECT_FLOAT_EQ(f.getMinimumDelay(), 48.0f);
    EXPECT_FLOAT_EQ(f.getMaximumDelay(), 240.0f);
}
