/*
 * Keeps a circular history of the input and loops short grains cut from it at a requested
 * frequency. For each block the history is written first, capture then counts back from writePos,
 * and render plays the result. cur names the current slot and fade is the weight of slot 1, so a
 * new cut flips cur and leaves it to render to move fade to the matching end over the following
 * samples.
 */
#include "engine/modules/GrainBufferEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
inline float finiteOrZero(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}
} // namespace

GrainBufferEngine::GrainBufferEngine(Variant v) : variant(v)
{
    // Even a full cut computes 0 * gL[i] from the old content, so the grain memory must start
    // finite. The zeroed history makes a cut taken before it has filled read silence.
    std::memset(grain, 0, sizeof grain);
    std::memset(inL, 0, sizeof inL);
    std::memset(inR, 0, sizeof inR);
    std::memset(tmp, 0, sizeof tmp);
}

void GrainBufferEngine::reset(double r, double ir)
{
    rate = r;
    invRate = ir;
    for (int32_t s = 0; s < 2; ++s)
    {
        valid[s] = false;
        len[s] = 0;
        halfFreq[s] = 0.0;
        grainRate[s] = 0.0;
        phase[s][0] = phase[s][1] = 0.0;
        peak[s] = 0.0f;
    }
    cur = 0;
    fade = 0.0f;
    normAmount = 1.0f;
    writePos = 0;
}

void GrainBufferEngine::writeInput(const float* left, const float* right, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        inL[writePos] = finiteOrZero(left[i]);
        inR[writePos] = finiteOrZero(right[i]);
        writePos = (writePos + 1) & historyMask;
    }
}

// The first rising zero crossing of the left channel after the stretch before st where the two
// channels' product turns negative, searched in steps of 16 over 512 samples.
int32_t GrainBufferEngine::alignStart(int32_t st) const
{
    auto product = [this](int32_t i)
    {
        const int32_t k = i & historyMask;
        return inR[k] * inL[k];
    };
    // The nearest stretch is tried first, d running from 16 to 496. st - d may be negative; the
    // mask wraps it, -16 becoming 65520.
    for (int32_t d = 16; d < 512; d += 16)
    {
        if (!(product(st - d) < 0.0f && product(st - d + 16) >= 0.0f))
            continue;
        int32_t k = st - d;
        for (int32_t step = 0; step < 16; ++step, ++k)
            if (inL[k & historyMask] < 0.0f && inL[(k + 1) & historyMask] >= 0.0f)
                return (k + 1) & historyMask;
        return (st - d + 16) & historyMask;
    }
    return st;
}

void GrainBufferEngine::capture(double f, int32_t o, float a)
{
    const double h = f * 0.5;
    // The negated test also rejects NaN. Below 2 Hz nothing is cut or blended.
    if (!(h >= 1.0))
        return;
    const bool normalised = variant == Variant::normalised;
    if (normalised && !(a > 0.0f))
        return;
    const bool trigger = a >= 1.0f;
    if (trigger)
    {
        // A slot crossfade is running: the trigger is dropped.
        if (fade != 0.0f && fade != 1.0f)
            return;
        cur = 1 - cur;
    }

    // A blend keeps the slot's length. In a slot never cut that is 0, so the copy loop below does
    // not run.
    int32_t grainLen = len[cur];
    if (trigger)
    {
        // One grain spans two periods of f: 440 Hz at a rate of 44100 gives h = 220 and 44100 /
        // 220 = 200.45, so 200 samples.
        const double l = std::floor(rate / h);
        grainLen = l < double(minGrainLen)   ? minGrainLen
                   : l > double(maxGrainLen) ? maxGrainLen
                                             : int32_t(l);
    }
    // Before any alignment, write position 1000, length 200 and offset 10 give start 590, so the
    // grain covers 590 to 789. Its last 25 samples bend towards 565 to 589, and after 589 the loop
    // continues naturally at 590.
    int32_t start = (writePos - 2 * grainLen - o) & historyMask;
    if (!normalised)
        start = alignStart(start);

    // The grain's end bends towards the samples just before its start, so that the loop joins.
    const int32_t blend = std::max(grainLen >> 3, 4);
    const float blendStep = 1.0f / float(blend);
    float w = 0.0f;
    float top = 0.0f;
    float* gL = grain[cur][0];
    float* gR = grain[cur][1];
    for (int32_t i = 0; i < grainLen; ++i)
    {
        const int32_t k = (start + i) & historyMask;
        float srcL = inL[k];
        float srcR = inR[k];
        if (i >= grainLen - blend)
        {
            w = std::min(1.0f, w + blendStep);
            const int32_t j = (start - blend + (i - (grainLen - blend))) & historyMask;
            srcL = (1.0f - w) * srcL + w * inL[j];
            srcR = (1.0f - w) * srcR + w * inR[j];
        }
        gL[i] = a * srcL + (1.0f - a) * gL[i];
        gR[i] = a * srcR + (1.0f - a) * gR[i];
        top = std::max(top, std::max(std::fabs(gL[i]), std::fabs(gR[i])));
    }
    if (normalised)
        peak[cur] = top;
    // A blend leaves length and phase alone, so the loop plays on without a jump.
    if (trigger)
    {
        valid[cur] = true;
        len[cur] = grainLen;
        halfFreq[cur] = h;
        grainRate[cur] = rate / double(grainLen);
        phase[cur][0] = phase[cur][1] = 0.0;
    }
}

