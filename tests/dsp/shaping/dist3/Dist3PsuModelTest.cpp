// The power-supply sag: its soft knee, a quiet signal left alone, the rails' ceiling and the
// ripple at twice the mains frequency.
#include "dsp/shaping/dist3/Dist3PsuModel.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::pi::dist3::Dist3PsuModel;

// The model and the test tones must share this rate, 192 kHz, or the tone frequencies would be
// wrong.
constexpr float rate4x = 4 * 48000.0f;

Dist3PsuModel makePsu(float freq, float amp)
{
    Dist3PsuModel m;
    m.setSampleFreq(rate4x);
    m.setFreq(freq);
    m.setAmplitude(amp);
    return m;
}

std::vector<float> tone(double hz, float a, size_t len)
{
    std::vector<float> s(len);
    for (size_t i = 0; i < len; ++i)
        s[i] = a * float(std::sin(2 * M_PI * hz * double(i) / rate4x));
    return s;
}

// With a limit of 1 the knee spans 0.75 to 1.25: below it the input passes, above it the limit
// holds. The two points just inside the knee also check its slope there, since an error of more
// than about 1 % would exceed the tolerances.
TEST(Dist3PsuModel, SoftKneeMeetsBothEnds)
{
    EXPECT_EQ(Dist3PsuModel::limitSoftKnee(0.7f, 1), 0.7f);
    EXPECT_EQ(Dist3PsuModel::limitSoftKnee(1.3f, 1), 1.0f);
    EXPECT_NEAR(Dist3PsuModel::limitSoftKnee(0.75f + 1e-4f, 1), 0.75f + 1e-4f, 1e-6f);
    EXPECT_NEAR(Dist3PsuModel::limitSoftKnee(1.25f - 1e-3f, 1), 1.0f, 1e-5f);
    EXPECT_EQ(Dist3PsuModel::limitSoftKnee(0.5f, 0), 0.0f);
    // The limit bounds from above only, so a negative value passes unchanged.
    EXPECT_EQ(Dist3PsuModel::limitSoftKnee(-0.5f, 0), -0.5f);
}

TEST(Dist3PsuModel, QuietSignalPassesOnceTheRailsAreCharged)
{
    Dist3PsuModel m = makePsu(50, 1);
    // A tenth of a second of silence, five mains cycles at 50 Hz, charges the rails before the
    // tone arrives.
    std::vector<float> charge(size_t(rate4x / 10), 0.0f);
    m.processBlock(charge.data(), int(charge.size()));
    std::vector<float> x = tone(440, 0.1f, 20000);
    const std::vector<float> in = x;
    m.processBlock(x.data(), int(x.size()));
    // Processing is in place, hence the copy; the comparison is exact because the limiter must not
    // touch a signal below its knee.
    EXPECT_EQ(x, in);
}

TEST(Dist3PsuModel, HeavyLoadKeepsTheRailsLow)
{
    Dist3PsuModel m = makePsu(55, 1.0f / 10);
    std::vector<float> x = tone(220, 1.0f, size_t(rate4x));
    m.processBlock(x.data(), int(x.size()));
    float peak = 0;
    for (float v : x)
        peak = std::max(peak, std::fabs(v));
    // The amplitude of 1/10 is the ceiling for the full-scale tone; the lower bound rules out a
    // muted output.
    EXPECT_LE(peak, 0.1f);
    EXPECT_GT(peak, 0.05f);
}

TEST(Dist3PsuModel, RippleAtTwiceTheMainsFrequency)
{
    for (const float mains : {27.5f, 110.0f})
    {
        Dist3PsuModel m = makePsu(mains, 1);
        const size_t len = size_t(rate4x) * 2;
        std::vector<float> x = tone(1000, 1.0f, len);
        m.processBlock(x.data(), int(x.size()));
        // The sagging rails modulate the tone's level: side lines at 1 kHz +/- twice the mains.
        const size_t from = len / 2;
        const double ripple = testsupport::toneLevel(x, from, len - from, 1000 + 2 * mains, rate4x);
        // A reference between the expected lines: for mains at 110 Hz the ripple is read at 1220
        // Hz and this at 1165 Hz, so a broad rise in level cannot pass as ripple.
        const double off = testsupport::toneLevel(x, from, len - from, 1000 + 1.5 * mains, rate4x);
        EXPECT_GT(ripple, 10 * off) << mains;
        EXPECT_GT(ripple, 1e-3) << mains;
    }
}

} // namespace
