/*
 * Holds the SSE mixing kernels to their scalar twins and checks the table that selects between the
 * two. A list of named cases wraps each pair of twins behind one signature taking a Ctx, so the
 * same loops can drive kernels with different parameters. The agreement test runs both twins on
 * equal copies of random data, while the bounds test runs the SSE side alone among sentinels.
 * Further tests cover ramps, zero gain and in-place matrices. The MixTable tests work on static
 * tables shared by the whole process, so the one that changes the selection restores it at the
 * end.
 */
#include "dsp/framework/mix/MixSse.h"
#include "dsp/framework/mix/MixGeneric.h"
#include "dsp/framework/mix/MixTable.h"
#include "platform/cpu/CpuFeatures.h"
#include "tests/dsp/framework/mix/AlignedBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if MFX_MIX_HAS_SSE

using namespace mfx::dsp::mix;
using mfx::test::AlignedBuffer;

namespace
{

// Also the highest channel count the sum-of-squares cases may use, as they read s[0] to s[nbrChn -
// 1]. Raising the range drawn in the agreement test means raising this too.
constexpr int nbrBufs = 5;

// Everything a kernel call may need; the interleaved buffers are twice as long.
struct Ctx
{
    int n = 0;
    // Serves as the constant gain of the scaled kernels and as the offset of the sum-of-squares
    // kernels.
    float gBeg = 0;
    // End of the ramp, or the scale factor in sumSquaresScaled.
    float gEnd = 0;
    // Start of a matrix ramp, and the constant matrix for mixMatrix.
    float mBeg[4] = {};
    float mEnd[4] = {};
    int nbrChn = 1;
    // Borrowed pointers: copying a Ctx copies the addresses, so a second run needs its
    // destinations set again.
    float* d[nbrBufs] = {};
    const float* s[nbrBufs] = {};
    float* dInter = nullptr;
};

using Call = std::function<void(Ctx&)>;

// One kernel in both forms. The name labels failures, and the agreement test also matches on it to
// adjust the sum-of-squares input.
struct Case
{
    std::string name;
    Call gen;
    Call sse;
};

// Both calls go into lambdas without captures whose parameter is named c, which is why the cases
// spell their arguments as c.something. Commas inside a call's parentheses do not split the macro
// arguments, so a whole call can be passed as one.
#define CASE(name, genCall, sseCall)                                                               \
    Case                                                                                           \
    {                                                                                              \
        name, [](Ctx& c) { genCall; }, [](Ctx& c) { sseCall; }                                     \
    }

// A kernel added to this list is picked up by both the agreement and the bounds test. The Sse
// suffix keeps the twins apart although both namespaces are opened here.
std::vector<Case> alignedCases()
{
    using namespace generic;
    using namespace sse;
    // clang-format off
    return {
        CASE("copy1Chn", copy1Chn(c.d[0], c.s[0], c.n), copy1ChnSse(c.d[0], c.s[0], c.n)),
        CASE("copy1ChnScaled", copy1ChnScaled(c.d[0], c.s[0], c.n, c.gBeg), copy1ChnScaledSse(c.d[0], c.s[0], c.n, c.gBeg)),
        CASE("copy1ChnRamped", copy1ChnRamped(c.d[0], c.s[0], c.n, c.gBeg, c.gEnd), copy1ChnRampedSse(c.d[0], c.s[0], c.n, c.gBeg, c.gEnd)),
        CASE("copy1ChnAuto", copy1ChnAuto(c.d[0], c.s[0], c.n, c.gBeg, c.gEnd), copy1ChnAutoSse(c.d[0], c.s[0], c.n, c.gBeg, c.gEnd)),
        CASE("mix1Chn", mix1Chn(c.d[0], c.s[0], c.n), mix1ChnSse(c.d[0], c.s[0], c.n)),
        CASE("mix1ChnScaled", mix1ChnScaled(c.d[0], c.s[0], c.n, c.gBeg), mix1ChnScaledSse(c.d[0], c.s[0], c.n, c.gBeg)),
        CASE("mix1ChnAuto", mix1ChnAuto(c.d[0], c.s[0], c.n, c.gBeg, c.gEnd), mix1ChnAutoSse(c.d[0], c.s[0], c.n, c.gBeg, c.gEnd)),
        CASE("copy2ChnAuto", copy2ChnAuto(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd), copy2ChnAutoSse(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd)),
        CASE("mix2ChnAuto", mix2ChnAuto(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd), mix2ChnAutoSse(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd)),
        CASE("copySum", copySum(c.d[0], c.s[0], c.s[1], c.n), copySumSse(c.d[0], c.s[0], c.s[1], c.n)),
        CASE("mixSum", mixSum(c.d[0], c.s[0], c.s[1], c.n), mixSumSse(c.d[0], c.s[0], c.s[1], c.n)),
        CASE("mixSumAuto", mixSumAuto(c.d[0], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd), mixSumAutoSse(c.d[0], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd)),
        CASE("scale1Chn", scale1Chn(c.d[0], c.n, c.gBeg), scale1ChnSse(c.d[0], c.n, c.gBeg)),
        CASE("scale1ChnRamped", scale1ChnRamped(c.d[0], c.n, c.gBeg, c.gEnd), scale1ChnRampedSse(c.d[0], c.n, c.gBeg, c.gEnd)),
        CASE("scale1ChnAuto", scale1ChnAuto(c.d[0], c.n, c.gBeg, c.gEnd), scale1ChnAutoSse(c.d[0], c.n, c.gBeg, c.gEnd)),
        CASE("scale2Chn", scale2Chn(c.d[0], c.d[1], c.n, c.gBeg), scale2ChnSse(c.d[0], c.d[1], c.n, c.gBeg)),
        CASE("scale2ChnRamped", scale2ChnRamped(c.d[0], c.d[1], c.n, c.gBeg, c.gEnd), scale2ChnRampedSse(c.d[0], c.d[1], c.n, c.gBeg, c.gEnd)),
        CASE("copyMatrixAuto", copyMatrixAuto(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.mBeg, c.mEnd), copyMatrixAutoSse(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.mBeg, c.mEnd)),
        CASE("mixMatrix", mixMatrix(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.mBeg), mixMatrixSse(c.d[0], c.d[1], c.s[0], c.s[1], c.n, c.mBeg)),
        CASE("crossfadeAuto", crossfadeAuto(c.d[0], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd), crossfadeAutoSse(c.d[0], c.s[0], c.s[1], c.n, c.gBeg, c.gEnd)),
        CASE("copyInterleave", copyInterleave(c.dInter, c.s[0], c.s[1], c.n), copyInterleaveSse(c.dInter, c.s[0], c.s[1], c.n)),
        CASE("clear", clear(c.d[0], c.n), clearSse(c.d[0], c.n)),
        CASE("sumDiff", sumDiff(c.d[0], c.d[1], c.n), sumDiffSse(c.d[0], c.d[1], c.n)),
        CASE("sumSquares", sumSquares(c.d[0], c.s, c.n, c.nbrChn, c.gBeg), sumSquaresSse(c.d[0], c.s, c.n, c.nbrChn, c.gBeg)),
        CASE("sumSquaresScaled", sumSquaresScaled(c.d[0], c.s, c.n, c.nbrChn, c.gBeg, c.gEnd), sumSquaresScaledSse(c.d[0], c.s, c.n, c.nbrChn, c.gBeg, c.gEnd)),
    };
    // clang-format on
}

#undef CASE

// Buffers of one length: sources, the destination state both runs start from, and the two
// destinations under comparison.
struct Fixture
{
    // Buffers get exactly n floats, the interleaved ones 2 * n, with no slack behind them.
    explicit Fixture(int n)
    {
        for (int k = 0; k < nbrBufs; ++k)
        {
            src[k].resize(n);
            init[k].resize(n);
            outG[k].resize(n);
            outS[k].resize(n);
        }
        initI.resize(2 * n);
        outGI.resize(2 * n);
        outSI.resize(2 * n);
    }

