/*
 * Turns a normalised value x from 0 to 1 into the text shown for a parameter, following a rule
 * picked by an integer kind. formatParameterText sends kinds from paramtext::firstFxKind upwards
 * to the effect formatter and the lower ones to appendOrdinaryKind, which searches the label,
 * count and linear tables before falling back to a switch of single laws. kindTextCallbacks offers
 * the same path as one function per kind, for callers whose values run from 0 to 100. The
 * formatters append to the caller's string and never clear it, so a prefix survives and a reused
 * string has to be emptied first. prepareParameterTexts is meant to run before the first text is
 * needed.
 */
#include "plugin/params/ParameterText.h"

#include "engine/modules/CutoffLaw.h"
#include "plugin/params/FxParameterText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace
{

// Label lists, in entry order. Kind 56 has two-line labels; the letters of kind 23 are UTF-8.
constexpr const char* kind1Labels[] = {"4 Bars",  "3 Bars",   "2.5 Bars", "2 Bars",  "1.67 Bar",
                                       "1.5 Bar", "1.33 Bar", "1 Bar",    "3/4 Bar", "2/3 Bar",
                                       "1/2 Bar", "1/3 Bar",  "4th",      "5th",     "6th",
                                       "7th",     "8th",      "9th",      "10th",    "11th",
                                       "12th",    "13th",     "14th",     "15th",    "16th"};
constexpr const char* kind5Labels[] = {"---",       "Sec",       "Bar",       "Hz",
                                       "Note",      "MZEDITOR1", "MZEDITOR2", "MZEDITOR3",
                                       "MZEDITOR4", "Futur5"};
// The position in the list is the stored meaning, so entries may be relabelled but not reordered.
// The FuturNN entries count as well: the list length goes into quantizeChoiceIndex, and dropping
// one would change which step a given x falls in.
constexpr const char* kind6Labels[] = {
    "Thru",    "+",        "+05",       "-",       "-05",     "Mult",    "MultBi",    "MultTop",
    "Min",     "Max",      "Input",     "InLvl",   "SubIn",   "SubLvl",  "CrossFade", "CrFdSqr",
    "DryWet",  "Noise",    "Mult100",   "Mult10",  "Derive",  "RETIME",  "Invert",    "PLAYSTOP",
    "Div16",   "DELAY 2s", "LFOSWITCH", "CHAOS",   "MultBi2", "Futur12", "Futur13",   "Futur14",
    "Futur15", "Futur16",  "Futur17",   "Futur18", "Futur19", "Futur20", "Futur21",   "Futur22",
    "Futur23", "Futur24",  "Futur25",   "Futur26", "Futur27", "Futur28", "Futur29",   "Futur30"};
constexpr const char* kind15Labels[] = {
    "Sin 1", "Sin 2", "Sin 3", "Tri 1", "Tri 2", "Tri 3", "FM 1",  "FM 2",  "FM 3",  "FM 4",
    "FM 5",  "FM 6",  "FM 7",  "FM 8",  "FM 9",  "Log 1", "Log 2", "Log 3", "Ell 1", "Ell 2",
    "Ell 3", "Saw 1", "Saw 2", "Saw 3", "Saw 4", "Saw 5", "Saw 6", "Saw 7", "Squ 1", "Squ 2",
    "Squ 3", "Squ 4", "Squ 5", "Squ 6", "Squ 7", "Pul 1", "Pul 2", "Pul 3", "Pul 4"};
// The bytes are decoded by appendUtf8, and the escapes keep them independent of the encoding of
// the source.
constexpr const char* kind23Labels[] = {"i",  "\xC3\xA9", "\xC3\xA8", "a",  "u",
                                        "eu", "\xC5\x93", "ou",       "au", "o"};
constexpr const char* kind24Labels[] = {"Call", "GD", "G&A"};
constexpr const char* kind25Labels[] = {"LP4", "LP2", "BP4", "BP2",  "HP4", "HP2",
                                        "N4",  "N2",  "N2X", "PEAK", "ENV"};
constexpr const char* kind48Labels[] = {"BEND OFF", "BEND 1", "BEND 2", "BEND 3", "BEND 4",
                                        "BEND 5",   "BEND 6", "BEND 7", "BEND 8"};
constexpr const char* kind50Labels[] = {
    "Off",    "Octave",  "I-V",    "I-IV",   "I-IV-V",  "Tetra.", "Tetra.m", "Trit.",
    "Pent.1", "Pent.2",  "Pent.3", "Pent.4", "Pent.5",  "Miyako", "Iwato",   "Hiraj",
    "Insen",  "Whole",   "Blues",  "Enigma", "Persian", "Ionian", "Dorian",  "Phryg",
    "Lydian", "Mixol",   "Aeol",   "Locr",   "Harm m",  "Melo m", "Phryg 6", "Lydi A",
    "Lydi D", "Mixo b6", "Locr 2", "Alt m",  "Harm M",  "Chromat"};
constexpr const char* kind52Labels[] = {"OFF", "ON"};
constexpr const char* kind53Labels[] = {"OFF",     "RING", "RING-12", "FLUX",
                                        "FLUX-12", "OSC",  "OSC-12"};
constexpr const char* kind54Labels[] = {
    "OFF/OFF",    "RING/OFF",  "RING-/OFF",  "OFF/RING",   "OFF/RING-", "RING/RING",  "RING/RING-",
    "RING-/RING", "FLUX/RING", "FLUX/RING-", "FLUX-/RING", "RING/FLUX", "RING/FLUX-", "RING-/FLUX",
    "FLUX/OFF",   "FLUX-/OFF", "OFF/FLUX",   "OFF/FLUX-",  "FLUX/FLUX", "FLUX/FLUX-", "FLUX-/FLUX",
    "OSC/RING",   "OSC/RING-", "OSC-/RING",  "OSC/FLUX",   "OSC/FLUX-", "OSC-/FLUX",  "OSC/OFF",
    "OSC-/OFF",   "OFF/OSC",   "OFF/OSC-",   "OSC/OSC",    "OSC/OSC-",  "OSC-/OSC"};
constexpr const char* kind56Labels[] = {"Phobetor\nPhaser / NA",
                                        "Arber\nNA / Phaser",
                                        "Naqa\nPhaser / Flanger",
                                        "Isli\nFlanger / Phaser",
                                        "Vytis\nPhaser / Freqshifter",
                                        "Drukyu\nFreqshifter / Phaser",
                                        "Yaga\nPhaser / Reverb",
                                        "Jebus\nReverb / Phaser",
                                        "Guarani\nFlanger / NA",
                                        "Kavian\nNA / Flanger",
                                        "Bendida\nFlanger / Freqshifter",
                                        "Awasis\nFreqshifter / Flanger",
                                        "Hiisi\nFlanger / Reverb",
                                        "Melqui\nReverb / Flanger",
                                        "Hamarik\nFreqshifter / NA",
                                        "Asye\nNA / Freqshifter",
                                        "Veles\nFreqshifter / Reverb",
                                        "Onasil\nReverb / Freqshifter",
                                        "Cuptor\nReverb / NA",
                                        "Inayel\nNA / Reverb",
                                        "Eyek\nDiode / NA",
                                        "Xolotl\nNA / Diode",
                                        "Magor\nDiode / Phaser",
                                        "Neri\nPhaser / Diode",
                                        "Lete\nDiode / Flanger",
                                        "Haik\nFlanger / Diode",
                                        "Sullun\nDiode/ Freqshifter",
                                        "Pirx\nFreqshifter / Diode",
                                        "Viria\nDiode / Reverb",
                                        "Teber\nReverb / Diode"};
constexpr const char* kind57Labels[] = {"Off", "2",  "3",  "4",  "6",  "8",      "12",
                                        "16",  "24", "32", "48", "64", "Grid X", "Points"};
constexpr const char* kind76Labels[] = {"LPF", "BPF", "HPF", "LP4", "LP2",  "BP4", "BP2", "HP4",
                                        "HP2", "N4",  "N2",  "N2X", "PEAK", "VW1", "VW2"};
constexpr const char* kind77Labels[] = {"FLUX", "RING", "OSC", "F.S.", "COMB", "PWM"};
constexpr const char* kind83Labels[] = {
    "DLY SYNC", "DLY FILT",  "D.BIT SR", "D.DIODE",  "D.APF",     "D.PWM",   "D.SIMPLE",
    "D.TONE",   "D.EXTR",    "D.SPEAK",  "F.LPF",    "F.BPF",     "F.HPF",   "F.MG LP4",
    "F.MG LP2", "F.MG BP4",  "F.MG BP2", "F.MG HP4", "F.MG HP2",  "F.MG N4", "F.MG N2",
    "F.MG N2X", "F.MG PEAK", "F.VOWEL",  "F.WAH Q",  "F.WAH M",   "F.TREM",  "M.FLAN",
    "M.FLAN 2", "M.PHASR",   "M.PHASR2", "M.RING",   "M.F.SH",    "M.P.SH",  "M.COMB",
    "R.SIMPLE", "R.HUGE",    "R.FILTER", "R.PLATE",  "V.LVL PAN", "V.COMP",  "V.TREM",
    "V.TREM H"};
constexpr const char* kind84Labels[] = {"SIN 1", "SAW 1", "SQU 1", "TRI 1", "PLS 1", "OTH 1"};
constexpr const char* kind85Labels[] = {"PWM", "PWM 5",  "PWM I",  "PWM I5", "MIR Q",   "MIR Q5",
                                        "MIR", "MIR 5",  "REP",    "REP 5",  "BIT",     "LOFI",
                                        "SQR", "SQR UP", "SQR DW", "CLIP",   "CLIP UP", "CLIP DW"};

// Borrows a label array of static lifetime together with its length; nothing here is owned or
// freed.
struct LabelList
{
    int kind;
    const char* const* labels;
    int count;
};

// Taking the array by reference lets N be deduced, so the count cannot disagree with the array:
// kind52Labels gives 2.
template <size_t N> constexpr LabelList list(int kind, const char* const (&labels)[N])
{
    return {kind, labels, int(N)};
}

// The order has to match the expected table in listSizesMatch, which compares entry by entry. The
// lookup itself does not depend on the order.
constexpr LabelList labelLists[] = {
    list(1, kind1Labels),   list(5, kind5Labels),   list(6, kind6Labels),   list(15, kind15Labels),
    list(23, kind23Labels), list(24, kind24Labels), list(25, kind25Labels), list(48, kind48Labels),
    list(50, kind50Labels), list(52, kind52Labels), list(53, kind53Labels), list(54, kind54Labels),
    list(56, kind56Labels), list(57, kind57Labels), list(76, kind76Labels), list(77, kind77Labels),
    list(83, kind83Labels), list(84, kind84Labels), list(85, kind85Labels),
};

// Guards the tables at compile time. A forgotten comma between two labels joins them into one
// string and shortens the list by one, which would compile quietly and shift the later labels;
// here it stops the build. Adding a list or a label means changing the expected table too.
// Spelling and order within a list are not covered.
constexpr bool listSizesMatch()
{
    // kind and label count of every list
    constexpr int expected[][2] = {{1, 25}, {5, 10},  {6, 48},  {15, 39}, {23, 10},
                                   {24, 3}, {25, 11}, {48, 9},  {50, 38}, {52, 2},
                                   {53, 7}, {54, 34}, {56, 30}, {57, 14}, {76, 15},
                                   {77, 6}, {83, 43}, {84, 6},  {85, 18}};
    // Tested first, so that the loop below never indexes past the end of the expected table.
    if (std::size(expected) != std::size(labelLists))
        return false;
    for (size_t k = 0; k < std::size(labelLists); ++k)
        if (labelLists[k].kind != expected[k][0] || labelLists[k].count != expected[k][1])
            return false;
    return true;
}
static_assert(listSizesMatch());

// Returns null for a kind without a label list, which tells appendOrdinaryKind to try the next
// table.
const LabelList* findLabels(int kind)
{
    for (const LabelList& l : labelLists)
        if (l.kind == kind)
            return &l;
    return nullptr;
}

// The list kinds that show a number: entry q(n) plus an offset.
struct CountKind
{
    int kind;
    // Number of steps that x is divided into.
    int count;
    // Added to the zero-based step: kind 71 has 4 steps and offset 3, so it shows 3 to 6.
    int offset;
};

constexpr CountKind countKinds[] = {{61, 16, 1}, {62, 16, 1}, {70, 100, 1}, {71, 4, 3},
                                    {72, 6, 0},  {73, 24, 0}, {74, 120, 0}, {75, 720, 0},
                                    {81, 10, 0}, {82, 5, 0}};

const CountKind* findCount(int kind)
{
    for (const CountKind& c : countKinds)
        if (c.kind == kind)
            return &c;
    return nullptr;
}

// The kinds that show scale x (x - centre) + offset with fixed decimals and a unit.
struct LinearKind
{
    int kind;
    // Change of the shown number over the whole travel of x: kind 8 gives 200 * 0.25 - 100, shown
    // as "-50.0 %", at x = 0.25.
    float scale;
    // The x at which the scaled part is zero. With 0.5 the range is symmetric: kind 13 shows
    // -12.00 to 12.00, and 6.00 at x = 0.75.
    float centre;
    float offset;
    int decimals;
    // Appended as it stands, so a blank before the unit has to be part of the string. Kinds
    // without a unit use an empty string, not null.
    const char* unit;
};

// The offset is the value at x = 0 where the centre is 0, and scale plus offset the value at x =
// 1: kind 16 runs from 1.0ms to 8000.0ms, kind 20 from 25.0Hz to 3000.0Hz.
constexpr LinearKind linearKinds[] = {
    {7, 100, 0, 0, 1, " %"},    {8, 200, 0, -100, 1, " %"}, {9, 100, 0, -50, 1, " %"},
    {13, 24, 0.5f, 0, 2, ""},   {16, 7999, 0, 1, 1, "ms"},  {20, 2975, 0, 25, 1, "Hz"},
    {21, 4950, 0, 50, 1, "ms"}, {45, 48, 0.5f, 0, 2, ""},   {46, 72, 0.5f, 0, 2, ""},
    {47, 100, 0, 0, 1, " %"},   {49, 96, 0.5f, 0, 2, ""},   {58, 96, 0.5f, 0, 2, " dB"},
    {60, 12, 0, -6, 1, " dB"},  {65, 48, 0, -24, 1, " dB"}, {67, 18, 0, 0, 1, " dB"},
    {78, 2, 0.5f, 0, 2, ""},
};

const LinearKind* findLinear(int kind)
{
    for (const LinearKind& l : linearKinds)
        if (l.kind == kind)
            return &l;
    return nullptr;
}

constexpr const char* noteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                       "F#", "G",  "G#", "A",  "A#", "B"};

