/*
 * Turns the component values of a wah circuit into filter coefficients and runs each channel
 * through a high-pass, a resonant section with a clipper in its feedback, and a DC blocker.
 * computeModel gives terms that do not depend on the rate; updateParams derives the coefficients
 * from them in two stages, model first and pedal position second. The channels share the resonant
 * section's coefficients, but each keeps its own history. resetDsp takes the sample rate before it
 * designs anything.
 */
#include "dsp/shaping/wah2/Wah2.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::wah2
{

namespace
{

constexpr float dcFreq = 5; // Hz, the DC blocker after the shaping

constexpr float twoPi = 6.2831853f;

// Component values of one model: ohms, farads, henries.
struct Circuit
{
    float r1, r2, r3, re, beta, c1, c2, r4, r5;
    int topology; // how the emitter side loads the tank: 0 r5 alone, 1 r4 || r5, 2 r5 || beta re'
    float l, rl;
};

// Indexed by the Type value, so the rows keep the order of the choice list in Wah2Desc.cpp.
constexpr Circuit circuits[Wah2::nbrModels] = {
    {22000, 100000, 470000, 390, 250, 1e-8f, 1e-8f, 68000, 33000, 2, 0.5f, 1500},    // GCB-95
    {22000, 100000, 470000, 510, 650, 1e-8f, 1e-8f, 68000, 33000, 1, 0.5f, 1500},    // V-847
    {22000, 100000, 470000, 470, 250, 1e-8f, 1e-8f, 68000, 33000, 2, 0.66f, 1500},   // Original
    {22000, 100000, 470000, 470, 250, 1e-8f, 1e-8f, 68000, 100000, 2, 0.5f, 1500},   // Tarvel
    {22000, 100000, 470000, 510, 250, 1.5e-8f, 8e-9f, 68000, 47000, 2, 0.5f, 800},   // Vocal
    {22000, 100000, 470000, 150, 1200, 1e-8f, 4.7e-8f, 220000, 150000, 0, 0.5f, 100} // Extreme
};

} // namespace

Wah2::Wah2(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramPosition, 0.5);
    setDefaultNat(paramType, 0);
    setRampTime(paramPosition, 0.01);
    // Separate flags let a pedal move skip the model stage with its sine, cosine and square roots.
    observe(paramPosition, flagPos);
    observe(paramType, flagModel);
}

// In the first row rc is 17.4 k and reDyn 539 ohms, so the gain is about -32.2; c1 and l resonate
// at 2251 Hz, and an rd of 26.5 k gives a q of 2.70. An index out of range takes the nearest row.
Wah2::ModelTerms Wah2::computeModel(int m)
{
    const Circuit& k = circuits[std::clamp(m, 0, nbrModels - 1)];
    const float rp = k.r1 * k.r2 / (k.r1 + k.r2);
    const float rc = rp * k.r3 / (rp + k.r3);
    // The emitter resistance plus the dynamic one at the bias current 3.7 V / r1.
    const float reDyn = 0.025f / (3.7f / k.r1) + k.re;
    float rd = k.r5;
    if (k.topology == 1)
        rd = k.r4 * k.r5 / (k.r4 + k.r5);
    else if (k.topology == 2)
        rd = k.r5 * (k.beta * reDyn) / (k.r5 + k.beta * reDyn);
    ModelTerms t;
    t.gain = -rc / reDyn;
    t.fres = 1 / (twoPi * std::sqrt(k.c1 * k.l));
    t.q = std::sqrt(k.c1 / k.l) * k.r4 * rd / (k.r4 + rd);
    t.o = k.rl / (k.rl + k.r4);
    t.u = 1 / (twoPi * t.fres * k.r4 * k.c1);
    t.fhp = 1 / (twoPi * k.r4 * k.c2);
    return t;
}

// Parabolas leave the straight middle part at 0.8 and -0.72 with slope 1 and reach the limits with
// slope 0, so the slope does not jump either: 1.0 gives 1 - 1.25 x 0.04 = 0.95.
float Wah2::clip(float h)
{
    if (h < -1.12f)
        return -0.92f;
    // Stops at the top of the parabola, 1.2 - 1.25 x 0.16 = 1.0; beyond it the curve would turn
    // down again.
    h = std::min(h, 1.2f);
    if (h > 0.8f)
        return h - 1.25f * (h - 0.8f) * (h - 0.8f);
    if (h < -0.72f)
        return h + 1.25f * (h + 0.72f) * (h + 0.72f);
    return h;
}

