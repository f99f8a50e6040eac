/*
 * Checks how an effect parameter becomes text: the effect type picks a descriptor, the descriptor
 * yields value and unit, and the two are joined in a buffer of fixed size. A call with a null
 * buffer returns the parameter count, which the tests also use as a loop bound, and a failed call
 * returns -1. The last test prepares the descriptors first and then requires that formatting
 * allocates nothing.
 */
#include "plugin/params/FxParameterText.h"

#include "dsp/framework/piapi/PluginDescInterface.h"
#include "plugin/params/ParameterText.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace
{

// A known text put into the buffer beforehand, so that a failed call which wrote to it would show.
constexpr const char* untouched = "untouched";

struct Buffer
{
    char text[fxtext::textBufferSize];
    Buffer() { std::strcpy(text, untouched); }
};

} // namespace

// The dispatch from effect type to descriptor, checked through each descriptor's own identity.
TEST(FxParameterText, OneDescriptorPerType)
{
    // In order of type, since the loop looks ids up by t - firstFxType. A new type needs its id at
    // the matching place.
    const char* ids[] = {"colorme",     "compex",  "delay1",      "dclip",         "dist3",
                         "distapf",     "dist2",   "distpwm",     "distpwm2",      "dist1",
                         "dtone1",      "flancho", "freeverb",    "freqshift1",    "harmotremo",
                         "hypercomb",   "moog1",   "noisebleach", "noisechlorine", "phaser1",
                         "phaser2",     "psh1",    "smood",       "spkemu1",       "lpfs",
                         "tremolo1",    "wah1",    "wah2",        "platitude",     "specfreeze",
                         "velvetfreeze"};
    // Stops the build when the table and the type range differ in length, so the loop cannot read
    // past the table.
    static_assert(std::size(ids) == fxtext::lastFxType - fxtext::firstFxType + 1);
    for (int t = fxtext::firstFxType; t <= fxtext::lastFxType; ++t)
    {
        const auto* desc = fxtext::findFxDescriptor(t);
        ASSERT_NE(desc, nullptr) << t;
        EXPECT_EQ(desc->getInfo().id, ids[t - fxtext::firstFxType]) << t;
        // With a null buffer the index and value are not used for a text; the answer is the number
        // of parameters.
        EXPECT_EQ(formatFxParameterText(t, 0, 0, 0, nullptr), desc->getNbrParam(0)) << t;
    }
    // Includes the direct neighbours of the range, 59 and 91, along with a negative and a far too
    // large type.
    for (const int t : {0, 18, 59, 91, -1, 1000})
        EXPECT_EQ(fxtext::findFxDescriptor(t), nullptr) << t;
}

TEST(FxParameterText, FailuresLeaveTheBuffer)
{
    const struct
    {
        int type;
        // Type 89 has 14 parameters, so 13 is its last valid index; 14 and -1 lie just outside.
        // The first three rows fail by type and the others by index.
        int index;
    } cases[] = {{91, 0}, {59, 0}, {0, 0}, {89, 14}, {89, -1}, {90, 13}, {60, 100}};
    for (const auto& c : cases)
    {
        Buffer b;
        EXPECT_EQ(formatFxParameterText(c.type, c.index, 0.5f, 0, b.text), -1)
            << c.type << " " << c.index;
        EXPECT_STREQ(b.text, untouched);
    }
}

