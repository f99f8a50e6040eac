#ifdef _WIN32

#include "platform/keys/PagingKeys.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform
{

PagingKeys::PagingKeys() = default;
PagingKeys::~PagingKeys() = default;

bool PagingKeys::available() const
{
    return true;
}

// The high bit of the asynchronous state: the key is down now, whichever window has the focus.
PagingKeys::State PagingKeys::read()
{
    State s;
    s.pageUp = (GetAsyncKeyState(VK_PRIOR) & 0x8000) != 0;
    s.pageDown = (GetAsyncKeyState(VK_NEXT) & 0x8000) != 0;
    return s;
}

} // namespace platform

#endif
