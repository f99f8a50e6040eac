/*
 * Shifts a spectrum by multiplying a quadrature pair with a carrier that is generated by recursive
 * rotation instead of sine calls. Rate and frequency changes meet in update(), which derives the
 * rotations and the high-pass coefficients. Each block first renders the carrier once into shared
 * buffers, then runs the channels in turn through the same scratch buffers. setSampleFreq() must
 * come before any processing, since it sizes those buffers.
 */
#include "dsp/modulation/cdsp/FreqShift.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/PolyphaseIirDesign.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::cdsp
{

namespace
{

constexpr float pi = 3.14159265358979323846f;
constexpr float sqrt2 = 1.41421356237309505f;

} // namespace

FreqShift::FreqShift()
{
    const double* coefs = phase1::phase90Coefs(nbrCoefs);
    for (Channel& c : state->chn)
        c.pair.setCoefs(coefs);
    restartCarrier();
}

void FreqShift::setSampleFreq(double rate, int maxBlockLen, double& latency)
{
    sampleFreq = double(float(rate));
    invSampleFreq = float(1.0 / sampleFreq);
    const size_t len = size_t(std::max(maxBlockLen, 1));
    for (Buffer* b : {&bufCos, &bufSin, &bufHpf, &bufA, &bufB})
        b->assign(len, 0.0f);
    const double gd = dsp::iir::PolyphaseIirDesign::computePathGroupDelay(
        phase1::phase90Coefs(nbrCoefs), nbrCoefs, 1000.0 / sampleFreq, true);
    latency = double(std::nearbyint(float(2.0 + gd)));
    // The new rotation has to be in place before the clear, because clearBuffers() rebuilds lanes
    // 1 to 3 with it.
    update();
    clearBuffers();
}

void FreqShift::setFreq(float hz)
{
    freq = hz;
    update();
}

void FreqShift::update()
{
    Aligned& a = *state;
    step = 2 * pi * freq * invSampleFreq;
    // With t = tan(angle / 2), 2t / (1 + t^2) is sin(angle), the pair that the three shears need.
    // The four-sample rotation has the angle 4 step, so its half angle is 2 step.
    a.t1 = std::tan(step * 0.5f);
    a.s1 = 2 * a.t1 / (1 + a.t1 * a.t1);
    a.t4 = std::tan(2 * step);
    a.s4 = 2 * a.t4 / (1 + a.t4 * a.t4);
    rebuildLanes();

    // Second-order Butterworth high-pass at max(20, -f) Hz.
    const float fc = std::max(20.0f, -freq);
    // A shift of -300 Hz puts the cutoff at 300 Hz, while +300 Hz leaves it at 20 Hz.
    const float k = dsp::fastCot(fc * invSampleFreq);
    const float k2 = k * k;
    const float n = 1 / (1 + sqrt2 * k + k2);
    for (Channel& c : a.chn)
    {
        // The numerator sums to 0 and so blocks DC; the gain at half the sample rate is 1.
        c.hpf.b0 = k2 * n;
        c.hpf.b1 = -2 * k2 * n;
        c.hpf.b2 = k2 * n;
        c.hpf.a1 = 2 * (1 - k2) * n;
        c.hpf.a2 = (1 + k2 - sqrt2 * k) * n;
    }
}

// Lanes 1 to 3 from lane 0 by single steps, so the carrier keeps its phase.
void FreqShift::rebuildLanes()
{
    Aligned& a = *state;
    for (int l = 1; l < 4; ++l)
    {
        const float u = a.cosV[l - 1] - a.t1 * a.sinV[l - 1];
        a.sinV[l] = a.sinV[l - 1] + a.s1 * u;
        a.cosV[l] = u - a.t1 * a.sinV[l];
    }
}

void FreqShift::restartCarrier()
{
    state->cosV[0] = 1;
    state->sinV[0] = 0;
    rebuildLanes();
}

void FreqShift::clearBuffers()
{
    for (Channel& c : state->chn)
    {
        c.hpf.clearBuffers();
        c.pair.clearBuffers();
    }
    restartCarrier();
}

// Lane l holds sample l of the next group of four, and each pass rotates all lanes by four
// samples. A length that is not a multiple of four leaves the lanes shifted: for 6 samples, the
// tail writes lanes 0 and 1 as samples 4 and 5, then keeps samples 6 and 7 and the stepped values
// 8 and 9 as the new lanes.
void FreqShift::fillCarrier(int nbrSpl)
{
    Aligned& a = *state;
    float* const co = bufCos.data();
    float* const si = bufSin.data();
    int pos = 0;
    for (; pos + 4 <= nbrSpl; pos += 4)
    {
        for (int l = 0; l < 4; ++l)
        {
            co[pos + l] = a.cosV[l];
            si[pos + l] = a.sinV[l];
            const float u = a.cosV[l] - a.t4 * a.sinV[l];
            a.sinV[l] = a.sinV[l] + a.s4 * u;
            a.cosV[l] = u - a.t4 * a.sinV[l];
        }
    }
    const int r = nbrSpl - pos;
    if (r > 0)
    {
        float nc[4], ns[4];
        for (int l = 0; l < 4; ++l)
        {
            const float u = a.cosV[l] - a.t4 * a.sinV[l];
            ns[l] = a.sinV[l] + a.s4 * u;
            nc[l] = u - a.t4 * ns[l];
        }
        for (int l = 0; l < r; ++l)
        {
            co[pos + l] = a.cosV[l];
            si[pos + l] = a.sinV[l];
        }
        // The next four samples: the lanes not written yet, then the first stepped ones.
        float c2[4], s2[4];
        for (int l = 0; l < 4; ++l)
        {
            c2[l] = l + r < 4 ? a.cosV[l + r] : nc[l + r - 4];
            s2[l] = l + r < 4 ? a.sinV[l + r] : ns[l + r - 4];
        }
        std::copy(c2, c2 + 4, a.cosV);
        std::copy(s2, s2 + 4, a.sinV);
    }
}

void FreqShift::processBlock(float* const dst[], const float* const src[], int nbrSpl, int nbrChn)
{
    fillCarrier(nbrSpl);
    const float* const co = bufCos.data();
    const float* const si = bufSin.data();
    float* const fa = bufA.data();
    float* const fb = bufB.data();
    for (int c = 0; c < std::min(nbrChn, int(nbrChannels)); ++c)
    {
        Channel& ch = state->chn[c];
        // The source goes through bufHpf before dst[c] is written, so a channel may be processed
        // in place.
        ch.hpf.processBlock(bufHpf.data(), src[c], nbrSpl);
        ch.pair.processBlock(fa, fb, bufHpf.data(), nbrSpl);
        float* const d = dst[c];
        for (int i = 0; i < nbrSpl; ++i)
            d[i] = fb[i] * co[i] + fa[i] * si[i];
    }
}

} // namespace mfx::pi::cdsp
