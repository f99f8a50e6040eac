/*
 * Keeps the recent past of a stream in a power-of-two buffer, so that a position wraps with a
 * single AND. Copies run in contiguous pieces that stop at the buffer's end, and writePos moves on
 * with each piece written. A caller that has just written n samples and wants them d samples late
 * must therefore ask readBack for a distance of n + d.
 */
#include "dsp/modulation/verb2/DelayRing.h"

#include <algorithm>
#include <cassert>

namespace mfx::pi::verb2
{

DelayRing::DelayRing() : data(64, 0.0f), mask(63) {}

void DelayRing::setMaxDelay(int delay)
{
    // The comparison is <=, so the capacity ends strictly above delay + 63: a delay of 100 gives
    // 163 and thus 256 cells.
    maxDelay = delay;
    int cap = 1;
    while (cap <= delay + guard)
        cap <<= 1;
    setCapacity(cap);
}

void DelayRing::setCapacity(int capacity)
{
    assert(capacity > 0 && (capacity & (capacity - 1)) == 0);
    data.resize(size_t(capacity), 0.0f);
    mask = capacity - 1;
    writePos &= mask;
}

void DelayRing::clearBuffers()
{
    std::fill(data.begin(), data.end(), 0.0f);
    writePos = 0;
}

void DelayRing::writeThenRead(float out[], const float in[], int nbrSpl)
{
    const int cap = mask + 1;
    // The AND also wraps negative differences: writePos 3 and delay 5 in 64 cells give -2 & 63 =
    // 62.
    int readPos = (writePos - readDelay) & mask;
    for (int done = 0; done < nbrSpl;)
    {
        // Up to the next wrap of either position; the write of a piece comes before its read,
        // so a delay shorter than the piece reads what was just written.
        const int run = std::min({nbrSpl - done, cap - writePos, cap - readPos});
        std::copy(in + done, in + done + run, data.begin() + writePos);
        std::copy(data.begin() + readPos, data.begin() + readPos + run, out + done);
        done += run;
        writePos = (writePos + run) & mask;
        readPos = (readPos + run) & mask;
    }
}

void DelayRing::readBack(float out[], int distance, int nbrSpl) const
{
    const int cap = mask + 1;
    int pos = (writePos - distance) & mask;
    for (int done = 0; done < nbrSpl;)
    {
        const int run = std::min(nbrSpl - done, cap - pos);
        std::copy(data.begin() + pos, data.begin() + pos + run, out + done);
        done += run;
        pos = (pos + run) & mask;
    }
}

int DelayRing::write(const float in[], int nbrSpl)
{
    const int cap = mask + 1;
    for (int done = 0; done < nbrSpl;)
    {
        const int run = std::min(nbrSpl - done, cap - writePos);
        std::copy(in + done, in + done + run, data.begin() + writePos);
        done += run;
        writePos = (writePos + run) & mask;
    }
    return writePos;
}

} // namespace mfx::pi::verb2
