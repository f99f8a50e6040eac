// SHIFT LFO's shape in the host's saved state, through the built VST3. The shape is drawn the way
// the editor draws it (its shape command, through the command exchange of an in-process
// processor); the state that processor saves is handed to the loaded plug-in as a host restoring
// a project hands it over. A state saved before SHIFT LFO had its preset slot still loads: the
// other generators take their values, SHIFT LFO keeps the shape it has. JUCE is initialised by
// the environment of PluginHostTest.cpp.

#include "tests/e2e/Vst3State.h"
#include "tests/plugin/editorcommands/CommandFixture.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kShiftLfoLabel = "SHIFT LFO";
constexpr const char* kShiftLfoTag = "PR8";  // preset slot 7
constexpr const char* kFreezeMixTag = "PR2"; // preset slot 1

std::unique_ptr<juce::XmlElement> presetData(const juce::MemoryBlock& chunk)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), int(chunk.getSize()));
    if (xml == nullptr || xml->getChildByName("Preset_Data") == nullptr)
        return nullptr;
    return std::make_unique<juce::XmlElement>(*xml->getChildByName("Preset_Data"));
}

// The shapes a state holds for SHIFT LFO, as text (empty when it holds none).
juce::String shiftLfoShapes(const juce::MemoryBlock& chunk)
{
    const auto data = presetData(chunk);
    const juce::XmlElement* pr = data != nullptr ? data->getChildByName(kShiftLfoTag) : nullptr;
    const juce::XmlElement* shapes = pr != nullptr ? pr->getChildByName("all_shapes") : nullptr;
    return shapes != nullptr ? shapes->toString(juce::XmlElement::TextFormat().singleLine()) : "";
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    juce::String error;
    auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), 44100.0, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

class ShiftLfoState : public commandtest::CommandFixture
{
protected:
    // The state of an instance whose SHIFT LFO was redrawn as a flat line near the top, in
    // place of the content's sweep.
    juce::MemoryBlock drawnState()
    {
        int index = -1;
        const ShapeGenerator* listed = root().findListedGeneratorByLabel(kShiftLfoLabel, index);
        EXPECT_NE(listed, nullptr);
        if (listed == nullptr)
            return {};
        const ShapeGeneratorData& d = listed->data;
        ShapeGenerator* lfo =
            root().findGeneratorOrUnitParameter(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
        EXPECT_NE(lfo, nullptr);
        if (lfo == nullptr)
            return {};
        Shape flat = Shape::makeDefault();
        flat.segments.front().y0 = flat.segments.front().y1 = 0.9f;
        send(CommandId::setShape, addressOf(*lfo), 0, 0, 0.0f,
             shapePayload(std::make_unique<Shape>(flat)));
        exchange();
        drain();
        EXPECT_TRUE(lfo->library.front()->sameCurve(flat)) << "the command drew the shape";
        juce::MemoryBlock chunk;
        processor.getStateInformation(chunk);
        return chunk;
    }
};

TEST_F(ShiftLfoState, ADrawnShapeComesBackFromTheHostsState)
{
    const juce::MemoryBlock drawn = drawnState();
    auto plugin = loadVst3();
    ASSERT_NE(plugin, nullptr);
    const juce::MemoryBlock fresh = e2etest::componentState(*plugin);
    ASSERT_NE(shiftLfoShapes(drawn), "") << "the state holds SHIFT LFO";
    ASSERT_NE(shiftLfoShapes(drawn), shiftLfoShapes(fresh))
        << "the drawn shape is not the content's";

    e2etest::setComponentState(*plugin, drawn);
    EXPECT_EQ(e2etest::componentState(*plugin), drawn);
}

TEST_F(ShiftLfoState, AStateWithoutItsSlotLoadsTheRestAndLeavesItsShape)
{
    const juce::MemoryBlock drawn = drawnState();
    auto plugin = loadVst3();
    ASSERT_NE(plugin, nullptr);
    e2etest::setComponentState(*plugin, drawn);

    // The state as a version before the slot saved it, with FREEZE MIX at 0.7.
    auto data = presetData(drawn);
    ASSERT_NE(data, nullptr);
    data->removeChildElement(data->getChildByName(kShiftLfoTag), true);
    ASSERT_NE(data->getChildByName(kFreezeMixTag), nullptr);
    data->getChildByName(kFreezeMixTag)->setAttribute("PA", 70000);
    juce::XmlElement preset("PRESET");
    preset.addChildElement(new juce::XmlElement(*data));
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary(preset, old);

    e2etest::setComponentState(*plugin, old);
    EXPECT_FLOAT_EQ(hostkit::findParameter(*plugin, "FREEZE MIX")->getValue(), 0.7f);
    EXPECT_EQ(shiftLfoShapes(e2etest::componentState(*plugin)), shiftLfoShapes(drawn));

    const auto voice = hostkit::makeDemoVoice(44100.0, 0.5, 2);
    juce::AudioBuffer<float> out;
    juce::String error;
    ASSERT_TRUE(hostkit::render(*plugin, voice, out, {}, error)) << error;
    EXPECT_EQ(hostkit::measure(out).nonFinite, 0);
    EXPECT_GT(hostkit::measure(out).rms, 0.001);
}

} // namespace
