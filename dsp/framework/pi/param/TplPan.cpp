/*
 * Converts a stereo position between its normalised value, its natural value and text. The curve
 * is made of five straight pieces, and the two conversion methods hold the same pieces with their
 * slopes inverted, so a change to one must be repeated in the other. Text input is clamped to the
 * natural range, while the curve itself is not.
 */
#include "dsp/framework/pi/param/TplPan.h"

#include "dsp/framework/pi/param/NameTools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mfx::pi::param
{

TplPan::TplPan(const std::string& name, int index)
    : _index(index), _name(formatIndexedName(name, index))
{
}

std::string TplPan::getName(int maxLen) const
{
    return pickNameForLen(maxLen, _name);
}

std::string TplPan::convNatToStr(double nat, int maxLen) const
{
    const int size = (maxLen >= 1 && maxLen <= 1023) ? maxLen + 1 : 1024;
    char txt[1024];
    float pf = std::nearbyint(float(std::fabs(nat) * 100));
    // True for NaN as well, which then becomes 0 and shows as "Mid".
    if (!(pf < 1e6f))
        pf = (pf == pf) ? 1e6f : 0.f; // keeps the conversion defined
    const int p = int(pf);
    if (p != 0)
        std::snprintf(txt, size_t(size), "%s%3d", (nat < 0) ? "L" : "R", p);
    else
        std::snprintf(txt, size_t(size), "%s", "Mid");
    return txt;
}

bool TplPan::convStrToNat(double& nat, const std::string& txt) const
{
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t beg = 0;
    size_t end = txt.size();
    while (beg < end && isSpace(txt[beg]))
        ++beg;
    while (end > beg && isSpace(txt[end - 1]))
        --end;
    std::string s = txt.substr(beg, end - beg);
    // Lower case lets "Mid" and "L" match the tests below.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));

    double v = 0;
    const char first = s.empty() ? '\0' : s[0];
    if (first == 'l' || first == 'r' || first == '-' || (first >= '0' && first <= '9'))
    {
        // Skips the side letter; strtod then passes over spaces, so "l 0.5" gives -0.5.
        const char* num = s.c_str() + ((first == 'l' || first == 'r') ? 1 : 0);
        char* stop = nullptr;
        v = std::strtod(num, &stop);
        // Refuses a letter without a number, as well as infinity and NaN.
        if (stop == num || !std::isfinite(v))
            return false;
        if (first == 'l')
            v = -v;
    }
    else if (s != "mid")
        return false;
    nat = std::clamp(v, -1.0, 1.0);
    return true;
}

double TplPan::convNrmToNat(double x) const
{
    // Slopes are 0.5, 4, 2, 4, 0.5. Neighbouring pieces meet at the break points: at 0.125 both
    // 0.5 * x - 1 and 4 * x - 1.4375 give -0.9375.
    if (x < 0.125)
        return 0.5 * x - 1;
    if (x < 0.21875)
        return 4 * x - 1.4375;
    if (x <= 0.78125)
        return 2 * x - 1;
    if (x < 0.875)
        return 4 * x - 2.5625;
    return 0.5 * x + 0.5;
}

double TplPan::convNatToNrm(double v) const
{
    // The limits are the natural values at the break points above; -0.9375 returns to 0.125.
    if (v < -0.9375)
        return 2 * v + 2;
    if (v < -0.5625)
        return 0.25 * v + 0.359375;
    if (v <= 0.5625)
        return 0.5 * v + 0.5;
    if (v < 0.9375)
        return 0.25 * v + 0.640625;
    return 2 * v - 1;
}

} // namespace mfx::pi::param