// Numbers are printed from doubles: fixed decimals, or the plain stream form (six significant
// digits, no trailing zeros).
void appendFixed(juce::String& out, double v, int decimals)
{
    out += juce::String(v, decimals);
}

void appendPlain(juce::String& out, double v)
{
    out += juce::String(v);
}

// The plain const char* constructor of juce::String expects ASCII, so labels with accented letters
// need the explicit UTF-8 pointer.
void appendUtf8(juce::String& out, const char* txt)
{
    out += juce::String(juce::CharPointer_UTF8(txt));
}

// Durations of kinds 0 and 4, in seconds
void appendDuration(juce::String& out, float t)
{
    if (t >= 1)
    {
        appendFixed(out, t, 2);
        out += " s";
    }
    else if (t > 0 && t < 0.005f)
    {
        // Rounds to whole microseconds and then scales to milliseconds, which is why three
        // decimals are enough: 0.0012 s becomes 1200, then "1.200 ms".
        appendFixed(out, std::round(t * 1000000.0f) * 0.001f, 3);
        out += " ms";
    }
    else
    {
        // Whole milliseconds, so 0.25 s gives "250 ms". Zero lands here too, because the branch
        // above requires t > 0, and shows "0 ms".
        appendPlain(out, std::round(t * 1000.0f));
        out += " ms";
    }
}

