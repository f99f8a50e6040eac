#include "engine/modules/FilterModule.h"

#include "dsp/shaping/distapf/DistApf.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/bindings/AdapterBindings.h"

#include "tests/support/EffectRunner.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double rate = 44100.0;

// The normalised cutoff of a frequency: 20 Hz x 1024^c.
float cutoffOf(double hz)
{
    return float(std::log(hz / 20.0) / std::log(1024.0));
}
// The "Reso" that gives the state-variable filters a Q.
float resoForQ(float q)
{
    const float s = (q - 0.25f) / 21.75f;
    return s * s;
}
// The normalised "Type" value of a choice of 15 (choice k at k / 14).
float typeValue(int choice)
{
    return float(choice) / 14.0f;
}

struct Settings
{
    float cutoff = cutoffOf(1000.0);
    float reso = resoForQ(0.707f);
    int type = 0;
    float transpose = 0.5f;
    bool pole = false;
    float apfGain = 0.0f;
    float apfSlew = 0.0f;
    bool apfPre = false;
    float apfMix = 0.0f;
    float dryWet = 1.0f;
    bool on = true;
    const float* cutoffRamp = nullptr; // a cutoff that varies through the block
};

void runBlock(FilterModule& f, float* l, float* r, const Settings& s, int count)
{
    const float* cutoff = s.cutoffRamp != nullptr ? s.cutoffRamp : &s.cutoff;
    f.process(l, r, cutoff, s.cutoffRamp != nullptr ? 1 : 0, s.reso, s.type, &s.transpose, 0,
              s.pole, 0.0f, &s.apfGain, 0, &s.apfSlew, 0, s.apfPre, &s.apfMix, 0, &s.dryWet, 0,
              s.on, count);
}

void run(FilterModule& f, std::vector<float>& l, std::vector<float>& r, const Settings& s)
{
    for (size_t pos = 0; pos < l.size(); pos += 64)
        runBlock(f, l.data() + pos, r.data() + pos, s, int(std::min<size_t>(64, l.size() - pos)));
}

std::vector<float> sine(double hz, size_t n, float amp = 0.5f)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amp * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
    return v;
}

// Steady-state gain in dB of a sine through a fresh module.
double gainDb(const Settings& s, double hz)
{
    FilterModule f(rate);
    std::vector<float> l = sine(hz, 32768), r = l;
    const std::vector<float> in = l;
    run(f, l, r, s);
    return 20.0 *
           std::log10(testsupport::rms(l, 16384, 16384) / testsupport::rms(in, 16384, 16384));
}

// The ladder's peak mode without resonance (its input after the silent feedback: a tone at its
// level, 3 samples late) and the all-pass stage after it at rest, mixed at 0.5 by the module's
// Dry/Wet, by the stage's "APF DW" or by both: the sum is what its parts give in phase, less no
// more than what half a sample between them would take, at every tone of the voice's band; the
// mixed part (d) is the tone at the mix's input, the other (w) the same module with that mix at
// 1. The module's Dry/Wet used to sum to -7.5 dB at 1 kHz with the ladder (late and the wrong
// way up), the stage's to +5.5 dB at 5 kHz, where in phase they give +6.0 dB.
TEST(FilterModule, DryAndWetMeetInTime)
{
    struct Case
    {
        const char* what;
        float apfMixWet, apfMixSum, dryWetSum;
    };
    const Case cases[] = {{"the module's mix", 0.0f, 0.0f, 0.5f},
                          {"the stage's mix", 1.0f, 0.5f, 1.0f},
                          {"both", 0.5f, 0.5f, 0.5f}};
    constexpr int ladderPeak = FilterModule::firstLadderType + 9;
    const float amp = 0.1f;
    for (double r : {44100.0, 48000.0})
    {
        for (const Case& c : cases)
        {
            for (double hz : {1000.0, 3000.0, 5000.0})
            {
                SCOPED_TRACE(testing::Message() << c.what << " at " << r << " Hz, " << hz);
                const size_t len = size_t(r / 4), from = len / 2;
                const auto render = [&](float apfMix, float dryWet)
                {
                    FilterModule f(r);
                    Settings s;
                    s.type = ladderPeak;
                    s.cutoff = 1.0f;
                    s.reso = 0.0f;
                    s.apfMix = apfMix;
                    s.dryWet = dryWet;
                    std::vector<float> left = testsupport::sineWave(hz, r, len, amp);
                    std::vector<float> right = left;
                    run(f, left, right, s);
                    return std::abs(testsupport::toneAt(left, from, len - from, hz, r));
                };
                const bool stageMixed = c.apfMixSum != c.apfMixWet;
                const double w = render(c.apfMixWet, stageMixed ? c.dryWetSum : 1.0f);
                const double sum = render(c.apfMixSum, c.dryWetSum);
                const double d = amp;
                EXPECT_GT(w, 0.5 * d); // the other part sounds
                EXPECT_GE(testsupport::decibels(sum),
                          testsupport::decibels(testsupport::halfSampleApart(w, d, hz, r)) - 0.01);
                EXPECT_LE(testsupport::decibels(sum), testsupport::decibels(w + d) + 0.01);
            }
        }
    }
}

} // namespace

