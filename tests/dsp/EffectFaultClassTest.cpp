// The fault classes that every effect of the DSP library is checked for, one row per effect
// (tests/support/EffectCatalog.h): non-finite input, silence, block sizes and rates, reset and
// clear, parameters at the ends of their ranges, allocation in process and in construction, and
// the effect interface at its edges.
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EffectCatalog.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace
{

using namespace testsupport;
using mfx::piapi::PluginEvent;
using mfx::piapi::PluginInterface;

// Far above any level a sane effect reaches from an input within [-1, 1].
constexpr float bound = 64.0f;
// The loudest output of a full-scale input at any one setting, and the largest standing DC.
constexpr double maxLevelDb = 24.0;
constexpr double maxDcDb = -50.0;

// The decibels that a parameter's text shows at a normalised value ("+48.0 dB" gives 48).
double shownDb(const mfx::piapi::PluginDescInterface& desc, int index, float nrm)
{
    const auto& d = desc.getParamInfo(0, index);
    return std::atof(d.convNatToStr(d.convNrmToNat(nrm), 16).c_str());
}

// Two different voice-like channels.
std::vector<Signal> stereoVoice(double rate, size_t len)
{
    std::vector<Signal> in(2, Signal(len));
    for (size_t i = 0; i < len; ++i)
    {
        in[0][i] = 0.8f * harmonicVoice(double(i), rate);
        in[1][i] = float(0.3 * std::sin(2.0 * M_PI * 330.0 * double(i) / rate));
    }
    return in;
}

struct Fixture
{
    explicit Fixture(const EffectRow& row, double rate = 44100.0, int maxBlock = 64)
        : fx(row.make(host)), run(*fx)
    {
        fx->reset(rate, maxBlock, latency);
    }

    mfx::PluginPoolHostMini host;
    std::unique_ptr<PluginInterface> fx;
    EffectRunner run;
    int latency = -1;
};

bool finiteWithin(const std::vector<Signal>& out, float limit = bound)
{
    for (const Signal& s : out)
        for (float x : s)
            if (!(std::fabs(x) <= limit))
                return false;
    return true;
}

class EffectFaultClass : public ::testing::TestWithParam<size_t>
{
protected:
    const EffectRow& row() const { return effectCatalog()[GetParam()]; }
};

TEST_P(EffectFaultClass, StateWordLatencyAndParameterTargets)
{
    FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    auto fx = row().make(host);
    EXPECT_EQ(fx->getState(), 0);
    for (int p = 0; p < row().nbrParam; ++p)
    {
        const double v = fx->getParamVal(0, p);
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << p;
    }
    EXPECT_EQ(fx->getParamVal(0, row().nbrParam), 0.0); // beyond the table
    for (int r = 0; r < nbrCatalogRates; ++r)
    {
        int latency = -1;
        EXPECT_EQ(fx->reset(catalogRates[r], 64, latency), 0);
        EXPECT_EQ(latency, row().latency[r]) << catalogRates[r];
        EXPECT_EQ(fx->getState(), 1);
    }

    // The target is what the event set, also while the value still ramps towards it.
    EffectRunner run(*fx);
    for (int p = 0; p < row().nbrParam; ++p)
    {
        const float v = fx->getParamVal(0, p) < 0.5 ? 0.75f : 0.25f;
        run.set(p, v);
        run.run(Signal(1, 0.1f), 2, 2, 1);
        EXPECT_EQ(fx->getParamVal(0, p), double(v)) << p;
    }
}

// Non-finite input is heard as silence: the output equals that of the same input with zeros in
// place of the bad samples, so it is finite and normal again once the burst has passed.
TEST_P(EffectFaultClass, NonFiniteBurstsAreHeardAsSilence)
{
    FlushToZero ftz;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (bool heavy : {false, true})
    {
        for (double rate : catalogRates)
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz" << (heavy ? ", heaviest" : ""));
            const size_t len = size_t(rate * 0.3);
            std::vector<Signal> clean = stereoVoice(rate, len);
            std::vector<Signal> bad = clean;
            for (size_t i = len / 3; i < len / 3 + 300; ++i)
            {
                clean[0][i] = clean[1][i] = 0.0f;
                bad[0][i] = (i % 3 == 0) ? nan : ((i % 3 == 1) ? inf : -inf);
                bad[1][i] = (i % 2 == 0) ? -inf : nan;
            }
            bad[1][7] = nan; // and a lone one on one channel
            clean[1][7] = 0.0f;
            Fixture a(row(), rate), b(row(), rate);
            if (heavy)
            {
                for (const EffectRow::Setting& s : row().heaviest)
                {
                    a.run.set(s.index, s.nrm);
                    b.run.set(s.index, s.nrm);
                }
            }
            const auto outBad = a.run.run(bad, 2, 64);
            const auto outClean = b.run.run(clean, 2, 64);
            ASSERT_TRUE(finiteWithin(outBad));
            EXPECT_EQ(outBad, outClean);
        }
    }
}

