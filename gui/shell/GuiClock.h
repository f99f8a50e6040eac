#pragma once

#include <cstdint>

// The editor's shared millisecond clock: the time base of every fade, blink and animation of
// the GUI. It is JUCE's approximate millisecond counter, which the editor's 1 ms tick refreshes;
// components read now() and never count ticks.
//
// Tests step it: while a SteppedGuiClock lives, both calls return its time instead, and only
// the test moves it, so no test sleeps.
namespace GuiClock
{
// The last stored counter value (refreshed first when none was stored yet).
uint32_t now();
// Takes a fresh reading, stores it and returns it.
uint32_t refresh();
} // namespace GuiClock

// Replaces the clock while it lives (message thread; one at a time).
class SteppedGuiClock
{
public:
    explicit SteppedGuiClock(uint32_t start = 100000);
    ~SteppedGuiClock();
    SteppedGuiClock(const SteppedGuiClock&) = delete;
    SteppedGuiClock& operator=(const SteppedGuiClock&) = delete;

    void advance(uint32_t ms);
    void set(uint32_t ms);
    uint32_t time() const;
};
