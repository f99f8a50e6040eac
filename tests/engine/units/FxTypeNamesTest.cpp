/*
 * Checks getEffectTypeName, which writes into the caller's string: sampled ids give their fixed
 * names, with "--" at 19, 40 and 59, and ids outside 0 to 91 leave the string as it was.
 */
#include "engine/units/FxTypeNames.h"

#include <gtest/gtest.h>

TEST(FxTypeNames, NamesOfTheIds)
{
    struct Case
    {
        int id;
        const char* name;
    } const cases[] = {
        {0, "Delay"},
        {12, "Noise Bleach"},
        {18, "BROM VC"},
        {19, "--"},
        {40, "--"},
        {59, "--"},
        {60, "WOX Color Me"},
        {62, "WOX Delay"},
        {77, "WOX Noise Bleach"},
        {90, "WOX Velvet Freeze"},
        {91, "WOX Freeze Machine"},
    };
    for (const Case& c : cases)
    {
        juce::String out;
        getEffectTypeName(out, c.id);
        EXPECT_EQ(out, juce::String(c.name)) << c.id;
    }
}

TEST(FxTypeNames, IdsOutOfRangeLeaveTheText)
{
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int.
    for (const int id : {92, 1000, -1, -2147483647 - 1})
    {
        juce::String empty;
        getEffectTypeName(empty, id);
        EXPECT_TRUE(empty.isEmpty()) << id;
        juce::String held("WOX Phaser");
        getEffectTypeName(held, id);
        EXPECT_EQ(held, juce::String("WOX Phaser")) << id;
    }
    // Text already held is replaced, not appended to.
    juce::String replaced("WOX Phaser");
    getEffectTypeName(replaced, 1);
    EXPECT_EQ(replaced, juce::String("Filter"));
}
