// The speaker emulator: the comb's delay at two rates, the channel selection (in place too), the
// low cut of type "1A" and a type change at once, and the adjustable shelves of type "0".
#include "dsp/shaping/spkem/SpeakerEmu.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/FrequencyResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::spkem::SpeakerEmu;
using namespace testsupport;

// Two instances differ in the comb level alone, so the one at 0 supplies the signal from which the
// other's output is predicted. The delay follows the rate: 24 x 48000 / 44100 = 26.1, held as 26
// samples.
TEST(SpeakerEmu, CombSubtractsTheOutputDelayedBy24SamplesAt44100)
{
    FlushToZero ftz;
    for (const auto& [rate, delay] : {std::pair{44100.0, 24}, std::pair{48000.0, 26}})
    {
        SCOPED_TRACE(rate);
        EffectRig<SpeakerEmu> dry(rate), comb(rate);
        EXPECT_EQ(comb.latency, 0);
        EXPECT_EQ(comb.fx.getCombDelay(), delay);
        dry.setNat(SpeakerEmu::paramCombLevel, 0);
        comb.setNat(SpeakerEmu::paramCombLevel, 0.4);
        const Signal in = whiteNoise(2048, 3);
        const Signal a = dry.run.run(in, 1, 1, 64)[0];
        const Signal b = comb.run.run(in, 1, 1, 64)[0];
        for (size_t i = 0; i < a.size(); ++i)
        {
            // The comb feeds forward: it subtracts the uncombed output, not its own. At 44100 Hz,
            // b[24] = a[24] - 0.4 a[0], and the first 24 samples have nothing to subtract.
            const float want = a[i] - (i >= size_t(delay) ? 0.4f * a[i - size_t(delay)] : 0.0f);
            ASSERT_NEAR(b[i], want, 1e-6f) << i;
        }
    }
}

TEST(SpeakerEmu, UnselectedChannelPassesItsInputBitForBit)
{
    FlushToZero ftz;
    const Signal l = whiteNoise(512, 1), r = whiteNoise(512, 2);
    for (int sel : {1, 2}) // "Left", "Right"
        for (bool inPlace : {false, true})
        {
            SCOPED_TRACE(sel);
            SCOPED_TRACE(inPlace);
            EffectRig<SpeakerEmu> rig(44100);
            rig.setNat(SpeakerEmu::paramChannels, sel);
            // Work on copies, since an in-place run overwrites its input and l and r must survive
            // for the comparison.
            Signal bl = l, br = r, ol(l.size()), orr(r.size());
            for (size_t pos = 0; pos < l.size(); pos += 64)
            {
                float* out[2] = {(inPlace ? bl : ol).data() + pos,
                                 (inPlace ? br : orr).data() + pos};
                rig.run.block({bl.data() + pos, br.data() + pos}, {out[0], out[1]}, 64);
            }
            const Signal& outL = inPlace ? bl : ol;
            const Signal& outR = inPlace ? br : orr;
            // With "Left" selected the right output must equal r exactly, and the left must differ
            // from l, or an effect that did nothing would pass.
            EXPECT_EQ(sel == 1 ? outR : outL, sel == 1 ? r : l);
            EXPECT_NE(sel == 1 ? outL : outR, sel == 1 ? l : r);
        }
}

TEST(SpeakerEmu, Type1ACutsTheLowEndAndTakesEffectInTheBlockOfTheChange)
{
    FlushToZero ftz;
    constexpr double rate = 44100;
    EffectRig<SpeakerEmu> fresh(rate), moved(rate);
    fresh.setNat(SpeakerEmu::paramType, 1);
    fresh.run.run(Signal(128, 0.0f), 1, 1, 64);
    moved.run.run(Signal(128, 0.0f), 1, 1, 64);
    moved.setNat(SpeakerEmu::paramType, 1);
    // No block runs here between the type change and the impulse response, so the exact match with
    // the instance that began in this type fails if the change comes a block late.
    moved.run.push(mfx::piapi::PluginEvent::makeReset(false, true));
    const Signal h = impulseResponse(moved.run, 1, 16384)[0];
    EXPECT_EQ(h, impulseResponse(fresh.run, 1, 16384)[0]);
    EXPECT_EQ(moved.fx.getBank().getNbrStages(), 16);
    EXPECT_GE(responseDb(h, 1000, rate) - responseDb(h, 30, rate), 12.0);
}

TEST(SpeakerEmu, Type0ShelvesFollowTheirLevels)
{
    FlushToZero ftz;
    constexpr double rate = 48000;
    struct Case
    {
        int param;
        double low, high; // level
        double hz;        // where the shelf has its full gain
        double riseDb;    // the shelf's full gain
    };
    // The rise is the ratio of the two levels in dB: 20 log10(4 / 1) = 12.04 and 20 log10(0.1 /
    // 0.001) = 40.
    const Case cases[] = {
        {SpeakerEmu::paramMidLevel, 1, 4, 5000, 12.04},
        {SpeakerEmu::paramTrebleLevel, 0.001, 0.1, 16000, 40} // over three sections
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.param);
        double db[2];
        for (int k = 0; k < 2; ++k)
        {
            EffectRig<SpeakerEmu> r(rate);
            r.setNat(c.param, k == 0 ? c.low : c.high);
            // Both corner frequencies go to the bottom of their ranges, which leaves 5000 and
            // 16000 Hz well above the shelf being measured.
            r.setNat(SpeakerEmu::paramTrebleFreq, 4000);
            r.setNat(SpeakerEmu::paramMidFreq, 1500);
            r.setNat(SpeakerEmu::paramCombLevel, 0);
            r.run.run(Signal(64, 0.0f), 1, 1, 64);
            db[k] = responseDb(impulseResponse(r.run, 1, 8192)[0], c.hz, rate);
        }
        // Taking the difference of two responses cancels whatever the level does not change, so
        // the other filters need no model here.
        EXPECT_NEAR(db[1] - db[0], c.riseDb, 1.5);
    }
}

} // namespace
