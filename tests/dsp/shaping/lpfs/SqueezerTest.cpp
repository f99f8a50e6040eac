// The filter squeezer effect: the drive and its inverse on the output, the input limit before
// the filter, ramps run per chunk of 64 whatever the host block, and a change of foldback that
// hands the current settings to the new record.
#include "dsp/shaping/lpfs/Squeezer.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::lpfs::Squeezer;
using mfx::pi::lpfs::SqueezerFilter;
using namespace testsupport;

constexpr double rate = 44100;

double rms(const Signal& s, size_t from, size_t len)
{
    double e = 0;
    for (size_t i = from; i < from + len; ++i)
        e += double(s[i]) * s[i];
    return std::sqrt(e / double(len));
}

TEST(Squeezer, DriveSetsTheInputGainAndItsBoundedInverse)
{
    const struct
    {
        double drive;
        float in, out;
    } cases[] = {{0.125, 0.125f, 1.0f}, {32, 32.0f, 0.25f}, {2, 2.0f, 0.5f}};
    for (const auto& c : cases)
    {
        EffectRig<Squeezer> rig(rate);
        rig.setNat(Squeezer::paramDrive, c.drive);
        rig.run.run(Signal(1024, 0.0f), 2, 2, 64); // past the 10 ms ramp
        EXPECT_NEAR(rig.fx.getInGain(), c.in, 1e-4f * c.in) << c.drive;
        EXPECT_NEAR(rig.fx.getOutGain(), c.out, 1e-5f) << c.drive;
    }
}

// Beyond +/-2 after the drive the filter sees +/-2: a louder input changes nothing.
TEST(Squeezer, DrivenInputIsLimitedBeforeTheFilter)
{
    const FlushToZero ftz;
    const Signal x = sineWave(200, rate, 4096, 1.0);
    Signal loud = x, louder = x;
    for (size_t i = 0; i < x.size(); ++i)
    {
        loud[i] = x[i] > 0 ? 3.0f : -3.0f;
        louder[i] = x[i] > 0 ? 300.0f : -300.0f;
    }
    EffectRig<Squeezer> a(rate), b(rate);
    for (auto* r : {&a, &b})
        r->setNat(Squeezer::paramDrive, 1);
    const auto ya = a.run.run(loud, 1, 1, 64);
    const auto yb = b.run.run(louder, 1, 1, 64);
    EXPECT_EQ(ya[0], yb[0]);
    EXPECT_GT(rms(ya[0], 1024, 3072), 0.01); // not silence
}

// A host block of 256 runs its ramps and updates per chunk of 64: the same output as four blocks
// of 64, through a drive glide and a cutoff glide.
TEST(Squeezer, LongBlocksRunInChunksOf64)
{
    const FlushToZero ftz;
    const Signal x = whiteNoise(4096, 11, 0.3f);
    mfx::PluginPoolHostMini host;
    Squeezer big(host), small(host);
    int latency = 0;
    big.reset(rate, 256, latency);
    small.reset(rate, 64, latency);
    EXPECT_EQ(latency, 3);
    EffectRunner rb(big), rs(small);
    for (EffectRunner* r : {&rb, &rs})
    {
        r->set(Squeezer::paramDrive, 0.9f);
        r->set(Squeezer::paramFreq, 0.3f);
    }
    const auto yb = rb.run(x, 2, 2, 256);
    const auto ys = rs.run(x, 2, 2, 64);
    EXPECT_EQ(yb[0], ys[0]);
    EXPECT_EQ(yb[1], ys[1]);
}

// Switching the foldback hands the signal to the new type's record, loaded with the settings
// in force; the record left keeps its own.
TEST(Squeezer, FoldbackChangeLoadsTheNewRecord)
{
    EffectRig<Squeezer> rig(rate);
    rig.setNat(Squeezer::paramReso, 0.6);
    rig.setNat(Squeezer::paramColor, 0.3);
    rig.run.run(Signal(1024, 0.1f), 2, 2, 64);
    rig.setNat(Squeezer::paramFold, SqueezerFilter::Fold_SOFT);
    rig.run.run(Signal(64, 0.1f), 2, 2, 64);
    EXPECT_EQ(rig.fx.getFold(), SqueezerFilter::Fold_SOFT);
    for (int c = 0; c < 2; ++c)
    {
        const SqueezerFilter::Record& soft = rig.fx.getChannel(c).rec[SqueezerFilter::Fold_SOFT];
        const SqueezerFilter::Record& none = rig.fx.getChannel(c).rec[SqueezerFilter::Fold_NONE];
        EXPECT_NEAR(soft.reso, 0.6f, 1e-6f);
        EXPECT_NEAR(soft.color, 0.3f, 1e-6f);
        EXPECT_NEAR(soft.a, 1.25f - 0.3f - 0.6f * 0.125f, 1e-6f);
        EXPECT_NEAR(soft.freq, 5120.0f, 0.5f);
        EXPECT_EQ(soft.rate, float(4 * rate));
        EXPECT_EQ(none.reso, 0.0f); // never selected: as built
    }
}

} // namespace
