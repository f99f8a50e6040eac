#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Opens a file for reading only when it is a regular file. A FIFO, a device, a socket or a link
// to one is never opened: opening one may block, or act on the device. The open file is looked
// at again, so that one swapped in between the two looks is refused too. POSIX and Windows
// builds; the rest of the program reads files through this (engine/io/BoundedReader.h).
namespace platform
{

class RegularFile
{
public:
    enum class Opened
    {
        ok,
        missing,    // nothing there, or a folder
        notRegular, // a FIFO, a device, a socket, or a link to one
        unreadable, // there, but it could not be looked at or opened
    };

    RegularFile() = default;
    ~RegularFile() { close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // `path` is UTF-8. Closes a file opened before.
    Opened open(const char* path);
    void close();

    // Size of the open file when it was opened.
    std::uint64_t size() const { return bytes; }

    // Reads up to `count` bytes, fewer only at the end of the file. The number read, or -1 on
    // an error.
    std::int64_t read(void* buffer, std::size_t count);

    // True when the last component of a Windows path names one of the reserved devices (CON,
    // PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), which Windows opens as the device whatever the
    // folder and extension: "C:\x\nul.txt" is the null device.
    static bool isWindowsDeviceName(std::string_view path);

private:
    std::intptr_t handle = -1; // the descriptor, or the Windows handle
    std::uint64_t bytes = 0;
};

} // namespace platform
