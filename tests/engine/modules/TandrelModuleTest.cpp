/*
 * Drives a TandrelModule block by block and compares its output, its pitch and its grains with
 * expected values. A parameter struct holds the settings, and a rig hands them to the module anew
 * for each block, so a test changes a setting simply by writing to it between blocks. Trigger
 * flags work differently: the rig clears them after every block, so they must be set again just
 * before the block that should see them. Some tests compare two rigs sample by sample, others look
 * into the module's core after a block.
 */
#include "engine/modules/TandrelModule.h"

#include "engine/modules/rsplold/ResamplerFlt.h"
#include "tests/engine/modules/PitchedTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace pitchedtest;

namespace
{

struct TandrelParams
{
    int mode = modules::modeRing;
    float root = 69.0f / 127.0f;
    int oscType = 0;
    float noise = 0.0f;
    bool sync = false;
    float volume = 1.0f;
    int trigs = 0;
    int scale = 0;
    float flux = 0.0f;
    float futur = 0.0f;
    bool autoSwitch = false;
    float pitch = 0.5f;
    float lr = 0.5f;
    float tune = 0.5f;
    float fine = 0.5f;
    // At 1 only the processed signal is heard; the noise test's peak limit relies on that.
    float dryWet = 1.0f;
    bool on = true;
};

struct Rig
{
    explicit Rig(double rate = 44100.0) : m(std::make_unique<TandrelModule>(rate, 64, nullptr))
    {
        m->setSampleRate(rate);
    }
    void block(float* l, float* r, int n)
    {
        Const noise(p.noise), volume(p.volume), pitch(p.pitch), lr(p.lr), dryWet(p.dryWet);
        // The dead parameters move within the block.
        Const tune(p.tune), fine(p.fine);
        // The last value mirrors the first: 0.1 ends at 0.9, while the default 0.5 stays constant.
        // Needs n of at least 1.
        tune.values[n - 1] = 1.0f - p.tune;
        m->setUpstreamValue(upstream);
        m->process(l, r, flags, p.mode, p.root, p.oscType, noise.values, 0, p.sync, volume.values,
                   0, p.trigs, p.scale, p.flux, p.futur, p.autoSwitch, pitch.values, 0, lr.values,
                   0, tune.values, 1, fine.values, 0, dryWet.values, 0, p.on, n);
        std::fill(std::begin(flags), std::end(flags), 0);
    }
    void run(std::vector<float>& l, std::vector<float>& r)
    {
        for (size_t pos = 0; pos < l.size(); pos += 64)
            block(&l[pos], &r[pos], int(std::min<size_t>(64, l.size() - pos)));
    }
    // 65536 units make an octave. Read it after a block, since the settings reach the module only
    // there.
    int32_t readerPitch() const { return m->getCore().getBank().reader(0, p.oscType).getPitch(); }
    std::unique_ptr<TandrelModule> m;
    TandrelParams p;
    double upstream = 0.0;
    int32_t flags[67] = {};
};

std::vector<float> voice(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.5f * float(std::sin(0.031 * double(i)) + 0.3 * std::sin(0.17 * double(i)));
    return v;
}

} // namespace

// "Futur", "AUTO", "P.Tune" and "P.Fine" leave the output bit for bit as it is, in every mode,
// with noise and grains at work.
TEST(TandrelModule, DeadParametersChangeNothing)
{
    for (int mode : {modules::modeRing, modules::modeFlux, modules::modeOscDown})
    {
        SCOPED_TRACE(mode);
        Rig a, b;
        for (Rig* r : {&a, &b})
        {
            r->p.mode = mode;
            r->p.noise = 0.3f;
            r->p.flux = 0.6f;
            r->p.trigs = 7; // 0x100
        }
        b.p.futur = 0.9f;
        b.p.autoSwitch = true;
        b.p.tune = 0.1f;
        b.p.fine = 0.8f;
        std::vector<float> la = voice(64 * 60), ra = la, lb = la, rb = la;
        for (size_t pos = 0; pos < la.size(); pos += 64)
        {
            // Every 20th block, so blocks 0, 20 and 40 of the 60 carry the trigger, identically in
            // both rigs.
            if (pos % 1280 == 0)
                a.flags[66] = a.flags[9] = b.flags[66] = b.flags[9] = 0x100;
            a.block(&la[pos], &ra[pos], 64);
            b.block(&lb[pos], &rb[pos], 64);
        }
        EXPECT_EQ(la, lb);
        EXPECT_EQ(ra, rb);
    }
}