// Q 0.707 at 1 kHz: each state-variable kind keeps its band and cuts the others.
TEST(FilterModule, StateVariableKindsPassTheirBandAndCutTheRest)
{
    Settings s;
    s.type = 0;
    EXPECT_LE(gainDb(s, 10000.0), -38.0);
    EXPECT_NEAR(gainDb(s, 100.0), 0.0, 0.1);
    s.type = 2;
    EXPECT_LE(gainDb(s, 100.0), -38.0);
    EXPECT_NEAR(gainDb(s, 10000.0), 0.0, 0.1);
    s.type = 1;
    const double peak = gainDb(s, 1000.0);
    EXPECT_NEAR(peak, 20.0 * std::log10(0.707), 0.1); // the band output is Q at the cutoff
    for (double hz : {700.0, 850.0, 1180.0, 1400.0})
        EXPECT_LT(gainDb(s, hz), peak) << hz;
}

// The band output at the cutoff is Q times the input: Reso 0 gives Q 0.25, Reso 1 gives 22.
TEST(FilterModule, ResoSpansQFromAQuarterTo22)
{
    for (const auto& c : {std::pair<float, double>{0.0f, 0.25}, {1.0f, 22.0}})
    {
        Settings s;
        s.type = 1;
        s.reso = c.first;
        FilterModule f(rate);
        std::vector<float> l = sine(1000.0, 65536, 0.01f), r = l;
        const std::vector<float> in = l;
        run(f, l, r, s);
        EXPECT_NEAR(testsupport::rms(l, 49152, 16384) / testsupport::rms(in, 49152, 16384),
                    c.second, c.second * 0.01)
            << c.first;
        EXPECT_FLOAT_EQ(f.getQ(), float(c.second));
    }
}

// "TRANSP" warps the cutoff range: 0.25 halves it, 0.75 adds 0.5 (clamped), 0.5 leaves it. A
// warped module gives exactly what an unwarped one gives at the warped cutoff.
TEST(FilterModule, TransposeWarpsTheCutoffRange)
{
    struct Case
    {
        float cutoff, transpose, plain;
    };
    for (const Case& c : {Case{0.6f, 0.25f, 0.3f}, Case{0.3f, 0.75f, 0.8f}, Case{0.7f, 0.75f, 1.0f},
                          Case{0.6f, 0.5f, 0.6f}})
    {
        SCOPED_TRACE(testing::Message() << c.cutoff << " at " << c.transpose);
        EXPECT_FLOAT_EQ(FilterModule::warpCutoff(c.cutoff, c.transpose), c.plain);
        for (int type : {0, 3}) // state-variable and ladder
        {
            Settings warped, plain;
            warped.type = plain.type = type;
            warped.cutoff = c.cutoff;
            warped.transpose = c.transpose;
            plain.cutoff = c.plain;
            FilterModule a(rate), b(rate);
            std::vector<float> l1(4096), r1(4096);
            for (size_t i = 0; i < l1.size(); ++i)
                l1[i] = r1[i] = testsupport::harmonicVoice(double(i), rate);
            std::vector<float> l2 = l1, r2 = r1;
            run(a, l1, r1, warped);
            run(b, l2, r2, plain);
            EXPECT_EQ(l1, l2) << type;
        }
    }
}

