#include "engine/modules/NoiseBleachModule.h"

#include "dsp/shaping/nzbl/NoiseBleach.h"
#include "dsp/shaping/nzbl/NoiseBleachDesc.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double rate = 44100.0;
constexpr int nbrBands = NoiseBleachModule::nbrBands;

struct Settings
{
    float sub[nbrBands] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t subVaries[nbrBands] = {};
    const float* subRamp[nbrBands] = {}; // a band level that varies through the block
    bool solo[nbrBands] = {};
    bool link = false, gate = false, clean = false, bleach = false;
    float general = 1.0f;
    float dryWet = 1.0f;
    bool on = true;
    bool waveform = false;
};

void runBlock(NoiseBleachModule& m, float* l, float* r, float* al, float* ar, const Settings& s,
              int count)
{
    const float* levels[nbrBands];
    int32_t varies[nbrBands];
    for (int n = 0; n < nbrBands; ++n)
    {
        levels[n] = s.subRamp[n] != nullptr ? s.subRamp[n] : &s.sub[n];
        varies[n] = s.subRamp[n] != nullptr ? 1 : 0;
    }
    m.processBands(l, r, al, ar, levels, varies, s.solo, s.link, s.gate, s.clean, s.bleach,
                   s.general, &s.dryWet, 0, s.on, count, s.waveform);
}

void run(NoiseBleachModule& m, std::vector<float>& l, std::vector<float>& r, const Settings& s)
{
    for (size_t pos = 0; pos < l.size(); pos += 64)
        runBlock(m, l.data() + pos, r.data() + pos, nullptr, nullptr, s,
                 int(std::min<size_t>(64, l.size() - pos)));
}

// The normalised band level of a threshold (the gate's own band-level law).
float bandLevelFor(double threshold)
{
    static const mfx::pi::nzbl::NoiseBleachDesc desc;
    return float(desc.getParamInfo(0, mfx::pi::nzbl::NoiseBleachDesc::bandParamIndex(0))
                     .convNatToNrm(threshold));
}

} // namespace

// The first block sends the global level at 1 and the eight band levels; later blocks only the
// band levels that changed or that vary, with the block's first value.
TEST(NoiseBleachModule, EventsCarryOnlyChangedOrVaryingBandLevels)
{
    NoiseBleachModule m(rate);
    Settings s;
    for (int n = 0; n < nbrBands; ++n)
        s.sub[n] = 0.1f * float(n);
    float l[64] = {}, r[64] = {};
    runBlock(m, l, r, nullptr, nullptr, s, 64);
    ASSERT_EQ(m.getLastEventCount(), 9);
    EXPECT_EQ(m.getLastEvent(0).param.index, 0);
    EXPECT_EQ(m.getLastEvent(0).param.value, 1.0f);
    for (int p = 1; p < 9; ++p)
    {
        EXPECT_EQ(m.getLastEvent(p).param.index, p);
        EXPECT_EQ(m.getLastEvent(p).param.value, s.sub[p - 1]);
        EXPECT_EQ(m.getLastEvent(p).type, mfx::piapi::PluginEvent::typeParam);
    }

    runBlock(m, l, r, nullptr, nullptr, s, 64);
    EXPECT_EQ(m.getLastEventCount(), 0);

    float ramp[64];
    for (int k = 0; k < 64; ++k)
        ramp[k] = 0.5f + 0.001f * float(k);
    s.sub[2] = 0.9f;
    s.subRamp[6] = ramp;
    for (int block = 0; block < 2; ++block)
    {
        runBlock(m, l, r, nullptr, nullptr, s, 64);
        const int expected = block == 0 ? 2 : 1; // the changed band only once
        ASSERT_EQ(m.getLastEventCount(), expected) << block;
        const auto& last = m.getLastEvent(expected - 1);
        EXPECT_EQ(last.param.index, 7);
        EXPECT_EQ(last.param.value, ramp[0]);
    }
}

