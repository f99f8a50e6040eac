#include "dsp/framework/dly/DelayBuffer.h"

#include <cmath>
#include <cstddef>

namespace mfx::dsp::dly
{

void DelayBuffer::updateSize()
{
    if (maxDelay <= 0 || sampleFreq <= 0)
        return;
    const int n = extra + int(std::ceil(sampleFreq * maxDelay));
    int len = 1;
    while (len < n)
        len <<= 1;
    const std::size_t total = std::size_t(frontGuard) + std::size_t(backGuard) + std::size_t(len);
    if (storage.size() != total)
    {
        data = nullptr;
        length = 0;
        mask = 0;
        storage.resize(total, 0.0f);
    }
    length = len;
    data = storage.data() + frontGuard;
    mask = len - 1;
}

} // namespace mfx::dsp::dly