    // Filled once per length and shared by both runs of all cases, unlike the outputs, which are
    // reloaded before each case.
    AlignedBuffer src[nbrBufs];
    AlignedBuffer init[nbrBufs];
    AlignedBuffer outG[nbrBufs];
    AlignedBuffer outS[nbrBufs];
    AlignedBuffer initI;
    AlignedBuffer outGI;
    AlignedBuffer outSI;
};

// The length of d decides how much is copied, so s must be at least as long.
void copyBuf(AlignedBuffer& d, const AlignedBuffer& s)
{
    for (int i = 0; i < d.size(); ++i)
        d[i] = s.data()[i];
}

// A uniform draw would hardly ever hit exactly 0 or 1, so each of these gets one chance in eight
// of its own. That keeps the constant-gain shortcuts exercised next to ordinary gains between -2
// and 2.
float pickGain(std::mt19937& rng)
{
    std::uniform_real_distribution<float> g(-2.0f, 2.0f);
    switch (rng() % 8)
    {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    default:
        return g(rng);
    }
}

} // namespace

// Every SSE kernel behind an aligned entry agrees with its generic twin for every length from 1
// to 2000 and random gains, constant ones included.
TEST(MixSse, AgreesWithGenericKernels)
{
    const std::vector<Case> cases = alignedCases();
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    std::uniform_int_distribution<int> chn(1, 5);
    for (int n = 1; n <= 2000; ++n)
    {
        Fixture f(n);
        for (int k = 0; k < nbrBufs; ++k)
            for (int i = 0; i < n; ++i)
            {
                f.src[k][i] = val(rng);
                f.init[k][i] = val(rng);
            }
        for (int i = 0; i < 2 * n; ++i)
            f.initI[i] = val(rng);

        for (const Case& cs : cases)
        {
            Ctx cg;
            cg.n = n;
            cg.gBeg = pickGain(rng);
            // One time in four the end repeats the beginning, which gives the Auto kernels a
            // constant gain. A fresh pick can still match it, for example 0 and 0.
            cg.gEnd = (rng() % 4 == 0) ? cg.gBeg : pickGain(rng);
            for (int k = 0; k < 4; ++k)
            {
                // Each coefficient draws on its own, so one matrix can combine held and ramped
                // coefficients.
                cg.mBeg[k] = pickGain(rng);
                cg.mEnd[k] = (rng() % 4 == 0) ? cg.mBeg[k] : pickGain(rng);
            }
            cg.nbrChn = chn(rng);
            // Here gBeg is an offset added to squares, so it is made non-negative and small: -1.5
            // becomes 0.0015, and the largest possible value is about 0.002.
            if (cs.name == "sumSquares" || cs.name == "sumSquaresScaled")
                cg.gBeg = std::abs(cg.gBeg) * 1e-3f;
            // Copied after the last random draw so that both runs see identical gains, matrices
            // and channel count. Just the destination pointers differ afterwards.
            Ctx cs2 = cg;
            for (int k = 0; k < nbrBufs; ++k)
            {
                // The mix and scale kernels read their destination, so both outputs must start
                // from the same state and not from the previous case's result.
                copyBuf(f.outG[k], f.init[k]);
                copyBuf(f.outS[k], f.init[k]);
                cg.d[k] = f.outG[k].data();
                cs2.d[k] = f.outS[k].data();
                cg.s[k] = f.src[k].data();
                cs2.s[k] = f.src[k].data();
            }
            copyBuf(f.outGI, f.initI);
            copyBuf(f.outSI, f.initI);
            cg.dInter = f.outGI.data();
            cs2.dInter = f.outSI.data();

            cs.gen(cg);
            cs.sse(cs2);

            // The tolerance is absolute near zero and relative for large values: 2e-4 at 0, 8e-4
            // at 3. A NaN on either side makes the comparison false and so counts as a mismatch.
            auto near = [&](float a, float b)
            { return std::abs(a - b) <= 2e-4f * (1 + std::abs(a)); };
            // All buffers are compared, including those the kernel should not touch, so a stray
            // write to another destination shows up as well.
            for (int k = 0; k < nbrBufs; ++k)
                for (int i = 0; i < n; ++i)
                    if (!near(f.outG[k][i], f.outS[k][i]))
                    {
                        ADD_FAILURE() << cs.name << " n=" << n << " buf " << k << " i=" << i
                                      << " generic " << f.outG[k][i] << " sse " << f.outS[k][i]
                                      << " gains " << cg.gBeg << " " << cg.gEnd;
                        // ADD_FAILURE does not stop the test, so this return keeps one broken
                        // kernel from reporting thousands of samples.
                        return;
                    }
            for (int i = 0; i < 2 * n; ++i)
                if (!near(f.outGI[i], f.outSI[i]))
                {
                    ADD_FAILURE() << cs.name << " n=" << n << " interleaved i=" << i;
                    return;
                }
        }
    }
}