// The side block carries the solos, the link, the amount, the pair flag, the cursor and the
// waveform flag; the cursor steps only in blocks that run the gate.
TEST(NoiseBleachModule, SideBlockAndCursor)
{
    NoiseBleachModule m(rate);
    Settings s;
    s.solo[3] = true;
    s.link = true;
    s.general = 0.37f;
    s.waveform = true;
    float l[64] = {}, r[64] = {}, al[64] = {}, ar[64] = {};
    runBlock(m, l, r, al, ar, s, 64);
    const float* c = m.getControl();
    for (int n = 0; n < nbrBands; ++n)
    {
        EXPECT_EQ(c[NoiseBleachModule::controlSolo + n], n == 3 ? 1.0f : 0.0f);
        // What the gate wrote back over fields 0 to 23 is its meters; 24 to 39 stay.
        EXPECT_EQ(c[NoiseBleachModule::controlSlotSecond + n], -1.0f);
        EXPECT_EQ(c[NoiseBleachModule::controlSlotFloat + n], 0.0f);
    }
    EXPECT_EQ(c[NoiseBleachModule::controlLink], 1.0f);
    EXPECT_EQ(c[NoiseBleachModule::controlGeneral], 0.37f);
    EXPECT_EQ(c[NoiseBleachModule::controlAuxPair], 1.0f);
    EXPECT_EQ(c[NoiseBleachModule::controlCursor], 0.0f);
    EXPECT_EQ(c[NoiseBleachModule::controlWaveform], 1.0f);
    for (int n = 53; n < NoiseBleachModule::controlLength; ++n)
        EXPECT_EQ(c[n], 0.0f) << n;

    // Without a pair: entry 50 is 0.
    runBlock(m, l, r, nullptr, nullptr, s, 64);
    EXPECT_EQ(c[NoiseBleachModule::controlAuxPair], 0.0f);
    EXPECT_EQ(c[NoiseBleachModule::controlCursor], 1.0f);

    // 0, 1, ..., 7, 0: blocks that return early (no samples, Dry/Wet 0, off and faded out)
    // leave the cursor where it is.
    Settings early = s;
    early.dryWet = 0.0f;
    std::vector<int> seen;
    for (int block = 0; block < 9; ++block)
    {
        runBlock(m, l, r, nullptr, nullptr, early, 64);
        runBlock(m, l, r, nullptr, nullptr, s, 0);
        seen.push_back(m.getCursor());
        runBlock(m, l, r, nullptr, nullptr, s, 64);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 0, 1, 2}));
    s.on = false;
    for (int block = 0; block < 4; ++block) // fade out over 200 samples
        runBlock(m, l, r, nullptr, nullptr, s, 64);
    const int cursor = m.getCursor();
    runBlock(m, l, r, nullptr, nullptr, s, 64);
    EXPECT_EQ(m.getCursor(), cursor);
}

// Dry/Wet held at 0: the input passes sample for sample, the gate gets nothing, and the pair
// fades at 0.001 per sample from where it was, then stays at 0. Without a pair no auxiliary
// buffer is touched.
TEST(NoiseBleachModule, DryWetZeroPassesTheInputAndFadesThePair)
{
    NoiseBleachModule m(rate);
    Settings s;
    s.dryWet = 0.0f;
    std::vector<float> l = testsupport::whiteNoise(256, 1), r = testsupport::whiteNoise(256, 2);
    const std::vector<float> inL = l, inR = r;
    run(m, l, r, s);
    EXPECT_EQ(l, inL);
    EXPECT_EQ(r, inR);
    EXPECT_EQ(m.getCachedValue(0), -1.0f); // no event was ever sent
    EXPECT_EQ(m.getFadeValue(), 0.0f);

    // The pair's gain rises to the Dry/Wet value of 1 (the gate's removed noise goes out on it),
    // then falls back at 0.001 per sample once Dry/Wet is 0.
    Settings wet;
    float l2[64] = {}, r2[64] = {}, al[64], ar[64];
    for (int block = 0; block < 20; ++block)
        runBlock(m, l2, r2, al, ar, wet, 64);
    ASSERT_EQ(m.getAuxGain(), 1.0f);
    for (int block = 0; block < 17; ++block)
    {
        std::fill(std::begin(al), std::end(al), 1.0f);
        std::fill(std::begin(ar), std::end(ar), -1.0f);
        runBlock(m, l2, r2, al, ar, s, 64);
        for (int k = 0; k < 64; ++k)
        {
            const float g = std::max(0.0f, 1.0f - 0.001f * float(block * 64 + k));
            ASSERT_NEAR(al[k], g, 1e-4) << block << " " << k;
            ASSERT_EQ(ar[k], -al[k]);
        }
    }
    std::fill(std::begin(al), std::end(al), 1.0f);
    runBlock(m, l2, r2, al, ar, s, 64);
    EXPECT_TRUE(std::all_of(std::begin(al), std::end(al), [](float x) { return x == 0.0f; }));
}