// Levels of kinds 14 and 69, in dB
void appendLevel(juce::String& out, float v)
{
    // Callers pass the logarithm of x without testing for zero: log10(0) is minus infinity, which
    // this comparison catches.
    if (v < -96)
        out += "-inf.";
    else
    {
        appendFixed(out, v, 1);
        out += " dB";
    }
}

// The centre has a tolerance of 0.01 on either side, so a knob need not hit 0.5 exactly. Outside
// it the distance is scaled to 100 at the ends: x = 0.25 gives "L50.0", x = 1 gives "R100.0".
void appendPan(juce::String& out, float x)
{
    if (std::fabs(x - 0.5f) < 0.01f)
        out += "Center";
    else if (x < 0.5f)
    {
        out += "L";
        appendFixed(out, 200 * (0.5f - x), 1);
    }
    else
    {
        out += "R";
        appendFixed(out, 200 * (x - 0.5f), 1);
    }
}

// Kinds 12, 41 and 42: s is x, or its square root for kind 42.
void appendSplit(juce::String& out, float x, float s, float scale)
{
    // Compared with x and not with s, so the equal sign belongs to the middle of the knob for the
    // square root kind as well.
    if (x == 0.5f)
    {
        out += "=";
        return;
    }
    juce::String split;
    // The limit matters for scale 200, where one side stays at 100 while the other falls: x = 0.25
    // gives "100.0-50.0". With scale 100 and s = x the two sides add up to 100, here "75.0-25.0".
    appendFixed(split, std::min(100.0f, scale * (1 - s)), 1);
    split += "-";
    appendFixed(split, std::min(100.0f, scale * s), 1);
    out += split;
}

