// The chain's own effects through the real VST3. The README's demo (the built-in chain, its
// freeze switched on at 2 s and off at 7 s by the FREEZE host parameter, FREEZE GAIN at 0.7, the
// voice singing until 3 s): its phaser stands at Dry/Wet 0 and passes the voice, and its
// Ambrelo, at REVERB MIX 0.2, adds a tail that outlasts the freeze; before the freeze, with
// REVERB MIX at 0, the chain is its closed form (ChainModel.h). Then a chain in which the
// built-in modules each do what they are there for, at two rates and three host block sizes.
// JUCE is initialised by the environment of PluginHostTest.cpp.

#include "tests/e2e/ChainModel.h"
#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{

using e2e::decibels;

// seconds of the demo voice, then silence up to total seconds, through the VST3 in a fresh
// application-data root whose update folder holds the definition of tests/e2e/content (none:
// the built-in one), with the host automating its parameters.
juce::AudioBuffer<float> render(const char* definition, double rate, int block, double seconds,
                                double total,
                                const std::vector<hostkit::ParameterChange>& automation = {})
{
    return e2e::renderDemoVoice({definition, rate, block, seconds, total, automation});
}

// The README demo's automation, and the same with REVERB MIX at 0 from the start.
const std::vector<hostkit::ParameterChange> demo = {
    {"FREEZE GAIN", 0.7f, 0.0}, {"FREEZE", 1.0f, 2.0}, {"FREEZE", 0.0f, 7.0}};
const std::vector<hostkit::ParameterChange> demoWithoutReverb = {{"REVERB MIX", 0.0f, 0.0},
                                                                 {"FREEZE GAIN", 0.7f, 0.0},
                                                                 {"FREEZE", 1.0f, 2.0},
                                                                 {"FREEZE", 0.0f, 7.0}};

double rms(const juce::AudioBuffer<float>& b, double rate, double from, double to)
{
    return hostkit::measure(b, int(from * rate), int((to - from) * rate)).rms;
}

// The largest difference between two renders of the same length.
double largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;
    double largest = 0.0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest,
                               std::fabs(double(a.getSample(ch, i)) - double(b.getSample(ch, i))));
    return largest;
}

// The chain's closed form of the demo voice (3 s, silence after it up to `total`).
juce::AudioBuffer<float> closedForm(double rate, double total)
{
    e2e::DemoRender r;
    r.rate = rate;
    r.total = total;
    return e2e::builtInChainSound(e2e::demoVoiceOf(r), rate, {});
}

} // namespace

// The demo with its phaser switched off sounds as the demo itself: at Dry/Wet 0 the phaser
// passes the voice (to the rounding of its 200-sample fade-in). REVERB MIX stands at 0, so that
// until the freeze both are the chain's closed form.
TEST(DefaultChainEndToEnd, DemoPhaserAtDryWetZeroPassesTheVoice)
{
    const double rate = 44100.0;
    const auto on = render(nullptr, rate, 512, 3.0, 9.0, demoWithoutReverb);
    const auto off = render("PhaserOff.xml", rate, 512, 3.0, 9.0, demoWithoutReverb);
    ASSERT_EQ(on.getNumSamples(), int(9.0 * rate));
    EXPECT_EQ(hostkit::measure(on).nonFinite, 0);
    EXPECT_LT(e2e::distanceDb(on, closedForm(rate, 9.0), e2e::settled(rate), int(1.9 * rate)),
              -60.0);
    EXPECT_LT(largestDifference(on, off), 1e-6);
}

