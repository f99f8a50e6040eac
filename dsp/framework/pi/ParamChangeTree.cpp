/*
 * Keeps a set of marks that can be walked without testing every word. setBit and clearBit climb
 * from level 0 and stop at the first word that does not pass between empty and non-empty, which
 * keeps the levels consistent. findNext uses the upper levels to skip empty words. init has to run
 * first, because it sizes the levels that setBit, clearBit and getBit index without a check.
 */
#include "dsp/framework/pi/ParamChangeTree.h"

#include "dsp/framework/fstb/Err.h"

#include <algorithm>
#include <cassert>

namespace mfx::pi
{

namespace
{

constexpr int wordBits = 32;

int firstBit(std::uint32_t w)
{
    // The trailing zero count is undefined for 0, so w must be non-zero.
    return __builtin_ctz(w);
}

// Bits [beg, end) of a word, end <= 32
std::uint32_t rangeMask(int beg, int end)
{
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for a full word. For
    // example, [4, 8) gives 0xFF & ~0xF = 0xF0.
    const std::uint32_t hi = (end >= wordBits) ? ~std::uint32_t(0) : (std::uint32_t(1) << end) - 1;
    return hi & ~((std::uint32_t(1) << beg) - 1);
}

int ceilLog2(int n)
{
    int e = 0;
    while ((1LL << e) < n)
        ++e;
    return e;
}

} // namespace

void ParamChangeTree::init(int nbrBits)
{
    assert(nbrBits >= 0);
    const int n = (nbrBits <= 1) ? 0 : nbrBits;
    // One level per 5 bits of index, rounded up, so that the top level fits in one word: 1000 bits
    // give ceilLog2 = 10 and 2 levels, of 32 words and 1 word.
    const int nbrLevels = std::max(1, (((n == 0) ? 0 : ceilLog2(n)) + 4) / 5);
    _levels.assign(size_t(nbrLevels), Level{});
    int bits = nbrBits;
    for (Level& lvl : _levels)
    {
        lvl.nbrBits = bits;
        lvl.words.assign(size_t((bits + wordBits - 1) / wordBits), 0);
        bits = (bits + wordBits - 1) / wordBits;
    }
}

void ParamChangeTree::setBit(int index)
{
    for (Level& lvl : _levels)
    {
        std::uint32_t& w = lvl.words[size_t(index / wordBits)];
        const bool wasEmpty = (w == 0);
        w |= std::uint32_t(1) << (index % wordBits);
        // A word that already held a bit is already marked in the level above.
        if (!wasEmpty)
            break;
        index /= wordBits;
    }
}

void ParamChangeTree::clearBit(int index)
{
    for (Level& lvl : _levels)
    {
        std::uint32_t& w = lvl.words[size_t(index / wordBits)];
        w &= ~(std::uint32_t(1) << (index % wordBits));
        if (w != 0)
            break;
        index /= wordBits;
    }
}

void ParamChangeTree::setAll()
{
    for (Level& lvl : _levels)
    {
        std::fill(lvl.words.begin(), lvl.words.end(), ~std::uint32_t(0));
        const int rem = lvl.nbrBits % wordBits;
        // Bits past the last index stay clear: with 40 bits, the second word becomes 0xFF.
        if (rem != 0)
            lvl.words.back() = rangeMask(0, rem);
    }
}

void ParamChangeTree::clearAll()
{
    for (Level& lvl : _levels)
        std::fill(lvl.words.begin(), lvl.words.end(), 0);
}

bool ParamChangeTree::getBit(int index) const
{
    return ((_levels[0].words[size_t(index / wordBits)] >> (index % wordBits)) & 1) != 0;
}

int ParamChangeTree::findNext(int from, int to) const
{
    if (_levels.empty())
        return fstb::Err_NOT_FOUND;
    return findNextInLevel(0, from, to);
}

int ParamChangeTree::scanWords(const Level& lvl, int from, int to)
{
    while (from < to)
    {
        const int w = from / wordBits;
        const int base = w * wordBits;
        const int end = std::min(to - base, wordBits);
        const std::uint32_t bits = lvl.words[size_t(w)] & rangeMask(from - base, end);
        if (bits != 0)
            return base + firstBit(bits);
        from = base + wordBits;
    }
    return fstb::Err_NOT_FOUND;
}

int ParamChangeTree::findNextInLevel(int level, int from, int to) const
{
    const Level& lvl = _levels[size_t(level)];
    if (to < 0 || to > lvl.nbrBits)
        to = lvl.nbrBits;
    from = std::max(from, 0);
    if (from >= to)
        return fstb::Err_NOT_FOUND;
    if (level + 1 == int(_levels.size()))
        return scanWords(lvl, from, to);

    // The upper level cannot tell bits before from apart from those after it, so a partly covered
    // first word is scanned here.
    if (from % wordBits != 0)
    {
        const int c = std::min(to, (from / wordBits + 1) * wordBits);
        const int found = scanWords(lvl, from, c);
        if (found >= 0)
            return found;
        if (c >= to)
            return fstb::Err_NOT_FOUND;
        from = c;
    }
    // Bits of the next level stand for words, so the end is rounded up: to = 65 gives 64 / 32 + 1
    // = 3.
    const int w = findNextInLevel(level + 1, from / wordBits, (to - 1) / wordBits + 1);
    if (w < 0)
        return fstb::Err_NOT_FOUND;
    // The word is non-zero; only in the last word can its bits all lie at or after to.
    return scanWords(lvl, w * wordBits, to);
}

} // namespace mfx::pi
