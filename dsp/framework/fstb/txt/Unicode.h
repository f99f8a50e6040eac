#pragma once

#include <cstdint>

namespace fstb::txt
{

// General categories of the Unicode character database.
enum class Categ : std::uint8_t
{
    Cc,
    Cf,
    Cn,
    Co,
    Cs,
    Ll,
    Lm,
    Lo,
    Lt,
    Lu,
    Mc,
    Me,
    Mn,
    Nd,
    Nl,
    No,
    Pc,
    Pd,
    Pe,
    Pf,
    Pi,
    Po,
    Ps,
    Sc,
    Sk,
    Sm,
    So,
    Zl,
    Zp,
    Zs
};

struct CharInfo
{
    std::int32_t upperDelta; // simple upper-case mapping minus the code point; 0: none
    Categ categ;
};

// Code points above U+10FFFF get the record of an unassigned character.
const CharInfo& unicodeCharInfo(char32_t c);

// The simple upper-case mapping; a code point without one maps to itself.
inline char32_t toUpperSimple(char32_t c)
{
    return char32_t(std::int32_t(c) + unicodeCharInfo(c).upperDelta);
}

} // namespace fstb::txt
