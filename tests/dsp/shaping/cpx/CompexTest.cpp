// The compressor/expander: its detector power, its static curve measured on steady levels, and
// the attack and release of its detector.
#include "dsp/shaping/cpx/Compex.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::pi::cpx::Compex;
using namespace testsupport;

constexpr double rate = 48000;

TEST(CompexPower, SilenceGivesTheFloorAndOnlyTheDetectorChannelsCount)
{
    // 37 samples from offset 3: every split of 16, 4 and 1 is used.
    const int start = 3, end = 40;
    std::vector<float> zero(end, 0.0f), a(end), b(end), c(end);
    for (int i = 0; i < end; ++i)
    {
        a[size_t(i)] = 0.01f * float(i + 1);
        b[size_t(i)] = -0.5f + 0.02f * float(i);
        c[size_t(i)] = 0.9f;
    }
    std::vector<float> dst(64, -1.0f);
    const float* silent[2] = {zero.data(), zero.data()};
    Compex::computePowerBlock(dst.data(), silent, start, end);
    for (int k = 0; k < end - start; ++k)
        ASSERT_EQ(dst[size_t(k)], 1e-30f) << k;
    EXPECT_EQ(dst[size_t(end - start)], -1.0f); // written from the first element, no further
    Compex::computePowerBlockStereo(dst.data(), silent, start, end);
    for (int k = 0; k < end - start; ++k)
        ASSERT_EQ(dst[size_t(k)], 0.5e-30f) << k;

    const float* three[3] = {a.data(), b.data(), c.data()};
    Compex::computePowerBlock(dst.data(), three, start, end);
    for (int k = 0; k < end - start; ++k)
        ASSERT_EQ(dst[size_t(k)], a[size_t(start + k)] * a[size_t(start + k)] + 1e-30f) << k;
    Compex::computePowerBlockStereo(dst.data(), three, start, end);
    for (int k = 0; k < end - start; ++k)
    {
        const float x0 = a[size_t(start + k)], x1 = b[size_t(start + k)];
        ASSERT_EQ(dst[size_t(k)], (x0 * x0 + 1e-30f + x1 * x1) * 0.5f) << k;
    }

    // An empty or reversed range writes nothing.
    std::vector<float> untouched(8, -1.0f);
    Compex::computePowerBlock(untouched.data(), three, 5, 5);
    Compex::computePowerBlockStereo(untouched.data(), three, 6, 2);
    EXPECT_EQ(untouched, std::vector<float>(8, -1.0f));
}

struct Rig : EffectRig<Compex>
{
    Rig() : EffectRig<Compex>(rate) {}
    // The gain in dB that a steady level (the same constant on both channels) takes once the
    // detector has settled.
    double steadyGainDb(float amp, int nbrIn = 2)
    {
        const auto out = run.run(Signal(size_t(rate), amp), nbrIn, 2, 64);
        EXPECT_EQ(out[1], out[0]);
        return decibels(double(out[0].back()) / double(amp));
    }
};

TEST(Compex, DefaultsPassEveryLevelUnchanged)
{
    FlushToZero ftz;
    Rig r;
    std::vector<Signal> in(2, Signal(24000));
    for (size_t i = 0; i < in[0].size(); ++i)
    {
        // A voice swelling from -100 dB to +6 dB, and a quiet sine on the other channel.
        const float env = float(std::pow(10.0, (-100.0 + 106.0 * double(i) / 24000.0) / 20));
        in[0][i] = env * harmonicVoice(double(i), rate);
        in[1][i] = 0.001f * float(std::sin(double(i) * 0.05));
    }
    EXPECT_EQ(r.run.run(in, 2, 64), in);
}

struct CurveCase
{
    const char* what;
    double ratioHi, ratioLo, thresh, makeup, knee;
    float amp; // steady amplitude on both channels
    double expectedDb;
};

