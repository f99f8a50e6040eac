/*
 * Turns one channel's input into a predelayed copy and a sparse pattern of echoes, both read from
 * the same ring. setTaps draws the pattern from a hash of channel number and tap index, so equal
 * arguments at an equal rate give equal taps; blendWith can then pull them towards another
 * instance's. reset has to come before setTaps and process, because it stores the rate that turns
 * seconds into samples and sizes the ring. A separate second-order filter works in place on
 * whatever buffer it is given.
 */
#include "dsp/modulation/verb2/EarlyReflections.h"

#include "dsp/framework/iir/Sections.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::verb2
{

// ---- OutputHighPass ----

void OutputHighPass::setSampleFreq(double fs)
{
    sampleFreq = float(fs);
    dsp::iir::HighPass2Damped d;
    d.sampleFreq = sampleFreq;
    d.freq = cutoff;
    d.updateCoefs();
    c0 = d.c0;
    c1 = d.c1;
    c2 = d.c2;
}

void OutputHighPass::process(float buf[], int nbrSpl)
{
    float a = s1;
    float b = s2;
    for (int i = 0; i < nbrSpl; ++i)
    {
        // y uses both states from the previous sample, then b integrates the already updated a;
        // swapping these lines changes the filter.
        const float y = c0 * buf[i] - c1 * a - b;
        a += c2 * y;
        b += c2 * a;
        buf[i] = y;
    }
    s1 = a;
    s2 = b;
}

// ---- EarlyReflections ----

std::uint32_t EarlyReflections::hash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

void EarlyReflections::reset(double fs, int maxBlockLen)
{
    sampleFreq = fs;
    // One second, rounded up to an even count: the longest predelay and span together.
    int maxDelay = int(std::ceil(fs));
    maxDelay += maxDelay & 1;
    ring.setMaxDelay(maxDelay);
    // Rounds up to a multiple of four: 61 becomes 64, and 64 stays.
    const size_t len = size_t((maxBlockLen + 3) & ~3);
    for (auto& b : bufs)
        b.resize(len, 0.0f);
    highPass.setSampleFreq(fs);
}

void EarlyReflections::setTaps(int chn, int count, double duration, double decay, double depthScale)
{
    count = std::clamp(count, 0, maxTaps);
    nbrTaps = count;
    const auto unit = [](std::uint32_t h) { return double(h) / 4294967296.0; };
    double v[maxTaps];
    double sum = 0;
    for (int i = 0; i < count; ++i)
    {
        // The added 0.1 keeps weights between 0.1 and 1.1, so no gap between taps shrinks to
        // nothing beside the others.
        v[i] = unit(hash(std::uint32_t(chn + 4321 * i))) + 0.1;
        sum += v[i];
    }
    double acc = 0;
    // Scales the weights so the gaps add up to the whole span and the last tap lands at its end.
    // Weights 0.5, 1.0 and 0.5 over 1000 samples put taps at 250, 750 and 1000.
    const double step = count > 0 ? duration * sampleFreq / sum : 0;
    for (int i = 0; i < count; ++i)
    {
        acc += step * v[i];
        taps[i].position = int(std::lround(float(acc)));
    }
    // The log slope per sample brings the envelope to decay at the last tap; the tiny addend
    // avoids dividing by zero when there is no span.
    const double l = double(std::log(float(decay))) / (acc + 1e-9);
    const double m = depthScale / (1 + std::sqrt(double(count) / 64));
    for (int j = 0; j < count; ++j)
    {
        // 276544 is 64 * 4321, so the gains take their hash inputs from beyond the largest set
        // used for positions.
        const double u = unit(hash(std::uint32_t(chn + 276544 + 4321 * j)));
        taps[j].gain = float(std::exp(double(taps[j].position) * l) * (2 * u - 1) * m);
    }
}

void EarlyReflections::setPredelay(int samples)
{
    tapOffset = samples;
    ring.setDelay(samples);
}

// Depth 1 keeps the taps and depth 0 takes the left ones: positions 100 (left) and 140 at depth
// 0.25 give 110. The result overwrites the taps, so a second call moves them further; call setTaps
// before blending anew.
void EarlyReflections::blendWith(const EarlyReflections& left, double depth)
{
    for (int i = 0; i < nbrTaps; ++i)
    {
        ReflectionTap& t = taps[i];
        if (i < left.nbrTaps)
        {
            const ReflectionTap& l = left.taps[i];
            t.position =
                int(std::lround(double(l.position - t.position) * (1 - depth) + t.position));
            t.gain = float(double(l.gain - t.gain) * (1 - depth) + t.gain);
        }
        else
            t.gain = float(t.gain * depth);
    }
    nbrTaps = std::max(nbrTaps, left.nbrTaps);
}

void EarlyReflections::process(float predelayed[], float reflections[], const float in[],
                               int nbrSpl)
{
    float chunkBuf[maxChunk];
    for (int pos = 0; pos < nbrSpl; pos += maxChunk)
    {
        const int n = std::min(maxChunk, nbrSpl - pos);
        ring.writeThenRead(predelayed + pos, in + pos, n);
        float* const e = reflections + pos;
        if (nbrTaps == 0)
        {
            std::fill(e, e + n, 0.0f);
            continue;
        }
        for (int t = 0; t < nbrTaps; ++t)
        {
            const float g = taps[t].gain;
            // The ring has already advanced by n, hence the n here: 64 samples, a predelay of 100
            // and a tap at 20 read from 184 back.
            const int distance = n + tapOffset + taps[t].position;
            if (t == 0)
            {
                // The first tap overwrites the output instead of adding to it, so even a zero gain
                // has to write its zeros.
                if (g == 0.0f)
                    std::fill(e, e + n, 0.0f);
                else if (g == 1.0f)
                    ring.readBack(e, distance, n);
                else
                {
                    ring.readBack(e, distance, n);
                    for (int i = 0; i < n; ++i)
                        e[i] *= g;
                }
                continue;
            }
            if (g == 0.0f)
                continue;
            ring.readBack(chunkBuf, distance, n);
            if (g == 1.0f)
                for (int i = 0; i < n; ++i)
                    e[i] += chunkBuf[i];
            else
                for (int i = 0; i < n; ++i)
                    e[i] += g * chunkBuf[i];
        }
    }
}

} // namespace mfx::pi::verb2