// Kinds 43 and 44
void appendFactor(juce::String& out, float x, float range)
{
    // Only an exact zero is "Off"; the smallest positive x already shows "x1.0". From there the
    // factor rises linearly to range, so kind 43 shows "x50.5" at x = 0.5.
    if (x == 0)
    {
        out += "Off";
        return;
    }
    out += "x";
    appendFixed(out, std::clamp(1 + (range - 1) * x, 1.0f, range), 1);
}

// Kind 19: the frequency of the usual logarithmic cutoff law, 20 Hz to 20480 Hz.
void appendCutoff(juce::String& out, float x)
{
    const double nat = cutoffLaw().convNrmToNat(std::clamp(double(x), 0.0, 1.0));
    appendFixed(out, float(nat), 1);
    out += "Hz";
}

void appendFxParameter(juce::String& out, int kind, float x)
{
    // Effect kinds pack two numbers into one: the effect type in steps of fxKindsPerType and the
    // parameter index as the remainder. The kind firstFxKind + fxKindsPerType is therefore index 0
    // of the second type.
    const int code = kind - paramtext::firstFxKind;
    const int type = code / paramtext::fxKindsPerType + fxtext::firstFxType;
    const int index = code % paramtext::fxKindsPerType;
    char buffer[fxtext::textBufferSize];
    // The buffer is not initialised, so it is read only when the formatter reports success. On a
    // negative result nothing is appended.
    if (formatFxParameterText(type, index, x, 0, buffer) >= 0)
        appendUtf8(out, buffer);
}

