/*
 * Walks UTF-8 text one sequence at a time: the lead byte gives the length, and the decoder adds
 * the continuation bytes. Copying and counting rely on the lead byte alone, while searching
 * validates both strings in full and then compares decoded, upper-cased characters. The integer
 * parser uses the decoder only to skip leading blanks; sign and digits are plain ASCII bytes.
 */
#include "dsp/framework/fstb/txt/Utf8.h"

#include "dsp/framework/fstb/Err.h"
#include "dsp/framework/fstb/txt/Unicode.h"

#include <cstring>
#include <limits>

namespace fstb::txt
{

// 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would exceed U+10FFFF, so
// both ranges are refused. len is left untouched on failure.
int utf8SeqLen(unsigned char lead, int& len)
{
    if (lead < 0x80)
        len = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4;
    else
        return Err_INVALID_UTF8_LEAD;
    return Err_OK;
}

// c is written only on success, whereas len is already set when a continuation byte fails.
int utf8Decode(char32_t& c, const char* txt, int& len)
{
    const auto* s = reinterpret_cast<const unsigned char*>(txt);
    const int ret = utf8SeqLen(s[0], len);
    if (ret != Err_OK)
        return ret;
    // Indexed by the sequence length, it keeps the payload bits of the lead. For E2 82 AC the
    // length is 3: 0xE2 & 0x0F = 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is
    // U+20AC.
    static constexpr unsigned char leadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t v = s[0] & leadMask[len];
    // A terminating zero is no continuation byte, so this never reads past the end.
    for (int k = 1; k < len; ++k)
    {
        if ((s[k] & 0xC0) != 0x80)
            return Err_INVALID_UTF8_CONT;
        v = (v << 6) | (s[k] & 0x3F);
    }
    c = v;
    return Err_OK;
}

namespace
{

void copySeqs(char* dst, int room, const char* src)
{
    // room: bytes available for the text and its terminating zero
    int pos = 0;
    while (src[pos] != '\0')
    {
        int len = 0;
        if (utf8SeqLen(static_cast<unsigned char>(src[pos]), len) != Err_OK)
            break;
        int avail = 0;
        // Counts the bytes really present, so that a sequence cut short by the terminating zero is
        // dropped whole and the copy below stays inside src.
        while (avail < len && src[pos + avail] != '\0')
            ++avail;
        // The 1 reserves the terminating zero: with room = 4 and pos = 2, a two-byte sequence
        // needs 5 bytes and ends the copy.
        if (avail < len || pos + len + 1 > room)
            break;
        std::memcpy(dst + pos, src + pos, size_t(len));
        pos += len;
    }
    dst[pos] = '\0';
}

} // namespace

bool utf8StrCpy(char* dst, const char* src, int maxLen)
{
    if (maxLen >= 1)
        copySeqs(dst, maxLen, src);
    return true;
}

bool utf8StrCat(char* dst, const char* src, int maxLen)
{
    // maxLen is the size of the whole buffer, not the space left, and dst must already be
    // terminated.
    const int cur = int(std::strlen(dst));
    if (cur < maxLen)
        copySeqs(dst + cur, maxLen - cur, src);
    return true;
}

namespace
{

int validate(const char* s)
{
    for (int pos = 0; s[pos] != '\0';)
    {
        char32_t c;
        int len = 0;
        const int ret = utf8Decode(c, s + pos, len);
        if (ret != Err_OK)
            return ret;
        pos += len;
    }
    return Err_OK;
}

} // namespace

int utf8FindNoCase(const char* txt, const char* pattern, int& pos)
{
    // An empty pattern matches at 0 before txt is validated, so it succeeds even on a malformed
    // text.
    if (pattern[0] == '\0')
    {
        pos = 0;
        return Err_OK;
    }
    pos = -1;
    // Both strings are checked first, so that a bad sequence fails whatever comes before it.
    int ret = validate(txt);
    if (ret == Err_OK)
        ret = validate(pattern);
    if (ret != Err_OK)
        return ret;
    for (int start = 0; txt[start] != '\0';)
    {
        char32_t c0;
        int startLen = 0;
        utf8Decode(c0, txt + start, startLen);
        int t = start;
        int p = 0;
        bool match = true;
        while (match && pattern[p] != '\0')
        {
            // A zero byte decodes successfully as a character of length 1, hence the separate test
            // for the end of the text.
            char32_t ct = 0, cp = 0;
            int lt = 0, lp = 0;
            // Both strings are valid, so a decoding failure here is the end of the text.
            match = (utf8Decode(ct, txt + t, lt) == Err_OK && txt[t] != '\0');
            utf8Decode(cp, pattern + p, lp);
            match = match && toUpperSimple(ct) == toUpperSimple(cp);
            // Two characters equal after upper-casing may differ in byte length, so each string
            // advances by its own.
            t += lt;
            p += lp;
        }
        if (match)
        {
            pos = start;
            return Err_OK;
        }
        // Moving by a whole character keeps each candidate position on a lead byte.
        start += startLen;
    }
    return Err_NOT_FOUND;
}

int utf8Length(const char* txt, int nbrBytes)
{
    int nbrChar = 0;
    for (int pos = 0; pos < nbrBytes; ++nbrChar)
    {
        int len = 1;
        if (utf8SeqLen(static_cast<unsigned char>(txt[pos]), len) != Err_OK)
            len = 1;
        pos += len;
    }
    return nbrChar;
}

// The last sequence may reach past nbrBytes; the result is then clamped. With nbrBytes = 3 and a
// two-byte lead at position 2, pos becomes 4 and 3 is returned.
int utf8BytesOfChars(const char* txt, int nbrBytes, int nbrChar)
{
    int pos = 0;
    for (int k = 0; k < nbrChar && pos < nbrBytes; ++k)
    {
        int len = 1;
        if (utf8SeqLen(static_cast<unsigned char>(txt[pos]), len) != Err_OK)
            len = 1;
        pos += len;
    }
    return pos < nbrBytes ? pos : nbrBytes;
}

bool convStrToInt(const char* txt, std::int64_t& val)
{
    int pos = 0;
    for (;;)
    {
        char32_t c;
        int len = 0;
        if (txt[pos] == '\0' || utf8Decode(c, txt + pos, len) != Err_OK)
            break;
        const Categ cat = unicodeCharInfo(c).categ;
        if (cat != Categ::Zs && cat != Categ::Cc)
            break;
        pos += len;
    }
    bool neg = false;
    if (txt[pos] == '+' || txt[pos] == '-')
    {
        neg = (txt[pos] == '-');
        ++pos;
    }
    // The negative range reaches one further than the positive one, so the largest magnitude
    // depends on the sign.
    const std::uint64_t limit = neg ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                    : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t mag = 0;
    int nbrDigits = 0;
    bool overflow = false;
    for (; txt[pos] >= '0' && txt[pos] <= '9'; ++pos, ++nbrDigits)
    {
        const auto digit = std::uint64_t(txt[pos] - '0');
        // Tests mag * 10 + digit > limit without computing a product that could wrap. With limit
        // 9223372036854775807 and mag 922337203685477580, digit 7 still passes and digit 8
        // overflows.
        if (overflow || mag > (limit - digit) / 10)
            overflow = true;
        else
            mag = mag * 10 + digit;
    }
    // Without a digit val keeps its former value.
    if (nbrDigits == 0)
        return false;
    if (overflow)
    {
        val = neg ? std::numeric_limits<std::int64_t>::min()
                  : std::numeric_limits<std::int64_t>::max();
        return false;
    }
    // Negating mag - 1 and then subtracting 1 reaches the minimum, whose magnitude 2^63 does not
    // fit in an int64_t.
    val = (neg && mag > 0) ? -std::int64_t(mag - 1) - 1 : std::int64_t(mag);
    return true;
}

} // namespace fstb::txt
