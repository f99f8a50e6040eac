#include "dsp/framework/dly/RingBufVectorizer.h"

#include <algorithm>
#include <cassert>

namespace mfx::dsp::dly
{

RingBufVectorizer::RingBufVectorizer(int len) : bufLen(len)
{
    assert(len > 0);
}

void RingBufVectorizer::start(int nbrSpl, int pos0)
{
    remaining = nbrSpl;
    pos[0] = pos0;
    nbrPos = 1;
    computeChunk();
}

void RingBufVectorizer::start(int nbrSpl, int pos0, int pos1)
{
    remaining = nbrSpl;
    pos[0] = pos0;
    pos[1] = pos1;
    nbrPos = 2;
    computeChunk();
}

void RingBufVectorizer::computeChunk()
{
    assert(nbrPos >= 1 && nbrPos <= maxPos);
    int len = remaining;
    for (int k = 0; k < nbrPos; ++k)
        len = std::min(len, bufLen - pos[k]);
    chunkLen = len;
}

int RingBufVectorizer::next()
{
    remaining -= chunkLen;
    for (int k = 0; k < nbrPos; ++k)
    {
        pos[k] += chunkLen;
        if (pos[k] == bufLen)
            pos[k] = 0;
    }
    computeChunk();
    return chunkLen;
}

} // namespace mfx::dsp::dly
