// What the main view shows of the built-in chain: the display list that reply 510 carries.

#include "plugin/VexoAudioProcessor.h"

#include "engine/shapes/ShapeGenerator.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/NodeViewState.h"
#include "plugin/params/ParamMapEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{

constexpr int kindShapePanel = 9;
constexpr int kindModulatedPanel = 10;
constexpr int kindKnob = 17;
constexpr int kindSwitch = 23;

// FREEZE as a latching switch and the six other host controls as knobs, each bound to the host
// parameter of its name; the spectrum panel of the first unit; one panel for the LFO on the
// frequency shift, carrying its curve; nothing else.
TEST(BuiltInView, ListsTheSwitchTheKnobsTheSpectrumAndTheModulatedControl)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    EngineNode& root = *processor.root;
    std::map<std::string, int> kinds;
    for (ShapeGenerator* g : *root.listedGenerators)
    {
        const ShapeGeneratorData& d = g->data;
        if (d.ID_LV < 0)
            continue; // the skin's built-ins
        auto view = std::make_unique<NodeViewState>();
        view->fill(g, 1.0f);
        const std::string label = d.SG_FINAL_LABEL;
        kinds[label.substr(0, label.find(':'))] = view->viewKind;
        if (d.SG_VPG[VEXO_VPG_VST] != -1)
        {
            ASSERT_GE(view->hostPosition, 0) << label;
            const ParamMapEntry& e = *(*root.hostParameters)[size_t(view->hostPosition)];
            EXPECT_EQ(label.rfind(std::string("+") + e.name + ":", 0), 0u) << label;
        }
        if (label.find(":FFTVISUAL") != std::string::npos)
        {
            EXPECT_EQ(d.ID_LV, 1) << "the first unit's";
        }
        if (view->viewKind == kindSwitch)
        {
            EXPECT_GT(d.FFX_PARAM[13], 0.5f) << "latching";
        }
        if (view->viewKind == kindModulatedPanel)
        {
            ASSERT_NE(view->shape, nullptr);
            EXPECT_GT(view->shape->segments.size(), 1u);
        }
    }
    const std::map<std::string, int> expected = {
        {"+FREEZE", kindSwitch},          {"+FREEZE GAIN", kindKnob},
        {"+FREEZE MIX", kindKnob},        {"+INPUT LEVEL", kindKnob},
        {"+REVERB MIX", kindKnob},        {"+DELAY MIX", kindKnob},
        {"+OUTPUT LEVEL", kindKnob},      {"SPECTRUM", kindShapePanel},
        {"SHIFT LFO", kindModulatedPanel}};
    EXPECT_EQ(kinds, expected);
}

} // namespace
