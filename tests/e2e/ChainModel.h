// What the built-in chain must sound like, worked out from the laws of its units rather than
// taken from the plug-in, for the end-to-end tests to hold the output of a build against.
//
// While nothing is frozen and REVERB MIX stands at 0 the chain is linear and closed form: the
// spectral freeze passes its input at the dry gain of FREEZE MIX, the volumes of INPUT LEVEL and
// OUTPUT LEVEL scale it by their values (their Level reads 20 log10(x) dB), the shifter, ladder
// and phaser stand at Dry/Wet 0 and the Ambrelo at REVERB MIX 0, so they pass it, and the delay
// adds its echo: Time 0.1 and Feedback 0.2 of the definition, DELAY MIX its Dry/Wet. Every
// module mixes by the two-segment law (wet min(1, 2m), dry min(1, 2 - 2m)). The start-up fades
// (5 ms for the processor, 200 samples for each module) are not modelled: compare from 10 ms on.
#pragma once

#include "tools/hostkit/HostKit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace e2e
{

inline double twoSegmentWet(double m)
{
    return std::max(0.0, std::min(1.0, 2.0 * m));
}

inline double twoSegmentDry(double m)
{
    return std::max(0.0, std::min(1.0, 2.0 - 2.0 * m));
}

// The delay time in samples of Time t: t^4 of its line, which holds (int)(rate x 8) samples,
// less 10, and never below 10 samples.
inline double delaySamples(float t, double rate)
{
    const int line = int(float(rate * 8.0));
    return std::max(10.0, double(t * t * t * t) * double(line - 10));
}

// x (zero before its first sample and after its last) read at a fractional position by the
// 4-point Catmull-Rom cubic that the delay lines of the chain read with.
inline double catmullRom(const std::vector<double>& x, double position)
{
    const double base = std::floor(position);
    const double f = position - base;
    const auto at = [&](double k)
    {
        const auto i = static_cast<long long>(k);
        return k >= 0.0 && i < static_cast<long long>(x.size()) ? x[size_t(i)] : 0.0;
    };
    const double y0 = at(base - 1), y1 = at(base), y2 = at(base + 1), y3 = at(base + 2);
    const double c1 = (y2 - y0) * 0.5;
    const double c2 = y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3;
    const double c3 = (y3 - y0) * 0.5 + (y1 - y2) * 1.5;
    return ((c3 * f + c2) * f + c1) * f + y1;
}

struct DelaySettings
{
    float time = 0.1f;
    double feedback = 0.2;
    double dryWet = 0.25;
    double send = 1.0;
};

// The delay module on one channel: the line takes send x input plus feedback x what it gives
// back, read `delaySamples` behind; out = dry x input + wet x what the line gives back.
inline std::vector<double> delayed(const std::vector<double>& x, double rate,
                                   const DelaySettings& s)
{
    const double time = delaySamples(s.time, rate);
    const double wet = twoSegmentWet(s.dryWet), dry = twoSegmentDry(s.dryWet);
    std::vector<double> line(x.size(), 0.0), out(x.size(), 0.0);
    for (size_t k = 0; k < x.size(); ++k)
    {
        // Only samples already written are read: the delay is at least 10 samples.
        const double back = catmullRom(line, double(k) - time);
        line[k] = back * s.feedback + s.send * x[k];
        out[k] = dry * x[k] + wet * back;
    }
    return out;
}

struct ChainSettings
{
    float freezeMix = 0.4f;
    float delayMix = 0.25f;
    float inputLevel = 1.0f;
    float outputLevel = 1.0f;

    // The host automation that sets these from the first block on, with REVERB MIX at 0.
    std::vector<hostkit::ParameterChange> automation() const
    {
        return {{"REVERB MIX", 0.0f, 0.0},
                {"FREEZE MIX", freezeMix, 0.0},
                {"DELAY MIX", delayMix, 0.0},
                {"INPUT LEVEL", inputLevel, 0.0},
                {"OUTPUT LEVEL", outputLevel, 0.0}};
    }
};

// Each channel of `input` through the delay, times `gain`; a mono input feeds every output
// channel.
inline juce::AudioBuffer<float> throughDelay(const juce::AudioBuffer<float>& input, double rate,
                                             const DelaySettings& delay, double gain = 1.0,
                                             int outputChannels = 2)
{
    juce::AudioBuffer<float> out(outputChannels, input.getNumSamples());
    for (int ch = 0; ch < outputChannels; ++ch)
    {
        const float* in = input.getReadPointer(std::min(ch, input.getNumChannels() - 1));
        const auto y = delayed(std::vector<double>(in, in + input.getNumSamples()), rate, delay);
        for (int k = 0; k < out.getNumSamples(); ++k)
            out.setSample(ch, k, float(gain * y[size_t(k)]));
    }
    return out;
}

// The chain's output for `input`.
inline juce::AudioBuffer<float> builtInChainSound(const juce::AudioBuffer<float>& input,
                                                  double rate, const ChainSettings& s,
                                                  int outputChannels = 2)
{
    DelaySettings delay;
    delay.dryWet = s.delayMix;
    const double gain = twoSegmentDry(s.freezeMix) * double(s.inputLevel) * double(s.outputLevel);
    return throughDelay(input, rate, delay, gain, outputChannels);
}

// How far `output` lies from `expected` over [from, to) (to -1: the end): the RMS of their
// difference against the RMS of `expected`, in dB; +240 when their shapes differ or a sample is
// not finite, so that it never passes for close.
inline double distanceDb(const juce::AudioBuffer<float>& output,
                         const juce::AudioBuffer<float>& expected, int from, int to = -1)
{
    if (output.getNumChannels() != expected.getNumChannels() ||
        output.getNumSamples() != expected.getNumSamples())
        return 240.0;
    to = to < 0 ? output.getNumSamples() : std::min(to, output.getNumSamples());
    double error = 0.0, energy = 0.0;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        for (int k = from; k < to; ++k)
        {
            const double e = double(output.getSample(ch, k)) - expected.getSample(ch, k);
            error += e * e;
            energy += double(expected.getSample(ch, k)) * expected.getSample(ch, k);
        }
    if (!std::isfinite(error))
        return 240.0;
    return 10.0 * std::log10(std::max(error, 1e-30) / std::max(energy, 1e-30));
}

// The start-up fades are over by then.
inline int settled(double rate)
{
    return int(0.01 * rate);
}

} // namespace e2e
