/*
 * Table-driven and single-call checks pin down character records, UTF-8 decoding, bounded copying,
 * case-blind search, integer parsing and character counting. Functions that report through a
 * reference are given a variable the test owns, and several tests preset it to a value no case
 * expects, so the checks tell "written" from "left alone". Search positions and copy limits count
 * bytes, while the length functions convert between bytes and characters.
 */
#include "dsp/framework/fstb/txt/Utf8.h"
#include "dsp/framework/fstb/Err.h"
#include "dsp/framework/fstb/txt/Unicode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace fstb;
using namespace fstb::txt;

TEST(Unicode, RecordsFromTheCharacterDatabase)
{
    struct Case
    {
        char32_t c;
        // Equals c where there is no simple mapping, including values past 0x10FFFF, which must be
        // accepted and classed as Cn.
        char32_t upper;
        Categ categ;
    } const cases[] = {
        {U'a', U'A', Categ::Ll},
        {U'A', U'A', Categ::Lu},
        {U' ', U' ', Categ::Zs},
        {0x09, 0x09, Categ::Cc},
        {U'7', U'7', Categ::Nd},
        {0xE9, 0xC9, Categ::Ll},     // é
        {0xDF, 0xDF, Categ::Ll},     // ß has no simple upper case
        {0x1F80, 0x1F88, Categ::Ll}, // simple mapping where the full one has two letters
        {0x0101, 0x0100, Categ::Ll},
        {0x00A0, 0x00A0, Categ::Zs},
        {0x3000, 0x3000, Categ::Zs},
        {0x221E, 0x221E, Categ::Sm},
        {0x10400 + 0x28, 0x10400, Categ::Ll}, // Deseret
        {0xE000, 0xE000, Categ::Co},
        {0xD800, 0xD800, Categ::Cs},
        {0x10FFFF, 0x10FFFF, Categ::Cn},
        {0x110000, 0x110000, Categ::Cn},
        {0xFFFFFFFF, 0xFFFFFFFF, Categ::Cn},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(toUpperSimple(c.c), c.upper) << std::hex << uint32_t(c.c);
        EXPECT_EQ(unicodeCharInfo(c.c).categ, c.categ) << std::hex << uint32_t(c.c);
    }
}

TEST(Utf8, SequenceLengthAndDecoding)
{
    int len = 0;
    EXPECT_EQ(utf8SeqLen(0x41, len), 0);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(utf8SeqLen(0xC2, len), 0);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(utf8SeqLen(0xEF, len), 0);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(utf8SeqLen(0xF4, len), 0);
    EXPECT_EQ(len, 4);
    // 0x80 and 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 and 0xFF would lead beyond 0x10FFFF.
    for (const unsigned char bad : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xFF})
        EXPECT_EQ(utf8SeqLen(bad, len), Err_INVALID_UTF8_LEAD) << int(bad);

    char32_t c = 0;
    // The payload bits are 2, 0x08 and 0x1E, so the result is 0x2000 + 0x200 + 0x1E = 0x221E.
    EXPECT_EQ(utf8Decode(c, "\xE2\x88\x9E", len), 0);
    EXPECT_EQ(c, 0x221E);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(utf8Decode(c, "\xF0\x9F\x8E\xB5", len), 0);
    EXPECT_EQ(c, 0x1F3B5);
    // The terminating zero stands where the third byte should be and is not a continuation byte,
    // so the error is the same as for a wrong byte.
    EXPECT_EQ(utf8Decode(c, "\xE2\x88", len), Err_INVALID_UTF8_CONT); // cut by the end
    EXPECT_EQ(utf8Decode(c, "\xC3\x41", len), Err_INVALID_UTF8_CONT);
    EXPECT_EQ(utf8Decode(c, "\x80", len), Err_INVALID_UTF8_LEAD);
}