// Levels are log2 of the amplitude; the gain is 2^(curve - level) where the level is above -10,
// faded out down to -14.
TEST(Compex, SteadyLevelsTakeTheStaticCurve)
{
    FlushToZero ftz;
    const double unit = 20 * std::log10(2.0); // dB per log2 unit
    const CurveCase cases[] = {
        // 1.0 on both channels: a mean power of 1, level 0, two units above the threshold.
        {"compress above", 0.25, 1, -2, 0, 0, 1.0f, -1.5 * unit},
        {"makeup", 0.25, 1, -2, 1, 0, 1.0f, -0.5 * unit},
        // Threshold -6, below -4: the automatic makeup gives back 0.75 * 2 units.
        {"automatic makeup", 0.25, 1, -6, 0, 0, 1.0f, (-4.5 + 1.5) * unit},
        // At the threshold, inside a knee of 2 units: the quadratic's constant, (0.25 - 1) / 4.
        {"knee", 0.25, 1, -1, 0, 2, 0.5f, -0.1875 * unit},
        {"expand below", 1, 2, -4, 0, 0, 1.0f / 64, -2 * unit},
        {"boost limit", 1, 0.0625, 2, 0, 0, 1.0f / 1024, 8 * unit},
        {"cut limit", 1, 4, 2, 0, 0, 1.0f / 1024, -16 * unit},
        // Level -12: half of the change; below -14 none, only the makeup.
        {"fade", 1, 2, -4, 0, 0, 1.0f / 4096, -4 * unit},
        {"below the fade", 1, 4, 2, 1, 0, 1.0f / 32768, 1 * unit},
        // 1:4 above -2: level -1.5 goes to 0.5 * 4 - 2, a boost of 1.5 units; level 0 would go
        // to +6 but stops at the ceiling, +3 (+18 dBFS); the makeup takes it further.
        {"expand above", 4, 1, -2, 0, 0, 1.0f / 2.8284271f, 1.5 * unit},
        {"expand to the ceiling", 4, 1, -2, 0, 0, 1.0f, 3 * unit},
        {"makeup over the ceiling", 4, 1, -2, 1, 0, 1.0f, 4 * unit},
    };
    for (const CurveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig r;
        r.setNat(Compex::paramRatioHi, c.ratioHi);
        r.setNat(Compex::paramRatioLo, c.ratioLo);
        r.setNat(Compex::paramThresh, c.thresh);
        r.setNat(Compex::paramGain, c.makeup);
        r.setNat(Compex::paramKnee, c.knee);
        EXPECT_NEAR(r.steadyGainDb(c.amp), c.expectedDb, 0.2);
    }
}

// Outputs: each from its own input, or all from input 0 when the inputs are fewer.
TEST(Compex, DetectsTheMeanPowerOfAStereoInputAndChannelZeroOtherwise)
{
    FlushToZero ftz;
    for (const auto& [nbrIn, nbrOut] : {std::pair{2, 2}, {2, 1}, {1, 2}, {3, 2}, {2, 3}})
    {
        SCOPED_TRACE(testing::Message() << nbrIn << " in, " << nbrOut << " out");
        Rig r;
        r.setNat(Compex::paramRatioHi, 0.25);
        r.setNat(Compex::paramThresh, -4);
        // Channel 0 at 0.5 (level -1), the others silent: with two channels the mean power is
        // half, level -1.5.
        std::vector<Signal> in(size_t(nbrIn), Signal(size_t(rate), 0.0f));
        in[0].assign(in[0].size(), 0.5f);
        const auto out = r.run.run(in, nbrOut, 64);
        const double level = (nbrIn == 2) ? -1.5 : -1.0;
        const double d = level + 4;
        // Automatic makeup for a threshold of -4: none.
        const double expectedDb = 20 * std::log10(2.0) * (0.25 * d - d);
        EXPECT_NEAR(decibels(double(out[0].back()) / 0.5), expectedDb, 0.2);
        for (int c = 1; c < nbrOut; ++c)
        {
            if (nbrIn >= nbrOut)
                EXPECT_EQ(out[size_t(c)], Signal(out[0].size(), 0.0f)) << c;
            else
                EXPECT_EQ(out[size_t(c)], out[0]) << c;
        }
    }
    // No input at all: silent outputs, nothing read.
    Rig r;
    Signal out0(64, 1.0f), out1(64, 1.0f);
    r.run.block({}, {out0.data(), out1.data()}, 64);
    EXPECT_EQ(out0, Signal(64, 0.0f));
    EXPECT_EQ(out1, Signal(64, 0.0f));
}

