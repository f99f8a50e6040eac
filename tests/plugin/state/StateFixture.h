// A processor on the built-in definition, no audio running (so handed-over work is applied at
// once), with access to its preset-bearing generators by name, and the state compared element
// by element. Shared by the state and preset-file tests.
#pragma once

#include "engine/shapes/ShapeGenerator.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/state/EngineState.h"

#include <gtest/gtest.h>

#include <memory>

namespace statetest
{

class StateFixture : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    EngineNode& root = *processor.root;

    // The display-list entry of a preset-bearing generator, and its live twin.
    ShapeGenerator& listed(const char* name)
    {
        for (ShapeGenerator* g : *root.listedGenerators)
            if (g != nullptr && !g->data.excluded && juce::String(g->data.SG_NAME) == name)
                return *g;
        ADD_FAILURE() << "no listed generator " << name;
        return *root.listedGenerators->front();
    }
    int listedIndex(const char* name)
    {
        for (size_t i = 0; i < root.listedGenerators->size(); ++i)
            if (&listed(name) == (*root.listedGenerators)[i])
                return int(i);
        return -1;
    }
    ShapeGenerator& live(const char* name)
    {
        const ShapeGeneratorData& d = listed(name).data;
        ShapeGenerator* g = root.findGeneratorOrUnitParameter(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
        EXPECT_NE(g, nullptr) << name;
        return *g;
    }
    float position(const char* name) { return live(name).data.SG_GUI_POS_CURRENT_IN; }
    void setPosition(const char* name, float v)
    {
        live(name).data.SG_GUI_POS_CURRENT_IN = v;
        listed(name).data.SG_GUI_POS_CURRENT_IN = v;
    }

    // The state as a preset file holds it.
    std::unique_ptr<juce::XmlElement> state()
    {
        auto xml = std::make_unique<juce::XmlElement>("PRESET");
        root.writeStateXml(*xml, 0, false);
        return xml;
    }

    // The ids of the replies queued on the root since the last call.
    std::vector<int32_t> takeReplies()
    {
        CommandBatch batch;
        root.moveCommandsTo(batch);
        std::vector<int32_t> ids;
        for (PostedCommand* c : batch)
        {
            ids.push_back(c->id);
            deletePostedCommand(c);
        }
        return ids;
    }
};

// Element by element, attributes included (their order too, as written).
inline ::testing::AssertionResult sameState(const juce::XmlElement& a, const juce::XmlElement& b)
{
    const juce::String ta = a.toString(juce::XmlElement::TextFormat().singleLine());
    const juce::String tb = b.toString(juce::XmlElement::TextFormat().singleLine());
    if (ta == tb)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ta << "\n  differs from\n" << tb;
}

} // namespace statetest
