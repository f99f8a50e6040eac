/*
 * Runs one phaser voice: setters store targets and raise change flags, and process turns them into
 * coefficients and glides at the start of the next block. There the LFO phasor is generated first,
 * then run passes each sample through the all-pass cells, the quadrature pair and the feedback
 * loop, and last come the optional band-pass, the clippers and the high-passes. The LFO phase
 * lives in a double accumulator from which the oscillator is restarted each block, so rounding in
 * the fast rotation cannot build up.
 */
#include "dsp/modulation/phase1/PhaserVoice.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::phase1
{

namespace
{

constexpr double twoPi = 6.283185307179586476925;
constexpr float dcFreq = 5; // Hz, the high-passes in the feedback and after the output clippers

// Output clipper: flat at -2.5 below -5 and at 1 above 2.
inline float softClip(float v)
{
    // Both limits sit where the parabola's slope reaches 0, at 1 + 0.2 a = 0 and 1 - 0.5 a = 0, so
    // the curve runs into its flat parts without a corner.
    const float a = std::clamp(v, -5.0f, 2.0f);
    return a < 0 ? a + 0.1f * a * a : a - 0.25f * a * a;
}

} // namespace

void QuadOsc::setStep(double w)
{
    c1 = float(std::cos(w));
    s1 = float(std::sin(w));
    c4 = float(std::cos(4 * w));
    s4 = float(std::sin(4 * w));
}

// Call setStep first: lanes 1 to 3 are built from lane 0 with the one-sample rotation. A step of
// 0.1 and an angle of 1 give 1, 1.1, 1.2 and 1.3.
void QuadOsc::setPhase(double angle)
{
    cosV[0] = float(std::cos(angle));
    sinV[0] = float(std::sin(angle));
    for (int l = 1; l < 4; ++l)
    {
        cosV[l] = cosV[l - 1] * c1 - sinV[l - 1] * s1;
        sinV[l] = sinV[l - 1] * c1 + cosV[l - 1] * s1;
    }
}

void QuadOsc::generate(float cosOut[], float sinOut[], int nbrSpl)
{
    for (int pos = 0; pos < nbrSpl; pos += 4)
    {
        const int n = std::min(4, nbrSpl - pos);
        for (int l = 0; l < n; ++l)
        {
            cosOut[pos + l] = cosV[l];
            sinOut[pos + l] = sinV[l];
        }
        // All four lanes advance even when fewer were written: after 6 samples they stand at
        // sample 8. Callers therefore set the phase again before each block.
        for (int l = 0; l < 4; ++l)
        {
            const float c = cosV[l] * c4 - sinV[l] * s4;
            sinV[l] = sinV[l] * c4 + cosV[l] * s4;
            cosV[l] = c;
        }
    }
    for (int l = 0; l < 4; ++l)
    {
        // One Newton step towards 1 / sqrt(m), accurate while the squared magnitude m is near 1: m
        // = 1.02 gives g = 0.99.
        const float g = (3 - (cosV[l] * cosV[l] + sinV[l] * sinV[l])) * 0.5f;
        cosV[l] *= g;
        sinV[l] *= g;
    }
}

PhaserVoice::PhaserVoice()
{
    // All four pairs are loaded up front, so a change of depth only selects another one.
    pair4.setCoefs(phase90Coefs(4));
    pair8.setCoefs(phase90Coefs(8));
    pair16.setCoefs(phase90Coefs(16));
    pair32.setCoefs(phase90Coefs(32));
}

// The LFO step and band-pass coefficients depend on the rate but are not recomputed here; setSpeed
// and setBandPass must follow, which Phaser ensures by raising its flags.
void PhaserVoice::reset(double fs, float* oscBuf, int stride)
{
    sampleFreq = float(fs);
    invSampleFreq = float(1.0 / fs);
    lfoCos = oscBuf;
    lfoSin = oscBuf + stride;
    colCos = oscBuf + 2 * stride;
    colSin = oscBuf + 3 * stride;
    fdbkDcBlock.setFreq(dcFreq);
    fdbkDcBlock.setSampleFreq(fs);
    for (dsp::iir::DcBlocker2& f : outDcBlock)
    {
        f.setFreq(dcFreq);
        f.setSampleFreq(fs);
    }
    // Room for the longest all-pass delay, 1 ms.
    apCells.reserve(size_t(std::ceil(fs * 0.001)));
    clearBuffers();
}

void PhaserVoice::setSpeed(float hz, bool dirUp, bool holdOn, float offsetTurns)
{
    speed = hz;
    up = dirUp;
    hold = holdOn;
    // Up turns the phasor backwards, which exchanges the two outputs of run. At 2 Hz and 48 kHz
    // the step is about 0.00026 radians per sample.
    step = twoPi * double(hz) / double(sampleFreq) * (up ? -1 : 1);
    offset = twoPi * double(offsetTurns);
    updateOffsetSet();
    stepChanged = true;
    phaseChanged = true;
}

void PhaserVoice::setDepth(int index)
{
    depth = std::clamp(index, 0, 3);
}

void PhaserVoice::setFeedback(float level, float colourTurns)
{
    fdbkLevel = level;
    colour = colourTurns;
    colourCos = float(std::cos(twoPi * double(colour)));
    colourSin = float(std::sin(twoPi * double(colour)));
}

void PhaserVoice::setBandPass(float hz, float q)
{
    bpFreq = hz;
    bpQ = q;
    // The lowest Q, 0.1, acts as the off position. A change made while off stays flagged until the
    // filter is next used.
    bpOn = q >= 0.101f;
    bpChanged = true;
}

void PhaserVoice::setPhaseSet(float turns)
{
    phaseSet = twoPi * double(turns);
    updateOffsetSet();
    stepChanged = true;
}

void PhaserVoice::setAllPassDelay(float seconds, float coef)
{
    apDelay = seconds;
    apCoef = coef;
    apChanged = true;
}

void PhaserVoice::updateOffsetSet()
{
    offsetSet = offset + phaseSet;
}

void PhaserVoice::clearBuffers()
{
    lfoOsc.setStep(0);
    lfoOsc.setPhase(0);
    colourOsc.setStep(0);
    colourOsc.setPhase(0);
    for (Phase90Interface* p :
         {static_cast<Phase90Interface*>(&pair4), static_cast<Phase90Interface*>(&pair8),
          static_cast<Phase90Interface*>(&pair16), static_cast<Phase90Interface*>(&pair32)})
        p->clearBuffers();
    bp[0].clearBuffers();
    bp[1].clearBuffers();
    fdbkDcBlock.clearBuffers();
    outDcBlock[0].clearBuffers();
    outDcBlock[1].clearBuffers();
    fdbkState = 0;
    colourCos = float(std::cos(twoPi * double(colour)));
    colourSin = float(std::sin(twoPi * double(colour)));
    // Previous values meet their targets here, so level and colour do not glide in the first block
    // after a clear.
    colourPrev = colour;
    fdbkLevelPrev = fdbkLevel;
    phaseChanged = true;
    phaseReset = true;
    stepChanged = true;
    apChanged = true;
    apPrevIn = 0;
    for (ApCell& c : apCells)
        c.mem = 0;
}

void PhaserVoice::updateAllPassDelay()
{
    apChanged = false;
    const float d = apDelay * sampleFreq;
    // The 0.001 margin stops a rounding error just above a whole number from adding a cell.
    int n = apDelay > 0 ? int(std::ceil(d - 0.001f)) : 0;
    // Staying within the reserved capacity means the resize below never allocates while
    // processing.
    n = std::clamp(n, 0, int(apCells.capacity()));
    const float lastMem = apCells.empty() ? 0.0f : apCells.back().mem;
    // Added cells start from the last cell's output rather than from 0, which avoids a jump when
    // the chain grows.
    apCells.resize(size_t(n), ApCell{0, lastMem}); // within the room reserved at reset
    for (ApCell& c : apCells)
        c.coef = apCoef;
    if (n > 0 && d < float(n))
    {
        // The last cell makes up the fraction of a sample.
        const float r = d - float(n - 1);
        const float s = apCoef < 0 ? -1.0f : 1.0f;
        // The coefficient moves from -1 or 1 at r = 0 to apCoef at r = 1. For d = 2.4 there are 3
        // cells and r = 0.4, so an apCoef of -0.5 gives the last cell -0.8.
        apCells.back().coef = (apCoef - s) * r + s;
    }
}

void PhaserVoice::updateBandPass()
{
    bpChanged = false;
    // Bilinear transform of (s/Q) / (s^2 + s/Q + 1), which has unit gain at its centre; inv scales
    // the leading denominator term to 1.
    const float k = dsp::fastCot(bpFreq * invSampleFreq);
    const float kq = k / bpQ;
    const float inv = 1 / (k * k + kq + 1);
    for (dsp::iir::BiquadDf1& f : bp)
    {
        f.b0 = kq * inv;
        f.b1 = 0;
        f.b2 = -kq * inv;
        f.a1 = 2 * (1 - k * k) * inv;
        f.a2 = (k * k + 1 - kq) * inv;
    }
}

// n must be at least 1, since glides divide by it, and at most the stride given to reset.
void PhaserVoice::process(float out1[], float out2[], const float src[], int n)
{
    if (apChanged)
        updateAllPassDelay();

    if (phaseReset)
    {
        if (hold)
            accumulator = holdPhase;
        else
            holdPhase = accumulator;
    }
    if (phaseChanged)
        holdPhase = accumulator;

    // The per-sample rotation; a change of offset or phase set glides over this block.
    if (stepChanged)
    {
        stepChanged = false;
        rotation = hold ? 0.0 : step;
        if (offsetSet != offsetSetPrev)
        {
            // The whole offset change is spread over the block: a quarter turn over 64 samples
            // adds about 0.0245 radians to each step, even while holding.
            rotation += (offsetSet - offsetSetPrev) / double(n);
            stepChanged = true; // back to the plain step next block
        }
        lfoOsc.setStep(rotation);
    }
    // Starting from the previous offset makes the glide end exactly where the next block begins.
    lfoOsc.setPhase(offsetSetPrev + accumulator);
    if (!hold)
    {
        accumulator += double(n) * step;
        // floor also wraps a negative phase, as when turning backwards: -0.1 becomes about 6.18.
        accumulator -= twoPi * std::floor(accumulator / twoPi);
    }
    lfoOsc.generate(lfoCos, lfoSin, n);

    switch (depth)
    {
    case 0:
        run(pair4, out1, out2, src, n);
        break;
    case 1:
        run(pair8, out1, out2, src, n);
        break;
    case 2:
        run(pair16, out1, out2, src, n);
        break;
    default:
        run(pair32, out1, out2, src, n);
        break;
    }

    if (bpOn)
    {
        if (bpChanged)
            updateBandPass();
        bp[0].processBlock(out1, out1, n);
        bp[1].processBlock(out2, out2, n);
    }
    for (int j = 0; j < n; ++j)
    {
        out1[j] = outDcBlock[0].processSample(softClip(out1[j]));
        out2[j] = outDcBlock[1].processSample(softClip(out2[j]));
    }

    // Only now may the previous values be replaced, because run still glides from them.
    colourPrev = colour;
    offsetSetPrev = offsetSet;
    fdbkLevelPrev = fdbkLevel;
    phaseChanged = false;
    phaseReset = false;
}

template <class Pair>
void PhaserVoice::run(Pair& pair, float out1[], float out2[], const float src[], int n)
{
    // The colour glides from its previous angle when it moved.
    const bool colourMoves = colour != colourPrev;
    // Colour moves linearly in turns without taking the shorter way round: 0.9 to 0.1 sweeps back
    // by 0.8.
    if (colourMoves)
    {
        colourOsc.setStep(double(colour - colourPrev) * twoPi / double(n));
        colourOsc.setPhase(twoPi * double(colourPrev));
        colourOsc.generate(colCos, colSin, n);
    }
    const float lvl0 = fdbkLevelPrev;
    const float dl = (fdbkLevel - fdbkLevelPrev) / float(n);
    ApCell* const cells = apCells.data();
    const int nbrCells = int(apCells.size());
    float fb = fdbkState;
    float apPrev = apPrevIn;
    for (int j = 0; j < n; ++j)
    {
        const float x = src[j];
        const float v = x + fb;
        float in = v;
        float prev = apPrev;
        for (int c = 0; c < nbrCells; ++c)
        {
            const float old = cells[c].mem;
            // First-order all-pass, y[n] = c (x[n] - y[n-1]) + x[n-1]. A cell's old output is the
            // next cell's previous input, so one memory per cell is enough.
            const float y = (in - old) * cells[c].coef + prev;
            cells[c].mem = y;
            prev = old;
            in = y;
        }
        // Keeps the chain's input, not its output, and does so even with no cells, so a chain
        // switched on later finds a valid previous sample.
        apPrev = v;
        float a, b;
        pair.processSampleInline(a, b, in);
        const float cl = lfoCos[j];
        const float sl = lfoSin[j];
        out1[j] = a * cl + b * sl;
        out2[j] = a * cl - b * sl;
        // The colour angle C weighs the quadrature half of the feedback:
        // A cos L + B sin L cos(L + C).
        const float cc = colourMoves ? colCos[j] : colourCos;
        const float sc = colourMoves ? colSin[j] : colourSin;
        const float cr = cl * cc - sl * sc;
        float y = (lvl0 + dl * float(j)) * (x + a * cl + cr * b * sl);
        // The cubic peaks at 1.5, where it gives 1.5 - 0.5 = 1. Clamping there keeps it from
        // folding back and bounds what enters the high-pass to -1 .. 1.
        y = std::clamp(y, -1.5f, 1.5f);
        fb = fdbkDcBlock.processSample(y - (4.0f / 27) * y * y * y);
    }
    fdbkState = fb;
    apPrevIn = apPrev;
}

} // namespace mfx::pi::phase1
