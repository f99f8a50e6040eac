/*
 * Reads the paging keys through an X connection opened by the constructor, which also looks up
 * both key codes. read() then fetches the whole keyboard state and picks out two bits. The library
 * and display are kept together behind the opaque connection pointer until the destructor releases
 * them.
 */
#ifndef _WIN32

#include "platform/keys/PagingKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace platform
{
namespace
{

// The X library is opened at run time: a host without it (or without a display) just reads
// every key as up, and the plug-in needs no link to it.
struct X11Connection
{
    void* library = nullptr;
    Display* display = nullptr;
    decltype(&XQueryKeymap) queryKeymap = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    // 0 is no valid key code; it stands for a key the keyboard lacks, and isDown() reports it as
    // up.
    KeyCode pageUp = 0;
    KeyCode pageDown = 0;
};

template <typename F> F symbol(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

bool isDown(const char keys[32], KeyCode code)
{
    // One bit per key code, eight to a byte: code 117 is bit 5 of byte 14. The cast keeps a
    // negative char from being sign-extended.
    return code != 0 && (static_cast<unsigned char>(keys[code >> 3]) >> (code & 7) & 1) != 0;
}

} // namespace

PagingKeys::PagingKeys()
{
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    auto* x = new X11Connection;
    x->library = library;
    const auto open = symbol<decltype(&XOpenDisplay)>(library, "XOpenDisplay");
    const auto toKeycode = symbol<decltype(&XKeysymToKeycode)>(library, "XKeysymToKeycode");
    x->queryKeymap = symbol<decltype(&XQueryKeymap)>(library, "XQueryKeymap");
    x->closeDisplay = symbol<decltype(&XCloseDisplay)>(library, "XCloseDisplay");
    // A missing function leaves the display null, which is treated like a headless machine.
    if (open != nullptr && toKeycode != nullptr && x->queryKeymap != nullptr &&
        x->closeDisplay != nullptr)
        x->display = open(nullptr); // null without a display: headless
    if (x->display != nullptr)
    {
        x->pageUp = toKeycode(x->display, XK_Prior);
        x->pageDown = toKeycode(x->display, XK_Next);
    }
    // Stored even without a display, so that the destructor still unloads the library.
    connection = x;
}

PagingKeys::~PagingKeys()
{
    auto* x = static_cast<X11Connection*>(connection);
    if (x == nullptr)
        return;
    // Must come before dlclose(), as the function called here lives in that library.
    if (x->display != nullptr)
        x->closeDisplay(x->display);
    dlclose(x->library);
    delete x;
}

bool PagingKeys::available() const
{
    const auto* x = static_cast<const X11Connection*>(connection);
    return x != nullptr && x->display != nullptr;
}

PagingKeys::State PagingKeys::read()
{
    State s;
    auto* x = static_cast<X11Connection*>(connection);
    if (x == nullptr || x->display == nullptr)
        return s;
    char keys[32] = {};
    x->queryKeymap(x->display, keys);
    s.pageUp = isDown(keys, x->pageUp);
    s.pageDown = isDown(keys, x->pageDown);
    return s;
}

} // namespace platform

#endif