// x^4 in double precision
double power4(float x)
{
    const double d = double(x);
    return d * d * d * d;
}

// The tables are searched before the switch, so a case for a kind that is in one of them would
// never be reached. A kind found nowhere leaves the string unchanged.
void appendOrdinaryKind(juce::String& out, int kind, float x)
{
    if (const LabelList* l = findLabels(kind))
    {
        // The index is used unchecked; it has to lie between 0 and count - 1.
        appendUtf8(out, l->labels[quantizeChoiceIndex(x, l->count)]);
        return;
    }
    if (const CountKind* c = findCount(kind))
    {
        out += juce::String(quantizeChoiceIndex(x, c->count) + c->offset);
        return;
    }
    if (const LinearKind* l = findLinear(kind))
    {
        appendFixed(out, l->scale * (x - l->centre) + l->offset, l->decimals);
        out += l->unit;
        return;
    }
    switch (kind)
    {
    case 0:
    case 4:
        // The fourth power spreads short times over most of the travel: x = 0.5 gives 8 * 0.0625,
        // shown as "500 ms", and x = 1 gives "8.00 s".
        appendDuration(out, float(8 * power4(x)));
        break;
    case 2:
        // Scale and offset add up to 1000, so x = 1 shows "1000.00 Hz"; x = 0.5 shows "62.62 Hz".
        appendFixed(out, float(999.875 * power4(x) + 0.125), 2);
        out += " Hz";
        break;
    case 3:
        formatMidiNoteName(out, quantizeChoiceIndex(x, 128));
        break;
    case 10:
        appendPan(out, x);
        break;
    case 11:
        out += (x < 0.5f) ? "Off" : "On";
        break;
    case 12:
        appendSplit(out, x, x, 200);
        break;
    case 14:
        appendLevel(out, 20 * std::log10(x));
        break;
    case 17:
    {
        // Step 0 is "Off", leaving "WS 1" to "WS 16" for the other 16 steps.
        const int n = quantizeChoiceIndex(x, 17);
        if (n == 0)
            out += "Off";
        else
            out += "WS " + juce::String(n);
        break;
    }
    case 18:
        out += "Unused";
        break;
    case 19:
        appendCutoff(out, x);
        break;
    case 22:
        out += (x < 0.5f) ? "2 Formants" : "3 Formants";
        break;
    case 41:
        appendSplit(out, x, x, 100);
        break;
    case 42:
        appendSplit(out, x, std::sqrt(x), 100);
        break;
    case 43:
        appendFactor(out, x, 100);
        break;
    case 44:
        appendFactor(out, x, 10);
        break;
    case 55:
        out += "x16";
        break;
    case 59:
        appendFixed(out, float(9980 * power4(x) + 20), 1);
        out += "Hz";
        break;
    case 63:
    {
        const int m = quantizeChoiceIndex(x, 11);
        out += (m == 0) ? juce::String("Off") : juce::String(m);
        break;
    }
    case 64:
        appendPlain(out, 2000 * x);
        out += " ms";
        break;
    case 66:
        // Two slopes that meet at 0 dB in the middle: down to -40 dB at x = 0 and up to 15 dB at x
        // = 1. So x = 0.25 shows "-20.0 dB" and x = 0.75 shows "7.5 dB".
        appendFixed(out, (x >= 0.5f) ? 30 * (x - 0.5f) : -40 * (1 - 2 * x), 1);
        out += " dB";
        break;
    case 68:
    {
        const int m = quantizeChoiceIndex(x, 16);
        out += (m == 0) ? juce::String("OFF") : juce::String(m);
        break;
    }
    case 69:
        // Squaring x doubles the level in dB compared with kind 14: x = 0.5 gives about -12.0 dB
        // instead of -6.0 dB.
        appendLevel(out, 20 * std::log10(x * x));
        break;
    case 79:
    {
        // Seconds, up to 16; below one second the text changes to milliseconds, so x = 0.03125
        // shows "500.0 ms".
        const float t = 16 * x;
        if (t < 1)
        {
            appendFixed(out, 1000 * t, 1);
            out += " ms";
        }
        else
        {
            appendFixed(out, t, 1);
            out += " s";
        }
        break;
    }
    case 80:
        // Zero is replaced before the logarithm, so this kind shows "-96.00 dB" there and not an
        // infinity.
        appendFixed(out, (x > 0) ? 20 * std::log10(x) : -96.0f, 2);
        out += " dB";
        break;
    default:
        // 26 to 40 and 51: no text
        break;
    }
}

