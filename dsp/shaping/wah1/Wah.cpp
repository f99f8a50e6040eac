#include "dsp/shaping/wah1/Wah.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>

namespace mfx::pi::wah1
{

Wah::Wah(piapi::HostInterface& host) : EffectShell(host)
{
    // The middle of the logarithmic range: 120 x sqrt(32) = 678.8 Hz.
    setDefaultNrm(paramFreq, 0.5);
    setDefaultNat(paramSelectivity, 5);
    for (int p : {paramFreq, paramSelectivity})
    {
        observe(p, flag);
        setRampTime(p, 0.01);
    }
}

void Wah::design(dsp::iir::BiquadDf1& biq, float f, float s, float fs)
{
    // H(s) = (0.5 q s^2 + 1.5 q S s) / (s^2 + c^2 q s + 1), s normalised to f.
    const float q = f / (1000 * s);
    const float c = (f - 70) / f;
    const float cq = c * c * q;
    // Kept below Nyquist, so that a low rate cannot fold the pre-warping over.
    const float k = dsp::fastCot(std::min(f / fs, 0.49f));
    const float k2 = k * k;
    const float inv = 1 / (1 + k2 + cq * k);
    biq.b0 = (0.5f * q * k2 + 1.5f * q * s * k) * inv;
    biq.b1 = -q * k2 * inv;
    biq.b2 = (0.5f * q * k2 - 1.5f * q * s * k) * inv;
    biq.a1 = 2 * (1 - k2) * inv;
    biq.a2 = (1 + k2 - cq * k) * inv;
}

int Wah::resetDsp(int)
{
    fs = float(sampleFreq);
    flag.set();
    updateParams(true);
    clearBuffers();
    return 0;
}

void Wah::updateParams(bool force)
{
    if (!flag.isSet() && !force)
        return;
    flag.clear();
    freq = float(nat(paramFreq));
    sel = float(nat(paramSelectivity));
    for (auto& s : biq)
        design(s, freq, sel, fs);
}

void Wah::clearBuffers()
{
    for (auto& s : biq)
        s.clearBuffers();
}

void Wah::render(const EffectBlock& b)
{
    const int n = std::min(b.nbrChn(), int(nbrChannels));
    for (int c = 0; c < n; ++c)
        biq[c].processBlock(b.dst[c], b.src[c], b.nbrSpl);
    // Channels past the two sections copy the first, as the outputs past the inputs do.
    for (int c = n; c < b.nbrChn(); ++c)
        std::copy(b.dst[0], b.dst[0] + b.nbrSpl, b.dst[c]);
}

} // namespace mfx::pi::wah1