// The tail of a voice falls below -120 dB within the row's time. With flush-to-zero on, as in
// the host, no output is subnormal; with it off the tail ends all the same: nothing holds it up.
TEST_P(EffectFaultClass, SilenceDecaysToNothingWithoutSubnormals)
{
    const double tail = row().tailSeconds;
    for (bool ftzOn : {true, false})
    {
        std::optional<FlushToZero> ftz;
        if (ftzOn)
            ftz.emplace();
        for (double rate : {44100.0, 192000.0})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, flush-to-zero " << ftzOn);
            Fixture f(row(), rate);
            const size_t voice = size_t(rate * 0.5);
            const size_t len = voice + size_t(rate * (tail + 0.25));
            std::vector<Signal> in = stereoVoice(rate, len);
            for (Signal& s : in)
                std::fill(s.begin() + long(voice), s.end(), 0.0f);
            const auto out = f.run.run(in, 2, 64);
            float peak = 0.0f;
            size_t subnormal = 0;
            for (const Signal& s : out)
            {
                for (size_t i = voice; i < len; ++i)
                {
                    subnormal += std::fpclassify(s[i]) == FP_SUBNORMAL ? 1 : 0;
                    if (i >= voice + size_t(rate * tail))
                        peak = std::max(peak, std::fabs(s[i]));
                }
            }
            EXPECT_LT(peak, 1e-6f);
            EXPECT_TRUE(finiteWithin(out));
            if (ftzOn)
            {
                EXPECT_EQ(subnormal, 0u);
            }
        }
    }
}

// Reset with room for 4096 samples and blocks of every size up to it; reset with 64, as the
// effect units do, and longer blocks: the shell cuts them into pieces of 64, which gives what
// blocks of 64 give.
TEST_P(EffectFaultClass, BlockSizes)
{
    FlushToZero ftz;
    for (double rate : {44100.0, 192000.0})
    {
        const size_t len = 12288;
        const std::vector<Signal> in = stereoVoice(rate, len);
        for (int blk : {1, 64, 150, 4096, 0})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << blk);
            Fixture f(row(), rate, 4096);
            std::vector<Signal> out;
            if (blk > 0)
                out = f.run.run(in, 2, blk);
            else
            {
                // Mixed sizes.
                out.assign(2, Signal(len));
                const int sizes[] = {1, 7, 64, 150, 333, 4096, 2, 1000};
                size_t pos = 0;
                for (int k = 0; pos < len; ++k)
                {
                    const int n = int(std::min(size_t(sizes[k % 8]), len - pos));
                    f.run.block({in[0].data() + pos, in[1].data() + pos},
                                {out[0].data() + pos, out[1].data() + pos}, n);
                    pos += size_t(n);
                }
            }
            EXPECT_TRUE(finiteWithin(out));
        }
        // Blocks of 150 run as pieces of 64, 64 and 22.
        for (int blk : {150, 4096})
        {
            Fixture ref(row(), rate, 64), cut(row(), rate, 64);
            std::vector<Signal> expected(2, Signal(len));
            for (size_t pos = 0; pos < len; pos += size_t(blk))
            {
                for (size_t p = pos; p < std::min(pos + size_t(blk), len); p += 64)
                {
                    const int n = int(std::min({size_t(64), len - p, pos + size_t(blk) - p}));
                    ref.run.block({in[0].data() + p, in[1].data() + p},
                                  {expected[0].data() + p, expected[1].data() + p}, n);
                }
            }
            EXPECT_EQ(cut.run.run(in, 2, blk), expected) << rate << " Hz, blocks of " << blk;
        }
    }
}