// The parent node's factor multiplies the frequency: 2 raises the modulator an octave, 0 leaves
// it as it is.
TEST(TandrelModule, UpstreamFactorTransposes)
{
    auto pitchWith = [](double upstream)
    {
        Rig r;
        r.upstream = upstream;
        float l[64] = {}, rr[64] = {};
        r.block(l, rr, 64);
        return r.readerPitch();
    };
    const int32_t none = pitchWith(0.0);
    EXPECT_NEAR(pitchWith(2.0), none + 65536, 2);
    EXPECT_NEAR(pitchWith(0.5), none - 65536, 2);
    EXPECT_EQ(pitchWith(1.0), none);
    // A factor that is no number counts as none.
    EXPECT_EQ(pitchWith(std::nan("")), none);
}

// "O.Noise" 1 in RING replaces the oscillator by noise of peak 0.17: the input times noise.
TEST(TandrelModule, FullNoiseRingModulatesTheInputByNoise)
{
    Rig rig;
    rig.p.noise = 1.0f;
    std::vector<float> l(64 * 40, 0.5f), r = l;
    rig.run(l, r);
    float lo = 1.0f, hi = -1.0f;
    double mean = 0.0;
    // Starts past the on/off fade-in, during which the input still comes through and would break
    // the 0.085 limit.
    for (size_t i = 200; i < l.size(); ++i)
    {
        lo = std::min(lo, l[i]);
        hi = std::max(hi, l[i]);
        mean += l[i];
        ASSERT_LE(std::fabs(l[i]), 0.5f * 0.17f) << i;
        ASSERT_NE(l[i], r[i]) << i; // two draws per sample
    }
    mean /= double(l.size() - 200);
    EXPECT_LT(lo, -0.08f);
    EXPECT_GT(hi, 0.08f);
    // About 2360 samples of noise within 0.085 average out to roughly 0.001, so 0.005 leaves room
    // for chance but not for an offset.
    EXPECT_NEAR(mean, 0.0, 0.005);
}

// Each "Trigs" choice cuts a grain on its own flag and on no other; 0 never cuts one.
TEST(TandrelModule, TrigsChoicesCutOnTheirFlags)
{
    // Choices 1 to 12 are 4 shifted left by the choice less one, and 13 wraps to bit 1. Bit 2
    // belongs to no choice but is still sent below.
    const int32_t masks[14] = {0, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 1};
    for (int trigs = 0; trigs < 14; ++trigs)
    {
        SCOPED_TRACE(trigs);
        Rig rig;
        rig.p.mode = modules::modeFlux;
        rig.p.trigs = trigs;
        // Each choice uses 24 blocks at most: 10 without flags, then 13 foreign flags and its own,
        // or all 14 for choice 0. The 40 here leave room.
        std::vector<float> l = voice(64 * 40), r = l;
        size_t pos = 0;
        auto blockWith = [&](int32_t flag)
        {
            // The flag goes both to a frame's entry and to the last entry, 66, as in the other
            // tests.
            rig.flags[66] = rig.flags[30] = flag;
            rig.block(&l[pos], &r[pos], 64);
            pos += 64;
        };
        for (int b = 0; b < 10; ++b)
            blockWith(0);
        // Every other flag, one block each.
        for (int32_t flag = 1; flag <= 0x2000; flag <<= 1)
            if ((flag & masks[trigs]) == 0)
                blockWith(flag);
        EXPECT_FALSE(rig.m->getCore().getGrains().isValid(1));
        if (masks[trigs] != 0)
        {
            blockWith(masks[trigs]);
            EXPECT_TRUE(rig.m->getCore().getGrains().isValid(1));
        }
    }
    // Choices out of range take the nearest end: -3 acts as 0 and 40 as 13.
    EXPECT_EQ(TandrelModule::triggerMask(-3), 0);
    EXPECT_EQ(TandrelModule::triggerMask(40), 1);
}
