/*
 * Fills two static tables of kernel pointers. setup() points both at the generic kernels, then
 * repoints the aligned one at the SSE kernels if the processor reports SSE. instance() runs this
 * once through call_once and returns the flag, so passing that flag back to setup() returns at
 * once.
 */
#include "dsp/framework/mix/MixTable.h"

#include "dsp/framework/mix/MixSse.h"
#include "platform/cpu/CpuFeatures.h"

#include <mutex>

namespace mfx::dsp::mix
{

MixTable::Generic MixTable::gen;
MixTable::Aligned MixTable::align;

namespace
{

int doneFlag = 0;
bool sseSelected = false;

} // namespace

int& MixTable::instance()
{
    static std::once_flag once;
    std::call_once(once, [] { setup(doneFlag); });
    return doneFlag;
}

void MixTable::setup(int& done)
{
    if (done == 1)
        return;
    // The aligned entries start as null, so the generic kernels go in first and stay there on a
    // processor without SSE.
    ensureScalar();
    selectScalar();
    cpu::CpuFeatures features;
    cpu::CpuFeatures::detect(features);
    if (features.sse)
        selectSse();
    done = 1;
}

int& MixTable::ensureScalar()
{
    // A local static is initialised once even when several threads arrive together; later calls
    // only return the reference.
    static int filled = []
    {
        setupScalar();
        return 1;
    }();
    return filled;
}

void MixTable::setupScalar()
{
#define MFX_MIX_STORE(name) gen.name = &generic::name;
    MFX_MIX_GENERIC_KERNELS(MFX_MIX_STORE)
#undef MFX_MIX_STORE
}

void MixTable::selectScalar()
{
    ensureScalar();
#define MFX_MIX_STORE(name) align.name = &generic::name;
    MFX_MIX_ALIGNED_KERNELS(MFX_MIX_STORE)
#undef MFX_MIX_STORE
    sseSelected = false;
}

void MixTable::selectSse()
{
#if MFX_MIX_HAS_SSE
#define MFX_MIX_STORE(name) align.name = &sse::name##Sse;
    MFX_MIX_ALIGNED_KERNELS(MFX_MIX_STORE)
#undef MFX_MIX_STORE
    sseSelected = true;
#else
    // No SSE code in this build: the generic kernels stand in.
    selectScalar();
#endif
}

void MixTable::redoSetup()
{
    doneFlag = 0;
    setup(doneFlag);
}

bool MixTable::isSseSelected()
{
    return sseSelected;
}

} // namespace mfx::dsp::mix
