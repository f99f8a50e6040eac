// The pitched modulators through the real VST3, with a one-bar tempo-synced LFO raising the
// grid trigger flags: a ring/amp unit in OSC mode sings its note, a Flux unit loops grains of the
// demo voice cut on every sixteenth note at the voice's pitch, and both stay finite at host
// blocks of 1, 150 and 4096 samples. JUCE is initialised by the environment of
// PluginHostTest.cpp.

#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

juce::AudioBuffer<float> render(const char* definition, double rate, int block, double seconds)
{
    return e2e::renderDemoVoice({definition, rate, block, seconds, 0.0, {}});
}

// The frequency of a clean tone from its rising zero crossings between two times.
double zeroCrossingFrequency(const juce::AudioBuffer<float>& b, double rate, double from, double to)
{
    const float* x = b.getReadPointer(0);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = int(from * rate) + 1; i < int(to * rate); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = double(i - 1) + double(x[i - 1]) / double(x[i - 1] - x[i]);
            first = first < 0.0 ? t : first;
            last = t;
            ++crossings;
        }
    return crossings > 1 ? double(crossings - 1) * rate / (last - first) : 0.0;
}

// The pitch of a stretch: the lag of the largest normalised autocorrelation between half and
// twice the expected period.
double autocorrelationPitch(const juce::AudioBuffer<float>& b, double rate, double from, double to,
                            double expected)
{
    const float* x = b.getReadPointer(0) + int(from * rate);
    const int n = int((to - from) * rate);
    const int lo = int(rate / expected * 0.5), hi = int(rate / expected * 1.5);
    double best = -2.0;
    int bestLag = 0;
    for (int lag = lo; lag <= hi; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (int i = 0; i + lag < n; ++i)
        {
            xy += double(x[i]) * x[i + lag];
            xx += double(x[i]) * x[i];
            yy += double(x[i + lag]) * x[i + lag];
        }
        const double r = xy / std::sqrt(xx * yy + 1e-30);
        if (r > best)
        {
            best = r;
            bestLag = lag;
        }
    }
    return bestLag > 0 ? rate / bestLag : 0.0;
}

} // namespace

// OSC mode, "Sin 1" at note 69: the output is 440 Hz within 3 cents, at half level.
TEST(PitchedModulatorsEndToEnd, OscModeSingsTheNote)
{
    for (double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        const auto out = render("PitchedOsc.xml", rate, 512, 3.0);
        ASSERT_EQ(out.getNumSamples(), int(3.0 * rate));
        const double f = zeroCrossingFrequency(out, rate, 0.5, 2.9);
        EXPECT_LT(std::fabs(1200.0 * std::log2(f / 440.0)), 3.0) << f;
        EXPECT_NEAR(hostkit::measure(out, int(0.5 * rate), int(2.0 * rate)).peak, 0.5, 0.05);
    }
}

// A Flux unit at note 57 cuts grains of the voice on the grid ticks: silent before the first
// tick, then the loop's fundamental at 220 Hz within 1 % while the voice's vibrato is still
// shallow.
TEST(PitchedModulatorsEndToEnd, FluxLoopsTheVoiceAtTheNote)
{
    const double rate = 44100.0;
    const auto out = render("PitchedFlux.xml", rate, 512, 2.0);
    ASSERT_EQ(out.getNumSamples(), int(2.0 * rate));
    EXPECT_GT(hostkit::measure(out, int(0.3 * rate), int(1.0 * rate)).rms, 0.05);
    const double f = autocorrelationPitch(out, rate, 0.14, 0.24, 220.0);
    EXPECT_NEAR(f, 220.0, 2.2);
}

// Both definitions render finite output at host blocks of 1, 150 and 4096 samples.
TEST(PitchedModulatorsEndToEnd, FiniteAtEveryHostBlock)
{
    for (const char* definition : {"PitchedOsc.xml", "PitchedFlux.xml"})
        for (int block : {1, 150, 4096})
        {
            SCOPED_TRACE(testing::Message() << definition << ", " << block);
            const auto out = render(definition, 48000.0, block, 1.5);
            ASSERT_EQ(out.getNumSamples(), int(1.5 * 48000.0));
            const auto m = hostkit::measure(out);
            EXPECT_EQ(m.nonFinite, 0);
            EXPECT_GT(m.rms, 0.01);
        }
}
