/*
 * Runs eight gated notches in series on up to two channels and keeps their settings in step with
 * the parameters. Changes raise flags that updateParams() turns into notch frequencies and
 * thresholds, each threshold being the notch level times the global level. resetDsp() sizes the
 * work buffers, hands them to the notches and forces a full update before any rendering.
 */
#include "dsp/shaping/nzcl/NoiseChlorine.h"

namespace mfx::pi::nzcl
{

namespace
{

constexpr int roundUp4(int n)
{
    return (n + 3) & ~3;
}

} // namespace

NoiseChlorine::NoiseChlorine(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramGlobalLevel, 1e-5);
    observe(paramGlobalLevel, flagGlobal);
    for (int n = 0; n < nbrNotches; ++n)
    {
        const int base = NoiseChlorineDesc::notchParamIndex(n);
        // The defaults are an octave apart, 80 Hz to 10240 Hz. With the default level of 0 the
        // threshold is 0, below GatedNotch::minThreshold, so each notch passes its input.
        setDefaultNat(base + notchFreq, 80.0 * double(1 << n));
        setDefaultNat(base + notchSelectivity, 1);
        setDefaultNat(base + notchLevel, 0);
        for (int o : {notchFreq, notchSelectivity, notchLevel})
            observe(base + o, flagNotch[n]);
    }
}

int NoiseChlorine::resetDsp(int maxBlockLen)
{
    const float fs = float(getSampleFreq());
    for (int c = 0; c < nbrChannels; ++c)
    {
        // The buffer is sized before its address goes to the notches, since assign may move it.
        // One per channel is enough, as the notches run in turn and each overwrites it.
        work[c].assign(size_t(roundUp4(maxBlockLen)), 0.0f);
        for (GatedNotch& n : notches[c])
            n.reset(fs, maxBlockLen, work[c].data());
    }
    flagGlobal.set();
    for (auto& f : flagNotch)
        f.set();
    updateParams(true);
    clearBuffers();
    return 0;
}

void NoiseChlorine::updateParams(bool force)
{
    const bool global = fstb::util::takeFlag(flagGlobal, force);
    if (global)
        globalLevel = float(nat(paramGlobalLevel));
    for (int n = 0; n < nbrNotches; ++n)
    {
        const int base = NoiseChlorineDesc::notchParamIndex(n);
        const bool changed = fstb::util::takeFlag(flagNotch[n], force);
        if (changed)
        {
            notchLevels[n] = float(nat(base + notchLevel));
            for (auto& chn : notches)
                chn[n].setFreq(float(nat(base + notchFreq)), float(nat(base + notchSelectivity)));
        }
        if (changed || global)
            for (auto& chn : notches)
                chn[n].setThreshold(notchLevels[n] * globalLevel);
    }
}

void NoiseChlorine::clearBuffers()
{
    for (auto& chn : notches)
        for (GatedNotch& n : chn)
            n.clearBuffers();
}

void NoiseChlorine::render(const EffectBlock& b)
{
    for (int c = 0; c < std::min(b.nbrChn(), int(nbrChannels)); ++c)
    {
        // The first notch moves the signal from src to dst; the others then work in place on dst.
        notches[c][0].process(b.dst[c], b.src[c], b.nbrSpl);
        for (int n = 1; n < nbrNotches; ++n)
            notches[c][n].process(b.dst[c], b.dst[c], b.nbrSpl);
    }
}

} // namespace mfx::pi::nzcl
