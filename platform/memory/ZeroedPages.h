#pragma once

#include <cstddef>

// Large zero-filled buffers taken straight from the operating system's page allocator: the pages
// read as zeros and cost memory only once they are written, so a buffer of hundreds of megabytes
// that is filled slowly (a recorder's tape) costs nothing at creation and little while it is
// mostly unused. The heap's calloc may do the same or may clear every page at once, depending on
// the C library and on the sanitizer in use; these never touch a page. POSIX and Windows builds.
namespace platform
{

class ZeroedPages
{
public:
    ZeroedPages() = default;
    // Null data when the system refuses the request.
    explicit ZeroedPages(std::size_t bytes);
    ~ZeroedPages();
    ZeroedPages(ZeroedPages&& other) noexcept;
    ZeroedPages& operator=(ZeroedPages&& other) noexcept;
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    void* data() const { return base; }
    std::size_t size() const { return bytes; }
    explicit operator bool() const { return base != nullptr; }

    // Test seam: while armed, every request is refused as an exhausted address space would
    // refuse it.
    static void armRefusal(bool refuse);

private:
    void release();

    void* base = nullptr;
    std::size_t bytes = 0;
};

} // namespace platform
