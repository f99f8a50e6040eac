/*
 * Decides from the text of a path alone, without touching the file system, whether Windows would
 * take it for a device.
 */
#include "platform/files/RegularFile.h"

namespace platform
{

bool RegularFile::isWindowsDeviceName(std::string_view path)
{
    // A colon also ends the folder part, so "C:nul" yields "nul".
    const auto slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The device is named by what comes before the first dot, trailing spaces dropped.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);

    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const auto is = [&](std::string_view word)
    {
        if (name.size() != word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (upper(name[i]) != word[i])
                return false;
        return true;
    };
    if (is("CON") || is("PRN") || is("AUX") || is("NUL"))
        return true;
    if (name.size() == 4 && name[3] >= '0' && name[3] <= '9')
    {
        // The lambda sees the shortened name by reference: "com1.txt" became "com1" and is now
        // compared as "com".
        name.remove_suffix(1);
        return is("COM") || is("LPT");
    }
    return false;
}

} // namespace platform
