// The host parameters of the built-in content definition as a host sees them through the real
// VST3 and VST2: names, kinds, value texts and the identifiers that host projects store
// automation against. JUCE is initialised by the environment of PluginHostTest.cpp.

#include "plugin/VexoAudioProcessor.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

namespace
{

struct Expected
{
    const char* name;
    int steps; // 0: continuous
    // The VST3 wrapper's parameter id: the hash of the identifier ("0" to "6", the host slots)
    // with the top bit cleared.
    const char* vst3Id;
};

// In host order: the content definition's host slots 0 to 6.
const Expected builtIn[] = {{"FREEZE", 2, "48"},      {"FREEZE MIX", 0, "49"},
                            {"FREEZE GAIN", 0, "50"}, {"REVERB MIX", 0, "51"},
                            {"DELAY MIX", 0, "52"},   {"INPUT LEVEL", 0, "53"},
                            {"OUTPUT LEVEL", 0, "54"}};

std::unique_ptr<juce::AudioPluginInstance> load(const char* path)
{
    juce::String error;
    auto plugin = hostkit::loadPlugin(juce::File(path), 44100.0, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

// Identifiers pinned: a change here breaks the automation saved in host projects.
TEST(HostParametersVst3, ListNamesKindsAndIdentifiers)
{
    auto plugin = load(CORVANE_VST3_PATH);
    ASSERT_NE(plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_GE(params.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getName(1024), builtIn[i].name);
        EXPECT_EQ(p->getParameterID(), builtIn[i].vst3Id);
        EXPECT_EQ(p->isDiscrete(), builtIn[i].steps > 0);
        if (builtIn[i].steps > 0)
        {
            EXPECT_EQ(p->getNumSteps(), builtIn[i].steps);
        }
        EXPECT_TRUE(p->isAutomatable());
    }
    // What the wrapper adds follows our own parameters.
    EXPECT_EQ(params[7]->getName(1024), "Bypass");
}

TEST(HostParametersVst2, ListNamesAndIndexIdentifiers)
{
    auto plugin = load(CORVANE_VST2_PATH);
    ASSERT_NE(plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ(params.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getName(1024), builtIn[i].name);
        // VST2 hosts know a parameter by its index alone.
        EXPECT_EQ(p->getParameterID(), juce::String(i));
    }
}

// The value texts of the loaded plug-ins are those of the processor they wrap, at both ends and
// in the middle; a few are pinned as the user reads them.
TEST(HostParameters, ValueTextsAreTheProcessorsOwn)
{
    VexoAudioProcessor reference;
    const auto& ours = reference.getParameters();
    ASSERT_EQ(ours.size(), 7);
    EXPECT_EQ(ours[0]->getText(0.0f, 1024), "Off");
    EXPECT_EQ(ours[0]->getText(1.0f, 1024), "On");
    EXPECT_EQ(ours[1]->getText(0.5f, 1024), "50.0 %");

    auto vst3 = load(CORVANE_VST3_PATH);
    auto vst2 = load(CORVANE_VST2_PATH);
    ASSERT_NE(vst3, nullptr);
    ASSERT_NE(vst2, nullptr);
    for (int i = 0; i < 7; ++i)
        for (const float v : {0.0f, 0.25f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(juce::String(i) + " at " + juce::String(v));
            const juce::String expected = ours[i]->getText(v, 1024);
            EXPECT_EQ(vst3->getParameters()[i]->getText(v, 1024), expected);
            // A VST2 host can only ask for the text of the current value.
            auto* p2 = vst2->getParameters()[i];
            p2->setValue(v);
            EXPECT_EQ(p2->getCurrentValueAsText(), expected);
        }
}

} // namespace
