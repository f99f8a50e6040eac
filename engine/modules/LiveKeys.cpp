/*
 * Shares one keyboard poller among its holders: acquire() finds or builds it under a lock, and its
 * timer copies the two paging keys into atomics that other threads load.
 */
#include "engine/modules/LiveKeys.h"

#include "platform/keys/PagingKeys.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace
{

constexpr int pollIntervalMs = 10;

class Poller : private juce::Timer
{
public:
    Poller()
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && keys.available())
            startTimer(pollIntervalMs);
    }
    ~Poller() override { stopTimer(); }

    LiveKeyState state;

private:
    void timerCallback() override
    {
        const platform::PagingKeys::State s = keys.read();
        state.pageUp.store(s.pageUp, std::memory_order_relaxed);
        state.pageDown.store(s.pageDown, std::memory_order_relaxed);
    }

    platform::PagingKeys keys;
};

std::mutex pollerMutex;
std::weak_ptr<Poller> sharedPoller;

} // namespace

std::shared_ptr<const LiveKeyState> LiveKeyPoller::acquire()
{
    const std::lock_guard<std::mutex> lock(pollerMutex);
    std::shared_ptr<Poller> poller = sharedPoller.lock();
    if (poller == nullptr)
    {
        poller = std::make_shared<Poller>();
        sharedPoller = poller;
    }
    // The aliasing constructor points at the state but shares ownership of the whole poller, so
    // the timer lives as long as a caller keeps the result.
    return std::shared_ptr<const LiveKeyState>(poller, &poller->state);
}
