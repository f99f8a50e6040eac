// The multi-type distortions and the comb chord, stereo at 48 kHz in 64-sample blocks, each
// against one spectral freeze holding four slots in the same loop. One iteration is one second
// of audio through both: counters effect_ms and freeze_ms (processor time per second of audio,
// 10 ms being 1 % of one core) and their ratio.
//   Disto2x              the double distortion, both 4x stages sounding
//   Dist3Direct          Distortion 3, the bias from its input: the whole block at once
//   Dist3Feedback        the bias from its own output: pieces of 16 samples
//   HyperComb4Gliding    four voices while "Tune" moves every block, so every comb glides
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "dsp/freeze/sfreeze/SpectralFreeze.h"
#include "dsp/shaping/dist2/Disto2x.h"
#include "dsp/shaping/dist3/Dist3.h"
#include "dsp/shaping/hcomb/HyperComb.h"
#include "tests/support/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using mfx::piapi::PluginEvent;
using mfx::piapi::PluginInterface;

constexpr double rate = 48000;
constexpr int blk = 64;
constexpr int nbrBlocks = int(rate) / blk; // one second

struct Voice
{
    std::vector<float> l, r;
    Voice() : l(size_t(nbrBlocks * blk)), r(l.size())
    {
        for (size_t i = 0; i < l.size(); ++i)
        {
            const double t = double(i) / rate;
            l[i] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 1870 * t));
            r[i] = float(0.3 * std::sin(2 * M_PI * 330 * t) + 0.1 * std::sin(2 * M_PI * 2470 * t));
        }
    }
};

// One effect, reset for 64-sample blocks, with the events of its next block.
struct Runner
{
    mfx::PluginPoolHostMini host;
    std::unique_ptr<PluginInterface> fx;
    std::vector<PluginEvent> events;
    std::vector<float> out0 = std::vector<float>(blk), out1 = std::vector<float>(blk);

    explicit Runner(std::unique_ptr<PluginInterface> (*make)(mfx::piapi::HostInterface&))
        : fx(make(host))
    {
        int latency = 0;
        fx->reset(rate, blk, latency);
    }

    void block(const Voice& v, int b)
    {
        const PluginEvent* ptrs[64];
        const int n = int(std::min(events.size(), size_t(64)));
        for (int i = 0; i < n; ++i)
            ptrs[i] = &events[size_t(i)];
        const float* src[2] = {v.l.data() + b * blk, v.r.data() + b * blk};
        float* dst[2] = {out0.data(), out1.data()};
        mfx::piapi::ProcInfo proc;
        proc.dst = dst;
        proc.src = src;
        proc.nbrSrcChn = 2;
        proc.nbrDstChn = 2;
        proc.nbrSpl = blk;
        proc.events = n > 0 ? ptrs : nullptr;
        proc.nbrEvents = n;
        fx->process(proc);
        events.clear();
        benchmark::DoNotOptimize(out0.data());
    }
};

template <class Fx> std::unique_ptr<PluginInterface> make(mfx::piapi::HostInterface& h)
{
    return std::make_unique<Fx>(h);
}

using Setup = void (*)(Runner&);
// Events before each block b (after the setting).
using PerBlock = void (*)(Runner&, int b);

void runAgainstFreeze(benchmark::State& state,
                      std::unique_ptr<PluginInterface> (*makeFx)(mfx::piapi::HostInterface&),
                      Setup setup, PerBlock perBlock)
{
    const testsupport::FlushToZero ftz;
    const Voice voice;
    Runner fx(makeFx);
    Runner freeze(&make<mfx::pi::sfreeze::SpectralFreeze>);
    setup(fx);
    for (int slot = 0; slot < 4; ++slot)
        freeze.events.push_back(PluginEvent::makeParam(2 * slot, 1.0f));
    // Settle: the settings applied, the slots captured, the ramps done.
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < nbrBlocks; ++b)
        {
            if (perBlock != nullptr)
                perBlock(fx, b);
            fx.block(voice, b);
            freeze.block(voice, b);
        }

    using Clock = std::chrono::steady_clock;
    Clock::duration fxTime{}, freezeTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int b = 0; b < nbrBlocks; ++b)
        {
            if (perBlock != nullptr)
                perBlock(fx, b);
            fx.block(voice, b);
        }
        const auto t1 = Clock::now();
        for (int b = 0; b < nbrBlocks; ++b)
            freeze.block(voice, b);
        const auto t2 = Clock::now();
        fxTime += t1 - t0;
        freezeTime += t2 - t1;
    }
    const double n = double(state.iterations());
    const double fxMs = std::chrono::duration<double, std::milli>(fxTime).count() / n;
    const double freezeMs = std::chrono::duration<double, std::milli>(freezeTime).count() / n;
    state.counters["effect_ms"] = fxMs;
    state.counters["freeze_ms"] = freezeMs;
    state.counters["ratio"] = fxMs / freezeMs;
}

void nrm(Runner& r, int index, float v)
{
    r.events.push_back(PluginEvent::makeParam(index, v));
}

void BM_Disto2xVsFreeze(benchmark::State& state)
{
    using mfx::pi::dist2::Disto2x;
    runAgainstFreeze(
        state, &make<Disto2x>,
        [](Runner& r)
        {
            // Both stages at once, with the transient gain and the level compensation.
            nrm(r, Disto2x::paramMixS12, 0.5f);
            nrm(r, Disto2x::paramAttack, 1.0f);
            nrm(r, Disto2x::paramSustain, 1.0f);
            nrm(r, Disto2x::paramDensity, 0.0f);
        },
        nullptr);
}

void BM_Dist3DirectVsFreeze(benchmark::State& state)
{
    using mfx::pi::dist3::Dist3;
    runAgainstFreeze(
        state, &make<Dist3>,
        [](Runner& r)
        {
            nrm(r, Dist3::paramBiasDynamic, 0.7f);
            nrm(r, Dist3::paramBiasSource, 0.0f);
        },
        nullptr);
}

void BM_Dist3FeedbackVsFreeze(benchmark::State& state)
{
    using mfx::pi::dist3::Dist3;
    runAgainstFreeze(
        state, &make<Dist3>,
        [](Runner& r)
        {
            nrm(r, Dist3::paramBiasDynamic, 0.7f);
            nrm(r, Dist3::paramBiasSource, 1.0f);
        },
        nullptr);
}

void BM_HyperComb4GlidingVsFreeze(benchmark::State& state)
{
    using mfx::pi::hcomb::HyperComb;
    using mfx::pi::hcomb::HyperCombDesc;
    runAgainstFreeze(
        state, &make<HyperComb>,
        [](Runner& r)
        {
            // Voices 0 to 3 on ("Pos").
            for (int v = 1; v < 4; ++v)
                nrm(r, HyperCombDesc::voiceParamIndex(v) + HyperComb::voicePolarity, 0.5f);
        },
        [](Runner& r, int b)
        {
            // "Tune" up and down by a few semitones, a new value every block.
            nrm(r, HyperComb::paramTune, 0.5f + 0.1f * float(std::sin(0.05 * b)));
        });
}

BENCHMARK(BM_Disto2xVsFreeze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dist3DirectVsFreeze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dist3FeedbackVsFreeze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperComb4GlidingVsFreeze)->Unit(benchmark::kMillisecond);

} // namespace
