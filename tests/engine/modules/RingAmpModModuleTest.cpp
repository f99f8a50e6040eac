#include "engine/modules/RingAmpModModule.h"

#include "engine/modules/rsplold/ResamplerFlt.h"
#include "tests/engine/modules/PitchedTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace pitchedtest;

namespace
{

struct RingParams
{
    float note = 69.0f / 127.0f;
    float pitch = 0.5f;
    float sync = 0.0f;
    float lr = 0.5f;
    float flux = 0.0f;
    float volume = 1.0f;
    int mode = modules::modeOsc;
    int osc = 0;
    int scale = 0;
    float dryWet = 1.0f;
    bool on = true;
};

// A module as its unit leaves it, and the sub-block's trigger flags.
struct Rig
{
    explicit Rig(double rate) : m(std::make_unique<RingAmpModModule>(rate, 64, nullptr))
    {
        m->setSampleRate(rate);
    }
    void block(float* l, float* r, int n)
    {
        Const note(p.note), pitch(p.pitch), sync(p.sync), lr(p.lr), flux(p.flux), volume(p.volume),
            dryWet(p.dryWet);
        m->process(l, r, flags, note.values, 0, pitch.values, 0, sync.values, 0, lr.values, 0,
                   flux.values, volume.values, 0, p.mode, p.osc, p.scale, dryWet.values, 0, p.on,
                   n);
        std::fill(std::begin(flags), std::end(flags), 0);
    }
    // The whole of l and r in sub-blocks of 64.
    void run(std::vector<float>& l, std::vector<float>& r)
    {
        for (size_t pos = 0; pos < l.size(); pos += 64)
            block(&l[pos], &r[pos], int(std::min<size_t>(64, l.size() - pos)));
    }
    std::unique_ptr<RingAmpModModule> m;
    RingParams p;
    int32_t flags[67] = {};
};

std::vector<float> sine(size_t n, double hz, double rate, float level = 0.5f)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = level * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
    return v;
}

constexpr double rates[] = {44100.0, 48000.0, 96000.0};

} // namespace

// OSC mode, "Sin 1", note 69, Pitch 0.5, no scale, Dry/Wet 1: 440 Hz within 2 cents at half
// level, identical channels; "L/R" 1 runs the right channel 1.125 times faster and the left
// 1.125 times slower.
TEST(RingAmpModModule, OscModeTunesToTheNoteAndSpreads)
{
    for (double rate : rates)
    {
        SCOPED_TRACE(rate);
        Rig rig(rate);
        std::vector<float> l(size_t(rate * 1.2), 0.1f), r = l;
        rig.run(l, r);
        const size_t from = size_t(rate * 0.1);
        EXPECT_LT(std::fabs(cents(risingFrequency(l, from, rate), 440.0)), 2.0);
        EXPECT_NEAR(peak(l, from), 0.5f, 0.01f);
        EXPECT_EQ(l, r);

        Rig spread(rate);
        spread.p.lr = 1.0f;
        std::vector<float> sl(size_t(rate * 1.2), 0.0f), sr = sl;
        spread.run(sl, sr);
        EXPECT_LT(std::fabs(cents(risingFrequency(sr, from, rate), 440.0 * 1.125)), 2.0);
        EXPECT_LT(std::fabs(cents(risingFrequency(sl, from, rate), 440.0 / 1.125)), 2.0);
    }
}

