/*
 * Translates natural values to display text and back, under a mode, a scale, an offset and an
 * optional logarithm. Going out, the value passes through the logarithm, then scale and offset,
 * then the formatter of the mode. Coming in, the text is parsed by mode and the same steps are
 * undone in reverse order, ending with a clamp to the range. setPreset and setRange supply the
 * state that both directions share, so a change to one direction usually needs its counterpart in
 * the other.
 */
#include "dsp/framework/pi/param/ValueDisplay.h"

#include "dsp/framework/fstb/txt/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mfx::pi::param
{

namespace
{

constexpr const char* infinityMark = "\xE2\x88\x9E"; // U+221E
constexpr const char* infinityMarkAlt = "oo";

// Index is the semitone above C; parsing relies on these exact spellings, capitals included.
const char* const noteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

bool hasInfinityMark(const char* txt)
{
    return std::strstr(txt, infinityMark) != nullptr ||
           std::strstr(txt, infinityMarkAlt) != nullptr;
}

// Nearest integer in single precision, halves to even. Out-of-range and NaN inputs saturate
// instead of converting with undefined behaviour.
int nearestInt(double x)
{
    const float f = std::nearbyint(static_cast<float>(x));
    if (!(f == f))
        return 0;
    // The limit stays below the largest int, so the cast is defined. Halves go to even: 2.5 gives
    // 2.
    if (f >= 2.0e9f)
        return 2000000000;
    if (f <= -2.0e9f)
        return -2000000000;
    return static_cast<int>(f);
}

// Each buffer passed in must hold maxTxtLen bytes.
void formatDouble(char* buf, const std::string& format, double d)
{
    std::snprintf(buf, ValueDisplay::maxTxtLen, format.c_str(), d);
}

int nbrDigits(long long i)
{
    int n = 1;
    while (i >= 10)
    {
        i /= 10;
        ++n;
    }
    return n;
}

// Nearest fraction of f (0 <= f < 1) within a digit budget
void findFraction(double f, int budget, int& num, int& den)
{
    // The digits are shared between numerator and denominator, the odd one going to the
    // denominator: a budget of 5 allows 99 over 999.
    const int nn = std::clamp(budget / 2, 1, 4);
    const int nd = std::clamp(budget - budget / 2, 1, 4);
    int maxNum = 1;
    for (int k = 0; k < nn; ++k)
        maxNum *= 10;
    --maxNum;
    int maxDen = 1;
    for (int k = 0; k < nd; ++k)
        maxDen *= 10;
    --maxDen;

    static constexpr int denList[] = {2,  3,  4,  5,  6,  7,  8,  9,   10,  12, 14,
                                      16, 20, 24, 32, 48, 64, 96, 128, 192, 256};
    double bestErr = 1.0;
    num = 0;
    den = 1;
    for (const int d : denList)
    {
        const int t = nearestInt(d * f);
        // The second case moves one digit from the numerator to the denominator, so with a budget
        // of 4 "9/128" fits although 128 exceeds 99.
        const bool fits =
            (t <= maxNum && d <= maxDen) || (10 * t <= maxNum && d <= 10 * maxDen + 9);
        if (!fits)
            break;
        const double err = std::fabs(f - double(t) / d);
        // The strict comparison keeps the smallest denominator among equals: 0.5 stays 1/2 and
        // never becomes 2/4.
        if (err < bestErr)
        {
            // With two-digit numerators allowed, a better match from sixteenths up ends the search
            // if its numerator exceeds 8. So 0.9375 stays at 13/14 instead of moving on to 15/16.
            if (maxNum > 9 && d >= 16 && t > 8)
                break;
            bestErr = err;
            num = t;
            den = d;
        }
    }
}

// strtol in the given base (0: automatic), limited to what a 32-bit long holds: the extreme
// values count as an overflow.
bool readInt32(const char* txt, const char*& end, long long& val, int base)
{
    char* e = nullptr;
    // strtoll sets errno only on failure, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(txt, &e, base);
    if (e == txt)
    {
        end = txt;
        return false;
    }
    // On overflow end has moved past the digits, whereas without a number it equals txt. The note
    // parser uses this to tell a bad cents part from an absent one.
    end = e;
    if (errno == ERANGE || v >= INT32_MAX || v <= INT32_MIN)
        return false;
    val = v;
    return true;
}

// Cuts txt to at most 63 bytes into buf (64 bytes), whole sequences only.
void cutPart(char* buf, const char* txt, size_t len)
{
    char tmp[ValueDisplay::maxTxtLen];
    len = std::min(len, sizeof(tmp) - 1);
    // The part may end at a colon rather than a terminator, so it is copied and terminated before
    // the UTF-8 copy.
    std::memcpy(tmp, txt, len);
    tmp[len] = '\0';
    fstb::txt::utf8StrCpy(buf, tmp, 64);
}

} // namespace

void ValueDisplay::setPreset(int preset)
{
    struct Preset
    {
        double scale;
        double offset;
        int mode;
        bool log;
    };
    static constexpr double ln10 = 2.302585092994045684;
    static constexpr double ln2 = 0.693147180559945309;
    // Order matters, since callers select by index. Logarithmic rows work on the natural
    // logarithm, so 20 / ln10 yields 20 * log10(v), and 12 / ln2 yields 12 semitones per doubling.
    // The offset of the logarithmic note row places 440 at note 69.
    static const Preset presets[15] = {
        {1, 0, Mode_NUMBER, false},         {100, 0, Mode_NUMBER, false},
        {1000, 0, Mode_NUMBER, false},      {1000000, 0, Mode_NUMBER, false},
        {20 / ln10, 0, Mode_NUMBER, true},  {6.020599913279624, 0, Mode_NUMBER, false},
        {1, 0, Mode_INTEGER, false},        {1, 1, Mode_INTEGER, false},
        {1, 0, Mode_NOTE, false},           {12 / ln2, 0, Mode_NUMBER, true},
        {1200 / ln2, 0, Mode_NUMBER, true}, {12 / ln2, 69 - 12 * std::log2(440.0), Mode_NOTE, true},
        {1, 0, Mode_FRACTION, false},       {1, 0, Mode_RATIO_X1, false},
        {1, 0, Mode_RATIO_1X, false},
    };
    // An unknown index leaves the current settings as they are.
    if (preset < 0 || preset >= 15)
        return;
    const Preset& p = presets[preset];
    _scale = p.scale;
    _offset = p.offset;
    _mode = p.mode;
    _log = p.log;
}

void ValueDisplay::setRange(double natMin, double natMax)
{
    _natMin = natMin;
    _natMax = natMax;
}

int ValueDisplay::convNatToStr(double nat, char* txt, int maxLen) const
{
    char buf[maxTxtLen];
    buf[0] = '\0';
    double v = nat;
    bool done = false;
    if (_log)
    {
        // The logarithm of 0 has no finite value, so the mark is written directly, its sign
        // following from the direction of the scale.
        if (v != 0)
            v = std::log(v);
        else
        {
            std::snprintf(buf, sizeof(buf), "%s%s", (_scale < 0) ? "+" : "-", infinityMark);
            done = true;
        }
    }
    // Caught here because the ratio branch would divide by 0.
    if (!done && v == 0 && (_mode == Mode_RATIO_X1 || _mode == Mode_RATIO_1X))
    {
        std::snprintf(buf, sizeof(buf), "%s", (_mode == Mode_RATIO_X1) ? "0" : infinityMark);
        done = true;
    }
    if (!done)
    {
        const double d = v * _scale + _offset;
        switch (_mode)
        {
        case Mode_INTEGER:
            formatDouble(buf, _format, std::floor(d + 0.5));
            break;
        case Mode_NOTE:
        {
            // The lower limit keeps n + 12000 from going negative, so division and remainder round
            // downwards for notes below 0: -1 gives octave 999 - 1000 = -1 and name 11, "B-1".
            const int n = std::clamp(nearestInt(d), -12000, 1000000);
            // Signed distance to the nearest note in hundredths: 69.08 gives 8 and the text "
            // A5+08".
            const int c = nearestInt((d - n) * 100);
            const int octave = (n + 12000) / 12 - 1000;
            const char* name = noteNames[(n + 12000) % 12];
            char cents[16];
            cents[0] = '\0';
            if (c != 0)
                std::snprintf(cents, sizeof(cents), "%+03d", c);
            std::snprintf(buf, sizeof(buf), "%2s%d%s", name, octave, cents);
            break;
        }
        case Mode_FRACTION:
            writeFraction(buf, d, maxLen);
            break;
        case Mode_RATIO_X1:
        case Mode_RATIO_1X:
        {
            // Values below 1 are inverted and the "1:" changes sides: in Mode_RATIO_X1, 4 is "4:1"
            // and 0.25 is "1:4", and Mode_RATIO_1X swaps the two forms.
            const bool low = (d < 1);
            double x = std::fabs(d);
            if (low)
                x = 1 / x;
            char num[maxTxtLen];
            formatDouble(num, _format, x);
            const bool prefix = (_mode == Mode_RATIO_X1) ? low : !low;
            std::snprintf(buf, sizeof(buf), prefix ? "1:%s" : "%s:1", num);
            break;
        }
        case Mode_NUMBER:
        default:
            formatDouble(buf, _format, d);
            break;
        }
    }
    // The extra byte is for the terminator, so txt needs room for maxLen + 1 bytes.
    fstb::txt::utf8StrCpy(txt, buf, maxLen + 1);
    return 0;
}

void ValueDisplay::writeFraction(char* buf, double d, int maxLen) const
{
    if (!std::isfinite(d) || d < 0 || d >= 1e15)
    {
        // Out of what the fraction text covers: the plain number.
        formatDouble(buf, "%g", d);
        return;
    }
    long long i = static_cast<long long>(std::floor(d));
    double f = d - double(i);
    int num = 0;
    int den = 1;
    // A fraction that rounds up to a whole, such as 2/2 for 0.99, is carried into the integer
    // part. The second pass then works with f = 0 and recounts the digits, as 9 may have become
    // 10. Thus 1.99 becomes "2".
    for (int pass = 0; pass < 2; ++pass)
    {
        const int budget = (i >= 1) ? maxLen - nbrDigits(i) : maxLen;
        findFraction(f, budget - 1, num, den);
        if (num < den)
            break;
        ++i;
        f = 0;
    }
    int pos = 0;
    // The integer part is left out for pure fractions, so 0.5 reads "1/2", but 0 itself still
    // reads "0".
    const bool showInt = (i >= 1 || num == 0);
    if (showInt)
        pos = std::snprintf(buf, maxTxtLen, "%lld", i);
    if (num > 0)
        std::snprintf(buf + pos, size_t(maxTxtLen - pos), "%s%d%s%d", showInt ? " " : "", num, "/",
                      den);
}

bool ValueDisplay::parseRatio(const char* txt, double& disp) const
{
    if (txt[0] == '\0')
        return false;
    // A missing second part counts as 1, so "4" means 4:1.
    double num[2] = {1, 1};
    char parts[2][64];
    int nbrParts = 1;
    const char* colon = std::strchr(txt, ':');
    if (colon == nullptr)
        cutPart(parts[0], txt, std::strlen(txt));
    else
    {
        // Each side of the colon is read on its own, so that a mark after the colon does not
        // count for the number before it.
        cutPart(parts[0], txt, size_t(colon - txt));
        cutPart(parts[1], colon + 1, std::strlen(colon + 1));
        nbrParts = 2;
    }
    for (int p = 0; p < nbrParts; ++p)
    {
        if (hasInfinityMark(parts[p]))
            num[1 - p] = 0;
        else
        {
            char* end = nullptr;
            const double x = std::strtod(parts[p], &end);
            if (end == parts[p] || !std::isfinite(x))
                return false;
            num[p] = x;
        }
    }
    // Two zeros have no quotient and are read as 1:1.
    if (num[0] == 0 && num[1] == 0)
    {
        num[0] = 1;
        num[1] = 1;
    }
    // Mode_RATIO_X1 divides left by right and Mode_RATIO_1X right by left, so "1:4" is 0.25 in the
    // first and 4 in the second.
    const double dividend = (_mode == Mode_RATIO_X1) ? num[0] : num[1];
    const double divisor = (_mode == Mode_RATIO_X1) ? num[1] : num[0];
    if (divisor == 0)
        return false;
    disp = dividend / divisor;
    return true;
}

int ValueDisplay::convStrToNat(const char* txt, double& nat) const
{
    double v = 0;
    // Zero is what the mark stands for on output; the clamp at the end still raises it to a
    // positive minimum.
    if (_log && hasInfinityMark(txt))
        v = 0;
    else
    {
        double disp = 0;
        switch (_mode)
        {
        case Mode_NUMBER:
        {
            char* end = nullptr;
            disp = std::strtod(txt, &end);
            // NaN is refused as well: it would reach the parameter unclamped.
            if (end == txt || !std::isfinite(disp))
                return Err_NOT_UNDERSTOOD;
            break;
        }
        case Mode_INTEGER:
        {
            char* end = nullptr;
            errno = 0;
            // Reading stops at the first non-digit, so "7.9" gives 7.
            const long long i = std::strtoll(txt, &end, 10);
            if (end == txt || errno == ERANGE)
                return Err_NOT_UNDERSTOOD;
            disp = double(i);
            break;
        }
        case Mode_NOTE:
        {
            // Going downwards tries each sharp before its natural; otherwise "C#5" would match "C"
            // and fail on the octave.
            static constexpr int searchOrder[12] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
            const char* found = nullptr;
            int note = -1;
            for (const int n : searchOrder)
            {
                found = std::strstr(txt, noteNames[n]);
                if (found != nullptr)
                {
                    note = n;
                    break;
                }
            }
            if (found == nullptr)
                return Err_NOT_UNDERSTOOD;
            const char* pos = found + std::strlen(noteNames[note]);
            long long octave = 0;
            if (!readInt32(pos, pos, octave, 0))
                return Err_NOT_UNDERSTOOD;
            // The cents are written as "%+03d": "+08" is decimal, not octal.
            long long cents = 0;
            const char* end = pos;
            // No cents at all is accepted and leaves 0; digits that overflow are refused.
            if (!readInt32(pos, end, cents, 10) && end != pos)
                return Err_NOT_UNDERSTOOD;
            // "C#5-20" gives 1 + 60 - 0.2 = 60.8.
            disp = note + 12.0 * double(octave) + double(cents) / 100;
            break;
        }
        case Mode_FRACTION:
        {
            double x[3];
            int nbr = 0;
            const char* pos = txt;
            while (nbr < 3)
            {
                char* end = nullptr;
                const double a = std::strtod(pos, &end);
                if (end == pos)
                    break;
                x[nbr++] = a;
                pos = end;
                // Spaces and slashes separate alike, so only the count of numbers decides the
                // meaning: "2 3/4" gives three and becomes 2 + 3 / 4 = 2.75, while "3/4" gives two
                // and becomes 0.75.
                while (*pos == ' ' || *pos == '/')
                    ++pos;
            }
            if (nbr == 0)
                return Err_NOT_UNDERSTOOD;
            if (nbr == 1)
                disp = x[0];
            else
            {
                const double div = x[nbr - 1];
                if (std::fabs(div) <= 1e-9)
                    return Err_NOT_UNDERSTOOD;
                disp = (nbr == 2) ? x[0] / div : x[0] + x[1] / div;
            }
            if (!std::isfinite(disp))
                return Err_NOT_UNDERSTOOD;
            break;
        }
        case Mode_RATIO_X1:
        case Mode_RATIO_1X:
            if (!parseRatio(txt, disp))
                return Err_NOT_UNDERSTOOD;
            break;
        default:
            return Err_NOT_UNDERSTOOD;
        }
        // Undoes the display steps: with 20 / ln10 and the logarithm on, "-6.02" becomes about
        // -0.693, and exp returns about 0.5.
        v = (disp - _offset) / _scale;
        if (_log)
            v = std::exp(v);
        // clamp would let NaN through, as its comparisons are all false.
        if (v != v)
            return Err_NOT_UNDERSTOOD;
    }
    // Needs natMin <= natMax. nat is written only here, so failed parses leave it untouched.
    nat = std::clamp(v, _natMin, _natMax);
    return 0;
}

} // namespace mfx::pi::param
