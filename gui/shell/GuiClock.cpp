/*
 * Reads JUCE's millisecond counter unless a stepped clock is alive, in which case both reads
 * return one shared atomic time that only the stepped clock moves.
 */
#include "gui/shell/GuiClock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cassert>

namespace
{
std::atomic<bool> stepped{false};
std::atomic<uint32_t> steppedTime{0};
} // namespace

uint32_t GuiClock::now()
{
    // Acquire pairs with the constructor's release: a thread that sees the flag set also sees the
    // start time.
    if (stepped.load(std::memory_order_acquire))
        return steppedTime.load(std::memory_order_relaxed);
    const uint32_t t = juce::Time::getApproximateMillisecondCounter();
    return t != 0 ? t : juce::Time::getMillisecondCounter();
}

uint32_t GuiClock::refresh()
{
    if (stepped.load(std::memory_order_acquire))
        return steppedTime.load(std::memory_order_relaxed);
    return juce::Time::getMillisecondCounter();
}

SteppedGuiClock::SteppedGuiClock(uint32_t start)
{
    assert(!stepped.load());
    // The time must be stored before the flag, or a reader could get a stale one.
    steppedTime.store(start, std::memory_order_relaxed);
    stepped.store(true, std::memory_order_release);
}

SteppedGuiClock::~SteppedGuiClock()
{
    stepped.store(false, std::memory_order_release);
}

void SteppedGuiClock::advance(uint32_t ms)
{
    // Unsigned addition wraps past the 32-bit maximum to 0.
    steppedTime.fetch_add(ms, std::memory_order_relaxed);
}

void SteppedGuiClock::set(uint32_t ms)
{
    steppedTime.store(ms, std::memory_order_relaxed);
}

uint32_t SteppedGuiClock::time() const
{
    return steppedTime.load(std::memory_order_relaxed);
}
