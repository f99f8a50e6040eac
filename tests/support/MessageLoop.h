// A JUCE message loop for tests that need timers and posted messages to run: the test thread is
// the message thread, and this dispatches what arrives for a while.
#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace juce
{
// JUCE's own dispatch step (juce_events' platform messaging), which it declares only inside
// its module.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
inline void runMessageLoopFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Dispatches until done() holds or the bound passes (generous: a sanitizer build on a loaded
// machine is slow); whether done() held.
template <typename F> bool runMessageLoopUntil(F&& done, int boundMilliseconds = 10000)
{
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMilliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
} // namespace testsupport
