/*
 * Times the mixing kernels one at a time: the generic versions and, where MFX_MIX_HAS_SSE is set,
 * the SSE ones with the same arguments, so that benchmarks with the same suffix compare directly.
 * Each benchmark hands a lambda to run(), which owns the buffers, calls the lambda once per
 * iteration and reports the sample rate reached.
 */
#include "dsp/framework/mix/MixGeneric.h"
#include "dsp/framework/mix/MixSse.h"

#include <benchmark/benchmark.h>

#include <new>
#include <vector>

namespace
{

using namespace mfx::dsp::mix;

// Four separate arrays of 2n floats, aligned to 16 bytes, the width of an SSE register. The
// destructor frees them, so pass an instance by reference, as run() does, and never copy it.
struct Buffers
{
    explicit Buffers(int n)
    {
        for (float*& p : buf)
        {
            p = static_cast<float*>(
                ::operator new(sizeof(float) * size_t(n) * 2, std::align_val_t(16)));
            // The same ramp in all four arrays, from -0.5 to 0.499 and repeating every 1000
            // samples: i = 250 gives -0.25.
            for (int i = 0; i < 2 * n; ++i)
                p[i] = 0.001f * float(i % 1000) - 0.5f;
        }
    }
    ~Buffers()
    {
        // Memory from the aligned new must go back through the aligned delete, with the same
        // alignment.
        for (float* p : buf)
            ::operator delete(p, std::align_val_t(16));
    }
    float* buf[4] = {};
};

// F is the lambda's own type, not a function pointer, so the compiler can inline the call in the
// timed loop.
template <class F> void run(benchmark::State& state, F f)
{
    const int n = int(state.range(0));
    Buffers b(n);
    for (auto _ : state)
    {
        f(b, n);
        benchmark::DoNotOptimize(b.buf[0][0]);
        benchmark::ClobberMemory();
    }
    // Counts n items per call however many buffers the kernel touches, so compare rates between
    // two versions of one kernel, not between kernels.
    state.SetItemsProcessed(state.iterations() * n);
}

void Generic_copy1ChnAuto(benchmark::State& s)
{
    run(s, [](Buffers& b, int n) { generic::copy1ChnAuto(b.buf[0], b.buf[1], n, 0.25f, 0.75f); });
}
void Generic_mix1ChnAuto(benchmark::State& s)
{
    run(s, [](Buffers& b, int n) { generic::mix1ChnAuto(b.buf[0], b.buf[1], n, 0.25f, 0.75f); });
}
void Generic_mix2ChnAuto(benchmark::State& s)
{
    run(s, [](Buffers& b, int n)
        { generic::mix2ChnAuto(b.buf[0], b.buf[1], b.buf[2], b.buf[3], n, 0.25f, 0.75f); });
}
void Generic_scale1Chn(benchmark::State& s)
{
    run(s, [](Buffers& b, int n) { generic::scale1Chn(b.buf[0], n, 0.999f); });
}
void Generic_copyMatrixAuto(benchmark::State& s)
{
    const float m0[4] = {1, 0, 0, 1};
    const float m1[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Capturing by reference is enough here: run() calls the lambda only before it returns, while
    // m0 and m1 still exist.
    run(s, [&](Buffers& b, int n)
        { generic::copyMatrixAuto(b.buf[0], b.buf[1], b.buf[2], b.buf[3], n, m0, m1); });
}
void Generic_sumSquares2(benchmark::State& s)
{
    run(s,
        [](Buffers& b, int n)
        {
            const float* srcs[2] = {b.buf[1], b.buf[2]};
            generic::sumSquares(b.buf[0], srcs, n, 2, 1e-30f);
        });
}

BENCHMARK(Generic_copy1ChnAuto)->Arg(64)->Arg(1024);
BENCHMARK(Generic_mix1ChnAuto)->Arg(64)->Arg(1024);
BENCHMARK(Generic_mix2ChnAuto)->Arg(64)->Arg(1024);
BENCHMARK(Generic_scale1Chn)->Arg(64)->Arg(1024);
BENCHMARK(Generic_copyMatrixAuto)->Arg(64)->Arg(1024);
BENCHMARK(Generic_sumSquares2)->Arg(64)->Arg(1024);

#if MFX_MIX_HAS_SSE
// These repeat the arguments of the generic benchmarks above; change both together, or the pairs
// no longer measure the same work.
void Sse_copy1ChnAuto(benchmark::State& s)
{
    run(s, [](Buffers& b, int n) { sse::copy1ChnAutoSse(b.buf[0], b.buf[1], n, 0.25f, 0.75f); });
}
void Sse_mix1ChnAuto(benchmark::State& s)
{
    run(s, [](Buffers& b, int n) { sse::mix1ChnAutoSse(b.buf[0], b.buf[1], n, 0.25f, 0.75f); });
}
void Sse_mix2ChnAuto(benchmark::State& s)
{
    run(s, [](Buffers& b, int n)
        { sse::mix2ChnAutoSse(b.buf[0], b.buf[1], b.buf[2], b.buf[3], n, 0.25f, 0.75f); });
}
void Sse_scale1Chn(benchmark::State& s)
{
    run(s, [](Buffers& b, int n) { sse::scale1ChnSse(b.buf[0], n, 0.999f); });
}
void Sse_copyMatrixAuto(benchmark::State& s)
{
    const float m0[4] = {1, 0, 0, 1};
    const float m1[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    run(s, [&](Buffers& b, int n)
        { sse::copyMatrixAutoSse(b.buf[0], b.buf[1], b.buf[2], b.buf[3], n, m0, m1); });
}
void Sse_sumSquares2(benchmark::State& s)
{
    run(s,
        [](Buffers& b, int n)
        {
            const float* srcs[2] = {b.buf[1], b.buf[2]};
            sse::sumSquaresSse(b.buf[0], srcs, n, 2, 1e-30f);
        });
}

// Registered inside the guard, since the functions exist only there.
BENCHMARK(Sse_copy1ChnAuto)->Arg(64)->Arg(1024);
BENCHMARK(Sse_mix1ChnAuto)->Arg(64)->Arg(1024);
BENCHMARK(Sse_mix2ChnAuto)->Arg(64)->Arg(1024);
BENCHMARK(Sse_scale1Chn)->Arg(64)->Arg(1024);
BENCHMARK(Sse_copyMatrixAuto)->Arg(64)->Arg(1024);
BENCHMARK(Sse_sumSquares2)->Arg(64)->Arg(1024);
#endif

} // namespace