// Through the real gate, with every band's threshold far above a steady noise floor: between
// two sung phrases the floor is removed (its bands sit below their thresholds, so their gain is
// 0), while the phrases, far above them, pass. With every band level at 0 the gate stays open
// and the noise passes as the all-pass sum of the bands.
TEST(NoiseBleachModule, NoiseFloorBetweenPhrasesIsRemoved)
{
    const size_t phrase = size_t(0.5 * rate), gap = size_t(1.0 * rate);
    std::vector<float> in = testsupport::whiteNoise(2 * phrase + gap, 7, 0.0005f);
    for (size_t i = 0; i < phrase; ++i)
    {
        in[i] += 0.6f * testsupport::harmonicVoice(double(i), rate);
        in[phrase + gap + i] += 0.6f * testsupport::harmonicVoice(double(i), rate);
    }
    for (bool closed : {true, false})
    {
        SCOPED_TRACE(closed);
        Settings s;
        const float level = closed ? bandLevelFor(0.001) : 0.0f;
        std::fill(std::begin(s.sub), std::end(s.sub), level);
        NoiseBleachModule m(rate);
        std::vector<float> l = in, r = in;
        run(m, l, r, s);
        // The last half second of the gap, well past the followers' release.
        const size_t from = phrase + gap / 2, len = gap / 2 - 4096;
        const double floorIn = testsupport::rms(in, from, len);
        const double floorOut = testsupport::rms(l, from, len);
        if (closed)
            EXPECT_LT(floorOut, floorIn * 1e-3) << floorOut / floorIn;
        else
            EXPECT_NEAR(floorOut / floorIn, 1.0, 0.05);
        // The second phrase's fundamental passes.
        const double phraseIn = testsupport::rms(in, phrase + gap + 4096, phrase - 8192);
        const double phraseOut = testsupport::rms(l, phrase + gap + 4096, phrase - 8192);
        EXPECT_GT(phraseOut / phraseIn, 0.8);
    }
}

