/*
 * Captures input spectra into slots and resynthesises them as steady sound by overlap-add. process
 * cuts each channel's block at the hop boundaries of its input and output rings: a full input hop
 * sends a windowed frame through the FFT to analyseFrame, and an output hop has synthesiseFrozen
 * build a spectrum whose inverse is added to the output ring. A slot needs two successive frames,
 * the first for reference phases, the second for magnitudes and phase advances. The channels share
 * the frame and spectrum buffers, so one analysis or synthesis must finish before the next begins.
 * Until reset has run, process returns without writing.
 */
#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"

#include "dsp/framework/mix/MixTable.h"
#include "dsp/freeze/sfreeze/FreezeKernels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/cpu/CpuFeatures.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#define MFX_SFREEZE_SSE2 1
#else
#define MFX_SFREEZE_SSE2 0
#endif
// The AVX bin loops are compiled for AVX function by function and run only where the processor
// and the system support it; the rest of the program stays runnable on any x86-64 processor.
#if MFX_SFREEZE_SSE2 && (defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER))
#define MFX_SFREEZE_AVX 1
#else
#define MFX_SFREEZE_AVX 0
#endif

namespace mfx
{
namespace pi
{
namespace sfreeze
{

namespace
{

constexpr double piD = 3.14159265358979323846;
constexpr float outputScale = 1.0f / 6144.0f;
constexpr float atanBaseLo = 0.78539819f; // pi / 4
constexpr float atanBaseHi = 2.3561945f;  // 3 pi / 4
constexpr float invTwoPi = 0.15915494f;

// Parabolic approximation of sin(2 pi u) on [-0.5, 0.5].
inline float parSin(float u)
{
    // y is a parabola that is 0, 1 and 0 at u = 0, 0.25 and 0.5. The next line bends it closer to
    // the sine and leaves those points in place, because y * |y| - y is 0 both at y = 0 and at y =
    // 1.
    const float y = 8.0f * u - 16.0f * u * std::fabs(u);
    return y + 0.224008f * (y * std::fabs(y) - y);
}

// Nearest integer, ties to even (the processor's default rounding).
inline float roundEven(float x)
{
#if MFX_SFREEZE_SSE2
    return float(_mm_cvtss_si32(_mm_set_ss(x)));
#else
    return std::nearbyint(x);
#endif
}

using SlotTerm = FreezeSlotTerm;

#if MFX_SFREEZE_SSE2
namespace sse2Bins
{
// The loop source is included once per vector width, each time in its own namespace, so that the
// two versions of addSlotBins can live side by side and be chosen at run time.
#define MFX_SFREEZE_LANES 4
#include "dsp/freeze/sfreeze/SpectralFreezeBins.inc"
#undef MFX_SFREEZE_LANES
} // namespace sse2Bins
#endif

#if MFX_SFREEZE_AVX
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx")
#endif
namespace avxBins
{
#define MFX_SFREEZE_LANES 8
#include "dsp/freeze/sfreeze/SpectralFreezeBins.inc"
#undef MFX_SFREEZE_LANES
} // namespace avxBins
#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
#endif

// Approximates atan2(y, x). Within each quarter turn a runs from 1 down to -1, and a cubic in a is
// added to the angle at the quarter's middle; the sign of y is applied last. For x = 1, y = 1, a
// is 0 and the result pi / 4; for x = -1, y = 0, a is -1 and the result pi. The 1e-10 keeps the
// divisor above zero when x and y are both 0. The vector loop in analyseSlot repeats this
// arithmetic.
inline float polyAngle(float x, float y)
{
    const float r = std::fabs(y) + 1e-10f;
    float a;
    float base;
    if (x < 0.0f)
    {
        a = (x + r) / (r - x);
        base = atanBaseHi;
    }
    else
    {
        a = (x - r) / (x + r);
        base = atanBaseLo;
    }
    float angle = (0.18208f * (a * a) - 0.96747816f) * a + base;
    if (y < 0.0f)
    {
        angle = -angle;
    }
    return angle;
}

} // namespace

SpectralFreezeCore::SpectralFreezeCore()
{
    dsp::mix::MixTable::setup(dsp::mix::MixTable::instance());
    setWideBins(true);
}

void SpectralFreezeCore::setWideBins(bool on)
{
#if MFX_SFREEZE_AVX
    // Asking for the wide loops is not enough: without AVX support addSlotTerms stays with the
    // four-lane ones.
    avx = on && cpu::CpuFeatures::current().canRunAvx();
#else
    (void)on;
    avx = false;
#endif
}

// Turns a ramp value into a gain that rises steeply at first and then levels off. 0 gives exactly
// 0, 0.5 gives about 0.963, and the clamp holds the gain at 1 once x^4 + x reaches 1.
float computeXfadeGain(float x)
{
    const float x2 = x * x;
    const float u = std::max(0.0f, 1.0f - (x2 * x2 + x));
    const float u2 = u * u;
    return 1.0f - u2 * u2;
}

void SpectralFreezeCore::reset(double sampleRate, int maxBlock)
{
    rate = float(sampleRate);
    invRate = float(1.0 / sampleRate);
    // Bins from 20 kHz up are neither captured nor synthesised. vecEnd makes the count of bins
    // from 1 to vecEnd - 1 a multiple of four for the vector loops; the rest up to nUsed go
    // through scalar tails. A 4096-sample frame at 48 kHz gives nUsed = 1707 and vecEnd = 1705.
    const double used = std::ceil(20000.0 * frameLen / sampleRate);
    nUsed = int32_t(std::min(double(nbrBins), used));
    vecEnd = ((nUsed - 1) & ~3) + 1;

    fft.select(log2FrameLen);

    frame.assign(frameLen, 0.0f);
    spectrum.assign(frameLen, 0.0f);
    display.assign(frameLen, 0.0f);
    peakWidth.assign(nbrBins, 0);
    cleanInput.assign(hopLen, 0.0f);
    // process subtracts this once per sample, so the input peak falls by 1.0 per second whatever
    // the block size.
    peakDecay = invRate;

    for (int c = 0; c < nbrChannels; ++c)
    {
        SpectralFreezeChannel& chn = channels[c];
        // The starting counters spread the transforms over different blocks. With a hop H and
        // blocks of H / 4, channel 0 analyses at multiples of H and synthesises H / 4 later, while
        // channel 1 does so at H / 2 and 3H / 4. Blocks of a hop or more contain every boundary
        // anyway, so there all offsets are dropped.
        int e = hopLen * c / 2;
        int b = maxBlock;
        if (maxBlock >= hopLen)
        {
            e = 0;
            b = 0;
        }
        FrameInputRing& in = chn.input;
        in.frameLength = frameLen;
        in.hop = hopLen;
        in.counter = in.initialCounter = (hopLen - e % hopLen) % hopLen;
        // Wrapping by mask needs a power of two here and in the output ring. The input ring holds
        // exactly one frame, so its oldest sample sits at the write position.
        in.size = frameLen;
        in.mask = in.size - 1;
        in.writePos &= in.mask;
        in.samples.resize(in.size, 0.0f);

        OverlapAddRing& out = chn.output;
        out.frameLength = frameLen;
        out.hop = hopLen;
        out.counter = out.initialCounter = (hopLen - (b + e) % hopLen) % hopLen;
        // Overlap-add writes a whole frame ahead of the read position, so this size must not be
        // smaller than frameLen.
        out.size = 8192;
        out.mask = out.size - 1;
        out.readPos &= out.mask;
        out.samples.resize(out.size, 0.0f);

        for (FreezeSlot& slot : chn.slots)
        {
            slot.data.resize(frameLen, 0.0f);
            slot.state = FreezeSlot::State_IDLE;
            slot.frameCount = 0;
        }
        chn.dry.length = frameLen / 2;
        // Has to stay the reciprocal of length, or a ramp would miss its target and jump at the
        // end.
        chn.dry.factor = 2.0f / float(frameLen);
        // The effect outputs only its resynthesis. A dry gain left at the ramp's starting 1.0
        // would let the input through once, after the first reset of a new instance only, on
        // top of the unit's own dry mix: every reset starts silent instead.
        chn.dry.target = 0.0f;
    }

    winLength = frameLen;
    // winC is (2 sin(w / 2))^2 and winD0 is sin(w) for a step w of pi / 4096. With them the
    // recursion below yields s = sin(pi i / 4096), whose square is a Hann window that closes after
    // 4096 samples. Both constants are tied to that length and do not follow winLength.
    winC = float(4.0 * std::sin(piD / 8192.0) * std::sin(piD / 8192.0));
    winD0 = float(std::sin(piD / 4096.0));
    // The squared oscillator values, kept so that the frames need not wait on the recursion's
    // dependency chain; the products are the ones the recursion would form.
    window.resize(size_t(winLength));
    {
        float s = 0.0f;
        float d = winD0;
        for (int i = 0; i < winLength; ++i)
        {
            window[size_t(i)] = s * s;
            s = s + d;
            d = d - winC * s;
        }
    }

    // Must come last: it copies the initial counters and settles the dry ramp on the target set
    // above.
    clearBuffers();
}

// Restarts the audio path with silent rings and the hop phases chosen by reset. The slots are left
// alone, so a held spectrum goes on sounding afterwards.
void SpectralFreezeCore::clearBuffers()
{
    for (SpectralFreezeChannel& chn : channels)
    {
        std::fill(chn.input.samples.begin(), chn.input.samples.end(), 0.0f);
        chn.input.counter = chn.input.initialCounter;
        chn.input.writePos = 0;
        std::fill(chn.output.samples.begin(), chn.output.samples.end(), 0.0f);
        chn.output.counter = chn.output.initialCounter;
        chn.output.readPos = 0;
        chn.dry.settle();
    }
}

// Releasing the trigger idles the slot at once, in whatever state it is. A trigger starts a
// capture only from idle, so repeated calls with the trigger held, for instance on a gain change,
// do not replace the held spectrum. The gain is taken over in either case.
void SpectralFreezeCore::setSlot(int s, bool trigger, float gain, float gainNorm)
{
    slotGainNorm[s] = gainNorm;
    for (SpectralFreezeChannel& chn : channels)
    {
        FreezeSlot& slot = chn.slots[s];
        if (!trigger)
        {
            slot.state = FreezeSlot::State_IDLE;
        }
        else if (slot.state == FreezeSlot::State_IDLE)
        {
            slot.state = FreezeSlot::State_CAPTURE;
        }
        slot.gain = gain;
    }
}

void SpectralFreezeCore::setCombAndLevel(float combNum, float lvlTarget, float mix, bool autoLvl)
{
    combNumber = combNum;
    levelTarget = lvlTarget;
    combMix = mix;
    autoLevel = autoLvl;
}

void SpectralFreezeCore::setCrystalise(float amount, int radius, float norm)
{
    crystalAmount = amount;
    // The upper limit equals the padding that computePeakWidths puts around the power spectrum; a
    // larger radius would read beyond it.
    crystalRadius = std::max(1, std::min(16, radius));
    crystalNorm = norm;
}

// Rounds combNumber * 15 to the nearest integer, since adding 1/30 before the multiplication adds
// one half after it. 0.4 gives floor(6.5) = 6, while 0.02 gives floor(0.8) = 0, which turns the
// comb off.
int SpectralFreezeCore::computeCombCount() const
{
    if (combNumber >= 1.0f)
    {
        return 15;
    }
    if (combNumber > 0.0f)
    {
        const float q = std::floor((combNumber + 1.0f / 30.0f) * 15.0f);
        return int(std::min(15.0f, q));
    }
    return 0;
}

// Make-up gain for the manual level mode, never below 1. The normalised gains of all four slots
// count, triggered or not, with their sum held within 0.5 to 2. A sum of 0.5 gives a factor of 4;
// with crystalNorm at 0, a comb count of 6 and combMix at 0.5 that becomes 4 * (6 * 0.5 * 0.15 +
// 1) = 5.8.
float SpectralFreezeCore::computeLevelComp() const
{
    const float g = slotGainNorm[0] + slotGainNorm[1] + slotGainNorm[2] + slotGainNorm[3];
    const float quot = 2.0f / std::min(2.0f, std::max(0.5f, g));
    float l = std::min(2.0f, std::max(1.0f, 2.0f * crystalNorm)) * quot;
    const int q = computeCombCount();
    if (combMix > 0.0f && q >= 1)
    {
        l = l * ((float(q) * combMix) * 0.15f + 1.0f);
    }
    return l;
}

void SpectralFreezeCore::process(float* const* dst, const float* const* src, int nbrDst, int nbrSrc,
                                 int n)
{
    if (n <= 0 || frame.empty())
    {
        return; // an empty block, or no reset yet: nothing to read or write
    }
    const int nCh = std::min(std::min(nbrSrc, nbrDst), int(nbrChannels));

    if (nbrSrc > 0)
    {
        // Only the first and last sample of the first source feed the peak. It scales the live
        // display and takes part in the early exit of synthesiseFrozen.
        const float p = std::max(std::fabs(kernels::sanitise(src[0][0])),
                                 std::fabs(kernels::sanitise(src[0][n - 1])));
        if (p > inputPeak)
        {
            inputPeak = p;
        }
    }

    const float levelComp = computeLevelComp();
    for (int c = 0; c < nCh; ++c)
    {
        processChannel(channels[c], c, dst[c], src[c], n, levelComp);
    }

    if (nCh == 0 && nbrDst > 0)
    {
        dsp::mix::MixTable::gen.clear(dst[0], n);
    }
    // Outputs without a source of their own repeat the first one. Starting at 1 or later keeps
    // dst[0] from being copied onto itself when there is no source and it has just been cleared.
    for (int c = std::max(nCh, 1); c < nbrDst; ++c)
    {
        dsp::mix::MixTable::gen.copy1Chn(dst[c], dst[0], n);
    }

    inputPeak -= float(n) * peakDecay;
    if (inputPeak < 0.0f)
    {
        inputPeak = 0.0f;
    }
}

void SpectralFreezeCore::processChannel(SpectralFreezeChannel& chn, int chnIndex, float* dst,
                                        const float* src, int n, float levelComp)
{
    FrameInputRing& in = chn.input;
    OverlapAddRing& out = chn.output;
    int pos = 0;
    while (pos < n)
    {
        // A chunk ends at the nearest hop boundary of either ring, so it holds at most one
        // analysis and one synthesis, both due at its end. It also never exceeds a hop, which is
        // the size of cleanInput.
        const int w = std::min(std::min(in.hop - in.counter, out.hop - out.counter), n - pos);
        float* const clean = cleanInput.data();
        // The input is copied before dst is written, because the ring pull below would overwrite
        // it if a channel is processed in place, and the dry mix at the end still needs it.
        kernels::copySanitised(clean, src + pos, w);

        // Input ring push
        bool frameReady = false;
        {
            const int first = std::min(w, in.size - in.writePos);
            std::memcpy(&in.samples[in.writePos], clean, sizeof(float) * first);
            if (first < w)
            {
                std::memcpy(in.samples.data(), clean + first, sizeof(float) * (w - first));
            }
            in.writePos = (in.writePos + w) & in.mask;
            in.counter += w;
            if (in.counter >= in.hop)
            {
                in.frameStart = (in.writePos - in.frameLength) & in.mask;
                in.counter = 0;
                frameReady = true;
            }
        }

        // Output ring pull
        bool hopBoundary = false;
        {
            const int first = std::min(w, out.size - out.readPos);
            float* const ring = out.samples.data();
            std::memcpy(dst + pos, ring + out.readPos, sizeof(float) * first);
            // Samples are zeroed as they are read, because later frames are added to the ring
            // rather than stored. Old sound would otherwise come round again after 8192 samples.
            std::fill(ring + out.readPos, ring + out.readPos + first, 0.0f);
            if (first < w)
            {
                std::memcpy(dst + pos + first, ring, sizeof(float) * (w - first));
                std::fill(ring, ring + (w - first), 0.0f);
            }
            out.readPos = (out.readPos + w) & out.mask;
            out.counter += w;
            if (out.counter >= out.hop)
            {
                out.counter = 0;
                hopBoundary = true;
            }
        }

        // The window goes on as the frame leaves the input ring and as it enters the output
        // ring, the same products in one sweep each.
        const float* const win = window.data();
        if (frameReady)
        {
            const int first = std::min(frameLen, in.size - in.frameStart);
            const float* const ring = in.samples.data();
            float* const f = frame.data();
            for (int i = 0; i < first; ++i)
            {
                f[i] = win[i] * ring[in.frameStart + i];
            }
            for (int i = first; i < frameLen; ++i)
            {
                f[i] = win[i] * ring[i - first];
            }
            // Analysis runs before synthesis in the same chunk: synthesiseFrozen clears the shared
            // spectrum, and a slot that becomes frozen here can sound from this very hop.
            analyseFrame(chn);
        }

        if (hopBoundary)
        {
            synthesiseFrozen(chn, chnIndex, levelComp);
            fft.inverse(spectrum.data(), frame.data());
            float* const ring = out.samples.data();
            const float* const f = frame.data();
            const int first = std::min(frameLen, out.size - out.readPos);
            for (int i = 0; i < first; ++i)
            {
                // The frame starts at the sample the next pull will read. Its later part waits in
                // the ring, where the frames of the following hops overlap it.
                ring[out.readPos + i] += win[i] * f[i];
            }
            for (int i = first; i < frameLen; ++i)
            {
                ring[i - first] += win[i] * f[i];
            }
            if (chn.dry.target != 0.0f)
            {
                chn.dry.setTarget(0.0f);
            }
        }

        chn.dry.advance(w);
        dsp::mix::MixTable::gen.mix1ChnAuto(dst + pos, clean, w, computeXfadeGain(chn.dry.previous),
                                            computeXfadeGain(chn.dry.current));
        pos += w;
    }
}

void SpectralFreezeCore::applyWindow(float* buf) const
{
    const float* const w = window.data();
    for (int i = 0; i < winLength; ++i)
    {
        buf[i] = w[i] * buf[i];
    }
}

// Moves each slot by at most one state per frame. The else matters: a slot whose phases were just
// stored has to wait for the next frame, as comparing it with the same one would give a phase
// advance of zero everywhere.
void SpectralFreezeCore::analyseFrame(SpectralFreezeChannel& chn)
{
    fft.forward(spectrum.data(), frame.data());
    for (FreezeSlot& slot : chn.slots)
    {
        if (slot.state == FreezeSlot::State_CAPTURE)
        {
            captureSlotPhase(slot);
        }
        else if (slot.state == FreezeSlot::State_REFERENCE)
        {
            analyseSlot(slot);
        }
    }
}

// First capture step: stores each bin's phase as a unit vector, cosines in the first half of the
// slot's data and sines in the second. Bins too quiet to have a usable phase get (1, 0).
void SpectralFreezeCore::captureSlotPhase(FreezeSlot& slot)
{
    const float* const cs = spectrum.data();
    const float* const sn = spectrum.data() + nbrBins;
    float* const pc = slot.data.data();
    float* const ps = slot.data.data() + nbrBins;
    int k = 1;
#if MFX_SFREEZE_SSE2
    const __m128 thr = _mm_set1_ps(1e-9f);
    const __m128 one = _mm_set1_ps(1.0f);
    for (; k < vecEnd; k += 4)
    {
        const __m128 c = _mm_loadu_ps(cs + k);
        const __m128 s = _mm_loadu_ps(sn + k);
        const __m128 p = _mm_add_ps(_mm_mul_ps(c, c), _mm_mul_ps(s, s));
        const __m128 r = _mm_rsqrt_ps(p);
        const __m128 loud = _mm_cmpgt_ps(p, thr);
        // For a silent bin the reciprocal root is infinite and its product with 0 is NaN; the mask
        // removes that and puts the cosine 1 in its place.
        const __m128 dc = _mm_or_ps(_mm_and_ps(loud, _mm_mul_ps(c, r)), _mm_andnot_ps(loud, one));
        const __m128 ds = _mm_and_ps(loud, _mm_mul_ps(s, r));
        _mm_storeu_ps(pc + k, dc);
        _mm_storeu_ps(ps + k, ds);
    }
#else
    for (; k < vecEnd; ++k)
    {
        const float p = cs[k] * cs[k] + sn[k] * sn[k];
        if (p > 1e-9f)
        {
            const float r = 1.0f / std::sqrt(p);
            pc[k] = cs[k] * r;
            ps[k] = sn[k] * r;
        }
        else
        {
            pc[k] = 1.0f;
            ps[k] = 0.0f;
        }
    }
#endif
    for (; k < nUsed; ++k)
    {
        const float m = std::hypot(cs[k], sn[k]);
        if (m > 1e-9f)
        {
            const float r = 1.0f / m;
            pc[k] = cs[k] * r;
            ps[k] = sn[k] * r;
        }
        else
        {
            pc[k] = 1.0f;
            ps[k] = 0.0f;
        }
    }
    slot.state = FreezeSlot::State_REFERENCE;
}

// Second capture step: turns the stored unit vectors, in place, into magnitudes in the first half
// and phase advances in cycles per hop in the second. Each bin's reference must therefore be read
// before its results are stored, and the slot's data changes meaning together with its state.
void SpectralFreezeCore::analyseSlot(FreezeSlot& slot)
{
    const float* const cs = spectrum.data();
    const float* const sn = spectrum.data() + nbrBins;
    float* const dm = slot.data.data();
    float* const df = slot.data.data() + nbrBins;
    int k = 1;
#if MFX_SFREEZE_SSE2
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 eps = _mm_set1_ps(1e-10f);
    const __m128 k0 = _mm_set1_ps(0.18208f);
    const __m128 k1 = _mm_set1_ps(0.96747816f);
    const __m128 bLo = _mm_set1_ps(atanBaseLo);
    const __m128 bHi = _mm_set1_ps(atanBaseHi);
    const __m128 toCycles = _mm_set1_ps(invTwoPi);
    const __m128 minNorm = _mm_set1_ps(FLT_MIN);
    for (; k < vecEnd; k += 4)
    {
        const __m128 c = _mm_loadu_ps(cs + k);
        const __m128 s = _mm_loadu_ps(sn + k);
        const __m128 rc = _mm_loadu_ps(dm + k);
        const __m128 rs = _mm_loadu_ps(df + k);
        // x and y are the current bin times the conjugate of its reference, so their angle is the
        // phase advance since the previous frame. A quarter turn comes out as 0.25 cycles.
        const __m128 x = _mm_add_ps(_mm_mul_ps(c, rc), _mm_mul_ps(s, rs));
        const __m128 y = _mm_sub_ps(_mm_mul_ps(s, rc), _mm_mul_ps(c, rs));
        const __m128 r = _mm_add_ps(_mm_andnot_ps(signMask, y), eps);
        const __m128 neg = _mm_cmplt_ps(x, zero);
        const __m128 aNeg = _mm_div_ps(_mm_add_ps(x, r), _mm_sub_ps(r, x));
        const __m128 aPos = _mm_div_ps(_mm_sub_ps(x, r), _mm_add_ps(x, r));
        const __m128 a = _mm_or_ps(_mm_and_ps(neg, aNeg), _mm_andnot_ps(neg, aPos));
        const __m128 base = _mm_or_ps(_mm_and_ps(neg, bHi), _mm_andnot_ps(neg, bLo));
        __m128 angle =
            _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(k0, _mm_mul_ps(a, a)), k1), a), base);
        const __m128 yNeg = _mm_cmplt_ps(y, zero);
        angle = _mm_xor_ps(angle, _mm_and_ps(yNeg, signMask));
        const __m128 f = _mm_mul_ps(angle, toCycles);
        const __m128 p = _mm_add_ps(_mm_mul_ps(c, c), _mm_mul_ps(s, s));
        const __m128 normal = _mm_cmpge_ps(p, minNorm);
        // p times its reciprocal root is the magnitude. Powers below FLT_MIN, zero included, are
        // masked to 0, since the estimate can be infinite there and the product NaN.
        const __m128 m = _mm_and_ps(normal, _mm_mul_ps(p, _mm_rsqrt_ps(p)));
        _mm_storeu_ps(dm + k, m);
        _mm_storeu_ps(df + k, f);
    }
#else
    for (; k < vecEnd; ++k)
    {
        const float x = cs[k] * dm[k] + sn[k] * df[k];
        const float y = sn[k] * dm[k] - cs[k] * df[k];
        const float p = cs[k] * cs[k] + sn[k] * sn[k];
        df[k] = polyAngle(x, y) * invTwoPi;
        dm[k] = (p < FLT_MIN) ? 0.0f : p * (1.0f / std::sqrt(p));
    }
#endif
    for (; k < nUsed; ++k)
    {
        const float refC = dm[k];
        const float refS = df[k];
        const float x = cs[k] * refC + sn[k] * refS;
        const float y = sn[k] * refC - cs[k] * refS;
        float f = polyAngle(x, y) * invTwoPi;
        if (std::fabs(refC) + std::fabs(refS) <= 1e-9f)
        {
            f = 0.0f;
        }
        dm[k] = std::hypot(cs[k], sn[k]);
        df[k] = f;
    }
    // Frames are counted from here on; the count times a bin's phase advance gives its phase in
    // later frames.
    slot.frameCount = 1;
    slot.state = FreezeSlot::State_FROZEN;
}

