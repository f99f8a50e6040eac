// The ladder filter effect: its response in the low- and high-pass modes, the resonance peak's
// place and level with the compensations, the variant switch that carries the filter memory
// over, the side chain (read only when supplied), the FM amount glide over one host block and the
// self-FM feedback cleared when switched off.
#include "dsp/shaping/moog1/MoogLpf.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/FrequencyResponse.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

using mfx::pi::moog1::MoogLpf;
using namespace testsupport;

constexpr double rate = 44100;

// Output level of a sine through the filter, measured after the settling. The level stays where
// the stage clippers are linear (below 0.5 on the ladder's scale of 1/8), so that the taps mix
// exactly.
double sineGain(MoogLpf::Mode mode, double hz)
{
    EffectRig<MoogLpf> rig(rate);
    rig.setNat(MoogLpf::paramMode, mode);
    rig.setNat(MoogLpf::paramCutoff, 1000);
    const Signal x = sineWave(hz, rate, 16384, 0.04);
    const auto y = rig.run.run(x, 1, 1, 64);
    return toneLevel(y[0], 8192, 8192, hz, rate) / toneLevel(x, 8192, 8192, hz, rate);
}

TEST(MoogLpf, LowAndHighPassAtOneKilohertz)
{
    const FlushToZero ftz;
    // Four poles: 80 dB a decade in theory; at least 60 dB between 100 Hz and 10 kHz.
    EXPECT_GT(decibels(sineGain(MoogLpf::Mode_LP4, 100)) -
                  decibels(sineGain(MoogLpf::Mode_LP4, 10000)),
              60.0);
    EXPECT_NEAR(decibels(sineGain(MoogLpf::Mode_LP4, 100)), 0.0, 1.0);
    // The high-pass mix of the taps turns it round.
    EXPECT_GT(decibels(sineGain(MoogLpf::Mode_HP4, 10000)) -
                  decibels(sineGain(MoogLpf::Mode_HP4, 100)),
              60.0);
    EXPECT_NEAR(decibels(sineGain(MoogLpf::Mode_HP4, 10000)), 0.0, 1.0);
}

// A quiet impulse (the stage clippers stay linear) through LP4 at 2 kHz as the resonance rises:
// the response is the linear ladder's, G^4 / (1 + k G^4) x (1 + gc min(k, 4)) with k = 4 x
// resonance and G = g / (g + j tan(pi f / F)) a stage at the four-times rate F, where g =
// tan(pi fc / F) / d is raised by d = |1 + k^(1/4) e^(j 3 pi / 4)| so that the poles keep the
// cutoff's frequency. So the peak moves up to the cutoff (1.61, 1.91 and 1.99 kHz at 0.25, 0.5
// and 0.75; 1.23, 1.64 and 1.85 kHz without the raise), it rises over the passband by 2.3, 7.8,
// 15.5 and 24.4 dB at 0.25, 0.5, 0.75 and 0.9, and the passband keeps 1 / (1 + k) of the level
// with the compensation's share (-4.3 dB at 0.9 with the default 0.5, 0 dB with 1).
TEST(MoogLpf, ResonancePeakSitsAtTheCutoffAndRisesOverThePassband)
{
    const FlushToZero ftz;
    const double fc = 2000, big = 4 * rate;
    struct Case
    {
        double reso, gc;
    };
    for (const Case c : {Case{0, 0.5}, Case{0.25, 0.5}, Case{0.5, 0.5}, Case{0.75, 0.5},
                         Case{0.9, 0.5}, Case{0.95, 0.5}, Case{0.9, 1}, Case{0.5, 0}})
    {
        SCOPED_TRACE(testing::Message() << "resonance " << c.reso << ", compensation " << c.gc);
        EffectRig<MoogLpf> rig(rate);
        rig.setNat(MoogLpf::paramCutoff, fc);
        rig.setNat(MoogLpf::paramReso, c.reso);
        rig.setNat(MoogLpf::paramGainComp, c.gc);
        rig.run.run(Signal(64, 0.0f), 1, 1, 64);
        const float amp = 1e-4f;
        Signal imp(4096, 0.0f);
        imp[0] = amp;
        Signal h = rig.run.run(imp, 1, 1, 64)[0];
        for (float& x : h)
            x /= amp;

        const double k = 4 * c.reso;
        const double d = std::abs(1.0 + std::pow(k, 0.25) * std::polar(1.0, 3 * M_PI / 4));
        const double g = std::tan(M_PI * fc / big) / d;
        const auto ladderDb = [&](double hz)
        {
            const std::complex<double> st =
                g / (g + std::complex<double>(0, std::tan(M_PI * hz / big)));
            const std::complex<double> s4 = st * st * st * st;
            return decibels(std::abs(s4 / (1.0 + k * s4)) * (1 + c.gc * std::min(k, 4.0)));
        };
        double peakHz = 250, peakDb = ladderDb(250);
        for (double hz = 0.7 * fc; hz < 1.4 * fc; hz *= 1.001)
        {
            if (ladderDb(hz) > peakDb)
            {
                peakHz = hz;
                peakDb = ladderDb(hz);
            }
        }
        EXPECT_NEAR(responseDb(h, 250, rate), ladderDb(250), 0.05); // the passband
        if (c.reso > 0.1)
        {
            const double measuredHz = responsePeak(h, rate, 0.7 * fc, 1.4 * fc, 400);
            EXPECT_NEAR(measuredHz / peakHz, 1.0, 0.01);
            EXPECT_NEAR(responseDb(h, measuredHz, rate) - responseDb(h, 250, rate),
                        peakDb - ladderDb(250), 0.1);
        }
    }
}

