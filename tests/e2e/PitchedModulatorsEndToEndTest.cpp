// The pitched modulators through the real VST3, with a one-bar tempo-synced LFO raising the
// grid trigger flags: a ring/amp unit in OSC mode sings its note, a Flux unit loops grains of the
// demo voice cut on every sixteenth note at the voice's pitch, and both do so, finite, at host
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

// A Flux unit at note 57 cuts grains of the voice on the grid ticks, the first a sixteenth note
// (125 ms at 120 bpm) in: silent before it, once the start-up fade from the input has closed,
// then the loop's fundamental at 220 Hz within 1 % while the voice's vibrato is still shallow.
void expectFluxLoop(const juce::AudioBuffer<float>& out, double rate)
{
    EXPECT_LT(hostkit::measure(out, int(0.01 * rate), int(0.11 * rate)).peak, 1e-6f)
        << "sounds before the first tick";
    EXPECT_GT(hostkit::measure(out, int(0.3 * rate), int(1.0 * rate)).rms, 0.05);
    EXPECT_NEAR(autocorrelationPitch(out, rate, 0.14, 0.24, 220.0), 220.0, 2.2);
}

// OSC mode, "Sin 1" at note 69: 440 Hz within 3 cents, at half level.
void expectOscNote(const juce::AudioBuffer<float>& out, double rate)
{
    const double f = zeroCrossingFrequency(out, rate, 0.5, out.getNumSamples() / rate - 0.1);
    EXPECT_LT(std::fabs(1200.0 * std::log2(f / 440.0)), 3.0) << f;
    EXPECT_NEAR(hostkit::measure(out, int(0.5 * rate), out.getNumSamples() - int(0.6 * rate)).peak,
                0.5, 0.05);
}

} // namespace

TEST(PitchedModulatorsEndToEnd, OscModeSingsTheNote)
{
    for (double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        const auto out = render("PitchedOsc.xml", rate, 512, 3.0);
        ASSERT_EQ(out.getNumSamples(), int(3.0 * rate));
        expectOscNote(out, rate);
    }
}

TEST(PitchedModulatorsEndToEnd, FluxLoopsTheVoiceAtTheNote)
{
    const double rate = 44100.0;
    const auto out = render("PitchedFlux.xml", rate, 512, 2.0);
    ASSERT_EQ(out.getNumSamples(), int(2.0 * rate));
    expectFluxLoop(out, rate);
}

// Both definitions, finite and sounding as above, at host blocks of 1, 150 and 4096 samples.
TEST(PitchedModulatorsEndToEnd, FiniteAtEveryHostBlock)
{
    const double rate = 48000.0;
    for (int block : {1, 150, 4096})
    {
        SCOPED_TRACE(block);
        const auto osc = render("PitchedOsc.xml", rate, block, 1.5);
        const auto flux = render("PitchedFlux.xml", rate, block, 1.5);
        ASSERT_EQ(osc.getNumSamples(), int(1.5 * rate));
        ASSERT_EQ(flux.getNumSamples(), int(1.5 * rate));
        EXPECT_EQ(hostkit::measure(osc).nonFinite, 0);
        EXPECT_EQ(hostkit::measure(flux).nonFinite, 0);
        expectOscNote(osc, rate);
        expectFluxLoop(flux, rate);
    }
}
