#pragma once

#include <atomic>
#include <memory>

// The two keys that the live-control module reads, as the message thread last saw them. The
// audio thread only loads them; tests write them to script key sequences.
struct LiveKeyState
{
    std::atomic<bool> pageUp{false};
    std::atomic<bool> pageDown{false};
};

// The one key state of the process, kept current by a message-thread timer that polls the global
// keyboard (platform/keys) every 10 ms while at least one holder lives. The first holder starts
// the timer, the last one stops it; both happen where modules are built and destroyed (the
// thread that builds the engine tree), never on the audio thread. Without a message loop (tests,
// tools) or a display (a headless machine) every key stays up.
class LiveKeyPoller
{
public:
    static std::shared_ptr<const LiveKeyState> acquire();
};
