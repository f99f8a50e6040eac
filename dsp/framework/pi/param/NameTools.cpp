/*
 * Picks from a line-feed separated list the name that suits a given width, and expands index
 * placeholders in such lists.
 */
#include "dsp/framework/pi/param/NameTools.h"

#include "dsp/framework/fstb/txt/Utf8.h"

#include <cstdio>

namespace mfx::pi::param
{

std::string pickLongestFittingName(int maxLen, const std::string& list)
{
    if (maxLen < 0)
        maxLen = 0;
    const char* txt = list.c_str();
    const int total = int(list.size());
    int takenBeg = -1;
    int takenBytes = 0;
    int takenChars = 0;
    for (int beg = 0; beg < total;)
    {
        int end = beg;
        while (end < total && txt[end] != '\n')
            ++end;
        const int bytes = end - beg;
        if (bytes > 0)
        {
            const int chars = fstb::txt::utf8Length(txt + beg, bytes);
            const bool fits = (chars <= maxLen);
            const bool takenFits = (takenChars <= maxLen);
            // The first non-empty name is taken, then replaced by a longer one that fits, or by a
            // shorter one while the taken one is still too long. With maxLen 5, the list
            // "Frequency", "Freq", "F" moves from 9 characters to "Freq" and stays there. Equal
            // lengths keep the earlier name.
            if (takenBeg < 0 || (chars > takenChars && fits) || (chars < takenChars && !takenFits))
            {
                takenBeg = beg;
                takenBytes = bytes;
                takenChars = chars;
            }
        }
        beg = end + 1;
    }
    if (takenBeg < 0)
        return {};
    // Widths are counted in characters while substr takes bytes, so the cut is converted first.
    const int keep = fstb::txt::utf8BytesOfChars(txt + takenBeg, takenBytes, maxLen);
    return list.substr(size_t(takenBeg), size_t(keep));
}

std::string formatIndexedName(const std::string& list, int index)
{
    constexpr size_t maxBytes = 1023;
    constexpr int maxConv = 12;
    char idx[16];
    std::snprintf(idx, sizeof(idx), "%d", index);
    std::string out;
    int nbrConv = 0;
    for (size_t pos = 0; pos < list.size() && out.size() < maxBytes; ++pos)
    {
        const char c = list[pos];
        if (c == '%' && pos + 1 < list.size())
        {
            const char n = list[pos + 1];
            // From the thirteenth on, "%d" is copied as plain text.
            if (n == 'd' && nbrConv < maxConv)
            {
                out += idx;
                ++nbrConv;
                ++pos;
                continue;
            }
            if (n == '%')
            {
                out += '%';
                ++pos;
                continue;
            }
        }
        out += c;
    }
    // The loop tests the size before it appends, so a last index can overshoot the limit.
    if (out.size() > maxBytes)
        out.resize(maxBytes);
    return out;
}

} // namespace mfx::pi::param
