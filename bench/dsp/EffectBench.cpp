// Every effect of the catalog (tests/support/EffectCatalog.h), stereo, in 64-sample blocks
// through the effect interface, at its defaults and at its heaviest setting, at 44.1 and 48 kHz.
// One iteration is one second of audio; "cpu" is the processor time that an instance takes per
// second of audio (10 ms: 1 % of one core). The spectral freeze runs in the same session as the
// reference.
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "tests/support/EffectCatalog.h"
#include "tests/support/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr int blk = 64;

void runEffect(benchmark::State& state, const testsupport::EffectRow& row, double rate,
               bool heaviest)
{
    const testsupport::FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    auto fx = row.make(host);
    int latency = 0;
    fx->reset(rate, blk, latency);

    const int nbrBlocks = int(std::lround(rate / blk)); // one second
    std::vector<float> in0(size_t(nbrBlocks * blk)), in1(in0.size());
    for (size_t i = 0; i < in0.size(); ++i)
    {
        const double t = double(i) / rate;
        in0[i] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 1870 * t));
        in1[i] = float(0.3 * std::sin(2 * M_PI * 330 * t) + 0.1 * std::sin(2 * M_PI * 2470 * t));
    }
    std::vector<float> out0(blk), out1(blk);
    float* dst[2] = {out0.data(), out1.data()};

    std::vector<mfx::piapi::PluginEvent> events;
    if (heaviest)
        for (const auto& s : row.heaviest)
            events.push_back(mfx::piapi::PluginEvent::makeParam(s.index, s.nrm));
    std::vector<const mfx::piapi::PluginEvent*> ptrs;
    for (const auto& e : events)
        ptrs.push_back(&e);

    const auto second = [&](bool withEvents)
    {
        for (int b = 0; b < nbrBlocks; ++b)
        {
            const float* src[2] = {in0.data() + b * blk, in1.data() + b * blk};
            mfx::piapi::ProcInfo proc;
            proc.dst = dst;
            proc.src = src;
            proc.nbrSrcChn = 2;
            proc.nbrDstChn = 2;
            proc.nbrSpl = blk;
            if (withEvents && b == 0 && !ptrs.empty())
            {
                proc.events = ptrs.data();
                proc.nbrEvents = int(ptrs.size());
            }
            fx->process(proc);
            benchmark::DoNotOptimize(out0.data());
        }
    };
    // Settle: the setting applied, freezes captured, ramps done.
    second(true);
    second(false);
    for (auto _ : state)
        second(false);
    state.counters["cpu"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = []
{
    for (const auto& row : testsupport::effectCatalog())
        for (double rate : {44100.0, 48000.0})
            for (bool heaviest : {false, true})
            {
                const std::string name = std::string("BM_Effect/") + row.name + "/" +
                                         std::to_string(int(rate)) +
                                         (heaviest ? "/heaviest" : "/defaults");
                benchmark::RegisterBenchmark(name.c_str(),
                                             [&row, rate, heaviest](benchmark::State& s)
                                             { runEffect(s, row, rate, heaviest); })
                    ->Unit(benchmark::kMicrosecond);
            }
    return true;
}();

} // namespace
