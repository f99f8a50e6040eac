#pragma once

#include <cstdint>

// UTF-8 helpers on zero-terminated texts. They work in place and never allocate.
namespace fstb::txt
{

// Sequence length from its lead byte: 0 (Err_OK) or Err_INVALID_UTF8_LEAD.
int utf8SeqLen(unsigned char lead, int& len);

// Decodes the sequence at txt. Overlong and surrogate forms are not rejected.
// Returns 0, Err_INVALID_UTF8_LEAD or Err_INVALID_UTF8_CONT.
int utf8Decode(char32_t& c, const char* txt, int& len);

// Copies whole sequences while a sequence and the terminating zero fit in maxLen bytes; stops at
// the end of src or at a byte that cannot start a sequence. Always terminates when maxLen >= 1.
bool utf8StrCpy(char* dst, const char* src, int maxLen);

// The same, appended to dst, and only when dst is shorter than maxLen.
bool utf8StrCat(char* dst, const char* src, int maxLen);

// Case-insensitive search (simple upper-case mapping). pos receives the byte position of the
// first match, or -1. Returns 0, Err_NOT_FOUND or the UTF-8 error of an invalid string.
int utf8FindNoCase(const char* txt, const char* pattern, int& pos);

// Number of characters; a byte that cannot start a sequence counts as one.
int utf8Length(const char* txt, int nbrBytes);

// Byte length of the first nbrChar characters.
int utf8BytesOfChars(const char* txt, int nbrBytes, int nbrChar);

// Decimal integer after leading spaces and control characters, with an optional sign. Fails
// without a digit or on overflow (val then saturates). Whatever follows the digits is ignored.
bool convStrToInt(const char* txt, std::int64_t& val);

} // namespace fstb::txt
