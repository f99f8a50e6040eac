// A track's voice through the built plug-ins, each set up as Ardour 7.3 sets up an insert
// (RawHosts.h): on a mono track the VST3 is arranged mono in and still gets two channels on each
// bus, the second input silent; the VST2 gets no speaker arrangement, so it keeps two pins, and
// the host reports the pin it does not feed unconnected and gives it silence. On every output the
// track reads, the voice comes out as the chain's closed form (ChainModel.h) of the input that
// feeds it: a mono voice on both outputs of a mono-to-stereo insert, each voice of a stereo track
// on its own side.

#include "plugin/VexoAudioProcessor.h"
#include "tests/e2e/ChainModel.h"
#include "tests/e2e/RawHosts.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Ardour's session rate and its engine's block.
constexpr double rate = 48000.0;
constexpr int blockSize = 1024;

struct Layout
{
    const char* name;
    int ins, outs;
    // A stereo track with nothing on its right side (a voice panned hard left): the host feeds
    // both inputs, so the right output stays silent rather than taking the left voice.
    bool silentRight = false;
};

struct Case
{
    const char* format;
    const char* path;
    Layout layout;
};

std::vector<Case> cases()
{
    const Layout layouts[] = {{"MonoToStereo", 1, 2},
                              {"MonoToMono", 1, 1},
                              {"StereoToStereo", 2, 2},
                              {"StereoSilentRight", 2, 2, true}};
    std::vector<Case> all;
    for (const auto& layout : layouts)
    {
        all.push_back({"VST3", CORVANE_VST3_PATH, layout});
        all.push_back({"VST", CORVANE_VST2_PATH, layout});
    }
    return all;
}

// The chain in its closed form, as the session's state holds it: REVERB MIX 0, the freeze's dry
// gain 0.8, the echo at 0.8 beside the dry voice, INPUT LEVEL -6.0 dB, OUTPUT LEVEL -3.1 dB.
e2e::ChainSettings sessionChain()
{
    e2e::ChainSettings chain;
    chain.freezeMix = 0.6f;
    chain.delayMix = 0.4f;
    chain.inputLevel = 0.5f;
    chain.outputLevel = 0.7f;
    return chain;
}

// The state a session saved with those settings: the processor's own, made in-process.
juce::MemoryBlock sessionState()
{
    VexoAudioProcessor processor;
    hostkit::RenderSettings settings;
    settings.sampleRate = rate;
    settings.blockSize = blockSize;
    settings.automation = sessionChain().automation();
    juce::AudioBuffer<float> silence(2, 4 * blockSize), out;
    silence.clear();
    juce::String error;
    EXPECT_TRUE(hostkit::render(processor, silence, out, settings, error)) << error;
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

// A sung voice per track channel; a stereo track's two sing apart (220 and 330 Hz).
juce::AudioBuffer<float> trackVoice(const Layout& layout)
{
    juce::AudioBuffer<float> voice(layout.ins, int(rate));
    voice.clear();
    for (int ch = 0; ch < (layout.silentRight ? 1 : layout.ins); ++ch)
        voice.copyFrom(ch, 0, hostkit::makeDemoVoice(rate, 1.0, 1, ch == 0 ? 220.0 : 330.0), 0, 0,
                       voice.getNumSamples());
    return voice;
}

juce::AudioBuffer<float> channelOf(const juce::AudioBuffer<float>& buffer, int ch)
{
    juce::AudioBuffer<float> one(1, buffer.getNumSamples());
    one.copyFrom(0, 0, buffer, ch, 0, buffer.getNumSamples());
    return one;
}

// RMS of one channel from `from` on, in dB against the RMS of `reference`'s channel.
double levelDb(const juce::AudioBuffer<float>& buffer, int ch,
               const juce::AudioBuffer<float>& reference, int refCh, int from)
{
    const int n = buffer.getNumSamples() - from;
    const double level = hostkit::measure(channelOf(buffer, ch), from, n).rms;
    const double ref = hostkit::measure(channelOf(reference, refCh), from, n).rms;
    return 20.0 * std::log10(std::max(level, 1e-12) / ref);
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.format << " " << c.layout.name;
}

class TrackChannels : public ::testing::TestWithParam<Case>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P(TrackChannels, EveryOutputTheTrackReadsCarriesItsVoice)
{
    const auto& c = GetParam();
    rawhost::Track track;
    track.fedInputs = c.layout.ins;
    track.readOutputs = c.layout.outs;
    track.sampleRate = rate;
    track.blockSize = blockSize;
    const auto state = sessionState();
    const auto input = trackVoice(c.layout);

    const bool vst3 = std::string(c.format) == "VST3";
    juce::AudioBuffer<float> output;
    if (vst3)
    {
        rawhost::Vst3Insert insert(c.path, track, state);
        ASSERT_EQ(insert.error(), "");
        output = insert.run(input);
    }
    else
    {
        rawhost::Vst2Insert insert(c.path, track, state);
        ASSERT_EQ(insert.error(), "");
        output = insert.run(input);
    }
    ASSERT_EQ(output.getNumChannels(), 2) << "Ardour hands two channels each way";
    EXPECT_EQ(hostkit::measure(output).nonFinite, 0);

    const auto expected = e2e::builtInChainSound(input, rate, sessionChain(), c.layout.outs);
    const int from = e2e::settled(rate);
    for (int ch = 0; ch < c.layout.outs; ++ch)
    {
        if (hostkit::measure(channelOf(expected, ch)).peak == 0.0f)
        {
            EXPECT_EQ(hostkit::measure(channelOf(output, ch)).peak, 0.0f)
                << "output " << ch << " has no voice to carry";
            continue;
        }
        const int feeding = std::min(ch, c.layout.ins - 1);
        EXPECT_LT(e2e::distanceDb(channelOf(output, ch), channelOf(expected, ch), from), -60.0)
            << "output " << ch << " at " << levelDb(output, ch, input, feeding, from)
            << " dB of its voice, the chain's closed form at "
            << levelDb(expected, ch, input, feeding, from) << " dB";
    }
    // The channel past a mono output's arrangement comes back silent, nothing left in it.
    if (vst3 && c.layout.outs == 1)
    {
        EXPECT_EQ(hostkit::measure(channelOf(output, 1)).peak, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(ArdourInserts, TrackChannels, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return std::string(info.param.format) + "_" + info.param.layout.name; });

} // namespace
