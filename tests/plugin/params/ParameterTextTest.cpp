/*
 * Compares the texts that formatParameterText appends for a kind and a position from 0 to 1 with
 * texts written out by hand. Nearly all checks go through one helper that formats into a new
 * string, and a table holds five expected texts for every plain kind. The other tests use that
 * helper as the reference: the host callbacks and the label functions must give the same text as
 * the kind they stand for. The last test counts allocations, and needs the shared tables prepared
 * before it starts counting.
 */
#include "plugin/params/ParameterText.h"

#include "plugin/params/FxParameterText.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

std::string text(int kind, float x)
{
    // A new string on each call, because the formatter appends: a reused one would still hold the
    // text before.
    juce::String out;
    formatParameterText(out, kind, x);
    return out.toStdString();
}

// Texts of every ordinary kind at 0, 0.25, 0.5, 0.75 and 1.
struct Golden
{
    int kind;
    // Entry i belongs to the i-th position in the test's xs. Give all five: a missing one would be
    // a null pointer, which cannot be compared with a std::string.
    const char* text[5];
};

// An empty text is a real expectation: kinds 26 to 40 and 51 append nothing. The rows pin the
// curve as well as the unit. Kind 0 follows 8 s times x to the fourth, so 0.25 gives 0.03125 s,
// shown as "31 ms", and 0.75 gives "2.53 s". Kind 19 follows 20 Hz times 1024 to the power x, so
// 0.5 gives 20 x 32 = "640.0Hz".
const Golden golden[] = {
    {0, {"0 ms", "31 ms", "500 ms", "2.53 s", "8.00 s"}},
    {1, {"4 Bars", "1.33 Bar", "4th", "10th", "16th"}},
    {2, {"0.12 Hz", "4.03 Hz", "62.62 Hz", "316.49 Hz", "1000.00 Hz"}},
    {3, {"C-2", "G#0", "E3", "B5", "G8"}},
    {4, {"0 ms", "31 ms", "500 ms", "2.53 s", "8.00 s"}},
    {5, {"---", "Bar", "MZEDITOR1", "MZEDITOR3", "Futur5"}},
    {6, {"Thru", "SubIn", "Div16", "Futur18", "Futur30"}},
    {7, {"0.0 %", "25.0 %", "50.0 %", "75.0 %", "100.0 %"}},
    {8, {"-100.0 %", "-50.0 %", "0.0 %", "50.0 %", "100.0 %"}},
    {9, {"-50.0 %", "-25.0 %", "0.0 %", "25.0 %", "50.0 %"}},
    {10, {"L100.0", "L50.0", "Center", "R50.0", "R100.0"}},
    {11, {"Off", "Off", "On", "On", "On"}},
    {12, {"100.0-0.0", "100.0-50.0", "=", "50.0-100.0", "0.0-100.0"}},
    {13, {"-12.00", "-6.00", "0.00", "6.00", "12.00"}},
    {14, {"-inf.", "-12.0 dB", "-6.0 dB", "-2.5 dB", "0.0 dB"}},
    {15, {"Sin 1", "FM 5", "Ell 2", "Squ 2", "Pul 4"}},
    {16, {"1.0ms", "2000.8ms", "4000.5ms", "6000.2ms", "8000.0ms"}},
    {17, {"Off", "WS 4", "WS 8", "WS 12", "WS 16"}},
    {18, {"Unused", "Unused", "Unused", "Unused", "Unused"}},
    {19, {"20.0Hz", "113.1Hz", "640.0Hz", "3620.4Hz", "20480.0Hz"}},
    {20, {"25.0Hz", "768.8Hz", "1512.5Hz", "2256.2Hz", "3000.0Hz"}},
    {21, {"50.0ms", "1287.5ms", "2525.0ms", "3762.5ms", "5000.0ms"}},
    {22, {"2 Formants", "2 Formants", "3 Formants", "3 Formants", "3 Formants"}},
    {23, {"i", "\xC3\xA8", "eu", "ou", "o"}},
    {24, {"Call", "GD", "GD", "G&A", "G&A"}},
    {25, {"LP4", "BP2", "HP2", "N2X", "ENV"}},
    {26, {"", "", "", "", ""}},
    {27, {"", "", "", "", ""}},
    {28, {"", "", "", "", ""}},
    {29, {"", "", "", "", ""}},
    {30, {"", "", "", "", ""}},
    {31, {"", "", "", "", ""}},
    {32, {"", "", "", "", ""}},
    {33, {"", "", "", "", ""}},
    {34, {"", "", "", "", ""}},
    {35, {"", "", "", "", ""}},
    {36, {"", "", "", "", ""}},
    {37, {"", "", "", "", ""}},
    {38, {"", "", "", "", ""}},
    {39, {"", "", "", "", ""}},
    {40, {"", "", "", "", ""}},
    {41, {"100.0-0.0", "75.0-25.0", "=", "25.0-75.0", "0.0-100.0"}},
    {42, {"100.0-0.0", "50.0-50.0", "=", "13.4-86.6", "0.0-100.0"}},
    {43, {"Off", "x25.8", "x50.5", "x75.2", "x100.0"}},
    {44, {"Off", "x3.2", "x5.5", "x7.8", "x10.0"}},
    {45, {"-24.00", "-12.00", "0.00", "12.00", "24.00"}},
    {46, {"-36.00", "-18.00", "0.00", "18.00", "36.00"}},
    {47, {"0.0 %", "25.0 %", "50.0 %", "75.0 %", "100.0 %"}},
    {48, {"BEND OFF", "BEND 2", "BEND 4", "BEND 6", "BEND 8"}},
    {49, {"-48.00", "-24.00", "0.00", "24.00", "48.00"}},
    {50, {"Off", "Pent.2", "Enigma", "Harm m", "Chromat"}},
    {51, {"", "", "", "", ""}},
    {52, {"OFF", "OFF", "ON", "ON", "ON"}},
    {53, {"OFF", "RING-12", "FLUX", "OSC", "OSC-12"}},
    {54, {"OFF/OFF", "FLUX/RING", "OFF/FLUX-", "OSC/FLUX-", "OSC-/OSC"}},
    {55, {"x16", "x16", "x16", "x16", "x16"}},
    {56,
     {"Phobetor\nPhaser / NA", "Jebus\nReverb / Phaser", "Hamarik\nFreqshifter / NA",
      "Magor\nDiode / Phaser", "Teber\nReverb / Diode"}},
    {57, {"Off", "4", "16", "48", "Points"}},
    {58, {"-48.00 dB", "-24.00 dB", "0.00 dB", "24.00 dB", "48.00 dB"}},
    {59, {"20.0Hz", "59.0Hz", "643.8Hz", "3177.7Hz", "10000.0Hz"}},
    {60, {"-6.0 dB", "-3.0 dB", "0.0 dB", "3.0 dB", "6.0 dB"}},
    {61, {"1", "5", "9", "12", "16"}},
    {62, {"1", "5", "9", "12", "16"}},
    {63, {"Off", "3", "5", "8", "10"}},
    {64, {"0 ms", "500 ms", "1000 ms", "1500 ms", "2000 ms"}},
    {65, {"-24.0 dB", "-12.0 dB", "0.0 dB", "12.0 dB", "24.0 dB"}},
    {66, {"-40.0 dB", "-20.0 dB", "0.0 dB", "7.5 dB", "15.0 dB"}},
    {67, {"0.0 dB", "4.5 dB", "9.0 dB", "13.5 dB", "18.0 dB"}},
    {68, {"OFF", "4", "8", "11", "15"}},
    {69, {"-inf.", "-24.1 dB", "-12.0 dB", "-5.0 dB", "0.0 dB"}},
    {70, {"1", "26", "50", "75", "100"}},
    {71, {"3", "4", "5", "5", "6"}},
    {72, {"0", "1", "3", "4", "5"}},
    {73, {"0", "6", "12", "17", "23"}},
    {74, {"0", "30", "60", "89", "119"}},
    {75, {"0", "180", "360", "539", "719"}},
    {76, {"LPF", "LP2", "HP4", "N2X", "VW2"}},
    {77, {"FLUX", "RING", "F.S.", "COMB", "PWM"}},
    {78, {"-1.00", "-0.50", "0.00", "0.50", "1.00"}},
    {79, {"0.0 ms", "4.0 s", "8.0 s", "12.0 s", "16.0 s"}},
    {80, {"-96.00 dB", "-12.04 dB", "-6.02 dB", "-2.50 dB", "0.00 dB"}},
    {81, {"0", "2", "5", "7", "9"}},
    {82, {"0", "1", "2", "3", "4"}},
    {83, {"DLY SYNC", "F.BPF", "F.MG N2X", "M.F.SH", "V.TREM H"}},
    {84, {"SIN 1", "SAW 1", "TRI 1", "PLS 1", "OTH 1"}},
    {85, {"PWM", "MIR Q", "REP 5", "SQR UP", "CLIP DW"}},
};

} // namespace