// The Ambrelo rings on after the freeze lets go at 7 s and dies away; with REVERB MIX at 0 the
// demo falls silent there, and until the freeze it is the chain's closed form.
TEST(DefaultChainEndToEnd, DemoAmbreloLeavesATailAfterTheFreeze)
{
    const double rate = 44100.0;
    const auto wetDemo = render(nullptr, rate, 512, 3.0, 9.0, demo);
    const auto dry = render(nullptr, rate, 512, 3.0, 9.0, demoWithoutReverb);
    EXPECT_LT(e2e::distanceDb(dry, closedForm(rate, 9.0), e2e::settled(rate), int(1.9 * rate)),
              -60.0);
    const double voice = rms(dry, rate, 0.5, 1.9);
    ASSERT_GT(voice, 0.05);
    // The reverb adds to the live voice, at less than twice its level.
    const double wet = rms(wetDemo, rate, 0.5, 1.9);
    EXPECT_GT(wet, voice * 1.02);
    EXPECT_LT(wet, voice * 2.0);

    EXPECT_LT(decibels(rms(dry, rate, 7.5, 9.0) / voice), -60.0);
    const double early = rms(wetDemo, rate, 7.5, 8.25);
    const double late = rms(wetDemo, rate, 8.25, 9.0);
    EXPECT_GT(decibels(early / voice), -40.0) << "no tail";
    EXPECT_LT(late, early) << "the tail does not die away";
}

namespace
{

// What tests/e2e/content/ChainModules.xml sets, and what follows from it.
constexpr double kFlangerPosition = 0.5;
constexpr double kFoldGain = 2.0; // SP of the distortion's straight line
constexpr float kBit = 0.7f;
constexpr double kReverbSize = 0.7; // the reverb's default

// Everything in samples, the reverb's combs being so: a lead-in of silence in which the
// flanger's mix glides from 0 to its Dry/Wet 1 (0.0001 a sample), a burst, and its tail.
constexpr int kLeadIn = 16384;
constexpr int kBurst = 2048;
constexpr int kTail = 32768;

// The burst: on the left quiet noise, which the fold only doubles; on the right a loud sine,
// which it folds (2 x 0.75 = 1.5 goes back to 0.5).
juce::AudioBuffer<float> burst()
{
    juce::AudioBuffer<float> b(2, kLeadIn + kBurst + kTail);
    b.clear();
    juce::Random random(7);
    for (int k = 0; k < kBurst; ++k)
    {
        b.setSample(0, kLeadIn + k, 0.8f * (random.nextFloat() - 0.5f));
        b.setSample(1, kLeadIn + k, float(0.75 * std::sin(2.0 * M_PI * k / 100.0)));
    }
    return b;
}

// The flanger's delay: from 0.5 ms at Position 0 to 2.5 ms at 1, plus one sample.
double flangerDelay(double rate)
{
    return rate * (0.0005 + kFlangerPosition * 0.002) + 1.0;
}

// The distortion's transfer with a straight line: odd, the line up to 1, folded back beyond,
// periodic over 4.
double fold(double u)
{
    if (u < 0.0)
        return -fold(-u);
    u = std::fmod(u, 4.0);
    return u <= 1.0 ? u : u <= 3.0 ? 2.0 - u : u - 4.0;
}

// The quantizer's levels: 2^(16 Bit + 0.1) / 2 a unit, each output at k - 1/2 of them.
double quantizerLevels()
{
    return std::pow(2.0, 16.0 * double(kBit) + 0.1) / 2.0;
}

bool onTheGrid(float y)
{
    const double k = double(y) * quantizerLevels() + 0.5;
    return y == 0.0f || std::abs(k - std::round(k)) < 1e-3;
}

// The windows over which the tail's level is fitted: 1024 samples each, from 2048 samples after
// the burst has left the flanger to 4096 before the end.
constexpr int kFitFrom = 2048;
constexpr int kFitWindow = 1024;
constexpr int kFitTo = kTail - 4096;

// The slope in dB per sample of a line fitted to level(n), n the middle of each window.
template <class Level> double fittedSlope(Level level)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int from = kFitFrom; from + kFitWindow <= kFitTo; from += kFitWindow)
    {
        const double x = from + kFitWindow / 2;
        const double y = level(from);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

double tailSlope(const juce::AudioBuffer<float>& b, int channel, double rate)
{
    const int end = kLeadIn + kBurst + int(std::ceil(flangerDelay(rate)));
    return fittedSlope([&](int from)
                       { return e2e::decibels(b.getRMSLevel(channel, end + from, kFitWindow)); });
}

// The same slope for the reverb as its description has it: eight combs of 1116 to 1617 samples
// fed back at 0.28 Size + 0.7 through the low-pass 0.92 / (1 - 0.08 z^-1) (damping 0.2 x 0.4),
// each filled alike by the white burst, their sum's energy decaying as each comb's gain per
// pass, frequency by frequency; the all-passes after them keep the energy.
double reverbTailSlope()
{
    constexpr int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr int bands = 256;
    const double room = 0.28 * kReverbSize + 0.7;
    return fittedSlope(
        [&](int from)
        {
            const double n = from + kFitWindow / 2;
            double energy = 0.0;
            for (int length : combs)
                for (int j = 0; j < bands; ++j)
                {
                    const double w = M_PI * (j + 0.5) / bands;
                    const double g =
                        room * 0.92 /
                        std::abs(std::complex<double>(1.0) - 0.08 * std::polar(1.0, -w));
                    energy += std::pow(g, 2.0 * n / length);
                }
            return 10.0 * std::log10(energy);
        });
}

} // namespace