// Lengths that are not multiples of four leave everything after the block alone.
TEST(MixSse, WritesNothingPastTheEnd)
{
    const std::vector<Case> cases = alignedCases();
    const float sentinel = 12345.0f;
    for (int n : {1, 2, 3, 5, 6, 7, 9, 13, 15, 17, 31})
    {
        // Room for five groups of four, so an overrun of up to 20 floats lands on sentinels inside
        // the allocation where it can be detected.
        const int pad = 20;
        AlignedBuffer d[nbrBufs];
        AlignedBuffer s[nbrBufs];
        AlignedBuffer di(2 * n + pad);
        for (int k = 0; k < nbrBufs; ++k)
        {
            d[k].resize(n + pad);
            s[k].resize(n + pad);
        }
        for (const Case& cs : cases)
        {
            Ctx c;
            c.n = n;
            // The two gains differ and neither is 0 or 1, so the Auto kernels ramp and the scaled
            // ones multiply instead of taking a shortcut.
            c.gBeg = 0.3f;
            c.gEnd = 0.7f;
            for (int k = 0; k < 4; ++k)
            {
                c.mBeg[k] = 0.1f * float(k);
                c.mEnd[k] = 0.5f;
            }
            c.nbrChn = 3;
            for (int k = 0; k < nbrBufs; ++k)
            {
                for (int i = 0; i < n + pad; ++i)
                {
                    // Refilled for each case because the previous kernel changed the destinations.
                    // NaN behind the sources exposes an over-read whose value reaches a result.
                    d[k][i] = (i < n) ? 0.5f : sentinel;
                    s[k][i] = (i < n) ? 0.25f : std::numeric_limits<float>::quiet_NaN();
                }
                c.d[k] = d[k].data();
                c.s[k] = s[k].data();
            }
            for (int i = 0; i < 2 * n + pad; ++i)
                di[i] = (i < 2 * n) ? 0.5f : sentinel;
            c.dInter = di.data();
            cs.sse(c);
            for (int k = 0; k < nbrBufs; ++k)
            {
                for (int i = 0; i < n; ++i)
                    EXPECT_FALSE(std::isnan(d[k][i])) << cs.name << " n=" << n << " read past end";
                // ASSERT ends the test at the first overwritten sentinel, while the NaN check
                // above lets the loop go on.
                for (int i = n; i < n + pad; ++i)
                    ASSERT_EQ(d[k][i], sentinel) << cs.name << " n=" << n << " wrote past end";
            }
            for (int i = 2 * n; i < 2 * n + pad; ++i)
                ASSERT_EQ(di[i], sentinel) << cs.name << " n=" << n;
        }
    }
}

