// The frequency shifter switched in through the real VST3: a content definition in the update
// folder of a fresh application-data root turns the built-in chain's frequency-shifter unit
// (type 73) fully wet at +100 Hz, and the fundamental of the demo voice moves from 220 Hz to
// 320 Hz. The built-in definition leaves that unit at Dry/Wet 0, where it is bypassed. JUCE is
// initialised by the environment of PluginHostTest.cpp.

#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 44100.0;

// The strongest spectral peak between lo and hi Hz over 0.8 s to 2.3 s, refined by a parabola
// through its bin and the two beside it.
double spectralPeak(const juce::AudioBuffer<float>& b, double lo, double hi)
{
    int size = 0;
    const int start = int(0.8 * kRate);
    const auto mag = hostkit::magnitudeSpectrum(b, start, int(1.5 * kRate), size);
    const double binHz = kRate / size;
    size_t best = size_t(lo / binHz);
    for (size_t k = best; k <= size_t(hi / binHz); ++k)
        if (mag[k] > mag[best])
            best = k;
    const double a = mag[best - 1], m = mag[best], c = mag[best + 1];
    const double d = a - 2.0 * m + c;
    return (double(best) + (d < 0.0 ? 0.5 * (a - c) / d : 0.0)) * binHz;
}

TEST(FrequencyShifterEndToEnd, MovesTheVoiceUpBy100Hz)
{
    const auto plain = e2e::renderDemoVoice(nullptr);
    const auto shifted = e2e::renderDemoVoice("FrequencyShifterUp100.xml");
    ASSERT_EQ(plain.getNumSamples(), int(3.0 * kRate));
    ASSERT_EQ(shifted.getNumSamples(), plain.getNumSamples());
    EXPECT_EQ(hostkit::measure(shifted).nonFinite, 0);
    EXPECT_NEAR(spectralPeak(plain, 150.0, 420.0), 220.0, 2.0);
    EXPECT_NEAR(spectralPeak(shifted, 150.0, 420.0), 320.0, 2.0);
    // The shifted partials are no longer harmonics of one pitch: nothing is left at 220 Hz.
    int size = 0;
    const auto mag = hostkit::magnitudeSpectrum(shifted, int(0.8 * kRate), int(1.5 * kRate), size);
    const auto at = [&](double hz) { return mag[size_t(std::lround(hz * size / kRate))]; };
    EXPECT_LT(at(220.0), 0.01 * at(320.0));
}

} // namespace