// After two resets (or a clear) the same input gives what a fresh effect gives, except where the
// effect keeps state by design; so with flush-to-zero on and off.
TEST_P(EffectFaultClass, ResetAndClearStartAfresh)
{
    const double rate = 48000.0;
    const std::vector<Signal> first = stereoVoice(rate, 9000);
    std::vector<Signal> second = stereoVoice(rate, 6000);
    for (Signal& s : second)
        for (float& x : s)
            x *= -0.7f;
    for (bool ftzOn : {true, false})
    {
        SCOPED_TRACE(testing::Message() << "flush-to-zero " << ftzOn);
        std::optional<FlushToZero> ftz;
        if (ftzOn)
            ftz.emplace();
        Fixture fresh(row(), rate);
        const auto expected = fresh.run.run(second, 2, 64);

        Fixture again(row(), rate);
        again.run.run(first, 2, 64);
        int latency = 0;
        again.fx->reset(rate, 64, latency);
        again.fx->reset(rate, 64, latency);
        const auto afterReset = again.run.run(second, 2, 64);
        if ((row().flags & EffectRow::keepsStateOverReset) == 0)
        {
            EXPECT_EQ(afterReset, expected);
        }
        EXPECT_TRUE(finiteWithin(afterReset));

        Fixture cleared(row(), rate);
        cleared.run.run(first, 2, 64);
        cleared.run.push(PluginEvent::makeReset(false, true));
        const auto afterClear = cleared.run.run(second, 2, 64);
        if ((row().flags & EffectRow::keepsStateOverClear) == 0)
        {
            EXPECT_EQ(afterClear, expected);
        }
        EXPECT_TRUE(finiteWithin(afterClear));
    }
}

// Each parameter at either end of its range, the others at their defaults, with a full-scale
// sine in each channel (220 and 330 Hz): the output stays finite and within +24 dBFS (a gain
// control at its end may go as far as its text shows), and carries no standing DC once the
// effect has settled: below -50 dBFS over the second half of 0.8 s.
TEST_P(EffectFaultClass, EveryParameterAtBothEndsStaysInLevelWithoutDc)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    const size_t len = size_t(rate * 0.8), settled = size_t(rate * 0.4);
    // Faded in over 20 ms, so that the onset itself brings no DC.
    std::vector<Signal> in = {sineWave(220.0, rate, len, 1.0), sineWave(330.0, rate, len, 1.0)};
    const size_t fadeIn = size_t(rate * 0.02);
    for (Signal& s : in)
        for (size_t i = 0; i < fadeIn; ++i)
            s[i] *= float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(fadeIn)));
    const auto desc = row().makeDesc();
    for (int p = 0; p < row().nbrParam; ++p)
    {
        for (float v : {0.0f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << "parameter " << p << " at " << v);
            double limitDb = maxLevelDb;
            if (row().isGainControl(p))
                limitDb = std::max(limitDb, shownDb(*desc, p, v));
            Fixture f(row(), rate);
            f.run.set(p, v);
            const auto out = f.run.run(in, 2, 64);
            ASSERT_TRUE(finiteWithin(out, std::numeric_limits<float>::max()));
            for (size_t c = 0; c < out.size(); ++c)
            {
                float peak = 0.0f;
                for (float x : out[c])
                    peak = std::max(peak, std::fabs(x));
                EXPECT_LE(decibels(peak), limitDb + 0.5) << "channel " << c;
                EXPECT_LT(decibels(std::fabs(dcMean(out[c], settled, len - settled))), maxDcDb)
                    << "channel " << c;
            }
        }
    }
}

TEST_P(EffectFaultClass, NoAllocationWhileEveryParameterSweeps)
{
    FlushToZero ftz;
    for (double rate : {44100.0, 192000.0})
    {
        Fixture f(row(), rate, 64);
        const std::vector<Signal> in = stereoVoice(rate, 64);
        std::vector<Signal> out(2, Signal(64));
        const std::vector<const float*> src = {in[0].data(), in[1].data()};
        const std::vector<float*> dst = {out[0].data(), out[1].data()};
        long allocs = 0;
        bool finite = true;
        for (int blk = 0; blk < 600; ++blk)
        {
            // Each parameter runs through its range at its own pace, now and then jumping.
            for (int p = 0; p < row().nbrParam; ++p)
            {
                const double t = 0.013 * double(blk) * (1.0 + 0.37 * p) + 0.11 * p;
                f.run.set(p, float(t - std::floor(t)));
            }
            AllocCounter count;
            f.run.block(src, dst, 64);
            allocs += long(count.count());
            finite = finite && finiteWithin(out, row().outputBound);
        }
        EXPECT_EQ(allocs, 0) << rate;
        EXPECT_TRUE(finite) << rate;
    }
}