int Wah2::resetDsp(int)
{
    fs = float(sampleFreq);
    for (auto& c : chn)
    {
        c.dcBlocker.setFreq(dcFreq);
        c.dcBlocker.setSampleFreq(sampleFreq);
    }
    flagPos.set();
    flagModel.set();
    updateParams(true);
    clearBuffers();
    return 0;
}

void Wah2::updateParams(bool force)
{
    if (!flagPos.isSet() && !flagModel.isSet() && !force)
        return;
    // Comes before the position stage, which builds on d0, d1, d2, v and gc.
    if (flagModel.isSet() || force)
    {
        flagModel.clear();
        model = std::clamp(natInt(paramType), 0, nbrModels - 1);
        const ModelTerms t = computeModel(model);
        // Input high-pass with the stage's gain folded in.
        const float k = dsp::fastCot(std::min(t.fhp / fs, 0.49f));
        const float inv = 1 / (k + 1);
        for (auto& c : chn)
        {
            c.hpB0 = t.gain * k * inv;
            c.hpB1 = -t.gain * k * inv;
            c.hpA1 = (1 - k) * inv;
        }
        const float w = twoPi * t.fres / fs;
        const float cw = std::cos(w);
        const float alpha = std::sin(w) / (2 * t.q);
        // The numerator is o times the denominator d0, d1, d2, plus a band-pass in 1 - z^-2
        // weighted by u.
        b0 = (1 + alpha) * t.o + alpha * t.q * t.u;
        b1 = -2 * cw * t.o;
        b2 = (1 - alpha) * t.o - alpha * t.q * t.u;
        d0 = 1 + alpha;
        d1 = -2 * cw;
        d2 = 1 - alpha;
        gc = t.gain * (1 + cw);
        v = -0.5f * gc;
        // The damping depends on the model as well as on the pedal.
        flagPos.set();
    }
    if (flagPos.isSet())
    {
        flagPos.clear();
        const float bp = 1 - float(nat(paramPosition));
        const float taper = ((0.0342f * bp - 0.261f) * bp + 1.15f) * bp;
        // Adds taper x v x (1 - z^-1)^2 to the denominator, which lowers the resonance. Position 1
        // gives taper 0 and leaves it at fres; position 0 gives 0.9232, which in the first model
        // divides it by sqrt(1 + 32.2 x 0.9232) = 5.5, to about 406 Hz.
        const float a0 = d0 + taper * v;
        a1 = d1 + taper * gc;
        a2 = d2 + taper * v;
        invA0 = 1 / a0;
    }
}

void Wah2::clearBuffers()
{
    for (auto& c : chn)
    {
        c.hpX1 = c.hpY1 = 0;
        c.x1 = c.x2 = c.y1 = c.y2 = 0;
        c.dcBlocker.clearBuffers();
    }
}

void Wah2::processChannel(Channel& c, float dst[], const float src[], int n) const
{
    float hx1 = c.hpX1, hy1 = c.hpY1;
    float x1 = c.x1, x2 = c.x2, y1 = c.y1, y2 = c.y2;
    for (int i = 0; i < n; ++i)
    {
        // Read before dst[i] is written, so dst and src may be the same buffer.
        const float in = src[i];
        const float x = c.hpB0 * in + c.hpB1 * hx1 - c.hpA1 * hy1;
        hx1 = in;
        hy1 = x;
        const float h = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) * invA0;
        // The output gets the clipped value, the loop mostly the unclipped one: h = 1.2 puts out
        // 1.0 and feeds back 1.19.
        const float out = clip(h);
        x2 = x1;
        x1 = x;
        y2 = y1;
        // Only a twentieth of the clipping enters the loop.
        y1 = h + 0.05f * (out - h);
        dst[i] = out;
    }
    c.hpX1 = hx1;
    c.hpY1 = hy1;
    c.x1 = x1;
    c.x2 = x2;
    c.y1 = y1;
    c.y2 = y2;
    c.dcBlocker.processBlock(dst, dst, n);
}

void Wah2::render(const EffectBlock& b)
{
    const int n = std::min(b.nbrChn(), int(nbrChannels));
    for (int c = 0; c < n; ++c)
        processChannel(chn[c], b.dst[c], b.src[c], b.nbrSpl);
    // Channels past the two copy the first, as the outputs past the inputs do.
    for (int c = n; c < b.nbrChn(); ++c)
        std::copy(b.dst[0], b.dst[0] + b.nbrSpl, b.dst[c]);
}

} // namespace mfx::pi::wah2
