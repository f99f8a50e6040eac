/*
 * Runs a feedback loop of two halves and taps it for a stereo output. process cuts the block into
 * chunks, renders a delay position per sample for the modulated all-passes, takes half 1's earlier
 * output from the cross-feed ring, adds the right input, runs half 0, adds the left input, runs
 * half 1 and stores the result in the ring. The outputs are signed sums of points along both
 * halves, diffused and band-filtered outside the loop. reset sizes the lines and has to come
 * before process; several setters keep their arguments so that reset can apply them at a new rate.
 */
#include "dsp/modulation/verb2/PlateTank.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::verb2
{

namespace
{

std::uint64_t rotl(std::uint64_t x, int k)
{
    // k must lie in 1 to 63, since a shift by 64 is undefined; the calls here use 24 and 37.
    return (x << k) | (x >> (64 - k));
}

} // namespace

void PlateTank::reset(double fs)
{
    using T = PlateDelayTable;
    sampleFreq = float(fs);
    invSampleFreq = float(1.0 / fs);
    maxSweep = 0.03f * sampleFreq;
    minModDelay = 0.001f * sampleFreq;
    crossFeed.setCapacity(128);
    // One-pole step with a time constant near 10 ms, about 1/480.5 at 48 kHz. The min keeps it at
    // most 1 at very low rates.
    freezeCoef = std::min(1.0f, 1.0f / (0.01f * sampleFreq + 0.501f));
    for (int hi = 0; hi < 2; ++hi)
    {
        TankHalf& h = halves[hi];
        for (int d = 0; d < T::nbrDiffusers; ++d)
        {
            const double len = double(T::seconds(T::diffusers[d])) * sampleFreq;
            h.diffusers[d].setMaxDelay(64 + int(std::ceil(len)));
            h.diffusers[d].setDelay(int(std::lround(64 * len)));
        }
        TankModulator* const mods[2] = {&h.mod1, &h.mod2};
        const int apLen[2] = {T::allPass1[hi], T::allPass2[hi]};
        FracAllPass* const aps[2] = {&h.allPass1, &h.allPass2};
        for (int k = 0; k < 2; ++k)
        {
            TankModulator& m = *mods[k];
            m.baseLen = T::seconds(apLen[k]) * sampleFreq;
            m.curBase = m.baseLen;
            // The 35 ms on top of the largest base length cover the sweep's 30 ms (maxSweep) and
            // the random walk's 5 ms (randDepth). Change them together, or renderPositions will
            // clip the movement.
            m.maxDelay = int(std::ceil(maxRoomSize * m.baseLen + 0.035f * sampleFreq));
            m.period = int(std::lround(sampleFreq));
            m.phase = 0;
            m.counter = 0;
            m.slope = 0;
            m.value = 0;
            aps[k]->setMaxDelay(m.maxDelay + 64);
        }
        h.lenDelay1 = T::seconds(T::delay1[hi]) * sampleFreq;
        h.lenDelay2 = T::seconds(T::delay2[hi]) * sampleFreq;
        h.delay1.setMaxDelay(int(std::ceil(maxRoomSize * h.lenDelay1)));
        h.delay2.setMaxDelay(int(std::ceil(maxRoomSize * h.lenDelay2)));
        // Tap distances are fixed here; applyRoomSize leaves them alone.
        for (int t = 0; t < T::nbrTaps; ++t)
            h.taps[t] = int(std::lround(T::seconds(T::taps[hi][t]) * sampleFreq));
    }
    randDepth = 0.005f * sampleFreq;
    setInputDiffusion(inputDiffusion);
    setTankDiffusion(tankDiffusion);
    applyRoomSize();
    setOutputBand(outLow, outHigh);
    setDampingBand(dampLow, dampHigh);
    clearBuffers();
    for (TankHalf& h : halves)
    {
        // process reads these delays to size its first chunk, before any modulated pass has set
        // them.
        h.allPass1.setDelay(int(std::lround(64 * h.mod1.curBase)));
        h.allPass2.setDelay(int(std::lround(64 * h.mod2.curBase)));
    }
}

void PlateTank::flush()
{
    for (TankHalf& h : halves)
    {
        for (FracAllPass& d : h.diffusers)
            d.clearBuffers();
        h.allPass1.clearBuffers();
        h.allPass2.clearBuffers();
        h.outBand.clearBuffers();
        h.damping.clearBuffers();
        h.delay1.clearBuffers();
        h.delay2.clearBuffers();
    }
    crossFeed.clearBuffers();
}

void PlateTank::clearBuffers()
{
    flush();
    TankModulator* const mods[4] = {&halves[0].mod1, &halves[0].mod2, &halves[1].mod1,
                                    &halves[1].mod2};
    for (int k = 0; k < 4; ++k)
    {
        // Starts the four sweeps at -1, -0.5, 0 and 0.5 and the walks a quarter period apart, so
        // they don't wrap or draw a new point together.
        mods[k]->phase = -1.0f + 0.5f * float(k);
        mods[k]->counter = k * mods[k]->period / 4;
    }
    // Jumps to the target, so no freeze fade is left running after a clear.
    freezeValue = freezeFlag;
    rng0 = seed0;
    rng1 = seed1;
}

void PlateTank::setRoomSize(float s)
{
    roomSize = std::clamp(s, 1.0f / 256, maxRoomSize);
    applyRoomSize();
}

void PlateTank::applyRoomSize()
{
    for (int hi = 0; hi < 2; ++hi)
    {
        TankHalf& h = halves[hi];
        h.delay1.setDelay(int(std::lround(roomSize * h.lenDelay1)));
        // With a 29761 Hz rate and room size 1, half 1 gets 3163 - 64 = 3099 samples here and the
        // other 64 from the ring; in very small rooms the max stops this delay at 0.
        const int d2 = int(std::lround(roomSize * h.lenDelay2));
        // Half 1's output reaches half 0 through the cross-feed ring, 64 samples later.
        h.delay2.setDelay(hi == 1 ? std::max(0, d2 - 64) : d2);
        h.mod1.curBase = roomSize * h.mod1.baseLen;
        h.mod2.curBase = roomSize * h.mod2.baseLen;
    }
}

void PlateTank::setPitch(float cents, bool multi)
{
    if (multi)
        cents /= 4;
    const float x = cents / 1200;
    const float q = std::floor(x);
    const float f = x - q;
    // The quadratic stands in for 2^f and is exact at both ends, 1 at f = 0 and 2 at f = 1, so the
    // ratio stays continuous from one octave to the next.
    const float ratio = std::ldexp(1 + f * (2.0f / 3 + f / 3), int(q));
    const float sweep = (ratio - 1) * sampleFreq * -0.5f;
    float e = 1;
    if (std::fabs(sweep) <= maxSweep)
        pitchAmp = sweep;
    else
    {
        // A sweep beyond 30 ms is cut to that size and run faster by the same factor, which keeps
        // the slope at 1 - ratio. An octave up at 48 kHz wants -24000 samples, gets -1440 and a
        // factor of 16.67, and the delay still shrinks by one sample per sample.
        pitchAmp = std::copysign(maxSweep, sweep);
        e = std::fabs(sweep) / maxSweep;
    }
    const float d = 2 * e * invSampleFreq;
    for (TankHalf& h : halves)
    {
        // Without multi, three sweeps stand still and half 1's second all-pass carries the whole
        // shift.
        h.mod1.increment = multi ? d : 0;
        h.mod2.increment = multi ? d : 0;
    }
    halves[1].mod2.increment = d;
}

void PlateTank::setInputDiffusion(float amount)
{
    inputDiffusion = amount;
    const float k[PlateDelayTable::nbrDiffusers] = {0.7f, 0.7f, 0.5f, 0.5f};
    // These diffusers run on the tapped outputs in process, so their coefficients don't touch the
    // loop.
    for (TankHalf& h : halves)
        for (int d = 0; d < PlateDelayTable::nbrDiffusers; ++d)
            h.diffusers[d].setCoef(k[d] * amount);
}

void PlateTank::setOutputBand(double lowCut, double highCut)
{
    // The requested edges are stored before limiting, so a later reset at a higher rate gets them
    // back in full. If design returns false, the filters keep the coefficients they had.
    outLow = lowCut;
    outHigh = highCut;
    const double top = 0.4999 * sampleFreq; // also after a reset at a lower rate
    if (!BandSvf::design(outCoefs, std::min(lowCut, top), std::min(highCut, top), sampleFreq))
        return;
    for (TankHalf& h : halves)
        h.outBand.setCoefs(outCoefs);
}

void PlateTank::setTankDiffusion(float amount)
{
    tankDiffusion = amount;
    for (TankHalf& h : halves)
    {
        h.allPass1.setCoef(-0.75f * amount);
        h.allPass2.setCoef(0.625f * amount);
    }
}

void PlateTank::setDampingBand(double lowCut, double highCut)
{
    dampLow = lowCut;
    dampHigh = highCut;
    const double top = 0.4999 * sampleFreq;
    if (!BandSvf::design(dampCoefs, std::min(lowCut, top), std::min(highCut, top), sampleFreq))
        return;
    // Frozen or not: a new design takes over at once.
    for (TankHalf& h : halves)
        h.damping.setCoefs(dampCoefs);
}

void PlateTank::setFreeze(bool on)
{
    freezeFlag = on ? 1.0f : 0.0f;
    // dampCoefs stays untouched while frozen, so lifting the freeze restores the damping from it.
    const BandSvf::Coefs c = on ? BandSvf::passThrough() : dampCoefs;
    for (TankHalf& h : halves)
        h.damping.setCoefs(c);
}

float PlateTank::drawRandom()
{
    // The sum wraps modulo 2^64 and is scaled to the range around zero; it is taken from the state
    // before the update. A state of two zeros would never leave zero, so the seeds must not both
    // be 0.
    const float r = float(rng0 + rng1) * 5.42101086e-20f * 2 - 1; // 2^-64
    const std::uint64_t c = rng0 ^ rng1;
    rng0 = rotl(rng0, 24) ^ c ^ (c << 16);
    rng1 = rotl(c, 37);
    return r;
}

void PlateTank::advanceWalk(TankModulator& m)
{
    while (m.phase >= 1)
        m.phase -= 2;
    if (m.counter >= m.period)
    {
        m.counter = 0;
        const float r = drawRandom();
        // The slope starts from the value actually reached, not the previous target, so rounding
        // errors neither cause a jump nor pile up.
        m.slope = (r - m.value) / float(m.period);
    }
}

void PlateTank::renderPositions(TankModulator& m, int pos[], int nbrSpl)
{
    const float lo = 64 * minModDelay;
    const float hi = 64 * float(m.maxDelay);
    for (int done = 0; done < nbrSpl;)
    {
        advanceWalk(m);
        int seg = std::min(m.period - m.counter, nbrSpl - done);
        // A segment ends where the sweep wraps or the walk turns, so the position is a straight
        // line within it. From phase 0.5 with an increment of 0.125, that is 4 samples.
        if (m.increment > 0)
            seg = std::min(seg, int(std::ceil((1 - m.phase) / m.increment)));
        // At least one sample per pass guarantees that the loop ends.
        seg = std::max(seg, 1);
        const float p0 = 64 * (pitchAmp * m.phase + m.curBase + randDepth * m.value);
        const float dp = 64 * (m.slope * randDepth + pitchAmp * m.increment);
        // Positive, so adding one half and truncating rounds to the nearest.
        for (int k = 0; k < seg; ++k)
            pos[done + k] = int(std::clamp(p0 + float(k) * dp, lo, hi) + 0.5f);
        m.counter += seg;
        m.value += float(seg) * m.slope;
        m.phase += float(seg) * m.increment;
        done += seg;
    }
    advanceWalk(m);
}

void PlateTank::scale(float x[], float b, int n) const
{
    if (b == 1.0f)
        return;
    if (b == 0.0f)
        std::fill(x, x + n, 0.0f);
    else
        for (int i = 0; i < n; ++i)
            x[i] *= b;
}

// decay is applied twice per half and so four times per round trip: 0.5 leaves 0.0625 of the
// signal after one loop.
void PlateTank::runHalf(TankHalf& h, float x[], const int pos1[], const int pos2[], float b, int n)
{
    h.allPass1.processModulated(x, pos1, n);
    h.delay1.writeThenRead(x, x, n);
    h.damping.process(x, n);
    scale(x, b, n);
    h.allPass2.processModulated(x, pos2, n);
    h.delay2.writeThenRead(x, x, n);
    scale(x, b, n);
}

void PlateTank::process(float outL[], float outR[], const float inL[], const float inR[],
                        int nbrSpl)
{
    TankHalf& h0 = halves[0];
    TankHalf& h1 = halves[1];
    for (int pos = 0; pos < nbrSpl;)
    {
        // No read of a modulated all-pass may reach into the chunk it is writing.
        int len = std::min(maxChunk, nbrSpl - pos);
        // getDelayInt gives the delay at the end of the previous chunk. A shortest delay of 48
        // samples limits this one to 45.
        for (const FracAllPass* ap : {&h0.allPass1, &h0.allPass2, &h1.allPass1, &h1.allPass2})
            len = std::min(len, ap->getDelayInt() - 3);
        len = std::max(len, 1);

        const float b = freezeFlag >= 0.5f ? 1.0f : decay;
        // The input fades out as the freeze sets in and back in as it lifts (about 10 ms).
        const float q = std::pow(1 - freezeCoef, float(len));
        const float vBeg = freezeValue;
        freezeValue += (1 - q) * (freezeFlag - freezeValue);
        const float g0 = 1 - vBeg;
        // The ramp stops one step short of its end, which is the value the next chunk starts from.
        const float gStep = ((1 - freezeValue) - g0) / float(len);

        int positions[4][maxChunk];
        // The four calls draw from one generator, so their order decides which walk gets which
        // point.
        renderPositions(h0.mod1, positions[0], len);
        renderPositions(h0.mod2, positions[1], len);
        renderPositions(h1.mod1, positions[2], len);
        renderPositions(h1.mod2, positions[3], len);

        float y[maxChunk];
        float x[maxChunk];
        // Read before this chunk is written: with at most 64 samples per chunk, a distance of 64
        // touches only finished output of half 1.
        crossFeed.readBack(x, 64, len);
        for (int k = 0; k < len; ++k)
        {
            const float g = g0 + float(k) * gStep;
            // Both inputs are taken into local buffers before the outputs are written, so a block
            // can be processed in place.
            y[k] = g * inL[pos + k];
            x[k] += g * inR[pos + k];
        }
        runHalf(h0, x, positions[0], positions[1], b, len);
        for (int k = 0; k < len; ++k)
            x[k] += y[k];
        runHalf(h1, x, positions[2], positions[3], b, len);
        crossFeed.write(x, len);

        // The seven taps of each side, each counted back from the chunk's own samples.
        float* const l = outL + pos;
        float* const r = outR + pos;
        std::fill(l, l + len, 0.0f);
        std::fill(r, r + len, 0.0f);
        float t[maxChunk];
        const auto add = [&](float* out, float sign, auto& line, int tapLen)
        {
            // The lines have already advanced by len, so it is added to the tap length. For an
            // all-pass this reads the signal inside its line, not its output.
            line.readBack(t, len + tapLen, len);
            for (int k = 0; k < len; ++k)
                out[k] += sign * t[k];
        };
        const int* const lt = h0.taps;
        add(l, -1, h1.allPass2, lt[2]);
        add(l, -1, h0.delay2, lt[4]);
        add(l, -1, h0.allPass2, lt[5]);
        add(l, -1, h0.delay1, lt[6]);
        add(l, 1, h1.delay1, lt[0]);
        add(l, 1, h1.delay1, lt[1]);
        add(l, 1, h1.delay2, lt[3]);
        const int* const rt = h1.taps;
        add(r, -1, h0.allPass2, rt[2]);
        add(r, -1, h1.delay2, rt[4]);
        add(r, -1, h1.allPass2, rt[5]);
        add(r, -1, h1.delay1, rt[6]);
        add(r, 1, h0.delay1, rt[0]);
        add(r, 1, h0.delay1, rt[1]);
        add(r, 1, h0.delay2, rt[3]);

        // Each channel runs through its own half's diffusers and filter, so their states must not
        // be shared or swapped between sides.
        for (FracAllPass& d : h0.diffusers)
            d.process(l, len);
        h0.outBand.process(l, len);
        for (FracAllPass& d : h1.diffusers)
            d.process(r, len);
        h1.outBand.process(r, len);
        pos += len;
    }
}

} // namespace mfx::pi::verb2
