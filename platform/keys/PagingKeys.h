#pragma once

// The state of the two paging keys (Page Up, Page Down) of the computer keyboard, whatever
// window has the focus. Linux: a connection of its own to the X display, so that neither the
// display lock of the framework's windows nor their focus is involved; with no display (a
// headless machine) every key reads as up. 64-bit Windows: the system's asynchronous key-state
// query. One thread at a time uses an object (the live-control key poller's timer).
namespace platform
{

class PagingKeys
{
public:
    struct State
    {
        bool pageUp = false;
        bool pageDown = false;
    };

    PagingKeys();
    ~PagingKeys();
    PagingKeys(const PagingKeys&) = delete;
    PagingKeys& operator=(const PagingKeys&) = delete;

    // Whether the keyboard can be read at all; when not, read() gives all keys up.
    bool available() const;

    // The keys as they are now.
    State read();

private:
    void* connection = nullptr; // Linux: the library and display, see PagingKeysX11.cpp
};

} // namespace platform