// The kind is a template argument, so each instance is an ordinary function that needs no captured
// state. The length limit is ignored and the text comes back in full.
template <int K> juce::String kindCallback(float value, int /*maximumStringLength*/)
{
    // Callers pass 0 to 100, while the formatters expect 0 to 1: 50 becomes 0.5.
    const float v = value * 0.01f;
    const float x = (v > 0) ? std::min(1.0f, v) : 0.0f; // NaN as well gives 0
    juce::String text;
    formatParameterText(text, K, x);
    return text;
}

// Expands to one callback per index, in rising order, so the position in the array is the kind.
template <size_t... K>
constexpr std::array<KindTextCallback, sizeof...(K)> makeCallbacks(std::index_sequence<K...>)
{
    return {&kindCallback<int(K)>...};
}

// Indexed by role. Several roles share a placement, and roles 4 and 5 have placement 0, the same
// value roleKnobPlacement returns for a role outside the table.
constexpr int knobPlacements[] = {1, 3, 4, 5, 0, 0, 2, 3, 4, 5, 3, 4, 5, 6, 7, 7, 6, 8};

} // namespace

const std::array<KindTextCallback, paramtext::nbrKinds> kindTextCallbacks =
    makeCallbacks(std::make_index_sequence<paramtext::nbrKinds>());

