#include "gui/shell/Utf8Cut.h"

#include <algorithm>
#include <cstring>

void copyWholeCharacters(char* to, size_t size, const char* from)
{
    if (size == 0)
        return;
    std::memset(to, 0, size);
    if (from == nullptr)
        return;
    const size_t length = std::strlen(from);
    size_t n = std::min(length, size - 1);
    // Back off to the start of the character that the cut falls into.
    if (n < length)
        while (n > 0 && (static_cast<unsigned char>(from[n]) & 0xc0) == 0x80)
            --n;
    std::memcpy(to, from, n);
}
