// Counts the heap allocations made while a scope is open, through the engine test binary's one
// replacement of the global operator new.
#pragma once

#include "tests/engine/units/AllocationCounter.h"

#include <cstddef>

namespace moduletest
{

class AllocCounter
{
public:
    AllocCounter() : start(fxtest::allocationCount()) {}
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    // Allocations since construction, on any thread.
    size_t count() const { return size_t(fxtest::allocationCount() - start); }

private:
    long start;
};

} // namespace moduletest