// A change from RING to OSC ramps the ring-modulated block out, then the oscillator block in,
// and the oscillator runs on without a restart: from then on the output is that of a module
// that was in OSC all along.
TEST(RingAmpModModule, ModeChangeRampsOutThenInWithoutRestart)
{
    for (double rate : rates)
    {
        SCOPED_TRACE(rate);
        Rig ring(rate), osc(rate);
        ring.p.mode = modules::modeRing;
        const std::vector<float> in = sine(64 * 40, 190.0, rate);
        std::vector<float> a = in, b = in, a2 = in, b2 = in;
        const int n = 64;
        for (int blk = 0; blk < 40; ++blk)
        {
            if (blk == 20)
                ring.p.mode = modules::modeOsc;
            float* la = &a[size_t(blk * n)];
            float* lb = &b[size_t(blk * n)];
            ring.block(la, &a2[size_t(blk * n)], n);
            osc.block(lb, &b2[size_t(blk * n)], n);
            for (int k = 0; k < n; ++k)
            {
                const float up = float(k + 1) / float(n);
                const float x = in[size_t(blk * n + k)];
                if (blk == 20) // RING ramping out: the input times the oscillator sum
                {
                    ASSERT_FLOAT_EQ(la[k], x * (2.0f * lb[k]) * (1.0f - up)) << k;
                }
                else if (blk == 21) // OSC ramping in
                {
                    ASSERT_FLOAT_EQ(la[k], lb[k] * up) << k;
                }
                else if (blk > 21)
                {
                    ASSERT_EQ(la[k], lb[k]) << blk << " " << k;
                }
            }
        }
        EXPECT_EQ(ring.m->getCore().getCommittedMode(), modules::modeOsc);
    }
}

// With "Sync OSC" in OSC mode, input zero crossings every 100 samples restart the oscillator
// every 100 samples: the output repeats with that period. At 96 kHz a restart waits 2 * 69
// samples after the last one, so every second crossing restarts it.
TEST(RingAmpModModule, SyncRestartsWithTheInput)
{
    for (double rate : rates)
    {
        SCOPED_TRACE(rate);
        Rig rig(rate);
        rig.p.sync = 1.0f;
        rig.p.note = 57.0f / 127.0f; // 220 Hz, no period of 100 samples of its own
        std::vector<float> l(size_t(rate * 0.3)), r;
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = float(std::sin(2.0 * M_PI * (double(i) + 0.5) / 100.0));
        r = l;
        rig.run(l, r);
        const size_t period = rate < 90000.0 ? 100 : 200;
        for (size_t t = size_t(rate * 0.05); t + period < l.size(); ++t)
            ASSERT_EQ(l[t], l[t + period]) << t;
        for (size_t t : {size_t(rate * 0.05), size_t(rate * 0.1)})
            EXPECT_NE(l[t], l[t + period / 2]);
    }
}

// In a FLUX mode the output is silent until a block whose flags carry a grid tick (bit 0x100)
// cuts the first grain; "Flux" alone never makes one. The grain then plays at the note.
TEST(RingAmpModModule, FluxWaitsForTheGridTick)
{
    for (double rate : rates)
    {
        SCOPED_TRACE(rate);
        Rig rig(rate);
        rig.p.mode = modules::modeFlux;
        rig.p.flux = 1.0f;
        const size_t total = size_t(rate * 0.8);
        std::vector<float> in = sine(total, 440.0, rate), l = in, r = in;
        const size_t tickBlock = 200;
        for (size_t blk = 0; blk * 64 < total; ++blk)
        {
            if (blk == 100)
                rig.flags[66] = rig.flags[3] = 0x80; // another grid tick
            if (blk == tickBlock)
                rig.flags[66] = rig.flags[10] = 0x100 | 0x8;
            if (blk == tickBlock + 1)
                rig.p.flux = 0.0f; // the grain stays as it was cut
            rig.block(&l[blk * 64], &r[blk * 64], int(std::min<size_t>(64, total - blk * 64)));
            // Past the on/off fade-in, which still lets the input through.
            for (size_t k = std::max<size_t>(blk * 64, 200); blk < tickBlock && k < blk * 64 + 64;
                 ++k)
                ASSERT_EQ(l[k], 0.0f) << k;
        }
        EXPECT_TRUE(rig.m->getCore().getGrains().isValid(1));
        EXPECT_EQ(rig.m->getCore().getGrains().getLen(1), int32_t(std::floor(rate / 220.0)));
        EXPECT_LT(
            std::fabs(cents(risingFrequency(l, tickBlock * 64 + size_t(rate * 0.05), rate), 440.0)),
            5.0);
    }
}