TEST(FxParameterText, ValueThenUnit)
{
    const struct
    {
        int type;
        int index;
        float x;
        // Expected bytes, with the value's leading blanks kept. Degree and multiplication signs
        // are two bytes each in UTF-8. The 4 after the multiplication sign is a literal of its
        // own, because a hex escape would otherwise take it as another digit.
        const char* text;
    } cases[] = {
        {89, 13, 1, "16bins"}, // the last parameter of the spectral freeze
        {89, 1, 0.8f, " +0.0dB"},
        {62, 2, 1, "4000.0ms"},
        {79, 6, 0.5f, "180\xC2\xB0"},
        {81, 0, 1, "+12.00%"},
        {61, 0, 0, "1:4.0"},   // no unit
        {82, 7, 0.5f, "Mid%"}, // the pan text keeps its unit
        {65, 2, 1,
         "\xC3\x97"
         "4"}, // a label, no unit
        {88, 13, 0.15f, " -250cents"},
        {71, 0, 0.75f, " 10.000Hz"},
    };
    for (const auto& c : cases)
    {
        Buffer b;
        // A successful call returns the parameter count of the type, not the length of the text.
        const int n = fxtext::findFxDescriptor(c.type)->getNbrParam(0);
        EXPECT_EQ(formatFxParameterText(c.type, c.index, c.x, 0, b.text), n);
        EXPECT_STREQ(b.text, c.text) << c.type << " " << c.index;
    }
    EXPECT_EQ(formatFxParameterText(89, 13, 1, 0, nullptr), 14);
}

// At most 511 bytes of text, and never part of a character.
TEST(FxParameterText, LongTextsAreCutOnWholeCharacters)
{
    // One character of two bytes, which makes a cut in the middle of a character possible.
    const std::string degree = "\xC2\xB0";
    const struct
    {
        std::string value;
        std::string unit;
        // Counted in bytes. 509 + 2 fills the 511 exactly; 510 + 2 would need 512, so the whole
        // sign is dropped and 510 remain.
        size_t length;
    } cases[] = {
        {std::string(509, 'a'), degree, 511}, // fits exactly
        {std::string(510, 'a'), degree, 510}, // the unit's character does not fit
        {std::string(511, 'a'), "x", 511},
        {std::string(600, 'a'), "Hz", 511},
        {std::string(510, 'a') + degree, "x", 510}, // a cut value takes no unit after it
        {"", "Hz", 2},
        {"12", "", 2},
    };
    for (const auto& c : cases)
    {
        char out[fxtext::textBufferSize];
        fxtext::joinValueAndUnit(out, c.value.c_str(), c.unit.c_str());
        const std::string got = out;
        EXPECT_EQ(got.size(), c.length);
        // What is left must be an unchanged beginning of value plus unit. In the row with the cut
        // value this also shows that the x did not slip into the free byte.
        EXPECT_EQ(got, (c.value + c.unit).substr(0, c.length));
    }
}

// Every descriptor is built once: after the preparation no text of any parameter builds one or
// allocates at all, and every thread sees the same descriptors.
TEST(FxParameterText, NoDescriptorIsBuiltPerCall)
{
    prepareParameterTexts();
    const auto* first = fxtext::findFxDescriptor(fxtext::firstFxType);
    const mfx::piapi::PluginDescInterface* fromThread = nullptr;
    // Joined in the same statement, so fromThread is written before it is read.
    std::thread([&] { fromThread = fxtext::findFxDescriptor(fxtext::firstFxType); }).join();
    EXPECT_EQ(fromThread, first);

    char out[fxtext::textBufferSize];
    int calls = 0;
    int expected = 0;
    // Three values are tried per parameter, so the expected number of calls is three times the sum
    // of the counts.
    for (int t = fxtext::firstFxType; t <= fxtext::lastFxType; ++t)
        expected += 3 * formatFxParameterText(t, 0, 0, 0, nullptr);
    // Counting starts after the preparation and the thread, both of which may allocate.
    testsupport::AllocCounter allocs;
    for (int t = fxtext::firstFxType; t <= fxtext::lastFxType; ++t)
        for (int i = 0; i < formatFxParameterText(t, 0, 0, 0, nullptr); ++i)
            for (const float x : {0.0f, 0.5f, 1.0f})
                calls += (formatFxParameterText(t, i, x, 0, out) > 0);
    EXPECT_EQ(allocs.count(), 0u);
    // A failure returns -1 and is not counted, so equal totals mean that each of the calls gave a
    // text.
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(fxtext::findFxDescriptor(fxtext::firstFxType), first);
}