// Once every history entry has been written, a rising "BLEACH" (first), else "CLEAN", else
// "GATE" suggests a level per band from the meter histories: its weight times the largest
// (BLEACH, CLEAN) or mean (GATE) floored meter times its share, within 0 .. 1; -1 for a band
// left out by a solo, 0 for a band whose meters do not move or stay near 0. A block that returns
// early clears everything but the histories.
TEST(NoiseBleachModule, AnalysisSuggestsBandLevelsOnARisingSwitch)
{
    NoiseBleachModule m(rate);
    Settings s;
    s.waveform = true;
    std::fill(std::begin(s.sub), std::end(s.sub), bandLevelFor(0.002));
    const std::vector<float> noise = testsupport::whiteNoise(1 << 16, 3, 0.05f);
    size_t pos = 0;
    const auto blocks = [&](int n, const Settings& st)
    {
        for (int b = 0; b < n; ++b, pos += 64)
        {
            float l[64], r[64];
            for (int k = 0; k < 64; ++k)
            {
                // A 300 Hz tone that swells and fades every half second, over a little noise.
                const double t = double(pos + size_t(k)) / rate;
                const float am = float(0.5 + 0.5 * std::sin(2.0 * M_PI * 2.0 * t));
                l[k] = r[k] = am * 0.4f * float(std::sin(2.0 * M_PI * 300.0 * t)) +
                              0.01f * noise[(pos + size_t(k)) % noise.size()];
            }
            runBlock(m, l, r, nullptr, nullptr, st, 64);
        }
    };
    const NoiseBleachAnalysis& a = m.getAnalysis();
    const int fill = NoiseBleachAnalysis::historyLength * nbrBands;

    // Before the histories are full a rising switch suggests nothing.
    blocks(fill - 8, s);
    Settings on = s;
    on.bleach = true;
    blocks(1, on);
    EXPECT_FALSE(m.takeSuggestions());
    blocks(8, s);
    ASSERT_TRUE(a.historyFull);

    struct Case
    {
        bool gate, clean, bleach;
        const float* weights;
        float share;
        bool fromMean;
        int solo;
    };
    static const float bw[8] = {2.26f, 1.8f, 1.6f, 1.4f, 1.24f, 1.15f, 1.11f, 0.9f};
    static const float cw[8] = {2.3f, 1.85f, 1.7f, 1.5f, 1.25f, 1.15f, 1.1f, 1.0f};
    static const float gw[8] = {2.0f, 1.8f, 1.6f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f};
    int passing = 0, failing = 0;
    for (const Case& c : {Case{true, true, true, bw, 0.46f, false, -1},
                          Case{true, true, false, cw, 0.33f, false, -1},
                          Case{true, false, false, gw, 0.4f, true, -1},
                          Case{false, false, true, bw, 0.46f, false, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.gate << c.clean << c.bleach << " solo " << c.solo);
        Settings st = s;
        if (c.solo >= 0)
            st.solo[c.solo] = true;
        blocks(3, st); // all switches down
        st.gate = c.gate;
        st.clean = c.clean;
        st.bleach = c.bleach;
        blocks(1, st);
        ASSERT_TRUE(m.takeSuggestions());
        for (int n = 0; n < nbrBands; ++n)
        {
            const float* capped = a.capped[n];
            const float* floored = a.floored[n];
            const int len = NoiseBleachAnalysis::historyLength;
            const float lo = *std::min_element(capped, capped + len);
            const float hi = *std::max_element(floored, floored + len);
            double sum = 0.0;
            for (int i = 0; i < len; ++i)
                sum += floored[i];
            const float mean = float(sum / len);
            float expected = 0.0f;
            if (c.solo >= 0 && n != c.solo)
                expected = -1.0f;
            else if (hi > lo && mean > 0.001f)
            {
                expected =
                    std::clamp(c.weights[n] * (c.fromMean ? mean : hi) * c.share, 0.0f, 1.0f);
                ++passing;
            }
            else
                ++failing;
            EXPECT_NEAR(a.suggestion[n], expected, 1e-6) << n;
        }
        blocks(1, st); // held: no new edge
        EXPECT_FALSE(m.takeSuggestions());
    }
    EXPECT_GT(passing, 0); // the tone's bands
    EXPECT_GT(failing, 0); // the bands far from it

    // An early return clears the values, the band signals and the meters, not the histories.
    EXPECT_GT(*std::max_element(a.peak, a.peak + nbrBands), 0.0f);
    const float kept = a.floored[2][5];
    Settings dry = s;
    dry.dryWet = 0.0f;
    blocks(1, dry);
    for (int n = 0; n < nbrBands; ++n)
    {
        EXPECT_EQ(a.suggestion[n], 0.0f);
        EXPECT_EQ(a.meter[n], 0.0f);
        EXPECT_EQ(a.peak[n], 0.0f);
        EXPECT_EQ(a.waveform[n][10], 0.0f);
    }
    EXPECT_EQ(a.floored[2][5], kept);
}