// Each allocation of the constructor fails in turn: the failure reaches the caller and nothing
// that was built before it is left behind.
TEST_P(EffectFaultClass, AllocationFailureInConstructionLeaksNothing)
{
    mfx::PluginPoolHostMini host;
    row().make(host); // one-time tables and set-ups, built once per process
    const auto sweep = failEachAllocation([&] { auto fx = row().make(host); });
    EXPECT_EQ(sweep.unreportedAt, -1);
    EXPECT_EQ(sweep.leakAt, -1);
    EXPECT_TRUE(sweep.built);
    EXPECT_GT(sweep.failures, 0);
}

// An effect built and destroyed without ever being reset (its buffers never sized) gives back
// everything its constructor took.
TEST_P(EffectFaultClass, DestroyedWithoutResetLeavesNothing)
{
    mfx::PluginPoolHostMini host;
    row().make(host); // one-time tables and set-ups, built once per process
    const long live = liveAllocationCount();
    {
        auto fx = row().make(host);
        EXPECT_EQ(fx->getState(), mfx::piapi::PluginInterface::State_CONSTRUCTED);
    }
    EXPECT_EQ(liveAllocationCount(), live);
}

// Destroyed through the interface in storage that its owner provides, after a reset and a few
// blocks: the effect gives back everything it allocated and leaves that storage to the owner.
TEST_P(EffectFaultClass, DestroyedInPlaceGivesBackAllButItsStorage)
{
    FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    row().make(host); // one-time tables and set-ups, built once per process
    const std::vector<Signal> in = stereoVoice(48000.0, 256);
    const std::align_val_t align{row().objectAlign};
    void* storage = ::operator new(row().objectSize, align);
    const long live = liveAllocationCount();
    PluginInterface* fx = row().makeAt(storage, host);
    {
        int latency = 0;
        fx->reset(48000.0, 64, latency);
        EffectRunner run(*fx);
        EXPECT_TRUE(finiteWithin(run.run(in, 2, 64)));
    }
    fx->~PluginInterface();
    EXPECT_EQ(liveAllocationCount(), live);
    ::operator delete(storage, align);
}

// The output channel count changes between blocks, both ways: the output stays finite, and an
// effect that clears its memory on the change gives from then on what a fresh effect gives.
TEST_P(EffectFaultClass, ChannelCountChangeBetweenBlocks)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    const std::vector<Signal> first = stereoVoice(rate, 9000);
    // Long enough for echoes of the first part to come back.
    std::vector<Signal> second = stereoVoice(rate, 24000);
    for (Signal& s : second)
        for (float& x : s)
            x *= -0.7f;
    for (const auto& [outBefore, outAfter] : {std::pair<int, int>{2, 1}, {1, 2}})
    {
        SCOPED_TRACE(testing::Message() << outBefore << " to " << outAfter << " outputs");
        Fixture changed(row(), rate);
        EXPECT_TRUE(finiteWithin(changed.run.run(first, outBefore, 64)));
        const auto after = changed.run.run(second, outAfter, 64);
        EXPECT_TRUE(finiteWithin(after));
        if ((row().flags & EffectRow::clearsOnChannelCountChange) != 0)
        {
            Fixture fresh(row(), rate);
            EXPECT_EQ(after, fresh.run.run(second, outAfter, 64));
        }
    }
}

// One input into two outputs, and two inputs into one.
TEST_P(EffectFaultClass, ChannelRules)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    const Signal in = stereoVoice(rate, 8000)[0];
    Fixture mono(row(), rate);
    const auto out = mono.run.run(in, 1, 2, 64);
    EXPECT_TRUE(finiteWithin(out));
    if (row().channels == EffectRow::Channels::copyOfOutput0)
    {
        EXPECT_EQ(out[1], out[0]);
    }
    Fixture down(row(), rate);
    EXPECT_TRUE(finiteWithin(down.run.run(in, 2, 1, 64)));
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectFaultClass,
                         ::testing::Range(size_t(0), effectCatalog().size()),
                         [](const auto& info)
                         { return std::string(effectCatalog()[info.param].name); });

} // namespace
