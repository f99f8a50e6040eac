// The built plug-in binaries, loaded the way a host loads them.

#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);

struct Binary
{
    const char* format;
    const char* path;
};

std::vector<Binary> binaries()
{
    return {{"VST3", CORVANE_VST3_PATH}, {"VST", CORVANE_VST2_PATH}};
}

std::string binaryName(const ::testing::TestParamInfo<Binary>& info)
{
    return info.param.format;
}

std::unique_ptr<juce::AudioPluginInstance> load(const Binary& binary, double rate = 44100.0,
                                                int block = 512)
{
    juce::String error;
    auto plugin = hostkit::loadPlugin(juce::File(binary.path), rate, block, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

juce::AudioProcessor::BusesLayout layoutOf(const juce::AudioChannelSet& in,
                                           const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(in);
    layout.outputBuses.add(out);
    return layout;
}

class PluginBinary : public ::testing::TestWithParam<Binary>
{
};

TEST_P(PluginBinary, Identity)
{
    auto plugin = load(GetParam());
    ASSERT_NE(plugin, nullptr);
    const auto desc = plugin->getPluginDescription();
    EXPECT_EQ(desc.pluginFormatName, GetParam().format);
    EXPECT_EQ(desc.name, "QELM Corvane");
    EXPECT_EQ(desc.manufacturerName, "QELM");
    // JUCE's VST2 hosting always prints four version parts.
    EXPECT_EQ(desc.version, std::string(GetParam().format) == "VST" ? "1.4.0.0" : "1.4.0");
    EXPECT_FALSE(desc.isInstrument);
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_EQ(plugin->getTailLengthSeconds(), 0.0);
}

TEST_P(PluginBinary, ChannelLayouts)
{
    auto plugin = load(GetParam());
    ASSERT_NE(plugin, nullptr);
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::stereo(), Set::mono(), false},
        {Set::stereo(), Set::createLCR(), false},
        {Set::createLCR(), Set::createLCR(), false},
        {Set::quadraphonic(), Set::quadraphonic(), false},
    };
    // JUCE's VST2 hosting accepts every layout within the pin counts; the module's own refusal
    // is checked through speaker arrangements in Vst2SmokeTest.
    const bool vst2 = std::string(GetParam().format) == "VST";
    for (const auto& c : cases)
        EXPECT_EQ(plugin->checkBusesLayoutSupported(layoutOf(c.in, c.out)),
                  c.accepted || (vst2 && c.in.size() <= 2 && c.out.size() <= 2))
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST_P(PluginBinary, StateSurvivesSaveAndRestore)
{
    auto plugin = load(GetParam());
    ASSERT_NE(plugin, nullptr);
    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    ASSERT_GT(state.getSize(), 8u);

    auto restored = load(GetParam());
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), int(state.getSize()));
    juce::MemoryBlock again;
    restored->getStateInformation(again);
    EXPECT_EQ(state, again);

    // Garbage from a host must be ignored, not crash or change the state.
    const char junk[] = "not a state at all";
    restored->setStateInformation(junk, int(sizeof(junk)));
    juce::MemoryBlock afterJunk;
    restored->getStateInformation(afterJunk);
    EXPECT_EQ(state, afterJunk);
}

INSTANTIATE_TEST_SUITE_P(Formats, PluginBinary, ::testing::ValuesIn(binaries()), binaryName);

struct ProcessCase
{
    Binary binary;
    double rate;
    int block;
    int ins;
    int outs;
};

std::vector<ProcessCase> processCases()
{
    std::vector<ProcessCase> cases;
    for (const auto& b : binaries())
        for (double rate : {44100.0, 96000.0})
            for (int block : {1, 64, 150, 4096})
                cases.push_back({b, rate, block, 2, 2});
    for (const auto& b : binaries())
    {
        cases.push_back({b, 48000.0, 150, 1, 1});
        cases.push_back({b, 48000.0, 150, 1, 2});
    }
    return cases;
}

std::string processName(const ::testing::TestParamInfo<ProcessCase>& info)
{
    const auto& c = info.param;
    return std::string(c.binary.format) + "_" + std::to_string(int(c.rate)) + "Hz_block" +
           std::to_string(c.block) + "_" + std::to_string(c.ins) + "in" + std::to_string(c.outs) +
           "out";
}

class PluginProcessing : public ::testing::TestWithParam<ProcessCase>
{
};

// The demo voice through the default chain: finite at every rate and block size, neither lost nor
// blown up (the freeze is not engaged, so the voice passes at the chain's mix).
TEST_P(PluginProcessing, RunsTheDemoVoiceThroughTheChain)
{
    const auto& c = GetParam();
    auto plugin = load(c.binary, c.rate, c.block);
    ASSERT_NE(plugin, nullptr);

    const auto input = hostkit::makeDemoVoice(c.rate, 1.0, c.ins);
    hostkit::RenderSettings settings;
    settings.sampleRate = c.rate;
    settings.blockSize = c.block;
    settings.inputChannels = c.ins;
    settings.outputChannels = c.outs;
    juce::AudioBuffer<float> output;
    juce::String error;
    ASSERT_TRUE(hostkit::render(*plugin, input, output, settings, error)) << error;
    ASSERT_EQ(output.getNumSamples(), input.getNumSamples());

    const auto in = hostkit::measure(input);
    const auto out = hostkit::measure(output);
    EXPECT_EQ(out.nonFinite, 0);
    EXPECT_GT(out.rms, in.rms * 0.1);
    EXPECT_LT(out.rms, in.rms * 4.0);
    EXPECT_LT(out.peak, 4.0f);

    // A mono output carries what the stereo chain made of the one input channel; a stereo output
    // from a mono input has both channels working.
    if (c.outs == 2)
    {
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT(output.getRMSLevel(ch, 0, output.getNumSamples()), float(in.rms * 0.05)) << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, PluginProcessing, ::testing::ValuesIn(processCases()),
                         processName);

} // namespace