void SpectralFreezeCore::addSlotSpectrum(FreezeSlot& slot, float g)
{
    ++slot.frameCount;
    // Written as a negated comparison so that a NaN gain is rejected too. The count has already
    // moved on, so a silent slot keeps its place in time.
    if (!(g >= 1e-6f))
    {
        return;
    }
    const SlotTerm term{slot.data.data(), slot.data.data() + nbrBins, float(slot.frameCount),
                        g * outputScale};
    addSlotTerms(&term, 1, nullptr);
}

// Adds the given slots to the spectrum, bin by bin, as cosine and sine coefficients. The vector
// loops cover the bins below vecEnd and the scalar loop the remainder, or everything in a build
// without SSE2. A null sum means that a later step will total the cosines.
void SpectralFreezeCore::addSlotTerms(const SlotTerm* terms, int nbrTerms, float* sum)
{
    float* const cs = spectrum.data();
    float* const sn = spectrum.data() + nbrBins;
    int k = 1;
#if MFX_SFREEZE_SSE2
#if MFX_SFREEZE_AVX
    if (avx)
    {
        avxBins::addSlotBins(cs, sn, terms, nbrTerms, vecEnd, sum);
    }
    else
#endif
    {
        sse2Bins::addSlotBins(cs, sn, terms, nbrTerms, vecEnd, sum);
    }
    k = vecEnd;
#endif
    for (; k < nUsed; ++k)
    {
        for (int t = 0; t < nbrTerms; ++t)
        {
            const SlotTerm& st = terms[t];
            // The phase is in cycles: the advance times the frame count, plus half a cycle on odd
            // bins. Bin 3 with an advance of 0.1 at count 2 gives 0.2 + 1.5 = 1.7, which wraps to
            // -0.3.
            float theta = st.frames * st.freq[k] + 0.5f * float(k);
            theta = theta - roundEven(theta);
            // The cosine is the sine a quarter cycle on. The two cases keep phi within the [-0.5,
            // 0.5] that parSin accepts: -0.3 becomes -0.05, and 0.4 becomes -0.35.
            const float phi = (theta < 0.25f) ? theta + 0.25f : theta - 0.75f;
            const float mg = st.mag[k] * st.gain;
            cs[k] = cs[k] + mg * parSin(phi);
            sn[k] = sn[k] + mg * parSin(theta);
        }
        if (sum != nullptr)
        {
            *sum += cs[k];
        }
    }
}

