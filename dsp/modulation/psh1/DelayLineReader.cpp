/*
 * Plays a delay line through two heads, one active and one fading out. request() only notes the
 * wish; update() turns it into a head change, and readBlock() calls it before the first chunk and
 * again after each one. A chunk ends where a ramp or a crossfade ends, so within it both heads
 * move in a straight line. The active head is written straight to the output and the other one to
 * the owner's buffer, which is then blended in.
 */
#include "dsp/modulation/psh1/DelayLineReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mfx::pi::psh1
{

void DelayLineReader::setLine(const dsp::dly::DelayLineReadInterface& l)
{
    line = &l;
    resetLimits();
}

void DelayLineReader::setTmpBuffer(float* buf, int len)
{
    tmp = buf;
    maxChunk = len;
}

void DelayLineReader::resetLimits()
{
    minDelay = -1;
    maxDelay = -1;
}

void DelayLineReader::request(float delay, float r, bool shift, const float* table, int len)
{
    // Taken before the mode and lengths change, to rescale a running crossfade: at 1024 of 4096
    // samples, a new length of 2048 continues at 512. The 64-bit product cannot overflow.
    const int oldLen = xfadeLen();
    reqDelay = delay;
    pending = 0;
    ratio = r;
    shiftMode = shift;
    tablePlain = tableShift = table;
    xfadeLenPlain = xfadeLenShift = std::max(len, 1);
    const int newLen = xfadeLen();
    if (xfadePos >= 0 && newLen != oldLen)
        xfadePos = int(int64_t(xfadePos) * newLen / oldLen);
}

void DelayLineReader::clearBuffers()
{
    // A request not yet taken up becomes the resting delay, so that head 0 starts there and not at
    // the delay before it.
    if (pending >= 0)
        lastDelay = reqDelay;
    pending = -1;
    xfadePos = -1;
    active = 0;
    Tap& t = taps[0];
    t.delay = t.endDelay = lastDelay;
    t.step = 0;
    t.elapsed = -1;
    t.rampLen = 0;
}

void DelayLineReader::update()
{
    const int len = xfadeLen();
    float d;
    if (pending < 0)
    {
        // Without a request, plain mode has nothing to start. Shift mode goes on and starts the
        // next head at the same delay again, which keeps the heads alternating.
        if (!shiftMode)
            return;
        d = lastDelay;
    }
    else
        d = reqDelay;

    const bool changed = d != lastDelay;
    const int c = pending >= 0 ? pending : len;
    bool jump;
    if (c != 0)
    {
        const float implied = (lastDelay - d) * float(sampleFreq) / float(c) + 1;
        jump = implied < ratioMin || implied > ratioMax;
    }
    else
        jump = changed;

    if (shiftMode || jump)
    {
        if (xfadePos >= 0)
            return; // the request stays pending until the crossfade ends
        Tap& old = taps[active];
        // The roles swap first: from here the active head is the one that fades in.
        active = 1 - active;
        Tap& cur = taps[active];
        cur.delay = cur.endDelay = d;
        cur.step = 0;
        cur.elapsed = -1;
        cur.rampLen = 0;
        if (shiftMode)
        {
            // Both heads sweep at the rate of the pitch ratio.
            const float s = (1 - ratio) / float(sampleFreq);
            // After its fade-in the old head has used up its ramp, so it gets a second one of the
            // same slope to keep the pitch while it fades out. At ratio 2 and a 0.1 s crossfade,
            // the delay falls by 0.1 s in each of the two.
            if (!old.isRamping())
            {
                old.step = s;
                old.elapsed = 0;
                old.rampLen = len;
                old.endDelay = old.delay + s * float(len);
            }
            cur.step = s;
            cur.elapsed = 0;
            cur.rampLen = len;
            cur.endDelay = d + s * float(len);
        }
        else if (old.isRamping())
        {
            old.rampLen = len;
            old.elapsed = std::min(old.elapsed, len - 1);
        }
        xfadePos = 0;
    }
    else if (changed)
    {
        Tap& cur = taps[active];
        if (!cur.isRamping())
        {
            cur.step = (d - cur.delay) / float(c);
            cur.endDelay = d;
            cur.elapsed = 0;
            cur.rampLen = c;
        }
    }
    lastDelay = d;
    pending = -1;
}

void DelayLineReader::readTap(Tap& tap, float dst[], int g, int pos)
{
    const float d0 = tap.delay;
    if (tap.isRamping())
    {
        tap.elapsed += g;
        tap.delay += float(g) * tap.step;
        if (tap.elapsed >= tap.rampLen)
        {
            // Landing on the stored end removes the rounding gathered by the repeated steps.
            tap.delay = tap.endDelay;
            tap.rampLen = 0;
            tap.step = 0;
        }
    }
    const float d1 = tap.delay;
    line->readBlock(dst, g, std::clamp(d0, minDelay, maxDelay), std::clamp(d1, minDelay, maxDelay),
                    pos);
}

void DelayLineReader::readBlock(float dst[], int nbrSpl, int pos)
{
    if (minDelay < 0 || maxDelay < 0)
    {
        sampleFreq = line->getSampleFreq();
        minDelay = float(line->getMinDelayTime());
        maxDelay = float(line->getMaxDelayTime());
    }
    update();
    for (int done = 0; done < nbrSpl;)
    {
        Tap& cur = taps[active];
        Tap& other = taps[1 - active];
        int g = nbrSpl - done;
        if (cur.isRamping())
            g = std::min(g, cur.rampLen - cur.elapsed);
        const bool fading = xfadePos >= 0;
        const int len = xfadeLen();
        if (fading)
        {
            // With 100 samples of a crossfade left and a block of 256, this gives chunks of 100
            // and then at most 156.
            g = std::min({g, len - xfadePos, maxChunk});
            if (other.isRamping())
                g = std::min(g, other.rampLen - other.elapsed);
        }
        g = std::max(g, 1);

        float* const out = dst + done;
        readTap(cur, out, g, pos + done);
        if (fading)
        {
            readTap(other, tmp, g, pos + done);
            const float* table = shiftMode ? tableShift : tablePlain;
            if (table != nullptr)
            {
                // The table holds the weight of the head fading in and needs at least len entries.
                const float* w = table + xfadePos;
                for (int j = 0; j < g; ++j)
                    out[j] = tmp[j] + (out[j] - tmp[j]) * w[j];
            }
            else
            {
                const float inv = 1.0f / float(len);
                const float a0 = float(xfadePos) * inv;
                for (int j = 0; j < g; ++j)
                {
                    const float a = a0 + float(j) * inv;
                    out[j] = out[j] * a + tmp[j] * (1 - a);
                }
            }
            xfadePos += g;
            if (xfadePos >= len)
                xfadePos = -1;
        }
        if (pending > 0)
            pending = std::max(pending - g, 0);
        done += g;
        // Run after each chunk, so that the next head starts on the sample right after a crossfade
        // ends, even in mid-block.
        update();
    }
}

} // namespace mfx::pi::psh1