TEST(Utf8, BoundedCopyKeepsWholeSequences)
{
    char dst[16];
    // The filler makes a missing terminator show up as trailing x characters in the comparison.
    std::memset(dst, 'x', sizeof(dst));
    // The limit includes the terminator: 5 leaves four bytes, and "abc" plus a three-byte sequence
    // needs six. The literal is split because a hex escape would otherwise swallow the following
    // d.
    utf8StrCpy(dst,
               "abc\xE2\x82\xAC"
               "d",
               5); // the euro sign starts at the fourth byte
    EXPECT_STREQ(dst, "abc");
    // 3 + 3 + 1 bytes fit exactly, so only the d is dropped.
    utf8StrCpy(dst,
               "abc\xE2\x82\xAC"
               "d",
               7);
    EXPECT_STREQ(dst, "abc\xE2\x82\xAC");
    utf8StrCpy(dst,
               "ab\xFF"
               "cd",
               16); // stops at a byte that cannot start a sequence
    EXPECT_STREQ(dst, "ab");
    utf8StrCpy(dst, "abc", 1);
    EXPECT_STREQ(dst, "");

    std::strcpy(dst, "ab");
    // The limit covers the whole destination, not the appended part: "ab", two more bytes and the
    // terminator make 5.
    utf8StrCat(dst, "cdef", 5);
    EXPECT_STREQ(dst, "abcd");
    // Text that already fills the limit is kept, not shortened to three characters.
    utf8StrCat(dst, "zz", 4); // already as long as the limit
    EXPECT_STREQ(dst, "abcd");
}

TEST(Utf8, FindNoCase)
{
    struct Case
    {
        const char* txt;
        const char* pattern;
        int ret;
        // Byte offset of the match, not a character index; -1 goes with every error.
        int pos;
    } const cases[] = {
        {"un \xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0, 3}, // ÉTÉ in "un été"
        {"Saw Down", "saw down", 0, 0},
        {"the saw down", "Saw Down", 0, 4},
        {"Saw", "Saw Up", Err_NOT_FOUND, -1},
        {"", "a", Err_NOT_FOUND, -1},
        {"abc", "", 0, 0},
        {"a\xFF", "", 0, 0}, // an empty pattern is found before anything is read
        {"ab\xFF", "b", Err_INVALID_UTF8_LEAD, -1},
        {"abc", "\xC3", Err_INVALID_UTF8_CONT, -1},
        {"x\xE1\xBE\x80y", "\xE1\xBE\x88Y", 0, 1}, // compared through the simple mapping
        {"stra\xC3\x9F"
         "e",
         "STRASSE", Err_NOT_FOUND, -1},
    };
    for (const auto& c : cases)
    {
        // Neither a valid position here nor the failure value, so a search that forgets to write
        // pos fails the check.
        int pos = 99;
        EXPECT_EQ(utf8FindNoCase(c.txt, c.pattern, pos), c.ret) << c.txt << " / " << c.pattern;
        EXPECT_EQ(pos, c.pos) << c.txt << " / " << c.pattern;
    }
}

TEST(Utf8, ConvStrToInt)
{
    struct Case
    {
        const char* txt;
        bool ok;
        // On overflow the result is false, yet the value is still written, clamped to the nearer
        // end of the range.
        std::int64_t val;
    } const cases[] = {
        {"42", true, 42},
        {" \t\n-42 dB", true, -42},
        {"+7x", true, 7},
        {"\xC2\xA0"
         "12",
         true, 12}, // no-break space is a space separator
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", false, std::numeric_limits<std::int64_t>::max()},
        {"-99999999999999999999", false, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases)
    {
        std::int64_t v = 1234;
        EXPECT_EQ(convStrToInt(c.txt, v), c.ok) << c.txt;
        EXPECT_EQ(v, c.val) << c.txt;
    }
    // Without a digit directly after the optional sign nothing is parsed, and unlike on overflow
    // the output must keep its old value.
    for (const char* bad : {"", "+", "- 3", "x1",
                            "\xFF"
                            "1"})
    {
        std::int64_t v = 1234;
        EXPECT_FALSE(convStrToInt(bad, v)) << bad;
        EXPECT_EQ(v, 1234) << bad;
    }
}

TEST(Utf8, LengthCountsBadLeadBytesAsOneCharacter)
{
    EXPECT_EQ(utf8Length("r\xC3\xA9v", 4), 3);
    EXPECT_EQ(utf8Length("a\xFF"
                         "b",
                         3),
              3);
    // Two characters are r (one byte) and é (two bytes), hence 3; asking for more characters than
    // exist stops at the 4 bytes given.
    EXPECT_EQ(utf8BytesOfChars("r\xC3\xA9v", 4, 2), 3);
    EXPECT_EQ(utf8BytesOfChars("r\xC3\xA9v", 4, 9), 4);
}
