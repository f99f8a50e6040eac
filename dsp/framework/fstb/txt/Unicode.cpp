/*
 * Finds a character's record through two tables: the high bits select a block, the low bits an
 * entry inside it.
 */
#include "dsp/framework/fstb/txt/Unicode.h"

namespace fstb::txt
{

namespace
{
#include "dsp/framework/fstb/txt/UnicodeTables.inc"
} // namespace

const CharInfo& unicodeCharInfo(char32_t c)
{
    if (c > 0x10FFFF)
        return records[0];
    const int blk = stage1[c >> blockShift];
    const int rec = stage2[(blk << blockShift) + int(c & ((1u << blockShift) - 1))];
    return records[rec];
}

} // namespace fstb::txt
