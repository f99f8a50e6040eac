// Counts heap allocations made through the global operator new while a scope is open. The
// replacement operators live in AllocCounter.cpp and serve the whole test binary.
#pragma once

#include <cstddef>

namespace freezetest
{

class AllocCounter
{
public:
    AllocCounter();
    ~AllocCounter();
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    // Allocations since construction, on any thread.
    size_t count() const;

private:
    size_t start;
};

} // namespace freezetest
