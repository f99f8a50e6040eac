/*
 * Shifts pitch by sweeping the delay of a line's read heads. updateParams() turns pitch and window
 * into a ratio, a start delay and a crossfade table, and hands them to both channels' readers;
 * render() then pushes a block into each line and reads it back through the reader.
 */
#include "dsp/modulation/psh1/PitchShift1.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::psh1
{

void XfadeShape::setSampleFreq(double fs)
{
    sampleFreq = fs;
    table.reserve(size_t(std::ceil(maxDuration * fs)) + 8);
    // Length 0 matches no real length, so update() rebuilds the table for the new rate.
    len = 0;
    update();
}

void XfadeShape::update()
{
    if (sampleFreq <= 0)
        return;
    const int l = std::max(int(std::nearbyint(duration * sampleFreq)), 1);
    if (l == len)
        return;
    len = l;
    table.resize(size_t(l + 3)); // within the reserved room
    // Rounded down to a multiple of 4, yet never below l: for l = 4410 it is 4412, and the entries
    // from l on hold 1.
    const int filled = std::min((l + 3) & ~3, l + 3);
    for (int j = 0; j < filled; ++j)
    {
        const float x = std::clamp(float(j) / float(l), 0.0f, 1.0f);
        table[size_t(j)] = x * x * (3 - 2 * x);
    }
}

PitchShift1::PitchShift1(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramPitch, 0);
    setDefaultNat(paramWindow, 0.1);
    observe(paramPitch, flagParams);
    observe(paramWindow, flagParams);
}

int PitchShift1::resetDsp(int maxBlockLen)
{
    tmp.assign(size_t((maxBlockLen + 3) & ~3), 0.0f);
    shape.setSampleFreq(sampleFreq);
    for (Channel& c : chn_)
    {
        c.line.setInterpolator(interp);
        c.line.setSampleFreq(sampleFreq);
        c.line.setMaxDelayTime(double(maxBlockLen) / sampleFreq + 2 * XfadeShape::maxDuration);
        c.reader.setLine(c.line);
        c.reader.setRatioBounds(-2, 2);
        c.reader.setTmpBuffer(tmp.data(), int(tmp.size()));
        c.reader.request(delay, ratio, shift, shape.getTable(), shape.getLength());
    }
    // Needed before updateParams(), which uses it as the lower bound of the delay.
    minUsableDelay = float(chn_[0].line.getMinDelayTime() + 0.000001);
    flagParams.set();
    updateParams(true);
    // Comes last, so that the readers rest at the delay just requested.
    clearBuffers();
    return 0;
}

void PitchShift1::updateParams(bool force)
{
    if (!flagParams.isSet() && !force)
        return;
    flagParams.clear();
    const float p = float(nat(paramPitch));
    const double w = double(float(nat(paramWindow)));
    if (w != shape.getDuration())
    {
        shape.setDuration(w);
        shape.update();
    }
    ratio = dsp::fastExp2(p);
    // A head lives for two windows. One octave up with a 0.1 s window starts at 0.2 s and loses
    // 0.1 s per window, reaching 0 as it falls silent. Downwards the product is negative and the
    // minimum holds.
    delay = std::max(minUsableDelay, 2 * float(w) * (ratio - 1));
    shift = std::fabs(1 - ratio) > 0.001f;
    for (Channel& c : chn_)
        c.reader.request(delay, ratio, shift, shape.getTable(), shape.getLength());
}

void PitchShift1::clearBuffers()
{
    // The heads start again on silence: what the lines held before would come back as the
    // heads sweep over it.
    for (Channel& c : chn_)
    {
        c.line.clearBuffers();
        c.reader.clearBuffers();
    }
}

void PitchShift1::render(const EffectBlock& b)
{
    const int n = std::min(b.nbrChn(), 2);
    for (int c = 0; c < n; ++c)
    {
        chn_[c].line.pushBlock(b.src[c], b.nbrSpl);
        // The block is already in the line, so its first sample lies nbrSpl behind the write
        // position.
        chn_[c].reader.readBlock(b.dst[c], b.nbrSpl, -b.nbrSpl);
    }
    for (int c = n; c < b.nbrChn(); ++c)
        std::copy(b.dst[0], b.dst[0] + b.nbrSpl, b.dst[c]);
}

} // namespace mfx::pi::psh1
