#include "engine/modules/PitchScale.h"

#include <algorithm>
#include <cmath>

namespace modules
{
namespace
{
// Seven 1-based degrees per scale (degree d marks semitone d - 1; 0 marks nothing), in choice
// order. "Off" and "Chromat" have none.
constexpr int8_t scaleDegrees[scaleChoiceCount][7] = {
    {0, 0, 0, 0, 0, 0, 0},   // "Off"
    {1, 0, 0, 0, 0, 0, 0},   // "Octave"
    {1, 8, 0, 0, 0, 0, 0},   // "I-V"
    {1, 6, 0, 0, 0, 0, 0},   // "I-IV"
    {1, 6, 8, 0, 0, 0, 0},   // "I-IV-V"
    {1, 6, 8, 10, 0, 0, 0},  // "Tetra."
    {1, 4, 7, 10, 0, 0, 0},  // "Tetra.m"
    {1, 6, 8, 10, 0, 0, 0},  // "Trit.", the same set as "Tetra."
    {1, 3, 5, 8, 10, 0, 0},  // "Pent.1"
    {1, 3, 6, 8, 11, 0, 0},  // "Pent.2"
    {1, 4, 6, 9, 11, 0, 0},  // "Pent.3"
    {1, 3, 6, 8, 10, 0, 0},  // "Pent.4"
    {1, 4, 6, 8, 11, 0, 0},  // "Pent.5"
    {1, 2, 6, 8, 9, 0, 0},   // "Miyako"
    {1, 2, 6, 7, 10, 0, 0},  // "Iwato"
    {1, 5, 7, 8, 11, 0, 0},  // "Hiraj"
    {1, 2, 6, 8, 10, 0, 0},  // "Insen"
    {1, 3, 5, 7, 9, 11, 0},  // "Whole"
    {1, 4, 6, 7, 8, 11, 0},  // "Blues"
    {1, 2, 5, 7, 8, 11, 0},  // "Enigma"
    {1, 2, 5, 6, 7, 9, 11},  // "Persian"
    {1, 3, 5, 6, 8, 10, 12}, // "Ionian"
    {1, 3, 4, 6, 8, 10, 11}, // "Dorian"
    {1, 2, 4, 6, 8, 9, 11},  // "Phryg"
    {1, 3, 5, 7, 8, 10, 12}, // "Lydian"
    {1, 3, 5, 6, 8, 10, 11}, // "Mixol"
    {1, 3, 4, 6, 8, 9, 11},  // "Aeol"
    {1, 2, 4, 6, 7, 9, 11},  // "Locr"
    {1, 3, 4, 6, 8, 9, 12},  // "Harm m"
    {1, 3, 4, 6, 8, 10, 12}, // "Melo m"
    {1, 2, 4, 6, 8, 10, 11}, // "Phryg 6"
    {1, 3, 5, 7, 9, 10, 12}, // "Lydi A"
    {1, 3, 5, 7, 8, 10, 11}, // "Lydi D"
    {1, 3, 5, 6, 8, 9, 11},  // "Mixo b6"
    {1, 3, 4, 6, 7, 9, 11},  // "Locr 2"
    {1, 2, 4, 5, 7, 9, 11},  // "Alt m"
    {1, 3, 5, 6, 8, 9, 12},  // "Harm M"
    {0, 0, 0, 0, 0, 0, 0},   // "Chromat"
};

// 17.31234059231 semitones per natural-log unit, 65536 / 12 per semitone.
constexpr double semitonesPerLogUnit = 17.31234059231;
constexpr double pitchPerSemitone = 5461.333333333333;
constexpr double pitchPerLogUnit = 94548.4622;
constexpr double ratioStep = 0.025;
constexpr double tableTop = 102.0;
constexpr double tableBranchEnd = 100.0;
} // namespace

PitchTables::PitchTables()
{
    for (int32_t k = 0; k < noteCount; ++k)
        noteHz[k] = 13.75 * std::pow(2.0, double(k - 9) / 12.0);

    for (int32_t r = 0; r < scaleChoiceCount; ++r)
    {
        double* row = scaleRows[r];
        std::fill(row, row + scaleColumns, -1.0);
        for (int8_t d : scaleDegrees[r])
            if (d > 0)
                row[d - 1] = double(d - 1);
        if (r != scaleOff && r != scaleChromatic)
            row[12] = 12.0;
    }

    pitch.reserve(4100);
    pitch.push_back(-36000.0);
    // The ratio grows by repeated addition, as the table has always been built.
    for (double r = ratioStep; r <= tableTop; r += ratioStep)
        pitch.push_back(double(
            int64_t(std::floor(std::log(r) * semitonesPerLogUnit * pitchPerSemitone + 0.5))));
}

double quantizePitch(const PitchTables& t, double note, double pitchValue, int32_t scale,
                     int32_t octaveOffset)
{
    double semis = pitchValue * 96.0;
    if (scale == scaleChromatic)
        semis = std::floor(semis + 0.5);
    else if (scale > scaleOff && scale < scaleChromatic)
    {
        const double* row = t.scaleRows[scale];
        const double base = std::floor(semis / 12.0) * 12.0;
        double f = semis - base;
        if (f < 0.0)
            f = 0.0;
        else
            f = std::min(f, 12.0);
        if (f >= 12.0)
            f -= 12.0;
        double best = 1000.0;
        int32_t chosen = -1;
        // Strictly nearer only: of two equally near tones the lower one wins.
        for (int32_t j = 0; j < 12; ++j)
            if (row[j] >= 0.0 && std::fabs(f - row[j]) < best)
            {
                chosen = j;
                best = std::fabs(f - row[j]);
            }
        if (row[12] >= 0.0 && std::fabs(f - 12.0) < best)
            semis = base + 12.0;
        else if (chosen >= 0)
            semis = base + double(chosen);
    }

    const double y = note + semis - 48.0 - double(octaveOffset);
    const double n = std::floor(y);
    const double frac = y - n;
    auto hz = [&t](double k)
    {
        // NaN and out-of-range notes read the nearest end of the table.
        const int32_t i = k > 0.0 ? (k < 127.0 ? int32_t(k) : 127) : 0;
        return t.noteHz[i];
    };
    return (1.0 - frac) * hz(n) + frac * hz(n + 1.0);
}

float spreadFactor(float u)
{
    if (u > 0.5f)
        return 1.0f + (u - 0.5f) * 0.25f;
    if (u < 0.5f)
        return 1.0f / (1.0f + (0.5f - u) * 0.25f);
    return 1.0f;
}

int32_t logFrequencyIndex(const PitchTables& t, double x)
{
    if (!(x > 0.0))
        return int32_t(t.pitch[0]); // ratio 0 (and a negative or NaN ratio, which has no pitch)
    if (x < tableBranchEnd)
    {
        const double a = x * 40.0;
        const double i = std::floor(a);
        const double frac = a - i;
        const size_t k = size_t(i);
        return int32_t((1.0 - frac) * t.pitch[k] + frac * t.pitch[k + 1]);
    }
    const double p = std::floor(std::log(x) * pitchPerLogUnit + 0.5);
    return p < 2147483647.0 ? int32_t(p) : 2147483647; // an infinite ratio saturates
}

float pitchRatioFromKnob(float x, float range)
{
    if (x == 0.5f)
        return 1.0f;
    return std::exp2((x - 0.5f) * range * 0.16666667f);
}

} // namespace modules
