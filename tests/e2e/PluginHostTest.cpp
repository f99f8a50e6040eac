// The built plug-in binaries, loaded the way a host loads them.

#include "tests/e2e/ChainModel.h"
#include "tests/e2e/InProcessChain.h"
#include "tests/e2e/Vst3State.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vst2
{
struct AEffect;
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace Vst2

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
protected:
    // A short render that lets the plug-in take the automation in, as a host's playback does.
    static void settle(juce::AudioProcessor& plugin, std::vector<hostkit::ParameterChange> changes)
    {
        hostkit::RenderSettings settings;
        settings.automation = std::move(changes);
        juce::AudioBuffer<float> silence(2, 2048), out;
        silence.clear();
        juce::String error;
        ASSERT_TRUE(hostkit::render(plugin, silence, out, settings, error)) << error;
    }

    // The demo voice with the freeze thrown and let go, as in the demo.
    static juce::AudioBuffer<float> sing(juce::AudioProcessor& plugin)
    {
        const auto voice = hostkit::makeDemoVoice(44100.0, 1.5, 2);
        hostkit::RenderSettings settings;
        settings.automation = {{"FREEZE", 1.0f, 0.5}, {"FREEZE", 0.0f, 1.2}};
        juce::AudioBuffer<float> out;
        juce::String error;
        EXPECT_TRUE(hostkit::render(plugin, voice, out, settings, error)) << error;
        EXPECT_EQ(hostkit::measure(out).nonFinite, 0);
        return out;
    }

    // Hands the plug-in's own state call these bytes, through the host's format: the VST2 chunk
    // call, or the component state inside JUCE's VST3 host state.
    void setPluginChunk(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
    {
        if (std::string(GetParam().format) == "VST")
        {
            struct Visitor : juce::ExtensionsVisitor
            {
                void visitVSTClient(const VSTClient& client) override
                {
                    effect = reinterpret_cast<Vst2::AEffect*>(client.getAEffectPtr());
                }
                Vst2::AEffect* effect = nullptr;
            } visitor;
            plugin.getExtensions(visitor);
            ASSERT_NE(visitor.effect, nullptr);
            juce::MemoryBlock copy = bytes;
            visitor.effect->dispatcher(visitor.effect, Vst2::effSetChunk, 0,
                                       Vst2::VstIntPtr(copy.getSize()), copy.getData(), 0.0f);
            return;
        }
        e2etest::setComponentState(plugin, bytes);
    }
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

// The bytes a host keeps, restored into a fresh instance: they come back byte for byte, the
// host sees the restored values, and the restored instance sounds as the saved one does (same
// input, same automation, so the same history on both).
TEST_P(PluginBinary, StateSurvivesSaveAndRestore)
{
    // A singer's settings, made the way a host makes them: automation the plug-in polls.
    const std::vector<hostkit::ParameterChange> settings = {
        {"FREEZE MIX", 0.9f, 0.0}, {"FREEZE GAIN", 0.8f, 0.0}, {"DELAY MIX", 0.55f, 0.0}};
    auto saved = load(GetParam());
    ASSERT_NE(saved, nullptr);
    juce::MemoryBlock fresh;
    saved->getStateInformation(fresh);
    settle(*saved, settings);
    juce::MemoryBlock state;
    saved->getStateInformation(state);
    ASSERT_GT(state.getSize(), 8u);
    ASSERT_NE(state, fresh) << "the settings must be in the state";

    auto restored = load(GetParam());
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), int(state.getSize()));
    juce::MemoryBlock again;
    restored->getStateInformation(again);
    EXPECT_EQ(again, state);
    for (const auto& change : settings)
        EXPECT_EQ(hostkit::findParameter(*restored, change.name)->getValue(),
                  hostkit::findParameter(*saved, change.name)->getValue())
            << change.name;

    // The same history from here on: a stretch of silence, then the voice.
    settle(*saved, {});
    settle(*restored, {});
    const auto ours = sing(*saved);
    EXPECT_LT(e2etest::largestDifference(ours, sing(*restored)), 1e-6);

    auto other = load(GetParam());
    ASSERT_NE(other, nullptr);
    settle(*other, {});
    EXPECT_GT(e2etest::largestDifference(ours, sing(*other)), 0.01) << "the state must be audible";
}

