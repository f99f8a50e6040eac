/*
 * Holds a windowed grain of recent input per slot and channel and replays it as many overlapping
 * copies with pseudo-random starts and signs. Input goes into a ring; a slot waiting for capture
 * cuts its grain from there, and from that block on its own grain ring renders the cloud. A level
 * follower then pulls the cloud towards the loudness of the captured input, and the dry signal is
 * mixed in last. reset must come before process, and setGroupB after reset, because grain length
 * and window constants depend on the sample rate. The scratch buffer serves both capture and
 * rendering, one after the other.
 */
#include "dsp/freeze/vfreeze/VelvetFreezeCore.h"

#include "dsp/framework/mix/MixTable.h"
#include "dsp/freeze/sfreeze/FreezeKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace mfx
{
namespace pi
{
namespace vfreeze
{

namespace
{

constexpr double piD = 3.14159265358979323846;
// Shifts with xor and odd multipliers are reversible, so different counter values give different
// hashes, and the sequence repeats only after 2^32 samples.
inline uint32_t hashCounter(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// a += g (or a -= g), four samples at a time.
inline void addGrain(float* a, const float* g, int n, bool neg)
{
    // Both stages share i: with n = 10 the vector loop does 8 samples and the scalar loop the last
    // 2. Grains begin at any ring position, hence the unaligned loads.
    int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    if (neg)
    {
        for (; i + 4 <= n; i += 4)
        {
            _mm_storeu_ps(a + i, _mm_sub_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(g + i)));
        }
    }
    else
    {
        for (; i + 4 <= n; i += 4)
        {
            _mm_storeu_ps(a + i, _mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(g + i)));
        }
    }
#endif
    if (neg)
    {
        for (; i < n; ++i)
        {
            a[i] -= g[i];
        }
    }
    else
    {
        for (; i < n; ++i)
        {
            a[i] += g[i];
        }
    }
}

int32_t nextPow2AtLeast(int32_t v)
{
    int32_t p = 1;
    while (p < v)
    {
        p <<= 1;
    }
    return p;
}

} // namespace

// Inverted parabola that rises from 0 at x = 0 to 1 at x = 0.8 and stays there. At x = 0.4, u is
// 0.5 and the gain 0.75.
float computeVelvetXfadeGain(float x)
{
    const float u = std::max(0.0f, 1.0f - 1.25f * x);
    return 1.0f - u * u;
}

// A grain can start up to 63 samples past readPos, so its last sample lies at offset length + 62.
// The ring must be larger than that, or the write would come round to readPos. Length 11025 gives
// 11087 and so 16384; the power of two is needed for ringMask.
int32_t VelvetGrainRing::computeRingSize(int length)
{
    int32_t b = 1;
    while (b <= length + 62)
    {
        b <<= 1;
    }
    return b;
}

// Turns density, the mean number of grains started per grain length, into a limit for the 32-bit
// hash. Density 32 with a grain of 8192 samples is 1/256 per sample, thus a threshold of 2^24.
void VelvetGrainRing::updateThreshold()
{
    const int len = int(grain.size());
    if (len <= 0)
    {
        return;
    }
    const float quot = density / float(len);
    // Without the bound, a density at or above the grain length would overflow the conversion to
    // uint32_t.
    const double t = std::min(4294967295.0, double(quot) * 4294967296.0 + 0.5);
    threshold = uint32_t(t) & ~uint32_t(1);
}

// Enlarges the ring without losing the tails still to be played; it never shrinks.
void VelvetGrainRing::velvetRingGrow(int length)
{
    const int32_t b = computeRingSize(length);
    if (ringSize >= b)
    {
        return;
    }
    const int32_t s0 = ringSize;
    const int32_t p = readPos;
    ring.resize(size_t(b), 0.0f);
    ringSize = b;
    ringMask = b - 1;
    if (p > 0)
    {
        // The samples before readPos are the wrapped end of the old content, so they move to just
        // behind the old end. With 64 growing to 128 and readPos 10, samples 0 to 9 go to 64 to
        // 73, and the loop below clears 74 to 127 and then 0 to 9.
        std::memcpy(&ring[size_t(s0)], ring.data(), sizeof(float) * size_t(p));
    }
    for (int32_t i = 0; i < b - s0; ++i)
    {
        ring[size_t((s0 + p + i) & ringMask)] = 0.0f;
    }
}

// Copies the grain and leaves the ring content alone, so tails of the previous grain play on. The
// threshold has to follow, as it depends on the length.
void VelvetGrainRing::velvetGrainSet(const float* g, int length)
{
    if (length != int(grain.size()))
    {
        velvetRingGrow(length);
    }
    grain.assign(g, g + length);
    updateThreshold();
}

void VelvetGrainRing::velvetRenderBlock(float* dst, int n)
{
    if (ringSize == 0)
    {
        std::fill(dst, dst + n, 0.0f);
        return;
    }
    const int len = int(grain.size());
    const float* const gr = grain.data();
    float* const rg = ring.data();
    int done = 0;
    while (done < n)
    {
        // The limit of 64 is the one computeRingSize counts on; raising it means raising the 62
        // there.
        const int m = std::min(std::min(64, ringSize - readPos), n - done);
        std::memcpy(dst + done, rg + readPos, sizeof(float) * size_t(m));
        std::fill(rg + readPos, rg + readPos + m, 0.0f);
        for (int i = 0; i < m; ++i)
        {
            // The counter moves once per sample, so which samples start a grain does not depend on
            // how the host splits its blocks.
            const uint32_t x = hashCounter(counter);
            ++counter;
            if (x <= threshold && len > 0)
            {
                const int start = (readPos + i) & ringMask;
                // A grain that crosses the ring end continues at index 0; otherwise the second
                // call gets a length of 0.
                const int first = std::min(len, ringSize - start);
                const bool neg = (x & 1u) != 0;
                addGrain(rg + start, gr, first, neg);
                addGrain(rg, gr + first, len - first, neg);
            }
        }
        readPos = (readPos + m) & ringMask;
        done += m;
    }
}

VelvetFreezeCore::VelvetFreezeCore()
{
    dsp::mix::MixTable::setup(dsp::mix::MixTable::instance());
}

void VelvetFreezeCore::reset(double sampleRate, int maxBlock)
{
    rate = float(sampleRate);
    invRate = float(1.0 / sampleRate);
    const int32_t h = int32_t(std::ceil(sampleRate / 2.0));
    inputSize = nextPow2AtLeast(h);
    inputMask = inputSize - 1;
    inputWritePos = 0;
    for (auto& r : inputRing)
    {
        r.resize(size_t(inputSize), 0.0f);
    }
    maxBlockLen = std::max(1, maxBlock);
    const int blk4 = (maxBlockLen + 3) & ~3;
    // Has to hold a whole block for followLevel as well as a grain of up to half a second for
    // captureGrain.
    scratch.resize(size_t(std::max(blk4, h)), 0.0f);
    cleanInput.resize(size_t(blk4), 0.0f);

    const int32_t ringCap = VelvetGrainRing::computeRingSize(h);
    // One-pole coefficient with a time constant of about 30 ms: 1 / 1323.5 at 44.1 kHz. The bound
    // of 1 keeps the follower from overshooting at very low rates.
    const float coef = std::min(1.0f, float(1.0 / (sampleRate * 0.03 + 0.501)));
    for (auto& chn : channels)
    {
        for (auto& slot : chn.slots)
        {
            slot.state = VelvetSlot::State_IDLE;
            slot.targetRms = 0.0f;
            // Reserved for half a second, so captures up to that length do not allocate during
            // processing.
            slot.grains.ring.reserve(size_t(ringCap));
            slot.grains.grain.reserve(size_t(h));
            slot.attackCoef = coef;
            slot.releaseCoef = coef;
        }
    }
}

// Grains and slot states survive, so a playing slot builds its cloud again from silence, with the
// pseudo-random sequence back at its start.
void VelvetFreezeCore::clearBuffers()
{
    for (auto& chn : channels)
    {
        for (auto& slot : chn.slots)
        {
            slot.grains.readPos = 0;
            std::fill(slot.grains.ring.begin(), slot.grains.ring.end(), 0.0f);
            slot.grains.counter = 0;
            slot.meanSquare = 0.0f;
            slot.lastGain = 0.0f;
        }
        chn.dry.settle();
    }
}

// Only records the request; processBlock does the capture, once the current input is in the ring.
// A new grain needs the trigger to go off and on again.
void VelvetFreezeCore::setSlot(int s, bool trigger, float gain)
{
    for (auto& chn : channels)
    {
        VelvetSlot& slot = chn.slots[s];
        if (!trigger)
        {
            slot.state = VelvetSlot::State_IDLE;
        }
        else if (slot.state == VelvetSlot::State_IDLE)
        {
            slot.state = VelvetSlot::State_CAPTURE;
        }
        slot.gain = gain;
    }
}

void VelvetFreezeCore::setGroupB(float xfPos, float xfGain, int dry, float grainSec, float density)
{
    xfadePos = xfPos;
    xfadeGain = xfGain;
    dryMode = dry;
    grainSeconds = grainSec;
    const int32_t maxLen = int32_t(scratch.size());
    grainLength = int32_t(std::nearbyint(grainSec * rate));
    if (maxLen > 0)
    {
        // Never longer than the buffers that reset reserved.
        grainLength = std::min(grainLength, std::min(maxLen, inputSize));
    }
    // The length is a divisor below and in captureGrain, so it must not be 0.
    grainLength = std::max(grainLength, int32_t(1));

    winLength = grainLength;
    const double u = piD / double(grainLength);
    const double sh = std::sin(u / 2.0);
    // Constants of the sine recurrence in captureGrain, with a step of pi / grainLength: winC is 2
    // - 2 cos(u) and winD0 is sin(u). They belong to grainLength and must change with it.
    winC = float(4.0 * sh * sh);
    winD0 = float(std::sin(u));

    for (auto& chn : channels)
    {
        for (auto& slot : chn.slots)
        {
            slot.grains.density = density;
            if (!slot.grains.grain.empty())
            {
                // A held grain keeps its captured length, and its threshold is computed from that
                // length, not from the new grainLength.
                slot.grains.updateThreshold();
            }
        }
        const int32_t l = (grainLength + 1) >> 1;
        sfreeze::DryGainRamp& r = chn.dry;
        if (r.length != l)
        {
            r.factor = 1.0f / float(l);
            r.length = l;
            // A ramp under way restarts from its current value over the new length, so the dry
            // gain does not jump.
            if (r.remaining > 0 && r.step != 0.0f)
            {
                r.step = (r.target - r.current) * r.factor;
                r.remaining = l;
            }
        }
    }
}

// Crossfade weight of slot s, 1 at its own position and 0 from a distance of 1. The s + 4 term
// closes the circle: at 3.5, slots 3 and 0 are both 0.5 away and get about 0.70 each, so their
// summed power stays near 1.
float VelvetFreezeCore::computeBump(float pos, int s)
{
    const float e = std::min(std::fabs(pos - float(s)), std::fabs(pos - float(s + 4)));
    if (e < 1.0f)
    {
        const float o = (1.0f - e) * e;
        const float t = (1.0f - e) + o * (1.51f * o + 0.975f);
        return t * t;
    }
    return 0.0f;
}

void VelvetFreezeCore::process(float* const* dst, const float* const* src, int nbrDst, int nbrSrc,
                               int n)
{
    if (n <= 0 || scratch.empty())
    {
        return; // an empty block, or no reset yet
    }
    const int nCh = std::min(std::min(nbrSrc, nbrDst), int(nbrChannels));
    int pos = 0;
    while (pos < n)
    {
        // cleanInput holds no more than about maxBlockLen samples, so longer blocks are cut up.
        const int w = std::min(n - pos, maxBlockLen);
        float* d[nbrChannels] = {nullptr, nullptr};
        const float* s[nbrChannels] = {nullptr, nullptr};
        for (int c = 0; c < nCh; ++c)
        {
            d[c] = dst[c] + pos;
            s[c] = src[c] + pos;
        }
        processBlock(d, s, nCh, w);
        pos += w;
    }
    if (nCh == 0 && nbrDst > 0)
    {
        dsp::mix::MixTable::gen.clear(dst[0], n);
    }
    // Outputs without an input of their own repeat the first one. Starting at 1 at least keeps
    // dst[0] as the source, even when it was just cleared.
    for (int c = std::max(nCh, 1); c < nbrDst; ++c)
    {
        dsp::mix::MixTable::gen.copy1Chn(dst[c], dst[0], n);
    }
}

void VelvetFreezeCore::processBlock(float* const* dst, const float* const* src, int nCh, int n)
{
    for (int c = 0; c < nCh; ++c)
    {
        VelvetFreezeChannel& chn = channels[c];
        float* const clean = cleanInput.data();
        sfreeze::kernels::copySanitised(clean, src[c], n);
        float* const ring = inputRing[c].data();
        const int first = std::min(n, inputSize - inputWritePos);
        std::memcpy(ring + inputWritePos, clean, sizeof(float) * size_t(first));
        if (first < n)
        {
            std::memcpy(ring, clean + first, sizeof(float) * size_t(n - first));
        }

        bool playing = false;
        for (VelvetSlot& slot : chn.slots)
        {
            if (slot.state == VelvetSlot::State_CAPTURE)
            {
                // The block is already in the ring, so the grain ends with its newest sample.
                captureGrain(c, slot, n);
                slot.state = VelvetSlot::State_PLAYING;
            }
            playing = playing || (slot.state == VelvetSlot::State_PLAYING);
        }

        renderSlots(chn, dst[c], n);

        const float dryTarget =
            (dryMode == DryMode_MUTE || (dryMode == DryMode_CUT && playing)) ? 0.0f : 1.0f;
        // Setting the target only on a change keeps a running ramp from being restarted by each
        // block.
        if (dryTarget != chn.dry.target)
        {
            chn.dry.setTarget(dryTarget);
        }
        for (int pos = 0; pos < n; pos += chunkLen)
        {
            const int w = std::min(chunkLen, n - pos);
            chn.dry.advance(w);
            dsp::mix::MixTable::gen.mix1ChnAuto(dst[c] + pos, clean + pos, w,
                                                computeVelvetXfadeGain(chn.dry.previous),
                                                computeVelvetXfadeGain(chn.dry.current));
        }
    }
    // Moved after the channel loop, so both channels write and capture at the same position.
    inputWritePos = (inputWritePos + n) & inputMask;
}

void VelvetFreezeCore::captureGrain(int c, VelvetSlot& slot, int n)
{
    const int len = grainLength;
    // Start of the latest len samples, current block included. The mask also wraps negative
    // values: in a ring of 32768, 100 - 11025 + 64 = -10861 becomes 21907.
    const int start = (inputWritePos - len + n) & inputMask;
    const float* const ring = inputRing[c].data();
    float* const g = scratch.data();
    const int first = std::min(len, inputSize - start);
    std::memcpy(g, ring + start, sizeof(float) * size_t(first));
    if (first < len)
    {
        std::memcpy(g + first, ring, sizeof(float) * size_t(len - first));
    }
    double e = 0.0;
    for (int i = 0; i < len; ++i)
    {
        e += double(g[i] * g[i]);
    }
    // Measured before the window is applied, so the target is the level of the input itself.
    slot.targetRms = std::sqrt(float(e) / float(len));

    float s = 0.0f;
    float d = winD0;
    for (int i = 0; i < len; ++i)
    {
        // s runs through sin(pi * i / len) by recurrence, and its square is a Hann window. For len
        // = 4 the weights are 0, 0.5, 1 and 0.5.
        g[i] = g[i] * s * s;
        s = s + d;
        d = d - winC * s;
    }
    slot.grains.velvetGrainSet(g, len);
}

// Renders the cloud into scratch and scales it chunk by chunk so that its running RMS approaches
// targetRms.
void VelvetFreezeCore::followLevel(VelvetSlot& slot, float* dst, bool add, float g, int n)
{
    float* const buf = scratch.data();
    slot.grains.velvetRenderBlock(buf, n);
    for (int pos = 0; pos < n; pos += chunkLen)
    {
        const int w = std::min(chunkLen, n - pos);
        float ms = slot.meanSquare;
        for (int i = 0; i < w; ++i)
        {
            const float x = buf[pos + i];
            const float delta = x * x - ms;
            ms = ms + ((delta >= 0.0f) ? slot.attackCoef : slot.releaseCoef) * delta;
        }
        slot.meanSquare = ms;
        float lg = slot.targetRms / (std::sqrt(ms) + 1e-9f);
        // After a clear the mean square starts at 0 and the quotient would be huge; the limit
        // holds the boost to 16. The small constant avoids a division by zero, and a silent
        // capture gives gain 0.
        if (lg > 16.0f)
        {
            lg = 16.0f;
        }
        lg *= g;
        if (add)
        {
            dsp::mix::MixTable::gen.mix1ChnAuto(dst + pos, buf + pos, w, slot.lastGain, lg);
        }
        else
        {
            dsp::mix::MixTable::gen.copy1ChnAuto(dst + pos, buf + pos, w, slot.lastGain, lg);
        }
        // Kept across chunks and blocks, so the next gain change starts where this one ended.
        slot.lastGain = lg;
    }
}

void VelvetFreezeCore::renderSlots(VelvetFreezeChannel& chn, float* dst, int n)
{
    bool first = true;
    for (int s = 0; s < nbrSlots; ++s)
    {
        VelvetSlot& slot = chn.slots[s];
        if (slot.state != VelvetSlot::State_PLAYING)
        {
            continue;
        }
        const float g = slot.gain + computeBump(xfadePos, s) * xfadeGain;
        // The first playing slot overwrites dst and later ones add to it, so dst needs clearing
        // only when no slot plays.
        followLevel(slot, dst, !first, g, n);
        first = false;
    }
    if (first)
    {
        dsp::mix::MixTable::gen.clear(dst, n);
    }
}

} // namespace vfreeze
} // namespace pi
} // namespace mfx
