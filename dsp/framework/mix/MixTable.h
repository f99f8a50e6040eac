#pragma once

#include "dsp/framework/mix/MixGeneric.h"

// Process-wide table of block kernels. `gen` holds the scalar kernels, which accept any address;
// `align` holds the kernels for the effects' own 16-byte aligned block buffers, switched to SSE
// when the processor has it. Call MixTable::setup(MixTable::instance()) (or ensureScalar() when
// only `gen` is used) in a constructor before the first kernel call; afterwards the table is
// read-only and may be used from any thread.
namespace mfx::dsp::mix
{

// clang-format off
#define MFX_MIX_GENERIC_KERNELS(X) \
    X(copy1Chn) X(copy1ChnScaled) X(copy1ChnRamped) X(copy1ChnAuto) \
    X(mix1Chn) X(mix1ChnScaled) X(mix1ChnRamped) X(mix1ChnAuto) \
    X(copy2Chn) X(copy2ChnScaled) X(copy2ChnRamped) X(copy2ChnAuto) \
    X(mix2Chn) X(mix2ChnScaled) X(mix2ChnRamped) X(mix2ChnAuto) \
    X(copySpread) X(copySpreadScaled) X(copySpreadRamped) X(copySpreadAuto) \
    X(mixSpread) X(mixSpreadScaled) X(mixSpreadRamped) X(mixSpreadAuto) \
    X(copySum) X(copySumScaled) X(copySumRamped) X(copySumAuto) \
    X(mixSum) X(mixSumScaled) X(mixSumRamped) X(mixSumAuto) \
    X(copyPan) X(copyPanRamped) X(copyPanAuto) \
    X(mixPan) X(mixPanRamped) X(mixPanAuto) \
    X(copyMatrix) X(copyMatrixRamped) X(copyMatrixAuto) \
    X(mixMatrix) X(mixMatrixRamped) X(mixMatrixAuto) \
    X(copyDeinterleave) X(copyDeinterleaveScaled) X(copyDeinterleaveRamped) X(copyDeinterleaveAuto) \
    X(mixDeinterleave) X(mixDeinterleaveScaled) X(mixDeinterleaveRamped) X(mixDeinterleaveAuto) \
    X(copyDeinterleaveSum) X(copyDeinterleaveSumScaled) X(copyDeinterleaveSumRamped) X(copyDeinterleaveSumAuto) \
    X(mixDeinterleaveSum) X(mixDeinterleaveSumScaled) X(mixDeinterleaveSumRamped) X(mixDeinterleaveSumAuto) \
    X(copyInterleave) X(copyInterleaveScaled) X(copyInterleaveRamped) X(copyInterleaveAuto) \
    X(mixInterleave) X(mixInterleaveScaled) X(mixInterleaveRamped) X(mixInterleaveAuto) \
    X(copyInterleaveSpread) X(copyInterleaveSpreadScaled) X(copyInterleaveSpreadRamped) X(copyInterleaveSpreadAuto) \
    X(mixInterleaveSpread) X(mixInterleaveSpreadScaled) X(mixInterleaveSpreadRamped) X(mixInterleaveSpreadAuto) \
    X(scale1Chn) X(scale1ChnRamped) X(scale1ChnAuto) \
    X(scale2Chn) X(scale2ChnRamped) X(scale2ChnAuto) \
    X(crossfade) X(crossfadeRamped) X(crossfadeAuto) \
    X(fill) X(fillRamped) X(fillAuto) \
    X(clear) X(clearRows) X(copyRows) X(copyFromStrided) X(copyToStrided) X(mixFromStrided) \
    X(interleave2) X(deinterleave2) X(interleave4) X(deinterleave4) X(deinterleaveSum4) \
    X(mul1Chn) X(mulCopy) X(mul2ChnBy1) X(mul2Chn) \
    X(scaleOffset1Chn) X(copyScaleOffset1Chn) X(addConst1Chn) X(addConst2Chn) \
    X(sumDiff) X(crossfadeVar) X(sumSquares) X(sumSquaresScaled)

#define MFX_MIX_ALIGNED_KERNELS(X) \
    X(copy1Chn) X(copy1ChnScaled) X(copy1ChnRamped) X(copy1ChnAuto) \
    X(mix1Chn) X(mix1ChnScaled) X(mix1ChnAuto) \
    X(copy2ChnAuto) X(mix2ChnAuto) \
    X(copySum) X(mixSum) X(mixSumAuto) \
    X(scale1Chn) X(scale1ChnRamped) X(scale1ChnAuto) X(scale2Chn) X(scale2ChnRamped) \
    X(copyMatrixAuto) X(mixMatrix) X(crossfadeAuto) X(copyInterleave) X(clear) \
    X(sumDiff) X(sumSquares) X(sumSquaresScaled)
// clang-format on

class MixTable
{
public:
    struct Generic
    {
#define MFX_MIX_DECLARE(name) decltype(&generic::name) name = nullptr;
        MFX_MIX_GENERIC_KERNELS(MFX_MIX_DECLARE)
    };

    struct Aligned
    {
        MFX_MIX_ALIGNED_KERNELS(MFX_MIX_DECLARE)
#undef MFX_MIX_DECLARE
    };

    static Generic gen;
    static Aligned align;

    // The done flag; the first call runs setup() once, whichever thread gets there first.
    static int& instance();
    // Fills the table unless `done` is already 1.
    static void setup(int& done);
    // Fills the generic kernels once; returns an int that reads 1.
    static int& ensureScalar();
    static void setupScalar();

    // Unconditional selections, for tests and benchmarks. Not thread-safe against kernel calls.
    static void selectScalar();
    static void selectSse();
    static void redoSetup();

    // True when the aligned entries currently point at the SSE kernels.
    static bool isSseSelected();
};

} // namespace mfx::dsp::mix
