#pragma once

// Counts the global operator new calls of the test binary, to show that a block path allocates
// nothing.
namespace fxtest
{
long allocationCount();
}