TEST(MixSse, RampGroupStepAndTail)
{
    // The result is the fraction of the ramp covered by one group of four samples, 4 / n. At n = 4
    // a single group spans the entire ramp, hence 1.
    EXPECT_EQ(sse::rampReciprocal(2000), 4.0f / 2000.0f);
    EXPECT_EQ(sse::rampReciprocal(4), 1.0f);
    EXPECT_EQ(sse::rampReciprocal(1024), float(4.0 / 1024));

    // 5 samples: one group of four (0, 0.2, 0.4, 0.6), then the tail starts from the lane-0 gain
    // the next group would use (0.8).
    AlignedBuffer buf(5);
    for (int i = 0; i < 5; ++i)
        buf[i] = 1.0f;
    sse::scale1ChnRampedSse(buf.data(), 5, 0.0f, 1.0f);
    // The step is 1 / 5 = 0.2, which float cannot hold exactly, so the comparison allows a small
    // error.
    const float expected[5] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(buf[i], expected[i], 1e-6f) << i;
}

TEST(MixSse, ZeroGainClearsEvenNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In groups of four these lengths are a tail alone, one group plus 3, four full groups, and
    // nine groups plus 1.
    for (int n : {1, 7, 16, 37})
    {
        AlignedBuffer s(n);
        AlignedBuffer d(n);
        for (int i = 0; i < n; ++i)
            s[i] = (i % 2 == 0) ? nan : std::numeric_limits<float>::infinity();
        sse::copy1ChnScaledSse(d.data(), s.data(), n, 0.0f);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(d[i], 0.0f);
        // The copy merely read s, so it still holds NaN and infinity for the in-place check.
        sse::scale1ChnSse(s.data(), n, 0.0f);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(s[i], 0.0f);
    }
}