// A tone of 1500 Hz (32 samples a period), quiet, loud, quiet: its gain over each period.
TEST(Compex, AttackCatchesALoudPartQuicklyAndReleaseLetsGoSlowly)
{
    FlushToZero ftz;
    Rig r;
    r.setNat(Compex::paramRatioHi, 0.25);
    r.setNat(Compex::paramThresh, -6);
    r.setNat(Compex::paramAttack, 0.001);
    r.setNat(Compex::paramRelease, 0.02);
    // 0.5 s each.
    const size_t part = size_t(rate / 2), period = 32;
    Signal in = sineWave(rate / double(period), rate, 3 * part, 1.0 / 128);
    for (size_t i = part; i < 2 * part; ++i)
        in[i] *= 128;
    const Signal out = r.run.run(in, 1, 1, 64)[0];
    // Over the period that ends at i.
    auto gainDb = [&](size_t i)
    { return decibels(rms(out, i + 1 - period, period) / rms(in, i + 1 - period, period)); };
    const double loud = gainDb(2 * part - 1);
    const double quiet = gainDb(part - 1);
    // The detector reads the tone near its peak: above the threshold it loses three quarters of
    // its 6 units over it, with the automatic makeup; below, only the makeup, 0.75 * 2 units.
    const double unit = 20 * std::log10(2.0);
    EXPECT_NEAR(loud, (-0.75 * 6 + 1.5) * unit, 1.0);
    EXPECT_NEAR(quiet, 1.5 * unit, 0.2);
    // 10 ms into the loud part the gain is within 1 dB of its steady value ...
    EXPECT_NEAR(gainDb(part + size_t(0.01 * rate)), loud, 1.0);
    // ... 50 ms into the quiet part it still holds most of the reduction ...
    EXPECT_LT(gainDb(2 * part + size_t(0.05 * rate)), loud / 2);
    // ... and by the end it is back.
    EXPECT_NEAR(gainDb(3 * part - 1), quiet, 0.5);
}

// A clear request or a reset forgets the detector: after a loud part, a quiet one comes out
// as from a fresh compressor (the defaults are transparent, so this needs a curve).
TEST(Compex, ClearAndResetForgetTheLoudPart)
{
    FlushToZero ftz;
    auto compressing = [](Rig& r)
    {
        r.setNat(Compex::paramRatioHi, 0.25);
        r.setNat(Compex::paramThresh, -6);
        r.setNat(Compex::paramRelease, 1);
    };
    const Signal loud = sineWave(220, rate, 4800, 0.9);
    const Signal quiet = sineWave(220, rate, 4800, 0.01);
    Rig fresh;
    compressing(fresh);
    const auto expected = fresh.run.run(quiet, 2, 2, 64);
    for (bool viaReset : {false, true})
    {
        SCOPED_TRACE(viaReset ? "reset" : "clear");
        Rig r;
        compressing(r);
        r.run.run(loud, 2, 2, 64);
        if (viaReset)
            r.fx.reset(rate, 64, r.latency);
        else
            r.run.push(mfx::piapi::PluginEvent::makeReset(false, true));
        EXPECT_EQ(r.run.run(quiet, 2, 2, 64), expected);
    }
}

// A loud voice through short times or a steep curve: the gain follows the waveform within its
// periods, and its product with the voice leaves no DC: the mean over each half second stays
// below -50 dBFS. It used to be -38 dBFS at 1:4, +1 dBFS with a 1 ms release and -37 dBFS
// compressing at 16:1 with it.
TEST(Compex, AGainThatFollowsTheWaveformLeavesNoDc)
{
    FlushToZero ftz;
    struct Case
    {
        const char* what;
        double ratioHi, release;
    };
    for (const Case c :
         {Case{"1:4", 4, 0.15}, Case{"1:4, 1 ms", 4, 0.001}, Case{"16:1, 1 ms", 0.0625, 0.001}})
    {
        SCOPED_TRACE(c.what);
        Rig r;
        r.setNat(Compex::paramRatioHi, c.ratioHi);
        r.setNat(Compex::paramRelease, c.release);
        Signal voice(size_t(2 * rate));
        for (size_t i = 0; i < voice.size(); ++i)
            voice[i] = 1.3f * harmonicVoice(double(i), rate);
        const Signal y = r.run.run(voice, 2, 2, 64)[0];
        const size_t win = size_t(rate / 2);
        for (size_t from = size_t(rate / 2); from + win <= y.size(); from += win / 2)
            EXPECT_LT(decibels(std::fabs(dcMean(y, from, win))), -50.0) << from;
    }
}

} // namespace