// What a host hands over that is no state of ours is refused whole: the instance keeps its
// state, and sounds as an instance restored from that state does.
TEST_P(PluginBinary, GarbageStatesLeaveThePreviousSound)
{
    const std::vector<hostkit::ParameterChange> settings = {{"FREEZE MIX", 0.7f, 0.0},
                                                            {"DELAY MIX", 0.5f, 0.0}};
    auto plugin = load(GetParam());
    ASSERT_NE(plugin, nullptr);
    settle(*plugin, settings);
    juce::MemoryBlock state;
    plugin->getStateInformation(state);

    // Our own chunk, made by the same processor in-process, spoilt in the ways that matter.
    juce::MemoryBlock chunk;
    {
        VexoAudioProcessor inProcess;
        inProcess.getStateInformation(chunk);
    }
    const auto withLength = [&](uint32_t length)
    {
        juce::MemoryBlock b = chunk;
        for (int i = 0; i < 4; ++i)
            static_cast<uint8_t*>(b.getData())[4 + i] = uint8_t(length >> (8 * i));
        return b;
    };
    const auto blobOf = [](const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.write("VC2!", 4);
        out.writeInt(int(text.size()));
        out.write(text.data(), text.size());
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    std::string nested = "<PRESET><Preset_Data SHO=\"1\">";
    for (int i = 0; i < 100000; ++i)
        nested += "<PR3>";
    juce::MemoryBlock random(1 << 20);
    juce::Random(99).fillBitsRandomly(random.getData(), random.getSize());
    const uint32_t textLength = uint32_t(chunk.getSize() - 9);
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } garbage[] = {
        {"empty", {}},
        {"1 MB of random bytes", random},
        {"a truncated chunk", juce::MemoryBlock(chunk.getData(), chunk.getSize() / 2)},
        {"a length field that cuts the text", withLength(textLength / 2)},
        {"a length field of 0", withLength(0)},
        {"deeply nested XML", blobOf(nested)},
        {"another root element", blobOf("<OTHER><Preset_Data SHO=\"1\"/></OTHER>")},
    };
    for (const auto& g : garbage)
    {
        SCOPED_TRACE(g.name);
        setPluginChunk(*plugin, g.bytes);
        juce::MemoryBlock after;
        plugin->getStateInformation(after);
        EXPECT_EQ(after, state);
    }

    auto restored = load(GetParam());
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), int(state.getSize()));
    settle(*restored, {});
    settle(*plugin, {});
    EXPECT_LT(e2etest::largestDifference(sing(*plugin), sing(*restored)), 1e-6);

    // And that is the sound of the kept settings, not of the defaults: FREEZE MIX 0.7 passes
    // the voice at the dry gain 0.6 while nothing is frozen, DELAY MIX 0.5 puts the echo beside
    // it at full gain.
    e2e::ChainSettings kept;
    kept.freezeMix = 0.7f;
    kept.delayMix = 0.5f;
    hostkit::RenderSettings withoutReverb;
    withoutReverb.automation = {{"REVERB MIX", 0.0f, 0.0}};
    const auto voice = hostkit::makeDemoVoice(44100.0, 0.5, 2);
    juce::AudioBuffer<float> out;
    juce::String error;
    ASSERT_TRUE(hostkit::render(*plugin, voice, out, withoutReverb, error)) << error;
    EXPECT_LT(
        e2e::distanceDb(out, e2e::builtInChainSound(voice, 44100.0, kept), e2e::settled(44100.0)),
        -60.0);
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