// "Octave" snaps the pitch to the octave's C: up to the tritone down to it, above it to the
// next one.
TEST(RingAmpModModule, OctaveScaleSnapsThePitch)
{
    auto readerPitch = [](float pitch, int scale)
    {
        Rig rig(44100.0);
        rig.p.pitch = pitch;
        rig.p.scale = scale;
        float l[64] = {}, r[64] = {};
        rig.block(l, r, 64);
        return rig.m->getCore().getBank().reader(0, 0).getPitch();
    };
    const int32_t at = readerPitch(0.5f, 0);
    EXPECT_EQ(readerPitch(0.5f + 5.0f / 96.0f, 1), at);
    EXPECT_NEAR(readerPitch(0.5f + 7.0f / 96.0f, 1), at + 65536, 2);
    EXPECT_NEAR(readerPitch(0.5f + 7.0f / 96.0f, 0), at + 7 * 65536 / 12, 40);
    EXPECT_NEAR(readerPitch(0.5f - 13.0f / 96.0f, 1), at - 65536, 2);
    EXPECT_NEAR(readerPitch(0.5f - 19.0f / 96.0f, 1), at - 2 * 65536, 2);
}

// "Volume" 0 silences the processed signal; the dry part of the mix still passes, and nothing
// allocates.
TEST(RingAmpModModule, VolumeZeroLeavesTheDryPart)
{
    for (int mode : {modules::modeRing, modules::modeFlux, modules::modeOsc})
    {
        SCOPED_TRACE(mode);
        Rig rig(48000.0);
        rig.p.mode = mode;
        rig.p.volume = 0.0f;
        rig.p.dryWet = 0.75f; // dry gain 0.5
        const std::vector<float> in = sine(64 * 20, 300.0, 48000.0);
        std::vector<float> l = in, r = in;
        const testsupport::AllocCounter counter;
        rig.run(l, r);
        EXPECT_EQ(counter.count(), 0u);
        for (size_t i = 200; i < l.size(); ++i) // past the on/off fade-in
            ASSERT_EQ(l[i], 0.5f * in[i]) << i;
    }
}

// "OFF" after "OFF" is the module switched off: once faded out, the block passes bit for bit,
// although the Dry/Wet law at 0.3 would add 0.6 of it again.
TEST(RingAmpModModule, OffAfterOffPassesTheInput)
{
    Rig rig(44100.0);
    rig.p.mode = modules::modeOsc;
    rig.p.dryWet = 0.3f;
    std::vector<float> l = sine(64 * 4, 300.0, 44100.0), r = l;
    rig.run(l, r);
    rig.p.mode = modules::modeOff;
    const std::vector<float> in = sine(64 * 12, 300.0, 44100.0);
    l = in;
    r = in;
    rig.run(l, r);
    EXPECT_EQ(rig.m->getCore().getFadeValue(), 0.0f);
    for (size_t i = 64 * 6; i < l.size(); ++i)
        ASSERT_EQ(l[i], in[i]) << i;
}

// A non-finite input sample modulates as silence: with the processed signal alone, the output
// stays finite even at the samples that are not.
TEST(RingAmpModModule, NonFiniteInputRingsAsSilence)
{
    for (int mode : {modules::modeRing, modules::modeRingDown})
    {
        Rig rig(44100.0);
        rig.p.mode = mode;
        std::vector<float> l = sine(64 * 10, 300.0, 44100.0), r = l;
        l[300] = std::numeric_limits<float>::quiet_NaN();
        l[301] = std::numeric_limits<float>::infinity();
        r[302] = -std::numeric_limits<float>::infinity();
        rig.run(l, r);
        for (size_t i = 200; i < l.size(); ++i) // past the on/off fade-in
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
        EXPECT_EQ(l[300], 0.0f);
    }
}
