#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mfx::pi
{

// A multi-level bit set: level 0 has one bit per parameter, each level above one bit per word of
// the level below, set exactly when that word is non-zero. Finding the next set bit costs one
// word test per 32 bits plus the set bits.
class ParamChangeTree
{
public:
    void init(int nbrBits);

    void setBit(int index);
    void clearBit(int index);
    void setAll();
    void clearAll();
    bool getBit(int index) const;

    // First set bit in [from, to), or fstb::Err_NOT_FOUND. A negative to means up to the last bit.
    int findNext(int from, int to = -1) const;

    int getNbrBits() const { return _levels.empty() ? 0 : _levels[0].nbrBits; }
    int getNbrLevels() const { return int(_levels.size()); }
    // Raw word of a level, for inspection.
    std::uint32_t getWord(int level, int word) const
    {
        return _levels[std::size_t(level)].words[std::size_t(word)];
    }

private:
    struct Level
    {
        std::vector<std::uint32_t> words;
        int nbrBits = 0;
    };

    int findNextInLevel(int level, int from, int to) const;
    static int scanWords(const Level& lvl, int from, int to);

    std::vector<Level> _levels;
};

} // namespace mfx::pi
