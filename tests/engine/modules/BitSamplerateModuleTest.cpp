#include "engine/modules/BitSamplerateModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct Settings
{
    float bit = 1.0f;
    float sample = 1.0f;
    int shape = 0;
    float level = 1.0f;
    float dryWet = 1.0f;
};

void run(BitSamplerateModule& m, std::vector<float>& l, std::vector<float>& r, const Settings& s,
         int block = 64)
{
    for (size_t pos = 0; pos < l.size(); pos += size_t(block))
    {
        const int n = int(std::min<size_t>(size_t(block), l.size() - pos));
        m.process(l.data() + pos, r.data() + pos, s.bit, s.sample, s.shape, &s.level, 0, &s.dryWet,
                  0, true, n);
    }
}

// A module past its 200-sample fade-in, as the unit leaves it.
BitSamplerateModule settled(const Settings& s)
{
    BitSamplerateModule m(44100.0);
    m.setSampleRate(44100.0);
    std::vector<float> l(256, 0.0f), r(256, 0.0f);
    run(m, l, r, s);
    return m;
}
} // namespace

TEST(BitSamplerateModule, QuantizerLevels)
{
    EXPECT_NEAR(BitSamplerateModule::quantizerLevels(0.5f), 137.2f, 0.05f);
    EXPECT_NEAR(BitSamplerateModule::quantizerLevels(0.0f), 0.5359f, 1e-4f);
    EXPECT_NEAR(BitSamplerateModule::quantizerLevels(0.999f), 34700.0f, 200.0f);

    // Bit 0: every sample becomes +-0.933, the sign turning at about +-0.125.
    Settings s;
    s.bit = 0.0f;
    BitSamplerateModule m = settled(s);
    std::vector<float> l = {0.01f, 0.1f, 0.12f, 0.13f, 0.5f, 1.0f, -0.1f, -0.13f, 0.0f};
    std::vector<float> r = l;
    run(m, l, r, s);
    const float h = 0.5f / BitSamplerateModule::quantizerLevels(0.0f);
    EXPECT_NEAR(h, 0.933f, 1e-3f);
    const std::vector<float> want = {-h, -h, -h, h, h, h, h, -h, 0.0f};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(l[i], want[i], 1e-6f) << i;

    // Bit 0.5: every output is a whole number of steps less half a step.
    s.bit = 0.5f;
    BitSamplerateModule fine = settled(s);
    std::vector<float> ramp(64), rampR(64);
    for (int i = 0; i < 64; ++i)
        ramp[size_t(i)] = rampR[size_t(i)] = -0.9f + 0.028f * float(i);
    run(fine, ramp, rampR, s);
    const float levels = BitSamplerateModule::quantizerLevels(0.5f);
    for (float y : ramp)
    {
        const float k = std::fabs(y) * levels + 0.5f;
        EXPECT_NEAR(k, std::round(k), 1e-3f) << y;
    }
}

// Sample 0.5 at 44.1 kHz takes a new value every 22 samples; the right channel continues the
// left channel's count, repeating the left's last held value until the next refresh.
TEST(BitSamplerateModule, HoldIsSharedByBothChannels)
{
    EXPECT_EQ(BitSamplerateModule::holdLength(44100.0, 0.5f), 20);
    EXPECT_EQ(BitSamplerateModule::holdLength(44100.0, 0.0f), 630);

    Settings s;
    s.sample = 0.5f;
    BitSamplerateModule m(44100.0);
    m.setSampleRate(44100.0);
    std::vector<float> l(64), r(64);
    for (int i = 0; i < 64; ++i)
    {
        l[size_t(i)] = 0.01f * float(i + 1);
        r[size_t(i)] = -0.01f * float(i + 1);
    }
    const std::vector<float> inL = l, inR = r;
    // Wet only; the first block is still fading in from the input.
    run(m, l, r, s);
    // The first value is taken once the counter passes 20, at sample 21, then every 22.
    auto held = [](int i) { return i < 21 ? -1 : 21 + (i - 21) / 22 * 22; };
    float fade = 0.005f;
    for (int i = 0; i < 64; ++i)
    {
        const int from = held(i);
        const float wet = from < 0 ? 0.0f : inL[size_t(from)];
        EXPECT_NEAR(l[size_t(i)], (1.0f - fade) * inL[size_t(i)] + fade * wet, 1e-6f) << i;
        fade += 0.005f;
    }
    // The left channel leaves the count at 20: the right channel repeats the left's last held
    // value (its sample 43) once more, then takes its own sample 1.
    fade = 0.005f;
    for (int i = 0; i < 64; ++i)
    {
        const int t = 64 + i; // the shared count runs on
        const int from = held(t) - 64;
        const float wet = from < 0 ? inL[size_t(held(t))] : inR[size_t(from)];
        EXPECT_NEAR(r[size_t(i)], (1.0f - fade) * inR[size_t(i)] + fade * wet, 1e-6f) << i;
        fade += 0.005f;
    }
}

TEST(BitSamplerateModule, NeutralSettingsGiveTheInput)
{
    const Settings s; // Bit 1, Sample 1, WS 0, Level 1, Dry/Wet 1
    BitSamplerateModule m = settled(s);
    std::vector<float> l(640), r(640);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = std::sin(0.05f * float(i));
        r[i] = -l[i];
    }
    const std::vector<float> inL = l, inR = r;
    run(m, l, r, s, 17);
    EXPECT_EQ(l, inL);
    EXPECT_EQ(r, inR);
}

// The curves that do not keep silence silent, and a value of each kind of curve.
TEST(BitSamplerateModule, WaveshapeCurves)
{
    for (int shape = 0; shape <= BitSamplerateModule::shapeCount; ++shape)
    {
        float x = 0.0f;
        BitSamplerateModule::waveshape(&x, shape, 1);
        const bool nonZero = shape == 3 || shape == 4 || shape == 6 || shape == 8 || shape == 11 ||
                             shape == 13 || shape == 15 || shape == 16;
        EXPECT_EQ(x != 0.0f, nonZero) << shape << ": " << x;
    }
    struct Case
    {
        int shape;
        float in, out;
    };
    for (const Case& c :
         {Case{1, 0.25f, 0.5f}, Case{7, 0.02f, 0.6f * float(M_PI) / 4.0f}, Case{8, 1.0f, -1.0f},
          Case{12, 0.25f, std::sin(0.5f)}, Case{12, -0.25f, -std::sin(0.5f)},
          Case{13, 0.05f, -0.05f}, Case{13, -0.3f, -0.2f}, Case{16, 0.5f, -0.5f},
          Case{16, 0.0f, -1.0f}, Case{0, 3.0f, 3.0f}, Case{17, 3.0f, 3.0f}})
    {
        float x = c.in;
        BitSamplerateModule::waveshape(&x, c.shape, 1);
        EXPECT_NEAR(x, c.out, 1e-5f) << c.shape << " at " << c.in;
    }
    // Every curve stays within [-1, 1]; the fifth one within a quarter of it.
    for (int shape = 1; shape <= BitSamplerateModule::shapeCount; ++shape)
        for (float in = -2.0f; in <= 2.0f; in += 0.01f)
        {
            float x = in;
            BitSamplerateModule::waveshape(&x, shape, 1);
            ASSERT_LE(std::fabs(x), shape == 14 ? 0.25f : 1.0f) << shape << " at " << in;
        }
}
