// Content updates a hostile or careless sender could drop in the update folder, through the
// real VST3: what the bounded reader refuses leaves the built-in chain running, and counts build
// nothing past the last element present. JUCE is initialised by the environment of
// PluginHostTest.cpp.

#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 44100.0;

// The demo voice through the VST3 in a fresh application-data root whose update folder holds
// the definition `runs` (none: the built-in definition).
juce::AudioBuffer<float> render(const std::vector<hostkit::TextRun>& runs)
{
    const hostkit::AppDataRoot root({}, true);
    juce::String error;
    if (!runs.empty())
    {
        EXPECT_NE(hostkit::installRawContentUpdate(root.folder(), runs, error), juce::File())
            << error;
    }

    const auto input = hostkit::makeDemoVoice(kRate, 0.5, 2);
    juce::AudioBuffer<float> output;
    auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), kRate, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin != nullptr)
    {
        EXPECT_TRUE(hostkit::render(*plugin, input, output, {}, error)) << error;
    }
    return output;
}

float maxDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;
    float worst = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const float d = std::abs(a.getSample(c, i) - b.getSample(c, i));
            if (!(d <= worst))
                worst = d; // NaN counts as the largest
        }
    return worst;
}

const juce::AudioBuffer<float>& builtInOutput()
{
    static const auto out = render({});
    return out;
}

// A definition body with the given chain, in the compact form.
std::vector<hostkit::TextRun> definition(const std::string& chain)
{
    return {{"<XKZ><ALL_FX><PGUI SHO=\"1\"/><FXC>" + chain + "</FXC></ALL_FX></XKZ>"}};
}

enum class Expect
{
    builtInChain, // refused: the built-in chain runs
    noUnit,       // read, and no unit was built: the voice passes untouched
};

struct HostileCase
{
    const char* name;
    std::vector<hostkit::TextRun> runs;
    Expect expect;
};

// Each refused text would otherwise be read as a definition with an empty chain.
std::vector<hostkit::TextRun> nestedInside(int levels)
{
    return {{"<XKZ><ALL_FX><PGUI SHO=\"1\"/><FXC><FXCHAIN A=\"0\"/></FXC>"},
            {"<a>", levels},
            {"</a>", levels},
            {"</ALL_FX></XKZ>"}};
}

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileContent : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileContent, LeavesAWorkingChain)
{
    const auto out = render(GetParam().runs);
    ASSERT_EQ(out.getNumSamples(), builtInOutput().getNumSamples());
    if (GetParam().expect == Expect::builtInChain)
    {
        EXPECT_EQ(maxDifference(out, builtInOutput()), 0.0f);
    }
    else
    {
        // The start-up fade mixes the input with itself: rounding only.
        const auto input = hostkit::makeDemoVoice(kRate, 0.5, 2);
        EXPECT_LT(maxDifference(out, input), 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Updates, HostileContent,
    ::testing::Values(
        HostileCase{"Nested10000", nestedInside(10000), Expect::builtInChain},
        HostileCase{"Nested100000", nestedInside(100000), Expect::builtInChain},
        HostileCase{"Attribute150MiB",
                    {{"<XKZ><ALL_FX><PGUI SHO=\"1\" H=\""},
                     {std::string(1 << 20, 'x'), 150},
                     {"\"/><FXC><FXCHAIN A=\"0\"/></FXC></ALL_FX></XKZ>"}},
                    Expect::builtInChain},
        HostileCase{"EmptyElements2000000",
                    {{"<XKZ><ALL_FX><PGUI SHO=\"1\"/><FXC><FXCHAIN A=\"0\"/></FXC>"},
                     {"<a/>", 2000000},
                     {"</ALL_FX></XKZ>"}},
                    Expect::builtInChain},
        HostileCase{"CountWithoutElements", definition("<FXCHAIN A=\"2147483647\"/>"),
                    Expect::noUnit},
        HostileCase{"NegativeCount", definition("<FXCHAIN A=\"-5\"/>"), Expect::noUnit},
        HostileCase{"LongKeysCount",
                    {{"<XKZ><ALL_FX><PGUI/><FXC><FXCHAIN FXCHAIN_size=\"2147483647\"/></FXC>"
                      "</ALL_FX></XKZ>"}},
                    Expect::noUnit}),
    [](const auto& info) { return std::string(info.param.name); });

// A gap inside the list gets the unit built from no element, the same unit as an element
// without attributes; units of type 14 pass the audio untouched, so the gap's unit is heard.
TEST(HostileContentGap, GapInsideTheListGetsTheDefaultUnit)
{
    const auto gap =
        render(definition("<FXCHAIN A=\"3\"><FX0 D=\"14\"/><FX2 D=\"14\"/></FXCHAIN>"));
    const auto explicitUnit =
        render(definition("<FXCHAIN A=\"3\"><FX0 D=\"14\"/><FX1/><FX2 D=\"14\"/></FXCHAIN>"));
    const auto input = hostkit::makeDemoVoice(kRate, 0.5, 2);
    EXPECT_EQ(maxDifference(gap, explicitUnit), 0.0f);
    EXPECT_GT(maxDifference(gap, input), 0.01f) << "the gap's unit was not built";
}

} // namespace