TEST(ParameterText, EveryKindAtFivePoints)
{
    // A kind added without a row stops the build here. Only the number of rows is checked, not
    // that each kind has exactly one.
    static_assert(std::size(golden) == paramtext::nbrKinds);
    // All five are exact as floats, so no rounding of the input can shift a text.
    const float xs[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Golden& g : golden)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(text(g.kind, xs[i]), g.text[i]) << "kind " << g.kind << " at " << xs[i];
}

// The cases worked out by hand from the definitions of the kinds.
TEST(ParameterText, WorkedCases)
{
    // Fractions address one entry of a list: 60 / 127 is note 60 of 0 to 127, five octaves above
    // "C-2" and so "C3", and 6 / 9 is index 6 of ten. Other rows sit at edges: 0.495 would be L1.0
    // by the scale of kind 10 but still reads "Center", 1e-6 is already "x1.0" because only the
    // very bottom is "Off", and 90 lies past the last plain kind.
    struct Case
    {
        int kind;
        float x;
        const char* text;
    } const cases[] = {
        {1, 0, "4 Bars"},
        {1, 0.5f, "4th"},
        {1, 1, "16th"},
        {3, 0, "C-2"},
        {3, 60.0f / 127, "C3"},
        {3, 1, "G8"},
        {10, 0.495f, "Center"},
        {10, 0.25f, "L50.0"},
        {12, 0.5f, "="},
        {12, 0, "100.0-0.0"},
        {12, 1, "0.0-100.0"},
        {12, 0.25f, "100.0-50.0"},
        {41, 0.25f, "75.0-25.0"},
        {14, 0, "-inf."},
        {14, 1, "0.0 dB"},
        {16, 0, "1.0ms"},
        {64, 0.5f, "1000 ms"},
        {64, 0.1234f, "246.8 ms"},
        {0, 1, "8.00 s"},
        {0, 0, "0 ms"},
        {0, 0.1f, "0.800 ms"}, // below 5 ms: microsecond steps
        {43, 0, "Off"},
        {43, 1e-6f, "x1.0"},
        {52, 0.49f, "OFF"},
        {52, 0.5f, "ON"},
        {23, 6.0f / 9, "\xC5\x93"},
        {56, 26.0f / 29, "Sullun\nDiode/ Freqshifter"},
        {84, 0, "SIN 1"},
        {30, 0.5f, ""},
        {51, 0.5f, ""},
        {90, 0.5f, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.kind, c.x), c.text) << "kind " << c.kind << " at " << c.x;
}