// Without resonance the feedback shaper sees only zeros, so a variant that takes the filter's
// memory over sounds exactly as if nothing had switched; a variant starting from a fresh ladder
// would not.
TEST(MoogLpf, VariantSwitchKeepsTheFilterMemory)
{
    const FlushToZero ftz;
    const Signal x = sineWave(300, rate, 4096, 0.5);
    EffectRig<MoogLpf> plain(rate), switched(rate);
    for (auto* r : {&plain, &switched})
        r->setNat(MoogLpf::paramCutoff, 800);
    const auto a = plain.run.run(Signal(x.begin(), x.begin() + 2048), 1, 1, 64);
    const auto b = switched.run.run(Signal(x.begin(), x.begin() + 2048), 1, 1, 64);
    switched.setNat(MoogLpf::paramVariant, MoogLpf::Variant_FLIP);
    const auto a2 = plain.run.run(Signal(x.begin() + 2048, x.end()), 1, 1, 64);
    const auto b2 = switched.run.run(Signal(x.begin() + 2048, x.end()), 1, 1, 64);
    EXPECT_EQ(switched.fx.getVariant(), MoogLpf::Variant_FLIP);
    EXPECT_EQ(a2[0], b2[0]);
}

// Side-chain FM on: the side chain is read only when the block record counts it; a missing one
// is silence, and a real one moves the cutoff.
TEST(MoogLpf, SideChainIsSilenceUnlessSupplied)
{
    const FlushToZero ftz;
    const Signal x = sineWave(2000, rate, 1024, 0.3);
    const Signal silent(x.size(), 0.0f);
    const Signal sc = sineWave(30, rate, x.size(), 0.9);
    auto runWith = [&](const Signal* side)
    {
        EffectRig<MoogLpf> rig(rate);
        rig.setNat(MoogLpf::paramCutoff, 1000);
        rig.setNat(MoogLpf::paramScFm, 1);
        rig.setNat(MoogLpf::paramScFmAmp, 1);
        rig.run.block({silent.data()}, {Signal(64).data()}, 64); // takes the settings
        Signal out(x.size());
        for (size_t pos = 0; pos < x.size(); pos += 64)
        {
            // Exactly the entries that the count announces.
            std::vector<const float*> src = {x.data() + pos};
            if (side != nullptr)
                src.push_back(side->data() + pos);
            float* const dst[1] = {out.data() + pos};
            mfx::piapi::ProcInfo proc;
            proc.dst = dst;
            proc.src = src.data();
            proc.nbrSrcChn = 1;
            proc.reserved0 = side != nullptr ? 1 : -1;
            proc.nbrDstChn = 1;
            proc.nbrSpl = 64;
            rig.fx.process(proc);
        }
        return out;
    };
    const Signal none = runWith(nullptr);
    EXPECT_EQ(none, runWith(&silent));
    const Signal moved = runWith(&sc);
    EXPECT_GT(std::fabs(rms(moved, 512, 512) - rms(none, 512, 512)), 0.1 * rms(none, 512, 512));
}

// An amount change glides over exactly one host block; a block of another length starts the
// glide again over its own length.
TEST(MoogLpf, FmAmountGlidesOverOneHostBlock)
{
    EffectRig<MoogLpf> rig(rate);
    rig.run.run(Signal(64, 0.0f), 1, 1, 64);
    rig.run.set(MoogLpf::paramScFmAmp, 1.0f);
    rig.run.run(Signal(64, 0.0f), 1, 1, 64);
    const MoogLpf::AmountRamp& r = rig.fx.getScRamp();
    EXPECT_EQ(r.start, 0.0f);
    EXPECT_EQ(r.remaining, 0);
    EXPECT_GT(r.target, 0.0f);
    EXPECT_EQ(r.cur, r.target);

    // A block of 64, then the change in a block of 100 (sub-blocks of 64 and 36).
    EffectRig<MoogLpf> big(rate);
    big.fx.reset(rate, 128, big.latency);
    big.run.run(Signal(64, 0.0f), 1, 1, 64);
    big.run.set(MoogLpf::paramScFmAmp, 1.0f);
    big.run.run(Signal(100, 0.0f), 1, 1, 100);
    const MoogLpf::AmountRamp& q = big.fx.getScRamp();
    // The last sub-block (36 samples) started 64 samples into a 100-sample glide from 0.
    EXPECT_NEAR(q.start, 0.64f * q.target, 1e-5f);
    EXPECT_EQ(q.cur, q.target);
}

// Self-FM switched off leaves silence in every channel's feedback path, also after the modes
// that run sample by sample have rendered.
TEST(MoogLpf, SelfFmOffClearsTheFeedbackValue)
{
    const FlushToZero ftz;
    EffectRig<MoogLpf> rig(rate);
    rig.setNat(MoogLpf::paramMode, MoogLpf::Mode_BP2);
    rig.setNat(MoogLpf::paramCutoff, 500);
    rig.setNat(MoogLpf::paramSelfFm, 1);
    rig.setNat(MoogLpf::paramSelfFmAmp, 1);
    const Signal x = sineWave(200, rate, 1024, 0.5);
    rig.run.run(x, 2, 2, 64);
    EXPECT_NE(rig.fx.getChannel(0).selfFm, 0.0f);
    rig.setNat(MoogLpf::paramSelfFm, 0);
    rig.run.run(x, 2, 2, 64);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(rig.fx.getChannel(c).selfFm, 0.0f);
}

} // namespace