// A cutoff that moves through the block is followed every 17 samples: the pair is designed at
// samples 0, 17, 34 and 51 from the cutoff there.
TEST(FilterModule, MovingCutoffRedesignsEverySeventeenSamples)
{
    Settings s;
    s.reso = 0.5f;
    FilterModule f(rate);
    std::vector<float> l(512), r(512);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = testsupport::harmonicVoice(double(i), rate);
    run(f, l, r, s); // past the fade-in, with a steady design

    float ramp[64];
    for (int k = 0; k < 64; ++k)
        ramp[k] = 0.2f + 0.01f * float(k);
    modules::StateVariableFilter ref = f.getFilter(0);
    float in[64], out[64], other[64];
    for (int k = 0; k < 64; ++k)
        in[k] = out[k] = other[k] = testsupport::harmonicVoice(double(512 + k), rate);
    s.cutoffRamp = ramp;
    runBlock(f, out, other, s, 64);

    const double q = double(FilterModule::qFromReso(s.reso));
    for (int k = 0; k < 64; ++k)
    {
        if (k % 17 == 0)
            ref.designFilter(f.cutoffHz(ramp[k]), q, 0, rate);
        ASSERT_EQ(out[k], float(ref.tick(double(in[k])))) << k;
    }
    EXPECT_EQ(f.getRedesignCounter(), 64 % 17);
}

// The vowel filter answers to types 13 and 14 alike.
TEST(FilterModule, BothFormantTypesSoundTheSame)
{
    Settings s;
    s.cutoff = 0.3f;
    s.reso = 0.7f;
    s.pole = true;
    std::vector<float> out[2];
    for (int i = 0; i < 2; ++i)
    {
        s.type = 13 + i;
        FilterModule f(rate);
        std::vector<float> l(8192), r(8192);
        for (size_t n = 0; n < l.size(); ++n)
            l[n] = r[n] = testsupport::harmonicVoice(double(n), rate);
        run(f, l, r, s);
        out[i] = l;
    }
    EXPECT_EQ(out[0], out[1]);
    std::vector<float> in(8192);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = testsupport::harmonicVoice(double(n), rate);
    EXPECT_NE(out[0], in); // and it does filter
}

// One to three octaves above the cutoff the ladder's LP4 falls by 24 dB per octave, the
// state-variable low-pass by 12.
TEST(FilterModule, LadderAndStateVariableLowPassSlopes)
{
    for (const auto& c : {std::pair<int, double>{0, 12.0}, {3, 24.0}})
    {
        Settings s;
        s.type = c.first;
        s.cutoff = cutoffOf(500.0);
        s.reso = 0.0f;
        if (c.first == 0)
            s.reso = resoForQ(0.707f);
        const double g1 = gainDb(s, 1000.0), g3 = gainDb(s, 4000.0);
        EXPECT_NEAR((g1 - g3) / 2.0, c.second, 3.0) << c.first;
    }
}