// In place (destinations over their sources): each sample reads both sources before it writes,
// in the tail of a length that is not a multiple of four as in the groups of four.
TEST(MixSse, MatrixInPlaceReadsBothSourcesFirst)
{
    // All coefficients are nonzero, so each output depends on both sources and a source
    // overwritten too early changes the result. They are powers of two and the samples are small
    // integers, so the results are exact in float and can be compared with EXPECT_EQ.
    const float m[4] = {0.5f, -1.0f, 2.0f, 0.25f};
    for (const bool mix : {false, true})
    {
        // One group of four and a tail of three, so both paths run.
        const int n = 7;
        AlignedBuffer g0(n), g1(n), v0(n), v1(n);
        for (int i = 0; i < n; ++i)
        {
            g0[i] = v0[i] = float(i + 1);
            g1[i] = v1[i] = float(3 - 2 * i);
        }
        if (mix)
        {
            // The generic run on its own copy of the data provides the reference for the SSE run.
            generic::mixMatrix(g0.data(), g1.data(), g0.data(), g1.data(), n, m);
            sse::mixMatrixSse(v0.data(), v1.data(), v0.data(), v1.data(), n, m);
        }
        else
        {
            generic::copyMatrix(g0.data(), g1.data(), g0.data(), g1.data(), n, m);
            sse::copyMatrixSse(v0.data(), v1.data(), v0.data(), v1.data(), n, m);
        }
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(v0[i], g0[i]) << "mix " << mix << " sample " << i;
            EXPECT_EQ(v1[i], g1[i]) << "mix " << mix << " sample " << i;
        }
    }
}

// Run on its own (as ctest does) this is the first use in the process: every thread that
// arrives during set-up waits for it and then sees a complete table.
TEST(MixTable, FirstUseFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // One int per thread, so the threads write separate elements without a lock. A vector<bool>
    // would pack the flags into shared storage and make those writes race.
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&ok, t]
            {
                int& done = MixTable::instance();
                MixTable::setup(done);
                // One entry from each of the two tables is probed along with the flag, so a thread
                // that got through before the tables were filled would report 0.
                ok[size_t(t)] = (done == 1 && MixTable::align.sumSquaresScaled != nullptr &&
                                 MixTable::gen.fillAuto != nullptr)
                                    ? 1
                                    : 0;
            });
    // Joining first makes the threads' writes to ok visible to the checks below.
    for (std::thread& th : threads)
        th.join();
    for (int v : ok)
        EXPECT_EQ(v, 1);
}

TEST(MixTable, SetupSelectsByProcessorFeatures)
{
    int& done = MixTable::instance();
    EXPECT_EQ(done, 1);
    // The flag is already 1 here, so this covers a repeated call to setup.
    MixTable::setup(done);
    EXPECT_EQ(MixTable::ensureScalar(), 1);
    // The gen table keeps the scalar kernels whatever the processor offers; the align table is the
    // one that varies.
    EXPECT_EQ(MixTable::gen.copy1ChnAuto, &generic::copy1ChnAuto);
    EXPECT_EQ(MixTable::gen.sumSquaresScaled, &generic::sumSquaresScaled);

    mfx::cpu::CpuFeatures f;
    mfx::cpu::CpuFeatures::detect(f);
    // Compared with a fresh detection, so the test holds on processors with and without SSE.
    EXPECT_EQ(MixTable::isSseSelected(), f.sse);
    if (f.sse)
    {
        EXPECT_EQ(MixTable::align.copy1ChnAuto, &sse::copy1ChnAutoSse);
    }

    // The forced selections ignore the detected features. Entries are just compared as pointers
    // and not called, so no SSE kernel runs here.
    MixTable::selectScalar();
    EXPECT_EQ(MixTable::align.copy1ChnAuto, &generic::copy1ChnAuto);
    EXPECT_EQ(MixTable::align.clear, &generic::clear);
    MixTable::selectSse();
    EXPECT_EQ(MixTable::align.clear, &sse::clearSse);
    // Brings back the selection made from the processor features, since the forced one would
    // otherwise stay in the static tables for later tests in the same process.
    MixTable::redoSetup();
    EXPECT_EQ(MixTable::instance(), 1);
    EXPECT_EQ(MixTable::isSseSelected(), f.sse);
}

#endif
