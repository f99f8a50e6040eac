/*
 * Implements RegularFile on POSIX descriptors. open() checks the type by path, opens, then checks
 * the descriptor itself; read() and close() work on the handle it stored.
 */
#ifndef _WIN32

#include "platform/files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

RegularFile::Opened RegularFile::open(const char* path)
{
    close();
    if (path == nullptr || *path == '\0')
        return Opened::missing;
    struct stat st;
    if (::stat(path, &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Opened::missing : Opened::unreadable;
    if (S_ISDIR(st.st_mode))
        return Opened::missing;
    if (!S_ISREG(st.st_mode))
        return Opened::notRegular;
    // Without O_NONBLOCK, a FIFO swapped in after stat() would block here until a writer came.
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Opened::unreadable;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return Opened::notRegular;
    }
    handle = fd;
    bytes = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    return Opened::ok;
}

void RegularFile::close()
{
    // Descriptor 0 is valid, so only negative values mean closed.
    if (handle >= 0)
        ::close(int(handle));
    handle = -1;
    bytes = 0;
}

std::int64_t RegularFile::read(void* buffer, std::size_t count)
{
    if (handle < 0)
        return -1;
    std::size_t got = 0;
    while (got < count)
    {
        const ssize_t n = ::read(int(handle), static_cast<char*>(buffer) + got, count - got);
        // A signal interrupted the call before any byte arrived; try again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    return std::int64_t(got);
}

} // namespace platform

#endif
