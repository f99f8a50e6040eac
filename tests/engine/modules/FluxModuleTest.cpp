#include "engine/modules/FluxModule.h"

#include "tests/engine/modules/PitchedTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace pitchedtest;

namespace
{

struct FluxParams
{
    float note = 69.0f / 127.0f;
    float pitch = 0.5f;
    float noise = 0.0f;
    float lr = 0.5f;
    int trigs = 7; // 0x100
    int scale = 0;
    float flux = 0.0f;
    float volume = 1.0f;
    float dryWet = 1.0f;
    bool on = true;
};

struct Rig
{
    explicit Rig(double rate = 44100.0) : m(std::make_unique<FluxModule>(rate, nullptr))
    {
        m->setSampleRate(rate);
    }
    void block(float* l, float* r, int n)
    {
        Const note(p.note), noise(p.noise), lr(p.lr), flux(p.flux), volume(p.volume),
            dryWet(p.dryWet);
        m->process(l, r, flags, note.values, 0, pitch.values, pitchVaries, noise.values, 0,
                   lr.values, 0, flux.values, volume.values, 0, p.trigs, 5, p.scale, dryWet.values,
                   0, p.on, n);
        std::fill(std::begin(flags), std::end(flags), 0);
    }
    void run(std::vector<float>& l, std::vector<float>& r)
    {
        for (size_t pos = 0; pos < l.size(); pos += 64)
            block(&l[pos], &r[pos], int(std::min<size_t>(64, l.size() - pos)));
    }
    void tick(int32_t flag, int k)
    {
        flags[66] |= flag;
        flags[k] |= flag;
    }
    std::unique_ptr<FluxModule> m;
    FluxParams p;
    Const pitch{0.5f};
    int32_t pitchVaries = 0;
    int32_t flags[67] = {};
};

} // namespace

// "Volume" is the normalisation amount: 0.5 plays a grain of peak 0.25 at gain 2.5, 0 at its
// captured level, 1 at peak 1.
TEST(FluxModule, VolumeNormalisesTheGrainPeak)
{
    struct Case
    {
        float volume;
        float out;
    };
    for (const Case& c : {Case{0.5f, 0.625f}, Case{0.0f, 0.25f}, Case{1.0f, 1.0f}})
    {
        SCOPED_TRACE(c.volume);
        Rig rig;
        rig.p.volume = c.volume;
        std::vector<float> l(64 * 40, 0.25f), r = l;
        for (size_t pos = 0; pos < l.size(); pos += 64)
        {
            if (pos == 64 * 10)
                rig.tick(0x100, 0);
            rig.block(&l[pos], &r[pos], 64);
        }
        EXPECT_FLOAT_EQ(rig.m->getGrains().getPeak(1), 0.25f);
        for (size_t i = 64 * 30; i < l.size(); ++i)
            ASSERT_FLOAT_EQ(l[i], c.out) << i;
    }
}

// With "Scale" "Off" the pitch follows every block; with any other scale it moves only in
// blocks with a grid tick (bit 0x100), whatever flag cuts the grains.
TEST(FluxModule, ScaleHoldsThePitchBetweenGridTicks)
{
    for (int scale : {0, 21})
    {
        SCOPED_TRACE(scale);
        Rig rig;
        rig.p.scale = scale;
        rig.p.trigs = 4; // 0x20
        float l[64] = {}, r[64] = {};
        rig.block(l, r, 64);
        const double first = rig.m->getHeldFrequency();
        EXPECT_NEAR(first, 440.0, 1e-9);
        rig.p.note = 81.0f / 127.0f;
        rig.tick(0x20, 3);
        rig.block(l, r, 64);
        EXPECT_EQ(rig.m->getHeldFrequency(), scale == 0 ? 880.0 : first);
        rig.tick(0x100, 40);
        rig.block(l, r, 64);
        EXPECT_NEAR(rig.m->getHeldFrequency(), 880.0, 1e-9);
    }
    // A varying pitch is read at the cutting flag's sample.
    Rig rig;
    for (int k = 0; k < 64; ++k)
        rig.pitch.values[k] = k < 20 ? 0.5f : 0.5f + 12.0f / 96.0f;
    rig.pitchVaries = 1;
    float l[64] = {}, r[64] = {};
    rig.tick(0x100, 19);
    rig.block(l, r, 64);
    EXPECT_NEAR(rig.m->getHeldFrequency(), 440.0, 1e-9);
    rig.tick(0x100, 20);
    rig.block(l, r, 64);
    EXPECT_NEAR(rig.m->getHeldFrequency(), 880.0, 1e-9);
    rig.block(l, r, 64); // no flag: the last sample's value
    EXPECT_NEAR(rig.m->getHeldFrequency(), 880.0, 1e-9);
}

// "Noise" 0.5 adds noise of peak 1 to the full-level signal, then clamps to [-1, 1].
TEST(FluxModule, HalfNoiseAddsFullLevelNoise)
{
    Rig rig;
    rig.p.noise = 0.5f;
    std::vector<float> l(64 * 200, 0.0f), r = l;
    const testsupport::AllocCounter counter;
    rig.run(l, r); // no grain: the output is the noise alone
    EXPECT_EQ(counter.count(), 0u);
    float lo = 0.0f, hi = 0.0f;
    for (size_t i = 200; i < l.size(); ++i)
    {
        lo = std::min(lo, std::min(l[i], r[i]));
        hi = std::max(hi, std::max(l[i], r[i]));
    }
    EXPECT_LT(lo, -0.999f);
    EXPECT_GT(hi, 0.999f);
}

// "Trigs" 0 never cuts a grain: the processed signal stays silent.
TEST(FluxModule, TrigsZeroNeverCuts)
{
    Rig rig;
    rig.p.trigs = 0;
    rig.p.flux = 1.0f;
    std::vector<float> l(64 * 100), r;
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = float(std::sin(0.05 * double(i)));
    r = l;
    for (size_t pos = 0; pos < l.size(); pos += 64)
    {
        rig.tick(0x3fff, 1);
        rig.block(&l[pos], &r[pos], 64);
    }
    EXPECT_FALSE(rig.m->getGrains().isValid(0) || rig.m->getGrains().isValid(1));
    for (size_t i = 200; i < l.size(); ++i)
        ASSERT_EQ(l[i], 0.0f) << i;
}
