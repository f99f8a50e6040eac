// Runs an effect through its interface on whole signals: the signals are cut into blocks, the
// events queued with set() go with the next block.
#pragma once

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/PluginInterface.h"
#include "dsp/framework/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace testsupport
{

using Signal = std::vector<float>;

class EffectRunner
{
public:
    explicit EffectRunner(mfx::piapi::PluginInterface& effect) : fx(effect) { events.reserve(64); }

    void set(int index, float nrm)
    {
        events.push_back(mfx::piapi::PluginEvent::makeParam(index, nrm));
    }
    void push(const mfx::piapi::PluginEvent& e) { events.push_back(e); }

    // One block of n samples from the channel arrays, starting at pos.
    void block(const std::vector<const float*>& in, const std::vector<float*>& out, int n)
    {
        const mfx::piapi::PluginEvent* ptrs[64];
        const int nbrEvents = int(std::min(events.size(), size_t(64)));
        for (int i = 0; i < nbrEvents; ++i)
            ptrs[i] = &events[size_t(i)];
        mfx::piapi::ProcInfo proc;
        proc.dst = out.data();
        proc.src = in.data();
        proc.nbrSrcChn = int(in.size());
        proc.nbrDstChn = int(out.size());
        proc.nbrSpl = n;
        proc.events = nbrEvents > 0 ? ptrs : nullptr;
        proc.nbrEvents = nbrEvents;
        fx.process(proc);
        events.clear();
    }

    // The whole of `in` (one signal per source channel, all of one length) through the effect
    // in blocks of blk samples, into nbrOut output signals.
    std::vector<Signal> run(const std::vector<Signal>& in, int nbrOut, int blk)
    {
        const size_t len = in.empty() ? 0 : in[0].size();
        std::vector<Signal> out(size_t(nbrOut), Signal(len, 0.0f));
        std::vector<const float*> src(in.size());
        std::vector<float*> dst(static_cast<size_t>(nbrOut));
        for (size_t pos = 0; pos < len; pos += size_t(blk))
        {
            const int n = int(std::min(size_t(blk), len - pos));
            for (size_t c = 0; c < in.size(); ++c)
                src[c] = in[c].data() + pos;
            for (size_t c = 0; c < out.size(); ++c)
                dst[c] = out[c].data() + pos;
            block(src, dst, n);
        }
        return out;
    }

    // The same signal on every source channel.
    std::vector<Signal> run(const Signal& in, int nbrIn, int nbrOut, int blk)
    {
        return run(std::vector<Signal>(size_t(nbrIn), in), nbrOut, blk);
    }

private:
    mfx::piapi::PluginInterface& fx;
    std::vector<mfx::piapi::PluginEvent> events;
};

inline Signal sineWave(double hz, double rate, size_t len, double amp = 0.5)
{
    Signal s(len);
    for (size_t i = 0; i < len; ++i)
        s[i] = float(amp * std::sin(2.0 * M_PI * hz * double(i) / rate));
    return s;
}

inline double decibels(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-20));
}

// One effect on the test host with its runner, reset at a rate for blocks of up to 64 samples;
// parameters of the first slot set in their natural units.
template <class Fx> struct EffectRig
{
    explicit EffectRig(double rate) : fx(host), run(fx) { fx.reset(rate, 64, latency); }

    void setNat(int index, double nat)
    {
        run.set(index, float(fx.getDesc().getParamInfo(0, index).convNatToNrm(nat)));
    }

    mfx::PluginPoolHostMini host;
    Fx fx;
    EffectRunner run;
    int latency = -1;
};

// Uniform white noise in [-amp, amp], the same for the same seed.
inline Signal whiteNoise(size_t len, unsigned seed, float amp = 0.5f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> val(-amp, amp);
    Signal s(len);
    for (float& x : s)
        x = val(rng);
    return s;
}

// Seconds for a fall of 60 dB of an impulse response, from the slope of its backward-integrated
// energy between -5 and -35 dB.
inline double decayTime60(const Signal& y, double rate)
{
    std::vector<double> tail(y.size() + 1, 0.0);
    for (size_t i = y.size(); i-- > 0;)
        tail[i] = tail[i + 1] + double(y[i]) * y[i];
    size_t a = 0, b = 0;
    for (size_t i = 0; i < y.size(); ++i)
    {
        const double db = 10 * std::log10(tail[i] / tail[0] + 1e-300);
        if (a == 0 && db < -5)
            a = i;
        if (db < -35)
        {
            b = i;
            break;
        }
    }
    return b > a ? 2.0 * double(b - a) / rate : 0.0;
}

} // namespace testsupport
