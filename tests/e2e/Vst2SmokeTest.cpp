// The VST2 module as a VST2 host sees it: through JUCE's VST2 hosting, and through the raw effect
// record and dispatcher that hosts written without JUCE read.

#include "tests/e2e/ChainModel.h"
#include "tests/e2e/InProcessChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Vst2
{
struct AEffect;
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace Vst2

namespace
{

class Vst2Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        format.findAllTypesForFile(found, CORVANE_VST2_PATH);
        ASSERT_EQ(found.size(), 1) << CORVANE_VST2_PATH;
        juce::String error;
        plugin = format.createInstanceFromDescription(*found[0], 44100.0, 256, error);
        ASSERT_NE(plugin, nullptr) << error;
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVSTClient(const VSTClient& client) override
            {
                effect = reinterpret_cast<Vst2::AEffect*>(client.getAEffectPtr());
            }
            Vst2::AEffect* effect = nullptr;
        } visitor;
        plugin->getExtensions(visitor);
        effect = visitor.effect;
        ASSERT_NE(effect, nullptr);
    }

    Vst2::VstIntPtr dispatch(int opcode, int index = 0, Vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Vst2::AEffect* effect = nullptr;
};

TEST_F(Vst2Module, DescribesItselfThroughJuceHosting)
{
    const auto& desc = *found[0];
    EXPECT_EQ(desc.pluginFormatName, "VST");
    EXPECT_EQ(desc.name, "QELM Corvane");
    EXPECT_EQ(desc.descriptiveName, "QELM Corvane");
    EXPECT_EQ(desc.manufacturerName, "QELM");
    // JUCE's VST2 hosting always prints four version parts.
    EXPECT_EQ(desc.version, "1.4.0.0");
    EXPECT_EQ(desc.category, "Effect");
    EXPECT_EQ(desc.numInputChannels, 2);
    EXPECT_EQ(desc.numOutputChannels, 2);
    EXPECT_FALSE(desc.isInstrument);
    EXPECT_EQ(plugin->getName(), "QELM Corvane");
    EXPECT_TRUE(plugin->acceptsMidi());
}

TEST_F(Vst2Module, EffectRecordHoldsWhatHostsRead)
{
    EXPECT_EQ(effect->magic, Vst2::kEffectMagic);
    EXPECT_EQ(effect->uniqueID, 0x43766E65); // 'Cvne'
    EXPECT_EQ(effect->version, 0x010400);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_GE(effect->numPrograms, 1);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_NE(effect->flags & Vst2::effFlagsCanReplacing, 0);
    EXPECT_NE(effect->flags & Vst2::effFlagsProgramChunks, 0);
    EXPECT_EQ(effect->flags & Vst2::effFlagsIsSynth, 0);

    EXPECT_EQ(dispatch(Vst2::effGetVstVersion), kVstVersion);
    EXPECT_EQ(dispatch(Vst2::effGetPlugCategory), Vst2::kPlugCategEffect);
    EXPECT_EQ(dispatch(Vst2::effGetVendorVersion), 0x010400);
    char text[256] = {};
    EXPECT_EQ(dispatch(Vst2::effGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "QELM");

    Vst2::VstPinProperties pin{};
    ASSERT_EQ(dispatch(Vst2::effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_NE(pin.flags & Vst2::kVstPinIsStereo, 0);
    EXPECT_EQ(pin.arrangementType, Vst2::kSpeakerArrStereo);
}

// A VST2 host negotiates the layout through speaker arrangements; JUCE's hosting only compares
// channel counts, so the module's own answer is checked here.
TEST_F(Vst2Module, SpeakerArrangementsFollowTheSupportedLayouts)
{
    const auto arrangement = [](int channels)
    {
        Vst2::VstSpeakerArrangement a{};
        a.type = channels == 1 ? Vst2::kSpeakerArrMono : Vst2::kSpeakerArrStereo;
        a.numChannels = channels;
        a.speakers[0].type = channels == 1 ? Vst2::kSpeakerC : Vst2::kSpeakerL;
        a.speakers[1].type = Vst2::kSpeakerR;
        return a;
    };
    struct Case
    {
        int in, out;
        Vst2::VstIntPtr accepted;
    };
    for (const auto& c : {Case{2, 1, 0}, Case{1, 1, 1}, Case{1, 2, 1}, Case{2, 2, 1}})
    {
        auto in = arrangement(c.in);
        auto out = arrangement(c.out);
        EXPECT_EQ(dispatch(Vst2::effSetSpeakerArrangement, 0,
                           reinterpret_cast<Vst2::VstIntPtr>(&in), &out),
                  c.accepted)
            << c.in << " -> " << c.out;
    }

    Vst2::VstSpeakerArrangement* in = nullptr;
    Vst2::VstSpeakerArrangement* out = nullptr;
    ASSERT_EQ(
        dispatch(Vst2::effGetSpeakerArrangement, 0, reinterpret_cast<Vst2::VstIntPtr>(&in), &out),
        1);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->type, Vst2::kSpeakerArrStereo);
    EXPECT_EQ(out->numChannels, 2);
    EXPECT_EQ(out->speakers[0].type, Vst2::kSpeakerL);
    EXPECT_EQ(out->speakers[1].type, Vst2::kSpeakerR);
}

// A block with a short message and a sysex dump, the two kinds of VST2 event, after a few
// silent blocks that let the start-up fades open: the audio comes back as the chain makes it of
// the input without any MIDI, which is its closed form (ChainModel.h: the Ambrelo, at REVERB MIX
// 0.2, gives nothing yet for 256 samples after silence), and as the processor made in-process
// gives it; so the events neither stop nor change the processing. No event comes back, as MIDI
// goes out only as thru, which is off.
TEST_F(Vst2Module, ProcessesABlockWithMidi)
{
    constexpr int block = 256;
    constexpr int silentBlocks = 4;
    juce::AudioBuffer<float> buffer(2, block);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample(ch, i, 0.5f * std::sin(0.05f * static_cast<float>(i + 7 * ch)));
    const juce::AudioBuffer<float> input(buffer);
    juce::AudioBuffer<float> silence(2, block);
    juce::MidiBuffer none;
    const auto openUp = [&](juce::AudioProcessor& p)
    {
        p.prepareToPlay(44100.0, block);
        for (int b = 0; b < silentBlocks; ++b)
        {
            silence.clear();
            p.processBlock(silence, none);
        }
    };

    openUp(*plugin);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 10);
    const juce::uint8 sysex[] = {0x7d, 0x01, 0x02, 0x03, 0x04, 0x05};
    midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof(sysex)), 20);
    plugin->processBlock(buffer, midi);
    plugin->releaseResources();
    EXPECT_TRUE(midi.isEmpty()) << midi.getNumEvents() << " events came back";
    EXPECT_EQ(hostkit::measure(buffer).nonFinite, 0);
    EXPECT_LT(e2e::distanceDb(buffer, e2e::builtInChainSound(input, 44100.0, {}), 0), -60.0);

    VexoAudioProcessor reference;
    openUp(reference);
    juce::AudioBuffer<float> expected(input);
    reference.processBlock(expected, none);
    EXPECT_LT(e2etest::largestDifference(buffer, expected), 1e-5);
}

} // namespace
