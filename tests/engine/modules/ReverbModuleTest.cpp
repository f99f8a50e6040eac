#include "engine/modules/ReverbModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct Settings
{
    float size = 0.7f;
    float color = 0.5f;
    float dryWet = 1.0f;
};

// A reverb as the unit builds it: Color 50 and Size 5000, then re-rated.
std::unique_ptr<ReverbModule> makeReverb(double rate)
{
    auto r = std::make_unique<ReverbModule>(rate, 50.0f, 5000.0f);
    r->setSampleRate(rate);
    return r;
}

void run(ReverbModule& m, std::vector<float>& l, std::vector<float>& r, const Settings& s)
{
    for (size_t pos = 0; pos < l.size(); pos += 64)
    {
        const int n = int(std::min<size_t>(64, l.size() - pos));
        m.process(l.data() + pos, r.data() + pos, &s.dryWet, 0, &s.color, &s.size, true, n);
    }
}

// The time in seconds the low-frequency energy of a response takes to fall by 60 dB, from the
// slope of its backward-integrated energy between -5 and -35 dB.
double lowFrequencyT60(const std::vector<float>& h, double rate)
{
    // Two one-pole low-passes at about 300 Hz keep what the combs' damping leaves alone.
    const double a = std::exp(-2.0 * M_PI * 300.0 / rate);
    double s1 = 0.0, s2 = 0.0;
    std::vector<double> e(h.size());
    for (size_t i = 0; i < h.size(); ++i)
    {
        s1 = (1.0 - a) * h[i] + a * s1;
        s2 = (1.0 - a) * s1 + a * s2;
        e[i] = s2 * s2;
    }
    for (size_t i = e.size() - 1; i > 0; --i)
        e[i - 1] += e[i];
    const double total = e[0];
    size_t from = 0, to = 0;
    for (size_t i = 0; i < e.size(); ++i)
    {
        const double db = 10.0 * std::log10(e[i] / total);
        if (from == 0 && db < -5.0)
            from = i;
        if (db < -35.0)
        {
            to = i;
            break;
        }
    }
    EXPECT_GT(to, from) << "the response is too short for a 35 dB decay";
    return 60.0 / 30.0 * double(to - from) / rate;
}

std::vector<float> impulseResponse(double rate, float size, double seconds)
{
    auto m = makeReverb(rate);
    std::vector<float> l(size_t(rate * seconds), 0.0f), r(l.size(), 0.0f);
    l[256] = r[256] = 1.0f; // past the fade-in
    run(*m, l, r, {size, 0.5f, 1.0f});
    return std::vector<float>(l.begin() + 256, l.end());
}
} // namespace

TEST(ReverbModule, SizeSetsRoomAndWidth)
{
    auto m = makeReverb(44100.0);
    struct Case
    {
        float size, room, wet1;
    };
    for (const Case& c :
         {Case{0.0f, 0.7f, 1.5f}, Case{1.0f, 0.98f, 3.0f}, Case{0.5f, 0.84f, 2.25f}})
    {
        std::vector<float> l(64, 0.1f), r(64, 0.1f);
        run(*m, l, r, {c.size});
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_FLOAT_EQ(m->model(ch).getRoomSize(), c.room) << c.size;
            EXPECT_FLOAT_EQ(m->model(ch).getWet1(), c.wet1) << c.size;
            EXPECT_FLOAT_EQ(m->model(ch).getDamping(), 0.2f);
        }
    }
}

// The combs are 1116 to 1617 samples long (1378 on average), whatever the rate, and at low
// frequencies each pass loses the room size: T60 is 60 dB / |20 log10(room)| passes of 1378
// samples, about 0.6 s at Size 0 and 1.2 s at Size 0.5 at 44.1 kHz, and half that at 88.2 kHz.
TEST(ReverbModule, LowFrequencyDecayFollowsTheRoomSize)
{
    for (float size : {0.0f, 0.5f})
    {
        const double room = size * 0.28 + 0.7;
        const double passes = 60.0 / std::fabs(20.0 * std::log10(room));
        for (double rate : {44100.0, 88200.0})
        {
            const double expected = passes * 1378.0 / rate;
            const double t60 = lowFrequencyT60(impulseResponse(rate, size, 3.0), rate);
            EXPECT_NEAR(t60, expected, 0.2 * expected) << size << " at " << rate;
        }
    }
    EXPECT_NEAR(60.0 / std::fabs(20.0 * std::log10(0.7)) * 1378.0 / 44100.0, 0.6, 0.01);
    EXPECT_NEAR(60.0 / std::fabs(20.0 * std::log10(0.84)) * 1378.0 / 44100.0, 1.24, 0.01);
}

TEST(ReverbModule, MonoInGivesIdenticalChannels)
{
    auto m = makeReverb(48000.0);
    std::vector<float> l(20000), r(20000);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = std::sin(0.013f * float(i)) * std::sin(0.0007f * float(i));
    run(*m, l, r, {0.9f, 0.3f, 0.7f});
    EXPECT_EQ(l, r);
    EXPECT_GT(std::fabs(l.back()), 0.0f);
}

// A history clear silences both models: after an impulse nothing of its tail comes back. (The
// combs' damping stores are kept, but between the sparse echoes of an impulse they have died
// away.)
TEST(ReverbModule, MuteSilencesTheTail)
{
    auto m = makeReverb(44100.0);
    std::vector<float> l(8192, 0.0f), r(8192, 0.0f);
    l[300] = r[300] = 1.0f;
    run(*m, l, r, {});
    m->mute();
    std::fill(l.begin(), l.end(), 0.0f);
    std::fill(r.begin(), r.end(), 0.0f);
    run(*m, l, r, {});
    EXPECT_TRUE(std::all_of(l.begin(), l.end(), [](float x) { return x == 0.0f; }));
}
