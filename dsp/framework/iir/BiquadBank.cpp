/*
 * Spreads a grid of stages and channels over four-lane biquad groups and filters blocks of
 * separate channel buffers through them. The layout chosen from the grid size decides whether
 * lanes hold successive stages, neighbouring channels or two of each, and locate() is the one
 * place that maps a stage and channel to a group and lane. When the grid changes size, sections
 * pass through layout-independent slots so that surviving ones keep their coefficients and
 * memories. Processing interleaves channels in a scratch buffer by chunks, except in the serial
 * layout, which works directly on the channel buffers.
 */
#include "dsp/framework/iir/BiquadBank.h"

#include <algorithm>

namespace mfx::dsp::iir
{

namespace
{

int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

} // namespace

void BiquadBank::setChunkLength(int frames)
{
    // At least one frame, since the chunk loops advance by this length. Four floats a frame suit
    // the parallel layout, the widest user of the buffer.
    chunkLength = std::max(frames, 1);
    scratch.resize(size_t(chunkLength) * 4, 0.0f);
}

void BiquadBank::resize(int s, int c)
{
    const size_t nbrSlots = size_t(s) * size_t(c);
    if (slots.size() < nbrSlots)
        slots.resize(nbrSlots, Slot{});
    // Room for whichever layout needs more groups: 3 stages on 5 channels take 5 in series but 6
    // in parallel. Storage only grows here, so after sizing for the largest grid smaller ones
    // allocate nothing.
    const size_t nbrGroups = size_t(std::max(c * ceilDiv(s, 4), s * ceilDiv(c, 4)));
    if (groups.size() < nbrGroups)
        groups.resize(nbrGroups);
    if (scratch.size() < size_t(chunkLength) * 4)
        scratch.resize(size_t(chunkLength) * 4, 0.0f);
}

// Discards all coefficients and memories in use; reconfigure() is the variant that carries them
// over.
void BiquadBank::setLayout(int s, int c)
{
    resize(s, c);
    nbrStages = s;
    nbrChn = c;
    // The order of the tests matters, the two special cases coming before the general rules. For
    // example, 4 stages on 3 channels go in series and fill 3 groups, while 3 stages on 5 channels
    // go in parallel.
    if (c == 2 && s == 2)
        layout = Layout_2X2;
    else if (c == 2 && s == 3)
        layout = Layout_SERIAL;
    else if (c % 4 == 0)
        layout = Layout_PARALLEL;
    else if (s == 1)
        layout = Layout_PARALLEL;
    else if (c == 1)
        layout = Layout_SERIAL;
    else if (s % 4 == 0)
        layout = Layout_SERIAL;
    else
        layout = Layout_PARALLEL;

    switch (layout)
    {
    case Layout_2X2:
        groupsPerRow = 1;
        nbrGroupsInUse = 1;
        break;
    case Layout_SERIAL:
        groupsPerRow = ceilDiv(s, 4);
        nbrGroupsInUse = groupsPerRow * c;
        break;
    default:
        groupsPerRow = s;
        nbrGroupsInUse = s * ceilDiv(c, 4);
        break;
    }
    // Lanes without a section must be neutral: with 3 stages in series, the signal still passes
    // through lane 3.
    for (int g = 0; g < nbrGroupsInUse; ++g)
        groups[size_t(g)] = Biquad4Simd();
}

// With 6 stages in series, stage 5 of channel 1 is in group 1 * 2 + 1 = 3, lane 1. With 3 stages
// in parallel, stage 1 of channel 5 is in group 1 * 3 + 1 = 4, lane 1.
BiquadBank::Location BiquadBank::locate(int s, int c) const
{
    switch (layout)
    {
    case Layout_SERIAL:
        return {c * groupsPerRow + s / 4, s % 4};
    case Layout_2X2:
        return {0, 2 * s + c};
    default:
        return {(c / 4) * groupsPerRow + s, c % 4};
    }
}

void BiquadBank::saveSlots()
{
    for (int s = 0; s < nbrStages; ++s)
        for (int c = 0; c < nbrChn; ++c)
        {
            Slot& slot = slots[size_t(s * nbrChn + c)];
            const Location l = locate(s, c);
            const Biquad4Simd& g = groups[size_t(l.group)];
            g.getLaneCoefs(l.lane, slot.b, slot.a);
            g.getLaneMem(l.lane, slot.mem);
        }
}

void BiquadBank::reconfigure(int s, int c)
{
    if (s == nbrStages && c == nbrChn)
        return;
    // Must come before setLayout(), which resets the groups and changes the layout that locate()
    // depends on.
    saveSlots();
    const int oldStages = nbrStages;
    const int oldChn = nbrChn;
    setLayout(s, c);
    for (int st = 0; st < std::min(oldStages, s); ++st)
        for (int ch = 0; ch < std::min(oldChn, c); ++ch)
        {
            // The slots were filled with the old channel count as row length, so they are read
            // back with it. Sections outside the old grid stay neutral.
            const Slot& slot = slots[size_t(st * oldChn + ch)];
            const Location l = locate(st, ch);
            Biquad4Simd& g = groups[size_t(l.group)];
            g.setLaneCoefs(l.lane, slot.b, slot.a);
            g.setLaneMem(l.lane, slot.mem);
        }
}

// The memories are kept, so coefficients can change while a signal is running. The position must
// lie inside the current grid.
void BiquadBank::setBiquad(int s, int c, const float b[3], const float a[3])
{
    const Location l = locate(s, c);
    groups[size_t(l.group)].setLaneCoefs(l.lane, b, a);
}

void BiquadBank::getBiquad(int s, int c, float b[3], float a[3]) const
{
    const Location l = locate(s, c);
    groups[size_t(l.group)].getLaneCoefs(l.lane, b, a);
}

void BiquadBank::getMem(int s, int c, float mem[4]) const
{
    const Location l = locate(s, c);
    groups[size_t(l.group)].getLaneMem(l.lane, mem);
}

void BiquadBank::clearBuffers()
{
    for (int g = 0; g < nbrGroupsInUse; ++g)
        groups[size_t(g)].clearBuffers();
}

void BiquadBank::processBlock(float* const dst[], const float* const src[], int nbrSpl)
{
    if (nbrSpl <= 0)
        return;
    if (nbrStages == 0)
    {
        for (int c = 0; c < nbrChn; ++c)
            if (dst[c] != src[c])
                std::copy(src[c], src[c] + nbrSpl, dst[c]);
        return;
    }
    float* const buf = scratch.data();
    if (layout == Layout_SERIAL)
    {
        // The first group reads the source and the following ones run in place on its output. A
        // channel is finished before the next is read, so dst[c] may be src[c] but not the source
        // of a later channel.
        for (int c = 0; c < nbrChn; ++c)
            for (int g = 0; g < groupsPerRow; ++g)
                groups[size_t(c * groupsPerRow + g)].processBlockSerial(
                    dst[c], g == 0 ? src[c] : dst[c], nbrSpl);
        return;
    }
    if (layout == Layout_2X2)
    {
        for (int pos = 0; pos < nbrSpl; pos += chunkLength)
        {
            // With chunkLength = 64 and 150 samples, the chunks are 64, 64 and 22. The pipeline is
            // drained in each call, so chunk borders do not alter the result.
            const int n = std::min(chunkLength, nbrSpl - pos);
            for (int i = 0; i < n; ++i)
            {
                buf[2 * i] = src[0][pos + i];
                buf[2 * i + 1] = src[1][pos + i];
            }
            groups[0].processBlock2x2(buf, buf, n);
            for (int i = 0; i < n; ++i)
            {
                dst[0][pos + i] = buf[2 * i];
                dst[1][pos + i] = buf[2 * i + 1];
            }
        }
        return;
    }
    // Parallel: a quad of channels at a time, interleaved four floats a frame; the lanes of a
    // partial quad that no channel fills keep what they held and run on it.
    for (int q = 0; q < ceilDiv(nbrChn, 4); ++q)
    {
        // Six channels give a full quad from channel 0 and a partial one of two from channel 4.
        const int c0 = q * 4;
        const int nq = std::min(4, nbrChn - c0);
        for (int pos = 0; pos < nbrSpl; pos += chunkLength)
        {
            const int n = std::min(chunkLength, nbrSpl - pos);
            for (int k = 0; k < nq; ++k)
                for (int i = 0; i < n; ++i)
                    buf[4 * i + k] = src[c0 + k][pos + i];
            // Stages run in ascending order on the same buffer, each one filtering the output of
            // the previous.
            for (int s = 0; s < nbrStages; ++s)
                groups[size_t(q * groupsPerRow + s)].processBlockParallel(buf, buf, n);
            // Copies back just the lanes that carry a channel, dropping the output of the others.
            for (int k = 0; k < nq; ++k)
                for (int i = 0; i < n; ++i)
                    dst[c0 + k][pos + i] = buf[4 * i + k];
        }
    }
}

} // namespace mfx::dsp::iir
