/*
 * Renders one channel at a time through a shared work buffer: the low-passed input goes in, the
 * pulse train overwrites it sample by sample, and the high-pass reads it into the destination.
 * Filter memories, pulse age and detector state are kept per channel, so a pulse can run across
 * blocks. A reset must come before the first render, as it sizes the buffer and sets the
 * coefficients.
 */
#include "dsp/shaping/distpwm/DistoPwm.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::distpwm
{

namespace
{

constexpr double lpfFreq = 1500; // Hz, the detection low-pass
constexpr double hpfFreq = 30;   // Hz, the output's DC removal
constexpr float sqrt2 = 1.4142135f;

} // namespace

DistoPwm::DistoPwm(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramWidth, 0.00025);
    observe(paramWidth, flag);
}

int DistoPwm::resetDsp(int maxBlockLen)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    const float kl = float(1 / std::tan(M_PI * lpfFreq / sampleFreq));
    const float d = 1 / (1 + kl * kl + sqrt2 * kl);
    const float kh = float(1 / std::tan(M_PI * hpfFreq / sampleFreq));
    for (auto& c : chn)
    {
        c.lpf.b0 = d;
        c.lpf.b1 = 2 * d;
        c.lpf.b2 = d;
        c.lpf.a1 = 2 * (1 - kl * kl) * d;
        c.lpf.a2 = (1 + kl * kl - sqrt2 * kl) * d;
        c.hpfB0 = kh / (1 + kh);
        c.hpfB1 = -kh / (1 + kh);
        c.hpfA1 = (1 - kh) / (1 + kh);
    }
    work.assign(size_t(std::max(maxBlockLen, 1)), 0.0f);
    // Needs fs from above, since the width is turned from seconds into samples: 0.00025 s at 44100
    // Hz gives 11.025.
    updateParams(true);
    clearBuffers();
    return 0;
}

void DistoPwm::updateParams(bool force)
{
    if (flag.isSet() || force)
    {
        flag.clear();
        width = float(nat(paramWidth)) * fs;
    }
}

void DistoPwm::clearBuffers()
{
    for (auto& c : chn)
    {
        c.lpf.clearBuffers();
        c.hpfX1 = c.hpfY1 = 0;
        c.count = 0;
        c.prev = 0;
        c.armed = false;
    }
}

void DistoPwm::render(const EffectBlock& b)
{
    const int n = b.nbrSpl;
    float* w = work.data();
    for (int ci = 0; ci < std::min(b.nbrChn(), int(nbrChannels)); ++ci)
    {
        Channel& c = chn[ci];
        c.lpf.processBlock(w, b.src[ci], n);
        float q = c.count;
        float prev = c.prev;
        bool armed = c.armed;
        for (int j = 0; j < n; ++j)
        {
            const float x = w[j];
            float v = level;
            if (armed)
                armed = !(x < -threshold);
            else if (x > threshold)
            {
                // A rising crossing: the pulse starts where it lies within the sample.
                armed = true;
                // prev is at most the threshold here, so the divisor is positive. From -0.0001 to
                // 0.0003, q is 0.5 and v is 0, halfway between low and high.
                q = (x - threshold) / (x - prev);
                v = 2 * level * q - level;
            }
            const float r = q - width;
            if (r >= 0)
            {
                // The end lies r samples back, so the low level fills that share of this sample: r
                // = 0.25 turns 0.125 into 0.0625.
                if (r <= 1)
                {
                    // At this size a float absorbs the 1 added below, so the count stays put.
                    q = 1e10f; // ended: low until the next crossing
                    v += (-level - v) * r;
                }
                else
                    v = -level;
            }
            w[j] = v;
            prev = x;
            q += 1;
        }
        c.count = q;
        c.prev = prev;
        c.armed = armed;

        float x1 = c.hpfX1;
        float y1 = c.hpfY1;
        float* dst = b.dst[ci];
        for (int j = 0; j < n; ++j)
        {
            const float x = w[j];
            const float y = c.hpfB0 * x + c.hpfB1 * x1 - c.hpfA1 * y1;
            x1 = x;
            y1 = y;
            dst[j] = y;
        }
        c.hpfX1 = x1;
        c.hpfY1 = y1;
    }
}

} // namespace mfx::pi::distpwm