// For each bin, counts how many neighbours on either side, up to the radius, come before the first
// louder one. A local maximum scores up to twice the radius, and a bin with louder neighbours on
// both sides scores 0. Equal neighbours do not stop the count. The shared frame buffer serves as
// scratch space, so its contents are lost.
void SpectralFreezeCore::computePeakWidths()
{
    float* const pw = frame.data();
    std::fill(pw, pw + 17, 0.0f);
    // Sixteen zeros on each side of the powers let the searches run past the first and last used
    // bin without range checks.
    std::fill(pw + nUsed + 16, pw + nUsed + 32, 0.0f);
    const float* const cs = spectrum.data();
    const float* const sn = spectrum.data() + nbrBins;
    for (int k = 1; k < nUsed; ++k)
    {
        pw[16 + k] = sn[k] * sn[k] + cs[k] * cs[k];
    }
    const float* const pow = pw + 16;
    const int r = crystalRadius;
    for (int k = 1; k < nUsed; ++k)
    {
        const float p = pow[k];
        int right = r;
        for (int j = 1; j <= r; ++j)
        {
            if (pow[k + j] > p)
            {
                right = j - 1;
                break;
            }
        }
        int left = r;
        for (int j = 1; j <= r; ++j)
        {
            if (pow[k - j] > p)
            {
                left = j - 1;
                break;
            }
        }
        peakWidth[k] = left + right;
    }
}