TEST(ParameterText, EffectParameterCodes)
{
    // 10000 + 100 x (type - 60) + index
    char buffer[fxtext::textBufferSize];
    // The code for type 89, index 12 is 10000 + 100 x 29 + 12 = 12912, used below. The 14 is not
    // the text's length, which is six characters. An ASSERT, since the buffer holds nothing
    // readable until this call has filled it.
    ASSERT_EQ(formatFxParameterText(89, 12, 0.5f, 0, buffer), 14);
    EXPECT_EQ(text(12912, 0.5f), buffer);
    EXPECT_EQ(text(12912, 0.5f), " 50.0%");
    EXPECT_EQ(text(11602, 0), "   20.0Hz"); // cutoff of the ladder filter

    // By the same formula 10014 is type 60, index 14, and 13100 is type 91, index 0. 9999 lies
    // just below the effect codes and 86 just above the plain kinds. Each must leave the string
    // empty.
    for (const int kind : {10014, 13100, 13150, 9999, 86, -1})
        EXPECT_EQ(text(kind, 0.5f), "") << kind;
}

TEST(ParameterText, AppendsToTheText)
{
    juce::String out("Gain: ");
    formatParameterText(out, 7, 0.5f);
    EXPECT_EQ(out, juce::String("Gain: 50.0 %"));
    // Kind 40 has no text, so what the string already holds must survive untouched.
    formatParameterText(out, 40, 0.5f);
    EXPECT_EQ(out, juce::String("Gain: 50.0 %"));
}

