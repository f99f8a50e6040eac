/*
 * Renders the bound sample with voice0 at the current pitch, while voice1 holds the old position
 * during a crossfade. setPitch changes the step at once but only flags a change of level or rate;
 * a later interpolateBlock starts the fade and renders in chunks. Every path runs through the same
 * decimator object, so its state carries over when the path changes. The sample and the
 * interpolator are kept as plain pointers and must outlive their use here.
 */
#include "engine/modules/rsplold/ResamplerFlt.h"

#include "engine/modules/rsplold/InterpFlt.h"
#include "engine/modules/rsplold/MipMapFlt.h"

#include <algorithm>

namespace rsplold
{
namespace
{
// One sample of a voice: wrap a looped position once, read, advance.
template <int Scale> inline float readOne(ResamplerVoice& v, const InterpFlt<Scale>& table)
{
    // One subtraction is enough as long as a step is shorter than the table. The fraction in the
    // low word is kept, so the loop point adds no jump in phase.
    if (v.flag2 != 0 && (v.pos >> 32) >= v.tableLen)
        v.pos -= int64_t(v.tableLen) << 32;
    const int32_t ipos = int32_t(v.pos >> 32);
    const float out = table.interpolate(v.table + ipos - InterpFlt<Scale>::before, uint32_t(v.pos));
    v.pos += v.step;
    return out;
}
} // namespace

ResamplerFlt::ResamplerFlt() : buf(size_t(2 * bufLen), 0.0f)
{
    voice0.init();
    voice1.init();
    dwn.setCoefs();
    dwn.clearBuffers();
}

void ResamplerFlt::setSample(const MipMapFlt& s)
{
    sample = &s;
    // Binding a sample drops the earlier pitch, so setPitch has to follow for any pitch other than
    // 0.
    pitch = 0;
    voice0.pos = 0;
    voice0.flag2 = s.isLoop() ? 1 : 0;
    updateLevel();
}

void ResamplerFlt::clearBuffers()
{
    dwn.clearBuffers();
    if (sample != nullptr)
        updateLevel();
    fading = false;
    fadeNeeded = false;
}

void ResamplerFlt::resetPosition()
{
    voice0.pos = 0;
    if (fading)
        voice1.pos = 0;
}

int32_t ResamplerFlt::levelOf(int32_t p) const
{
    // Pitches stay below +11 octaves; the top level serves anything above.
    const int32_t top = sample != nullptr ? sample->getNbrTables() - 1 : 0;
    // The high part of the pitch is the octave: 98304, or 1.5 octaves, gives level 1.
    return p < 0 ? 0 : std::min(p >> 16, top);
}

void ResamplerFlt::updateLevel()
{
    const int32_t level = levelOf(pitch);
    voice0.level = level;
    voice0.table = sample->getLevelData(level);
    voice0.tableLen = sample->getLevelLen(level);
    voice1.table = sample->getLevelData(voice1.level);
    voice0.pitchNotNegative = pitch >= 0 ? 1 : 0;
    voice0.setPitch(pitch);
}

void ResamplerFlt::setPitch(int32_t p)
{
    pitch = p;
    // Going from 0.2 to -0.2 octaves stays on level 0 but changes the read rate, so it needs a
    // fade too. The flag is worked out anew on each call, so returning to the old range before a
    // fade starts withdraws the request.
    fadeNeeded = levelOf(p) != voice0.level || (p >= 0) != (voice0.pitchNotNegative != 0);
    voice0.setPitch(p);
    if (fading)
        voice1.setPitch(p);
}

void ResamplerFlt::beginFade()
{
    // The copy must come first: updateLevel overwrites voice0 and looks up voice1's table by its
    // level.
    voice1 = voice0;
    updateLevel();
    const int32_t shift = voice1.level - voice0.level;
    // An index halves with each level up: position 600 on level 0 becomes 300 on level 1. The left
    // shift goes through an unsigned type so that a negative position is well defined.
    voice0.pos = shift >= 0 ? int64_t(uint64_t(voice1.pos) << shift) : voice1.pos >> -shift;
    fading = true;
    fadeNeeded = false;
    fadePos = 0;
}

void ResamplerFlt::readDirect(ResamplerVoice& v, float* dst, int32_t n)
{
    const InterpFlt<2>& t = interp->direct;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = readOne(v, t);
}

void ResamplerFlt::readOversampled(ResamplerVoice& v, float* dst, int32_t n)
{
    const InterpFlt<1>& t = interp->oversampled;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = readOne(v, t);
}

void ResamplerFlt::addDirect(ResamplerVoice& v, float* b, int32_t m, float gain, float gainStep)
{
    const InterpFlt<2>& t = interp->direct;
    for (int32_t i = 0; i < m; ++i)
    {
        // Only the even slots of the 2x buffer are filled. The 24-tap read isn't halved as the
        // 12-tap one is, which makes up for the empty odd slots when the decimator adds both.
        b[2 * i] += readOne(v, t) * gain;
        gain += gainStep;
    }
}

void ResamplerFlt::addOversampled(ResamplerVoice& v, float* b, int32_t m, float gain,
                                  float gainStep)
{
    const InterpFlt<1>& t = interp->oversampled;
    for (int32_t i = 0; i < 2 * m; ++i)
    {
        b[i] += readOne(v, t) * gain;
        // Two values make one output sample, so half a step each keeps this ramp level with the
        // one in addDirect.
        gain += gainStep * 0.5f;
    }
}

void ResamplerFlt::fadeChunk(float* dst, int32_t m)
{
    float* b = buf.data();
    // Both voices add into the buffer, so it has to start at zero.
    std::fill(b, b + 2 * m, 0.0f);
    constexpr float perSample = 1.0f / float(fadeLen);
    // Resuming from fadePos lets a fade span several chunks: at fadePos 16 the new voice starts at
    // 0.25 and the old one at 0.75.
    const float x = float(fadePos) * perSample;
    if (voice0.pitchNotNegative != 0)
        addOversampled(voice0, b, m, x, perSample);
    else
        addDirect(voice0, b, m, x, perSample);
    if (voice1.pitchNotNegative != 0)
        addOversampled(voice1, b, m, 1.0f - x, -perSample);
    else
        addDirect(voice1, b, m, 1.0f - x, -perSample);
    dwn.downsampleBlock(dst, b, m);
    fadePos += m;
    fading = fadePos < fadeLen;
}

void ResamplerFlt::interpolateBlock(float* dst, int32_t n)
{
    // Checked once per call, so a change flagged during a fade waits for the first call after that
    // fade has ended.
    if (fadeNeeded && !fading)
        beginFade();
    int32_t done = 0;
    while (done < n)
    {
        const int32_t rest = n - done;
        if (fading)
        {
            // Stopping at the fade's end keeps the gains within 0 to 1; a call for 100 samples at
            // fadePos 0 renders 64 here and 36 in a plain branch.
            const int32_t m = std::min({rest, bufLen, fadeLen - fadePos});
            fadeChunk(dst + done, m);
            done += m;
        }
        else if (voice0.pitchNotNegative != 0)
        {
            const int32_t m = std::min(rest, bufLen);
            readOversampled(voice0, buf.data(), 2 * m);
            dwn.downsampleBlock(dst + done, buf.data(), m);
            done += m;
        }
        else
        {
            // No 2x buffer is involved, so the whole rest goes in one pass.
            readDirect(voice0, dst + done, rest);
            // The same phase response as the decimated path.
            dwn.filterBlock(dst + done, dst + done, rest);
            done = n;
        }
    }
}

} // namespace rsplold