void SpectralFreezeCore::crystalise()
{
    crystalise(nullptr);
}

// Thins the spectrum down to its peaks by fading bins whose width is below a threshold t that
// grows with the amount. At amount 0.5 and radius 4, t is 0.6875 * 0.5 * 9, about 3.09: widths
// from 4 up pass unchanged, width 2 is scaled by about 0.43 and widths 0 and 1 vanish.
void SpectralFreezeCore::crystalise(float* sum)
{
    computePeakWidths();
    const float a = crystalAmount;
    const float t = (a * 0.625f + 0.375f) * a * float(2 * crystalRadius + 1);
    float* const cs = spectrum.data();
    float* const sn = spectrum.data() + nbrBins;
    for (int k = 1; k < nUsed; ++k)
    {
        const float w = float(peakWidth[k]);
        if (t > w)
        {
            const float d = (t - w) * 0.5f;
            // A smoothstep falling from 1 to 0 as the width drops two bins below the threshold.
            const float g = (d < 1.0f) ? 1.0f - (3.0f - 2.0f * d) * (d * d) : 0.0f;
            cs[k] *= g;
            sn[k] *= g;
        }
        if (sum != nullptr)
        {
            *sum += cs[k];
        }
    }
}

// Builds one output frame's spectrum from the frozen slots, then applies crystallising, comb and
// level in that order. The level comes last so that the automatic mode measures what the earlier
// stages have left.
void SpectralFreezeCore::synthesiseFrozen(SpectralFreezeChannel& chn, int chnIndex, float levelComp)
{
    std::fill(spectrum.begin(), spectrum.end(), 0.0f);
    // The frozen slots go in one sweep over the bins, each bin summing them in slot order.
    SlotTerm terms[nbrSlots];
    int nbrTerms = 0;
    for (FreezeSlot& slot : chn.slots)
    {
        if (slot.state == FreezeSlot::State_FROZEN)
        {
            // Counted even when the gain is too low to be heard, so that the partials resume at
            // the right phase once it is raised.
            ++slot.frameCount;
            if (slot.gain >= 1e-6f)
            {
                terms[nbrTerms++] = SlotTerm{slot.data.data(), slot.data.data() + nbrBins,
                                             float(slot.frameCount), slot.gain * outputScale};
            }
        }
    }
    // The sum of the cosine coefficients is formed in bin order as the last step that changes
    // them produces them, so that its chain of additions overlaps their arithmetic. Bins from
    // nUsed on hold +0, which leaves the sum as it is.
    const bool crystal = crystalAmount >= 0.001f;
    float sum = 0.0f;
    if (nbrTerms > 0)
    {
        addSlotTerms(terms, nbrTerms, crystal ? nullptr : &sum);
    }
    if (crystal)
    {
        crystalise(&sum);
    }
    float* const cs = spectrum.data();
    float* const sn = spectrum.data() + nbrBins;
    // With input present and a cosine sum of exactly 0, as when no slot is frozen, the later
    // stages are skipped and the display keeps its previous content. Once the input peak has
    // decayed to 0 they run regardless and refresh the display.
    if (inputPeak != 0.0f && sum == 0.0f)
    {
        return;
    }

    const int q = computeCombCount();
    if (combMix > 0.0f && q >= 1)
    {
        // Bin 1 and every period-th bin after it keep their level. A count of 6 gives a period of
        // 8, so bins 1, 9 and 17 stay, and a combMix of 0.5 scales those between to a quarter.
        const int period = q + 2;
        const float att = (1.0f - combMix) * (1.0f - combMix);
        for (int k = 1; k <= nbrBins - 2; ++k)
        {
            if ((k - 1) % period != 0)
            {
                cs[k] *= att;
                sn[k] *= att;
            }
        }
    }

    if (autoLevel)
    {
        float e = 0.0f;
        for (int k = 1; k < nbrBins; ++k)
        {
            e += cs[k] * cs[k];
            e += sn[k] * sn[k];
        }
        const float rms = std::sqrt(e / float(nbrBins - 1));
        // An empty spectrum keeps a gain of 1 instead of dividing by zero. The cap limits the
        // boost of faint ones: a target of 1 with an rms of 0.00001 would ask for 700 and gets
        // 160.
        float g = (rms != 0.0f) ? levelTarget * 0.007f / rms : 1.0f;
        g = std::min(160.0f, g);
        for (int k = 1; k < nbrBins; ++k)
        {
            cs[k] *= g;
            sn[k] *= g;
        }
    }
    else if (levelComp > 1.0f)
    {
        for (int k = 1; k < nbrBins; ++k)
        {
            cs[k] *= levelComp;
            sn[k] *= levelComp;
        }
    }

    // The display takes each bin's magnitude: the held spectrum's phases turn from frame to
    // frame, so one coefficient alone would flicker between 0 and the magnitude. Bin 0 has no
    // sine coefficient (its slot holds the cosine of the last bin).
    if (chnIndex == 0)
    {
        display[0] = float(2 * nbrBins) * std::fabs(cs[0]);
        for (int k = 1; k < nbrBins; ++k)
        {
            display[k] = float(2 * nbrBins) * std::sqrt(cs[k] * cs[k] + sn[k] * sn[k]);
        }
    }
    // A level target of 0 blanks the display only where it silences the held sound: with the
    // auto level on. Without it the target changes nothing that is heard, and a blank display
    // would hide a held spectrum that sounds (the parameter's default is 0).
    if (autoLevel && levelTarget == 0.0f)
    {
        // A tiny value rather than 0 keeps the total in getSpectrumBands positive, so that it
        // still returns true.
        std::fill(display.begin(), display.begin() + nbrBins, 1e-8f);
    }
}

