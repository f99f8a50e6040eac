#pragma once

#include <cstddef>

// Copies the zero-terminated UTF-8 text `from` into `to` (`size` bytes, zero-filled first): the
// longest prefix of whole characters that fits with its terminator. A byte cut would leave the
// lead byte of a character without the rest of it. `from` may be null (an empty name).
void copyWholeCharacters(char* to, size_t size, const char* from);
