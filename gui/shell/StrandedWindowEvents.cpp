#include "gui/shell/StrandedWindowEvents.h"

#if defined(__linux__)

// The framework's X window system and its event-loop entry point, both declared for this use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

void StrandedWindowEvents::dispatch()
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windows != nullptr ? windows->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    // The connection's own read callback: it hands out queued events until none is left, and
    // returns at once when there is none.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
        juce::X11Symbols::getInstance()->xConnectionNumber(display));
}

#else

void StrandedWindowEvents::dispatch() {}

#endif