// The effect range is tested first. A negative kind matches neither branch and leaves the string
// as it was.
void formatParameterText(juce::String& out, int kind, float x)
{
    if (kind >= paramtext::firstFxKind)
        appendFxParameter(out, kind, x);
    else if (kind >= 0 && kind < paramtext::nbrKinds)
        appendOrdinaryKind(out, kind, x);
}

void formatMidiNoteName(juce::String& out, int note)
{
    // A negative note would give a negative remainder and index before the start of noteNames.
    if (note < 0)
        return;
    out += noteNames[note % 12];
    // Octaves start at -2, so note 0 is "C-2", note 60 is "C3" and note 127 is "G8".
    out += juce::String(note / 12 - 2);
}

void formatFilterTypeText(juce::String& out, float x)
{
    formatParameterText(out, 25, x);
}

// Eleven steps: "Off", then 1 to 10.
void formatOffOr1To10Text(juce::String& out, float x)
{
    formatParameterText(out, 63, x);
}

// Sixteen steps: "OFF" in capitals, then 1 to 15.
void formatOffOrNumberText(juce::String& out, float x)
{
    formatParameterText(out, 68, x);
}

// Uses another list than formatFilterTypeText, with its own order: "LP4" is entry 0 of kind 25 but
// entry 3 of kind 76, so the same x can name different filters in the two.
void formatFilterTypeTextExt(juce::String& out, float x)
{
    formatParameterText(out, 76, x);
}

void formatModulatorTypeText(juce::String& out, float x)
{
    formatParameterText(out, 77, x);
}

int roleKnobPlacement(int role)
{
    if (role < 0 || role >= int(std::size(knobPlacements)))
        return 0;
    return knobPlacements[role];
}

// Formatting reaches the effect descriptors and the cutoff law on demand; calling both here brings
// any set-up on first use forward to this point. The returned law is not needed.
void prepareParameterTexts()
{
    fxtext::prepareFxDescriptors();
    cutoffLaw();
}
