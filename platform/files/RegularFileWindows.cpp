/*
 * Implements RegularFile on Windows handles. open() rejects device names by their text first, then
 * looks at the attributes, and finally examines the opened handle, so each step runs only on what
 * the earlier ones let through. A successful open stores the handle and size that read(), size()
 * and close() rely on.
 */
#ifdef _WIN32

#include "platform/files/RegularFile.h"

#include <algorithm>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform
{
namespace
{

// Empty when `utf8` is not well-formed UTF-8.
std::wstring widen(const char* utf8)
{
    // Length -1 makes the count include the terminator: "ab" gives 3, an empty string 1 and
    // malformed input 0.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 1)
        return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), n);
    // Drops the terminator that the conversion wrote into the string.
    wide.resize(size_t(n - 1));
    return wide;
}

// "\\.\" names a device (a pipe, a port, a volume) directly; "\\?\" passes a path unparsed,
// which may name one as well.
bool inDeviceNamespace(const std::wstring& path)
{
    return path.size() >= 4 && (path[0] == L'\\' || path[0] == L'/') &&
           (path[1] == L'\\' || path[1] == L'/') && (path[2] == L'.' || path[2] == L'?') &&
           (path[3] == L'\\' || path[3] == L'/');
}

HANDLE asHandle(std::intptr_t h)
{
    return reinterpret_cast<HANDLE>(h);
}

} // namespace

RegularFile::Opened RegularFile::open(const char* path)
{
    close();
    if (path == nullptr || *path == '\0')
        return Opened::missing;
    const std::wstring wide = widen(path);
    if (wide.empty())
        return Opened::unreadable;
    // Tested before any system call sees the path, since merely opening a device may act on it.
    if (inDeviceNamespace(wide) || isWindowsDeviceName(path))
        return Opened::notRegular;

    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        // Read at once, because a later system call may overwrite the thread's last error.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::missing
                                                                              : Opened::unreadable;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Opened::missing;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return Opened::notRegular;

    // Full sharing lets other programs go on writing, renaming or deleting the file while it is
    // open here.
    const HANDLE h = CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Opened::unreadable;
    BY_HANDLE_FILE_INFORMATION info;
    // Pipes and consoles report another file type than disk, so one swapped in since the attribute
    // check is refused here.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        CloseHandle(h);
        return Opened::notRegular;
    }
    handle = reinterpret_cast<std::intptr_t>(h);
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301 bytes.
    bytes = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return Opened::ok;
}

void RegularFile::close()
{
    if (handle != -1)
        CloseHandle(asHandle(handle));
    handle = -1;
    bytes = 0;
}

std::int64_t RegularFile::read(void* buffer, std::size_t count)
{
    if (handle == -1)
        return -1;
    std::size_t got = 0;
    while (got < count)
    {
        // ReadFile takes a 32-bit count, so large requests go in pieces of at most 1 GiB; 2.5 GiB
        // needs at least three calls.
        const DWORD want = DWORD(std::min<std::size_t>(count - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(asHandle(handle), static_cast<char*>(buffer) + got, want, &n, nullptr))
            return -1;
        // Success with zero bytes marks the end of the file.
        if (n == 0)
            break;
        got += n;
    }
    return std::int64_t(got);
}

} // namespace platform

#endif
