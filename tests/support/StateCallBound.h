// How the tests that call the host's state calls from the hosts' threads time them: a generous
// bound, well below the second a call took when it waited for a block that was not coming, and
// far enough above a few milliseconds that a loaded machine running tests side by side never
// reaches it (speed itself is for the benchmarks).
#pragma once

#include <chrono>

namespace testsupport
{

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// An instrumented build parses and stages the state several times slower.
constexpr double stateCallBoundMs = 600.0;
#else
constexpr double stateCallBoundMs = 400.0;
#endif

inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace testsupport
