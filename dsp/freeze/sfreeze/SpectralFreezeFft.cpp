/*
 * Keeps one smart pointer per transform length and sends each call to the one that curLog2 picks.
 * A select fills the matching slot and empties the others, so forward and inverse need a select
 * first to give anything but zeros.
 */
#include "dsp/freeze/sfreeze/SpectralFreezeFft.h"

#include <algorithm>

namespace mfx
{
namespace pi
{
namespace sfreeze
{

namespace
{

template <int L> void selectSlot(std::unique_ptr<dsp::fft::RealFft<L>>& slot, int32_t log2)
{
    if (log2 == L)
    {
        // Old and new transform exist together for a moment, so their addresses differ even when
        // the same length is selected again; getTransform relies on this to tell them apart.
        auto fresh = std::make_unique<dsp::fft::RealFft<L>>();
        slot = std::move(fresh);
    }
    else
    {
        slot.reset();
    }
}

template <int L>
bool runForward(std::unique_ptr<dsp::fft::RealFft<L>>& slot, float* bins, const float* x)
{
    if (!slot)
    {
        std::fill(bins, bins + (1 << L), 0.0f);
        return false;
    }
    slot->forward(bins, x);
    return true;
}

template <int L>
bool runInverse(std::unique_ptr<dsp::fft::RealFft<L>>& slot, const float* bins, float* x)
{
    if (!slot)
    {
        std::fill(x, x + (1 << L), 0.0f);
        return false;
    }
    slot->inverse(bins, x);
    return true;
}

} // namespace

SpectralFreezeFft::~SpectralFreezeFft()
{
    release();
}

void SpectralFreezeFft::select(int32_t log2)
{
    selectSlot(fft12, log2);
    selectSlot(fft13, log2);
    selectSlot(fft14, log2);
    selectSlot(fft15, log2);
    selectSlot(fft16, log2);
    curLog2 = log2;
}

// curLog2 stays as it was, so a later forward or inverse still fills 2^curLog2 zeros for a length
// of 12 to 16.
void SpectralFreezeFft::release()
{
    fft16.reset();
    fft15.reset();
    fft14.reset();
    fft13.reset();
    fft12.reset();
}

// Lengths outside 12 to 16 fall to the nearest end, whose slot is then empty. Before the first
// select curLog2 is -1 and 4096 zeros are written; after select(20) it is 65536, and the output
// must have room for them.
void SpectralFreezeFft::forward(float* bins, const float* x)
{
    if (curLog2 <= 12)
    {
        runForward(fft12, bins, x);
    }
    else if (curLog2 == 13)
    {
        runForward(fft13, bins, x);
    }
    else if (curLog2 == 14)
    {
        runForward(fft14, bins, x);
    }
    else if (curLog2 == 15)
    {
        runForward(fft15, bins, x);
    }
    else
    {
        runForward(fft16, bins, x);
    }
}

void SpectralFreezeFft::inverse(const float* bins, float* x)
{
    if (curLog2 <= 12)
    {
        runInverse(fft12, bins, x);
    }
    else if (curLog2 == 13)
    {
        runInverse(fft13, bins, x);
    }
    else if (curLog2 == 14)
    {
        runInverse(fft14, bins, x);
    }
    else if (curLog2 == 15)
    {
        runInverse(fft15, bins, x);
    }
    else
    {
        runInverse(fft16, bins, x);
    }
}

bool SpectralFreezeFft::hasTransform(int32_t log2) const
{
    return getTransform(log2) != nullptr;
}

// The pointer stays owned by the slot and dangles after the next select or release.
const void* SpectralFreezeFft::getTransform(int32_t log2) const
{
    switch (log2)
    {
    case 12:
        return fft12.get();
    case 13:
        return fft13.get();
    case 14:
        return fft14.get();
    case 15:
        return fft15.get();
    case 16:
        return fft16.get();
    default:
        return nullptr;
    }
}

} // namespace sfreeze
} // namespace pi
} // namespace mfx