// tests/e2e/content/ChainModules.xml at 44.1 and 96 kHz, with REVERB MIX (the Ambrelo) and
// DELAY MIX at 0, so that the modules it puts in the chain are what changes the sound:
// - for the first 1116 samples of the burst the reverb gives only its input (its shortest comb
//   has not come round yet), so the output is the burst delayed by the flanger, through the fold
//   and on the quantizer's grid: within two of its steps of that closed form (the quantizer
//   lowers by up to one and a half);
// - every sample is on that grid: nothing after the quantizer (BROM FX, OUTPUT LEVEL) changes it;
// - after the burst the reverb's tail decays at the rate of its combs, which are fixed in
//   samples: within a fifth of the decay they give, and the same per sample at both rates;
// - in host blocks of 1 and 4096 samples the output is the one of blocks of 150.
TEST(DefaultChainEndToEnd, ChainOfTheBuiltInModulesAtEveryBlockSize)
{
    const std::vector<hostkit::ParameterChange> modulesOnly = {{"REVERB MIX", 0.0f, 0.0},
                                                               {"DELAY MIX", 0.0f, 0.0}};
    const auto input = burst();
    const double step = 1.0 / quantizerLevels();
    const double decay = reverbTailSlope();
    double slopeAt44k = 0.0;
    for (double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        e2e::DemoRender r;
        r.definition = "ChainModules.xml";
        r.rate = rate;
        r.block = 150;
        r.automation = modulesOnly;
        const auto out = e2e::renderThrough(r, input);
        ASSERT_EQ(out.getNumSamples(), input.getNumSamples());
        EXPECT_EQ(hostkit::measure(out).nonFinite, 0);

        const double d = flangerDelay(rate);
        for (int ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE(ch);
            const float* x = input.getReadPointer(ch);
            const std::vector<double> in(x, x + input.getNumSamples());
            double worst = 0.0;
            for (int k = kLeadIn + 4; k < kLeadIn + int(d) + 1110; ++k)
                worst = std::max(worst, std::abs(out.getSample(ch, k) -
                                                 fold(kFoldGain * e2e::catmullRom(in, k - d))));
            EXPECT_LT(worst, 2.0 * step) << "the burst through the flanger, fold and quantizer";

            int offGrid = 0;
            for (int k = e2e::settled(rate); k < out.getNumSamples(); ++k)
                offGrid += onTheGrid(out.getSample(ch, k)) ? 0 : 1;
            EXPECT_EQ(offGrid, 0);
        }

        const int end = kLeadIn + kBurst + int(std::ceil(d));
        EXPECT_GT(e2e::decibels(out.getRMSLevel(0, end + 1024, 1024) /
                                out.getRMSLevel(0, kLeadIn + 1024, 1024)),
                  -20.0)
            << "no reverb tail";
        const double slope = tailSlope(out, 0, rate);
        EXPECT_NEAR(slope / decay, 1.0, 0.2) << slope << " dB a sample, not " << decay;
        if (rate == 44100.0)
            slopeAt44k = slope;
        else
            EXPECT_NEAR(slope / slopeAt44k, 1.0, 0.1) << "the reverb follows the rate";

        for (int block : {1, 4096})
        {
            r.block = block;
            EXPECT_LT(largestDifference(e2e::renderThrough(r, input), out), 1e-5) << block;
        }
    }
}