// The demo voice through the default chain, at every rate, block size and layout, its host
// parameters away from their defaults and REVERB MIX at 0: the output is the chain's closed form
// (ChainModel.h) of the input, so a wrong level law, mix law or echo fails at once; and the loaded
// plug-in gives what the same processor made in-process gives, so a difference between the
// binaries and the engine libraries fails too.
TEST_P(PluginProcessing, RunsTheDemoVoiceThroughTheChain)
{
    const auto& c = GetParam();
    auto plugin = load(c.binary, c.rate, c.block);
    ASSERT_NE(plugin, nullptr);

    const auto input = hostkit::makeDemoVoice(c.rate, 1.0, c.ins);
    e2e::ChainSettings chain;
    chain.freezeMix = 0.6f;   // dry 0.8 while nothing is frozen
    chain.delayMix = 0.4f;    // echo at 0.8 beside the dry voice at 1
    chain.inputLevel = 0.5f;  // -6.0 dB
    chain.outputLevel = 0.7f; // -3.1 dB
    hostkit::RenderSettings settings;
    settings.sampleRate = c.rate;
    settings.blockSize = c.block;
    settings.inputChannels = c.ins;
    settings.outputChannels = c.outs;
    settings.automation = chain.automation();
    juce::AudioBuffer<float> output;
    juce::String error;
    ASSERT_TRUE(hostkit::render(*plugin, input, output, settings, error)) << error;
    ASSERT_EQ(output.getNumSamples(), input.getNumSamples());
    ASSERT_EQ(output.getNumChannels(), c.outs);
    EXPECT_EQ(hostkit::measure(output).nonFinite, 0);

    // In blocks of one sample the delay meets DELAY MIX one block late, after it took its first
    // value, and glides there at its ramp limit of 4.41 / rate a sample: 34 ms from 0.25 to 0.4.
    const auto expected = e2e::builtInChainSound(input, c.rate, chain, c.outs);
    EXPECT_LT(e2e::distanceDb(output, expected, int(0.05 * c.rate)), -60.0);
    EXPECT_LT(e2etest::largestDifference(output, e2etest::renderInProcess(input, settings)), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, PluginProcessing, ::testing::ValuesIn(processCases()),
                         processName);

// What the default chain does to an impulse once its units have settled: the delay of the chain,
// at the Time 0.1, Feedback 0.2 and Dry/Wet 0.25 of the built-in definition, repeats it
// 0.1^4 x (line length - 10) samples later (the line holds (int)(rate x 8) samples), at the
// wet/dry ratio of the two-segment law (wet 2 x 0.25 = 0.5, dry 1; every other unit passes the
// impulse at its own level), and that echo comes back once more after twice the time at the
// feedback of 0.2. The cubic read spreads each echo over four samples whose sum is its gain and
// whose centre is its fractional time (the second over seven); nothing sounds before the first.
class PluginEcho : public ::testing::TestWithParam<std::pair<Binary, double>>
{
};

TEST_P(PluginEcho, DefaultDelayRepeatsAnImpulseAtItsTime)
{
    const Binary binary = GetParam().first;
    const double rate = GetParam().second;
    auto plugin = load(binary, rate, 512);
    ASSERT_NE(plugin, nullptr);

    const int at = int(rate); // one second in: the chain's smoothers have settled
    juce::AudioBuffer<float> input(2, at + int(rate / 10));
    input.clear();
    input.setSample(0, at, 0.5f);
    input.setSample(1, at, 0.5f);
    hostkit::RenderSettings settings;
    settings.sampleRate = rate;
    juce::AudioBuffer<float> output;
    juce::String error;
    ASSERT_TRUE(hostkit::render(*plugin, input, output, settings, error)) << error;

    const int lineLength = int(float(rate * 8.0));
    const double time = 0.1 * 0.1 * 0.1 * 0.1 * (lineLength - 10);
    const double wetOverDry = (2.0 * 0.25) / 1.0;
    const double feedback = 0.2;

    // Sum and centre (in samples after the impulse) of the output within [from, to).
    struct Stretch
    {
        double sum = 0.0, centre = 0.0;
    };
    const auto stretch = [&](int ch, int from, int to)
    {
        Stretch p;
        double moment = 0.0;
        for (int i = from; i < to; ++i)
        {
            const double x = output.getSample(ch, at + i);
            p.sum += x;
            moment += x * i;
        }
        p.centre = p.sum != 0.0 ? moment / p.sum : -1.0;
        return p;
    };
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE(ch);
        const int t = int(time);
        const Stretch direct = stretch(ch, 0, 1);
        const Stretch first = stretch(ch, t - 1, t + 3);
        const Stretch second = stretch(ch, 2 * t - 2, 2 * t + 5);
        EXPECT_NEAR(direct.sum, 0.5, 1e-3) << "the chain passes the impulse at its own level";
        EXPECT_LT(hostkit::measure(output, at + 1, t - 2).peak, 1e-6f) << "nothing before the echo";
        EXPECT_NEAR(first.sum / direct.sum, wetOverDry, 1e-3);
        EXPECT_NEAR(first.centre, time, 0.01);
        EXPECT_NEAR(second.sum / first.sum, feedback, 1e-3);
        EXPECT_NEAR(second.centre, 2.0 * time, 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PluginEcho,
                         ::testing::Values(std::make_pair(binaries()[0], 44100.0),
                                           std::make_pair(binaries()[0], 96000.0),
                                           std::make_pair(binaries()[1], 44100.0),
                                           std::make_pair(binaries()[1], 96000.0)),
                         [](const auto& info)
                         {
                             return std::string(info.param.first.format) + "_" +
                                    std::to_string(int(info.param.second)) + "Hz";
                         });

} // namespace