void GrainBufferEngine::playSlot(float* left, float* right, int32_t n, int32_t s, double hb,
                                 double kL, double kR)
{
    // This also keeps a grainRate of 0 out of the division below.
    if (!valid[s])
    {
        std::fill(left, left + n, 0.0f);
        std::fill(right, right + n, 0.0f);
        return;
    }
    const int32_t l = len[s];
    const double ld = double(l);
    float* outs[2] = {left, right};
    const double factors[2] = {kL, kR};
    for (int32_t c = 0; c < 2; ++c)
    {
        const float* g = grain[s][c];
        // The step makes up for the rounded length: 200 samples at 44100 have grainRate 220.5, so
        // hb 220 with factor 1 steps by 0.9977 and the loop repeats 220 times a second.
        const double step = hb * factors[c] / grainRate[s];
        double q = phase[s][c];
        float* out = outs[c];
        for (int32_t i = 0; i < n; ++i)
        {
            const double j = std::floor(q);
            const float t = float(q - j);
            const int64_t ji = int64_t(j);
            // q is wrapped by a single subtraction, so a step longer than the grain can leave it
            // past the end; the modulo keeps the index inside.
            const int32_t a = int32_t(ji < l ? ji : ji % l);
            const int32_t b = a + 1 < l ? a + 1 : 0;
            out[i] = (1.0f - t) * g[a] + t * g[b];
            q += step;
            if (q >= ld)
                q -= ld;
        }
        phase[s][c] = q;
    }
}

void GrainBufferEngine::render(float* left, float* right, int32_t n, double f, double factorL,
                               double factorR, float fadeStep, float norm)
{
    const double hb = f * 0.5;
    const bool straight = (cur == 0 && fade == 0.0f) || (cur == 1 && fade == 1.0f);
    if (straight)
        playSlot(left, right, n, cur, hb, factorL, factorR);
    else
    {
        // Both slots must run during the crossfade, each with its own phase. The scratch rows hold
        // maxBlock samples, which bounds n.
        playSlot(tmp[0], tmp[1], n, 0, hb, factorL, factorR);
        playSlot(tmp[2], tmp[3], n, 1, hb, factorL, factorR);
        float x = fade;
        for (int32_t i = 0; i < n; ++i)
        {
            left[i] = (1.0f - x) * tmp[0][i] + x * tmp[2][i];
            right[i] = (1.0f - x) * tmp[1][i] + x * tmp[3][i];
            x = cur == 1 ? std::min(1.0f, x + fadeStep) : std::max(0.0f, x - fadeStep);
        }
        fade = x;
    }
    if (variant != Variant::normalised)
        return;
    normAmount = norm;
    const float p = straight ? peak[cur] : peak[0];
    if (p > silentPeak)
    {
        // A norm of 1 brings the peak to 1 and 0 leaves the level alone: peak 0.25 gives a gain of
        // 4 at norm 1, and 2 + 0.5 = 2.5 at norm 0.5.
        const float g = norm / p + (1.0f - norm);
        if (g != 1.0f)
            for (int32_t i = 0; i < n; ++i)
            {
                left[i] *= g;
                right[i] *= g;
            }
    }
}
