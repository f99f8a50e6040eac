// Content updates a hostile or careless sender could drop in the update folder, through the
// real VST3: what the bounded reader refuses leaves the built-in chain running, and counts build
// nothing past the last element present. REVERB MIX stands at 0 wherever the chain has it, so
// that what a chain must sound like is closed form (ChainModel.h). JUCE is initialised by the
// environment of PluginHostTest.cpp.

#include "tests/e2e/ChainModel.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 44100.0;

const juce::AudioBuffer<float>& voice()
{
    static const auto v = hostkit::makeDemoVoice(kRate, 0.5, 2);
    return v;
}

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

    juce::AudioBuffer<float> output;
    auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), kRate, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin != nullptr)
    {
        // The definitions written here have no generator structure, so no host parameter.
        hostkit::RenderSettings settings;
        if (hostkit::findParameter(*plugin, "REVERB MIX") != nullptr)
            settings.automation = {{"REVERB MIX", 0.0f, 0.0}};
        EXPECT_TRUE(hostkit::render(*plugin, voice(), output, settings, error)) << error;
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

// The built-in chain, which must sound as its closed form says.
const juce::AudioBuffer<float>& builtInOutput()
{
    static const auto out = render({});
    return out;
}

double distanceFromTheBuiltInChain(const juce::AudioBuffer<float>& out)
{
    return e2e::distanceDb(out, e2e::builtInChainSound(voice(), kRate, {}), e2e::settled(kRate));
}

// A definition body with the given chain, in the compact form.
std::vector<hostkit::TextRun> definition(const std::string& chain)
{
    return {{"<XKZ><ALL_FX><PGUI SHO=\"1\"/><FXC>" + chain + "</FXC></ALL_FX></XKZ>"}};
}

enum class Expect
{
    builtInChain, // refused: the built-in chain runs
    oneVolume,    // read, and only the volume of the one element present was built
    noUnit,       // read, and no unit was built: the voice passes untouched
};

// The one element of the counted cases: a volume at Level 0.5, which lowers the voice by
// 6.0 dB (its Level reads 20 log10(x) dB).
const std::string halfVolume = "<FX0 D=\"6\"><SG0 PA=\"50000\"/></FX0>";
constexpr double kHalfVolume = 0.5;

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
    ASSERT_EQ(out.getNumSamples(), voice().getNumSamples());
    switch (GetParam().expect)
    {
    case Expect::builtInChain:
        EXPECT_EQ(maxDifference(out, builtInOutput()), 0.0f);
        EXPECT_LT(distanceFromTheBuiltInChain(out), -60.0);
        break;
    case Expect::oneVolume:
    {
        juce::AudioBuffer<float> half(voice());
        half.applyGain(float(kHalfVolume));
        EXPECT_LT(e2e::distanceDb(out, half, e2e::settled(kRate)), -100.0);
        break;
    }
    case Expect::noUnit:
        // The start-up fade mixes the input with itself: rounding only.
        EXPECT_LT(maxDifference(out, voice()), 1e-6f);
        break;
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
        HostileCase{"CountPastTheElements",
                    definition("<FXCHAIN A=\"2147483647\">" + halfVolume + "</FXCHAIN>"),
                    Expect::oneVolume},
        HostileCase{"NegativeCount", definition("<FXCHAIN A=\"-5\">" + halfVolume + "</FXCHAIN>"),
                    Expect::noUnit},
        HostileCase{"LongKeysCountPastTheElements",
                    {{"<XKZ><ALL_FX><PGUI/><FXC><FXCHAIN FXCHAIN_size=\"2147483647\">"
                      "<FX0 ID_SG=\"6\"><SG0 SG_GUI_POS_CURRENT_IN=\"0.5\"/></FX0></FXCHAIN></FXC>"
                      "</ALL_FX></XKZ>"}},
                    Expect::oneVolume}),
    [](const auto& info) { return std::string(info.param.name); });

// A gap inside the list gets the unit built from no element, the same unit as an element
// without attributes: a delay at its defaults (Time 0.1, Feedback 0.2, Dry/Wet 1, Send 1), so
// the voice comes out as its echo alone. Units of type 14 pass the audio untouched.
TEST(HostileContentGap, GapInsideTheListGetsTheDefaultUnit)
{
    const auto gap =
        render(definition("<FXCHAIN A=\"3\"><FX0 D=\"14\"/><FX2 D=\"14\"/></FXCHAIN>"));
    const auto explicitUnit =
        render(definition("<FXCHAIN A=\"3\"><FX0 D=\"14\"/><FX1/><FX2 D=\"14\"/></FXCHAIN>"));
    EXPECT_EQ(maxDifference(gap, explicitUnit), 0.0f);

    e2e::DelaySettings defaults;
    defaults.dryWet = 1.0;
    const auto echo = e2e::throughDelay(voice(), kRate, defaults);
    EXPECT_LT(e2e::distanceDb(gap, echo, e2e::settled(kRate)), -60.0);
}

} // namespace