TEST(ParameterText, HostCallbacksScaleAndClamp)
{
    // Callbacks take the host's 0 to 100, not 0 to 1: 150 is held at 100 and -5 at 0.
    EXPECT_EQ(kindTextCallbacks[7](150, 0), juce::String("100.0 %"));
    EXPECT_EQ(kindTextCallbacks[7](-5, 0), juce::String("0.0 %"));
    // NaN compares false with everything, so a simple pair of range tests would let it through; it
    // must come out as 0.
    EXPECT_EQ(kindTextCallbacks[7](std::numeric_limits<float>::quiet_NaN(), 0),
              juce::String("0.0 %"));
    EXPECT_EQ(kindTextCallbacks[3](100, 16), juce::String("G8"));
    // Ties index k of the callback array to kind k: an entry out of order would show another
    // kind's text. 25 on the host's scale is 0.25 here.
    for (int k = 0; k < paramtext::nbrKinds; ++k)
        EXPECT_EQ(kindTextCallbacks[size_t(k)](25, 0).toStdString(), text(k, 0.25f)) << k;
}

TEST(ParameterText, LabelFunctions)
{
    juce::String note;
    formatMidiNoteName(note, 1);
    // -1 is no note and adds nothing, so the joined result is "C#-2" followed directly by "G8".
    formatMidiNoteName(note, -1);
    formatMidiNoteName(note, 127);
    EXPECT_EQ(note, juce::String("C#-2G8"));

    using Fn = void (*)(juce::String&, float);
    const struct
    {
        Fn fn;
        int kind;
    } same[] = {{formatFilterTypeText, 25},
                {formatOffOr1To10Text, 63},
                {formatOffOrNumberText, 68},
                {formatFilterTypeTextExt, 76},
                {formatModulatorTypeText, 77}};
    for (const auto& s : same)
        for (const float x : {0.0f, 0.3f, 1.0f})
        {
            juce::String out;
            s.fn(out, x);
            EXPECT_EQ(out.toStdString(), text(s.kind, x)) << s.kind;
        }
}

TEST(ParameterText, RoleKnobPlacement)
{
    // Pairs of input and expected result. 0 comes back for 4 and 5 as well as for -1 and 18, so it
    // does not by itself mean an input out of range.
    const int cases[][2] = {{0, 1},  {4, 0},  {5, 0},  {6, 2}, {12, 5},
                            {15, 7}, {17, 8}, {18, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(roleKnobPlacement(c[0]), c[1]) << c[0];
}

// The cutoff kind converts through a mapping built once: it costs what a plain frequency kind
// with a text of the same length costs.
TEST(ParameterText, CutoffKindBuildsNoMapping)
{
    // Must run before any counting, or the one-time building would be charged to the first kind
    // measured.
    prepareParameterTexts();
    auto allocationsOf = [](int kind)
    {
        juce::String out;
        // Counting starts after the string is made, so only the formatting is measured.
        testsupport::AllocCounter allocs;
        formatParameterText(out, kind, 0);
        return allocs.count();
    };
    // Compared with each other rather than with a fixed number, so the test does not depend on how
    // juce::String allocates. Both texts have six characters, which leaves the mapping as the
    // difference to detect.
    EXPECT_EQ(allocationsOf(19), allocationsOf(20)); // "20.0Hz" and "25.0Hz"
}