// "APF DW" 0 leaves the all-pass stage out; otherwise "APF PRE" says whether it runs before or
// after the filter: the module gives exactly the stage and a stage-less filter in that order.
TEST(FilterModule, AllPassStageRunsBeforeOrAfterTheFilter)
{
    Settings s;
    s.apfGain = 1.0f;
    s.apfSlew = 0.3f;
    s.apfMix = 0.0f;
    {
        FilterModule f(rate);
        std::vector<float> l = sine(300.0, 4096), r = l;
        run(f, l, r, s);
        EXPECT_EQ(f.getAllPass().getFade(), 0.0f); // never ran
    }
    s.apfMix = 0.7f;
    const auto stage = [&](std::vector<float>& l, std::vector<float>& r, FxPluginAdapter& apf)
    {
        float zero = 0.0f;
        const FxParamBlock in[3] = {{&s.apfGain, 0}, {&s.apfSlew, 0}, {&zero, 0}};
        for (size_t pos = 0; pos < l.size(); pos += 64)
            apf.process(l.data() + pos, r.data() + pos, in, 3, {&s.apfMix, 0}, true, 64);
    };
    for (bool pre : {true, false})
    {
        s.apfPre = pre;
        FilterModule f(rate);
        FxPluginAdapter apf(
            rate, fxAdapterTraits(FxTypeId::woxDistApf),
            [](mfx::piapi::HostInterface& h)
            { return std::make_unique<mfx::pi::distapf::DistApf>(h); },
            fxbind::hooksOf<mfx::pi::distapf::DistApf>());
        modules::StateVariableFilter svf[2];
        for (auto& v : svf)
            v.designFilter(f.cutoffHz(s.cutoff), double(FilterModule::qFromReso(s.reso)), 0, rate);
        const auto filter = [&](std::vector<float>& l, std::vector<float>& r)
        {
            for (size_t i = 0; i < l.size(); ++i)
            {
                l[i] = float(svf[0].tick(double(l[i])));
                r[i] = float(svf[1].tick(double(r[i])));
            }
        };
        std::vector<float> l = sine(300.0, 4096, 0.8f), r = sine(500.0, 4096, 0.8f);
        std::vector<float> refL = l, refR = r;
        run(f, l, r, s);
        if (pre)
            stage(refL, refR, apf);
        filter(refL, refR);
        if (!pre)
            stage(refL, refR, apf);
        // Past the module's own fade-in, whose dry side is the input.
        for (size_t i = 256; i < l.size(); ++i)
            ASSERT_TRUE(l[i] == refL[i] && r[i] == refR[i]) << pre << " at " << i;
    }
}

// A constant Dry/Wet of 0 passes the block bit for bit and runs nothing; set rate at the stored
// rate keeps the filter state, a new rate clears it.
TEST(FilterModule, DryWetZeroIsExactPassThroughAndReRating)
{
    for (int type : {0, 5, 13})
    {
        Settings s;
        s.type = type;
        s.dryWet = 0.0f;
        s.apfMix = 1.0f;
        FilterModule f(rate);
        std::vector<float> l = sine(440.0, 2048), r = sine(660.0, 2048);
        const std::vector<float> inL = l, inR = r;
        run(f, l, r, s);
        EXPECT_EQ(l, inL) << type;
        EXPECT_EQ(r, inR) << type;
        EXPECT_EQ(f.getFilter(0).ic2eq, 0.0) << type;
        EXPECT_EQ(f.getLadder().getFade(), 0.0f) << type;
        EXPECT_EQ(f.getAllPass().getFade(), 0.0f) << type;
        EXPECT_EQ(f.getFadeValue(), 0.005f) << type; // started, never stepped
    }
    Settings s;
    FilterModule f(rate);
    std::vector<float> l = sine(440.0, 256), r = l;
    run(f, l, r, s);
    const double state = f.getFilter(0).ic2eq;
    ASSERT_NE(state, 0.0);
    f.setSampleRate(rate);
    EXPECT_EQ(f.getFilter(0).ic2eq, state);
    f.setSampleRate(48000.0);
    EXPECT_EQ(f.getFilter(0).ic2eq, 0.0);
    EXPECT_EQ(f.getCachedCutoff(), -1.0f);
}