// Averages the bins into bands, from the display while the first slot is in use and otherwise from
// the shared spectrum. frozen is already true during capture, unlike in getFrozenSlots. False is
// returned only when the chosen buffer sums to nothing; before the first reset, and with an idle
// slot and no input peak, the bands are zeroed and the result is true.
bool SpectralFreezeCore::getSpectrumBands(float out[nbrBands], bool& frozen) const
{
    constexpr int bw = nbrBins / nbrBands;
    const int s = channels[0].slots[0].state;
    frozen = (s != FreezeSlot::State_IDLE);
    if (display.empty())
    {
        std::fill(out, out + nbrBands, 0.0f);
        return true;
    }
    const float* buf = nullptr;
    float g = 1.0f / float(bw);
    if (s != FreezeSlot::State_IDLE)
    {
        buf = display.data();
    }
    else if (inputPeak == 0.0f)
    {
        std::fill(out, out + nbrBands, 0.0f);
        return true;
    }
    else
    {
        buf = spectrum.data();
        // The fourth root lifts quiet input on the display: a peak of 0.0001 still scales by 0.1.
        g = (std::sqrt(std::sqrt(inputPeak)) + 1e-8f) / float(bw);
    }
    float total = 0.0f;
    for (int b = 0; b < nbrBands; ++b)
    {
        float sum = 0.0f;
        for (int i = 0; i < bw; ++i)
        {
            sum += std::fabs(buf[b * bw + i]);
        }
        total += sum;
        out[b] = (s != FreezeSlot::State_IDLE) ? sum / float(bw) : g * sum;
    }
    return total > 0.0f;
}

