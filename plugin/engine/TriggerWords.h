#pragma once

#include <array>
#include <cstdint>

// Trigger bits handed to every node of one tree pass: cleared before every active pass, set by
// the shape generators, read by the effect units.
struct TriggerWords
{
    static constexpr int nbrWords = 67;
    std::array<int32_t, nbrWords> words{};

    void clear() { words.fill(0); }
};
