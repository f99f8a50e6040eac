// What the loaded plug-ins are compared with: the processor that both binaries wrap, made
// in-process from the engine libraries and driven the way hostkit drives a loaded plug-in, so
// it runs the same default chain on the same input.
#pragma once

#include "plugin/VexoAudioProcessor.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace e2etest
{

inline juce::AudioBuffer<float> renderInProcess(const juce::AudioBuffer<float>& input,
                                                const hostkit::RenderSettings& settings)
{
    VexoAudioProcessor processor;
    juce::AudioBuffer<float> output;
    juce::String error;
    EXPECT_TRUE(hostkit::render(processor, input, output, settings, error)) << error;
    return output;
}

// The largest sample difference between two buffers of the same shape (infinite when the shapes
// differ or a sample is not finite).
inline double largestDifference(const juce::AudioBuffer<float>& a,
                                const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;
    double largest = 0.0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double d = std::abs(double(a.getSample(ch, i)) - double(b.getSample(ch, i)));
            if (!(d <= largest))
                largest = std::isfinite(d) ? d : INFINITY;
        }
    return largest;
}

} // namespace e2etest