bool SpectralFreezeCore::isFirstSlotActive() const
{
    return channels[0].slots[0].state != FreezeSlot::State_IDLE;
}

// Reports the slots of the first channel whose capture is complete; the result is true only if all
// of them are.
bool SpectralFreezeCore::getFrozenSlots(bool out[nbrSlots]) const
{
    bool all = true;
    for (int s = 0; s < nbrSlots; ++s)
    {
        out[s] = (channels[0].slots[s].state == FreezeSlot::State_FROZEN);
        all = all && out[s];
    }
    return all;
}

// Takes one slot over from another core and restarts this core's rings as clearBuffers does, while
// its other slots stay as they are. Both cores must have been reset, since only as much data is
// copied as both slots have room for.
bool SpectralFreezeCore::copyFreezeState(const SpectralFreezeCore& other, int slot)
{
    std::fill(spectrum.begin(), spectrum.end(), 0.0f);
    for (int c = 0; c < nbrChannels; ++c)
    {
        SpectralFreezeChannel& chn = channels[c];
        std::fill(chn.input.samples.begin(), chn.input.samples.end(), 0.0f);
        chn.input.writePos = 0;
        chn.input.counter = chn.input.initialCounter;
        std::fill(chn.output.samples.begin(), chn.output.samples.end(), 0.0f);
        chn.output.readPos = 0;
        chn.output.counter = chn.output.initialCounter;
        const FreezeSlot& from = other.channels[c].slots[slot];
        FreezeSlot& to = chn.slots[slot];
        to.state = from.state;
        // The count goes along with the phase advances, so that the partials continue at the
        // phases they had reached in the other core.
        to.frameCount = from.frameCount;
        to.gain = from.gain;
        const size_t len = std::min(from.data.size(), to.data.size());
        std::copy(from.data.begin(), from.data.begin() + len, to.data.begin());
    }
    return true;
}

} // namespace sfreeze
} // namespace pi
} // namespace mfx
