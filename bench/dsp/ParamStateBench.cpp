// Cost of the per-block parameter pass: it should follow the number of moving parameters, not
// the number of parameters.

#include "dsp/framework/pi/ParamDescSet.h"
#include "dsp/framework/pi/ParamStateSet.h"
#include "dsp/framework/pi/param/TplLin.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

void processRamps(benchmark::State& state)
{
    const int nbrParam = int(state.range(0));
    const int nbrMoving = int(state.range(1));
    mfx::pi::ParamDescSet descSet(nbrParam);
    for (int k = 0; k < nbrParam; ++k)
        descSet.add(k, std::make_shared<mfx::pi::param::TplLin>(0, 1, "P", ""));
    mfx::pi::ParamStateSet set;
    set.resizeFromDesc(descSet);
    for (int k = 0; k < nbrParam; ++k)
        set.setRampTime(k, 1e9); // ramps that do not arrive during the run
    const int spacing = nbrParam / nbrMoving;
    for (int k = 0; k < nbrMoving; ++k)
        set.setValNrm(k * spacing, 1.0);
    set.processRamps(64);
    for (auto _ : state)
    {
        set.processRamps(64);
        benchmark::DoNotOptimize(set.getValNrm(0));
    }
}

} // namespace

BENCHMARK(processRamps)->Args({32, 1})->Args({1024, 1})->Args({1024, 32})->Args({32768, 1});
