#pragma once

#include <string>

namespace mfx::pi::param
{

// The variant of a '\n'-separated name list chosen for maxLen characters: the longest that fits,
// else the shortest, cut to maxLen characters.
std::string pickLongestFittingName(int maxLen, const std::string& list);

// Every "%d" of the list becomes index and "%%" becomes '%'; the result is cut at 1023 bytes.
std::string formatIndexedName(const std::string& list, int index);

// The whole list when maxLen is 0, the fitting variant otherwise.
inline std::string pickNameForLen(int maxLen, const std::string& list)
{
    return (maxLen == 0) ? list : pickLongestFittingName(maxLen, list);
}

} // namespace mfx::pi::param
